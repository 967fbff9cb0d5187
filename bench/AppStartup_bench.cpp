// The program's start with a project of 50 pages of 200 shapes whose start page opens with it:
// from constructing the application object (its start-up with the project file as its one
// argument: frame, ribbon, panes, workspace, project load, start page view) to the start page's
// first frame blitted in its window, as a ratio to the anchor (goal: at most twice), the
// library's own load without windows: a project made, the file loaded and one frame of the
// start page drawn off screen.
// The anchor's project has no worker (its frame is drawn on the calling thread), and a process
// keeps that choice for every later project, so the anchor runs after the program's starts.
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "app/MainFrame.h"
#include "app/QuillmarApp.h"
#include "app/QuillmarView.h"

#include "platform/String.h"
#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/view/DrawScrollView.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 50;
constexpr int kShapes = 200;
constexpr const char16_t *kStartPage = u"picture\\P0.svg";

// Writes the project below folder; returns the project file.
fs::path WriteProject(const fs::path &folder) {
  fs::create_directories(folder / "picture");
  std::ofstream project(folder / "Bench.qmrp");
  project << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" pg-classname=\"project\" "
             "pg-project=\"Bench\">\n";
  for (int page = 0; page < kPages; ++page) {
    const std::string name = "P" + std::to_string(page) + ".svg";
    project << "\t<pg-picture xlink:href=\"picture\\" << name << "\"/>\n";
    std::ofstream svg(folder / "picture" / name);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"p" << page
        << "\" width=\"1920\" height=\"1080\">\n";
    for (int shape = 0; shape < kShapes; ++shape)
      svg << "\t<rect id=\"r" << shape << "\" x=\"" << (shape % 20) * 90 << "\" y=\""
          << (shape / 20) * 100 << "\" width=\"80\" height=\"60\" fill=\"#3080c0\"/>\n";
    svg << "</svg>\n";
  }
  project << "\t<activate-view xlink:href=\"picture\\P0.svg\"/>\n</svg>\n";
  return folder / "Bench.qmrp";
}

// Whether the start page's window has blitted a frame.
bool StartPageBlitted() {
  CMainFrame *frame = CMainFrame::Instance();
  CQuillmarView *view = frame != nullptr ? frame->GetActiveEditorView() : nullptr;
  if (view == nullptr || view->GetSdkView() == nullptr ||
      view->GetPagePath() != CString(kStartPage))
    return false;
  auto *window = static_cast<CDrawScrollView *>(view->GetSdkView()->GetDrawScrollView());
  return window != nullptr && window->GetPaintedFrame() > 0;
}

// Closes the main frame as the user does and waits until it is gone.
void CloseProgram() {
  if (CMainFrame *frame = CMainFrame::Instance())
    frame->Close(true);
  PumpUntil([] { return CMainFrame::Instance() == nullptr; });
}

void BM_StartUpToStartPageFrame(benchmark::State &state) {
  // A folder of the process's own: another run's clean-up must not take its pages away.
  const fs::path folder =
      fs::temp_directory_path() / ("qm_startup_bench_" + std::to_string(getpid()));
  fs::remove_all(folder);
  const fs::path projectFile = WriteProject(folder);
  const wxString profile = wxString::FromUTF8((folder / "Quillmar.ini").string());
  const wxString argument = wxString::FromUTF8(projectFile.string());

  // The start-up without a project: the frame, its ribbon and panes and the workspace alone.
  double frameOnlyMs = 0;
  {
    std::unique_ptr<CQuillmarApp> app;
    frameOnlyMs = Milliseconds([&] {
      app = std::make_unique<CQuillmarApp>(profile);
      app->InitInstance({});
    });
    CloseProgram();
  }
  double programMs = 0;
  // Where the time goes: the start-up call (frame, workspace, project load, the start page's
  // view made), then the wait for its first frame on the screen.
  double startUpMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto app = std::make_unique<CQuillmarApp>(profile);
    const bool started = app->InitInstance({argument});
    const auto startedAt = std::chrono::steady_clock::now();
    if (!started || !PumpUntil(StartPageBlitted)) {
      state.SkipWithError("the start page did not show");
      return;
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count() / 1000.0);
    programMs += elapsed.count();
    startUpMs += std::chrono::duration<double, std::milli>(startedAt - start).count();
    CloseProgram();
    app.reset();
  }
  programMs /= static_cast<double>(state.iterations());
  startUpMs /= static_cast<double>(state.iterations());

  qmrSetWidgetProject();
  const double anchorMs = MedianMilliseconds(5, [&] {
    CQMRProject *project = qmrCreateProject(nullptr);
    qmrLoadProjectFile(qm::FromUtf8(projectFile.string()));
    CQMRView *view = qmrCreateView(nullptr);
    qmrSetSvgPageView(view, kStartPage);
    qmrUpdateScreen(view);
    qmrDestoryView(view);
    qmrDestoryProject(project);
  });
  state.counters["ms"] = programMs;
  state.counters["anchor_ms"] = anchorMs;
  state.counters["start_up_call_ms"] = startUpMs;
  state.counters["frame_only_ms"] = frameOnlyMs;
  state.counters["first_frame_wait_ms"] = programMs - startUpMs;
  state.counters["ratio_to_library_load"] = programMs / anchorMs;
  state.counters["goal"] = 2;
  fs::remove_all(folder);
}
BENCHMARK(BM_StartUpToStartPageFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  return RunWindowBenchmarks(argc, argv);
}
