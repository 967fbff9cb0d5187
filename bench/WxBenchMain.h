#pragma once
// The main of a benchmark of windows: the window library is started around the run, with an
// active event loop so that posted calls and window events run while a benchmark pumps.
#include "platform/Ui.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdio>
#include <functional>

// Runs the window events, posted calls and the UI service's calls until done holds; false after
// a minute (only a hang waits that long).
inline bool PumpUntil(const std::function<bool()> &done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    qm::RunPendingUiCalls();
    if (wxEventLoopBase *loop = wxEventLoopBase::GetActive())
      loop->DispatchTimeout(1);
  }
  return true;
}

// beforeRun, when given, runs once the loop is active (installing a host, say).
inline int RunWindowBenchmarks(int argc, char **argv,
                               const std::function<void()> &beforeRun = {}) {
  // The benchmark library takes its own options out first; the window library refuses them.
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "no display for the windows\n");
    return 1;
  }
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    if (beforeRun)
      beforeRun();
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
