/*
 * Holds the sounds in the order they were started, with one volume for them. Play drops the sound
 * of the same file, sweeps the stopped ones, then starts and appends a new one. Erasing an entry
 * is what stops it, through the destructor of CSoundEncoder.
 */
#include "sdk/project/SoundList.h"

#include "sdk/project/SoundEncoder.h"

#include <algorithm>
#include <cmath>

CSoundList::CSoundList() = default;

CSoundList::~CSoundList() {
  Stop(CString());
}

void CSoundList::Play(const CString &path) {
  Stop(path);
  // Each running player may be waited for up to kStateTimeout, one after another.
  std::erase_if(m_players, [](const std::unique_ptr<CSoundEncoder> &player) {
    return player->GetState(kStateTimeout) == qm::SoundPlayer::State::Stopped;
  });
  auto player = std::make_unique<CSoundEncoder>();
  player->PlayFile(path);
  // Has to follow PlayFile: before it there is no player to take the gain.
  ApplyVolume(*player, m_nVolume);
  m_players.push_back(std::move(player));
}

void CSoundList::Stop(const CString &path) {
  if (path.IsEmpty()) {
    m_players.clear();
    return;
  }
  const auto found = std::find_if(m_players.begin(), m_players.end(),
                                  [&path](const std::unique_ptr<CSoundEncoder> &player) {
                                    return player->GetFileName() == path;
                                  });
  if (found != m_players.end())
    m_players.erase(found);
}

void CSoundList::SetVolume(int volume) {
  m_nVolume = volume;
  for (const auto &player : m_players)
    ApplyVolume(*player, volume);
}

bool CSoundList::ApplyVolume(CSoundEncoder &player, int volume) {
  // Players take -10000 to 0 hundredths of a decibel and refuse anything else.
  if (volume < 0 || volume > kFullVolume)
    return false;
  player.SetVolume(VolumeToGain(volume));
  return true;
}

double CSoundList::VolumeToGain(int volume) {
  volume = std::clamp(volume, 0, kFullVolume);
  // The formula would give 10^-5 here, faint but not silent.
  if (volume == 0)
    return 0;
  // Hundredths of a decibel, v x 100 - 10000, as a linear factor.
  return std::pow(10.0, (volume - kFullVolume) / 20.0);
}
