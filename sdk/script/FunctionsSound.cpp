/*
 * Binds the sound functions of scripts to the sounds of the project. A reader for Lua or
 * JavaScript takes the third argument, fetches the project of the running script and does nothing
 * when there is none; for the functions that take a file, both languages then share one routine.
 * PlaySound keeps its single player here for the whole process, while the other functions go
 * through to the project.
 */
#include "sdk/script/FunctionsSound.h"

#include "platform/Sound.h"
#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/JsCallback.h"
#include "sdk/script/LuaValueFunctions.h"
#include "sdk/script/ScriptProjectServices.h"

#include <lua5.3/lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

void PlayScriptSound(CScriptProjectServices &project, const CString &name) {
  // One asynchronous sound per process: a new one ends the one before.
  static std::mutex lock;
  static std::unique_ptr<qm::SoundPlayer> player;
  std::lock_guard guard(lock);
  // The assignment destroys the previous player before Create is called, so a file that fails to
  // play still ends the old sound.
  player = std::make_unique<qm::SoundPlayer>();
  if (player->Create())
    player->Play(ProjectFilePath(project, name));
}

void PlayScriptSoundX(CScriptProjectServices &project, const CString &name) {
  project.PlaySoundX(ProjectFilePath(project, name));
}

void StopScriptSoundX(CScriptProjectServices &project, const CString &name) {
  project.StopSoundX(ProjectFilePath(project, name));
}

namespace {

// PlaySound(page, object, file), PlaySoundX and StopSoundX likewise.
using SoundRoutine = void (*)(CScriptProjectServices &project, const CString &name);

template <SoundRoutine Routine> int LuaSound(lua_State *state) {
  // Page and object are checked but not used. The checks come before the CString is built, because
  // a Lua error would leave without destroying it.
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const char *name = luaL_checkstring(state, 3);
  if (CScriptProjectServices *project = GetLuaProject(state))
    Routine(*project, qm::FromUtf8(name));
  return 0;
}

// SetVolumeX(page, object, volume): the volume cut toward zero to a 32-bit integer.
int LuaSetVolumeX(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const double volume = std::trunc(luaL_checknumber(state, 3));
  if (CScriptProjectServices *project = GetLuaProject(state)) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // NaN needs its own case, as fmax would turn it into the lower limit. The limits keep the cast
    // defined: 50.9 gives 50 and 1e10 gives 2147483647.
    project->SetVolumeX(std::isnan(volume)
                            ? 0
                            : static_cast<std::int32_t>(std::fmin(std::fmax(volume, kLow), kHigh)));
  }
  return 0;
}

// The JavaScript readers: the name is the text of argument 3 ("undefined" when missing), the
// volume atoi of its text (0 when missing).
template <SoundRoutine Routine> void JsSound(const JsArgs &args) {
  // JavaScript arguments count from 0, so index 2 is the third one.
  if (CScriptProjectServices *project = JsProject(args))
    Routine(*project, JsArgText(args, 2));
}

void JsSetVolumeX(const JsArgs &args) {
  // A missing volume sets 0 here, where the Lua reader raises an error.
  if (CScriptProjectServices *project = JsProject(args))
    project->SetVolumeX(JsArgInt(args, 2));
}

} // namespace

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaSoundFunctions() {
  return {{u"PlaySound", LuaSound<PlayScriptSound>},
          {u"PlaySoundX", LuaSound<PlayScriptSoundX>},
          {u"StopSoundX", LuaSound<StopScriptSoundX>},
          {u"SetVolumeX", LuaSetVolumeX}};
}

std::vector<std::pair<const char16_t *, JsNativeFunction>> JsSoundFunctions() {
  return {{u"PlaySound", JsSound<PlayScriptSound>},
          {u"PlaySoundX", JsSound<PlayScriptSoundX>},
          {u"StopSoundX", JsSound<StopScriptSoundX>},
          {u"SetVolumeX", JsSetVolumeX}};
}
