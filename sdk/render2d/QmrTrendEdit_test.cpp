/*
 * Exercises interactive editing of a trend chart: picking a part by click, drawing and hitting its
 * handles, dragging a handle, moving and resizing. Each test starts from a page that is loaded and
 * rendered once, since the layout boxes and the render transform used for clicks come from a
 * render. The steps then share state: the click stores the picked part on the trend node,
 * SaveStartBoxes keeps the box that later deltas are measured from, and the engine's hit handle
 * tells DragElement which edge to move. Results are read back from the nodes' attributes or from
 * pixels of the drawn frame.
 */
#include "sdk/render2d/QmrTrend.h"
#include "tests/support/TreePaths.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::test::Rgba;

// The fixture chart fills 600 x 400; its graph stands at (60, 40), 500 x 300, over the x view
// 100..200 and the y view 0..100. The chart is the one selected object.
class TrendEditTest : public ::testing::Test {
protected:
  // The selection has to hold exactly the trend, because HitTestPart takes no part when a second
  // object is selected. A failed ASSERT here keeps the test body from running with a null trend.
  void SetUp() override {
    ASSERT_TRUE(qm::test::LoadPageFile(page, QM_FIXTURES_DIR + "/render/trend/layout.svg"));
    trend = NodeCast<CSvgNodePgTrend>(page.GetRootObject()->GetFirstChild());
    ASSERT_NE(trend, nullptr);
    engine.SetSvgHandler(&page);
    Render();
    engine.GetSelection() = {trend};
  }
  // The result starts at -1, so a render that never reports success fails the check too.
  qm::test::Frame Render() {
    int result = -1;
    qm::test::Frame frame = qm::test::RenderFrame(engine, &result);
    EXPECT_EQ(result, 0);
    return frame;
  }
  // The lookup is dereferenced unchecked, so the engine must already hold a render object for the
  // trend.
  CQmrTrend &Object() { return *static_cast<CQmrTrend *>(engine.FindRenderObject(trend)); }
  CSvgNodePgTrendGraph *Graph() { return FindTrendParts(trend).graph; }
  CSvgNodePgTrendTitle *Title() { return FindTrendParts(trend).title; }
  // HitTestPart and the mouse handlers take view coordinates, while the tests think in chart
  // coordinates. The transform belongs to the last render, so call this after Render when the zoom
  // or the layout has changed.
  gfx::Point2F View(gfx::Point2F local) { return Object().renderTransform.TransformPoint(local); }
  // Selects a part by a click at a local point.
  void SelectAt(gfx::Point2F local) {
    // A failed ASSERT in a helper leaves only the helper: the start boxes are then not saved, but
    // the calling test goes on.
    ASSERT_TRUE(Object().HitTestPart(View(local)));
    Object().SaveStartBoxes();
  }
  // Draws the handles on top of the frame already in the target, outside the normal render pass,
  // and returns a copy of the pixels. The brush is pure blue, which the pixel checks rely on, and
  // 5 is half the side of a handle.
  qm::test::Frame DrawHandles() {
    gfx::RenderTarget *target = engine.GetRenderTarget();
    std::unique_ptr<gfx::SolidColorBrush> brush;
    target->CreateSolidColorBrush({0, 0, 1, 1}, 1, brush);
    target->BeginDraw();
    // The handles are drawn through the object's own target pointer, so it is set here before the
    // call.
    Object().target = target;
    handlesDrawn = Object().DrawSelectionHandles(*brush, 5);
    EXPECT_EQ(target->EndDraw(), gfx::Result::Ok);
    qm::test::Frame frame;
    engine.GetWindowRenderTarget()->CopyFrame(frame.pixels, frame.size, frame.stride);
    return frame;
  }

  CSvgHandler page;
  CSvgNodePgTrend *trend = nullptr;
  CDirect2DHandler engine{700, 500};
  bool handlesDrawn = false;
};

