/*
 * Checks rect rendering through whole test pages: nodes are added, a frame is rendered, and then
 * the render object's fields and single pixels are read. The object is fetched after the first
 * render, and edits to a node or to its corners need another render before they show in the
 * geometry or the pixels. Most checks share one red rect spanning x 50 to 150 and y 20 to 80, so
 * (100, 50) is its centre.
 */
#include "sdk/render2d/QmrRect.h"

#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};

// One text serves both radii, so the corners are equally rounded on both axes.
CSvgNodeRect *Rect(qm::test::RenderTestPage &f, CSvgNodeBase *parent = nullptr,
                   const char16_t *rx = u"0") {
  return static_cast<CSvgNodeRect *>(f.Add(parent, DEF_NODE_RECT,
                                           {{u"x", u"50"},
                                            {u"y", u"20"},
                                            {u"width", u"100"},
                                            {u"height", u"60"},
                                            {u"rx", rx},
                                            {u"ry", rx},
                                            {u"fill", u"rgb(255,0,0)"},
                                            {u"stroke", u"rgb(0,0,255)"}}));
}

TEST(QmrRectTest, FontWeightTextsFollowTheWeightTable) {
  struct Case {
    const char16_t *weight;
    int expected;
  };
  // Keywords match by exact case: "BOLD" and "bold" give 700 while "Bold" falls to 300, the result
  // for unknown or negative text. Empty text gives 400 instead.
  const Case cases[] = {{u"600", 600},    {u"-5", 300},    {u"heavy", 300}, {u"BOLD", 700},
                        {u"Bold", 300},   {u"", 400},      {u"bold", 700},  {u"lighter", 300},
                        {u"NORMAL", 400}, {u"bolder", 800}};
  for (const Case &c : cases) {
    // A new page for each case keeps one weight's text format from reaching the next.
    qm::test::RenderTestPage f;
    CSvgNodeRect *rect = Rect(f);
    f.page.UpdateAttribute(rect, CString(u"use-text"), CString(u"true"), false, false);
    f.page.UpdateAttribute(rect, CString(u"text"), CString(u"Ab"), false, false);
    f.page.UpdateAttribute(rect, CString(u"font-weight"), CString(c.weight), false, false);
    f.Render();
    auto *object = f.ObjectAs<CQmrRect>(rect);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->textFormat, nullptr) << qm::ToUtf8(CString(c.weight));
    EXPECT_EQ(object->textFormat->GetFontWeight(), c.expected) << qm::ToUtf8(CString(c.weight));
    // The text box is the rect's own rectangle.
    ASSERT_NE(object->textLayout, nullptr);
    EXPECT_EQ(object->textLayout->GetMaxWidth(), 100);
    EXPECT_EQ(object->textLayout->GetMaxHeight(), 60);
  }
}

// A radius of 80 exceeds half of either side, 50 and 30, so any clamping would show in the values
// read back.
TEST(QmrRectTest, RadiiReachTheRoundedRectangleUnclamped) {
  qm::test::RenderTestPage f;
  CSvgNodeRect *rect = Rect(f, nullptr, u"80");
  const qm::test::Frame frame = f.Render();
  auto *object = f.ObjectAs<CQmrRect>(rect);
  const auto *rounded =
      dynamic_cast<const gfx::RoundedRectangleGeometry *>(object->shapeGeometry.get());
  ASSERT_NE(rounded, nullptr);
  EXPECT_EQ(rounded->GetRoundedRect().radiusX, 80);
  EXPECT_EQ(rounded->GetRoundedRect().radiusY, 80);
  EXPECT_EQ(frame.At(100, 50), kRed);

  qm::test::RenderTestPage square;
  Rect(square);
  const qm::test::Frame sharp = square.Render();
  // Two units in from the corner at (50, 20), a spot that a large radius would cut away.
  EXPECT_EQ(sharp.At(52, 22), kRed);
}

TEST(QmrRectTest, GradientRunsInPercentOfTheBottomRightCorner) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *rect = f.Add(nullptr, DEF_NODE_RECT,
                             {{u"x", u"50"},
                              {u"y", u"20"},
                              {u"width", u"100"},
                              {u"height", u"60"},
                              {u"gradient", u"true"},
                              {u"gradient.x1", u"0"},
                              {u"gradient.y1", u"0"},
                              {u"gradient.x2", u"100"},
                              {u"gradient.y2", u"0"}});
  f.Render();
  auto *object = f.ObjectAs<CQmrRect>(rect);
  ASSERT_NE(object->linearGradientBrush, nullptr);
  // Percentages of the corner measured from the local origin, not of the width.
  EXPECT_EQ(object->linearGradientBrush->GetStartPoint().x, 0);
  // The corner lies at x 50 + 100, so 100 percent gives 150; measuring by the width would give
  // 100.
  EXPECT_EQ(object->linearGradientBrush->GetEndPoint().x, 150);
  EXPECT_EQ(object->linearGradientBrush->GetEndPoint().y, 0);
}

