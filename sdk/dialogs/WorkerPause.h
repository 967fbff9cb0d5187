#pragma once
// Work of a dialog that touches the project's pages and views from the user-interface thread.
#include <functional>

class CViewProjectServices;

// Runs part on this thread with the project's worker parked: in place when this thread holds
// it already (a rendezvous in progress, the project's close), else at a rendezvous of that
// code. Use it for work that also moves windows; node-only work goes to qmr::RunOnWorker.
void RunParked(CViewProjectServices &project, int code, const std::function<void()> &part);
