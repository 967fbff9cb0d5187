/*
 * Checks what a 3D scatter chart draws by running it in OpenGL feedback mode and comparing the
 * captured triangles, lines, points and labels with worked numbers. The fixture makes an offscreen
 * surface first, then a 100 by 100 by 100 chart node and its drawing object, with the frame hidden
 * so that counts belong to the series alone. Tests add series through one helper, change
 * attributes on the node and draw again, which also shows that changes reach the drawing object.
 * Error reports go through the active project, so it is set before anything is drawn and cleared
 * at the end.
 */
#include "sdk/view/QMR3D_ScatterChart.h"

#include "platform/gl/OffscreenSurface.h"
#include "sdk/project/QMRProject.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Series.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/GLFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using qm::test::CaptureFeedback;
using qm::test::Feedback;

// The two entries differ in both hue and alpha, so a test can tell which entry was used and
// whether its own alpha survived: the first is half transparent blue, the second opaque red.
constexpr const char16_t *kTwoColors = u"rgba(0,0,255,0.5);rgb(255,0,0)";

// Members are destroyed in reverse order, so the surface, declared first, outlives the renderer
// and the page.
class ScatterDrawing : public X3DPageTest {
protected:
  void SetUp() override {
    SetActiveProject(&project);
    surface = qm::gl::OffscreenSurface::Create(qm::test::kFeedbackSize, qm::test::kFeedbackSize);
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a surface.
    ASSERT_NE(surface, nullptr);
    qm::test::MakeLabelProbeLists();
    node = X3DNodeAs<CX3D_ScatterChart>(page.Create_ScatterChart3D(nullptr, u"", 100, 100));
    node->SetAttribute(u"height", u"100");
    // With the frame left on, its lines and labels would be added to every count below.
    for (const char16_t *flag :
         {u"outline_visible", u"grid_visible", u"xyaxis_visible", u"zaxis_visible"})
      node->SetAttribute(flag, u"hidden");
    chart = dynamic_cast<CQMR3D_ScatterChart *>(renderer.CreateRenderObject(node));
  }
  void TearDown() override { SetActiveProject(nullptr); }
  // A series of the data text ("xyzw"), symbol and type, coloured and sized by w over 0..10
  // with volumes 2 to 20; symbol colour (0, 255, 0) at opacity 0.5, size 4.
  CX3D_Series *Series(const char16_t *data, const char16_t *symbol = u"rect",
                      const char16_t *type = u"point") {
    auto *series = X3DNodeAs<CX3D_Series>(page.Create_Series(node, u""));
    series->SetAttribute(u"data-format", u"xyzw");
    series->SetAttribute(u"symbol", symbol);
    series->SetAttribute(u"type", type);
    series->SetAttribute(u"elevationType", u"color+volume");
    series->SetAttribute(u"minElevation", u"0");
    series->SetAttribute(u"maxElevation", u"10");
    series->SetAttribute(u"colorElevation", kTwoColors);
    series->SetAttribute(u"volumeElevation", u"2;20");
    series->SetAttribute(u"symbol-color", u"rgb(0,255,0)");
    series->SetAttribute(u"symbol-opacity", u"0.5");
    series->SetAttribute(u"symbol-size", u"4");
    // The data goes in after data-format; the label test keeps the same order when it switches
    // formats.
    series->Set_data(data);
    return series;
  }
  // The reports of malformed volume texts.
  std::size_t VolumeErrors() const {
    const std::vector<std::string> reports = Reports();
    return std::size_t(std::count_if(reports.begin(), reports.end(), [](const std::string &r) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      return r.rfind("error : ScatterChart volumeElevation", 0) == 0;
    }));
  }
  // Calls the drawing object directly, not through the renderer, and returns a fresh capture each
  // time, so counts never add up over several draws.
  Feedback Draw() {
    return CaptureFeedback([this] { chart->Draw(); });
  }

  std::unique_ptr<qm::gl::OffscreenSurface> surface;
  X3DTestPage page{&project};
  COpenGLHandler renderer{nullptr, nullptr};
  CX3D_ScatterChart *node = nullptr;
  CQMR3D_ScatterChart *chart = nullptr;
};

