/*
 * Drives the point editing of CQmrPolygon and checks what it writes back into the node's points
 * text. A rendered page supplies view points; a test then calls an edit such as MovePointHandle,
 * MoveEndPoint or CommitPoints on the render object and reads the text from the node. A line with
 * a link child is edited by its segments, a plain one by its vertices, so the same handle index
 * means different things in the two. Several drags render between steps, so that the next step
 * meets view points made from the text just written. Hit testing, handle drawing and crossing
 * geometry are checked on the same kind of page.
 */
#include "sdk/render2d/QmrPolygon.h"

#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using qm::test::Rgba;

// A page with one polyline (a link line when `link`), drawn once so that its view points are
// those of the text.
struct LinePage {
  qm::test::RenderTestPage f{200, 100};
  CSvgNodePoly *line = nullptr;
  // Stays null for a plain line, so a test may follow it only when the page was built with linked
  // true.
  CSvgNodePgLink *link = nullptr;

  explicit LinePage(const char16_t *points, bool linked = true, int code = DEF_NODE_POLYLINE) {
    line = static_cast<CSvgNodePoly *>(f.Add(
        nullptr, code, {{u"points", points}, {u"stroke", u"rgb(0,0,255)"}, {u"fill", u"none"}}));
    // The link child makes handle k stand for the segment from point k to point k + 1; without it
    // k is the vertex itself.
    if (linked)
      link = static_cast<CSvgNodePgLink *>(f.Add(line, DEF_NODE_PG_LINK));
    f.Render();
  }
  // Dereferences without a check, so the line must already have its render object; the Render in
  // the constructor sees to that.
  CQmrPolygon &Object() { return *f.ObjectAs<CQmrPolygon>(line); }
  std::string Points() const { return qm::ToUtf8(CString(line->Get_points())); }
};

// The points text of plain numbers, as the editing writes it.
std::string Text(std::initializer_list<gfx::Point2F> list) {
  // The six decimals of %f matter because the tests compare strings: {60, 20} becomes
  // "60.000000,20.000000". A result in this form therefore shows that the points were rewritten,
  // while "60,20" shows that the original text was left alone.
  std::string out;
  for (const gfx::Point2F &p : list) {
    char item[64];
    std::snprintf(item, sizeof item, "%f,%f ", double(p.x), double(p.y));
    out += item;
  }
  // Every item ends in a space and the last one has to go; an empty list has none, and pop_back on
  // an empty string is undefined.
  if (!out.empty())
    out.pop_back();
  return out;
}

TEST(QmrPolygonEditTest, MovePointHandleTable) {
  struct Case {
    const char *name;
    const char16_t *points;
    bool linked;
    int k;
    gfx::Point2F current, previous;
    std::string expected;
    // Inserting points in front of the dragged segment shifts its index, so the engine's handle
    // has to follow or the next move would drag another segment.
    int handleAfter; // the engine's handle after the call (it starts as k)
  };
  const char16_t *route = u"10,80 50,80 50,20 150,20 150,60";
  const char16_t *step = u"10,50 100,50 100,90 190,90";
  // A middle segment moves only across its own direction, taking both its points along: segment 2
  // of route goes from y 20 to 30 for a dy of 10. An end segment pulled across has to keep its
  // outer point, so two points are inserted halfway between that point and the pointer: x 10 and
  // pointer x 60 give 35 for the first segment, 150 and 190 give 170 for the last. With only two
  // points, the far end moves along with the dragged piece, to (180, 20).
  const Case cases[] = {
      {"plain vertex follows the pointer",
       u"10,10 50,10 50,50",
       false,
       1,
       {60, 20},
       {50, 10},
       Text({{10, 10}, {60, 20}, {50, 50}}),
       1},
      {"horizontal middle segment by dy",
       route,
       true,
       2,
       {90, 30},
       {90, 20},
       Text({{10, 80}, {50, 80}, {50, 30}, {150, 30}, {150, 60}}),
       2},
      {"horizontal drag of a horizontal segment moves it by dy only",
       route,
       true,
       2,
       {110, 23},
       {90, 20},
       Text({{10, 80}, {50, 80}, {50, 23}, {150, 23}, {150, 60}}),
       2},
      {"vertical middle segment by dx",
       route,
       true,
       1,
       {57, 60},
       {50, 40},
       Text({{10, 80}, {57, 80}, {57, 20}, {150, 20}, {150, 60}}),
       1},
      {"first segment across gets a dog-leg",
       step,
       true,
       0,
       {60, 30},
       {60, 50},
       Text({{10, 50}, {35, 50}, {35, 30}, {100, 30}, {100, 90}, {190, 90}}),
       2},
      {"first segment along keeps its points",
       step,
       true,
       0,
       {70, 52},
       {60, 50},
       Text({{10, 50}, {100, 50}, {100, 90}, {190, 90}}),
       0},
      {"last segment across",
       step,
       true,
       2,
       {150, 70},
       {150, 90},
       Text({{10, 50}, {100, 50}, {100, 70}, {170, 70}, {170, 90}, {190, 90}}),
       2},
      {"two points become four",
       u"20,50 180,50",
       true,
       0,
       {100, 20},
       {100, 50},
       Text({{20, 50}, {60, 50}, {60, 20}, {180, 20}}),
       2},
      {"end segment without movement writes nothing",
       step,
       true,
       0,
       {60, 50},
       {60, 50},
       "10,50 100,50 100,90 190,90",
       0},
  };
  for (const Case &c : cases) {
    LinePage p(c.points, c.linked);
    // The engine starts on the dragged handle, so handleAfter shows whether the call moved it: 0
    // becomes 2 when two points go in before the first segment, but 2 stays 2 when they go in
    // after the last.
    p.f.engine.SetHitHandle(p.line, c.k);
    p.Object().MovePointHandle(c.current, c.previous, c.k, false, false);
    EXPECT_EQ(p.Points(), c.expected) << c.name;
    EXPECT_EQ(p.f.engine.GetHitHandle(), c.handleAfter) << c.name;
  }
}

