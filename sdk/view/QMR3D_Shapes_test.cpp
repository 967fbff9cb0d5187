/*
 * Checks what the shape drawing objects hand to OpenGL, without looking at pixels. A test creates
 * a node on the page, lets the renderer make its drawing object and draws that through Capture,
 * which turns GL's feedback buffer into polygons, a line count and points. Counts, extents and
 * angles are then compared with numbers worked out from the node's sizes and subdivision. Picking
 * an object on the renderer and drawing again shows what the pick adds. The vector helpers are
 * tested last, without a GL surface.
 */
#include "sdk/view/QMR3D_Shapes.h"

#include "platform/gl/OffscreenSurface.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/view/QMR3D_Text.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "tests/support/X3DPageTestSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

constexpr int kSize = 256;

struct Point3 {
  double x, y, z;
};

// What a draw gives in GL feedback mode, each vertex back in the object coordinates of the draw.
struct Feedback {
  std::vector<std::vector<Point3>> polygons;
  int lines = 0;
  std::vector<Point3> points;

  // The extents of every polygon vertex on one axis.
  std::pair<double, double> Range(int axis) const {
    // Without polygons the result stays inverted, (1e9, -1e9), so a check of the extents fails on
    // an empty draw.
    double low = 1e9, high = -1e9;
    for (const auto &polygon : polygons)
      for (const Point3 &p : polygon) {
        const double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        low = std::min(low, v);
        high = std::max(high, v);
      }
    return {low, high};
  }
};

// Draws under an oblique view (so that no face is seen edge-on) in feedback mode.
Feedback Capture(const std::function<void()> &draw) {
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The volume must hold each shape whole: clipping comes before feedback and would change the
  // vertices and counts.
  glOrtho(-20, 20, -20, 20, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(25, 1, 0, 0);
  glRotatef(35, 0, 1, 0);
  GLdouble model[16], projection[16];
  GLint viewport[4];
  // Taken before the draw, so at() undoes the view alone. A scale made by the draw itself, such as
  // the size of a text, stays in the points.
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // GL must have the buffer before feedback mode is entered. On overflow glRenderMode returns a
  // negative count, the loop below does not run and the result is empty.
  std::vector<GLfloat> buffer(1 << 20);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  EXPECT_GE(used, 0) << "feedback buffer overflow";
  const auto at = [&](GLint i) {
    Point3 p{};
    gluUnProject(buffer[std::size_t(i)], buffer[std::size_t(i) + 1], buffer[std::size_t(i) + 2],
                 model, projection, viewport, &p.x, &p.y, &p.z);
    return p;
  };
  Feedback result;
  for (GLint i = 0; i < used;) {
    const int token = int(buffer[std::size_t(i)]);
    // With GL_3D a vertex takes three floats. A polygon is its token, its vertex count n and n * 3
    // coordinates, so a triangle fills 11 entries.
    if (token == GL_POLYGON_TOKEN) {
      const int n = int(buffer[std::size_t(i) + 1]);
      std::vector<Point3> polygon;
      for (int k = 0; k < n; ++k)
        polygon.push_back(at(i + 2 + k * 3));
      result.polygons.push_back(polygon);
      i += 2 + n * 3;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      // A token and two vertices: 1 + 2 * 3 entries.
      ++result.lines;
      i += 7;
    } else if (token == GL_POINT_TOKEN) {
      result.points.push_back(at(i + 1));
      i += 4;
    } else {
      i += 1;
    }
  }
  return result;
}

// The angles in whole degrees, about z, of the vertices off the axis.
std::set<int> Angles(const Feedback &feedback) {
  // Adding 360 before the remainder keeps negative angles in range: -45 becomes 315, and 0 and 360
  // both become 0. Points on the axis have no meaningful angle and are left out.
  std::set<int> angles;
  for (const auto &polygon : feedback.polygons)
    for (const Point3 &p : polygon)
      if (std::hypot(p.x, p.y) > 1e-3)
        angles.insert(int(std::lround(std::atan2(p.y, p.x) * 180.0 / M_PI + 360.0)) % 360);
  return angles;
}

// Gives each test its own page, renderer and GL surface, so a pick made in one test does not reach
// the next. When SetUp cannot make the surface, its ASSERT ends the test before the body runs.
class ShapeDrawing : public X3DPageTest {
protected:
  void SetUp() override {
    surface = qm::gl::OffscreenSurface::Create(kSize, kSize);
    ASSERT_NE(surface, nullptr);
  }
  // The drawing object of the node, made by the renderer.
  CQMR3D_Base *Object(CX3DNodeBase *node) { return renderer.CreateRenderObject(node); }
  Feedback Draw(CQMR3D_Base *object) {
    return Capture([object] { object->Draw(); });
  }

  // Declared first of these members and so destroyed last: the renderer and the page go while the
  // surface still exists.
  std::unique_ptr<qm::gl::OffscreenSurface> surface;
  X3DTestPage page{&project};
  COpenGLHandler renderer{nullptr, nullptr};
};

TEST_F(ShapeDrawing, ABoxSpansHalfItsSizeEachWayWithOutwardNormals) {
  CX3DNodeBase *box = page.Create_Box(nullptr, u"b", 2, 4, 6);
  CQMR3D_Base *object = Object(box);
  const Feedback drawn = Draw(object);
  ASSERT_EQ(drawn.polygons.size(), 12u) << "six quads of two triangles";
  const std::pair<double, double> expected[] = {{-1, 1}, {-2, 2}, {-3, 3}};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(drawn.Range(axis).first, expected[axis].first, 1e-3) << axis;
    EXPECT_NEAR(drawn.Range(axis).second, expected[axis].second, 1e-3) << axis;
  }
  EXPECT_EQ(drawn.lines, 0);
  renderer.SetPickedObject(object);
  EXPECT_EQ(Draw(object).lines, 12) << "the picked box adds its twelve green edges";
}