TEST_F(ScatterDrawing, TheVolumeRangeComesFromTheFirstTwoNumbers) {
  struct Case {
    const char16_t *text;
    bool read;
    float low, high;
  };
  // The rows depend on their order, because the chart keeps what it read before. Empty parts are
  // skipped, so ";;4;;9;1" gives 4 and 9 and the third number is ignored. "5" then fails but still
  // replaces the minimum, leaving the 9; the empty text changes neither. In "1.5;x" the second
  // part counts as a number and reads as 0.
  const Case cases[] = {{u"2;20", true, 2, 20}, {u" 3 , 7 ", true, 3, 7}, {u";;4;;9;1", true, 4, 9},
                        {u"5", false, 5, 9},    {u"", false, 5, 9},       {u"1.5;x", true, 1.5, 0}};
  for (const Case &c : cases) {
    const std::string text = qm::ToUtf8(CString(c.text));
    EXPECT_EQ(chart->UpdateVolumeElevation(c.text), c.read) << text;
    EXPECT_FLOAT_EQ(chart->GetVolumeMinimum(), c.low) << text;
    EXPECT_FLOAT_EQ(chart->GetVolumeMaximum(), c.high) << text;
  }
  EXPECT_TRUE(Reported("error : ScatterChart volumeElevation paramter error. (5)"));
  EXPECT_TRUE(Reported("error : ScatterChart volumeElevation paramter error. ()"));
  EXPECT_EQ(VolumeErrors(), 2u);
}

TEST_F(ScatterDrawing, AValueSizesItsSymbolInTheVolumeRange) {
  chart->UpdateVolumeElevation(u"2;20");
  struct Case {
    float value, volume;
  };
  // Over the bounds 0 to 10, a value of 5 gives 2 + 5 / 10 * (20 - 2) = 11. The values -3 and 30
  // are clamped to 0 and 10 first, which gives the ends 2 and 20.
  const Case cases[] = {{5, 11}, {0, 2}, {10, 20}, {-3, 2}, {30, 20}};
  for (const Case &c : cases)
    EXPECT_FLOAT_EQ(chart->GetVolumeByValue(c.value, 0, 10), c.volume) << c.value;
  // Equal bounds leave no span to divide by, so they need a case of their own.
  EXPECT_FLOAT_EQ(chart->GetVolumeByValue(5, 4, 4), 2) << "equal bounds give the minimum";
}

TEST_F(ScatterDrawing, TheElevationTypeChoosesColourAndSize) {
  CX3D_Series *series = Series(u"50,50,50,5");
  struct Case {
    const char16_t *elevation;
    float edge;
    float r, g, b, a;
  };
  // A cube takes the list's colour whatever the type; points show the type's own colour.
  const Case cases[] = {{u"volume", 11, 1, 0, 0, 1},
                        {u"color", 4, 1, 0, 0, 1},
                        {u"color+volume", 11, 1, 0, 0, 1},
                        {u"none", 4, 1, 0, 0, 1}};
  // One series is reused and only its elevationType changes, so each row also proves that the next
  // draw reads the new type.
  for (const Case &c : cases) {
    series->SetAttribute(u"elevationType", c.elevation);
    const Feedback drawn = Draw();
    ASSERT_EQ(drawn.triangles.size(), 12u) << "six quads";
    // The edge is 11 when the type includes volume, from value 5 in the range 2 to 20, and
    // otherwise the symbol-size of 4.
    EXPECT_NEAR(drawn.High(0) - drawn.Low(0), c.edge, 0.01);
    // The cube is centred on its point: edge 11 reaches down to 44.5, edge 4 down to 48.
    EXPECT_NEAR(drawn.Low(2), 50 - c.edge / 2, 0.01);
    const qm::test::FeedbackVertex &v = drawn.triangles[0][0];
    EXPECT_NEAR(v.r, c.r, 0.01);
    EXPECT_NEAR(v.a, c.a, 0.01);
  }
  series->SetAttribute(u"symbol", u"point");
  const struct {
    const char16_t *elevation;
    // Without colour in the type, a point shows the symbol colour, green at opacity 0.5; with it,
    // the opaque red entry.
    float r, g, a;
  } points[] = {{u"volume", 0, 1, 0.5}, {u"color", 1, 0, 1}, {u"none", 0, 1, 0.5}};
  for (const auto &c : points) {
    series->SetAttribute(u"elevationType", c.elevation);
    const Feedback drawn = Draw();
    ASSERT_EQ(drawn.points.size(), 1u);
    EXPECT_NEAR(drawn.points[0].r, c.r, 0.01);
    EXPECT_NEAR(drawn.points[0].g, c.g, 0.01);
    EXPECT_NEAR(drawn.points[0].a, c.a, 0.01) << "the symbol opacity or the entry's alpha";
  }
}

