#include "sdk/dialogs/WorkerPause.h"

#include "sdk/project/QMRProject.h"

void RunParked(CQMRProject &project, int code, const std::function<void()> &part) {
  if (project.HoldsWorker())
    part();
  else
    project.Rendezvous(code, part);
}
