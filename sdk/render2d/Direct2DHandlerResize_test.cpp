// Resizing through handles on the selection test page: each handle of a shape and of a group
// to the resulting geometry, circles kept round, mirroring past the anchor, rotated members,
// boxes of no extent, and a fuzz that only finite numbers are ever written.
#include "sdk/render2d/Direct2DHandler.h"
#include "tests/support/TreePaths.h"

#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/TrendLayoutPass.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/SelectTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::test::SelectTestPage;

struct Box {
  float x, y, w, h;
};

Box RectBox(CSvgNodeBase *node) {
  const auto *r = static_cast<CSvgNodeRect *>(node);
  return {r->Get_x(), r->Get_y(), r->Get_width(), r->Get_height()};
}

void ExpectBox(CSvgNodeBase *node, Box want, const std::string &what) {
  const Box got = RectBox(node);
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3) << what;
}

CSvgNodeEllipse *Ellipse(CSvgNodeBase *node) {
  return static_cast<CSvgNodeEllipse *>(node);
}

// Selects the node, draws its tracker, grabs the handle and drags it by delta in one final
// step; a frame then rebuilds the geometry.
// The tracker box of the node once selected (view space here: the page is not scaled).
gfx::RectF TrackerBox(SelectTestPage &f, CSvgNodeBase *node) {
  f.engine.SelectNodeList({node});
  qm::test::RenderFrame(f.engine);
  return f.engine.FindRenderObject(node)->trackerBox;
}

void Drag(SelectTestPage &f, CSvgNodeBase *node, int handle, gfx::Point2F delta) {
  f.engine.SelectNodeList({node});
  qm::test::RenderFrame(f.engine);
  f.engine.SetHitHandle(node, handle);
  f.engine.BeginHandleDrag({0, 0});
  f.engine.ResizeNode(delta, node, node, true);
  qm::test::RenderFrame(f.engine);
}

struct HandleCase {
  int handle;
  Box back; // the rectangle 10,10 100x80 after a drag by (10, 10)
};

class ResizeHandleTest : public ::testing::TestWithParam<HandleCase> {};

TEST_P(ResizeHandleTest, EachHandleScalesAboutItsOppositeSide) {
  const HandleCase &c = GetParam();
  SelectTestPage f;
  Drag(f, f.Node("back"), c.handle, {10, 10});
  ExpectBox(f.Node("back"), c.back, "handle " + std::to_string(c.handle));
}

// The points of a polyline's text, each "x,y".
std::vector<gfx::Point2F> PointsOf(CSvgNodeBase *node) {
  std::istringstream text(qm::ToUtf8(CString(static_cast<CSvgNodePoly *>(node)->Get_points())));
  std::vector<gfx::Point2F> points;
  gfx::Point2F p;
  char comma = 0;
  while (text >> p.x >> comma >> p.y)
    points.push_back(p);
  return points;
}

void ExpectPoints(CSvgNodeBase *node, const std::vector<gfx::Point2F> &want,
                  const std::string &what) {
  const std::vector<gfx::Point2F> got = PointsOf(node);
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " point " << i;
  }
}

TEST_P(ResizeHandleTest, EachHandleMovesAPolylinesVerticesWithItsBox) {
  const HandleCase &c = GetParam();
  SelectTestPage f;
  // Three corners of the box 10,10 100x80: they become the same corners of the new box.
  CSvgNodeBase *zigzag = qm::test::AddNode(f.page, nullptr, DEF_NODE_POLYLINE,
                                           {{u"id", u"zigzag"},
                                            {u"points", u"10,10 110,10 110,90"},
                                            {u"stroke", u"rgb(0,0,0)"},
                                            {u"stroke-width", u"0"}});
  qm::test::RenderFrame(f.engine);
  Drag(f, zigzag, c.handle, {10, 10});
  const Box b = c.back;
  ExpectPoints(zigzag, {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}},
               "handle " + std::to_string(c.handle));
}

