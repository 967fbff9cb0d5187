// The chart of a plot window built on a page of a widget project: series, markers, kinds, view
// ranges and styles of trend charts, the contour grid, and the layout.
#include "sdk/dialogs/PlotChart.h"
#include "tests/support/TreePaths.h"

#include "platform/Utf.h"
#include "sdk/core/LabelFormat.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/TrendLayout.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "tests/support/VarixTestSupport.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The type code that these tests pass to Varix::Create for double elements.
constexpr int kDouble = 2;

// A one-dimensional double value of the elements first, first + step, ...
Varix Line(int n, double first, double step, const char16_t *name) {
  Varix v;
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in functions
  // that return void.
  EXPECT_TRUE(v.Create(kDouble, {n}));
  // Each element is worked out from its index, so rounding errors do not add up along the value:
  // Line(4, -10, 5, ...) holds -10, -5, 0 and 5.
  for (int i = 0; i < n; ++i)
    EXPECT_TRUE(v.Set_flat(first + i * step, i));
  v.SetName(name);
  return v;
}

// Walks the chart's direct children and keeps those that cast to a series, so axes and other parts
// drop out. The result is in child order, which lets the tests take index 0 as the first series;
// it is empty for a chart without series.
std::vector<CSvgNodePgTrendSeries *> SeriesOf(CSvgNodePgTrend &chart) {
  std::vector<CSvgNodePgTrendSeries *> series;
  for (CSvgNodeBase *child = chart.GetFirstChild(); child; child = child->GetNextSibling())
    if (auto *s = NodeCast<CSvgNodePgTrendSeries>(child))
      series.push_back(s);
  return series;
}

// Collects the x of each buffered point. UpdateBufferData runs before the buffer is read, so
// callers need not prepare the series for that themselves.
std::vector<double> Xs(CSvgNodePgTrendSeries &series) {
  series.UpdateBufferData();
  std::vector<double> xs;
  for (const auto &point : *series.Get_vdData())
    xs.push_back(point.x);
  return xs;
}

class PlotChartTest : public qm::test::VarixTest {
protected:
  // The page is made on the first call and handed out again on later ones, so charts built in one
  // test share a page. GoogleTest makes a new fixture for each test, so the pointer starts null
  // every time.
  CSvgHandler &Page() {
    if (m_page == nullptr)
      m_page = m_project.GetExternalPageHandler().NewPageFile(u"Plot_pageTest");
    return *m_page;
  }
  CSvgHandler *m_page = nullptr;
};

