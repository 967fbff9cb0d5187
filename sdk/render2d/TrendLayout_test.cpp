#include "sdk/render2d/TrendLayout.h"

#include "sdk/render2d/QmrObject.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> XTicks(bool flow, double xmin, double xmax, double duration, int count) {
  std::vector<double> ticks{-1, -2}; // stale values are dropped
  BuildXTickValues(ticks, flow, xmin, xmax, duration, count);
  return ticks;
}

std::vector<double> YTicks(double ymin, double ymax, int count) {
  std::vector<double> ticks{-1};
  BuildYTickValues(ticks, ymin, ymax, count);
  return ticks;
}

TEST(TrendTicksTest, FixedAxisStepsFromItsMinimum) {
  std::vector<double> expected;
  for (int k = 0; k <= 10; ++k)
    expected.push_back(100 + 10 * k);
  EXPECT_EQ(XTicks(false, 100, 200, 0, 10), expected);
  EXPECT_EQ(YTicks(100, 200, 10), expected);
}

TEST(TrendTicksTest, FlowingAxisStepsByWholeSecondsFromAtOrBelowItsMinimum) {
  const double xmin = 12345678901.0; // 100 ns units
  const std::vector<double> ticks = XTicks(true, xmin, xmin + 1e8, 10, 10);
  ASSERT_EQ(ticks.size(), 11u);
  EXPECT_EQ(ticks[0], 12340000000.0);
  for (size_t k = 1; k < ticks.size(); ++k)
    EXPECT_EQ(ticks[k] - ticks[k - 1], 1e7);
  // A minimum on a whole step starts there.
  EXPECT_EQ(XTicks(true, 5e7, 6e7, 10, 10).front(), 5e7);
  // Negative times get no tick.
  EXPECT_EQ(XTicks(true, -2.5e7, 3e7, 5, 5), (std::vector<double>{0, 1e7, 2e7, 3e7}));
}

TEST(TrendTicksTest, ListsAreBoundedWhateverTheLimits) {
  struct Case {
    double min, max;
    int count;
    std::vector<double> y;
  } cases[] = {
      {5, 5, 10, {5}},                  // equal limits: step 0
      {0, 10, 0, {0}},                  // no steps
      {0, 10, -3, {0}},                 // negative count
      {1e20, 1e20 + 32768, 10, {1e20}}, // the step is lost to precision
      {0, kInf, 4, {0}},                // infinite step
      {10, 0, 5, {}},                   // minimum above maximum
      {kNan, 1, 5, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(YTicks(c.min, c.max, c.count), c.y) << c.min << " " << c.max << " " << c.count;
    const std::vector<double> x = XTicks(false, c.min, c.max, 0, c.count);
    EXPECT_LE(x.size(), c.count > 0 ? static_cast<size_t>(c.count) + 1 : 1u);
  }
  // A flowing step never truncates an infinity, and the start never runs away.
  EXPECT_EQ(XTicks(true, 3e7, 9e7, kInf, 10), (std::vector<double>{3e7}));
  EXPECT_EQ(XTicks(true, kInf, kInf, 10, 10).size(), 1u);
  EXPECT_EQ(XTicks(true, 1e30, 2e30, 10, 10).size(), 1u);
  EXPECT_EQ(XTicks(true, 0, 1e8, 0, 10).size(), 11u); // duration 0: a step of one unit
}

TEST(TrendTicksTest, AxisRangeNeedsAFiniteNonZeroSpan) {
  EXPECT_TRUE(HasAxisRange(0, 10));
  EXPECT_TRUE(HasAxisRange(-5, -1));
  EXPECT_FALSE(HasAxisRange(3, 0));
  EXPECT_FALSE(HasAxisRange(0, kInf));
  EXPECT_FALSE(HasAxisRange(kNan, 1));
}

TEST(TrendLayoutTest, MarginsFollowTheAxisPositions) {
  const TrendMargins leftBottom = TrendLabelMargins(false, false, 5, 4, 40, 10, 30, 12);
  EXPECT_DOUBLE_EQ(leftBottom.left, 4 + 1.2 * 30);
  EXPECT_DOUBLE_EQ(leftBottom.right, 20);
  EXPECT_DOUBLE_EQ(leftBottom.top, 6);
  EXPECT_DOUBLE_EQ(leftBottom.bottom, 5 + 1.3 * 10);
  const TrendMargins rightTop = TrendLabelMargins(true, true, 5, 4, 40, 10, 30, 12);
  EXPECT_DOUBLE_EQ(rightTop.left, 20);
  EXPECT_DOUBLE_EQ(rightTop.right, 4 + 1.2 * 30);
  EXPECT_DOUBLE_EQ(rightTop.top, 5 + 1.3 * 10);
  EXPECT_DOUBLE_EQ(rightTop.bottom, 6);
}

TEST(TrendLayoutTest, LegendGridWrapsEntriesIntoRowsOrColumns) {
  const LegendGaps gaps{10, 10, 5, 5, 5, 10};
  // Across: room for two entries of 100 (10 + 100 + 10 + 100 + 10 = 230 of 300).
  LegendGrid grid = FitLegendGrid(true, 3, 100, 20, gaps, 300);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.rows, 2);
  grid = FitLegendGrid(true, 2, 100, 20, gaps, 300);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.rows, 1);
  // Down: rows of 20 with gaps 5 fit two to a column of 80 (55; three need 80); four entries
  // take a second column.
  grid = FitLegendGrid(false, 4, 100, 20, gaps, 80);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.rows, 2);
  grid = FitLegendGrid(false, 3, 100, 20, gaps, 200);
  EXPECT_EQ(grid.columns, 1);
  EXPECT_EQ(grid.rows, 3);
  // An entry wider than the room still gets a column.
  grid = FitLegendGrid(true, 2, 500, 20, gaps, 100);
  EXPECT_EQ(grid.columns, 1);
  EXPECT_EQ(grid.rows, 2);
  grid = FitLegendGrid(false, 5, 100, 20, gaps, 80);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
}

