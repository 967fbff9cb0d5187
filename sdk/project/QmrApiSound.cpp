// The sound exports of the C API: requests the worker carries out without the caller waiting.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"

#include <cstdint>

extern "C" {

void qmrPlaySoundX(const char16_t *fileName) {
  if (CQMRProject *project = GetActiveProject(); project != nullptr && fileName != nullptr)
    project->PostRequest(kRequestPlaySound, fileName, nullptr, nullptr, nullptr);
}

void qmrStopSoundX(const char16_t *fileName) {
  if (CQMRProject *project = GetActiveProject(); project != nullptr && fileName != nullptr)
    project->PostRequest(kRequestStopSound, fileName, nullptr, nullptr, nullptr);
}

void qmrSetVolumeX(int volume) {
  const std::int32_t boxed = volume;
  if (CQMRProject *project = GetActiveProject())
    project->PostRequest(kRequestSetVolume, &boxed, nullptr, nullptr, nullptr);
}

} // extern "C"
