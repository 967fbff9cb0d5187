// The SDK dialogs under a display, each beside its anchor:
// - one refresh of a tag list of 10 000 tags (the values read again and the list redrawn)
//   against reading the same values with CDBManager::Getvalue (ratio_to_getvalue, goal at most
//   1.5);
// - a frame of a plot window's chart of 10^6 points (800 x 480) against the graphics layer
//   stroking the same polyline at that size (ratio_to_polyline, goal at most 1.5);
// - a script's varix.Plot of 10^6 values until the window's first frame is finished, against
//   the same polyline stroke (first_frame_ms, ratio_to_polyline).
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/gfx/Factory.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/dialogs/DlgPlot.h"
#include "sdk/dialogs/PlotChart.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/script/InterfaceLua.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/varix/VarixWindows.h"
#include "sdk/view/DrawScrollView.h"
#include "tests/support/DBTestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace qm::gfx;

constexpr int kTags = 10000;
constexpr int kPoints = 1000000;
constexpr int kPlotWidth = 800, kPlotHeight = 480;


void BM_TagListRefresh(benchmark::State &state) {
  // The set-up commits 10 000 tag rows one by one: on a memory file system where there is one,
  // since a disk's syncs would take minutes. The timed refresh does not touch the database.
  if (std::filesystem::is_directory("/dev/shm"))
    ::setenv("TMPDIR", "/dev/shm", 1);
  qm::test::TempFolder folder("qm_dialogs_bench");
  qm::test::DBTestProject services;
  CDBManager manager(services, false);
  manager.OpenLocalDB(qm::FromUtf8((folder.Path() / "db").string()) + u"/");
  manager.Start();
  std::vector<CString> ids;
  for (int i = 0; i < kTags; ++i) {
    CString name, value;
    name.Format(u"t%d", i);
    value.Format(u"%d", i);
    manager.AddVariable(u"P", u"", u"int", name, value, u"", u"false", u"");
    ids.push_back(CString(u"@P.") + name);
  }
  CQMRProject project(nullptr, false);
  SetActiveProject(&project);
  project.SetRuntimeFlag(true);
  {
    CDlgDBTable table(manager);
    table.Show();
    PumpUntil([&] { return table.GetWindow()->IsShownOnScreen(); });
    table.GetTimer()->Stop();
    if (table.GetList()->GetItemCount() != kTags) {
      state.SkipWithError("the tag list lacks rows");
      return;
    }
    const auto refresh = [&] {
      table.RefreshValues();
      table.GetList()->Update();
    };
    refresh();
    RunAgainstAnchor(state, "ratio_to_getvalue", refresh, [&] {
      std::lock_guard lock(manager.GetTagLock());
      for (const CString &id : ids) {
        CString text;
        int type = 0;
        manager.Getvalue(id, text, type);
        benchmark::DoNotOptimize(text);
      }
    });
    state.counters["goal"] = 1.5;
  }
  project.SetRuntimeFlag(false);
  SetActiveProject(nullptr);
}
BENCHMARK(BM_TagListRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

double PointY(int i) {
  return std::sin(i * 0.0001) * 50 + 50;
}

// The graphics layer stroking a polyline of 10^6 points over a graph's plot area on an image
// of the plot's size.
class PolylineAnchor {
public:
  explicit PolylineAnchor(const CSvgNodePgTrendGraph &graph)
      : m_left(graph.Get_x()), m_top(graph.Get_y()), m_width(graph.Get_width()),
        m_height(graph.Get_height()) {
    m_factory.CreateImageRenderTarget({kPlotWidth, kPlotHeight}, m_target);
  }
  void operator()() {
    m_target->BeginDraw();
    m_target->Clear({0.12f, 0.12f, 0.12f, 1});
    std::shared_ptr<PathGeometry> path;
    m_factory.CreatePathGeometry(path);
    std::unique_ptr<GeometrySink> sink;
    path->Open(sink);
    const auto at = [&](int i) {
      return Point2F{m_left + m_width * float(i) / kPoints,
                     m_top + m_height * (1 - float(PointY(i) / 100))};
    };
    sink->BeginFigure(at(0), FigureBegin::Hollow);
    for (int i = 1; i < kPoints; ++i)
      sink->AddLine(at(i));
    sink->EndFigure(FigureEnd::Open);
    sink->Close();
    m_target->DrawGeometry(*path, m_brush, 1);
    m_target->EndDraw();
  }

private:
  float m_left, m_top, m_width, m_height;
  Factory m_factory;
  std::unique_ptr<ImageRenderTarget> m_target;
  SolidColorBrush m_brush{{1, 0, 0, 1}};
};

void BM_PlotWindowFrame(benchmark::State &state) {
  CQMRProject project(nullptr, false);
  SetActiveProject(&project);
  CSvgHandler *page = project.GetExternalPageHandler().NewPageFile(u"Plot_pageBench");
  Varix values;
  values.Create(2, {kPoints});
  for (int i = 0; i < kPoints; ++i)
    values.Set_flat(PointY(i), i);
  CPlotChart chart;
  chart.Build(*page, 0, {values}, {}, kPlotWidth, kPlotHeight);
  CDirect2DHandler engine(kPlotWidth, kPlotHeight);
  engine.SetSvgHandler(page);
  engine.Render();

  PolylineAnchor anchor(*chart.GetGraph());
  RunAgainstAnchor(
      state, "ratio_to_polyline", [&] { engine.Render(); }, [&] { anchor(); });
  state.counters["goal"] = 1.5;
  state.counters["points"] = kPoints;
  SetActiveProject(nullptr);
}
BENCHMARK(BM_PlotWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

CDlgPlot *OpenPlot() {
  for (wxWindow *window : wxTopLevelWindows)
    if (auto *plot = dynamic_cast<CDlgPlot *>(window); plot && !plot->IsBeingDeleted())
      return plot;
  return nullptr;
}

// The first frame of a plot window opened by a script: from the call of varix.Plot on the
// project's worker until the worker has finished the window's first frame of the chart.
void BM_PlotFirstFrame(benchmark::State &state) {
  CDialogWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  CVarixDialogWindows varix;
  IVarixWindows *previousVarix = SetVarixWindows(&varix);
  auto project = std::make_unique<CQMRProject>(nullptr, true);
  SetActiveProject(project.get());
  std::unique_ptr<CInterfaceLua> lua;
  const auto run = [&](const char16_t *chunk) {
    qmr::RunOnWorker(project.get(), [&] { lua->RunChunk(chunk, u"bench"); });
  };
  qmr::RunOnWorker(project.get(), [&] {
    lua = std::make_unique<CInterfaceLua>();
    lua->Initialize(project.get());
  });
  run(u"y = varix.new('double', '[1000000]') for i = 0, 999999 do"
      u" varix.SetFlat(y, math.sin(i * 0.0001) * 50 + 50, i) end");
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run(u"varix.Plot(y)");
    CDrawScrollView *window = nullptr;
    const bool shown = PumpUntil([&] {
      CDlgPlot *plot = OpenPlot();
      if (plot == nullptr || plot->GetView() == nullptr || !plot->GetChart().HasChart())
        return false;
      window = dynamic_cast<CDrawScrollView *>(plot->GetView()->GetDrawScrollView());
      return window != nullptr && window->GetFinishedFrames() > 0;
    });
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    state.PauseTiming();
    if (!shown) {
      state.SkipWithError("the plot window showed no frame");
      break;
    }
    OpenPlot()->Close();
    PumpUntil([] { return OpenPlot() == nullptr; });
    state.ResumeTiming();
  }
  if (!times.empty()) {
    CPlotChart chart;
    CSvgHandler *page = project->GetExternalPageHandler().NewPageFile(u"Plot_pageAnchor");
    Varix values;
    values.Create(2, {2});
    chart.Build(*page, 0, {values}, {}, kPlotWidth, kPlotHeight);
    PolylineAnchor anchor(*chart.GetGraph());
    const double first = Median(times);
    const double floor = MedianMilliseconds(15, [&] { anchor(); });
    state.counters["first_frame_ms"] = first;
    state.counters["anchor_ms"] = floor;
    state.counters["ratio_to_polyline"] = first / floor;
    project->GetExternalPageHandler().DeletePageFile(u"Plot_pageAnchor");
  }
  project->CloseActiveProject();
  qmr::RunOnWorker(project.get(), [&] { lua.reset(); });
  SetActiveProject(nullptr);
  project.reset();
  SetVarixWindows(previousVarix);
  SetViewWindowFactory(previous);
}
BENCHMARK(BM_PlotFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv) { return RunWindowBenchmarks(argc, argv); }
