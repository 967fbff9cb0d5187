/*
 * Renders single lines on a test page and checks the result both in pixels and in the line object
 * the engine made for the node. Each test adds a node with its attributes, renders, and only then
 * reads the object. Later steps change the node, mode or zoom and render again, so the tests also
 * cover what is rebuilt and what is kept between frames.
 */
#include "sdk/render2d/QmrLine.h"

#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};

TEST(QmrLineTest, ArrowHeadLengthAndOpeningFollowTheSpan) {
  qm::test::RenderTestPage f;
  // The line runs level at y 50, so head lengths read along x and openings along y, and the dashes
  // show whether a head wrongly takes the line's stroke style.
  CSvgNodeBase *node = f.Add(nullptr, DEF_NODE_LINE,
                             {{u"x1", u"10"}, {u"y1", u"50"}, {u"x2", u"150"}, {u"y2", u"50"},
                              {u"stroke", u"rgb(255,0,0)"}, {u"stroke-dasharray", u"4,2"},
                              {u"pg-begin-arrow-type", u"arrow"},
                              {u"pg-begin-arrow-span", u"large1"},
                              {u"pg-begin-arrow-size", u"10"},
                              {u"pg-end-arrow-type", u"circle"},
                              {u"pg-end-arrow-span", u"medium3"},
                              {u"pg-end-arrow-size", u"12"}});
  const qm::test::Frame frame = f.Render();
  auto *line = f.ObjectAs<CQmrLine>(node);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->beginArrowPath, nullptr);
  gfx::RectF head{};
  ASSERT_EQ(line->beginArrowPath->GetBounds(nullptr, head), gfx::Result::Ok);
  // Length 1.5 x 10, half opening 30 degrees: 15 long and 2 x 15 x tan 30 wide.
  EXPECT_NEAR(head.left, 10, 0.01);
  EXPECT_NEAR(head.right, 25, 0.01);
  EXPECT_NEAR(head.bottom - head.top, 2 * 15 * std::tan(3.14159265f / 6), 0.01);
  // Filled in the stroke colour, solid although the line is dashed.
  EXPECT_EQ(frame.At(20, 50), kRed);
  // This point is 12 from the tip, where the half width is 12 x tan 30 = 6.9, so 3 off the axis is
  // inside the head but clear of the thin shaft.
  EXPECT_EQ(frame.At(22, 47), kRed);
  // medium3, size 12: radii 6 and 4 about the end point.
  ASSERT_NE(line->endArrowCircle, nullptr);
  const gfx::EllipseF e = line->endArrowCircle->GetEllipse();
  EXPECT_EQ(e.point.x, 150);
  EXPECT_EQ(e.point.y, 50);
  EXPECT_EQ(e.radiusX, 6);
  EXPECT_EQ(e.radiusY, 4);
  // Four past the end of the segment, so only the circle can have painted this point.
  EXPECT_EQ(frame.At(154, 50), kRed);
  EXPECT_EQ(frame.At(150, 53), kRed);
  EXPECT_EQ(frame.At(150, 56), kWhite);
}

TEST(QmrLineTest, LineArrowIsAnOpenVThatIsNeverFilled) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *node =
      f.Add(nullptr, DEF_NODE_LINE,
            {{u"x1", u"10"}, {u"y1", u"50"}, {u"x2", u"150"}, {u"y2", u"50"},
             {u"stroke", u"rgb(255,0,0)"}, {u"pg-begin-arrow-type", u"line arrow"},
             {u"pg-begin-arrow-span", u"large1"}, {u"pg-begin-arrow-size", u"20"}});
  const qm::test::Frame frame = f.Render();
  // The head is 1.5 x 20 = 30 long. At 15 from the tip its wings are 15 x tan 30 = 8.7 off the
  // axis, so points 6 off lie between wing and shaft.
  ASSERT_NE(f.ObjectAs<CQmrLine>(node)->beginArrowPath, nullptr);
  // Between the wings, off the shaft, the page shows through.
  EXPECT_EQ(frame.At(25, 44), kWhite);
  EXPECT_EQ(frame.At(25, 56), kWhite);
}