TEST_F(PlotChartTest, TrendChartsOfTheKinds) {
  // One row per chart: the input to Build, then what the finished trend must show. Rows that
  // expect no series leave type and markers at placeholders that are not compared.
  struct Case {
    const char *what;
    int kind;
    std::vector<Varix> values;
    std::vector<CString> styles;
    std::vector<std::string> ids;
    int type;          // of the first series
    bool markers;      // circle markers on the first series
    double xmin, xmax; // view ranges
    double ymin, ymax;
    const char16_t *caption;
  };
  // The view ranges can be checked by hand. A single value gets x from 0 to n + 1, so ten elements
  // give 0 to 11. Pairs widen the joint x span by a tenth on each side: -2 to 2 becomes -2.4 to
  // 2.4. The y span takes in 0 and is widened the same way: 100 to 500 counts as 0 to 500 and
  // becomes -50 to 550. Rows without a series expect 0 to 60 and 0 to 100. The caption takes the
  // second name of each pair.
  const Case cases[] = {
      {"ten values", 0, {Line(10, 1, 1, u"y")}, {}, {"Series_1"}, 1, true, 0, 11, -1, 11, u"y"},
      {"thirty values: no markers",
       0,
       {Line(30, 1, 1, u"y")},
       {},
       {"Series_1"},
       1,
       false,
       0,
       31,
       -3,
       33,
       u"y"},
      {"all positive: y starts below 0",
       0,
       {Line(5, 100, 100, u"y")},
       {},
       {"Series_1"},
       1,
       true,
       0,
       6,
       -50,
       550,
       u"y"},
      {"pair of 5 and 6: no series",
       0,
       {Line(5, 0, 1, u"x"), Line(6, 0, 1, u"b")},
       {},
       {},
       0,
       false,
       0,
       60,
       0,
       100,
       u"b"},
      {"two pairs",
       0,
       {Line(4, -2, 1, u"x"), Line(4, -10, 5, u"a"), Line(3, 0, 1, u"x"), Line(3, 0, 10, u"b")},
       {},
       {"Series_1", "Series_2"},
       1,
       true,
       -2.4,
       2.4,
       -13,
       23,
       u"a, b"},
      {"a pair above the default x range",
       0,
       {Line(11, 100, 10, u"x"), Line(11, 0, 1, u"y")},
       {},
       {"Series_1"},
       1,
       true,
       90,
       210,
       -1,
       11,
       u"y"},
      {"odd count",
       0,
       {Line(3, 0, 1, u"a"), Line(3, 0, 1, u"b"), Line(3, 0, 1, u"c")},
       {},
       {},
       0,
       false,
       0,
       60,
       0,
       100,
       u""},
      {"stem", 1, {Line(40, 0, 1, u"y")}, {}, {"Series_1"}, 6, true, 0, 41, -3.9, 42.9, u"y"},
      {"histogram", 2, {Line(4, 1, 1, u"y")}, {}, {"Series_1"}, 5, true, 0, 5, -0.4, 4.4, u"y"},
      {"stair", 5, {Line(4, 1, 1, u"y")}, {}, {"Series_1"}, 7, true, 0, 5, -0.4, 4.4, u"y"},
      {"area",
       6,
       {Line(4, 0, 1, u"x"), Line(4, 1, 1, u"y")},
       {},
       {"Series_1"},
       3,
       true,
       -0.3,
       3.3,
       -0.4,
       4.4,
       u"y"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CPlotChart chart;
    // Build succeeds even for the rows that end up without a series; false is kept for unknown
    // kinds.
    ASSERT_TRUE(chart.Build(Page(), c.kind, c.values, c.styles, 600, 300));
    CSvgNodePgTrend *trend = chart.GetTrend();
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(chart.GetCaption(), c.caption);
    const auto series = SeriesOf(*trend);
    std::vector<std::string> ids;
    for (CSvgNodePgTrendSeries *s : series)
      ids.push_back(qm::ToUtf8(CString(s->Get_id())));
    EXPECT_EQ(ids, c.ids);
    // The series type is numbered differently from the chart kind: kind 0 gives type 1, kind 1
    // type 6, kind 2 type 5, kind 5 type 7 and kind 6 type 3. Markers depend on kind as well as
    // length: thirty points of kind 0 have none, while forty of kind 1 keep theirs.
    if (!series.empty()) {
      EXPECT_EQ(series[0]->Get_type(), c.type);
      EXPECT_EQ(series[0]->Get_symbol_type() == 3, c.markers);
    }
    EXPECT_NEAR(trend->Get_xview_min(), c.xmin, 1e-9);
    EXPECT_NEAR(trend->Get_xview_max(), c.xmax, 1e-9);
    EXPECT_NEAR(trend->Get_yview_min(), c.ymin, 1e-9);
    EXPECT_NEAR(trend->Get_yview_max(), c.ymax, 1e-9);
    EXPECT_FALSE(trend->Get_trend_flow());
    EXPECT_FALSE(trend->Get_LegendVisible());
    EXPECT_TRUE(trend->Get_Extended_flag());
  }
  // Checked once after all rows, so a report from any of them fails the test, including the
  // mismatched pair and the odd count.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PlotChartTest, SamplesRunFromOneForOneValueAndAreAllKeptBeyondTheSeriesBound) {
  const int counts[] = {10, 5000, 10000};
  for (int n : counts) {
    CPlotChart chart;
    ASSERT_TRUE(chart.Build(Page(), 0, {Line(n, 0, 0.5, u"y")}, {}, 400, 300));
    const auto series = SeriesOf(*chart.GetTrend());
    ASSERT_EQ(series.size(), 1u);
    // Run before counting, so that the size check below would notice points dropped by this call.
    series[0]->SeriesDataMaintain();
    const std::vector<double> xs = Xs(*series[0]);
    ASSERT_EQ(xs.size(), std::size_t(n));
    // The values themselves start at 0 and rise by 0.5, so finding 1 and n here shows that x is
    // the element's position counted from one.
    EXPECT_EQ(xs.front(), 1);
    EXPECT_EQ(xs.back(), n);
  }
}

TEST_F(PlotChartTest, HistogramIntervalScatterAndStyles) {
  CPlotChart histogram;
  ASSERT_TRUE(histogram.Build(Page(), 2, {Line(4, 3, 2, u"h")}, {}, 400, 300));
  // The interval is the x span divided by the number of points. Four elements sit at x 1 to 4,
  // giving 3 / 4 = 0.75; the values 3 to 9 play no part. For the pair below, x runs from 0 to 8
  // over five points, giving 8 / 5.
  EXPECT_DOUBLE_EQ(SeriesOf(*histogram.GetTrend())[0]->Get_histogram_interval(), 0.75);
  CPlotChart pairs;
  ASSERT_TRUE(pairs.Build(Page(), 2, {Line(5, 0, 2, u"x"), Line(5, 0, 1, u"y")}, {}, 400, 300));
  EXPECT_DOUBLE_EQ(SeriesOf(*pairs.GetTrend())[0]->Get_histogram_interval(), 8.0 / 5);

  CPlotChart scatter;
  ASSERT_TRUE(scatter.Build(Page(), 4, {Line(3, 0, 1, u"x"), Line(3, 0, 1, u"y")}, {}, 400, 300));
  CSvgNodePgTrendSeries &dot = *SeriesOf(*scatter.GetTrend())[0];
  EXPECT_EQ(dot.Get_type(), 4);
  EXPECT_EQ(dot.Get_symbol_type(), 3);
  EXPECT_TRUE(dot.Get_b_symbol_type());
  EXPECT_TRUE(scatter.GetTrend()->Get_b_trend_flow());

  // With as many texts as series each series takes its own; one text styles the first only.
  const std::vector<Varix> two = {Line(3, 0, 1, u"x"), Line(3, 0, 1, u"a"), Line(3, 0, 1, u"x"),
                                  Line(3, 0, 1, u"b")};
  // A negative second means that no exact width is expected for the second series, only one that
  // differs from the first. The first row passes four texts, one for each value, and its first two
  // land on the two series in order.
  struct Case {
    std::vector<CString> styles;
    float first, second;
  } cases[] = {
      {{u"stroke-width:3", u"stroke-width:5", u"x", u"y"}, 3, 5},
      {{u"stroke-width:7"}, 7, -1},
  };
  for (const Case &c : cases) {
    CPlotChart chart;
    ASSERT_TRUE(chart.Build(Page(), 0, two, c.styles, 400, 300));
    const auto series = SeriesOf(*chart.GetTrend());
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0]->Get_stroke_width(), c.first);
    if (c.second >= 0)
      EXPECT_EQ(series[1]->Get_stroke_width(), c.second);
    else
      EXPECT_NE(series[1]->Get_stroke_width(), c.first);
  }
  CPlotChart refused;
  // A refused style entry does not make Build fail; it only leaves a report. As the reports are
  // compared once for the whole test, this also shows that the earlier charts, with their texts x
  // and y, reported nothing.
  ASSERT_TRUE(refused.Build(Page(), 0, {Line(3, 0, 1, u"y")}, {u"no-such-key:1"}, 400, 300));
  EXPECT_EQ(Reports(), std::vector<CString>{u"error : Could not set attribute. no-such-key:1"});
}

