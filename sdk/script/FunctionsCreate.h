#pragma once
// The script functions that add objects to a page: a call builds the creation record of its
// kind and posts it for the project's worker, which makes the object after the calling script
// has returned. Nothing comes back to the script. Each creator is one
// routine with a Lua and a JavaScript reader of its arguments.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
class CSvgNodeBase;
class CX3DNodeBase;
struct lua_State;

// Posts the record for the SVG (3D) page of that page name; a page the project lacks posts
// nothing and frees the record.
void PostScriptCreate(CScriptProjectServices &project, const CString &pageName,
                      CSvgNodeBase *record);
void PostScriptCreate3D(CScriptProjectServices &project, const CString &pageName,
                        CX3DNodeBase *record);

// The name and Lua function of each 2D and 3D creator (Create3DCone is an alias of the
// inline creator and is bound through it).
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaCreateFunctions();
// The name and JavaScript function of each 2D creator: scripts of that engine make no 3D
// objects.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsCreateFunctions();