TEST_F(ShapeDrawing, ConesTurnInWholeDegreeStepsOfTheirSubdivision) {
  struct Case {
    float subdivision;
    int step;
    int lastStart;
  };
  // The step is 360 over the subdivision in whole degrees, with the subdivision held to 100: 500
  // gives 3.6 and so 3. For 7 the step is 51, and the last pass runs from 357 to 408, which is 48
  // degrees.
  const Case cases[] = {{24, 15, 360}, {500, 3, 360}, {7, 51, 357}};
  for (const Case &c : cases) {
    CX3DNodeBase *cone = page.Create_Cone(nullptr, u"", 4, 6, c.subdivision);
    X3DNodeAs<CX3D_Cone>(cone)->Set_topRadius(2);
    const Feedback drawn = Draw(Object(cone));
    // A pass starts at each multiple of the step from 0 to lastStart, both included: 360 / 15 + 1
    // = 25 for a subdivision of 24. An end polygon of 25 points comes back as 23 triangles, so the
    // total is 2 * 25 + 2 * 23 = 96.
    const int passes = c.lastStart / c.step + 1;
    // Two side loops of one triangle per pass, and the two end polygons of one point per pass,
    // which GL hands back as triangles.
    EXPECT_EQ(drawn.polygons.size(), std::size_t(2 * passes + 2 * (passes - 2))) << c.subdivision;
    std::set<int> expected;
    for (int a = 0; a <= 360; a += c.step) {
      expected.insert(a % 360);
      expected.insert((a + c.step) % 360);
    }
    EXPECT_EQ(Angles(drawn), expected) << c.subdivision;
    EXPECT_NEAR(drawn.Range(2).first, -3, 1e-3);
    EXPECT_NEAR(drawn.Range(2).second, 3, 1e-3);
  }
}

