/*
 * Lets page scripts open, move and close windows, change pictures, zoom and scroll views, and read
 * the pointer. Getters of both engines share the small readers at the top, which replace a missing
 * project with zeros; the other functions fetch the project themselves and do nothing without one.
 * The engines differ in how they treat arguments and results: Lua raises an error for a missing
 * argument and can return several values, while JavaScript substitutes defaults and returns a
 * single value. The lists at the end bind the script names to the functions.
 */
#include "sdk/script/FunctionsWindow.h"

#include "platform/Ui.h"
#include "sdk/core/WindowRect.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

namespace {

// What the getters give, read once for both engines: zeros without a project (the screen
// pointer is read all the same).
WindowRect WindowRectOf(CScriptProjectServices *project, const CString &id) {
  WindowRect rect;
  if (project != nullptr)
    project->GetWindowRectByName(id, rect);
  return rect;
}

float ZoomScaleOf(CScriptProjectServices *project, const CString &id) {
  return project != nullptr ? project->GetZoomScale(id) : 0.0f;
}

std::pair<float, float> MoveCanvasOf(CScriptProjectServices *project, const CString &id) {
  float x = 0, y = 0;
  if (project != nullptr)
    project->GetMoveCanvas(id, x, y);
  return {x, y};
}

std::pair<int, int> LocalCursorOf(CScriptProjectServices *project) {
  int x = 0, y = 0;
  if (project != nullptr)
    project->GetLastPointerPosition(x, y);
  return {x, y};
}

// Takes no project, because the position comes from the platform; it therefore works even when the
// script has none.
std::pair<int, int> ScreenCursor() {
  int x = 0, y = 0;
  qm::GetScreenPointer(x, y);
  return {x, y};
}

float WheelDeltaOf(CScriptProjectServices *project) {
  return project != nullptr ? project->GetMouseWheelDelta() : 0.0f;
}

// Each Lua function reads its arguments (Lua errors leave by longjmp) before it builds any
// C++ object.
CString Text(const char *utf8) {
  return qm::FromUtf8(utf8);
}
// Accepts a number or a text that reads as one, such as "12.5"; anything else raises a Lua error.
// The narrowing to float keeps whole numbers exact up to 16,777,216.
float Number(lua_State *state, int index) {
  return static_cast<float>(luaL_checknumber(state, index));
}

// ChangePicture(page, object, view id, page file)
int LuaChangePicture(lua_State *state) {
  // Indexes 1 and 2 hold the calling page and object, which this function does not use, so its own
  // arguments start at 3.
  const char *view = luaL_checkstring(state, 3);
  const char *file = luaL_checkstring(state, 4);
  // The arguments were checked before this test, so a wrong call raises its error even without a
  // project. The converted texts are temporaries that live until the call returns.
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->PostChangePicture(Text(view), Text(file));
  return 0;
}

// LoadPicture(page, object, page file) and RemovePicture likewise.
template <bool Load> int LuaPageFile(lua_State *state) {
  const char *file = luaL_checkstring(state, 3);
  if (CScriptProjectServices *project = GetLuaProject(state)) {
    if (Load)
      project->PostLoadPicture(Text(file));
    else
      project->PostRemovePicture(Text(file));
  }
  return 0;
}

// OpenWindow(page, object, window id, x, y, page file)
int LuaOpenWindow(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  // The two reads run from left to right, so when both are wrong the error names argument 4.
  const float x = Number(state, 4), y = Number(state, 5);
  const char *file = luaL_checkstring(state, 6);
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->OpenWindow(Text(id), x, y, Text(file));
  return 0;
}

// CloseWindow(page, object, window id)
int LuaCloseWindow(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->CloseWindow(Text(id));
  return 0;
}

// MoveWindow(page, object, window id, x, y)
int LuaMoveWindow(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float x = Number(state, 4), y = Number(state, 5);
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->MoveWindow(Text(id), x, y);
  return 0;
}

// GetWindowSize(page, object, window id) → left, top, right, bottom
int LuaGetWindowSize(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const WindowRect rect = WindowRectOf(GetLuaProject(state), Text(id));
  // Lua hands over results in the order they were pushed, so this order is what a script sees in
  // "l, t, r, b = GetWindowSize(...)". The returned 4 must match the number of pushes.
  for (const int value : {rect.left, rect.top, rect.right, rect.bottom})
    lua_pushnumber(state, value);
  return 4;
}

// GetZoomScale(page, object, view id) → zoom
int LuaGetZoomScale(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  // The float is widened to Lua's double, so a zoom of 0.1 arrives as about 0.1000000015; scripts
  // should not compare it for equality with 0.1.
  lua_pushnumber(state, ZoomScaleOf(GetLuaProject(state), Text(id)));
  return 1;
}

// SetZoomScale(page, object, view id, zoom)
int LuaSetZoomScale(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float zoom = Number(state, 4);
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->SetZoomScale(Text(id), zoom);
  return 0;
}

// SetMoveCanvas(page, object, view id, x, y)
int LuaSetMoveCanvas(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float x = Number(state, 4), y = Number(state, 5);
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->SetMoveCanvas(Text(id), x, y);
  return 0;
}

// Pushes a pair of numbers: Lua sees them as floats.
int PushPair(lua_State *state, double x, double y) {
  lua_pushnumber(state, x);
  lua_pushnumber(state, y);
  return 2;
}

// GetMoveCanvas(page, object, view id) → x, y
int LuaGetMoveCanvas(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const auto [x, y] = MoveCanvasOf(GetLuaProject(state), Text(id));
  return PushPair(state, x, y);
}

// GetLocalCursorPos(page, object) → x, y of the last pointer event in a page window
int LuaGetLocalCursorPos(lua_State *state) {
  const auto [x, y] = LocalCursorOf(GetLuaProject(state));
  return PushPair(state, x, y);
}

// GetCursorPos(page, object) → the pointer's screen position
int LuaGetCursorPos(lua_State *state) {
  const auto [x, y] = ScreenCursor();
  return PushPair(state, x, y);
}

// GetMouseWheelDelta(page, object) → the last wheel step
int LuaGetMouseWheelDelta(lua_State *state) {
  lua_pushnumber(state, WheelDeltaOf(GetLuaProject(state)));
  return 1;
}

// The JavaScript readers take the same arguments as text: numbers as atof reads them (0 when
// missing), texts "undefined" when missing. Results are one number or one text.

float JsNumber(const JsArgs &args, int i) {
  return static_cast<float>(JsArgDouble(args, i));
}

void ReturnNumber(const JsArgs &args, double value) {
  args.GetReturnValue().Set(v8::Number::New(args.GetIsolate(), value));
}

void ReturnText(const JsArgs &args, const CString &text) {
  args.GetReturnValue().Set(JsString(args.GetIsolate(), text));
}

// Unlike the Lua function, a call with too few arguments does not stop here: the missing names are
// posted as the text "undefined".
void JsChangePicture(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->PostChangePicture(JsArgText(args, 2), JsArgText(args, 3));
}

template <bool Load> void JsPageFile(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args)) {
    if (Load)
      project->PostLoadPicture(JsArgText(args, 2));
    else
      project->PostRemovePicture(JsArgText(args, 2));
  }
}

