#include "sdk/script/LuaValueFunctions.h"

#include "sdk/script/LuaProtected.h"

#include "sdk/core/DataType.h"
#include "sdk/script/ScriptProjectServices.h"
#include "sdk/script/ValueAccess.h"

#include <lua5.3/lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// Lua raises argument errors with longjmp, which skips C++ destructors: every function reads
// and checks all of its arguments into plain locals before it builds any C++ object or takes
// the range lock.

namespace {

const char kProjectKey = 0; // its address keys the project in the state's registry

// Each gives a callable that the access call borrows for its length.
auto Reporter(lua_State *state) {
  return [state](const CString &message) { ReportFromLua(state, message); };
}

// The variable name argument, converted only when a report needs it.
auto NameAt(lua_State *state, int index) {
  return [state, index] {
    const char *name = lua_tostring(state, index);
    return qm::FromUtf8(name != nullptr ? name : "");
  };
}

// The checks of luaL_optstring for the name argument, without reading it: a string, nil or
// nothing passes as it is, anything else goes through luaL_optstring, which converts a number
// in place and raises its error for any other value.
void CheckName(lua_State *state, int index) {
  const int type = lua_type(state, index);
  if (type != LUA_TSTRING && type != LUA_TNIL && type != LUA_TNONE)
    luaL_optstring(state, index, "");
}

// luaL_checkinteger with its error path only when the value is no integer.
lua_Integer CheckInteger(lua_State *state, int index) {
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(state, index, &isInteger);
  return isInteger ? value : luaL_checkinteger(state, index);
}

// luaL_checkany, giving the argument's type.
int CheckAny(lua_State *state, int index) {
  const int type = lua_type(state, index);
  if (type == LUA_TNONE)
    luaL_checkany(state, index);
  return type;
}

// False with Lua's error pushed when the text could not be pushed.
bool Push(lua_State *state, const ValueRead &value) {
  switch (value.code) {
  case DEF_INT:
    lua_pushinteger(state, value.integer);
    return true;
  case DEF_FLOAT:
  case DEF_DOUBLE:
    lua_pushnumber(state, value.number);
    return true;
  case DEF_BOOL:
    lua_pushboolean(state, value.truth);
    return true;
  case DEF_STRING:
    return ProtectedPushString(state, qm::ToUtf8(value.text));
  default:
    lua_pushnil(state);
    return true;
  }
}

// What a reading C function returns for a push result: 1, 0 for nothing read, and -1 with
// the error pushed, which is raised here, after the reader's objects are gone.
int Returned(lua_State *state, int pushed) {
  return pushed >= 0 ? pushed : lua_error(state);
}

// The kind of value a target of code takes: a pointer code's target kind, else code.
lua_Integer TargetKind(lua_Integer code) {
  return code >= DEF_INT_PTR && code <= DEF_BOOL_PTR ? PointerTargetDataType(static_cast<int>(code))
                                                     : code;
}

// A value of type read from the Lua stack before any C++ object is built, as a target of code
// takes it: an int its integer, a real its number, a bool its truth and a string its text. A
// pointer code reads what its target takes; other codes take nothing.

ValueWrite ReadValue(lua_State *state, int index, int type, lua_Integer code) {
  ValueWrite value;
  switch (TargetKind(code)) {
  case DEF_INT:
    // An int target takes the value only when it is an integer (2.5 gives 0), cut to 32 bits.
    value.integer = lua_tointegerx(state, index, nullptr);
    break;
  case DEF_FLOAT:
  case DEF_DOUBLE:
    value.number = lua_tonumber(state, index);
    break;
  case DEF_BOOL:
    value.truth = type == LUA_TBOOLEAN  ? lua_toboolean(state, index) != 0
                  : type == LUA_TNUMBER ? lua_tonumber(state, index) != 0.0
                                        : type != LUA_TNIL && type != LUA_TNONE;
    break;
  case DEF_STRING: {
    if (type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING) {
      size_t length = 0;
      const char *chars = luaL_tolstring(state, index, &length); // pushed; popped with the frame
      value.utf8 = std::string_view(chars, length);
    }
    break;
  }
  default:
    break;
  }
  return value;
}

// GetValue(type, address, name)
int LuaGetValue(lua_State *state) {
  const lua_Integer code = CheckInteger(state, 1);
  const lua_Integer address = CheckInteger(state, 2);
  CheckName(state, 3);
  if (!IsValueCode(code))
    return 0;
  const auto read = [&] {
    ValueRead value;
    if (!ReadLiveValue(address, static_cast<int>(code), u"GetValue", NameAt(state, 3),
                       Reporter(state), value))
      return 0;
    return Push(state, value) ? 1 : -1;
  };
  const int pushed = read();
  return Returned(state, pushed);
}

// SetValue(type, address, value, name)
int LuaSetValue(lua_State *state) {
  const lua_Integer code = CheckInteger(state, 1);
  const lua_Integer address = CheckInteger(state, 2);
  // For an int target the value is read first: one that converts is there, so luaL_checkany
  // would pass it, and the target takes nothing but that integer.
  const bool intTarget = TargetKind(code) == DEF_INT;
  int converted = 0;
  const lua_Integer integer = intTarget ? lua_tointegerx(state, 3, &converted) : 0;
  const int type = converted ? LUA_TNUMBER : CheckAny(state, 3);
  CheckName(state, 4);
  if (!IsValueCode(code))
    return 0;
  ValueWrite value;
  if (intTarget)
    value.integer = integer;
  else
    value = ReadValue(state, 3, type, code);
  WriteLiveValue(address, static_cast<int>(code), value, u"SetValue", NameAt(state, 4),
                 Reporter(state));
  return 0;
}

// GetArrayValue(address, count, type, offset, name)
int LuaGetArrayValue(lua_State *state) {
  const lua_Integer address = CheckInteger(state, 1);
  const lua_Integer count = CheckInteger(state, 2);
  const lua_Integer code = CheckInteger(state, 3);
  const lua_Integer offset = CheckInteger(state, 4);
  CheckName(state, 5);
  if (!IsElementCode(code))
    return 0;
  const auto read = [&] {
    ValueRead value;
    if (!ReadLiveElement(address, count, static_cast<int>(code), offset, u"GetArrayValue",
                         NameAt(state, 5), Reporter(state), value))
      return 0;
    return Push(state, value) ? 1 : -1;
  };
  const int pushed = read();
  return Returned(state, pushed);
}

// SetArrayValue(address, count, type, offset, value, name)
int LuaSetArrayValue(lua_State *state) {
  const lua_Integer address = CheckInteger(state, 1);
  const lua_Integer count = CheckInteger(state, 2);
  const lua_Integer code = CheckInteger(state, 3);
  const lua_Integer offset = CheckInteger(state, 4);
  const int type = CheckAny(state, 5);
  CheckName(state, 6);
  if (!IsElementCode(code))
    return 0;
  const ValueWrite value = ReadValue(state, 5, type, code);
  WriteLiveElement(address, count, static_cast<int>(code), offset, value, u"SetArrayValue",
                   NameAt(state, 6), Reporter(state));
  return 0;
}

// memcpy(target, target offset, target type, target count, source, source offset, source
// type, source count, n)
int LuaMemcpy(lua_State *state) {
  std::int64_t args[9];
  for (int i = 0; i < 9; ++i)
    args[i] = luaL_checkinteger(state, i + 1);
  CopyLiveValues(args, Reporter(state));
  return 0;
}

} // namespace

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaValueFunctions() {
  return {{u"GetValue", LuaGetValue},
          {u"SetValue", LuaSetValue},
          {u"GetArrayValue", LuaGetArrayValue},
          {u"SetArrayValue", LuaSetArrayValue},
          {u"memcpy", LuaMemcpy}};
}

void SetLuaProject(lua_State *state, CScriptProjectServices *project) {
  lua_pushlightuserdata(state, project);
  lua_rawsetp(state, LUA_REGISTRYINDEX, &kProjectKey);
}

CScriptProjectServices *GetLuaProject(lua_State *state) {
  lua_rawgetp(state, LUA_REGISTRYINDEX, &kProjectKey);
  auto *project = static_cast<CScriptProjectServices *>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return project;
}

void ReportFromLua(lua_State *state, const CString &message) {
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->ReportMessage(message, CString());
}
