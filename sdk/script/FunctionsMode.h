#pragma once
// The script functions that switch the runtime and the task operation mode, call a task
// module's function and set an element's event script by its id.
#include "platform/String.h"

#include <utility>
#include <vector>

class CQMRProject;
struct lua_State;

// The task mode of a mode text trimmed of blanks: "EDIT" 0, "FREEZE" 1, "STEP" 2, "RUN" 3
// (exact letter case); any other text is reported and gives 0.
int TaskModeOf(CQMRProject &project, CString text);
// The text of a task mode; empty for a value of no mode.
CString TaskModeText(int mode);

// The name and Lua function of each mode, task and script-by-id function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaModeFunctions();
