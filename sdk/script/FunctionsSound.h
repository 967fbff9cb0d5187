#pragma once
// The script functions that play sounds: one sound of the process at a time, fire and
// forget, and the project's sound list, which plays several files at once at one volume.
#include "platform/String.h"

#include <utility>
#include <vector>

class CQMRProject;
struct lua_State;

// Plays the file (a name without a drive or a leading "/" lies below the project folder) in
// place of the sound that PlaySound started before; failures pass silently.
void PlayScriptSound(CQMRProject &project, const CString &name);

// The name and Lua function of each sound function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaSoundFunctions();