INSTANTIATE_TEST_SUITE_P(
    SelectPage, ResizeHandleTest,
    ::testing::Values(HandleCase{1, {20, 20, 90, 70}}, HandleCase{2, {10, 20, 110, 70}},
                      HandleCase{3, {20, 10, 90, 90}}, HandleCase{4, {10, 10, 110, 90}},
                      HandleCase{5, {20, 10, 90, 80}}, HandleCase{6, {10, 20, 100, 70}},
                      HandleCase{7, {10, 10, 110, 80}}, HandleCase{8, {10, 10, 100, 90}}));

TEST(Direct2DHandlerResizeTest, ACornerDraggedPastTheAnchorMirrorsThroughIt) {
  SelectTestPage f;
  Drag(f, f.Node("back"), 4, {-150, -120});
  // Width 100 - 150 = -50 and height 80 - 120 = -40 about the top left corner (10, 10).
  ExpectBox(f.Node("back"), {-40, -30, 50, 40}, "mirrored");
}

TEST(Direct2DHandlerResizeTest, AGroupScalesEveryMemberAboutTheSameCorner) {
  SelectTestPage f;
  // "outer" spans 150..290 by 10..50; handle 1 by (14, 4) scales by 0.9 about (290, 50).
  Drag(f, f.Node("outer"), 1, {14, 4});
  ExpectBox(f.Node("o1"), {164, 14, 36, 36}, "o1");
  ExpectBox(f.Node("i2"), {263, 14, 27, 36}, "i2");
  CSvgNodeEllipse *i1 = Ellipse(f.Node("i1"));
  EXPECT_NEAR(i1->Get_cx(), 236, 1e-3);
  EXPECT_NEAR(i1->Get_cy(), 32, 1e-3);
  EXPECT_NEAR(i1->Get_r(), 13.5, 1e-3);
  // An edge handle changes one direction only.
  SelectTestPage g;
  Drag(g, g.Node("outer"), 5, {14, 99});
  ExpectBox(g.Node("o1"), {164, 10, 36, 40}, "o1 by handle 5");
}

TEST(Direct2DHandlerResizeTest, APolylineInsideAGroupScalesAboutTheGroupsCorner) {
  SelectTestPage f;
  CSvgNodeBase *wire = qm::test::AddNode(
      f.page, f.Node("outer"), DEF_NODE_POLYLINE,
      {{u"id", u"inside"}, {u"points", u"160,20 280,40"}, {u"stroke", u"rgb(0,0,0)"}});
  qm::test::RenderFrame(f.engine);
  // As above: handle 1 by (14, 4) scales "outer" by 0.9 about (290, 50).
  Drag(f, f.Node("outer"), 1, {14, 4});
  ExpectPoints(wire, {{173, 23}, {281, 41}}, "inside");
  ExpectBox(f.Node("o1"), {164, 14, 36, 36}, "o1");
}

// The chart of the trend fixture, 600 x 400 at the origin, its graph at (60, 40), 500 x 300.
struct TrendPage {
  CSvgHandler page;
  CDirect2DHandler engine{700, 500};
  CSvgNodePgTrend *trend = nullptr;
  TrendPage() {
    EXPECT_TRUE(qm::test::LoadPageFile(page, QM_FIXTURES_DIR + "/render/trend/layout.svg"));
    trend = static_cast<CSvgNodePgTrend *>(page.GetRootObject()->GetFirstChild());
    engine.SetSvgHandler(&page);
    qm::test::RenderFrame(engine);
  }
};

