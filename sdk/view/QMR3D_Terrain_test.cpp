/*
 * Checks how the terrain chart turns values into colours, triangles, heights and labels. The
 * colour tests use a bare chart without a GL surface. The others build a 3 by 2 node through
 * Terrain, change its attributes and draw its object in GL feedback mode, either with the local
 * Capture, which counts triangles and notes their lowest and highest z, or with the shared
 * CaptureFeedback, which also gives labels. Many rely on attributes being read at each draw, since
 * they set them after the object is made.
 */
#include "sdk/view/QMR3D_Terrain.h"

#include "platform/gl/OffscreenSurface.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/GLFeedback.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 256;
// Mixes two notations, stray spaces and an empty piece between two semicolons; four colours are
// expected from it.
constexpr const char16_t *kFourColors = u"rgb(0,0,255); rgb(0,255,0);;rgb(255,0,0) ;#ffffff";

// The triangles a draw gives in GL feedback mode under an orthographic view of x and y in
// 0..256 and z in -100..100, each vertex's z back in object units.
struct Triangles {
  int count = 0;
  // Start values outside the view's depth, so the first vertex replaces both. A draw without
  // polygons leaves them inverted.
  float lowZ = 1e9f, highZ = -1e9f;
};

Triangles Capture(const std::function<void()> &draw) {
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Looks straight down z with the chart of 200 by 100 wholly inside, since clipping would change
  // the counts.
  glOrtho(-10, kSize, -10, kSize, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Seen from straight above, the sides of a bar have no area, and culling could drop them from
  // the 12 triangles expected per bar.
  glDisable(GL_CULL_FACE);
  std::vector<GLfloat> buffer(1 << 20);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  EXPECT_GE(used, 0) << "feedback buffer overflow";
  Triangles result;
  for (GLint i = 0; i < used;) {
    const int token = int(buffer[std::size_t(i)]);
    if (token == GL_POLYGON_TOKEN) {
      const int n = int(buffer[std::size_t(i) + 1]);
      for (int k = 0; k < n; ++k) {
        // Depth d of z: d = (1 - z / 100) / 2.
        const float z = 100 * (1 - 2 * buffer[std::size_t(i) + 2 + std::size_t(k) * 3 + 2]);
        result.lowZ = std::min(result.lowZ, z);
        result.highZ = std::max(result.highZ, z);
      }
      ++result.count;
      i += 2 + n * 3;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      i += 7;
    } else if (token == GL_POINT_TOKEN) {
      i += 4;
    } else {
      i += 1;
    }
  }
  return result;
}

class TerrainDrawing : public X3DPageTest {
protected:
  void SetUp() override {
    surface = qm::gl::OffscreenSurface::Create(kSize, kSize);
    ASSERT_NE(surface, nullptr);
  }
  // A solid 3 x 2 terrain of 200 x 100, height 50 over 0..100, with the values given.
  CQMR3D_Terrain *Terrain(const std::vector<double> &values, const char16_t *type) {
    CX3DNodeBase *node = page.Create_Terrain(nullptr, u"", 200, 100, 3, 2);
    // Kept in the fixture so that a test can change the node after its chart is made. A further
    // call points it at the new node.
    terrain = X3DNodeAs<CX3D_Terrain>(node);
    terrain->SetAttribute(u"height", u"50");
    terrain->SetAttribute(u"minElevation", u"0");
    terrain->SetAttribute(u"maxElevation", u"100");
    terrain->SetAttribute(u"colorElevation", kFourColors);
    terrain->SetAttribute(u"terrainType", type);
    terrain->SetAttribute(u"solid", u"true");
    // Copies without a bounds check, so the values must not outnumber the node's 3 * 2 entries.
    std::copy(values.begin(), values.end(), terrain->GetDatas());
    return dynamic_cast<CQMR3D_Terrain *>(renderer.CreateRenderObject(node));
  }

  // Declared before the page and the renderer, so it outlives both.
  std::unique_ptr<qm::gl::OffscreenSurface> surface;
  X3DTestPage page{&project};
  COpenGLHandler renderer{nullptr, nullptr};
  CX3D_Terrain *terrain = nullptr;
};

TEST(TerrainColors, AColourTextGivesItsColoursInOrderSkippingEmptyPieces) {
  CQMR3D_Terrain chart;
  EXPECT_EQ(chart.GetColorByValue(10, 0, 100), nullptr) << "an empty list gives no colour";
  chart.UpdateColorList(kFourColors);
  const std::vector<CQMR3D_Terrain::Color> expected = {
      {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
  EXPECT_EQ(chart.GetColorList(), expected);
}

TEST(TerrainColors, ValuesTakeTheirColourAndHeight) {
  CQMR3D_Terrain chart;
  chart.UpdateColorList(kFourColors);
  struct Case {
    float value;
    int entry;
    float height; // of a chart 50 high over 0..100
  };
  // With four colours over 0 to 100 each row fits value / 25 rounded up, from entry 0 to at most
  // entry 3: 25 gives 1, 25.5 gives 2, and 60 gives 2.4 and so 3. A value on a boundary thus stays
  // with the lower colour.
  const Case cases[] = {{60, 3, 30},   {150, 3, 50},     {-20, 0, 0}, {0, 0, 0},
                        {25, 1, 12.5}, {25.5, 2, 12.75}, {50, 2, 25}, {50.5, 3, 25.25}};
  for (const Case &c : cases) {
    // Compares addresses: the colour returned is the entry in the chart's own list, not a copy.
    EXPECT_EQ(chart.GetColorByValue(c.value, 0, 100), &chart.GetColorList()[std::size_t(c.entry)])
        << c.value;
    EXPECT_FLOAT_EQ(CQMR3D_Terrain::Normalized(c.value, 0, 100) * 50, c.height) << c.value;
  }
  EXPECT_EQ(CQMR3D_Terrain::Normalized(70, 5, 5), 0) << "equal bounds put values at the bottom";
}

TEST_F(TerrainDrawing, AThreeByTwoGridDrawsTwoQuadsOrSixBarsOrSixSpheres) {
  const std::vector<double> values = {60, 150, -20, 10, 40, 80};
  // Measured rather than written as a number, so the cases below follow a change of the sphere's
  // step.
  const Triangles sphere = Capture([] { CQMR3D_Terrain::DrawSphere(50, 50, 0, 10); });
  ASSERT_GT(sphere.count, 0);
  struct Case {
    const char16_t *type;
    int triangles;
  };
  // Three by two points leave two surface quads of two triangles each, while a bar has six faces.
  // "Bar" with a capital is not a known type and falls back to the surface. The sphere for -20 has
  // radius 0, yet its collapsed triangles still count.
  const Case cases[] = {{u"contour", 2 * 2},
                        {u"Bar", 2 * 2},
                        {u"bar", 6 * 6 * 2},
                        {u"contour bar", 6 * 6 * 2},
                        {u"point", 6 * sphere.count}};
  for (const Case &c : cases) {
    CQMR3D_Terrain *chart = Terrain(values, c.type);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Capture([chart] { chart->Draw(); }).count, c.triangles)
        << std::u16string_view(c.type).size();
  }
}

TEST_F(TerrainDrawing, TheSurfaceRisesWithItsValuesOnlyWhenHeightIsShown) {
  const std::vector<double> values = {60, 150, -20, 10, 40, 80};
  struct Case {
    const char16_t *elevation;
    float high;
  };
  // Without height the whole surface lies at 0. An unknown word such as "other" acts like
  // "color+height".
  const Case cases[] = {{u"color+height", 50}, {u"height", 50}, {u"color", 0}, {u"other", 50}};
  for (const Case &c : cases) {
    CQMR3D_Terrain *chart = Terrain(values, u"contour");
    terrain->SetAttribute(u"elevationType", c.elevation);
    const Triangles drawn = Capture([chart] { chart->Draw(); });
    EXPECT_NEAR(drawn.lowZ, 0, 0.01) << "-20 lies at the bottom";
    EXPECT_NEAR(drawn.highZ, c.high, 0.01) << "150 is held to the top";
  }
}

TEST_F(TerrainDrawing, TheColourListIsRebuiltOnlyForANewText) {
  CQMR3D_Terrain *chart = Terrain({1, 2, 3, 4, 5, 6}, u"contour");
  // The draw builds the list; setting the attribute alone does not.
  Capture([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetColorListBuilds(), 1);
  // The same text again, so the next draw must keep the list it has.
  terrain->SetAttribute(u"colorElevation", kFourColors);
  Capture([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetColorListBuilds(), 1);
  terrain->SetAttribute(u"colorElevation", u"rgb(1,2,3)");
  Capture([chart] { chart->Draw(); });
  EXPECT_EQ(chart->GetColorListBuilds(), 2);
  EXPECT_EQ(chart->GetColorList(), (std::vector<CQMR3D_Terrain::Color>{{1, 2, 3, 255}}));
}

TEST_F(TerrainDrawing, WithoutValuesOrWithASingleRowNothingIsDrawn) {
  CQMR3D_Terrain *chart = Terrain({1, 2, 3, 4, 5, 6}, u"bar");
  terrain->SetAttribute(u"outline_visible", u"visible");
  // One point on x is enough to stop the draw, though y has five: the spacing divides by the point
  // count less one.
  terrain->Set_subdivision(1, 5);
  EXPECT_EQ(Capture([chart] { chart->Draw(); }).count, 0);
  terrain->RemoveDataPointer();
  EXPECT_EQ(Capture([chart] { chart->Draw(); }).count, 0);
}

TEST_F(TerrainDrawing, ValueLabelsShowTheValueEachPointIsDrawnWith) {
  // Values (i, j) at i * 2 + j: point (2, 1) holds 150, drawn held to 100.
  const std::vector<double> values = {60, 150, -20, 10, 40, 150};
  qm::test::MakeLabelProbeLists();
  struct Case {
    const char16_t *type, *elevation;
    float x, y, z; // of the label of (2, 1)
  };
  // Cells of 200 / 3 by 50; the surface's spacing is 100 by 100.
  const Case cases[] = {{u"bar", u"color+height", 166, 75, 55},
                        {u"bar", u"color", 166, 75, 50},
                        {u"point", u"height", 166, 75, 55},
                        {u"contour", u"color+height", 200, 100, 51}};
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.type)) + " " + qm::ToUtf8(CString(c.elevation)));
    CQMR3D_Terrain *chart = Terrain(values, c.type);
    terrain->SetAttribute(u"elevationType", c.elevation);
    terrain->SetAttribute(u"value_visible", u"visible");
    // Hides the other labels, so that the count below covers the six values alone.
    for (const char16_t *flag : {u"xyaxis_visible", u"zaxis_visible"})
      terrain->SetAttribute(flag, u"hidden");
    const qm::test::Feedback drawn = qm::test::CaptureFeedback([chart] { chart->Draw(); });
    EXPECT_EQ(drawn.labels.size(), 6u);
    EXPECT_TRUE(drawn.HasLabel("(2,1)100.00", c.x, c.y, c.z));
    EXPECT_NE(drawn.FindLabel("(1,0)0.00"), nullptr) << "-20 is held to the bottom";
  }
}

