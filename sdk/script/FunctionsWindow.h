#pragma once
// The script functions that steer what the operator sees: pictures in views, page files of
// the project, runtime windows, the zoom and pan of 2D views, and the pointer. Lua and
// JavaScript read their arguments each in their own way and share what follows. Page changes
// are posted for the project's worker and never wait.
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

struct lua_State;

// The name and Lua function of each page, window, view and pointer function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaWindowFunctions();
// The name and JavaScript function of each of them; GetImageSize shares GetWindowSize's.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsWindowFunctions();
