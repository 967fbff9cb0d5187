#include "sdk/render2d/TrendLayoutPass.h"
#include "tests/support/TreePaths.h"

#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using qm::gfx::RectF;

// The fixture chart: a 600 x 400 trend with its five parts and three line series; the graph
// stands at (60, 40), 500 x 300, over the x view 100..200 and the y view 0..100.
class TrendLayoutPassTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(page.LoadSvgFile(qm::FromUtf8(QM_FIXTURES_DIR + "/render/trend/layout.svg"),
                                 ProjectFileKind::Picture));
    auto *trend = NodeCast<CSvgNodePgTrend>(page.GetRootObject()->GetFirstChild());
    ASSERT_NE(trend, nullptr);
    parts = FindTrendParts(trend);
    ASSERT_TRUE(parts.title && parts.legend && parts.xaxis && parts.yaxis && parts.graph);
    series = FindTrendSeries(trend);
    ASSERT_EQ(series.size(), 3u);
    for (auto *format : {&titleFormat, &legendFormat, &axisFormat})
      ASSERT_TRUE(qm::gfx::Succeeded(
          factory.CreateTextFormat(u"arial", 400, qm::gfx::FontStyle::Normal,
                                   format == &titleFormat ? 15.0f : 12.0f, u"ko", *format)));
    fonts = {&factory, titleFormat.get(), legendFormat.get(), axisFormat.get(), axisFormat.get()};
  }

  void Run(bool synchronising = false) { pass.Run(parts, series, fonts, synchronising); }
  CSvgNodePgTrend *Trend() { return parts.trend; }

  CSvgHandler page;
  TrendParts parts;
  std::vector<CSvgNodePgTrendSeries *> series;
  qm::gfx::TextFactory factory;
  std::unique_ptr<qm::gfx::TextFormat> titleFormat, legendFormat, axisFormat;
  TrendFonts fonts;
  TrendLayoutPass pass;
};

void ExpectRect(const RectF &r, double left, double top, double right, double bottom) {
  EXPECT_NEAR(r.left, left, 1e-3);
  EXPECT_NEAR(r.top, top, 1e-3);
  EXPECT_NEAR(r.right, right, 1e-3);
  EXPECT_NEAR(r.bottom, bottom, 1e-3);
}

TEST_F(TrendLayoutPassTest, PlacesFrameAxesLabelsGridAndBand) {
  Run();
  ExpectRect(pass.frame, 0, 0, 600, 400);
  ExpectRect(pass.graph, 60, 40, 560, 340);
  ASSERT_EQ(pass.xTicks.size(), 11u);
  EXPECT_EQ(pass.xTicks.front(), 100);
  EXPECT_EQ(pass.xTicks.back(), 200);
  ASSERT_EQ(pass.yTicks.size(), 6u);

  // x labels centred under their ticks on the anchor line tick + scale length below the graph.
  ASSERT_EQ(pass.xLabels.size(), 11u);
  for (size_t k = 0; k < pass.xLabels.size(); ++k) {
    const RectF &box = pass.xLabels[k].box;
    EXPECT_NEAR((box.left + box.right) / 2, 60 + 50.0 * k, 1e-3);
    EXPECT_NEAR(box.top, 345, 1e-3);
    EXPECT_GT(box.bottom, box.top);
  }
  // y labels right-aligned on the column left of the graph, centred on their ticks.
  ASSERT_EQ(pass.yLabels.size(), 6u);
  for (size_t k = 0; k < pass.yLabels.size(); ++k) {
    const RectF &box = pass.yLabels[k].box;
    EXPECT_NEAR(box.right, 55, 1e-3);
    EXPECT_NEAR((box.top + box.bottom) / 2, 340 - 60.0 * k, 1e-3);
  }
  // The label extremes are measured and written into the axis nodes.
  EXPECT_GT(pass.wx, 0);
  EXPECT_GT(pass.hy, 0);
  EXPECT_FLOAT_EQ(parts.xaxis->Get_font_width(), static_cast<float>(pass.wx));
  EXPECT_FLOAT_EQ(parts.yaxis->Get_font_height(), static_cast<float>(pass.hy));

  // Axis paths: the line and one mark per tick.
  ASSERT_EQ(pass.xAxisPath.size(), 12u);
  EXPECT_EQ(pass.xAxisPath[1].from.y, 340);
  EXPECT_EQ(pass.xAxisPath[1].to.y, 345);
  ASSERT_EQ(pass.yAxisPath.size(), 7u);
  EXPECT_EQ(pass.yAxisPath[1].to.x, 55);
  // Label areas.
  ExpectRect(pass.xLabelArea, 60 - pass.wx / 2, 340, 560 + pass.wx / 2, 340 + 1.3 * pass.hx);
  ExpectRect(pass.yLabelArea, 60 - 1.2 * pass.wy, 40 - pass.hy / 2, 60, 340 + pass.hy / 2);

  // Grid: 9 inner vertical lines, 4 inner horizontal lines and the zero line at the bottom.
  ASSERT_EQ(pass.grid.size(), 14u);
  EXPECT_NEAR(pass.grid.back().from.y, 340, 1e-3);
  // Band: 80 at y 100, 30 at y 250.
  ASSERT_TRUE(pass.bandShown);
  ExpectRect(pass.highBand, 60, 40, 560, 100);
  ExpectRect(pass.lowBand, 60, 250, 560, 340);
  EXPECT_TRUE(pass.graphLaidOut && pass.seriesDrawable);
}

