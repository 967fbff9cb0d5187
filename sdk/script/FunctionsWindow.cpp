#include "sdk/script/FunctionsWindow.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/LuaValueFunctions.h"

#include <lua5.3/lua.hpp>

namespace {

// The page-file requests name the kind of file first: 0 a picture page.
constexpr std::int32_t kPictureKind = 0;

// Each Lua function reads its arguments (Lua errors leave by longjmp) before it builds any
// C++ object.
CString Text(const char *utf8) {
  return qm::FromUtf8(utf8);
}
float Number(lua_State *state, int index) {
  return static_cast<float>(luaL_checknumber(state, index));
}

// ChangePicture(page, object, view id, page file)
int LuaChangePicture(lua_State *state) {
  const char *view = luaL_checkstring(state, 3);
  const char *file = luaL_checkstring(state, 4);
  if (CQMRProject *project = GetLuaProject(state))
    PostChangePicture(*project, Text(view), Text(file));
  return 0;
}

// LoadPicture(page, object, page file) and RemovePicture likewise.
template <bool Load> int LuaPageFile(lua_State *state) {
  const char *file = luaL_checkstring(state, 3);
  if (CQMRProject *project = GetLuaProject(state)) {
    if (Load)
      PostLoadPicture(*project, Text(file));
    else
      PostRemovePicture(*project, Text(file));
  }
  return 0;
}

// OpenWindow(page, object, window id, x, y, page file)
int LuaOpenWindow(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float x = Number(state, 4), y = Number(state, 5);
  const char *file = luaL_checkstring(state, 6);
  if (CQMRProject *project = GetLuaProject(state))
    project->OpenWindow(Text(id), x, y, Text(file));
  return 0;
}

// CloseWindow(page, object, window id)
int LuaCloseWindow(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  if (CQMRProject *project = GetLuaProject(state))
    project->CloseWindow(Text(id));
  return 0;
}

// MoveWindow(page, object, window id, x, y)
int LuaMoveWindow(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float x = Number(state, 4), y = Number(state, 5);
  if (CQMRProject *project = GetLuaProject(state))
    project->MoveWindow(Text(id), x, y);
  return 0;
}

// GetWindowSize(page, object, window id) → left, top, right, bottom
int LuaGetWindowSize(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  WindowRect rect;
  if (CQMRProject *project = GetLuaProject(state))
    project->GetWindowRectByName(Text(id), rect);
  for (const int value : {rect.left, rect.top, rect.right, rect.bottom})
    lua_pushnumber(state, value);
  return 4;
}

// GetZoomScale(page, object, view id) → zoom
int LuaGetZoomScale(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  CQMRProject *project = GetLuaProject(state);
  lua_pushnumber(state, project != nullptr ? project->GetZoomScale(Text(id)) : 0.0f);
  return 1;
}

// SetZoomScale(page, object, view id, zoom)
int LuaSetZoomScale(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float zoom = Number(state, 4);
  if (CQMRProject *project = GetLuaProject(state))
    project->SetZoomScale(Text(id), zoom);
  return 0;
}

// SetMoveCanvas(page, object, view id, x, y)
int LuaSetMoveCanvas(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  const float x = Number(state, 4), y = Number(state, 5);
  if (CQMRProject *project = GetLuaProject(state))
    project->SetMoveCanvas(Text(id), x, y);
  return 0;
}

// GetMoveCanvas(page, object, view id) → x, y
int LuaGetMoveCanvas(lua_State *state) {
  const char *id = luaL_checkstring(state, 3);
  float x = 0, y = 0;
  if (CQMRProject *project = GetLuaProject(state))
    project->GetMoveCanvas(Text(id), x, y);
  lua_pushnumber(state, x);
  lua_pushnumber(state, y);
  return 2;
}

// GetLocalCursorPos(page, object) → x, y of the last pointer event in a page window
int LuaGetLocalCursorPos(lua_State *state) {
  int x = 0, y = 0;
  if (CQMRProject *project = GetLuaProject(state))
    project->GetLastPointerPosition(x, y);
  lua_pushnumber(state, x);
  lua_pushnumber(state, y);
  return 2;
}

// GetCursorPos(page, object) → the pointer's screen position
int LuaGetCursorPos(lua_State *state) {
  int x = 0, y = 0;
  qm::GetScreenPointer(x, y);
  lua_pushnumber(state, x);
  lua_pushnumber(state, y);
  return 2;
}

// GetMouseWheelDelta(page, object) → the last wheel step
int LuaGetMouseWheelDelta(lua_State *state) {
  CQMRProject *project = GetLuaProject(state);
  lua_pushnumber(state, project != nullptr ? project->GetMouseWheelDelta() : 0.0f);
  return 1;
}

} // namespace

void PostChangePicture(CQMRProject &project, const CString &viewId, const CString &pageFile) {
  project.PostRequest(9, viewId.GetString(), pageFile.GetString(), nullptr, nullptr);
}

void PostLoadPicture(CQMRProject &project, const CString &pageFile) {
  project.PostRequest(65, &kPictureKind, pageFile.GetString(), nullptr, nullptr);
}

void PostRemovePicture(CQMRProject &project, const CString &pageFile) {
  project.PostRequest(67, &kPictureKind, pageFile.GetString(), nullptr, nullptr);
}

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