TEST(QmrPolygonEditTest, HiddenLinksAndStaleHandlesChangeNothing) {
  const struct {
    const char *name;
    bool linked;
    bool hidden;
    bool drawn;
    int k;
  } cases[] = {
      {"hidden link", true, true, true, 1},
      {"segment before the first", true, false, true, -1},
      {"segment past the last", true, false, true, 3},
      {"vertex past the last", false, false, true, 4},
      {"not drawn yet", true, false, false, 1},
  };
  // Kept in its short form on purpose: writing back even unchanged points would turn 10 into
  // 10.000000 and fail the comparison. Four points give segments 0 to 2 and vertices 0 to 3, which
  // is why 3 is stale for a link and 4 for a plain line.
  const std::string original = "10,50 100,50 100,90 190,90";
  for (const auto &c : cases) {
    qm::test::RenderTestPage f;
    auto *line = static_cast<CSvgNodePoly *>(
        f.Add(nullptr, DEF_NODE_POLYLINE, {{u"points", u"10,50 100,50 100,90 190,90"}}));
    if (c.linked)
      static_cast<CSvgNodePgLink *>(f.Add(line, DEF_NODE_PG_LINK))->Set_hidden(c.hidden);
    if (c.drawn) {
      f.Render();
    } else {
      // Creates the render object without rendering, so it exists but has no view points from a
      // frame to edit.
      ASSERT_TRUE(f.engine.CreateRenderObject(line));
    }
    auto *object = f.ObjectAs<CQmrPolygon>(line);
    ASSERT_NE(object, nullptr) << c.name;
    // The last two arguments are release and Alt. With both set and a movement of (20, -60), a
    // split, a move or a tidying that slipped through would show up in the text.
    object->MovePointHandle({120, 10}, {100, 70}, c.k, true, true);
    EXPECT_EQ(qm::ToUtf8(CString(line->Get_points())), original) << c.name;
  }
}

