#pragma once
// Work on the project's pages and nodes from the user-interface thread, run while the
// project's worker is parked.
#include "sdk/quillmar/QmrApi.h"

// Runs work on this thread while the project's worker is parked, after what it had queued;
// false when the worker refused the rendezvous and work did not run.
template <typename Work> bool RunWhileWorkerParked(Work &&work) {
  return qmrRunWhileWorkerParked([](void *context) { (*static_cast<Work *>(context))(); }, &work);
}
