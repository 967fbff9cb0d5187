// Lua 5.3 as Debian builds it: the standard libraries include bit32.
#include <lua.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct LuaClose {
  void operator()(lua_State *state) const { lua_close(state); }
};
using LuaState = std::unique_ptr<lua_State, LuaClose>;

// Runs a chunk that returns one value; the value is left on the stack.
::testing::AssertionResult RunChunk(lua_State *state, const char *chunk) {
  // luaL_dostring loads and runs the chunk. On failure the error message, not a result, is on top
  // of the stack, and it stays there after this returns.
  if (luaL_dostring(state, chunk) != LUA_OK)
    return ::testing::AssertionFailure() << lua_tostring(state, -1);
  return ::testing::AssertionSuccess();
}

TEST(LuaProbe, RunsBit32AfterOpenLibs) {
  LuaState state(luaL_newstate());
  ASSERT_NE(state, nullptr);
  luaL_openlibs(state.get());

  // A missing global is pushed as nil, so its absence shows as a wrong type and not as a failed
  // call.
  lua_getglobal(state.get(), "bit32");
  ASSERT_EQ(lua_type(state.get(), -1), LUA_TTABLE) << "bit32 missing after luaL_openlibs";
  lua_pop(state.get(), 1);

  struct Case {
    const char *chunk;
    lua_Integer expected;
  };
  // The results are unsigned 32-bit values held in a 64-bit lua_Integer, so bnot(0) is 4294967295
  // and not -1. extract skips the 4 low bits of 0xABCD and takes the next 8, which gives 0xBC.
  const Case cases[] = {
      {"return bit32.band(0xF0, 0x3C)", 0x30}, {"return bit32.bor(0xF0, 0x0F)", 0xFF},
      {"return bit32.bxor(0xFF, 0x0F)", 0xF0}, {"return bit32.lshift(1, 31)", 0x80000000},
      {"return bit32.bnot(0)", 0xFFFFFFFF},    {"return bit32.extract(0xABCD, 4, 8)", 0xBC},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(RunChunk(state.get(), c.chunk)) << c.chunk;
    int isInteger = 0;
    // The conversion gives 0 for a value that is no integer; the flag tells that apart from a real
    // 0.
    EXPECT_EQ(lua_tointegerx(state.get(), -1, &isInteger), c.expected) << c.chunk;
    EXPECT_TRUE(isInteger) << c.chunk;
    lua_pop(state.get(), 1);
  }
}

TEST(LuaProbe, CallsAFunctionAndReportsErrors) {
  LuaState state(luaL_newstate());
  luaL_openlibs(state.get());
  // The chunk leaves greet behind as a global for the call below and returns the version.
  ASSERT_TRUE(RunChunk(state.get(), "function greet(n) return string.format('%s:%d', n, #n) end "
                                    "return _VERSION"));
  EXPECT_STREQ(lua_tostring(state.get(), -1), "Lua 5.3");
  lua_pop(state.get(), 1);

  lua_getglobal(state.get(), "greet");
  // Lua's # counts bytes: two Korean letters of three UTF-8 bytes each give 6.
  lua_pushstring(state.get(), "한글");
  ASSERT_EQ(lua_pcall(state.get(), 1, 1, 0), LUA_OK) << lua_tostring(state.get(), -1);
  EXPECT_EQ(std::string(lua_tostring(state.get(), -1)), "한글:6");
  lua_pop(state.get(), 1);

  EXPECT_FALSE(RunChunk(state.get(), "return nil + 1"));
  // Reads the message that the failed chunk left on the stack.
  EXPECT_NE(std::string(lua_tostring(state.get(), -1)).find("arithmetic"), std::string::npos);
}

} // namespace