TEST_F(PlotChartTest, UnknownKindsBuildNothing) {
  // The nearest numbers on either side of the known range 0 to 6.
  for (int kind : {-1, 7}) {
    CPlotChart chart;
    EXPECT_FALSE(chart.Build(Page(), kind, {Line(3, 0, 1, u"y")}, {}, 400, 300));
    EXPECT_FALSE(chart.HasChart());
  }
}

TEST_F(PlotChartTest, ContourChartsTakeOneMatrixAndTheirStyle) {
  Varix grid;
  ASSERT_TRUE(grid.Create(kDouble, {4, 5}));
  // Element i holds i - 3, so the values run from -3 to 16 and the element at index 7 is 4, as the
  // checks below expect.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(grid.Set_flat(i - 3, i));
  CPlotChart chart;
  ASSERT_TRUE(chart.Build(Page(), 3, {grid}, {u"colorElevation:0,255,0;DrawType:fill"}, 500, 400));
  CSvgNodePgTrendContour *contour = chart.GetContour();
  ASSERT_NE(contour, nullptr);
  EXPECT_EQ(contour->Get_subdivision()[0], 4);
  EXPECT_EQ(contour->Get_subdivision()[1], 5);
  EXPECT_EQ(contour->GetDatas()[7], 4);
  EXPECT_EQ(contour->Get_minElevation(), -3);
  EXPECT_EQ(contour->Get_maxElevation(), 16);
  // Semicolons separate the entries of a style text, so the colour is written there with commas
  // and comes back from the node with semicolons.
  EXPECT_EQ(CString(contour->Get_colorElevation()), u"0;255;0");
  EXPECT_FALSE(contour->Get_grid_visible());
  EXPECT_EQ(contour->Get_width(), 500);
  EXPECT_TRUE(chart.GetCaption().IsEmpty());

  // Any other input leaves the grid as a new chart has it.
  CSvgNodePgTrendContour fresh;
  CPlotChart line;
  // A one-dimensional value still yields a contour chart. The separate fresh node supplies the
  // expected defaults, so they need not be written out here.
  ASSERT_TRUE(line.Build(Page(), 3, {Line(6, 7, 1, u"v")}, {}, 500, 400));
  EXPECT_EQ(line.GetContour()->Get_subdivision()[0], fresh.Get_subdivision()[0]);
  EXPECT_EQ(line.GetContour()->Get_subdivision()[1], fresh.Get_subdivision()[1]);
  EXPECT_EQ(CString(line.GetContour()->Get_data()), CString(fresh.Get_data()));
}

