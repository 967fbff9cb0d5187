#pragma once
// One sound of the project's sound list: the file it was started with and the player that
// plays it. The player has an audio control once it is made and a media control once the file
// started; either can be missing, and the sound is then silent.
#include "platform/Sound.h"
#include "platform/String.h"

#include <cstdint>
#include <memory>

class CSoundEncoder {
public:
  CSoundEncoder() = default;
  CSoundEncoder(const CSoundEncoder &) = delete;
  CSoundEncoder &operator=(const CSoundEncoder &) = delete;
  // Stops the player.
  ~CSoundEncoder();

  // Stores the path as the file name, makes the player and starts the file. A player that
  // cannot be made, or a file that cannot be started, leaves the sound silent; nothing is
  // reported.
  void PlayFile(const CString &path);
  // Stops the sound and lets go of its player; safe on a sound that has none.
  void StopPlayback();
  CString GetFileName() const { return m_strFileName; }

  bool HasAudio() const { return m_pPlayer != nullptr; }
  bool HasMediaControl() const { return m_pPlayer != nullptr && m_pPlayer->IsStarted(); }
  // The player's state, waiting at most timeout milliseconds for a change in progress;
  // Stopped without media control.
  qm::SoundPlayer::State GetState(std::uint32_t timeout);
  // The linear gain of the player; without audio control nothing is set and 0 is read.
  void SetVolume(double gain);
  double GetVolume() const;

private:
  CString m_strFileName;
  std::unique_ptr<qm::SoundPlayer> m_pPlayer;
};
