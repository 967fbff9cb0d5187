// Texts that C functions hand back to Lua while Lua runs out of memory at each allocation in
// turn: the call fails with Lua's memory error text or gives the whole text, and nothing the
// function built is left behind (ASan's leak check sees a text whose push jumped past it).
#include "sdk/script/LuaProtected.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/script/LuaValueFunctions.h"
#include "tests/support/LuaBudgetAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using qm::test::LuaState;

// Each run gives the whole text or fails with Lua's memory error: re-raised from the
// function, it arrives as a run-time error with the same text.
auto WholeOrOutOfMemory(const std::string &expected) {
  return [expected](lua_State *state, int status) {
    if (status == LUA_OK) {
      EXPECT_EQ(lua_tostring(state, -1), expected);
      return;
    }
    EXPECT_TRUE(status == LUA_ERRMEM || status == LUA_ERRRUN) << status;
    EXPECT_STREQ(lua_tostring(state, -1), "not enough memory");
  };
}

TEST(LuaProtectedTest, AStringPushThatRunsOutOfMemoryComesBackAsTheError) {
  const auto make = [] {
    LuaState state(luaL_newstate(), lua_close);
    lua_register(state.get(), "made", [](lua_State *L) {
      bool pushed = false;
      {
        const std::string made(200, 'x');
        pushed = ProtectedPushString(L, made);
      }
      // Raised once the text is gone: raising while it lives would jump past its destructor.
      return pushed ? 1 : lua_error(L);
    });
    return state;
  };
  EXPECT_GT(qm::test::RunUnderEveryBudget(make, "return made()",
                                          WholeOrOutOfMemory(std::string(200, 'x'))),
            0);
}

TEST(LuaProtectedTest, AReadStringValueIsWholeOrAMemoryError) {
  const auto make = [] {
    LuaState state(luaL_newstate(), lua_close);
    for (const auto &[name, function] : LuaValueFunctions())
      lua_register(state.get(), qm::ToUtf8(name).c_str(), function);
    return state;
  };
  void *slot = AllocateValueMemory(DEF_STRING, nullptr, 1);
  const std::string text(300, 'v');
  SetStringSlot(slot, qm::FromUtf8(text));
  const std::string address = std::to_string(reinterpret_cast<std::intptr_t>(slot));
  EXPECT_GT(qm::test::RunUnderEveryBudget(make, "return GetValue(4, " + address + ", 's')",
                                          WholeOrOutOfMemory(text)),
            0);
  EXPECT_GT(qm::test::RunUnderEveryBudget(make,
                                          "return GetArrayValue(" + address + ", 1, 4, 0, 's')",
                                          WholeOrOutOfMemory(text)),
            0);
  FreeValueMemory(slot, DEF_STRING, nullptr, 1);
}

} // namespace
