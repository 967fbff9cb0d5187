// The server exports of the C API: each acts on the active project's network owner.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/ProjectNetwork.h"
#include "sdk/project/QMRProject.h"

namespace {

// Looked up afresh by every export, so no network pointer is kept from one call to the next. Null
// covers both no active project and a project that has no network, which leaves callers a single
// check.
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

// A result of 0 is also the answer when there is no network.
int qmrGetWebServerPort(void) {
  IProjectNetwork *network = ActiveNetwork();
  return network != nullptr ? network->GetWebServerPort() : 0;
}

void qmrLinkServerStart(void) {
  if (IProjectNetwork *network = ActiveNetwork())
    network->ApplyLinkServerSetting(true);
}

void qmrLinkServerStop(void) {
  if (IProjectNetwork *network = ActiveNetwork())
    network->ApplyLinkServerSetting(false);
}

bool qmrIsQmrServerStart(void) {
  IProjectNetwork *network = ActiveNetwork();
  return network != nullptr && network->IsQmrServerStart();
}

// A null name is sent as an empty CString; data and length go on exactly as given.
void qmrSendNetData(const char16_t *name, const void *data, int length) {
  if (IProjectNetwork *network = ActiveNetwork())
    network->SendNetData(name != nullptr ? CString(name) : CString(), data, length);
}

// Without a network the callback is dropped, not kept for later, so it has to be set once a
// project is active.
void qmrRecvNetData(QmrNetDataCallback callback) {
  if (IProjectNetwork *network = ActiveNetwork())
    network->SetNetDataCallback(callback);
}

} // extern "C"
