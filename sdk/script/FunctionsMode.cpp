#include "sdk/script/FunctionsMode.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/TaskManager.h"
#include "sdk/script/LuaValueFunctions.h"

#include <lua5.3/lua.hpp>

#include <array>
#include <string>

namespace {

constexpr std::array<const char16_t *, 4> kModeTexts = {u"EDIT", u"FREEZE", u"STEP", u"RUN"};
// Task modes from a script step 24 units at a time and never wait for the task threads.
constexpr int kScriptStepCount = 24;

int LuaSetScriptOperationMode(lua_State *state) {
  const bool on = lua_toboolean(state, 3) != 0;
  if (CQMRProject *project = GetLuaProject(state))
    project->SetRuntimeFlag(on);
  return 0;
}

int LuaSetTaskOperationMode(lua_State *state) {
  const char *text = luaL_checkstring(state, 3);
  CQMRProject *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  project->SetTaskOperationMode(TaskModeOf(*project, qm::FromUtf8(text)), kScriptStepCount,
                                false);
  return 0;
}

int LuaGetTaskOperationMode(lua_State *state) {
  CQMRProject *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  const std::string text = qm::ToUtf8(TaskModeText(project->GetTaskManager().GetMode()));
  lua_pushstring(state, text.c_str());
  return 1;
}

int LuaExecuteTaskFunction(lua_State *state) {
  const char *name = luaL_checkstring(state, 3);
  const char *argument = luaL_checkstring(state, 4);
  CQMRProject *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  CString task = qm::FromUtf8(name);
  project->ExecuteTaskFunction(task.Trim(), qm::FromUtf8(argument));
  return 0;
}

// Posts request 102 (Lua) or 101 (JavaScript) with page, element id, event and script text;
// the request copies the four texts.
template <int Code> int LuaRegisterScriptById(lua_State *state) {
  const char *page = luaL_checkstring(state, 1);
  const char *id = luaL_checkstring(state, 3);
  const char *event = luaL_checkstring(state, 4);
  const char *script = luaL_checkstring(state, 5);
  CQMRProject *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  const CString texts[4] = {qm::FromUtf8(page), qm::FromUtf8(id), qm::FromUtf8(event),
                            qm::FromUtf8(script)};
  project->PostRequest(Code, texts[0].GetString(), texts[1].GetString(), texts[2].GetString(),
                       texts[3].GetString());
  return 0;
}

} // namespace

int TaskModeOf(CQMRProject &project, CString text) {
  text.Trim();
  for (std::size_t mode = 0; mode < kModeTexts.size(); ++mode)
    if (text == kModeTexts[mode])
      return static_cast<int>(mode);
  project.ReportMessage(u"error : SetTaskOperationMode() first parameter must DEF_MODE_EDIT, "
                        u"DEF_MODE_FREEZE, DEF_MODE_STEP, DEF_MODE_RUN",
                        CString());
  return 0;
}

CString TaskModeText(int mode) {
  return mode >= 0 && mode < static_cast<int>(kModeTexts.size()) ? CString(kModeTexts[mode])
                                                                   : CString();
}

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaModeFunctions() {
  return {{u"SetScriptOperationMode", LuaSetScriptOperationMode},
          {u"SetTaskOperationMode", LuaSetTaskOperationMode},
          {u"GetTaskOperationMode", LuaGetTaskOperationMode},
          {u"ExecuteTaskFunction", LuaExecuteTaskFunction},
          {u"RegisterLuaScriptById", LuaRegisterScriptById<102>},
          {u"RegisterJavaScriptById", LuaRegisterScriptById<101>}};
}