TEST(QmrPolygonEditTest, AltSplitsOnceIntoFiveSegmentsAndReleaseTidies) {
  LinePage p(u"10,80 50,80 50,20 150,20 150,60");
  p.f.engine.SetHitHandle(p.line, 2);
  // The splitting call itself moves nothing, although the pointer went 10 down. Segment 2 becomes
  // segments 2 to 6: four of zero length, two at either end, and between them the full-length one
  // from point 4 to point 5, which the handle now names.
  p.Object().MovePointHandle({100, 30}, {100, 20}, 2, false, true);
  EXPECT_EQ(p.Points(), Text({{10, 80},
                              {50, 80},
                              {50, 20},
                              {50, 20},
                              {50, 20},
                              {150, 20},
                              {150, 20},
                              {150, 20},
                              {150, 60}}));
  EXPECT_EQ(p.f.engine.GetHitHandle(), 4);
  // The next move of the same drag drags the middle piece and splits no more.
  p.f.Render();
  // Only points 4 and 5 go to y 30. Their neighbours stay at y 20, so the zero-length segments 3
  // and 5 open into vertical connections and the line remains orthogonal.
  p.Object().MovePointHandle({100, 40}, {100, 30}, 4, false, true);
  EXPECT_EQ(p.Object().pointCount, 9);
  EXPECT_EQ(p.Points(), Text({{10, 80},
                              {50, 80},
                              {50, 20},
                              {50, 20},
                              {50, 30},
                              {150, 30},
                              {150, 20},
                              {150, 20},
                              {150, 60}}));
  p.f.Render();
  // Releases without movement, so the change in the text comes from tidying alone. The repeated
  // points go, and so do the spikes at y 20: (50, 20) lies on the column from (50, 80) to (50,
  // 30). Nine points shrink to five.
  p.Object().MovePointHandle({100, 40}, {100, 40}, 4, true, true);
  EXPECT_EQ(p.Points(), Text({{10, 80}, {50, 80}, {50, 30}, {150, 30}, {150, 60}}));
  // A new drag may split again.
  p.f.Render();
  // After tidying, the horizontal piece is segment 2 again, and five points split into nine as
  // before. This would fail if the mark that stops a second split outlived the release.
  p.Object().MovePointHandle({100, 35}, {100, 30}, 2, false, true);
  p.f.Render();
  EXPECT_EQ(p.Object().pointCount, 9);
}

TEST(QmrPolygonEditTest, MoveEndPointKeepsTheEndSegmentOrthogonal) {
  struct Case {
    const char *name;
    const char16_t *points;
    bool start;
    gfx::Point2F to;
    std::string expected;
  };
  const char16_t *corner = u"20,50 100,50 100,90";
  const char16_t *route = u"20,80 100,80 100,20 160,20";
  // The neighbour of the moved end takes over one coordinate so that the end segment stays
  // straight: in route, moving the start to (25, 70) lifts (100, 80) to (100, 70). Two points have
  // no corner to adjust, so one is inserted at the end's new x and old y, here (30, 50). With
  // three points the corner is rebuilt from both ends, which is why x 98 snaps to the 100 of the
  // far point.
  const Case cases[] = {
      {"two points, start", u"20,50 180,50", true, {30, 70}, Text({{30, 70}, {30, 50}, {180, 50}})},
      {"two points, end",
       u"20,50 180,50",
       false,
       {170, 20},
       Text({{20, 50}, {170, 50}, {170, 20}})},
      {"three points, start", corner, true, {30, 40}, Text({{30, 40}, {100, 40}, {100, 90}})},
      {"three points, end", corner, false, {120, 95}, Text({{20, 50}, {120, 50}, {120, 95}})},
      {"three points, start near the corner's column",
       u"20,50 98,50 100,90",
       true,
       {30, 40},
       Text({{30, 40}, {100, 40}, {100, 90}})},
      {"four points, start",
       route,
       true,
       {25, 70},
       Text({{25, 70}, {100, 70}, {100, 20}, {160, 20}})},
      {"four points, end",
       route,
       false,
       {170, 30},
       Text({{20, 80}, {100, 80}, {100, 30}, {170, 30}})},
      {"four points, vertical first segment",
       u"20,20 20,80 100,80 100,20",
       true,
       {30, 10},
       Text({{30, 10}, {30, 80}, {100, 80}, {100, 20}})},
  };
  for (const Case &c : cases) {
    LinePage p(c.points);
    // The final true marks the release, which commits the points and must leave the edit buffer
    // empty.
    p.Object().MoveEndPoint(c.to, c.start, true);
    EXPECT_EQ(p.Points(), c.expected) << c.name;
    EXPECT_TRUE(p.Object().editBuffer.empty()) << c.name;
  }
}

