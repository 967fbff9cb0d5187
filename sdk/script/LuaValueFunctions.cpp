#include "sdk/script/LuaValueFunctions.h"

#include "sdk/core/DataType.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/project/QMRProject.h"

#include <lua5.3/lua.hpp>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

// Lua raises argument errors with longjmp, which skips C++ destructors: every function reads
// and checks all of its arguments into plain locals before it builds any C++ object or takes
// the range lock.

namespace {

const char kProjectKey = 0; // its address keys the project in the state's registry

void Report(lua_State *state, const char16_t *format, const CString &argument) {
  CString message;
  message.Format(format, argument.GetString());
  ReportFromLua(state, message);
}

void ReportNotLive(lua_State *state, const char16_t *function, const char *name) {
  CString message;
  message.Format(u"error : %s \"%s\": not a live variable address", function,
                 qm::FromUtf8(name).GetString());
  ReportFromLua(state, message);
}

void *AddressOf(lua_Integer value) {
  return reinterpret_cast<void *>(static_cast<std::intptr_t>(value));
}

template <typename T> T Load(const void *at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <typename T> void Store(void *at, T value) { std::memcpy(at, &value, sizeof(T)); }

// The plain kinds a value function reads and writes; a pointer code is followed to its
// target, which the live check has already found live.
void *Target(void *address, int &code) {
  if (code >= DEF_INT_PTR && code <= DEF_BOOL_PTR) {
    address = Load<void *>(address);
    code = PointerTargetDataType(code);
  }
  return address;
}

void Push(lua_State *state, const void *at, int code) {
  switch (code) {
  case DEF_INT:
    lua_pushinteger(state, Load<std::int32_t>(at));
    return;
  case DEF_FLOAT:
    lua_pushnumber(state, Load<float>(at));
    return;
  case DEF_DOUBLE:
    lua_pushnumber(state, Load<double>(at));
    return;
  case DEF_BOOL:
    lua_pushboolean(state, Load<bool>(at));
    return;
  case DEF_STRING: {
    const std::string text = qm::ToUtf8(GetStringSlot(at));
    lua_pushlstring(state, text.data(), text.size());
    return;
  }
  default:
    lua_pushnil(state);
  }
}

// A value read from the Lua stack before any lock: its number, truth and text.
struct LuaValue {
  // An int target takes the value only when it is an integer (2.5 gives 0), cut to 32 bits.
  lua_Integer integer = 0;
  double number = 0.0;
  bool truth = false;
  const char *text = "";
  size_t length = 0;
};

// Only a string target needs the value's text (code may name a pointer to a string kind).
LuaValue ReadValue(lua_State *state, int index, bool text) {
  LuaValue value;
  const int type = lua_type(state, index);
  value.integer = lua_tointegerx(state, index, nullptr);
  value.number = lua_tonumber(state, index);
  value.truth = type == LUA_TBOOLEAN ? lua_toboolean(state, index) != 0
                : type == LUA_TNUMBER ? value.number != 0.0
                                      : type != LUA_TNIL && type != LUA_TNONE;
  if (text && (type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING))
    value.text = luaL_tolstring(state, index, &value.length); // pushed; popped with the frame
  return value;
}

void Write(void *at, int code, const LuaValue &value) {
  switch (code) {
  case DEF_INT:
    Store<std::int32_t>(at, static_cast<std::int32_t>(value.integer));
    return;
  case DEF_FLOAT:
    Store<float>(at, static_cast<float>(value.number));
    return;
  case DEF_DOUBLE:
    Store<double>(at, value.number);
    return;
  case DEF_BOOL:
    Store<bool>(at, value.truth);
    return;
  case DEF_STRING:
    SetStringSlot(at, qm::FromUtf8(std::string_view(value.text, value.length)));
    return;
  default:
    return;
  }
}

bool IsValueCode(lua_Integer code) {
  return (code >= DEF_INT && code <= DEF_STRING) || (code >= DEF_INT_PTR && code <= DEF_BOOL_PTR);
}

bool IsElementCode(lua_Integer code) { return code >= DEF_INT && code <= DEF_STRING; }

// GetValue(type, address, name)
int LuaGetValue(lua_State *state) {
  const lua_Integer code = luaL_checkinteger(state, 1);
  const lua_Integer address = luaL_checkinteger(state, 2);
  const char *name = luaL_optstring(state, 3, "");
  if (!IsValueCode(code))
    return 0;
  LiveValueRanges::Reader reader;
  if (!LiveValueRanges::IsLiveValue(AddressOf(address), static_cast<int>(code))) {
    ReportNotLive(state, u"GetValue", name);
    return 0;
  }
  int kind = static_cast<int>(code);
  const void *at = Target(AddressOf(address), kind);
  Push(state, at, kind);
  return 1;
}

// SetValue(type, address, value, name)
int LuaSetValue(lua_State *state) {
  const lua_Integer code = luaL_checkinteger(state, 1);
  const lua_Integer address = luaL_checkinteger(state, 2);
  luaL_checkany(state, 3);
  const char *name = luaL_optstring(state, 4, "");
  if (!IsValueCode(code))
    return 0;
  const LuaValue value = ReadValue(state, 3, code == DEF_STRING);
  LiveValueRanges::Reader reader;
  if (!LiveValueRanges::IsLiveValue(AddressOf(address), static_cast<int>(code))) {
    ReportNotLive(state, u"SetValue", name);
    return 0;
  }
  int kind = static_cast<int>(code);
  void *at = Target(AddressOf(address), kind);
  Write(at, kind, value);
  return 0;
}

// The element at byte offset of an array of count elements of code, or null after the report:
// the offset must name a whole element from the first to the last, in 64 bits.
void *Element(lua_State *state, const char16_t *function, lua_Integer address, lua_Integer count,
              lua_Integer code, lua_Integer offset, const char *name) {
  if (address == 0) {
    Report(state, u"Null Pointer \"%s\"\n", qm::FromUtf8(name));
    return nullptr;
  }
  const std::int64_t size = GetDataTypeSize(static_cast<int>(code));
  if (count < 1 || count > std::numeric_limits<std::int32_t>::max() || offset < 0 ||
      offset > (count - 1) * size) {
    CString message;
    message.Format(u"%s \"%s\": MemOffset > DimSize", function, qm::FromUtf8(name).GetString());
    ReportFromLua(state, message);
    return nullptr;
  }
  void *at = static_cast<unsigned char *>(AddressOf(address)) + offset;
  if (!LiveValueRanges::IsLiveValue(at, static_cast<int>(code))) {
    ReportNotLive(state, function, name);
    return nullptr;
  }
  return at;
}

// GetArrayValue(address, count, type, offset, name)
int LuaGetArrayValue(lua_State *state) {
  const lua_Integer address = luaL_checkinteger(state, 1);
  const lua_Integer count = luaL_checkinteger(state, 2);
  const lua_Integer code = luaL_checkinteger(state, 3);
  const lua_Integer offset = luaL_checkinteger(state, 4);
  const char *name = luaL_optstring(state, 5, "");
  if (!IsElementCode(code))
    return 0;
  LiveValueRanges::Reader reader;
  const void *at = Element(state, u"GetArrayValue", address, count, code, offset, name);
  if (at == nullptr)
    return 0;
  Push(state, at, static_cast<int>(code));
  return 1;
}

// SetArrayValue(address, count, type, offset, value, name)
int LuaSetArrayValue(lua_State *state) {
  const lua_Integer address = luaL_checkinteger(state, 1);
  const lua_Integer count = luaL_checkinteger(state, 2);
  const lua_Integer code = luaL_checkinteger(state, 3);
  const lua_Integer offset = luaL_checkinteger(state, 4);
  luaL_checkany(state, 5);
  const char *name = luaL_optstring(state, 6, "");
  if (!IsElementCode(code))
    return 0;
  const LuaValue value = ReadValue(state, 5, code == DEF_STRING);
  LiveValueRanges::Reader reader;
  void *at = Element(state, u"SetArrayValue", address, count, code, offset, name);
  if (at != nullptr)
    Write(at, static_cast<int>(code), value);
  return 0;
}

// memcpy(target, target offset, target type, target count, source, source offset, source
// type, source count, n)
int LuaMemcpy(lua_State *state) {
  lua_Integer args[9];
  for (int i = 0; i < 9; ++i)
    args[i] = luaL_checkinteger(state, i + 1);
  const auto [target, targetOffset, targetType, targetCount, source, sourceOffset, sourceType,
              sourceCount, n] = args;
  const std::int64_t size = sourceType == DEF_INT || sourceType == DEF_FLOAT ? 4
                            : sourceType == DEF_DOUBLE                       ? 8
                                                                             : 1;
  constexpr lua_Integer kMaxCount = std::numeric_limits<std::int32_t>::max();
  const auto fail = [state](const char16_t *message) {
    ReportFromLua(state, CString(message));
    return 0;
  };
  if (sourceType == DEF_STRING)
    return fail(u"error : memcpy not supprot string object");
  if (sourceType != targetType)
    return fail(u"error : memcpy source and target is difference type");
  if (targetCount < 0 || targetCount > kMaxCount || sourceCount < 0 || sourceCount > kMaxCount ||
      n < 0 || n > kMaxCount || targetOffset < 0 || sourceOffset < 0) {
    ReportNotLive(state, u"memcpy", "");
    return 0;
  }
  if (targetOffset > targetCount * size)
    return fail(u"error : memcpy target offset is greater than target size");
  if (sourceOffset > sourceCount * size)
    return fail(u"error : memcpy source offset is greater than source size");
  if (sourceOffset + n * size > sourceCount * size)
    return fail(u"error : memcpy source copy end is greater than source end");
  if (targetOffset + n * size > targetCount * size)
    return fail(u"error : memcpy target copy end is greater than target end");
  auto *to = static_cast<unsigned char *>(AddressOf(target)) + targetOffset;
  const auto *from = static_cast<const unsigned char *>(AddressOf(source)) + sourceOffset;
  const std::int64_t bytes = n * size;
  LiveValueRanges::Reader reader;
  // A whole structure copied onto one of its own type assigns its strings; any other copy
  // must stay clear of string slots, whose handles a byte copy would share.
  const auto whole = LiveValueRanges::BlockAt(to);
  const auto wholeSource = LiveValueRanges::BlockAt(from);
  if (whole && wholeSource && targetOffset == 0 && sourceOffset == 0 && whole->bytes == bytes &&
      whole->code == wholeSource->code && whole->item == wholeSource->item &&
      whole->count == wholeSource->count) {
    CopyValueMemory(to, from, whole->code, whole->item, whole->count);
    return 0;
  }
  if (bytes == 0)
    return 0;
  if (!LiveValueRanges::IsLivePlainBytes(to, bytes) ||
      !LiveValueRanges::IsLivePlainBytes(from, bytes)) {
    ReportNotLive(state, u"memcpy", "");
    return 0;
  }
  std::memmove(to, from, static_cast<size_t>(bytes));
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

void SetLuaProject(lua_State *state, CQMRProject *project) {
  lua_pushlightuserdata(state, project);
  lua_rawsetp(state, LUA_REGISTRYINDEX, &kProjectKey);
}

CQMRProject *GetLuaProject(lua_State *state) {
  lua_rawgetp(state, LUA_REGISTRYINDEX, &kProjectKey);
  auto *project = static_cast<CQMRProject *>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return project;
}

void ReportFromLua(lua_State *state, const CString &message) {
  if (CQMRProject *project = GetLuaProject(state))
    project->ReportMessage(message, CString());
}
