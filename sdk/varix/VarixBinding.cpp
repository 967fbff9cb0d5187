/*
 * Registers the array functions with a script function handler and replaces Lua's math.random and
 * math.randomseed with versions that share the VarixRandom generator.
 */
#include "sdk/varix/VarixBinding.h"

#include "sdk/script/FunctionHandler.h"
#include "sdk/varix/VarixRandom.h"

#include <lua5.3/lua.hpp>

#include <cmath>

namespace {

// Loading the library binds every registry made from then on.
[[maybe_unused]] const bool g_registered = [] {
  CFunctionHandler::SetVarixBinder([](CFunctionHandler &handler) { BindVarixFunctions(handler); });
  return true;
}();

} // namespace

int BindVarixFunctions(CFunctionHandler &handler) {
  // Counts only the family functions the handler accepted; the two math replacements are not
  // included.
  int bound = 0;
  for (const auto &family :
       {VarixAccessBindings(), VarixPlotBindings(), VarixMathBindings(), VarixStatisticsBindings()})
    for (const VarixBinding &binding : family)
      bound += handler.BindVarixFunction(binding.name, binding.function) ? 1 : 0;
  handler.BindLibraryFunction(u"math.random", &VarixMathRandom);
  handler.BindLibraryFunction(u"math.randomseed", &VarixMathRandomSeed);
  return bound;
}

int VarixMathRandom(lua_State *state) {
  // Drawn before the arguments are checked, so a failing call also advances the generator.
  double r = static_cast<double>(VarixRandomDraw()) / (static_cast<double>(kVarixRandomMax) + 1.0);
  lua_Integer low = 1, up = 1;
  switch (lua_gettop(state)) {
  case 0:
    lua_pushnumber(state, r);
    return 1;
  case 1:
    up = luaL_checkinteger(state, 1);
    break;
  case 2:
    low = luaL_checkinteger(state, 1);
    up = luaL_checkinteger(state, 2);
    break;
  default:
    return luaL_error(state, "wrong number of arguments");
  }
  luaL_argcheck(state, low <= up, 1, "interval is empty");
  // Keeps up - low within lua_Integer when low is negative.
  luaL_argcheck(state, low >= 0 || up <= LUA_MAXINTEGER + low, 1, "interval too large");
  // For 3 to 5, r = 0.9 gives 2.7, truncated to 2, so the result is 5.
  r *= static_cast<double>(up - low) + 1.0;
  lua_pushinteger(state, static_cast<lua_Integer>(r) + low);
  return 1;
}

int VarixMathRandomSeed(lua_State *state) {
  const double seed = luaL_checknumber(state, 1);
  // The seed's integer part modulo 2^32; a seed without one (NaN, infinite, beyond 2^63)
  // counts as 0 rather than an undefined conversion.
  const bool representable = std::isfinite(seed) && std::fabs(seed) < 9.2e18;
  // Negative seeds wrap: -1 becomes 4294967295.
  const auto whole = representable ? static_cast<std::int64_t>(seed) : 0;
  VarixRandomSeed(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
  // Discards one draw, so the first math.random after seeding uses the second.
  VarixRandomDraw();
  return 0;
}
