#include "sdk/render2d/QmrTrend.h"
#include "tests/support/TreePaths.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "tests/tools/RenderTestTools.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using qm::test::Frame;
using qm::test::Rgba;

constexpr Rgba kBackground{64, 64, 64, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// The fixture chart fills its 600 x 400 page; its graph stands at (60, 40), 500 x 300, over the
// x view 100..200 (5 pixels a unit) and the y view 0..100 (3 pixels a unit).
class TrendRenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(qm::test::LoadPageFile(page, QM_FIXTURES_DIR + "/render/trend/layout.svg"));
    trend = NodeCast<CSvgNodePgTrend>(page.GetRootObject()->GetFirstChild());
    ASSERT_NE(trend, nullptr);
    engine.SetSvgHandler(&page);
  }
  Frame Render() {
    int result = -1;
    Frame frame = qm::test::RenderFrame(engine, &result);
    EXPECT_EQ(result, 0);
    return frame;
  }
  CQmrTrend *Object() { return static_cast<CQmrTrend *>(engine.FindRenderObject(trend)); }
  CSvgNodePgTrendSeries *Series(int k) { return FindTrendSeries(trend)[k]; }

  CSvgHandler page;
  CSvgNodePgTrend *trend = nullptr;
  CDirect2DHandler engine{700, 500};
};

bool IsRed(const Rgba &c) {
  return c.r > 200 && c.g < 90 && c.b < 90;
}

TEST_F(TrendRenderTest, DrawsSeriesInsideTheGraphAndNothingOutsideTheFrame) {
  const Frame frame = Render();
  ASSERT_NE(Object(), nullptr);
  EXPECT_EQ(Object()->kind, 25);
  ASSERT_EQ(Object()->GetSeriesObjects().size(), 3u);
  // The first series runs from (110, 10) to (130, 60): pixels (110, 310) to (210, 160).
  EXPECT_TRUE(IsRed(frame.At(160, 235))) << frame.At(160, 235);
  // The third rises past the view's top at x 344.6; above the graph it is clipped away.
  EXPECT_EQ(frame.At(352, 30), kWhite);
  const Rgba inside = frame.At(283, 120);
  EXPECT_TRUE(inside.b > 150 && inside.r < 120) << inside;
  // Outside the trend's frame only the view's background.
  EXPECT_EQ(frame.At(650, 200), kBackground);
  EXPECT_EQ(frame.At(300, 450), kBackground);
  // The high band (80 and above: y 40..100) is tinted red over the grey graph fill.
  const Rgba band = frame.At(500, 70);
  EXPECT_GT(band.r, band.b);
}

TEST_F(TrendRenderTest, LegendEntriesShowEachSeriesLine) {
  const Frame frame = Render();
  const TrendLayoutPass &layout = Object()->GetLayout();
  ASSERT_TRUE(layout.legendShown);
  // The first entry's symbol line: 16 wide, at half the symbol's height.
  const double tallest = std::max(layout.nameHeight, layout.valueHeight);
  const double top = layout.legendBox.top + 5 + std::max(0.0, (tallest - 16) / 2);
  const Rgba line =
      frame.At(static_cast<int>(layout.legendBox.left + 5 + 8), static_cast<int>(top + 8));
  EXPECT_TRUE(IsRed(line)) << line;
}

TEST_F(TrendRenderTest, BarCursorAndValueUnderIt) {
  trend->Set_bar_visible(true);
  trend->Set_bar_position(140);
  const Frame frame = Render();
  // The first series between (130, 60) and (150, 40) reads 50 at the bar.
  EXPECT_DOUBLE_EQ(Series(0)->Get_bar_value(), 50);
  int barPixels = 0;
  for (int y = 50; y < 330; ++y) {
    const Rgba c = frame.At(260, y);
    barPixels += c.b > 200 && c.r > 100 && c.r < 180;
  }
  EXPECT_GT(barPixels, 50);
}

TEST_F(TrendRenderTest, DegenerateChartsFinishTheFrame) {
  trend->Set_yview_min(50, true);
  trend->Set_yview_max(50, true);
  Render();
  FindTrendParts(trend).graph->Set_xaxis_count(0, true);
  Render();
  trend->SetAttribute(u"trend-flow", u"on");
  trend->SetAttribute(u"duration", u"0");
  Render();
  EXPECT_EQ(engine.GetLastResult(), 0);
}

