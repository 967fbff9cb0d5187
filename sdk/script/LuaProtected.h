#pragma once
// Host-side accesses of a Lua state that may run a script's metamethods (an __index or
// __newindex that a script gave _G or a table) or run out of memory, made as protected calls:
// an error comes back as false with Lua's error object pushed, instead of unwinding through
// the host's C++ frames or, outside any call, ending the process.
#include <string_view>

struct lua_State;

// Pushes the global name (or the error).
bool ProtectedGetGlobal(lua_State *state, const char *name);
// Pops the value on the top into the global name; on failure the value is popped and the
// error pushed.
bool ProtectedSetGlobal(lua_State *state, const char *name);
// Pushes the field key of the table at index (or the error).
bool ProtectedGetField(lua_State *state, int index, const char *key);
// Pops the value on the top into the field key of the table at index; on failure the value
// is popped and the error pushed.
bool ProtectedSetField(lua_State *state, int index, const char *key);
// Pushes the bytes as a string (or the error). A C function that returns a text it built
// pushes it this way and raises the error only once its own objects are gone: an unprotected
// push that runs out of memory would jump past their destructors.
bool ProtectedPushString(lua_State *state, std::string_view bytes);
