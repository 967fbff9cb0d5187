#include "sdk/script/FunctionsSystem.h"

#include "platform/File.h"
#include "platform/Spawn.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/LuaValueFunctions.h"

#include <lua5.3/lua.hpp>

bool FindProjectFile(CQMRProject &project, const CString &name) {
  const CString path = project.GetProjectPath() + name;
  if (qm::AnyPathMatches(path))
    return true;
  CString message;
  message.Format(u"Can not find File %s", path.GetString());
  project.ReportMessage(message, CString());
  return false;
}

void PrintScriptMessage(CQMRProject &project, const CString &text) {
  project.ReportMessage(text, CString());
}

void ShellExecuteScript(CQMRProject &project, const CString &verb, const CString &file,
                        const CString &parameters, const CString &directory) {
  const bool open = verb.IsEmpty() || verb == u"open";
  if (!open && verb != u"explore")
    return;
  const CString path = ProjectFilePath(project, file);
  if (open && qm::IsExecutableFile(path))
    qm::SpawnProgram(path, qm::SplitCommandLine(parameters), directory);
  else
    qm::OpenWithDesktop(path);
}

namespace {

// Each Lua function reads its arguments (Lua errors leave by longjmp) before it builds any
// C++ object.
CString Text(const char *utf8) {
  return qm::FromUtf8(utf8);
}

// The text of an argument read leniently: a number becomes its text, anything else that is no
// string the empty text.
const char *LenientText(lua_State *state, int index) {
  const char *text = lua_tolstring(state, index, nullptr);
  return text != nullptr ? text : "";
}

// FileFind(page, object, name) → 1 found, 0 not
int LuaFileFind(lua_State *state) {
  const char *name = LenientText(state, 3);
  CQMRProject *project = GetLuaProject(state);
  lua_pushinteger(state, project != nullptr && FindProjectFile(*project, Text(name)) ? 1 : 0);
  return 1;
}

// PrintMessage(page, object, text), also printf: further arguments are ignored.
int LuaPrintMessage(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const char *text = LenientText(state, 3);
  if (CQMRProject *project = GetLuaProject(state))
    PrintScriptMessage(*project, Text(text));
  return 0;
}

// ExecuteProgram(page, object, program, parameters)
int LuaExecuteProgram(lua_State *state) {
  const char *program = luaL_checkstring(state, 3);
  const char *parameters = luaL_checkstring(state, 4);
  if (CQMRProject *project = GetLuaProject(state))
    ShellExecuteScript(*project, u"open", Text(program), Text(parameters), CString());
  return 0;
}

// ShellExecute(page, object, operation, file, parameters, directory)
int LuaShellExecute(lua_State *state) {
  const char *texts[4];
  for (int i = 0; i < 4; ++i)
    texts[i] = luaL_checkstring(state, i + 3);
  if (CQMRProject *project = GetLuaProject(state))
    ShellExecuteScript(*project, Text(texts[0]), Text(texts[1]), Text(texts[2]), Text(texts[3]));
  return 0;
}

// ExecFunctionSync(page, object, ...), also ExecFunctionAsync: nothing.
int LuaExecFunction(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  return 0;
}

} // namespace

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaSystemFunctions() {
  return {{u"FileFind", LuaFileFind},
          {u"PrintMessage", LuaPrintMessage},
          {u"ExecuteProgram", LuaExecuteProgram},
          {u"ShellExecute", LuaShellExecute},
          {u"ExecFunctionSync", LuaExecFunction}};
}
