// A varix call whose text answer meets Lua running out of memory: the script gets the memory
// error, the answer's text is freed, and the call lock is free for the next call on another
// thread (a push that jumped out of the body left it held).
#include "sdk/varix/VarixScriptCall.h"

#include "tests/support/FinishWithin.h"
#include "tests/support/LuaBudgetAllocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using qm::test::LuaState;

const std::string kLongText(300, 't');

VarixReply LongText(VarixCall &) {
  return VarixReply::Text(qm::FromUtf8(kLongText));
}

LuaState StateWithLongText() {
  LuaState state(luaL_newstate(), lua_close);
  lua_register(state.get(), "long_text", &VarixEntry<&LongText>);
  return state;
}

TEST(VarixScriptCallTest, AnAnswerThatRunsOutOfMemoryFreesTheLockAndItsText) {
  const int refused = qm::test::RunUnderEveryBudget(
      StateWithLongText, "return long_text()", [](lua_State *state, int status) {
        if (status == LUA_OK)
          EXPECT_EQ(lua_tostring(state, -1), kLongText);
        else
          EXPECT_STREQ(lua_tostring(state, -1), "not enough memory");
      });
  EXPECT_GT(refused, 0);
  qm::test::FinishWithin(std::chrono::seconds(60), "a varix call on another thread", [] {
    const LuaState other = StateWithLongText();
    ASSERT_EQ(luaL_dostring(other.get(), "return long_text()"), LUA_OK);
    EXPECT_EQ(lua_tostring(other.get(), -1), kLongText);
  });
}

} // namespace
