#pragma once
// The binding of the array library into the script registry: every name of the "varix" list
// gets its native function, and Lua's math.random and math.randomseed draw from and seed the
// generator of varix.Rand. The library registers BindVarixFunctions with the registry when
// it is loaded, so every project's registry is bound from its construction.
#include "sdk/varix/VarixScriptCall.h"

#include <vector>

class CFunctionHandler;

// The families of entries, each name with its function.
std::vector<VarixBinding> VarixAccessBindings();
std::vector<VarixBinding> VarixPlotBindings();
std::vector<VarixBinding> VarixMathBindings();
std::vector<VarixBinding> VarixStatisticsBindings();

// Binds every family and the two math functions; the count of varix names bound.
int BindVarixFunctions(CFunctionHandler &handler);

// math.random and math.randomseed over the varix generator, as Lua 5.3 defines them (a seed
// discards one draw).
int VarixMathRandom(lua_State *state);
int VarixMathRandomSeed(lua_State *state);
