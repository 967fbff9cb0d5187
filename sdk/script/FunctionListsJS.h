#pragma once
// The built-in names of the registry's JavaScript list, in the order the engine publishes them,
// and the reporter that stands behind a name whose function is not bound yet.
#include "sdk/script/FunctionHandler.h"

#include <array>
#include <cstddef>

inline constexpr std::size_t kJsSystemFunctionCount = 64;

extern const std::array<const char16_t *, kJsSystemFunctionCount> kJsSystemFunctionNames;

// One distinct function per name, each reporting "error : %s is not available.".
JsNativeFunction UnavailableJsFunction(std::size_t index);
// ExecFunctionSync and ExecFunctionAsync: they do nothing and give undefined.
void JsDoNothing(const v8::FunctionCallbackInfo<v8::Value> &args);