TEST_F(ScatterDrawing, SymbolsAndTypesDrawTheirPrimitives) {
  struct Case {
    const char16_t *symbol, *type;
    std::size_t triangles, lines, points;
  };
  // An unknown symbol and type draw the same as "point". Stem and bar add to the symbol: a stem is
  // one line, a bar 10 triangles, so a pyramid of 6 on a bar makes 16.
  const Case cases[] = {{u"point", u"point", 0, 0, 1},  {u"other", u"other", 0, 0, 1},
                        {u"rect", u"point", 12, 0, 0},  {u"triangle", u"point", 6, 0, 0},
                        {u"point", u"stem", 0, 1, 1},   {u"point", u"bar", 10, 0, 1},
                        {u"triangle", u"bar", 16, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.symbol)) + " " + qm::ToUtf8(CString(c.type)));
    // The previous row's series must go first, or its primitives would be counted again.
    page.DeleteObjectOnlyChild(node);
    Series(u"50,50,50,5", c.symbol, c.type);
    const Feedback drawn = Draw();
    EXPECT_EQ(drawn.triangles.size(), c.triangles);
    EXPECT_EQ(drawn.lines.size(), c.lines);
    EXPECT_EQ(drawn.points.size(), c.points);
  }
}

TEST_F(ScatterDrawing, ABarShadesFromTheColourOfZeroToTheColourOfItsValue) {
  // The value 10 is the top of the elevation range, so the upper end takes the last colour, while
  // the foot takes the colour of 0, the first one.
  Series(u"50,50,80,10", u"point", u"bar");
  const Feedback drawn = Draw();
  ASSERT_EQ(drawn.triangles.size(), 10u);
  EXPECT_NEAR(drawn.High(2), 80, 0.01);
  EXPECT_NEAR(drawn.Low(2), 0, 0.01) << "the bar stands on the floor";
  for (const auto &triangle : drawn.triangles)
    for (const qm::test::FeedbackVertex &v : triangle) {
      // Corners lie at height 0 or 80, so any limit between the two separates foot from top.
      const bool foot = v.z < 1;
      EXPECT_NEAR(v.b, foot ? 1 : 0, 0.01) << v.z;
      // An alpha of 0.5 is held as a byte: 127.5 is cut to 127, hence 127 / 255 and not 0.5.
      EXPECT_NEAR(v.a, foot ? 127.0 / 255 : 1, 0.01) << v.z;
    }
}

TEST_F(ScatterDrawing, PointsOutsideTheAxisRangesAreLeftOutWithStemAndLabel) {
  // The axis now runs to 200 over a width of 100, so positions are halved: x = 200 is drawn at
  // 100.
  node->SetAttribute(u"axis_x_max", u"200");
  // Only the first point is inside, exactly on the limit. The others each break one range: x above
  // 200, x below 0, and z above 100.
  CX3D_Series *series = Series(u"200,0,0,1;200.5,0,0,2;-1,5,5,3;5,5,101,4", u"point", u"stem");
  series->SetAttribute(u"label-visible", u"visible");
  const Feedback drawn = Draw();
  ASSERT_EQ(drawn.points.size(), 1u);
  EXPECT_NEAR(drawn.points[0].x, 100, 0.01) << "a point on axis_x_max lies at size x";
  EXPECT_EQ(drawn.lines.size(), 1u);
  ASSERT_EQ(drawn.labels.size(), 1u);
  EXPECT_TRUE(drawn.HasLabel("1", 100, 0, 5));
}

