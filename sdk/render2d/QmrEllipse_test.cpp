/*
 * Renders circles and ellipses on a test page and checks the result through pixels, through the
 * render object's public fields and through counters of created graphics objects. The cases cover
 * bounds, resizing by handle, gradient placement, the hidden look, geometry caching, inner text
 * and axis end points. Most tests render before they look up the render object, since brushes,
 * geometry and text objects are examined in the state that drawing leaves them.
 */
#include "sdk/render2d/QmrEllipse.h"

#include "platform/gfx/Counters.h"

#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

namespace {

using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};

// A blue circle whose box is (40, 40)-(60, 60), with a red outline 2 wide centred on the rim.
// Passing a parent places it inside an instance.
CSvgNodeBase *Circle(qm::test::RenderTestPage &f, CSvgNodeBase *parent = nullptr) {
  return f.Add(parent, DEF_NODE_CIRCLE,
               {{u"cx", u"50"}, {u"cy", u"50"}, {u"r", u"10"}, {u"fill", u"rgb(0,0,255)"},
                {u"stroke", u"rgb(255,0,0)"}, {u"stroke-width", u"2"}});
}

TEST(QmrEllipseTest, CircleBoundsAndResizeByHandle) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *node = Circle(f);
  const qm::test::Frame frame = f.Render();
  auto *circle = f.ObjectAs<CQmrEllipse>(node);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->localBounds.left, 40);
  EXPECT_EQ(circle->localBounds.top, 40);
  EXPECT_EQ(circle->localBounds.right, 60);
  EXPECT_EQ(circle->localBounds.bottom, 60);
  EXPECT_EQ(frame.At(50, 50), (Rgba{0, 0, 255, 255}));
  // The outline reaches 1 to either side of the rim at y = 40, so it covers 39 to 41; y = 37 in
  // the next check lies clear of it.
  EXPECT_EQ(frame.At(50, 40), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(50, 37), kWhite);
  // A box 30 wide and 10 high: the handle decides which side gives the radius.
  const gfx::Point2F box[4] = {{10, 20}, {40, 20}, {40, 30}, {10, 30}};
  // Handle 4 stands for those tied to neither side, where the larger half, 15, wins.
  const struct {
    int handle;
    float radius;
  } cases[] = {{7, 15}, {5, 15}, {8, 5}, {6, 5}, {4, 15}};
  auto *n = static_cast<CSvgNodeEllipse *>(node);
  // The cases can share one circle because ResizeToBox works from the given corners and not from
  // the current size.
  for (const auto &c : cases) {
    f.engine.SetHitHandle(node, c.handle);
    circle->ResizeToBox(box, true);
    EXPECT_EQ(n->Get_r(), c.radius) << c.handle;
    EXPECT_EQ(n->Get_cx(), 25);
    EXPECT_EQ(n->Get_cy(), 25);
    // The flag is expected because the resize passes present as true.
    EXPECT_TRUE(n->Get_b_r());
  }
}

// Covers both ways a node gets its gradient: attributes on the ellipse itself for the linear one,
// and a separate gradient node attached to it for the radial one.
TEST(QmrEllipseTest, GradientPointsComeFromPercentagesOfTheBox) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *linear = f.Add(nullptr, DEF_NODE_ELLIPSE,
                               {{u"cx", u"50"}, {u"cy", u"50"}, {u"rx", u"10"}, {u"ry", u"10"},
                                {u"gradient", u"true"}, {u"gradient.x1", u"0"},
                                {u"gradient.y1", u"0"}, {u"gradient.x2", u"100"},
                                {u"gradient.y2", u"0"}});
  CSvgNodeBase *radial = f.Add(nullptr, DEF_NODE_ELLIPSE,
                               {{u"cx", u"50"}, {u"cy", u"50"}, {u"rx", u"10"}, {u"ry", u"10"}});
  auto *gradient =
      f.page.CreateGradient(DEF_NODE_RADIAL_GRADIENT, u"radial", u"rgb(255,255,0)", u"rgb(255,0,0)");
  ASSERT_NE(gradient, nullptr);
  static_cast<CSvgNodeGbase *>(radial)->SetGradientNode(gradient);
  gradient->SetAttribute(u"cx", u"50");
  gradient->SetAttribute(u"cy", u"50");
  gradient->SetAttribute(u"fx", u"50");
  gradient->SetAttribute(u"fy", u"50");
  gradient->SetAttribute(u"r", u"100");
  // Draw is what puts the points on the brushes, so the values can be read only after rendering.
  f.Render();
  auto *l = f.ObjectAs<CQmrEllipse>(linear);
  ASSERT_NE(l->linearGradientBrush, nullptr);
  // The box is 40 to 60 on both axes. 0 percent lands on 40 and 100 percent on 60; y2 = 0 keeps
  // the end at the top edge.
  EXPECT_EQ(l->linearGradientBrush->GetStartPoint().x, 40);
  EXPECT_EQ(l->linearGradientBrush->GetStartPoint().y, 40);
  EXPECT_EQ(l->linearGradientBrush->GetEndPoint().x, 60);
  EXPECT_EQ(l->linearGradientBrush->GetEndPoint().y, 40);
  auto *r = f.ObjectAs<CQmrEllipse>(radial);
  ASSERT_NE(r->radialGradientBrush, nullptr);
  EXPECT_EQ(r->radialGradientBrush->GetCenter().x, 50);
  EXPECT_EQ(r->radialGradientBrush->GetCenter().y, 50);
  // 100 percent of the distance from the centre at 50 to the right edge at 60.
  EXPECT_EQ(r->radialGradientBrush->GetRadiusX(), 10);
  EXPECT_EQ(r->radialGradientBrush->GetRadiusY(), 10);
  EXPECT_EQ(r->radialGradientBrush->GetGradientOriginOffset().x, 0);
}

