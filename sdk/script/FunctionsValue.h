#pragma once
// The value functions that look something up by name: global variables, the reshape of a pin
// of the script's own object, and the attribute changes that a page carries out later.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// Posts the change of "element id.attribute" to value on the SVG (3D) page of that page name
// for the project's worker. A page the project lacks posts nothing.
void PostSetAttribute(CScriptProjectServices &project, const CString &pageName,
                      const CString &address, const CString &value, bool x3d);
// True when a global definition page maps the base name of the path (the text before the
// first "." and then before the first "[").
bool IsExistGlobalVariable(CScriptProjectServices &project, const CString &name);
// Adds a global variable to "global\global.svg"; false, reported, when the name exists, and
// false when the project has no such file.
bool CreateGlobalVariable(CScriptProjectServices &project, const CString &type, const CString &name,
                          const CString &initial);
// Reshapes the pin "object.pin" of the page; anything but a pin is left alone.
void SetReShapeArrayValue(CScriptProjectServices &project, const CString &pageName,
                          const CString &object, const CString &pin, const CString &type,
                          const CString &dimension, const CString &initial);

// The name and Lua function of each of these functions.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaNamedValueFunctions();
// SetAttribute in JavaScript, the one of them that engine has.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsNamedValueFunctions();
