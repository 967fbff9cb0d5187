#pragma once
// The script functions that read the project time: GetTime and GetDateTimeString.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// The text of GetDateTimeString for a call that received argumentCount arguments (the page
// name and object id included): with exactly one format name after them a fresh project time
// cut to that format (the standard text for a name of no format), else the last project time
// as it stands.
CString DateTimeStringOf(CScriptProjectServices &project, int argumentCount, const CString &format);

// The name and Lua function of each time function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaTimeFunctions();
// The same in JavaScript.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsTimeFunctions();
