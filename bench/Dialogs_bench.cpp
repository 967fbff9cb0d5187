// The SDK dialogs under a display, each beside its anchor:
// - one refresh of a tag list of 10 000 tags (the values read again and the list redrawn)
//   against reading the same values with CDBManager::Getvalue (ratio_to_getvalue, goal at most
//   1.5);
// - a frame of a plot window's chart of 10^6 points (800 x 480) against the graphics layer
//   stroking the same polyline at that size (ratio_to_polyline, goal at most 1.5).
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/gfx/Factory.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/dialogs/PlotChart.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "tests/support/DBTestSupport.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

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

  // The same polyline over the chart's plot area.
  const CSvgNodePgTrendGraph *graph = chart.GetGraph();
  const float left = graph->Get_x(), top = graph->Get_y();
  const float width = graph->Get_width(), height = graph->Get_height();
  Factory factory;
  std::unique_ptr<ImageRenderTarget> target;
  factory.CreateImageRenderTarget({kPlotWidth, kPlotHeight}, target);
  SolidColorBrush brush{{1, 0, 0, 1}};
  const auto anchor = [&] {
    target->BeginDraw();
    target->Clear({0.12f, 0.12f, 0.12f, 1});
    std::shared_ptr<PathGeometry> path;
    factory.CreatePathGeometry(path);
    std::unique_ptr<GeometrySink> sink;
    path->Open(sink);
    const auto at = [&](int i) {
      return Point2F{left + width * float(i) / kPoints,
                     top + height * (1 - float(PointY(i) / 100))};
    };
    sink->BeginFigure(at(0), FigureBegin::Hollow);
    for (int i = 1; i < kPoints; ++i)
      sink->AddLine(at(i));
    sink->EndFigure(FigureEnd::Open);
    sink->Close();
    target->DrawGeometry(*path, brush, 1);
    target->EndDraw();
  };
  RunAgainstAnchor(
      state, "ratio_to_polyline", [&] { engine.Render(); }, anchor);
  state.counters["goal"] = 1.5;
  state.counters["points"] = kPoints;
  SetActiveProject(nullptr);
}
BENCHMARK(BM_PlotWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return RunWindowBenchmarks(argc, argv); }