TEST_F(TrendLayoutPassTest, TitleBoxGrowsTheStoredSizeAndHidesWhenTooWide) {
  Run();
  ASSERT_TRUE(pass.titleShown);
  ASSERT_NE(pass.titleLayout, nullptr);
  const float textHeight = parts.title->GetTextHeight();
  EXPECT_GT(textHeight, 0);
  EXPECT_NEAR(pass.titleBox.top, 8, 1e-3);
  EXPECT_NEAR(pass.titleBox.bottom, 10 + textHeight + 2, 1e-3);
  EXPECT_NEAR((pass.titleBox.left + pass.titleBox.right) / 2, 300, 1e-3);
  EXPECT_FLOAT_EQ(parts.title->Get_width(), pass.titleBox.right - pass.titleBox.left);
  // Wider than the trend: hidden; a wider trend shows it again.
  parts.title->Set_width(700, true);
  Run();
  EXPECT_FALSE(pass.titleShown);
  Trend()->Set_width(800, true);
  Run();
  EXPECT_TRUE(pass.titleShown);
}

TEST_F(TrendLayoutPassTest, LegendAtTopWrapsThreeEntriesIntoTwoRows) {
  Trend()->Set_width(1200, true);
  Run();
  ASSERT_TRUE(pass.legendShown);
  EXPECT_EQ(pass.legendGrid.columns, 3);
  EXPECT_EQ(pass.legendGrid.rows, 1);
  const double entry = pass.nameWidth + pass.valueWidth + 16 + 5 + 5;
  EXPECT_NEAR(pass.legendBox.right - pass.legendBox.left, 3 * entry + 2 * 5 + 10, 1e-3);
  EXPECT_NEAR((pass.legendBox.left + pass.legendBox.right) / 2, 600, 1e-3);
  EXPECT_NEAR(pass.legendBox.top, parts.title->Get_height() + 20, 1e-3);
  EXPECT_FLOAT_EQ(parts.legend->Get_width(), pass.legendBox.right - pass.legendBox.left);

  // Room for two: 2 + 1, the box two rows high (rows of the 16-unit symbol). The legend's
  // stored width is the user's to shrink; wider than the trend, the legend stays hidden.
  Trend()->Set_width(2 * entry + 5 + 10 + 1, true);
  Run();
  EXPECT_FALSE(pass.legendShown);
  parts.legend->Set_width(0, true);
  Run();
  ASSERT_TRUE(pass.legendShown);
  EXPECT_EQ(pass.legendGrid.columns, 2);
  EXPECT_EQ(pass.legendGrid.rows, 2);
  EXPECT_NEAR(pass.legendBox.bottom - pass.legendBox.top, 5 + 2 * 16 + 10, 1e-3);
}

TEST_F(TrendLayoutPassTest, LegendAtRightStartsASecondColumnWhenRowsRunOut) {
  parts.legend->SetAttribute(u"position", u"right");
  Trend()->Set_height(90, true);
  Trend()->SetAttribute(u"title-visible", u"hidden");
  parts.title->Set_height(0, true);
  Run();
  ASSERT_TRUE(pass.legendShown);
  // Available 90 - 0 - 30 = 60: two rows of 16 (with gaps 5 + 5 + 5: 47) fit, three (68) do not.
  EXPECT_EQ(pass.legendGrid.columns, 2);
  EXPECT_EQ(pass.legendGrid.rows, 2);
  EXPECT_NEAR(pass.legendBox.right, 600 - 10, 1e-3);
}