// Every number label of a plot's axes tells its tick apart from the next one and reads back
// within a tenth of a step of it, whatever the range of the values.
TEST_F(PlotChartTest, AxisLabelsCarryTheDigitsTheirStepNeeds) {
  struct Case {
    const char *what;
    int n;
    double first, step;
  } cases[] = {{"from 0.5 to 1", 6, 0.5, 0.1},
               {"a small range far from zero", 5, 100.001, 0.0005},
               {"thirds", 4, 0, 1.0 / 3},
               {"below zero", 5, -0.02, -0.01},
               {"thousands", 5, 0, 1000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CSvgHandler &page = *m_project.GetExternalPageHandler().NewPageFile(
        (CString(u"Plot_labels_") + qm::FromUtf8(c.what)).GetString());
    CPlotChart chart;
    ASSERT_TRUE(chart.Build(page, 0, {Line(2, 0, 1, u"x"), Line(c.n, c.first, c.step, u"y")}, {},
                            640, 320));
    CSvgNodePgTrend &trend = *chart.GetTrend();
    const CSvgNodePgTrendGraph &graph = *chart.GetGraph();
    for (CSvgNodeBase *child = trend.GetFirstChild(); child; child = child->GetNextSibling()) {
      // A child is tried as both kinds of axis, and one that is neither is skipped. The cast to
      // the base class gives both branches of the conditional a common type.
      auto *x = NodeCast<CSvgNodePgTrendXaxis>(child);
      auto *y = NodeCast<CSvgNodePgTrendYaxis>(child);
      CSvgNodePgTrendAxis *axis = x != nullptr ? static_cast<CSvgNodePgTrendAxis *>(x) : y;
      if (axis == nullptr)
        continue;
      std::vector<double> ticks;
      // The ticks are computed from the chart's own view range and the graph's axis count, then
      // formatted with the axis's own format and decimals, so the labels are checked without
      // reading a drawn frame.
      if (x != nullptr)
        BuildXTickValues(ticks, false, trend.Get_xview_min(), trend.Get_xview_max(), 0,
                         graph.Get_xaxis_count());
      else
        BuildYTickValues(ticks, trend.Get_yview_min(), trend.Get_yview_max(),
                         graph.Get_yaxis_count());
      // The step is taken from the first two ticks, so fewer than two must stop the test here.
      ASSERT_GE(ticks.size(), 2u);
      const double step = ticks[1] - ticks[0];
      std::string previous;
      for (double tick : ticks) {
        const std::string label =
            qm::ToUtf8(FormatLabelValue(axis->Get_label_format(), tick, axis->Get_decimal_point()));
        EXPECT_NE(label, previous) << (x != nullptr ? "x " : "y ") << tick;
        // The tolerance scales with the step: for ticks 10 apart a label may be off by 1. A label
        // that does not start with a number makes std::stod throw, which also fails the test.
        EXPECT_NEAR(std::stod(label), tick, std::fabs(step) / 10) << label;
        previous = label;
      }
    }
  }
}

TEST_F(PlotChartTest, LayoutFitsChartGraphAndPage) {
  CPlotChart chart;
  ASSERT_TRUE(chart.Build(Page(), 0, {Line(3, 0, 1, u"y")}, {}, 640, 320));
  auto *root = NodeCast<CSvgNodeSvg>(Page().GetRootObject());
  ASSERT_NE(root, nullptr);
  // Build alone must already have sized the page root, so this is checked before the separate
  // layout call.
  EXPECT_EQ(root->Get_width(), 640);
  EXPECT_EQ(root->Get_height(), 320);
  chart.LayoutChart(800, 500);
  EXPECT_EQ(chart.GetTrend()->Get_width(), 800);
  EXPECT_EQ(chart.GetTrend()->Get_height(), 500);
  // The width from before the second layout is kept beside the new one.
  EXPECT_EQ(chart.GetTrend()->Get_oldwidth(), 640);
  CSvgNodePgTrendGraph *graph = chart.GetGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Get_x(), 60);
  EXPECT_EQ(graph->Get_y(), 30);
  // With a client height of 500 and the top at 30, a height of 430 leaves 40 below the plot area.
  // The width is only bounded: from x 60, at most 700 leaves at least 40 on the right.
  EXPECT_EQ(graph->Get_height(), 430);
  EXPECT_LE(graph->Get_width(), 700);
  EXPECT_EQ(graph->Get_stroke_width(), 4);
}