TEST(QmrRectTest, FourPointCornersTurnTheRectIntoAPolygonForGood) {
  qm::test::RenderTestPage f;
  CSvgNodeRect *rect = Rect(f);
  f.Render();
  auto *object = f.ObjectAs<CQmrRect>(rect);
  // A tilted outline whose corners average to (100, 50), so the pixel tested for red is at its
  // middle.
  const gfx::Point2F corners[4] = {{60, 10}, {160, 30}, {140, 90}, {40, 70}};
  object->SetCornerPoints(corners, true);
  EXPECT_EQ(rect->Get_pg_type(), DEF_NODE_POLYRECT);
  EXPECT_EQ(CString(rect->Get_pg_nodename()), u"polygon");
  EXPECT_EQ(rect->Get_points()[1].x, 160);
  EXPECT_EQ(rect->Get_points()[3].y, 70);
  const qm::test::Frame frame = f.Render();
  ASSERT_NE(object->geometry, nullptr);
  EXPECT_EQ(frame.At(100, 50), kRed);
  // At y 15 the left edge, running from (60, 10) to (40, 70), is at about x 58.3, which leaves x
  // 55 outside. The old rectangle began at y 20.
  EXPECT_EQ(frame.At(55, 15), kWhite);
  // The text box stays the one of the last axis-aligned build.
  EXPECT_EQ(object->localBounds.left, 50);
  EXPECT_EQ(object->localBounds.right, 150);
  // Without the flag a four-point rect stays one.
  object->SetCornerPoints(corners, false);
  EXPECT_EQ(rect->Get_pg_type(), DEF_NODE_POLYRECT);
}

TEST(QmrRectTest, PlainCornersSetPositionAndEdgeLengths) {
  qm::test::RenderTestPage f;
  CSvgNodeRect *rect = Rect(f);
  f.Render();
  // The top edge is a 3-4-5 triangle, giving width 5; the left edge spans 4 by 8, giving the
  // square root of 80 as height. The position comes from the smaller coordinates, 10 and 20.
  const gfx::Point2F corners[4] = {{10, 20}, {13, 24}, {9, 32}, {6, 28}};
  f.ObjectAs<CQmrRect>(rect)->SetCornerPoints(corners, false);
  EXPECT_EQ(rect->Get_pg_type(), DEF_NODE_RECT);
  EXPECT_EQ(rect->Get_x(), 10);
  EXPECT_EQ(rect->Get_y(), 20);
  EXPECT_FLOAT_EQ(rect->Get_width(), 5);
  EXPECT_FLOAT_EQ(rect->Get_height(), 8.944272f);
}

TEST(QmrRectTest, GeometryIsKeptUnlessInAScaledInstance) {
  qm::test::RenderTestPage f;
  CSvgNodeRect *plain = Rect(f);
  CSvgNodeBase *use = f.Add(nullptr, DEF_NODE_USE);
  f.Add(use, DEF_NODE_SYMBOL);
  CSvgNodeRect *scaled = Rect(f, use->GetFirstChild());
  // The scale is set before the first render, so both frames draw the nested rect in a scaled
  // instance.
  static_cast<CSvgNodeGbase *>(use)->Set_pg_xpos_scale(2);
  f.Render();
  auto *p = f.ObjectAs<CQmrRect>(plain);
  auto *s = f.ObjectAs<CQmrRect>(scaled);
  ASSERT_NE(s, nullptr);
  // Holding the old geometries keeps them alive, so a rebuilt one cannot reuse the same address
  // and pass for the old.
  const auto kept = p->shapeGeometry;
  const auto first = s->shapeGeometry;
  f.Render();
  EXPECT_EQ(p->shapeGeometry, kept);
  EXPECT_NE(s->shapeGeometry, first);
}

TEST(QmrRectTest, HiddenRectShowsThePlaceholderOnlyInEditMode) {
  qm::test::RenderTestPage f;
  CSvgNodeRect *rect = Rect(f);
  rect->Set_visibility(false, true);
  const qm::test::Frame edit = f.Render();
  // Neither page white nor the rect's red means the placeholder brush was painted.
  EXPECT_NE(edit.At(100, 50), kWhite);
  EXPECT_NE(edit.At(100, 50), kRed);
  auto *object = f.ObjectAs<CQmrRect>(rect);
  const gfx::RectF bounds = object->viewBounds;
  EXPECT_NEAR(bounds.left, 50, 0.01);
  f.engine.SetEditOperationMode(false);
  // The move makes the last check count: if the bounds were refreshed outside edit mode, their
  // left side would no longer be 50.
  rect->Set_x(0);
  const qm::test::Frame run = f.Render();
  EXPECT_EQ(run.At(100, 50), kWhite);
  EXPECT_EQ(object->viewBounds.left, bounds.left);
}

} // namespace