TEST_F(TrendLayoutPassTest, SwitchedEditedAndResizedRequestsApplyOnce) {
  Run();
  const double wx = pass.wx, wy = pass.wy, hy = pass.hy;
  const double areaHeight = pass.xLabelArea.bottom - pass.xLabelArea.top;
  Trend()->Set_Xaxisflag(true);
  Run();
  EXPECT_FALSE(Trend()->Get_Xaxisflag());
  EXPECT_NEAR(parts.graph->Get_x(), 60 + wx / 2, 1e-3);
  EXPECT_NEAR(parts.graph->Get_width(), 500 - wx, 1e-3);
  EXPECT_NEAR(parts.graph->Get_height(), 300 - areaHeight, 1e-3);
  const double x = parts.graph->Get_x();
  Run();
  EXPECT_EQ(parts.graph->Get_x(), x); // once

  Trend()->Set_Yaxisflag(true);
  const double y = parts.graph->Get_y();
  Run();
  EXPECT_NEAR(parts.graph->Get_x(), x + wy, 1e-3);
  EXPECT_NEAR(parts.graph->Get_y(), y + hy / 2, 1e-3);

  Trend()->Set_Titleflag(true);
  const double beforeTitle = parts.graph->Get_y();
  Run();
  EXPECT_NEAR(parts.graph->Get_y(), beforeTitle + parts.title->Get_height() + 20, 1e-3);
  EXPECT_FALSE(Trend()->Get_Titleflag());

  // A graph edited to start left of the label margin moves right to it.
  parts.graph->Set_x(1, true);
  parts.graph->Set_x_flag(true);
  Run();
  EXPECT_NEAR(parts.graph->Get_x(), 0 + 0 + 1.2 * pass.wy, 1e-3);

  // Doubling the width doubles the graph's distance from the left edge and its width.
  parts.graph->Set_x(100, true);
  parts.graph->Set_width(400, true);
  Trend()->Set_width(1200, true);
  Trend()->Set_widthflag(true);
  Run();
  EXPECT_FALSE(Trend()->Get_widthflag());
  EXPECT_NEAR(parts.graph->Get_x(), 200, 1e-3);
  EXPECT_NEAR(parts.graph->Get_width(), 800, 1e-3);
}

TEST_F(TrendLayoutPassTest, SynchronisingOnlyMeasures) {
  Trend()->Set_Xaxisflag(true);
  parts.graph->Set_x_flag(true);
  Run(true);
  EXPECT_TRUE(pass.xLabels.empty());
  EXPECT_GT(pass.wx, 0);
  EXPECT_TRUE(parts.graph->Get_x_flag()); // not applied, not cleared
}

TEST_F(TrendLayoutPassTest, FlowingTicksTextAxisAndDegenerateViews) {
  Trend()->SetAttribute(u"trend-flow", u"on");
  Trend()->Set_xview_minmax(123456789, 223456789);
  Run();
  ASSERT_EQ(pass.xTicks.size(), 11u);
  EXPECT_EQ(pass.xTicks[0], 120000000);
  EXPECT_EQ(pass.xTicks[1] - pass.xTicks[0], 1e7);
  // Only ticks inside the view get labels and marks.
  EXPECT_EQ(pass.xLabels.size(), 10u);
  // A text axis keeps its list.
  const std::vector<double> kept = pass.xTicks;
  parts.xaxis->SetAttribute(u"label-format", u"text");
  Trend()->Set_xview_minmax(0, 5e7);
  Run();
  EXPECT_EQ(pass.xTicks, kept);

  // Equal y limits, a zero count and a zero duration: no labels, marks, grid or band there.
  Trend()->Set_yview_max(100, true);
  parts.graph->Set_yaxis_count(0, true);
  Trend()->SetAttribute(u"duration", u"0");
  Run();
  EXPECT_EQ(pass.yTicks.size(), 1u);
  EXPECT_EQ(pass.xLabels.size(), 0u);
  EXPECT_EQ(pass.xAxisPath.size(), 1u);
}

} // namespace