TEST(QmrPolygonEditTest, MoveEndPointStepsBuildOnTheirEditBuffer) {
  LinePage p(u"20,80 100,80 100,20 160,20");
  p.Object().MoveEndPoint({25, 70}, true, false);
  p.Object().MoveEndPoint({30, 60}, true, false);
  EXPECT_EQ(p.Points(), Text({{30, 60}, {100, 60}, {100, 20}, {160, 20}}));
  // The release empties the buffer, so that the next drag reads the points again.
  p.Object().MoveEndPoint({30, 60}, true, true);
  p.line->Set_points(u"20,80 100,80 100,20 160,20", false);
  p.f.Render();
  p.Object().MoveEndPoint({170, 30}, false, true);
  // A buffer left over from the first drag would put the start at (30, 60) instead of the (20, 80)
  // just set.
  EXPECT_EQ(p.Points(), Text({{20, 80}, {100, 80}, {100, 30}, {170, 30}}));
}

TEST(QmrPolygonEditTest, TidyingRemovesJogsNearAndCollinearPoints) {
  struct Case {
    const char *name;
    std::vector<gfx::Point2F> in;
    std::string expected;
  };
  // The two end points survive in every case, since they are where the line attaches. A jog beside
  // an end is levelled to that end's coordinate (y 52 becomes 50). Of two inner points closer than
  // 5 the later one goes, but at the end of the line the earlier one does, so (103, 53) replaces
  // (100, 50).
  const Case cases[] = {
      {"jog next to the first point",
       {{10, 50}, {10, 52}, {100, 52}, {100, 90}},
       Text({{10, 50}, {100, 50}, {100, 90}})},
      {"jog next to the last point",
       {{10, 10}, {100, 10}, {100, 88}, {190, 88}, {190, 90}},
       Text({{10, 10}, {100, 10}, {100, 90}, {190, 90}})},
      {"collinear middle point",
       {{10, 50}, {60, 50}, {120, 50}, {120, 90}},
       Text({{10, 50}, {120, 50}, {120, 90}})},
      {"point within 5 of the one before",
       {{10, 10}, {10, 60}, {100, 60}, {100, 63}, {180, 63}},
       Text({{10, 10}, {10, 60}, {100, 60}, {180, 63}})},
      {"slanted segment straightened",
       {{10, 50}, {60, 70}, {60, 90}},
       Text({{10, 50}, {60, 50}, {60, 90}})},
      {"last point within 5 of the one before",
       {{10, 10}, {10, 50}, {100, 50}, {103, 53}},
       Text({{10, 10}, {10, 50}, {103, 53}})},
      {"orthogonal corner kept",
       {{10, 10}, {100, 10}, {100, 90}},
       Text({{10, 10}, {100, 10}, {100, 90}})},
  };
  for (const Case &c : cases) {
    // The text given here is only a filler; CommitPoints works on the buffer assigned next and
    // overwrites it.
    LinePage p(u"0,0 1,1");
    p.Object().editBuffer = c.in;
    p.Object().CommitPoints();
    EXPECT_EQ(p.Points(), c.expected) << c.name;
  }
}

