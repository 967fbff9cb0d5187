#pragma once
// The project's sounds: every sound started and not yet removed, oldest first, and the volume
// of the sounds. Playing a file again restarts it; finished sounds stay in the list until the
// next Play sweeps them. Used on the project worker only, one call at a time.
#include "platform/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSoundEncoder;

class CSoundList {
public:
  // The volume of a new list, and how long a sweep waits for one player's state.
  static constexpr int kFullVolume = 100;
  static constexpr std::uint32_t kStateTimeout = 1000;

  CSoundList();
  CSoundList(const CSoundList &) = delete;
  CSoundList &operator=(const CSoundList &) = delete;
  // Stops and deletes every sound.
  ~CSoundList();

  // Stops the sound of the same file, sweeps the finished and silent sounds, then starts the
  // file as a new sound at the list's volume.
  void Play(const CString &path);
  // Stops and removes the sound of exactly that file name (case counts); the empty text stops
  // and removes every sound. A name without sound does nothing.
  void Stop(const CString &path);
  // The volume of every sound now and of the sounds started later, stored as given: a volume
  // outside 0 to 100 (above 0 or below -10000 hundredths of a decibel) is refused by every
  // player, which keeps the level it had.
  void SetVolume(int volume);
  int GetVolume() const { return m_nVolume; }
  // The sounds, oldest first.
  const std::vector<std::unique_ptr<CSoundEncoder>> &GetPlayers() const { return m_players; }

  // The linear gain of a volume: v x 100 - 10000 hundredths of a decibel, so 100 is 1 and 0
  // is silence; outside 0 to 100 the nearest end.
  static double VolumeToGain(int volume);

private:
  // False, with the player's level kept, when it refuses the volume.
  static bool ApplyVolume(CSoundEncoder &player, int volume);

  std::vector<std::unique_ptr<CSoundEncoder>> m_players;
  int m_nVolume = kFullVolume;
};