TEST_F(ShapeDrawing, SubdivisionsGivingNoWholeDegreeDrawNothing) {
  CX3DNodeBase *cone = page.Create_Cone(nullptr, u"", 4, 6, 0);
  CX3DNodeBase *cylinder = page.Create_Cylinder(nullptr, u"", 6, 4, -3);
  // 360 / 400 is less than one whole degree, so nothing is expected; a cone's 500 is held to 100
  // instead and does draw.
  CX3DNodeBase *sphere = page.Create_Sphere(nullptr, u"", 5, 400);
  for (CX3DNodeBase *node : {cone, cylinder, sphere})
    EXPECT_TRUE(Draw(Object(node)).polygons.empty()) << node->Get_pg_type();
  struct Step {
    float subdivision, limit;
    int step;
  };
  // A subdivision above the limit counts as the limit, so 361 held to 360 gives 1. Zero, negative
  // and NaN subdivisions give 0.
  const Step steps[] = {{24, 100, 15}, {500, 100, 3}, {7, 100, 51},  {0, 100, 0},
                        {-1, 100, 0},  {360, 360, 1}, {361, 360, 1}, {NAN, 100, 0}};
  for (const Step &s : steps)
    EXPECT_EQ(AngularStep(s.subdivision, s.limit), s.step) << s.subdivision;
}

TEST_F(ShapeDrawing, ASphereOf24By24Draws12LatitudeBands) {
  CX3DNodeBase *sphere = page.Create_Sphere(nullptr, u"", 5, 24);
  const Feedback drawn = Draw(Object(sphere));
  std::set<long> latitudes;
  // Rounding can push z / 5 just past 1, where asin gives NaN, hence the clamp.
  for (const auto &polygon : drawn.polygons)
    for (const Point3 &p : polygon)
      latitudes.insert(std::lround(std::asin(std::clamp(p.z / 5.0, -1.0, 1.0)) * 180.0 / M_PI));
  std::set<long> expected;
  for (int v = -90; v <= 90; v += 15)
    expected.insert(v);
  EXPECT_EQ(latitudes, expected) << "13 latitude circles bound 12 bands";
  EXPECT_NEAR(drawn.Range(2).second, 5, 1e-3);
}

TEST_F(ShapeDrawing, ACylinderWithoutItsPartsDrawsOnlyItsPickedOutline) {
  CX3DNodeBase *node = page.Create_Cylinder(nullptr, u"", 6, 4, 24);
  auto *cylinder = X3DNodeAs<CX3D_Cylinder>(node);
  CQMR3D_Base *object = Object(node);
  const std::size_t full = Draw(object).polygons.size();
  EXPECT_EQ(full, std::size_t(2 * 25 + 2 * 23));
  // The same object is drawn throughout, so the switches have to be read at each draw and not when
  // the object is made.
  cylinder->Set_side(false);
  cylinder->Set_top(false);
  EXPECT_EQ(Draw(object).polygons.size(), std::size_t(23)) << "the bottom alone";
  cylinder->Set_bottom(false);
  const Feedback nothing = Draw(object);
  EXPECT_TRUE(nothing.polygons.empty());
  EXPECT_EQ(nothing.lines, 0);
  renderer.SetPickedObject(object);
  const Feedback outline = Draw(object);
  EXPECT_TRUE(outline.polygons.empty()) << "drawn as lines";
  // Every edge of the 50 side triangles and the rims of both ends, 25 points each.
  EXPECT_EQ(outline.lines, 3 * 50 + 2 * 25);
}

TEST_F(ShapeDrawing, FaceSetsDrawEachClosedFaceWhosePointsExist) {
  struct Case {
    const char16_t *indices;
    std::size_t triangles;
  };
  const Case cases[] = {
      {u"0 1 2 -1 3 4 5", 1},      // indices after the last -1 form no face
      {u"0 1 2 -1 3 4 5 -1", 2},   //
      {u"0 1 2 3 -1", 2},          // a fan of four points
      {u"0 1 9 -1 3 4 5 -1", 1},   // point 9 does not exist: that face is not drawn
      {u"0 1 2 -1 -1 3 4 5 -1", 2} // an empty face draws nothing
  };
  for (const Case &c : cases) {
    // Six points, numbered 0 to 5, as a flat list of coordinates. The first four are a unit
    // square, whose fan gives two triangles.
    CX3DNodeBase *faces =
        page.Create_FaceSet(nullptr, u"", u"0 0 0 1 0 0 1 1 0 0 1 0 2 0 1 2 2 1", c.indices);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(Draw(Object(faces)).polygons.size(), c.triangles) << qm::ToUtf8(c.indices);
  }
}

