// The project's sounds: the worker's side of playing, stopping and the volume.
#include "sdk/project/QMRProject.h"

void CQMRProject::PlaySoundX(const CString &path) {
  m_soundList.Play(path);
}

void CQMRProject::StopSoundX(const CString &path) {
  m_soundList.Stop(path);
}

void CQMRProject::SetVolumeX(int volume) {
  m_soundList.SetVolume(volume);
}