// Missing coordinates become 0, so OpenWindow('p', 'o', 'w') asks for a window at 0, 0 with the
// page file "undefined".
void JsOpenWindow(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->OpenWindow(JsArgText(args, 2), JsNumber(args, 3), JsNumber(args, 4),
                        JsArgText(args, 5));
}

void JsCloseWindow(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->CloseWindow(JsArgText(args, 2));
}

void JsMoveWindow(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->MoveWindow(JsArgText(args, 2), JsNumber(args, 3), JsNumber(args, 4));
}

void JsGetWindowSize(const JsArgs &args) {
  // The reader accepts a null project, so a script still gets a text, with four zeros in it, and
  // not undefined.
  const WindowRect rect = WindowRectOf(JsProject(args), JsArgText(args, 2));
  CString text;
  // Gives for example "{rect.left:10,rect.top:20,rect.right:110,rect.bottom:70}". It is a text,
  // not an object, and its unquoted keys keep JSON.parse from reading it, so scripts have to pick
  // the numbers out themselves.
  text.Format(u"{rect.left:%d,rect.top:%d,rect.right:%d,rect.bottom:%d}", rect.left, rect.top,
              rect.right, rect.bottom);
  ReturnText(args, text);
}

void JsGetZoomScale(const JsArgs &args) {
  ReturnNumber(args, ZoomScaleOf(JsProject(args), JsArgText(args, 2)));
}

void JsSetZoomScale(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->SetZoomScale(JsArgText(args, 2), JsNumber(args, 3));
}

void JsSetMoveCanvas(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    project->SetMoveCanvas(JsArgText(args, 2), JsNumber(args, 3), JsNumber(args, 4));
}