TEST(QmrLineTest, UnchangedLineKeepsItsGeometryAndHeads) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *node = f.Add(nullptr, DEF_NODE_LINE,
                             {{u"x1", u"10"}, {u"y1", u"10"}, {u"x2", u"90"}, {u"y2", u"60"},
                              {u"pg-end-arrow-type", u"diamond"}, {u"pg-end-arrow-size", u"7.5"}});
  f.Render();
  auto *line = f.ObjectAs<CQmrLine>(node);
  // Holding shared pointers keeps the first geometries alive, so a rebuilt one can't reuse their
  // address and pass as unchanged.
  const auto segment = line->geometry;
  const auto head = line->endArrowPath;
  // Without this check two null heads would compare equal below.
  ASSERT_NE(head, nullptr);
  f.Render();
  EXPECT_EQ(line->geometry, segment);
  EXPECT_EQ(line->endArrowPath, head);
  static_cast<CSvgNodeLine *>(node)->Set_x2(95, true);
  f.Render();
  EXPECT_NE(line->geometry, segment);
  EXPECT_NE(line->endArrowPath, head);
}

TEST(QmrLineTest, HiddenLineUsesTheHiddenBrushInEditModeAndNothingInOperationMode) {
  qm::test::RenderTestPage f;
  // A width of 10 covers y 45 to 55, which puts the sampled point well inside the stroke.
  CSvgNodeBase *node = f.Add(nullptr, DEF_NODE_LINE,
                             {{u"x1", u"10"}, {u"y1", u"50"}, {u"x2", u"150"}, {u"y2", u"50"},
                              {u"stroke-width", u"10"}, {u"visibility", u"hidden"}});
  qm::test::Frame frame = f.Render();
  const Rgba edit = frame.At(60, 50);
  EXPECT_NE(edit, kWhite);
  EXPECT_EQ(edit.r, edit.g);
  f.engine.SetEditOperationMode(false);
  // The shortened line still crosses x 60, so white there means it was not drawn, while the new
  // end shows that the bounds were updated.
  static_cast<CSvgNodeLine *>(node)->Set_x2(120, true);
  frame = f.Render();
  EXPECT_EQ(frame.At(60, 50), kWhite);
  // The bounds still follow the node.
  EXPECT_NEAR(f.Object(node)->viewBounds.right, 120, 0.01);
}

TEST(QmrLineTest, EndHandlesHitOnTheirRimAndNotBeforeTheyWereDrawn) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *node = f.Add(nullptr, DEF_NODE_LINE,
                             {{u"x1", u"20"}, {u"y1", u"20"}, {u"x2", u"80"}, {u"y2", u"60"}});
  f.Render();
  auto *line = f.ObjectAs<CQmrLine>(node);
  // The handle boxes start as zeros, so the origin is the point an undrawn handle could wrongly
  // claim.
  EXPECT_EQ(line->HitTestEndHandles(0, 0), -1);
  EXPECT_EQ(line->HitTestEndHandles(20, 20), -1);
  f.engine.GetRenderTarget()->BeginDraw();
  std::unique_ptr<gfx::SolidColorBrush> brush;
  f.engine.GetRenderTarget()->CreateSolidColorBrush({0.5f, 0.5f, 0.5f, 1}, 1, brush);
  // The handles are drawn outside a page render here, so the test supplies the target itself.
  line->target = f.engine.GetRenderTarget();
  EXPECT_TRUE(line->DrawEndHandles(brush.get(), 5));
  EXPECT_EQ(f.engine.GetRenderTarget()->EndDraw(), gfx::Result::Ok);
  // The caller's brush must come back with its own colour.
  EXPECT_EQ(brush->GetColor().r, 0.5f);
  // With size 5 the begin handle reaches from 20 to 25 inclusive, so 26 misses.
  EXPECT_EQ(line->HitTestEndHandles(25, 20), 15);
  EXPECT_EQ(line->HitTestEndHandles(26, 20), -1);
  EXPECT_EQ(line->HitTestEndHandles(80, 55), 16);
  // Dragging the end moves it to the pointer in node space.
  f.engine.SetZoomScale(2);
  // This frame brings the zoom into the line's transform before the drag; view point (100, 40) at
  // zoom 2 is then (50, 20) in node space.
  f.Render();
  line->MoveEndPoint(100, 40, 16);
  auto *n = static_cast<CSvgNodeLine *>(node);
  EXPECT_EQ(n->Get_x2(), 50);
  EXPECT_EQ(n->Get_y2(), 20);
  EXPECT_TRUE(n->Get_b_x2());
}

} // namespace