TEST(QmrEllipseTest, HiddenEllipseInEditModeIsFilledWithTheHiddenBrushWithoutOutline) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *node = Circle(f);
  static_cast<CSvgNodeGbase *>(node)->Set_visibility(false, true);
  qm::test::Frame frame = f.Render();
  const Rgba inside = frame.At(50, 50);
  // Equal channels prove a grey without tying the test to one shade; the check against white then
  // rules out an empty page.
  EXPECT_EQ(inside.r, inside.g);
  EXPECT_EQ(inside.g, inside.b);
  EXPECT_NE(inside, kWhite);
  // The rim shows the hidden fill's grey, not the red outline.
  const Rgba rim = frame.At(50, 41);
  EXPECT_EQ(rim.r, rim.g);
  // The same hidden node must leave the page blank once the editor mode is off.
  f.engine.SetEditOperationMode(false);
  frame = f.Render();
  EXPECT_EQ(frame.At(50, 50), kWhite);
}

// Compares geometry pointers over two renders: the plain circle must keep its object, while the
// one below a scaled instance must get a new one.
TEST(QmrEllipseTest, GeometryIsKeptWhileUnchangedAndRebuiltUnderAScaledInstance) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *plain = Circle(f);
  CSvgNodeBase *use = f.Add(nullptr, DEF_NODE_USE);
  f.Add(use, DEF_NODE_SYMBOL);
  CSvgNodeBase *scaled = Circle(f, use->GetFirstChild());
  static_cast<CSvgNodeGbase *>(use)->Set_pg_xpos_scale(2);
  f.Render();
  auto *p = f.ObjectAs<CQmrEllipse>(plain);
  auto *s = f.ObjectAs<CQmrEllipse>(scaled);
  // These shared pointers keep the first geometries alive, so a rebuilt one cannot reuse the old
  // address and pass for the same object.
  const auto kept = p->shapeGeometry;
  const auto rebuilt = s->shapeGeometry;
  f.Render();
  EXPECT_EQ(p->shapeGeometry, kept);
  EXPECT_NE(s->shapeGeometry, rebuilt);
  // Centre and radii went through the instance's position scale.
  EXPECT_EQ(s->localBounds.left, 80);
  EXPECT_EQ(s->localBounds.right, 120);
  EXPECT_EQ(s->localBounds.top, 40);
}

} // namespace

