#pragma once
// The built-in names of the script function registry, in the order the engines publish them,
// and the reporter that stands behind a name whose function is not bound yet.
#include <array>
#include <cstddef>

struct lua_State;

inline constexpr std::size_t kLuaSystemFunctionCount = 69;
inline constexpr std::size_t kVarixFunctionCount = 175;

extern const std::array<const char16_t *, kLuaSystemFunctionCount> kLuaSystemFunctionNames;
extern const std::array<const char16_t *, kVarixFunctionCount> kVarixFunctionNames;

// The names of the system list that stand for the function of an earlier name of the list.
struct FunctionAlias {
  const char16_t *name;
  const char16_t *sharesWith;
};
extern const std::array<FunctionAlias, 4> kLuaSystemAliases;

// One distinct function per name (hosts compare function pointers), each reporting that the
// name is not available: "error : %s is not available." for the system list and
// "error : varix.%s is not available." for the varix table.
using LuaFunctionPointer = int (*)(lua_State *);
LuaFunctionPointer UnavailableSystemFunction(std::size_t index);
LuaFunctionPointer UnavailableVarixFunction(std::size_t index);