TEST_F(TrendRenderTest, DrawsTheSamePixelsAfterTheDeviceIsLost) {
  const Frame before = Render();
  engine.GetRenderTarget()->MarkDeviceLost();
  Render();
  const Frame after = Render();
  EXPECT_EQ(before.pixels, after.pixels);
}

TEST_F(TrendRenderTest, ScatterMarkersTakeTheColourOfTheirElevation) {
  CSvgNodePgTrendSeries *scatter = Series(0);
  scatter->SetAttribute(u"series-type", u"scatter");
  scatter->SetAttribute(u"symbol-type", u"rect");
  scatter->SetAttribute(u"elevation-type", u"color");
  scatter->SetAttribute(u"color-elevation",
                        u"rgb(255,0,0);rgb(0,255,0);rgb(0,0,255);rgb(255,255,0)");
  scatter->SetAttribute(u"color-min", u"0");
  scatter->SetAttribute(u"color-max", u"100");
  scatter->Set_Data(u"120,50 150,50 180,50", true);
  scatter->SetAttribute(u"elevation-data", u"-5 10 60");
  Series(1)->Set_Data(u"", true);
  const Frame frame = Render();
  // Markers of 9 x 9 view units (45 x 27 pixels) centred on the samples at x 160, 310 and 460,
  // y 190.
  EXPECT_EQ(frame.At(160, 190), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(310, 190), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(frame.At(460, 190), (Rgba{255, 255, 0, 255}));
  EXPECT_EQ(frame.At(180, 190), (Rgba{255, 0, 0, 255})); // 20 pixels right: still the marker
}

TEST_F(TrendRenderTest, AutoScaleGrowsTheViewForTheNextFrame) {
  trend->SetAttribute(u"auto-scale", u"on");
  Series(0)->Set_Data(u"110,10 130,123.5", true);
  Series(2)->Set_Data(u"120,20 180,80", true);
  Render();
  EXPECT_EQ(trend->Get_yview_max(), 123.5);
}

TEST_F(TrendRenderTest, ProducerThreadAddsSamplesWhileFramesRender) {
  trend->SetAttribute(u"trend-flow", u"on");
  trend->SetAttribute(u"duration", u"10");
  trend->Set_xview_minmax(0, 1e8);
  CSvgNodePgTrendSeries *series = Series(0);
  series->Set_Data(u"", true);
  std::atomic<bool> stop{false};
  std::atomic<int> added{0};
  std::thread producer([&] {
    for (int i = 0; !stop; ++i) {
      series->FlowSeriesAddData(i * 1e4, i % 100);
      added = i + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Frames go on until the producer has added samples while they rendered: pinned to one CPU it
  // may not have run at all during the first frames. The bound only meets a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const int before = added;
  for (int frame = 0;
       frame < 20 || (added < before + 2 && std::chrono::steady_clock::now() < deadline); ++frame)
    Render();
  EXPECT_GE(added, before + 2) << "the producer added nothing while frames rendered";
  stop = true;
  producer.join();
  Render();
  EXPECT_GT(series->Get_DataCount(), 0);
  EXPECT_EQ(series->GetPendingCount(), 0);
}

} // namespace

namespace {

TEST(TrendComponentInitTest, FirstSynchronisationPlacesTheGraphFromTheLaidOutParts) {
  CSvgHandler page;
  ASSERT_TRUE(qm::test::LoadPageText(
      page,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"600\" height=\"400\"></svg>\n"));
  CSvgNodePgTrend *trend = page.CreateTrend(nullptr, u"T", 0, 0, 600, 400, 0, 0, 0, nullptr, 1,
                                            nullptr, 1, 0x200, 0x2000, nullptr);
  ASSERT_NE(trend, nullptr);
  page.InsertObjectTail(trend, page.CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, nullptr));
  ASSERT_TRUE(trend->Get_TrendComponentInit());
  CDirect2DHandler engine(600, 400);
  engine.SetSvgHandler(&page);
  int result = -1;
  qm::test::RenderFrame(engine, &result);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(trend->Get_TrendComponentInit());
  const TrendParts parts = FindTrendParts(trend);
  // Right of the y labels, below the title, left of the legend, above the x labels.
  EXPECT_GT(parts.graph->Get_x(), 0);
  EXPECT_GT(parts.graph->Get_y(), 10);
  EXPECT_NEAR(parts.graph->Get_x() + parts.graph->Get_width(), parts.legend->Get_x() - 10, 1e-3);
  EXPECT_GT(parts.graph->Get_height(), 300);
  EXPECT_LT(parts.graph->Get_y() + parts.graph->Get_height(), 400);
}

} // namespace