TEST(TrendLayoutTest, BandLinesMeetAtTheHigherLineOnScreen) {
  BandLines lines;
  // Graph 0..100 high, view 0..100: limit 80 lies at y 20, limit 30 at y 70.
  ASSERT_TRUE(TrendBandLines(0, 100, 0, 100, 80, 30, lines));
  EXPECT_DOUBLE_EQ(lines.high, 20);
  EXPECT_DOUBLE_EQ(lines.low, 70);
  // High limit below the low limit: the high band ends at the higher of the two lines.
  ASSERT_TRUE(TrendBandLines(0, 100, 0, 100, 30, 80, lines));
  EXPECT_DOUBLE_EQ(lines.high, 20);
  EXPECT_DOUBLE_EQ(lines.low, 20);
  // A limit outside the view reaches past the graph.
  ASSERT_TRUE(TrendBandLines(0, 100, 0, 100, 150, 30, lines));
  EXPECT_DOUBLE_EQ(lines.high, -50);
  EXPECT_FALSE(TrendBandLines(0, 100, 5, 5, 80, 30, lines));
  EXPECT_FALSE(TrendBandLines(0, 100, 0, 100, kNan, 30, lines));
}

} // namespace

namespace {

TEST(TrendLayoutTest, LegendEntriesFillRowsAcrossAndColumnsDown) {
  LegendMetrics m;
  m.legendX = 100;
  m.legendY = 50;
  m.symbolSize = 16;
  m.nameWidth = 40;
  m.nameHeight = 12;
  m.valueWidth = 30;
  m.valueHeight = 10;
  m.gapLeft = m.gapTop = m.gapRow = m.gapSymbolText = m.gapTextValue = m.gapSeries = 5;
  // Column step 16 + 5 + 40 + 5 + 30 + 5 = 101; row step 16 + 5 = 21; texts shifted down by 2.
  auto across = PlaceLegendEntries(m, {2, 2}, true, 3);
  ASSERT_EQ(across.size(), 3u);
  EXPECT_DOUBLE_EQ(across[0].symbolLeft, 105);
  EXPECT_DOUBLE_EQ(across[0].symbolTop, 55);
  EXPECT_DOUBLE_EQ(across[0].nameX, 126);
  EXPECT_DOUBLE_EQ(across[0].valueX, 171);
  EXPECT_DOUBLE_EQ(across[0].textY, 57);
  EXPECT_DOUBLE_EQ(across[1].symbolLeft, 206);
  EXPECT_DOUBLE_EQ(across[2].symbolLeft, 105);
  EXPECT_DOUBLE_EQ(across[2].symbolTop, 76);
  auto down = PlaceLegendEntries(m, {2, 2}, false, 3);
  EXPECT_DOUBLE_EQ(down[1].symbolLeft, 105);
  EXPECT_DOUBLE_EQ(down[1].symbolTop, 76);
  EXPECT_DOUBLE_EQ(down[2].symbolLeft, 206);
  EXPECT_DOUBLE_EQ(down[2].symbolTop, 55);
  // Texts taller than the symbol push the symbol down instead.
  m.nameHeight = 20;
  EXPECT_DOUBLE_EQ(PlaceLegendEntries(m, {1, 1}, true, 1)[0].symbolTop, 57);
}

} // namespace

namespace {

TEST(TrendLayoutTest, FontWeightFromItsText) {
  // The charts take the weight table every text of the page uses; a text that leaves its
  // weight out is normal.
  struct Case {
    const char16_t *text;
    int weight;
  } cases[] = {{u"normal", 400}, {u"BOLD", 700},  {u"bolder", 800}, {u"LIGHTER", 300},
               {u"600", 600},    {u"heavy", 300}, {u"", 400},       {u"Bold", 300}};
  for (const Case &c : cases)
    EXPECT_EQ(FontWeightFromText(c.text), c.weight);
}

} // namespace