TEST(QmrPolygonEditTest, HandleHitAreasSquaresOnLinksCirclesOnPlainLines) {
  LinePage link(u"20,50 100,50 100,90");
  LinePage plain(u"20,50 100,50 100,90", false);
  // The link's handles are squares reaching 5 each way from the segment midpoints (60, 50) and
  // (100, 70), so the corner (65, 55) hits although it is about 7.1 away. The plain line's are
  // circles of radius 5 round the vertices: (23, 54) is exactly 5 from (20, 50) and hits, (24, 54)
  // is about 5.7 away and misses.
  const struct {
    LinePage *page;
    int x, y;
    int handle;
  } cases[] = {
      {&link, 60, 50, 0},   {&link, 65, 55, 0},   {&link, 55, 45, 0},   {&link, 66, 50, -1},
      {&link, 60, 56, -1},  {&link, 105, 75, 1},  {&link, 20, 50, -1},  {&plain, 20, 50, 0},
      {&plain, 23, 54, 0},  {&plain, 24, 54, -1}, {&plain, 100, 45, 1}, {&plain, 60, 50, -1},
      {&plain, 100, 90, 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.page->Object().HitTestPointHandle(c.x, c.y), c.handle)
        << (c.page == &link ? "link " : "plain ") << c.x << "," << c.y;
}

// Draws the point handles of the line over its last frame at the engine's handle size.
qm::test::Frame DrawHandles(LinePage &p, gfx::ColorF brushColour) {
  gfx::RenderTarget *target = p.f.engine.GetRenderTarget();
  std::unique_ptr<gfx::SolidColorBrush> brush;
  EXPECT_EQ(target->CreateSolidColorBrush(brushColour, 1, brush), gfx::Result::Ok);
  target->BeginDraw();
  // The handles are drawn here outside the page's own render pass, so the object is given its
  // target by hand.
  p.Object().target = target;
  p.Object().DrawPointHandles(*brush, 5);
  EXPECT_EQ(target->EndDraw(), gfx::Result::Ok);
  // The brush belongs to the caller and is recoloured while drawing, so its colour has to be back
  // afterwards.
  EXPECT_EQ(brush->GetColor().r, brushColour.r);
  EXPECT_EQ(brush->GetColor().g, brushColour.g);
  qm::test::Frame frame;
  p.f.engine.GetWindowRenderTarget()->CopyFrame(frame.pixels, frame.size, frame.stride);
  return frame;
}

TEST(QmrPolygonEditTest, PointHandlesAreAmberDotsOfAFixedViewSize) {
  constexpr Rgba kAmber{255, 192, 0, 255};
  for (float zoom : {1.0f, 2.0f}) {
    LinePage plain(u"20,20 60,20 60,40", false);
    ASSERT_TRUE(plain.f.engine.SetZoomScale(zoom));
    plain.f.Render();
    // A brush colour unlike both amber and black, so that a missing restore would be noticed.
    const qm::test::Frame frame = DrawHandles(plain, {0.1f, 0.2f, 0.3f, 1});
    for (const gfx::Point2F &v : plain.Object().viewPoints) {
      EXPECT_EQ(frame.At(int(v.x), int(v.y)), kAmber) << zoom;
      EXPECT_EQ(frame.At(int(v.x) + 2, int(v.y) + 2), kAmber) << zoom;
      // The black outline sits at 5 view pixels whatever the zoom; beyond it the page shows.
      const Rgba inner = frame.At(int(v.x) + 4, int(v.y));
      const Rgba outer = frame.At(int(v.x) + 5, int(v.y));
      // Red plus green is 447 for amber and 510 for the white page, so a sum under 350 is neither.
      // The darker of two neighbouring pixels is taken because the outline's edge may fall on
      // either.
      EXPECT_LT(std::min(inner.r + inner.g, outer.r + outer.g), 350) << zoom;
      EXPECT_EQ(frame.At(int(v.x) + 6, int(v.y) + 6).g, 255) << zoom;
    }
  }
  // A link line's handles sit at its segment midpoints; a hidden link shows none.
  LinePage link(u"20,20 100,20 100,80");
  qm::test::Frame frame = DrawHandles(link, {0, 0, 1, 1});
  EXPECT_EQ(frame.At(60, 20), kAmber);
  EXPECT_EQ(frame.At(100, 50), kAmber);
  EXPECT_NE(frame.At(20, 20), kAmber);
  link.link->Set_hidden(true);
  link.f.Render();
  frame = DrawHandles(link, {0, 0, 1, 1});
  EXPECT_NE(frame.At(60, 20), kAmber);
}

TEST(QmrPolygonEditTest, RectCrossingRatioAlongTheLine) {
  const struct {
    const char16_t *points;
    gfx::RectF box;
    float ratio;
  } cases[] = {
      {u"0,50 200,50", {98, 48, 102, 52}, 0.5f},
      {u"0,50 200,50", {98, 10, 102, 14}, 0},
      // The first segment's line counts beyond the segment's own end.
      {u"0,50 50,50 50,90", {98, 48, 102, 52}, 100.0f / 90},
      {u"0,0 0,100 200,100", {98, 98, 102, 102}, 200.0f / 300},
      // A vertical line: the diagonal comes before the sides.
      {u"100,0 100,100", {98, 18, 102, 22}, 0.2f},
      {u"5,5 5,5", {0, 0, 10, 10}, 0},
      {u"5,5 5.5,5.5", {0, 0, 10, 10}, 0},
  };
  // The ratio is the length along the line up to the crossing, divided by the whole length. For
  // 0,0 0,100 200,100 the box is met 100 into the second segment, giving 200 / 300. Extending the
  // first segment can push the result above 1, as 100 / 90 shows, so callers cannot take 1 as a
  // limit. A line about 0.7 long gives 0 although the box contains it.
  for (const auto &c : cases) {
    LinePage p(c.points);
    EXPECT_NEAR(p.Object().GetRectCrossingRatio(c.box.left, c.box.top, c.box.right, c.box.bottom),
                c.ratio, 1e-5)
        << qm::ToUtf8(CString(c.points));
  }
  LinePage one(u"5,5");
  EXPECT_EQ(one.Object().GetRectCrossingRatio(0, 0, 10, 10), 0);
}

TEST(QmrPolygonEditTest, SegmentCrossesEdgeWithOneUnitOfSlack) {
  // The first pair of points counts as an endless line, the second as an edge with 1 unit of slack
  // at its ends. An edge starting at (30, 0.5) thus still meets the line y = 0 at (30, 0), and one
  // starting at 1.5 does not. Parallel lines never cross.
  const struct {
    gfx::Point2F p, q, e, f;
    bool crosses;
    gfx::Point2F at;
  } cases[] = {
      {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {}},
      {{0, 0}, {10, 0}, {30, 0.5f}, {30, 5}, true, {30, 0}},
      {{0, 0}, {10, 0}, {30, 1.5f}, {30, 5}, false, {}},
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
  };
  for (const auto &c : cases) {
    gfx::Point2F at{-1, -1};
    EXPECT_EQ(SegmentCrossesEdge(c.p, c.q, c.e, c.f, at), c.crosses);
    if (c.crosses) {
      EXPECT_NEAR(at.x, c.at.x, 1e-4);
      EXPECT_NEAR(at.y, c.at.y, 1e-4);
    }
  }
}

TEST(QmrPolygonEditTest, ScaledInstanceKeepsItsDrawingThroughAStillDrag) {
  qm::test::RenderTestPage f;
  auto *use = static_cast<CSvgNodeUse *>(
      f.Add(nullptr, DEF_NODE_USE, {{u"translate-x", u"10"}, {u"translate-y", u"10"}}));
  use->Set_pg_xpos_scale(2);
  CSvgNodeBase *symbol = f.Add(use, DEF_NODE_SYMBOL);
  auto *line = static_cast<CSvgNodePoly *>(
      f.Add(symbol, DEF_NODE_POLYLINE, {{u"points", u"10,10 40,10 40,30"}}));
  f.Render();
  auto *object = f.ObjectAs<CQmrPolygon>(line);
  ASSERT_NE(object, nullptr);
  // A copy, because the object's own list changes with the renders below.
  const std::vector<gfx::Point2F> before = object->viewPoints;
  ASSERT_EQ(before.size(), 3u);
  // Releasing without movement still sends the points from view coordinates back to the text. If
  // that step did not undo the instance's shift and scale, the next render would apply them twice
  // and the line would jump.
  object->MovePointHandle(before[1], before[1], 1, true, false);
  f.Render();
  ASSERT_EQ(object->viewPoints.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(object->viewPoints[i].x, before[i].x, 1e-3) << i;
    EXPECT_NEAR(object->viewPoints[i].y, before[i].y, 1e-3) << i;
  }
  // A real drag moves the drawn vertex by the pointer's own distance.
  object->MovePointHandle({before[1].x + 10, before[1].y}, before[1], 1, true, false);
  f.Render();
  EXPECT_NEAR(object->viewPoints[1].x, before[1].x + 10, 1e-3);
  EXPECT_NEAR(object->viewPoints[0].x, before[0].x, 1e-3);
}

TEST(QmrPolygonEditTest, SnapshotAndEndOrientationFromTheText) {
  // The last segment leans by 1 in x over 40 in y, so orientation has to come from the larger
  // extent and not from equal coordinates.
  LinePage p(u"20,80 100,80 100,20 101,60");
  p.Object().SnapshotPoints();
  ASSERT_EQ(p.Object().snapshot.size(), 4u);
  EXPECT_EQ(p.Object().snapshot[2].y, 20);
  p.Object().DetectEndSegmentOrientation();
  EXPECT_TRUE(p.Object().firstSegmentHorizontal);
  EXPECT_FALSE(p.Object().lastSegmentHorizontal);
  // An empty list must leave the text as it was, down to its short number format.
  p.Object().SetPointsFromList({});
  EXPECT_EQ(p.Points(), "20,80 100,80 100,20 101,60");
}

} // namespace
