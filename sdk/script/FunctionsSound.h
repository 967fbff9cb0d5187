#pragma once
// The script functions that play sounds: one sound of the process at a time, fire and
// forget, and the project's sound list, which plays several files at once at one volume.
#include "platform/String.h"
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

class CScriptProjectServices;
struct lua_State;

// Plays the file (a name without a drive or a leading "/" lies below the project folder) in
// place of the sound that PlaySound started before; failures pass silently.
void PlayScriptSound(CScriptProjectServices &project, const CString &name);
// Plays the file of that name (resolved as above) in the project's sound list, restarting it
// when it plays; stops the player of exactly that full name.
void PlayScriptSoundX(CScriptProjectServices &project, const CString &name);
void StopScriptSoundX(CScriptProjectServices &project, const CString &name);

// The name and Lua function of each sound function.
std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaSoundFunctions();
// The same in JavaScript.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsSoundFunctions();
