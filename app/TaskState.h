#pragma once
// A task module's state as the explorer shows it. Kept apart from the page headers: the task
// module interface declares its own packed records of the same names.
#include "platform/String.h"

// 1 for an active task, 0 for an inactive one, -1 when no task has that id.
int TaskActiveState(const CString &id);
