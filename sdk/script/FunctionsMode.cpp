/*
 * Puts the runtime flag, the task mode, task calls and event scripts set by element id within
 * reach of scripts. Each Lua or JavaScript reader takes its arguments from the call, looks up the
 * project and passes the values to a shared routine or straight to a project method. In Lua a
 * missing text raises an error, while in JavaScript it reads "undefined" and goes on. A call that
 * finds no project changes nothing. The two lists at the end pair the script names with these
 * readers.
 */
#include "sdk/script/FunctionsMode.h"

#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaProtected.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <array>
#include <string>

namespace {

// The position of a text is the numeric value of its mode, and both conversions below rely on
// that. Reordering the entries would change what scripts set and what they read back.
constexpr std::array<const char16_t *, 4> kModeTexts = {u"EDIT", u"FREEZE", u"STEP", u"RUN"};
// Task modes from a script step 24 units at a time and never wait for the task threads.
constexpr int kScriptStepCount = 24;

int LuaSetScriptOperationMode(lua_State *state) {
  // Lua truth applies: 0 and 'false' switch on, and only false, nil or an absent argument switch
  // off. Index 3 follows the page name and object id.
  const bool on = lua_toboolean(state, 3) != 0;
  if (CScriptProjectServices *project = GetLuaProject(state))
    project->SetRuntimeFlag(on);
  return 0;
}

int LuaSetTaskOperationMode(lua_State *state) {
  // Checked before the project lookup, so a missing text raises an error even where no project is
  // found.
  const char *text = luaL_checkstring(state, 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    SetScriptTaskMode(*project, qm::FromUtf8(text));
  return 0;
}

int LuaGetTaskOperationMode(lua_State *state) {
  CScriptProjectServices *project = GetLuaProject(state);
  // No project means no result at all, whereas a mode outside the table still returns a string, an
  // empty one.
  if (project == nullptr)
    return 0;
  // The text is gone before an error is raised (see ProtectedPushString).
  const bool pushed =
      ProtectedPushString(state, qm::ToUtf8(TaskModeText(project->GetTaskOperationMode())));
  return pushed ? 1 : lua_error(state);
}

int LuaExecuteTaskFunction(lua_State *state) {
  // Both arguments are checked before any CString is built, since a Lua error may leave by a jump
  // that runs no destructors.
  const char *name = luaL_checkstring(state, 3);
  const char *argument = luaL_checkstring(state, 4);
  if (CScriptProjectServices *project = GetLuaProject(state))
    ExecuteScriptTaskFunction(*project, qm::FromUtf8(name), qm::FromUtf8(argument));
  return 0;
}

// JavaScript takes the on argument as text: off for exactly "false" or "0" once trimmed (a
// boolean or number arrives as its text), on for any other.
void JsSetScriptOperationMode(const JsArgs &args) {
  // A missing argument reads "undefined", matches neither off text and so switches on.
  CString text = JsArgText(args, 2);
  text.Trim();
  if (CScriptProjectServices *project = JsProject(args))
    project->SetRuntimeFlag(text != u"false" && text != u"0");
}

void JsSetTaskOperationMode(const JsArgs &args) {
  // A missing mode is not refused here: it arrives as "undefined", which is reported and selects
  // EDIT.
  if (CScriptProjectServices *project = JsProject(args))
    SetScriptTaskMode(*project, JsArgText(args, 2));
}

void JsGetTaskOperationMode(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    args.GetReturnValue().Set(
        JsString(args.GetIsolate(), TaskModeText(project->GetTaskOperationMode())));
}

void JsExecuteTaskFunction(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    ExecuteScriptTaskFunction(*project, JsArgText(args, 2), JsArgText(args, 3));
}

// Posts the Lua (JavaScript) event script of an element by its page, element id and event.
using PostScriptById = void (CScriptProjectServices::*)(const CString &, const CString &,
                                                        const CString &, const CString &);
// A Lua function pointer carries no state, so the method to post with is a template argument and
// each instance becomes a function of its own. The argument at index 2 is not read.
template <PostScriptById Post> int LuaRegisterScriptById(lua_State *state) {
  const char *page = luaL_checkstring(state, 1);
  const char *id = luaL_checkstring(state, 3);
  const char *event = luaL_checkstring(state, 4);
  const char *script = luaL_checkstring(state, 5);
  CScriptProjectServices *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  (project->*Post)(qm::FromUtf8(page), qm::FromUtf8(id), qm::FromUtf8(event), qm::FromUtf8(script));
  return 0;
}

} // namespace

// The text is a copy, so trimming leaves the caller's value alone. " RUN " becomes "RUN", matches
// at index 3 and gives mode 3; "run" matches nothing, is reported and gives EDIT.
QmrTaskMode TaskModeOf(CScriptProjectServices &project, CString text) {
  text.Trim();
  for (std::size_t mode = 0; mode < kModeTexts.size(); ++mode)
    if (text == kModeTexts[mode])
      return static_cast<QmrTaskMode>(mode);
  project.ReportMessage(u"error : SetTaskOperationMode() first parameter must DEF_MODE_EDIT, "
                        u"DEF_MODE_FREEZE, DEF_MODE_STEP, DEF_MODE_RUN",
                        CString());
  return QMR_MODE_EDIT;
}

void SetScriptTaskMode(CScriptProjectServices &project, const CString &text) {
  // An unknown text does not leave the mode as it was: after the report, EDIT is requested.
  project.SetTaskOperationMode(TaskModeOf(project, text), kScriptStepCount, false);
}

void ExecuteScriptTaskFunction(CScriptProjectServices &project, CString task,
                               const CString &argument) {
  project.ExecuteTaskFunction(task.Trim(), argument);
}

CString TaskModeText(QmrTaskMode mode) {
  // The value may be a number cast to the enum, so both ends are checked before indexing: 3 gives
  // "RUN", while 4 or -1 gives an empty text.
  return mode >= 0 && mode < static_cast<int>(kModeTexts.size()) ? CString(kModeTexts[mode])
                                                                 : CString();
}

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaModeFunctions() {
  return {{u"SetScriptOperationMode", LuaSetScriptOperationMode},
          {u"SetTaskOperationMode", LuaSetTaskOperationMode},
          {u"GetTaskOperationMode", LuaGetTaskOperationMode},
          {u"ExecuteTaskFunction", LuaExecuteTaskFunction},
          {u"RegisterLuaScriptById",
           LuaRegisterScriptById<&CScriptProjectServices::PostRegisterLuaScriptById>},
          {u"RegisterJavaScriptById",
           LuaRegisterScriptById<&CScriptProjectServices::PostRegisterJavaScriptById>}};
}

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsModeFunctions() {
  return {{u"SetScriptOperationMode", JsSetScriptOperationMode},
          {u"SetTaskOperationMode", JsSetTaskOperationMode},
          {u"GetTaskOperationMode", JsGetTaskOperationMode},
          {u"ExecuteTaskFunction", JsExecuteTaskFunction}};
}