TEST_F(TerrainDrawing, HeightAndGridLabelsFollowTheRangeAndTheSurfaceSpacing) {
  qm::test::MakeLabelProbeLists();
  CQMR3D_Terrain *chart = Terrain({1, 2, 3, 4, 5, 6}, u"bar");
  // The range of -100 to 100 over five intervals steps by 40 in value and 10 in z: the first step
  // is -60 at 10, the third 20 at 30.
  terrain->SetAttribute(u"minElevation", u"-100");
  const qm::test::Feedback drawn = qm::test::CaptureFeedback([chart] { chart->Draw(); });
  // Six heights at each of four corners, three labels along x and two along y. No value labels are
  // expected, as the test does not turn them on.
  EXPECT_EQ(drawn.labels.size(), 6u * 4 + 3 + 2);
  EXPECT_TRUE(drawn.HasLabel("-100.00", -5, -5, 0));
  EXPECT_TRUE(drawn.HasLabel("20.00", 205, -5, 30));
  EXPECT_TRUE(drawn.HasLabel("100.00", 205, 105, 50));
  EXPECT_TRUE(drawn.HasLabel("-60.00", -5, 105, 10));
  EXPECT_TRUE(drawn.HasLabel("(2,0)", 200, -8, 0)) << "the surface spacing for bars too";
  EXPECT_TRUE(drawn.HasLabel("(0,1)", -8, 100, 0));
}

} // namespace