// A JavaScript function here returns one number, so x and y have separate names. Each call reads
// both values and drops one; a canvas moved between the two calls can give an x and a y of
// different moments.
template <bool X> void JsGetMoveCanvas(const JsArgs &args) {
  const auto [x, y] = MoveCanvasOf(JsProject(args), JsArgText(args, 2));
  ReturnNumber(args, X ? x : y);
}

// A pointer at 12, 34 becomes the text "{x:12,y:34}"; the axis functions below spare scripts from
// taking it apart.
void ReturnPosition(const JsArgs &args, std::pair<int, int> position) {
  CString text;
  text.Format(u"{x:%d,y:%d}", position.first, position.second);
  ReturnText(args, text);
}

// Pointer positions are whole numbers, so they are returned as V8 integers, while zoom, canvas and
// wheel values go through ReturnNumber.
void ReturnCoordinate(const JsArgs &args, int value) {
  args.GetReturnValue().Set(v8::Integer::New(args.GetIsolate(), value));
}

void JsGetLocalCursorPos(const JsArgs &args) {
  ReturnPosition(args, LocalCursorOf(JsProject(args)));
}

template <bool X> void JsGetLocalCursorPosAxis(const JsArgs &args) {
  const auto [x, y] = LocalCursorOf(JsProject(args));
  ReturnCoordinate(args, X ? x : y);
}

void JsGetCursorPos(const JsArgs &args) {
  ReturnPosition(args, ScreenCursor());
}

// As with the canvas, x and y are two separate readings, and the pointer may move between them;
// GetCursorPos gives both from one reading.
template <bool X> void JsGetCursorPosAxis(const JsArgs &args) {
  const auto [x, y] = ScreenCursor();
  ReturnCoordinate(args, X ? x : y);
}

void JsGetMouseWheelDelta(const JsArgs &args) {
  ReturnNumber(args, WheelDeltaOf(JsProject(args)));
}

} // namespace

// The names must match what scripts call. Results of several values need no names per axis here,
// since Lua can take them all from one call.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaWindowFunctions() {
  return {{u"ChangePicture", LuaChangePicture},
          {u"LoadPicture", LuaPageFile<true>},
          {u"RemovePicture", LuaPageFile<false>},
          {u"GetWindowSize", LuaGetWindowSize},
          {u"GetLocalCursorPos", LuaGetLocalCursorPos},
          {u"GetCursorPos", LuaGetCursorPos},
          {u"GetZoomScale", LuaGetZoomScale},
          {u"SetZoomScale", LuaSetZoomScale},
          {u"SetMoveCanvas", LuaSetMoveCanvas},
          {u"GetMoveCanvas", LuaGetMoveCanvas},
          {u"OpenWindow", LuaOpenWindow},
          {u"CloseWindow", LuaCloseWindow},
          {u"MoveWindow", LuaMoveWindow},
          {u"GetMouseWheelDelta", LuaGetMouseWheelDelta}};
}

// GetImageSize is a second name for GetWindowSize in this engine, so a change to JsGetWindowSize
// alters both. There is no plain GetMoveCanvas; scripts use the X and Y names.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsWindowFunctions() {
  return {{u"ChangePicture", JsChangePicture},
          {u"LoadPicture", JsPageFile<true>},
          {u"RemovePicture", JsPageFile<false>},
          {u"GetWindowSize", JsGetWindowSize},
          {u"GetImageSize", JsGetWindowSize},
          {u"GetLocalCursorPos", JsGetLocalCursorPos},
          {u"GetCursorPos", JsGetCursorPos},
          {u"GetZoomScale", JsGetZoomScale},
          {u"SetZoomScale", JsSetZoomScale},
          {u"SetMoveCanvas", JsSetMoveCanvas},
          {u"GetMoveCanvasX", JsGetMoveCanvas<true>},
          {u"GetMoveCanvasY", JsGetMoveCanvas<false>},
          {u"OpenWindow", JsOpenWindow},
          {u"CloseWindow", JsCloseWindow},
          {u"MoveWindow", JsMoveWindow},
          {u"GetMouseWheelDelta", JsGetMouseWheelDelta},
          {u"GetCursorPosX", JsGetCursorPosAxis<true>},
          {u"GetCursorPosY", JsGetCursorPosAxis<false>},
          {u"GetLocalCursorPosX", JsGetLocalCursorPosAxis<true>},
          {u"GetLocalCursorPosY", JsGetLocalCursorPosAxis<false>}};
}
