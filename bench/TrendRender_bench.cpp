// A frame of a flowing trend with 8 line series of 10 000 samples each (no symbols) through
// its render objects, against building and stroking the same 8 polylines through the graphics
// layer; and a frame of a 100 x 100 contour mesh against the graphics layer drawing the same
// mesh.
#include "bench/AnchorRatio.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/GradientMesh.h"
#include "sdk/render2d/ContourLayout.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace qm::gfx;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSeries = 8, kSamples = 10000;

// An empty page of the frame's size, read from a file as a page is.
void LoadEmptyPage(CSvgHandler &page) {
  // The file has one fixed name in the temporary folder; it exists just long enough to be loaded
  // and is removed before the function returns.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "qm_trend_bench.svg";
  // The stream is a temporary, destroyed at the end of this statement, so the text is written out
  // and the file closed before LoadSvgFile opens it.
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1920\" "
                         "height=\"1080\"></svg>\n";
  page.LoadSvgFile(qm::FromUtf8(file.string()), ProjectFileKind::Picture);
  std::filesystem::remove(file);
}

// Values stay between 10 and 90, inside the 0 to 100 view set below. The series number is a phase
// shift in radians, so the eight curves differ while render objects and anchor draw from the same
// formula.
double SampleY(int series, int i) {
  return 50 + 40 * std::sin(i * 0.01 + series);
}

void BM_FlowingTrendFrame(benchmark::State &state) {
  CSvgHandler page;
  LoadEmptyPage(page);
  CSvgNodePgTrend *trend = page.CreateTrend(nullptr, u"T", 0, 0, kWidth, kHeight, 0, 0, 0, nullptr,
                                            1, nullptr, 1, 0x200, 0x2000, nullptr);
  trend->SetAttribute(u"trend-flow", u"on");
  trend->SetAttribute(u"duration", u"10");
  trend->SetAttribute(u"auto-scale", u"off");
  // Sample i is added at x = i * 1e4, so the last one, 9999, lies at 99 990 000, just inside the
  // view's end of 1e8.
  trend->Set_xview_minmax(0, 1e8);
  trend->Set_yview_min(0, true);
  trend->Set_yview_max(100, true);
  for (int s = 0; s < kSeries; ++s) {
    auto *series = static_cast<CSvgNodePgTrendSeries *>(
        page.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, nullptr));
    page.InsertObjectTail(trend, series);
    // The limit is one above the number of samples added next.
    series->Set_series_max_size(kSamples + 1, true);
    for (int i = 0; i < kSamples; ++i)
      series->FlowSeriesAddData(i * 1e4, SampleY(s, i));
  }
  CDirect2DHandler engine(kWidth, kHeight);
  // The engine is handed the page's address; page is declared first and therefore destroyed after
  // the engine.
  engine.SetSvgHandler(&page);
  // One frame is drawn ahead of the measurement, so work that only a first frame needs is not
  // counted.
  engine.Render();

  Factory factory;
  std::unique_ptr<ImageRenderTarget> target;
  factory.CreateImageRenderTarget({kWidth, kHeight}, target);
  SolidColorBrush brush{{0, 0, 1, 1}};
  // The paths are rebuilt on every call, so the anchor's time covers computing the points and
  // building the geometry as well as stroking it.
  auto anchor = [&] {
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
    for (int s = 0; s < kSeries; ++s) {
      std::shared_ptr<PathGeometry> path;
      factory.CreatePathGeometry(path);
      std::unique_ptr<GeometrySink> sink;
      path->Open(sink);
      sink->BeginFigure({0, float(SampleY(s, 0))}, FigureBegin::Filled);
      // Sample 0 has already begun the figure. Samples are spread over the width and the range 0
      // to 100 over the height: i = 5000 gives x = 5000 * 1920 / 10000 = 960, and a value of 90
      // gives y = 972.
      for (int i = 1; i < kSamples; ++i)
        sink->AddLine({float(i * kWidth) / kSamples, float(SampleY(s, i) * kHeight / 100)});
      // An open end adds no line from the last sample back to the first.
      sink->EndFigure(FigureEnd::Open);
      sink->Close();
      target->DrawGeometry(*path, brush, 2);
    }
    target->EndDraw();
  };
  RunAgainstAnchor(
      state, "ratio_to_polylines", [&] { engine.Render(); }, anchor);
  // Only reported beside the ratio; nothing here fails when it is exceeded.
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_FlowingTrendFrame)->Unit(benchmark::kMillisecond);

void BM_ContourMeshFrame(benchmark::State &state) {
  constexpr int kCells = 100;
  CSvgHandler page;
  LoadEmptyPage(page);
  CSvgNodePgTrendContour *contour =
      page.CreateTrendContour(nullptr, u"C", 0, 0, kWidth, kHeight, 0, 0, 0, nullptr, 1, nullptr, 1,
                              0x200, 0x2000, nullptr);
  // Set before GetDatas, because the loop below writes 100 * 100 = 10 000 values through the
  // pointer it returns.
  contour->Set_subdivision(kCells, kCells);
  contour->Set_value_visible(false);
  double *values = contour->GetDatas();
  // The sine keeps each value within 0 to 100, the same range that is passed to BuildRectPatches
  // for the colours.
  for (int k = 0; k < kCells * kCells; ++k)
    values[k] = 50 + 50 * std::sin(k * 0.37);
  CDirect2DHandler engine(kWidth, kHeight);
  engine.SetSvgHandler(&page);
  engine.Render();

  ContourColorMap map;
  // The colours come from the contour's own table and the patches from its own value array, so
  // both sides show the same data.
  map.Build(contour->Get_colorElevation());
  const std::vector<GradientMeshPatch> patches =
      BuildRectPatches({0, 0, kWidth, kHeight}, kCells, kCells, values, {&map, 0, 100});
  Factory factory;
  std::unique_ptr<ImageRenderTarget> target;
  factory.CreateImageRenderTarget({kWidth, kHeight}, target);
  std::unique_ptr<GradientMesh> mesh;
  // Unlike the polylines above, the mesh is created once, outside the anchor, which then measures
  // only clearing and drawing.
  target->CreateGradientMesh(patches.data(), int(patches.size()), mesh);
  auto anchor = [&] {
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
    target->DrawGradientMesh(*mesh);
    target->EndDraw();
  };
  RunAgainstAnchor(
      state, "ratio_to_mesh", [&] { engine.Render(); }, anchor);
}
BENCHMARK(BM_ContourMeshFrame)->Unit(benchmark::kMillisecond);

} // namespace
