#pragma once
// The script functions that reach outside the page: a file test in the project folder, a
// message to the host, programs and documents started without a shell, a command run on a
// page, and the two names that do nothing. Each is one routine with a Lua and a JavaScript
// reader of its arguments.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// Whether the project folder holds a file or folder matching the name ("*" and "?" in its last
// component, case ignored); a miss is reported with the full path.
bool FindProjectFile(CScriptProjectServices &project, const CString &name);
// Hands the text to the host unchanged: it is never a format.
void PrintScriptMessage(CScriptProjectServices &project, const CString &text);
// The verb "open" (or none) starts an executable file with the parameters split as a Windows
// command line, in the directory, and opens any other file with the desktop's program;
// "explore" opens the file with the desktop's program; other verbs do nothing. A file without
// a drive or a leading "/" lies below the project folder. Failures pass silently.
void ShellExecuteScript(CScriptProjectServices &project, const CString &verb, const CString &file,
                        const CString &parameters, const CString &directory);
// Runs the command on the calling page ("picture\" + page name + ".svg"), or on the page file
// for the target "SVG". For "PARENT" and "SVG" an object id with a "." after its first
// character puts its part before the last "." in front of the command: the command then names
// what lies in the enclosing object. Targets keep their letter case.
void ExecuteScriptString(CScriptProjectServices &project, const CString &pageName,
                         const CString &objectId, CString command, const CString &target,
                         const CString &pageFile);

// The name and Lua function of each system function (printf and ExecFunctionAsync are aliases
// and are bound through PrintMessage and ExecFunctionSync).
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaSystemFunctions();
// The name and JavaScript function of PrintMessage, ExecuteProgram, ShellExecute and
// ExecuteString (the engine has no FileFind and no printf).
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsSystemFunctions();
