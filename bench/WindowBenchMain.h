#pragma once
// The main of a benchmark that shows windows: the benchmark library takes its options first
// (the window library refuses them), then the window library starts.
#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <cstdio>

inline int RunWindowBenchmarks(int argc, char **argv, const char *what) {
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "no display for the %s\n", what);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
