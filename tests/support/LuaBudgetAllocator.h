#pragma once
// A Lua allocator that refuses every allocation after a budget, so a test can run a call with
// Lua running out of memory at each of its allocations in turn:
//
//   const int failures = qm::test::RunUnderEveryBudget(MakeState, "return f()",
//       [](lua_State *state, int status) { ...check the result or the error... });
//
// Lua keeps some blocks for reuse (call frames), so each budget is tried on a new state made
// the same way: then every allocation of the call gets its turn to fail.
// Frees and shrinks always succeed, as Lua requires.
#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace qm::test {

class LuaBudget {
public:
  explicit LuaBudget(lua_State *state) : m_state(state) {
    m_previous = lua_getallocf(state, &m_previousData);
    lua_setallocf(state, &Allocate, this);
  }
  ~LuaBudget() { lua_setallocf(m_state, m_previous, m_previousData); }
  LuaBudget(const LuaBudget &) = delete;
  LuaBudget &operator=(const LuaBudget &) = delete;

  // The next n growing allocations succeed, the ones after fail.
  void Allow(int n) {
    m_left = n;
    m_refused = false;
  }
  // No allocation was refused since the last Allow: the budget was enough for the call.
  bool Sufficed() const { return !m_refused; }

private:
  static void *Allocate(void *data, void *block, size_t old, size_t size) {
    auto *self = static_cast<LuaBudget *>(data);
    const bool grows = size > 0 && (block == nullptr || size > old);
    if (grows && self->m_left-- <= 0) {
      self->m_refused = true;
      return nullptr;
    }
    return self->m_previous(self->m_previousData, block, old, size);
  }

  lua_State *m_state;
  lua_Alloc m_previous;
  void *m_previousData = nullptr;
  int m_left = 1 << 30;
  bool m_refused = false;
};

using LuaState = std::unique_ptr<lua_State, void (*)(lua_State *)>;

// Compiles the chunk on a new state from make, then runs it with n growing allocations
// allowed, for n = 0, 1, ... until a run needs no more than it was allowed; check sees each
// run's status with its result or error on the top. The count of runs that were refused.
inline int RunUnderEveryBudget(const std::function<LuaState()> &make, const std::string &chunk,
                               const std::function<void(lua_State *, int status)> &check) {
  for (int n = 0;; ++n) {
    const LuaState state = make();
    if (luaL_loadstring(state.get(), chunk.c_str()) != LUA_OK) {
      ADD_FAILURE() << lua_tostring(state.get(), -1);
      return n;
    }
    LuaBudget budget(state.get());
    budget.Allow(n);
    const int status = lua_pcall(state.get(), 0, 1, 0);
    const bool sufficed = budget.Sufficed();
    budget.Allow(1 << 30);
    check(state.get(), status);
    if (sufficed)
      return n;
  }
}

} // namespace qm::test
