/*
 * Carries out the script functions that search for files, report messages, start programs and run
 * commands on pages. Each routine that does the work takes CString arguments and knows nothing of
 * the script language. Small readers for Lua and JavaScript collect the arguments, fetch the
 * project and call the routine, and do no work without a project. The two functions at the ends of
 * the readers give the tables of names under which scripts reach them.
 */
#include "sdk/script/FunctionsSystem.h"

#include "platform/File.h"
#include "platform/Spawn.h"
#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <cstring>

bool FindProjectFile(CScriptProjectServices &project, const CString &name) {
  // The name is appended even when it is a full path, so the search stays below the project path.
  // An empty name leaves the project folder itself, which is found.
  const CString path = project.GetProjectPath() + name;
  if (qm::AnyPathMatches(path))
    return true;
  CString message;
  message.Format(u"Can not find File %s", path.GetString());
  project.ReportMessage(message, CString());
  return false;
}

void PrintScriptMessage(CScriptProjectServices &project, const CString &text) {
  project.ReportMessage(text, CString());
}

// Verbs are compared with their letter case, so "Open" does nothing. Only an executable file
// started with "open" or no verb gets the parameters and the directory; the desktop's program gets
// the path alone.
void ShellExecuteScript(CScriptProjectServices &project, const CString &verb, const CString &file,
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

void ExecuteScriptString(CScriptProjectServices &project, const CString &pageName,
                         const CString &objectId, CString command, const CString &target,
                         const CString &pageFile) {
  // With the object "tank1.button" and the command "x=50", both targets give "tank1.x=50"; "a.b.c"
  // gives the prefix "a.b". They differ in the page: "SVG" runs on pageFile, "PARENT" on the
  // calling page.
  const bool svg = target == u"SVG";
  if (svg || target == u"PARENT") {
    // The enclosing object's full id: the object's id up to its last ".", when it has one.
    const int dot = objectId.ReverseFind(u'.');
    // An id without a "." gives -1 and one that starts with its only "." gives 0; neither has an
    // enclosing object to name, so the command stays as it is.
    if (dot > 0)
      command = objectId.Left(dot) + u"." + command;
  }
  project.ExecuteString(svg ? pageFile : ScriptPageKey(pageName, false), command);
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
  // lua_tolstring changes a number on the stack into a string in place, and the pointer is good
  // only while that value stays there. The readers copy it with Text before they return.
  const char *text = lua_tolstring(state, index, nullptr);
  return text != nullptr ? text : "";
}

// FileFind(page, object, name) → 1 found, 0 not
int LuaFileFind(lua_State *state) {
  const char *name = LenientText(state, 3);
  CScriptProjectServices *project = GetLuaProject(state);
  // Without a project the answer is 0, and nothing is searched or reported.
  lua_pushinteger(state, project != nullptr && FindProjectFile(*project, Text(name)) ? 1 : 0);
  return 1;
}

// PrintMessage(page, object, text), also printf: further arguments are ignored.
int LuaPrintMessage(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const char *text = LenientText(state, 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    PrintScriptMessage(*project, Text(text));
  return 0;
}

// ExecuteProgram(page, object, program, parameters)
int LuaExecuteProgram(lua_State *state) {
  // The page and object are not checked here, but a call without parameters is a Lua error; pass
  // '' for none.
  const char *program = luaL_checkstring(state, 3);
  const char *parameters = luaL_checkstring(state, 4);
  if (CScriptProjectServices *project = GetLuaProject(state))
    ShellExecuteScript(*project, u"open", Text(program), Text(parameters), CString());
  return 0;
}

// ShellExecute(page, object, operation, file, parameters, directory)
int LuaShellExecute(lua_State *state) {
  const char *texts[4];
  for (int i = 0; i < 4; ++i)
    texts[i] = luaL_checkstring(state, i + 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    ShellExecuteScript(*project, Text(texts[0]), Text(texts[1]), Text(texts[2]), Text(texts[3]));
  return 0;
}

// ExecuteString(page, object, command, target[, page file]): the page file only for "SVG".
int LuaExecuteString(lua_State *state) {
  const char *page = luaL_checkstring(state, 1);
  const char *object = luaL_checkstring(state, 2);
  const char *command = luaL_checkstring(state, 3);
  const char *target = luaL_checkstring(state, 4);
  // Argument 5 is demanded only for "SVG". The test has to match the one in ExecuteScriptString,
  // letter case included, or that routine would get an empty page file.
  const char *file = std::strcmp(target, "SVG") == 0 ? luaL_checkstring(state, 5) : "";
  if (CScriptProjectServices *project = GetLuaProject(state))
    ExecuteScriptString(*project, Text(page), Text(object), Text(command), Text(target),
                        Text(file));
  return 0;
}

// ExecFunctionSync(page, object, ...), also ExecFunctionAsync: nothing.
int LuaExecFunction(lua_State *state) {
  // The checks are the only effect: a call without page or object is still a Lua error.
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
          {u"ExecuteString", LuaExecuteString},
          {u"ExecFunctionSync", LuaExecFunction}};
}

namespace {

// The JavaScript readers take the same arguments as text ("undefined" when missing).

void JsPrintMessage(const JsArgs &args) {
  if (CScriptProjectServices *project = JsProject(args))
    PrintScriptMessage(*project, JsArgText(args, 2));
}

void JsExecuteProgram(const JsArgs &args) {
  // With no parameters given, the program gets the single argument "undefined".
  if (CScriptProjectServices *project = JsProject(args))
    ShellExecuteScript(*project, u"open", JsArgText(args, 2), JsArgText(args, 3), CString());
}

void JsShellExecute(const JsArgs &args) {
  // A missing operation reads as "undefined", which is no known verb, so nothing is started.
  if (CScriptProjectServices *project = JsProject(args))
    ShellExecuteScript(*project, JsArgText(args, 2), JsArgText(args, 3), JsArgText(args, 4),
                       JsArgText(args, 5));
}

void JsExecuteString(const JsArgs &args) {
  CScriptProjectServices *project = JsProject(args);
  if (project == nullptr)
    return;
  const CString target = JsArgText(args, 3);
  // The fifth argument is read only for "SVG"; for other targets the page file is left empty, as
  // it isn't used.
  ExecuteScriptString(*project, JsArgText(args, 0), JsArgText(args, 1), JsArgText(args, 2),
                      target, target == u"SVG" ? JsArgText(args, 4) : CString());
}

} // namespace

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsSystemFunctions() {
  return {{u"PrintMessage", JsPrintMessage},
          {u"ExecuteProgram", JsExecuteProgram},
          {u"ShellExecute", JsShellExecute},
          {u"ExecuteString", JsExecuteString}};
}
