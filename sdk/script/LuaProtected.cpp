/*
 * Reaches globals, fields and strings of a Lua state through small C functions that run under
 * lua_pcall. A wrapper pushes such an entry with its arguments and turns lua_pcall's status into
 * the bool; reads and the string push leave one result, stores go through CallStoring. No stack is
 * reserved here, so the caller needs free slots: four for a field store (entry, table, key and a
 * copy of the value).
 */
#include "sdk/script/LuaProtected.h"

#include <lua5.3/lua.hpp>

namespace {

// The entries run inside lua_pcall; names come as light user data, so that making
// the call allocates nothing outside the protection.
const char *NameArgument(lua_State *state, int index) {
  return static_cast<const char *>(lua_touserdata(state, index));
}

int GetGlobalEntry(lua_State *state) {
  lua_getglobal(state, NameArgument(state, 1));
  return 1;
}

int SetGlobalEntry(lua_State *state) {
  lua_setglobal(state, NameArgument(state, 1));
  return 0;
}

int GetFieldEntry(lua_State *state) {
  lua_getfield(state, 1, NameArgument(state, 2));
  return 1;
}

int SetFieldEntry(lua_State *state) {
  lua_setfield(state, 1, NameArgument(state, 2));
  return 0;
}

int PushStringEntry(lua_State *state) {
  const auto *bytes = static_cast<const std::string_view *>(lua_touserdata(state, 1));
  // The view lives in ProtectedPushString's parameter, which outlasts the lua_pcall; Lua copies
  // the bytes.
  lua_pushlstring(state, bytes->data(), bytes->size());
  return 1;
}

void *Light(const char *name) {
  return const_cast<char *>(name);
}

// Calls the entry pushed with its arguments, passing the value at index last, then drops the
// value from its place.
bool CallStoring(lua_State *state, int value, int arguments) {
  // The entry consumes a copy, so the original keeps its slot until lua_remove. With the value at
  // 5, a failure leaves the error at 6 and the removal moves it down to 5; success leaves the top
  // at 4.
  lua_pushvalue(state, value);
  const bool done = lua_pcall(state, arguments + 1, 0, 0) == LUA_OK;
  lua_remove(state, value);
  return done;
}

} // namespace

bool ProtectedGetGlobal(lua_State *state, const char *name) {
  lua_pushcfunction(state, GetGlobalEntry);
  lua_pushlightuserdata(state, Light(name));
  return lua_pcall(state, 1, 1, 0) == LUA_OK;
}

bool ProtectedSetGlobal(lua_State *state, const char *name) {
  const int value = lua_gettop(state);
  lua_pushcfunction(state, SetGlobalEntry);
  lua_pushlightuserdata(state, Light(name));
  return CallStoring(state, value, 1);
}

bool ProtectedGetField(lua_State *state, int index, const char *key) {
  // Made absolute before the pushes: -1 would name the entry function once that is pushed.
  const int table = lua_absindex(state, index);
  lua_pushcfunction(state, GetFieldEntry);
  lua_pushvalue(state, table);
  lua_pushlightuserdata(state, Light(key));
  return lua_pcall(state, 2, 1, 0) == LUA_OK;
}

bool ProtectedSetField(lua_State *state, int index, const char *key) {
  const int table = lua_absindex(state, index);
  const int value = lua_gettop(state);
  lua_pushcfunction(state, SetFieldEntry);
  lua_pushvalue(state, table);
  lua_pushlightuserdata(state, Light(key));
  return CallStoring(state, value, 2);
}

bool ProtectedPushString(lua_State *state, std::string_view bytes) {
  lua_pushcfunction(state, PushStringEntry);
  lua_pushlightuserdata(state, &bytes);
  return lua_pcall(state, 1, 1, 0) == LUA_OK;
}
