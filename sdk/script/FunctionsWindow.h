#pragma once
// The script functions that steer what the operator sees: pictures in views, page files of
// the project, runtime windows, the zoom and pan of 2D views, and the pointer. Lua and
// JavaScript read their arguments each in their own way and share what follows.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <cstdint>
#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// Page changes go to the worker's queue and never wait: the view shows the page file
// (request 9), the project loads a picture page file (65) or removes one (67) once the
// calling script has returned.
void PostChangePicture(CScriptProjectServices &project, const CString &viewId,
                       const CString &pageFile);
void PostLoadPicture(CScriptProjectServices &project, const CString &pageFile);
void PostRemovePicture(CScriptProjectServices &project, const CString &pageFile);

// The name and Lua function of each page, window, view and pointer function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaWindowFunctions();
// The name and JavaScript function of each of them; GetImageSize shares GetWindowSize's.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsWindowFunctions();