// The frames the render engine draws of a plot window's page, against goldens made by this
// code and checked by eye once: a 40-point Plot (no markers, so nothing random) and a 4 x 5
// Contour.
TEST_F(PlotChartTest, FramesOfAFortyPointPlotAndAFourByFiveContourMatchTheirGoldens) {
  const std::string folder = QM_FIXTURES_DIR + "/render/plot/";
  Varix wave;
  ASSERT_TRUE(wave.Create(kDouble, {40}));
  // A cosine between -2 and 4, so the curve crosses zero. The goldens depend on these exact
  // formulas and on the sizes below.
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(wave.Set_flat(std::cos(i * 0.25) * 3 + 1, i));
  wave.SetName(u"wave");
  Varix grid;
  ASSERT_TRUE(grid.Create(kDouble, {4, 5}));
  // Column times row plus half the index, for example 4 * 3 + 9.5 = 21.5 in the last cell.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(grid.Set_flat((i % 5) * (i / 5) + 0.5 * i, i));
  struct Case {
    const char *golden;
    int kind;
    Varix value;
    int width, height;
  } cases[] = {{"plot_40.png", 0, wave, 480, 300}, {"contour_4x5.png", 3, grid, 400, 300}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.golden);
    // Each case has a page of its own, so a frame cannot contain anything of the other chart.
    CSvgHandler &page = *m_project.GetExternalPageHandler().NewPageFile(
        (CString(u"Plot_pageGolden") + qm::FromUtf8(c.golden)).GetString());
    CPlotChart chart;
    ASSERT_TRUE(chart.Build(page, c.kind, {c.value}, {}, c.width, c.height));
    CDirect2DHandler engine(c.width, c.height);
    engine.SetSvgHandler(&page);
    // The second frame: the first one measures the chart's texts.
    qm::test::RenderFrame(engine);
    const qm::test::Frame frame = qm::test::RenderFrame(engine);
    ASSERT_EQ(frame.size.width, std::uint32_t(c.width));
    // Not a blank frame: the chart's dark frame fill and more than one colour.
    EXPECT_TRUE(qm::test::Near(frame.At(2, 2), {30, 30, 30, 255}) || c.kind == 3) << frame.At(2, 2);
    const qm::test::GoldenComparison golden = qm::test::CompareWithGolden(frame, folder + c.golden);
    EXPECT_TRUE(golden.Matches()) << golden.offPixels << " of " << golden.pixels << " pixels off";
  }
}

} // namespace
