#pragma once
// The main of a benchmark of windows: the window library is started around the run.
#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <cstdio>

inline int RunWindowBenchmarks(int argc, char **argv) {
  // The benchmark library takes its own options out first; the window library refuses them.
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "no display for the windows\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