TEST(Direct2DHandlerResizeTest, ATrendsHandlesResizeTheChartAndTheGraphKeepsItsMargins) {
  const struct {
    int handle;
    gfx::Point2F delta;
    Box chart, graph;
  } cases[] = {
      {4, {60, 40}, {0, 0, 660, 440}, {60, 40, 560, 340}},
      {1, {60, 40}, {60, 40, 540, 360}, {120, 80, 440, 260}},
      {7, {-100, 25}, {0, 0, 500, 400}, {60, 40, 400, 300}},
      {6, {30, 50}, {0, 50, 600, 350}, {60, 90, 500, 250}},
  };
  for (const auto &c : cases) {
    TrendPage t;
    const std::string what = "handle " + std::to_string(c.handle);
    t.engine.SelectNodeList({t.trend});
    qm::test::RenderFrame(t.engine);
    t.engine.SetHitHandle(t.trend, c.handle);
    t.engine.BeginHandleDrag({0, 0});
    t.engine.ResizeNode(c.delta, t.trend, t.trend, true);
    EXPECT_NEAR(t.trend->Get_x(), c.chart.x, 1e-3) << what;
    EXPECT_NEAR(t.trend->Get_y(), c.chart.y, 1e-3) << what;
    EXPECT_NEAR(t.trend->Get_width(), c.chart.w, 1e-3) << what;
    EXPECT_NEAR(t.trend->Get_height(), c.chart.h, 1e-3) << what;
    const CSvgNodePgTrendGraph *graph = FindTrendParts(t.trend).graph;
    ASSERT_NE(graph, nullptr);
    EXPECT_NEAR(graph->Get_x(), c.graph.x, 1e-3) << what;
    EXPECT_NEAR(graph->Get_y(), c.graph.y, 1e-3) << what;
    EXPECT_NEAR(graph->Get_width(), c.graph.w, 1e-3) << what;
    EXPECT_NEAR(graph->Get_height(), c.graph.h, 1e-3) << what;
    // The title goes with the chart's new top-left corner.
    EXPECT_NEAR(FindTrendParts(t.trend).title->Get_y(), c.chart.y, 1e-3) << what;
  }
}

TEST(Direct2DHandlerResizeTest, PartsInsideAnInstanceShiftByTheSizeChangeInsteadOfScaling) {
  SelectTestPage f;
  // The instance's rectangle part, 60 x 40 at its origin: handle 4 by (10, 6) grows the box by
  // (10, 6), and the part moves by that, keeping its size; handle 1 moves it the other way.
  Drag(f, f.Node("inst"), 4, {10, 6});
  ExpectBox(f.Node("inst/part"), {10, 6, 60, 40}, "handle 4");
  SelectTestPage g;
  Drag(g, g.Node("inst"), 1, {10, 6});
  ExpectBox(g.Node("inst/part"), {-10, -6, 60, 40}, "handle 1");
}

TEST(Direct2DHandlerResizeTest, ArcsAndTheBlockArcKeepTheLeastExtentOtherPresetsDoNot) {
  // Arcs, chords and pies are drawn by their tools from a centre, a radius and an arc.
  const struct {
    int kind;
    const char16_t *d;
    float least;
  } cases[] = {{119, nullptr, 2},
               {206, u"M20,170 A80,50 0 1,0 100,120", 2},
               {207, u"M20,170 A80,50 0 1,0 100,120 Z", 2},
               {208, u"M100,170 L20,170 A80,50 0 1,0 100,120 Z", 2},
               {100, nullptr, 0.5f}};
  for (const auto &c : cases) {
    SelectTestPage f;
    const CString d =
        c.d != nullptr ? CString(c.d) : BuildPresetShapePathData(c.kind, {20, 120}, {160, 100});
    CSvgNodeBase *shape = qm::test::AddNode(
        f.page, nullptr, DEF_NODE_PATH,
        {{u"d", d.GetString()}, {u"fill", u"none"}, {u"data-type", ExtShapeTypeName(c.kind)}});
    qm::test::RenderFrame(f.engine);
    const gfx::RectF box = TrackerBox(f, shape);
    const float w = box.right - box.left, h = box.bottom - box.top;
    ASSERT_GT(w, 10) << c.kind;
    ASSERT_GT(h, 10) << c.kind;
    // Dragged to within half a unit of the opposite corner.
    Drag(f, shape, 4, {0.5f - w, 0.5f - h});
    const gfx::RectF after = TrackerBox(f, shape);
    EXPECT_NEAR(after.right - after.left, c.least, 0.05) << c.kind;
    EXPECT_NEAR(after.bottom - after.top, c.least, 0.05) << c.kind;
  }
}

