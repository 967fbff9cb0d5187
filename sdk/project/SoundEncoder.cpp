/*
 * Makes a player for each file it is given and passes state and volume calls on to it; PlayFile
 * has to come first, as a sound without a player reads as stopped.
 */
#include "sdk/project/SoundEncoder.h"

CSoundEncoder::~CSoundEncoder() {
  StopPlayback();
}

void CSoundEncoder::PlayFile(const CString &path) {
  m_strFileName = path;
  auto player = std::make_unique<qm::SoundPlayer>();
  if (!player->Create())
    return;
  // Kept before Play runs, so a file that fails to start still leaves a player here.
  m_pPlayer = std::move(player);
  m_pPlayer->Play(path);
}

void CSoundEncoder::StopPlayback() {
  if (m_pPlayer != nullptr)
    m_pPlayer->Stop();
  m_pPlayer = nullptr;
}

qm::SoundPlayer::State CSoundEncoder::GetState(std::uint32_t timeout) {
  if (!HasMediaControl())
    return qm::SoundPlayer::State::Stopped;
  return m_pPlayer->GetState(timeout);
}

void CSoundEncoder::SetVolume(double gain) {
  if (m_pPlayer != nullptr)
    m_pPlayer->SetVolume(gain);
}

double CSoundEncoder::GetVolume() const {
  return m_pPlayer != nullptr ? m_pPlayer->GetVolume() : 0;
}