TEST_F(ScatterDrawing, LabelsAreTheLabelTextOrTheValueFiveUnitsAbove) {
  CX3D_Series *series = Series(u"", u"point");
  series->SetAttribute(u"label-visible", u"visible");
  series->SetAttribute(u"data-format", u"xyzl");
  // The format characters would be replaced or read as arguments if the label were passed on as a
  // format string.
  series->Set_data(u"10,20,30,%s%n;50,50,50,pump");
  Feedback drawn = Draw();
  EXPECT_TRUE(drawn.HasLabel("%s%n", 10, 20, 35)) << "a label is text, never a format";
  EXPECT_TRUE(drawn.HasLabel("pump", 50, 50, 55));
  series->SetAttribute(u"data-format", u"xyzw");
  series->Set_data(u"10,20,30,2.5");
  drawn = Draw();
  EXPECT_TRUE(drawn.HasLabel("2.5", 10, 20, 35));
  series->SetAttribute(u"label-visible", u"hidden");
  EXPECT_TRUE(Draw().labels.empty());
}

TEST_F(ScatterDrawing, AMalformedVolumeTextIsReportedOnceEachTimeItChanges) {
  CX3D_Series *series = Series(u"50,50,50,5");
  Draw();
  EXPECT_EQ(VolumeErrors(), 0u);
  series->SetAttribute(u"volumeElevation", u"5");
  Draw();
  // The second draw finds the same text and must not report it again.
  Draw();
  EXPECT_EQ(VolumeErrors(), 1u);
  series->SetAttribute(u"volumeElevation", u"6");
  Draw();
  EXPECT_EQ(VolumeErrors(), 2u);
  EXPECT_TRUE(Reported("error : ScatterChart volumeElevation paramter error. (6)"));
  // A text with one number still sets the minimum before it fails.
  EXPECT_FLOAT_EQ(chart->GetVolumeMinimum(), 6);
  EXPECT_FLOAT_EQ(chart->GetVolumeMaximum(), 20) << "the maximum read before stays";
}

TEST_F(ScatterDrawing, WithoutSeriesTheFrameAndAxisLabelsAreStillDrawn) {
  for (const char16_t *flag :
       {u"outline_visible", u"grid_visible", u"xyaxis_visible", u"zaxis_visible"})
    node->SetAttribute(flag, u"visible");
  // With z from -100 to 100 over a height of 100, the value 0 lies halfway up, at 50.
  node->SetAttribute(u"axis_z_min", u"-100");
  const Feedback drawn = Draw();
  EXPECT_TRUE(drawn.triangles.empty());
  // Three outline faces of four edges, then 11 levels of 22 lines and 121 uprights.
  EXPECT_EQ(drawn.lines.size(), 3u * 4 + 11 * 22 + 121);
  // Eleven labels on the z axis and eleven on each of x and y make 33.
  EXPECT_EQ(drawn.labels.size(), 11u + 2 * 11);
  EXPECT_TRUE(drawn.HasLabel("-100.00", -5, -5, 0));
  EXPECT_TRUE(drawn.HasLabel("0.00", -5, -5, 50));
  EXPECT_TRUE(drawn.HasLabel("100.00", -5, -5, 100));
  EXPECT_TRUE(drawn.HasLabel("30.00", 30, -5, 0));
  EXPECT_TRUE(drawn.HasLabel("70.00", -5, 70, 0));
  // Taking the node away covers the case where even the frame is not drawn.
  chart->SetNode(nullptr);
  const Feedback none = Draw();
  EXPECT_TRUE(none.lines.empty() && none.labels.empty());
}

} // namespace