TEST(Direct2DHandlerResizeTest, ACircleStaysRound) {
  const struct {
    int handle;
    gfx::Point2F delta;
    float r, cx, cy;
  } cases[] = {
      // The circle at (100, 50) with radius 30: its box is 70..130 by 20..80.
      {4, {10, 3}, 35, 105, 55}, {4, {-10, 3}, 25, 95, 45},  {1, {3, 10}, 25, 105, 55},
      {2, {10, 3}, 35, 105, 45}, {3, {3, -10}, 25, 105, 45},
  };
  for (const auto &c : cases) {
    SelectTestPage f;
    Drag(f, f.Node("front"), c.handle, c.delta);
    CSvgNodeEllipse *e = Ellipse(f.Node("front"));
    EXPECT_NEAR(e->Get_r(), c.r, 1e-3) << c.handle << " " << c.delta.x;
    EXPECT_NEAR(e->Get_cx(), c.cx, 1e-3) << c.handle << " " << c.delta.x;
    EXPECT_NEAR(e->Get_cy(), c.cy, 1e-3) << c.handle << " " << c.delta.x;
  }
}

struct RotatedPage : SelectTestPage {
  CSvgNodeBase *group = nullptr;
  CSvgNodeBase *ellipse = nullptr;
  CSvgNodeBase *rect = nullptr;
  RotatedPage() {
    group = qm::test::AddNode(page, nullptr, DEF_NODE_G, {{u"id", u"spun"}});
    ellipse = qm::test::AddNode(page, group, DEF_NODE_ELLIPSE,
                                {{u"id", u"oval"},
                                 {u"cx", u"200"},
                                 {u"cy", u"200"},
                                 {u"rx", u"20"},
                                 {u"ry", u"10"},
                                 {u"rotate", u"90"},
                                 {u"center-x", u"200"},
                                 {u"center-y", u"200"},
                                 {u"fill", u"rgb(0,0,0)"}});
    rect = qm::test::AddNode(page, group, DEF_NODE_RECT,
                             {{u"id", u"tilted"},
                              {u"x", u"240"},
                              {u"y", u"170"},
                              {u"width", u"20"},
                              {u"height", u"60"},
                              {u"rotate", u"30"},
                              {u"fill", u"rgb(0,0,0)"}});
    qm::test::RenderFrame(engine);
  }
};

TEST(Direct2DHandlerResizeTest, ARotatedEllipseInsideIsFittedAgain) {
  RotatedPage f;
  // Handle 8 halves the group's height: the upright ellipse (major axis 20 along y after its
  // quarter turn) gets radii 10 and 5 and keeps its angle.
  const gfx::RectF box = TrackerBox(f, f.group);
  Drag(f, f.group, 8, {0, -(box.bottom - box.top) / 2});
  CSvgNodeEllipse *e = Ellipse(f.ellipse);
  EXPECT_NEAR(e->Get_rx(), 10, 1e-2);
  EXPECT_NEAR(e->Get_ry(), 5, 1e-2);
  EXPECT_NEAR(e->Get_pg_rotation(), 90, 1e-2);
}

TEST(Direct2DHandlerResizeTest, ARotatedRectangleInsideBecomesFourCorners) {
  RotatedPage f;
  Drag(f, f.group, 4, {20, 10});
  EXPECT_EQ(f.rect->Get_pg_type(), DEF_NODE_POLYRECT);
  const auto *points = static_cast<CSvgNodeRect *>(f.rect)->Get_points();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isfinite(points[i].x) && std::isfinite(points[i].y)) << i;
  }
  // The opposite corners of the four keep the rectangle's area apart from zero.
  EXPECT_GT(std::hypot(points[2].x - points[0].x, points[2].y - points[0].y), 10);
}

