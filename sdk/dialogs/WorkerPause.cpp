/*
 * Runs dialog work under the project's worker pause, joining one already held.
 */
#include "sdk/dialogs/WorkerPause.h"

#include "sdk/project/ViewProjectServices.h"

void RunParked(CViewProjectServices &project, int code, const std::function<void()> &part) {
  if (project.HoldsWorker())
    part();
  else
    project.Rendezvous(code, part);
}
