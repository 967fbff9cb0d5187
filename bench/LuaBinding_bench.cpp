// Bound variable access from Lua against bare Lua C calls, and a bound handler called through
// the preprocessor against a bare protected call of the same compiled function.
#include "AnchorRatio.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptParsing.h"

#include <lua5.3/lua.hpp>

#include <cstdint>
#include <string>

namespace {

constexpr int kCalls = 20000;

int Bare(lua_State *state) {
  lua_pushnumber(state, lua_tonumber(state, 1) + 1);
  return 1;
}

std::string AddressOf(const void *p) {
  return std::to_string(reinterpret_cast<std::intptr_t>(p));
}

// A state with the value functions and the bare function, for the anchors.
lua_State *AnchorState() {
  lua_State *state = luaL_newstate();
  luaL_openlibs(state);
  for (const auto &[name, function] : LuaValueFunctions()) {
    lua_pushcclosure(state, function, 0);
    lua_setglobal(state, qm::ToUtf8(name).c_str());
  }
  lua_pushcclosure(state, Bare, 0);
  lua_setglobal(state, "bare");
  return state;
}

void Run(lua_State *state, const std::string &chunk) {
  luaL_loadstring(state, chunk.c_str());
  lua_pcall(state, 0, 0, 0);
}

// One bound read and one bound write per loop turn, against two bare C calls.
void BM_BoundReadWrite(benchmark::State &state) {
  void *value = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string a = AddressOf(value);
  lua_State *lua = AnchorState();
  const std::string bound = "for k = 1, " + std::to_string(kCalls) + " do SetValue(0," + a +
                            "+0, GetValue(0," + a + "+0,'v') + 1,'v') end";
  const std::string bare =
      "local x = 0 for k = 1, " + std::to_string(kCalls) + " do x = bare(bare(x)) end";
  RunAgainstAnchor(
      state, "ratio_to_bare_call", [&] { Run(lua, bound); }, [&] { Run(lua, bare); });
  state.counters["goal"] = 2;
  lua_close(lua);
  FreeValueMemory(value, DEF_INT, nullptr, 1);
}
BENCHMARK(BM_BoundReadWrite)->Unit(benchmark::kMillisecond);

// A bound _ontaskview handler called by name through the preprocessor, against lua_pcall of
// the same compiled function.
void BM_OnTaskViewCall(benchmark::State &state) {
  void *value = AllocateValueMemory(DEF_INT, nullptr, 1);
  const std::string a = AddressOf(value);
  const std::string body = "function _ontaskview()\n  SetValue(0," + a + "+0, GetValue(0," + a +
                           "+0,'v') + 1,'v')\nend\n";
  CQMRProject project;
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  engine.GetInterface().RegisterScriptFunction(u"main", u"lamp", u"_ontaskview", u"function",
                                               qm::FromUtf8(body));
  lua_State *lua = AnchorState();
  Run(lua, body);
  lua_getglobal(lua, "_ontaskview");
  const auto viaEngine = [&] {
    for (int k = 0; k < kCalls / 10; ++k)
      engine.ExecuteFunction(u"main", u"lamp", u"_ontaskview", CString());
  };
  const auto bare = [&] {
    for (int k = 0; k < kCalls / 10; ++k) {
      lua_pushvalue(lua, -1);
      lua_pcall(lua, 0, 0, 0);
    }
  };
  RunAgainstAnchor(state, "ratio_to_bare_pcall", viaEngine, bare);
  state.counters["goal"] = 1.5;
  lua_close(lua);
  FreeValueMemory(value, DEF_INT, nullptr, 1);
}
BENCHMARK(BM_OnTaskViewCall)->Unit(benchmark::kMillisecond);

} // namespace
