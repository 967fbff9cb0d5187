#pragma once
// The header files a task of the project lists, kept apart from the page headers because the
// task records come with the task-module interface's own declarations.
#include "platform/String.h"

#include <optional>
#include <vector>

// The task's header file names in its record's order; none when there is no such task.
std::optional<std::vector<CString>> TaskHeaderFiles(const CString &task);
