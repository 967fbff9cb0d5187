#include "sdk/varix/VarixScriptCall.h"

#include "sdk/project/VarixProjectServices.h"
#include "sdk/script/LuaProtected.h"
#include "sdk/varix/VarixDistributions.h"
#include "sdk/varix/VarixList.h"
#include "sdk/varix/VarixReport.h"

#include <lua5.3/lua.hpp>

#include <exception>
#include <mutex>
#include <new>

namespace {

// Thrown by VarixCall::Text; carries the argument's position out of the body.
struct TextArgumentError {
  int position;
};

// The worker and task threads may run scripts of one project at once: one varix call at a time
// keeps the list and its values whole. Recursive, since a condition may call varix again.
std::recursive_mutex g_callLock;

void DeleteVarixList(CVarixList *list) {
  delete list;
}

} // namespace

CVarixList *ActiveVarixList(bool make) {
  CVarixProjectServices *project = GetActiveVarixProject();
  if (project == nullptr)
    return nullptr;
  CVarixProjectServices::VarixListPtr &slot = project->GetVarixListSlot();
  if (!slot && make)
    slot = CVarixProjectServices::VarixListPtr(new CVarixList, &DeleteVarixList);
  return slot.get();
}

VarixReply::VarixReply(VarixScriptResult result)
    : m_kind(result.none ? Kind::Nothing : Kind::Value), m_value(std::move(result.value)) {}

VarixReply VarixReply::NilAfter(const CString &report) {
  ReportVarixMessage(report);
  return Nil();
}

VarixReply VarixReply::Nothing() {
  return VarixReply(Kind::Nothing);
}

VarixReply VarixReply::Number(double x) {
  VarixReply reply(Kind::Number);
  reply.m_number = x;
  return reply;
}

VarixReply VarixReply::Integer(std::int64_t x) {
  VarixReply reply(Kind::Integer);
  reply.m_integer = x;
  return reply;
}

VarixReply VarixReply::Boolean(bool x) {
  VarixReply reply(Kind::Boolean);
  reply.m_boolean = x;
  return reply;
}

VarixReply VarixReply::Text(const CString &text) {
  VarixReply reply(Kind::Text);
  reply.m_text = qm::ToUtf8(text);
  return reply;
}

int VarixReply::Push(lua_State *state) {
  switch (m_kind) {
  case Kind::Nothing:
    return 0;
  case Kind::Value: {
    CVarixList *list = m_value ? ActiveVarixList(true) : nullptr;
    lua_pushlightuserdata(state, list ? list->AppendVarix(std::move(m_value)) : nullptr);
    return 1;
  }
  case Kind::Number:
    lua_pushnumber(state, m_number);
    return 1;
  case Kind::Integer:
    lua_pushinteger(state, m_integer);
    return 1;
  case Kind::Boolean:
    lua_pushboolean(state, m_boolean);
    return 1;
  case Kind::Text:
    return ProtectedPushString(state, m_text) ? 1 : -1;
  }
  return 0;
}

VarixCall::VarixCall(lua_State *state) : m_state(state), m_count(lua_gettop(state)) {}

bool VarixCall::IsLight(int i) const {
  return lua_type(m_state, i) == LUA_TLIGHTUSERDATA;
}

bool VarixCall::IsText(int i) const {
  return lua_isstring(m_state, i) != 0;
}

bool VarixCall::IsNumber(int i) const {
  return lua_isnumber(m_state, i) != 0;
}

bool VarixCall::IsBoolean(int i) const {
  return lua_type(m_state, i) == LUA_TBOOLEAN;
}

VarixCall::Handle VarixCall::Classify(int i) const {
  if (!IsLight(i))
    return Handle::NotLight;
  const void *address = lua_touserdata(m_state, i);
  if (address == nullptr)
    return Handle::Null;
  return Get(i) ? Handle::Live : Handle::Unknown;
}

Varix *VarixCall::Get(int i) const {
  return IsLight(i) ? GetAddress(i) : nullptr;
}

Varix *VarixCall::GetAddress(int i) const {
  const void *address = lua_touserdata(m_state, i);
  if (address == nullptr)
    return nullptr;
  // Only the list's own records are consulted: an address it does not hold is never read.
  const CVarixList *list = ActiveVarixList(false);
  Varix *value = list ? list->Find(address) : nullptr;
  assert(value == nullptr || value->GetId() == kVarixIdMark);
  return value;
}

double VarixCall::Number(int i) const {
  return lua_tonumberx(m_state, i, nullptr);
}

int VarixCall::Integer(int i) const {
  const lua_Integer x = lua_tointegerx(m_state, i, nullptr);
  // The low 32 bits, as a cast to a 32-bit int keeps them.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(x)));
}

bool VarixCall::Boolean(int i) const {
  return lua_toboolean(m_state, i) != 0;
}

CString VarixCall::Text(int i) const {
  if (!IsText(i))
    throw TextArgumentError{i};
  std::size_t length = 0;
  const char *bytes = lua_tolstring(m_state, i, &length);
  return qm::FromUtf8(std::string_view(bytes, length));
}

int RunVarixBody(lua_State *state, VarixBody body) {
  int badText = 0;
  bool outOfMemory = false;
  bool failed = false;
  // -1: the reply's push failed and left Lua's error on the stack.
  int pushed = 0;
  try {
    std::lock_guard lock(g_callLock);
    VarixCall call(state);
    pushed = body(call).Push(state);
  } catch (const TextArgumentError &error) {
    badText = error.position;
  } catch (const std::bad_alloc &) {
    outOfMemory = true;
  } catch (const std::exception &) {
    failed = true;
  }
  // Every object of the body is destroyed here, so raising a Lua error skips no destructor.
  if (badText != 0)
    luaL_checklstring(state, badText, nullptr);
  if (outOfMemory)
    luaL_error(state, "not enough memory");
  if (failed)
    luaL_error(state, "varix: the call failed");
  if (pushed < 0)
    lua_error(state);
  return pushed;
}
