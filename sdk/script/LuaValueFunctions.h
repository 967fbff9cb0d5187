#pragma once
// The Lua functions through which bound page scripts read and write variable memory: the
// rewritten text carries each variable's type code, address and element count, so these
// functions reach the value without a lookup by name. Every address is checked against the
// live value ranges first: a stale, made-up or misaimed address is reported and nothing is
// touched.
#include "platform/String.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// The name and function of each value function, in the order of the system list.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaValueFunctions();

// The project that the functions of a state report to (null: they report nothing).
void SetLuaProject(lua_State *state, CScriptProjectServices *project);
CScriptProjectServices *GetLuaProject(lua_State *state);
// Hands the text to the project of the state, when it has one.
void ReportFromLua(lua_State *state, const CString &message);
