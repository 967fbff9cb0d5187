// The server exports of the C API: each acts on the active project's network owner.
#include "sdk/project/QmrApi.h"

#include "sdk/project/ProjectNetwork.h"
#include "sdk/project/QMRProject.h"

namespace {

IProjectNetwork *ActiveNetwork() {
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetNetwork() : nullptr;
}

} // namespace

extern "C" {

void qmrWebServerStart(void) {
  if (IProjectNetwork *network = ActiveNetwork())
    network->ApplyWebServerSetting(true);
}

void qmrWebServerStop(void) {
  if (IProjectNetwork *network = ActiveNetwork())
    network->ApplyWebServerSetting(false);
}

bool qmrIsWebServerStart(void) {
  IProjectNetwork *network = ActiveNetwork();
  return network != nullptr && network->IsWebServerStart();
}

} // extern "C"