TEST_F(TrendEditTest, ClickedPartsInOrderAndTheClickFlags) {
  CQmrTrend &t = Object();
  EXPECT_TRUE(t.HitTest(View({300, 200})));
  EXPECT_FALSE(t.HitTest(View({650, 200})));
  // The title moved over the graph wins over it.
  Title()->Set_y(150, true);
  Title()->Set_y_flag(true);
  Render();
  const gfx::RectF title = t.GetLayout().titleBox;
  const gfx::RectF graph = t.GetLayout().graph;
  // Guards the setup: unless the title really lies below the graph's top edge, the click would
  // prove nothing about which part wins.
  ASSERT_GT(title.top, graph.top);
  const gfx::Point2F inTitle{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
  ASSERT_TRUE(t.HitTestPart(View(inTitle)));
  EXPECT_EQ(trend->Get_TrendComponent_Node(), Title());
  EXPECT_TRUE(t.partSelected);
  EXPECT_FALSE(t.partClickedAgain);
  EXPECT_EQ(t.selectedPartBox.top, title.top);
  ASSERT_TRUE(t.HitTestPart(View({400, 300})));
  EXPECT_EQ(trend->Get_TrendComponent_Node(), Graph());
  // The flag says that some part was already selected at the click, not that the same one was hit:
  // here the selection went from the title to the graph.
  EXPECT_TRUE(t.partClickedAgain);
  EXPECT_EQ(t.selectedPartBox.left, 60);
  // Outside every part the selection goes, and with two objects selected no part is taken.
  EXPECT_FALSE(t.HitTestPart(View({650, 450})));
  EXPECT_EQ(trend->Get_TrendComponent_Node(), nullptr);
  EXPECT_FALSE(t.partSelected);
  // The same point picked the graph a moment ago; only the second selected object makes it fail
  // now.
  engine.GetSelection().push_back(page.GetRootObject());
  EXPECT_FALSE(t.HitTestPart(View({400, 300})));
  EXPECT_EQ(trend->Get_TrendComponent_Node(), nullptr);
}

// Goes through the engine's mouse handlers instead of calling the object, so press, move and
// release have to work together. Each case checks that the expected target moved and that the
// other two stayed.
TEST_F(TrendEditTest, AClickOnTheSelectedChartPicksThePartAndADragMovesThatPart) {
  const gfx::RectF title = Object().GetLayout().titleBox;
  const gfx::Point2F inTitle{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
  const double titleX = Title()->Get_x(), titleY = Title()->Get_y();
  const double graphX = Graph()->Get_x(), graphY = Graph()->Get_y();
  const struct {
    gfx::Point2F local;
    bool titleMoves, graphMoves, chartMoves;
  } cases[] = {
      {inTitle, true, false, false},
      {{400, 300}, false, true, false},
      // No part under the pointer: the whole chart is dragged.
      {{102, 2}, false, false, true},
  };
  // Positions, translation and picked part are put back before every case, then rendered, so that
  // no case starts from the drag before it.
  for (const auto &c : cases) {
    Title()->Set_x(titleX, true);
    Title()->Set_y(titleY, true);
    Graph()->Set_x(graphX, true);
    Graph()->Set_y(graphY, true);
    trend->Set_pg_xtranslate(0, true);
    trend->Set_pg_ytranslate(0, true);
    trend->Set_TrendComponent_Node(nullptr);
    Render();
    engine.GetSelection() = {trend};
    const gfx::Point2F at = View(c.local);
    engine.OnLButtonDown(int(at.x), int(at.y));
    // The press must keep the chart selected; it may only change which part of it is picked.
    ASSERT_EQ(engine.GetSelection(), std::vector<CSvgNodeBase *>{trend});
    EXPECT_EQ(Object().partSelected, c.titleMoves || c.graphMoves) << c.local.x;
    engine.OnMouseMove(int(at.x) - 10, int(at.y) - 10);
    engine.OnLButtonUp(int(at.x) - 10, int(at.y) - 10);
    EXPECT_EQ(Title()->Get_x() != titleX || Title()->Get_y() != titleY, c.titleMoves) << c.local.x;
    EXPECT_EQ(Graph()->Get_x() != graphX || Graph()->Get_y() != graphY, c.graphMoves) << c.local.x;
    EXPECT_EQ(trend->Get_pg_xtranslate() != 0, c.chartMoves) << c.local.x;
  }
  // A click away from the chart drops it and its part.
  const gfx::Point2F away = View({650, 450});
  engine.OnLButtonDown(int(away.x), int(away.y));
  engine.OnLButtonUp(int(away.x), int(away.y));
  EXPECT_TRUE(engine.GetSelection().empty());
  EXPECT_EQ(trend->Get_TrendComponent_Node(), nullptr);
}

TEST_F(TrendEditTest, SeriesHitWithinFiveViewPixelsOfItsLineAtEveryZoom) {
  // The first series runs from (110, 310) to (210, 160) in the chart; its normal is (3, 2).
  const float nx = 3 / std::sqrt(13.0f), ny = 2 / std::sqrt(13.0f);
  for (float zoom : {1.0f, 3.0f}) {
    ASSERT_TRUE(engine.SetZoomScale(zoom));
    Render();
    // Taken after the render, because the transform changes with the zoom. The offsets are added
    // to this view point and so stay view pixels: at zoom 3, 7 pixels are only 2.33 chart units
    // and must still miss the line.
    const gfx::Point2F mid = View({160, 235});
    const struct {
      float away;
      int type;
    } cases[] = {{0, DEF_NODE_PG_TRENDSERIES},
                 {4, DEF_NODE_PG_TRENDSERIES},
                 {-4, DEF_NODE_PG_TRENDSERIES},
                 {7, DEF_NODE_PG_TRENDGRAPH},
                 {-7, DEF_NODE_PG_TRENDGRAPH}};
    for (const auto &c : cases) {
      // The call succeeds at 7 pixels too, since the graph lies under the line and is picked
      // instead.
      ASSERT_TRUE(Object().HitTestPart({mid.x + nx * c.away, mid.y + ny * c.away}));
      CSvgNodeBase *hit = trend->Get_TrendComponent_Node();
      EXPECT_EQ(hit->Get_pg_type(), c.type) << zoom << " " << c.away;
      if (c.type == DEF_NODE_PG_TRENDSERIES) {
        EXPECT_EQ(CString(hit->Get_id()), CString(u"first"));
      }
    }
  }
}

TEST_F(TrendEditTest, OutlineThreeOutHandlesAndTheActiveOneRed) {
  SelectAt({400, 300});
  engine.SetHitHandle(trend, 21);
  const qm::test::Frame frame = DrawHandles();
  EXPECT_TRUE(handlesDrawn);
  CQmrTrend &t = Object();
  // Codes 21 to 24 are the corners, 25 to 28 the middles of the left, top, right and bottom edges.
  // The code minus 21 is the index into elementHandles.
  const struct {
    int code;
    gfx::Point2F centre;
  } handles[] = {{21, {60, 40}},  {22, {560, 40}}, {23, {60, 340}},  {24, {560, 340}},
                 {25, {60, 190}}, {26, {310, 40}}, {27, {560, 190}}, {28, {310, 340}}};
  for (const auto &h : handles) {
    const gfx::RectF &r = t.elementHandles[h.code - 21];
    EXPECT_EQ(r.left, h.centre.x - 5) << h.code;
    EXPECT_EQ(r.bottom, h.centre.y + 5) << h.code;
    // Unlike HitTestPart, this takes chart coordinates, so no View call is needed.
    EXPECT_EQ(t.HitTestElement(h.centre), h.code);
    EXPECT_EQ(t.HitTestElement({h.centre.x + 4.5f, h.centre.y - 4.5f}), h.code);
  }
  // The handle around (60, 40) ends at x = 65, so 66 lies just outside.
  EXPECT_EQ(t.HitTestElement({66, 40}), -1);
  const Rgba active = frame.At(61, 41);
  EXPECT_GT(active.r, 200) << active;
  EXPECT_LT(active.g, 150) << active;
  const Rgba idle = frame.At(561, 341);
  EXPECT_FALSE(idle.r > 200 && idle.g < 150) << idle;
  // The dashed outline runs 3 pixels outside the graph's left edge.
  int blue = 0, other = 0;
  // These rows lie between the corner handle, which ends at y = 45, and the left middle one, which
  // starts at 185, so only the outline can be blue here. Both counts must be high: a solid line
  // would leave no gaps, a missing one no blue.
  for (int y = 100; y < 140; ++y) {
    const Rgba c = frame.At(57, y);
    (c.b > 200 && c.r < 80 ? blue : other) += 1;
  }
  EXPECT_GT(blue, 10);
  EXPECT_GT(other, 10);
  EXPECT_FALSE(frame.At(60, 120).b > 200 && frame.At(60, 120).r < 80);
  // A thin handle is also hit just outside a corner.
  t.elementHandles[0] = {10, 10, 11, 20};
  // The handle is 1 wide. Half a unit beyond its corner still hits, while 1.5 units to the right
  // does not.
  EXPECT_EQ(t.HitTestElement({11.5f, 20.5f}), 21);
  EXPECT_EQ(t.HitTestElement({12.5f, 20.5f}), -1);
}

TEST_F(TrendEditTest, LegendHasNoHandlesAndSeriesNoOutline) {
  SelectAt({400, 300});
  DrawHandles();
  // Shows that the graph's handles were live before the legend is picked; the later -1 at the same
  // point proves that they were dropped.
  ASSERT_EQ(Object().HitTestElement({60, 40}), 21);
  const gfx::RectF legend = Object().GetLayout().legendBox;
  SelectAt({(legend.left + legend.right) / 2, (legend.top + legend.bottom) / 2});
  ASSERT_EQ(trend->Get_TrendComponent_Node()->Get_pg_type(), DEF_NODE_PG_TRENDLEGEND);
  DrawHandles();
  EXPECT_TRUE(handlesDrawn);
  EXPECT_EQ(Object().HitTestElement({60, 40}), -1);
  SelectAt({160, 235});
  DrawHandles();
  EXPECT_FALSE(handlesDrawn);
}

TEST_F(TrendEditTest, DraggingGraphHandlesStopsAtTheLabelMargins) {
  SelectAt({400, 300});
  const TrendLayoutPass &layout = Object().GetLayout();
  const double rightEdge = 600 - layout.wx / 2;
  // Each delta counts from the box saved at the click, not from the case before. Code 26 moves
  // only the top edge: y goes from 40 to 60 and the height from 300 to 280, the 30 sideways being
  // ignored. Code 21 would put the left edge at 660, but it stops at the right edge 560 with width
  // 0.
  const struct {
    int code;
    gfx::Point2F delta;
    double x, y, width, height; // height < 0: not checked
  } cases[] = {
      {22, {1000, 0}, 60, 40, rightEdge - 60, -1},
      {21, {600, 0}, 560, 40, 0, -1},
      {26, {30, 20}, 60, 60, 500, 280},
      {27, {-100, 50}, 60, 40, 400, -1},
  };
  for (const auto &c : cases) {
    engine.SetHitHandle(trend, c.code);
    ASSERT_TRUE(Object().DragElement(c.delta));
    EXPECT_NEAR(Graph()->Get_x(), c.x, 1e-3) << c.code;
    EXPECT_NEAR(Graph()->Get_y(), c.y, 1e-3) << c.code;
    EXPECT_NEAR(Graph()->Get_width(), c.width, 1e-3) << c.code;
    if (c.height >= 0) {
      EXPECT_NEAR(Graph()->Get_height(), c.height, 1e-3) << c.code;
    }
  }
  // The tracker follows the unclamped box.
  EXPECT_EQ(Object().dragTracker[1].x, 460);
  // A box without extent gives zeros, never a division by zero.
  Object().selectedPartBox = {100, 100, 100, 100};
  engine.SetHitHandle(trend, 24);
  ASSERT_TRUE(Object().DragElement({10, 10}));
  for (const gfx::Point2F &p : Object().dragTracker) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
  EXPECT_EQ(Graph()->Get_width(), 0);
  EXPECT_EQ(Graph()->Get_height(), 0);
  EXPECT_TRUE(std::isfinite(Graph()->Get_x()) && std::isfinite(Graph()->Get_y()));
  // Nothing selected: nothing dragged.
  trend->Set_TrendComponent_Node(nullptr);
  EXPECT_FALSE(Object().DragElement({10, 10}));
}

TEST_F(TrendEditTest, MovingTheTrendTheGraphAndTheTitle) {
  // The whole chart moves from its translation at the press.
  trend->Set_pg_xtranslate(7, true);
  Object().SaveStartBoxes();
  Object().MoveElement({10, -5}, true);
  // The 10 is added to the 7 that SaveStartBoxes recorded, not to zero.
  EXPECT_EQ(trend->Get_pg_xtranslate(), 17);
  EXPECT_EQ(trend->Get_pg_ytranslate(), -5);
  trend->Set_pg_xtranslate(0, true);
  trend->Set_pg_ytranslate(0, true);
  const struct { bool x, y; } axes[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  // The graph is not put back between the cases; at 500 x 300 it still covers (400, 300), which
  // the ASSERT on the picked part confirms. The render has to follow the visibility change,
  // because the margins come from the new layout.
  for (const auto &a : axes) {
    trend->Set_XaxisVisible(a.x, true);
    trend->Set_YaxisVisible(a.y, true);
    Render();
    SelectAt({400, 300});
    ASSERT_EQ(trend->Get_TrendComponent_Node(), Graph());
    const TrendLayoutPass &l = Object().GetLayout();
    const double w = Graph()->Get_width(), h = Graph()->Get_height();
    const double xLabels = 1.3 * l.hx;
    // The margins depend on both axes. With either axis shown, half of wx stays free on the right
    // and half of hy on top; with neither, all four margins are 0, so the graph runs from (0, 0)
    // to (100, 100), that is 600 - 500 and 400 - 300.
    const double yLabels = a.x ? 5 + 1.1 * l.wy : 1.2 * l.wy;
    const double right = a.y ? l.wx / 2 : (a.x ? l.wx / 2 : 0);
    const double bottom = a.x ? xLabels : (a.y ? l.hy / 2 : 0);
    Object().MoveElement({1000, 1000}, true);
    EXPECT_NEAR(Graph()->Get_x(), 600 - right - w, 1e-3) << a.x << a.y;
    EXPECT_NEAR(Graph()->Get_y(), 400 - bottom - h, 1e-3) << a.x << a.y;
    const double left = a.y ? yLabels : (a.x ? l.wx / 2 : 0);
    const double top = a.x ? l.hy / 2 : (a.y ? l.hy / 2 : 0);
    Object().MoveElement({-1000, -1000}, true);
    EXPECT_NEAR(Graph()->Get_x(), left, 1e-3) << a.x << a.y;
    EXPECT_NEAR(Graph()->Get_y(), top, 1e-3) << a.x << a.y;
  }
  // The title is kept inside the chart.
  trend->Set_XaxisVisible(true, true);
  trend->Set_YaxisVisible(true, true);
  Render();
  const gfx::RectF title = Object().GetLayout().titleBox;
  SelectAt({(title.left + title.right) / 2, (title.top + title.bottom) / 2});
  ASSERT_EQ(trend->Get_TrendComponent_Node(), Title());
  Object().MoveElement({-1000, 20}, true);
  // The title's x is its middle and its y is its top, so the smallest x is half its width and the
  // largest y is 400 less its full height.
  EXPECT_NEAR(Title()->Get_x(), Title()->Get_width() / 2, 1e-3);
  EXPECT_NEAR(Title()->Get_y(), title.top + 20, 1e-3);
  Object().MoveElement({0, 1000}, true);
  EXPECT_NEAR(Title()->Get_y(), 400 - Title()->Get_height(), 1e-3);
}

TEST_F(TrendEditTest, ResizeKeepsTheGraphsDistancesOrItsWidthWhenItWouldTurnNegative) {
  // The graph keeps 60 on the left and 40 on the right, so its width becomes 300 - 60 - 40 = 200;
  // vertically 200 - 40 - 60 = 100.
  const gfx::Point2F smaller[4] = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
  Object().ResizeToRect(smaller, smaller, true);
  EXPECT_EQ(trend->Get_width(), 300);
  EXPECT_EQ(trend->Get_height(), 200);
  EXPECT_EQ(Graph()->Get_x(), 60);
  EXPECT_EQ(Graph()->Get_width(), 200);
  EXPECT_EQ(Graph()->Get_y(), 40);
  EXPECT_EQ(Graph()->Get_height(), 100);
  EXPECT_EQ(Object().nodeCorners[2].x, 300);
  EXPECT_TRUE(Object().updateFlag);
  // The title sits at the new top-left, moved inside.
  EXPECT_NEAR(Title()->Get_x(), Title()->Get_width() / 2, 1e-3);
  EXPECT_EQ(Title()->Get_y(), 0);
  Render();
  // At 70 wide the graph would get 70 - 60 - 40 = -30, so the horizontal change is refused for
  // chart and graph alike. The height is handled on its own: 150 - 40 - 60 = 50 is accepted.
  const gfx::Point2F narrow[4] = {{10, 0}, {80, 0}, {80, 150}, {10, 150}};
  Object().ResizeToRect(narrow, narrow, true);
  EXPECT_EQ(trend->Get_x(), 0);
  EXPECT_EQ(trend->Get_width(), 300);
  EXPECT_EQ(Graph()->Get_x(), 60);
  EXPECT_EQ(Graph()->Get_width(), 200);
  EXPECT_EQ(trend->Get_height(), 150);
  EXPECT_EQ(Graph()->Get_height(), 50);
}

} // namespace