TEST_F(ShapeDrawing, PickedPointSetsShowEveryPoint) {
  CX3DNodeBase *lines = page.Create_LineSet(nullptr, u"", u"0 0 0 1 0 0 1 1 0 0 1 1");
  CQMR3D_Base *object = Object(lines);
  Feedback drawn = Draw(object);
  EXPECT_EQ(drawn.lines, 3) << "one strip through the four points";
  EXPECT_TRUE(drawn.points.empty());
  renderer.SetPickedObject(object);
  EXPECT_EQ(Draw(object).points.size(), 4u);
}

TEST_F(ShapeDrawing, ShapesLoadedByAnInlineShowTheInlinesPick) {
  CX3DNodeBase *inlineNode = page.Add(page.Scene(), DEF_X3D_INLINE);
  CX3DNodeBase *box = page.Create_Box(nullptr, u"", 2, 2, 2);
  // This link is what makes a pick of the Inline's object show when the box is drawn.
  box->SetInline(inlineNode);
  CQMR3D_Base *inlineObject = Object(inlineNode);
  CQMR3D_Base *boxObject = Object(box);
  EXPECT_EQ(Draw(boxObject).lines, 0);
  EXPECT_TRUE(Draw(inlineObject).polygons.empty()) << "an Inline draws nothing itself";
  renderer.SetPickedObject(inlineObject);
  EXPECT_EQ(Draw(boxObject).lines, 12);
}

TEST_F(ShapeDrawing, TextNeedsItsFontStyleAndDrawsOutlineGlyphs) {
  CX3DNodeBase *text = page.Create_Text(nullptr, u"", u"Hi", u"BOLD", 2);
  ASSERT_NE(text, nullptr);
  auto *object = static_cast<CQMR3D_Text *>(Object(text));
  EXPECT_EQ(object->GetListBase(), 0u) << "lists are built at the first draw";
  const Feedback drawn = Draw(object);
  EXPECT_NE(object->GetListBase(), 0u);
  EXPECT_FALSE(drawn.polygons.empty() && drawn.lines == 0);
  EXPECT_GT(drawn.Range(0).second, 1.0) << "two glyphs of size 2 run past x = 1";
  // A Text node added directly has no FontStyle, so Draw returns before it builds lists or emits
  // anything.
  CX3DNodeBase *bare = page.Add(page.Scene(), DEF_X3D_TEXT);
  const Feedback none = Draw(Object(bare));
  EXPECT_TRUE(none.polygons.empty());
  EXPECT_EQ(none.lines, 0);
}

// Small whole inputs keep the float results exact: x cross y is z, and (3, 4, 0) has length 5. The
// edges (2, 0, 0) and (0, 3, 0) cross to (0, 0, 6), which is then scaled to length 1.
TEST(Vector3Helpers, CrossDifferenceLengthAndNormal) {
  const Vector3 c = CQMR3D_Base::GetCrossVec({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(c.z, 1.0f);
  const Vector3 d = CQMR3D_Base::GetMagVec({3, 2, 1}, {1, 1, 1});
  EXPECT_EQ(d.x, 2.0f);
  EXPECT_EQ(d.y, 1.0f);
  EXPECT_EQ(CQMR3D_Base::GetVecLength({3, 4, 0}), 5.0f);
  const Vector3 n = CQMR3D_Base::GetNormalVec({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
  EXPECT_FLOAT_EQ(n.z, 1.0f);
}

} // namespace
