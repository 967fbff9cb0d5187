#pragma once
// The script functions that switch the runtime and the task operation mode, call a task
// module's function and set an element's event script by its id.
#include "platform/String.h"
#include "sdk/quillmar/QmrTaskMode.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// The task mode of a mode text trimmed of blanks: "EDIT" 0, "FREEZE" 1, "STEP" 2, "RUN" 3
// (exact letter case); any other text is reported and gives 0.
QmrTaskMode TaskModeOf(CScriptProjectServices &project, CString text);
// Sets the task mode of the text, 24 steps at a time and without waiting for the task threads.
void SetScriptTaskMode(CScriptProjectServices &project, const CString &text);
// Calls the exported function of the task of that name, trimmed of blanks, with the argument
// as it is; a missing task or export is reported.
void ExecuteScriptTaskFunction(CScriptProjectServices &project, CString task,
                               const CString &argument);
// The text of a task mode; empty for a value of no mode.
CString TaskModeText(QmrTaskMode mode);

// The name and Lua function of each mode, task and script-by-id function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaModeFunctions();
// The mode and task functions in JavaScript (the script-by-id functions are Lua's only).
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsModeFunctions();