namespace {

// Counts created text objects over several renders: a new text needs a new layout, while a new
// font weight needs a new format and with it a new layout.
TEST(QmrEllipseTest, InnerTextIsLaidOutOnceAndAgainOnlyWhenTextOrFontChange) {
  qm::test::RenderTestPage f;
  auto *node = static_cast<CSvgNodeEllipse *>(
      f.Add(nullptr, DEF_NODE_ELLIPSE,
            {{u"cx", u"100"}, {u"cy", u"50"}, {u"rx", u"80"}, {u"ry", u"30"},
             {u"fill", u"rgb(255,255,255)"}, {u"stroke", u"none"}, {u"use-text", u"true"},
             {u"text", u"밸브 A"}, {u"font-size", u"24"}, {u"text-color", u"rgb(0,0,0)"},
             {u"horizontal-align", u"center"}, {u"vertical-align", u"middle"}}));
  // Taken before the first render, so that the differences below are running totals for this test
  // alone.
  const gfx::CreationCounts start = gfx::GetCreationCounts();
  const qm::test::Frame frame = f.Render();
  auto *e = f.ObjectAs<CQmrEllipse>(node);
  ASSERT_NE(e->textLayout, nullptr);
  // Centred in the box (20, 20)-(180, 80): dark glyph pixels near the middle, none at the
  // box's left end.
  int dark = 0;
  for (int y = 35; y < 65; ++y)
    for (int x = 60; x < 140; ++x)
      dark += frame.At(x, y).r < 128;
  // A loose lower limit, because the exact number of dark pixels depends on the font and its
  // smoothing.
  EXPECT_GT(dark, 40);
  for (int y = 35; y < 65; ++y)
    EXPECT_GT(frame.At(30, y).r, 200);
  f.Render();
  gfx::CreationCounts made = gfx::GetCreationCounts() - start;
  EXPECT_EQ(made[gfx::CreatedKind::TextFormat], 1u);
  EXPECT_EQ(made[gfx::CreatedKind::TextLayout], 1u);
  node->SetAttribute(u"text", u"밸브 B");
  f.Render();
  made = gfx::GetCreationCounts() - start;
  // The format is reused for the new text, so only the layout total goes up.
  EXPECT_EQ(made[gfx::CreatedKind::TextFormat], 1u);
  EXPECT_EQ(made[gfx::CreatedKind::TextLayout], 2u);
  node->SetAttribute(u"font-weight", u"bold");
  f.Render();
  made = gfx::GetCreationCounts() - start;
  EXPECT_EQ(made[gfx::CreatedKind::TextFormat], 2u);
  EXPECT_EQ(made[gfx::CreatedKind::TextLayout], 3u);
  EXPECT_EQ(e->textFormat->GetFontWeight(), 700);
}

} // namespace

namespace {

// Pins the accepted spellings. The words work in lower or upper case, but the mixed "Bold" counts
// as unknown and gives 300, as do "semibold" and "0".
TEST(QmrEllipseTest, FontWeightTextsMapToWeights) {
  const struct {
    const char16_t *text;
    int weight;
  } cases[] = {{u"normal", 400}, {u"BOLD", 700}, {u"bolder", 800}, {u"LIGHTER", 300},
               {u"600", 600},    {u"semibold", 300}, {u"0", 300},  {u"", 400},
               {u"Bold", 300}};
  for (const auto &c : cases) {
    // A fresh page for each case, so no text format from an earlier weight can be reused.
    qm::test::RenderTestPage f;
    CSvgNodeBase *node = f.Add(nullptr, DEF_NODE_CIRCLE,
                               {{u"cx", u"50"}, {u"cy", u"50"}, {u"r", u"30"}, {u"use-text", u"true"},
                                {u"text", u"x"}, {u"font-size", u"12"}, {u"font-weight", c.text}});
    f.Render();
    auto *e = f.ObjectAs<CQmrEllipse>(node);
    ASSERT_NE(e->textFormat, nullptr);
    EXPECT_EQ(e->textFormat->GetFontWeight(), c.weight) << qm::ToUtf8(CString(c.text));
  }
}

} // namespace

namespace {

// The negative rx must act as 20. With the shift of 5 the major axis ends at 50 + 5 + 20 = 75 and
// 50 + 5 - 20 = 35.
TEST(QmrEllipseTest, AxisEndPointsInViewSpace) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *node = f.Add(nullptr, DEF_NODE_ELLIPSE,
                             {{u"cx", u"50"}, {u"cy", u"50"}, {u"rx", u"-20"}, {u"ry", u"10"},
                              {u"translate-x", u"5"}});
  f.Render();
  auto *e = f.ObjectAs<CQmrEllipse>(node);
  e->StoreMajorAxisPoints();
  e->StoreMinorAxisPoints();
  EXPECT_EQ(e->dragMajorAxis[0].x, 75);
  EXPECT_EQ(e->dragMajorAxis[1].x, 35);
  EXPECT_EQ(e->dragMajorAxis[0].y, 50);
  // The minor axis is vertical here: x is the shifted centre, 55, and the ends lie 10 below and
  // above 50.
  EXPECT_EQ(e->dragMinorAxis[0].x, 55);
  EXPECT_EQ(e->dragMinorAxis[0].y, 60);
  EXPECT_EQ(e->dragMinorAxis[1].y, 40);
}

} // namespace
