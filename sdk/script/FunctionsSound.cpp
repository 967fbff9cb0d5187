#include "sdk/script/FunctionsSound.h"

#include "platform/Sound.h"
#include "sdk/project/QMRProject.h"
#include "sdk/script/FunctionsSupport.h"
#include "sdk/script/LuaValueFunctions.h"

#include <lua5.3/lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

void PlayScriptSound(CQMRProject &project, const CString &name) {
  // One asynchronous sound per process: a new one ends the one before.
  static std::mutex lock;
  static std::unique_ptr<qm::SoundPlayer> player;
  std::lock_guard guard(lock);
  player = std::make_unique<qm::SoundPlayer>();
  if (player->Create())
    player->Play(ProjectFilePath(project, name));
}

namespace {

// PlaySound(page, object, file), PlaySoundX and StopSoundX likewise.
enum class Sound { Once, Play, Stop };

template <Sound Kind> int LuaSound(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const char *name = luaL_checkstring(state, 3);
  CQMRProject *project = GetLuaProject(state);
  if (project == nullptr)
    return 0;
  const CString text = qm::FromUtf8(name);
  if (Kind == Sound::Once)
    PlayScriptSound(*project, text);
  else if (Kind == Sound::Play)
    project->PlaySoundX(ProjectFilePath(*project, text));
  else
    project->StopSoundX(ProjectFilePath(*project, text));
  return 0;
}

// SetVolumeX(page, object, volume): the volume cut toward zero to a 32-bit integer.
int LuaSetVolumeX(lua_State *state) {
  luaL_checkstring(state, 1);
  luaL_checkstring(state, 2);
  const double volume = std::trunc(luaL_checknumber(state, 3));
  if (CQMRProject *project = GetLuaProject(state)) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    project->SetVolumeX(std::isnan(volume)
                            ? 0
                            : static_cast<std::int32_t>(std::fmin(std::fmax(volume, kLow), kHigh)));
  }
  return 0;
}

} // namespace

std::vector<std::pair<const char16_t *, int (*)(lua_State *)>> LuaSoundFunctions() {
  return {{u"PlaySound", LuaSound<Sound::Once>},
          {u"PlaySoundX", LuaSound<Sound::Play>},
          {u"StopSoundX", LuaSound<Sound::Stop>},
          {u"SetVolumeX", LuaSetVolumeX}};
}