TEST(Direct2DHandlerResizeTest, ASquashedEllipseStepIsRefused) {
  RotatedPage f;
  // Both sides to nothing: the refit would divide 0 by 0 for its angle.
  const gfx::RectF box = TrackerBox(f, f.group);
  Drag(f, f.group, 4, {-(box.right - box.left), -(box.bottom - box.top)});
  CSvgNodeEllipse *e = Ellipse(f.ellipse);
  EXPECT_FLOAT_EQ(e->Get_rx(), 20);
  EXPECT_FLOAT_EQ(e->Get_ry(), 10);
  EXPECT_FLOAT_EQ(e->Get_pg_rotation(), 90);
}

TEST(Direct2DHandlerResizeTest, ABoxOfNoWidthKeepsItsXAndStillGrowsInHeight) {
  SelectTestPage f;
  CSvgNodeBase *thin = qm::test::AddNode(
      f.page, nullptr, DEF_NODE_RECT,
      {{u"id", u"sliver"}, {u"x", u"300"}, {u"y", u"20"}, {u"width", u"0"}, {u"height", u"40"}});
  qm::test::RenderFrame(f.engine);
  const struct {
    int handle;
    float height;
  } cases[] = {{1, 30}, {4, 40}, {8, 50}, {7, 50}};
  for (const auto &c : cases) {
    Drag(f, thin, c.handle, {10, 10});
    EXPECT_FLOAT_EQ(RectBox(thin).x, 300) << c.handle;
    EXPECT_FLOAT_EQ(RectBox(thin).w, 0) << c.handle;
    EXPECT_FLOAT_EQ(RectBox(thin).h, c.height) << c.handle;
  }
}

bool AllFinite(SelectTestPage &f, const std::vector<std::string> &ids) {
  for (const std::string &id : ids) {
    CSvgNodeBase *n = f.Node(id);
    if (n->Get_pg_type() == DEF_NODE_RECT) {
      const Box b = RectBox(n);
      if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.w) || !std::isfinite(b.h))
        return false;
    } else if (n->Get_pg_type() == DEF_NODE_POLYRECT) {
      for (int i = 0; i < 4; ++i) {
        const auto p = static_cast<CSvgNodeRect *>(n)->Get_points()[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
          return false;
      }
    } else if (auto *e = dynamic_cast<CSvgNodeEllipse *>(n)) {
      for (float v :
           {e->Get_cx(), e->Get_cy(), e->Get_r(), e->Get_rx(), e->Get_ry(), e->Get_pg_rotation()})
        if (!std::isfinite(v))
          return false;
    }
  }
  return true;
}

TEST(Direct2DHandlerResizeTest, RandomDragsWriteFiniteNumbersOnly) {
  RotatedPage f;
  CSvgNodeBase *flat = qm::test::AddNode(
      f.page, f.group, DEF_NODE_RECT,
      {{u"id", u"flatbox"}, {u"x", u"220"}, {u"y", u"240"}, {u"width", u"0"}, {u"height", u"0"}});
  qm::test::RenderFrame(f.engine);
  const std::vector<std::string> ids = {"back", "front", "o1",     "i1",
                                        "i2",   "oval",  "tilted", "flatbox"};
  const std::vector<CSvgNodeBase *> handles = {f.Node("back"), f.Node("front"), f.Node("outer"),
                                               f.group, flat};
  std::mt19937 random(47);
  std::uniform_int_distribution<int> handle(1, 8), which(0, int(handles.size()) - 1);
  std::uniform_real_distribution<float> delta(-200, 200);
  std::bernoulli_distribution exact(0.3);
  for (int i = 0; i < 300; ++i) {
    CSvgNodeBase *node = handles[std::size_t(which(random))];
    const gfx::RectF box = TrackerBox(f, node);
    // Some drags go exactly onto the opposite side, leaving a box of no extent.
    const gfx::Point2F d = exact(random)
                               ? gfx::Point2F{-(box.right - box.left), -(box.bottom - box.top)}
                               : gfx::Point2F{delta(random), delta(random)};
    Drag(f, node, handle(random), d);
    ASSERT_TRUE(AllFinite(f, ids)) << "step " << i;
  }
}

} // namespace
