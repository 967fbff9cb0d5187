/*
 * Checks how a node's style becomes the stroke styles, brushes and clip geometry of its render
 * object. Each test builds a small page, renders it so that the render object exists, and then
 * reads the object's fields directly. Some tests call the stroke style builder themselves, while
 * others change a node and render again to see what is kept and what is remade. The clip test also
 * looks at pixels, because a missing clip geometry has to show in the picture.
 */
#include "sdk/render2d/QmrObject.h"

#include "platform/gfx/Counters.h"

#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// All rows run on one object, so a row that yields no style also proves that the style of the row
// before was dropped.
TEST(QmrObjectStyleTest, StrokeStyleFromCapJoinAndDashText) {
  struct Case {
    int cap, join;
    const char16_t *dashes;
    bool made;
    std::vector<float> values; // as gfx keeps them: empty for a solid stroke
    gfx::CapStyle capStyle;
    gfx::LineJoin joinStyle;
  };
  // The text ",," holds no values: no style is made, yet the call returns Ok. In rows without a
  // style the cap and join columns are not checked.
  const Case cases[] = {
      {0, 0, u"", true, {}, gfx::CapStyle::Round, gfx::LineJoin::Round},
      {256, 4096, u",,", false, {}, gfx::CapStyle::Flat, gfx::LineJoin::Miter},
      {512, 8192, u"4,2", true, {4, 2}, gfx::CapStyle::Flat, gfx::LineJoin::Miter},
      {256, 4096, u"4,2", true, {4, 2}, gfx::CapStyle::Square, gfx::LineJoin::Bevel},
      {0, 0, u"1,-2", false, {}, gfx::CapStyle::Flat, gfx::LineJoin::Miter},
  };
  qm::test::RenderTestPage f;
  CSvgNodeBase *g = f.Add(nullptr, DEF_NODE_G);
  f.Render();
  CQmrObject *o = f.Object(g);
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.dashes)));
    // A negative value is refused by gfx: no style, the refusal returned.
    const bool refused = c.dashes == std::u16string_view(u"1,-2");
    EXPECT_EQ(o->BuildStrokeStyle(c.cap, c.join, c.dashes) == gfx::Result::Ok, !refused);
    ASSERT_EQ(o->strokeStyle != nullptr, c.made);
    if (!c.made)
      continue;
    EXPECT_EQ(o->strokeStyle->Dashes(), c.values);
    EXPECT_EQ(o->strokeStyle->Properties().dashCap, c.capStyle);
    EXPECT_EQ(o->strokeStyle->Properties().startCap, c.capStyle);
    EXPECT_EQ(o->strokeStyle->Properties().lineJoin, c.joinStyle);
    // The same inputs keep the style; another text makes a new one.
    const gfx::StrokeStyle *kept = o->strokeStyle.get();
    EXPECT_EQ(o->BuildStrokeStyle(c.cap, c.join, c.dashes), gfx::Result::Ok);
    EXPECT_EQ(o->strokeStyle.get(), kept);
  }
}

TEST(QmrObjectStyleTest, DashArraysKeepTheFirst64ValuesAndCachesCompareWholeTexts) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *g = f.Add(nullptr, DEF_NODE_G);
  f.Render();
  CQmrObject *o = f.Object(g);
  std::u16string many;
  // Builds "3,2,3,2" and so on: 70 digits and 69 commas, 139 units in all.
  for (int i = 0; i < 70; ++i)
    many += (i == 0 ? u"" : u",") + std::u16string(i % 2 ? u"2" : u"3");
  ASSERT_EQ(o->BuildStrokeStyle(512, 0, many.c_str()), gfx::Result::Ok);
  EXPECT_EQ(o->strokeStyle->Dashes().size(), 64u);
  // A text that differs only after its 63rd unit is still another text.
  const gfx::CreationCounts start = gfx::GetCreationCounts();
  ASSERT_EQ(o->BuildStrokeStyle(512, 0, many.c_str()), gfx::Result::Ok);
  EXPECT_EQ((gfx::GetCreationCounts() - start)[gfx::CreatedKind::StrokeStyle], 0u);
  std::u16string other = many;
  // Changes the 70th value, which lies beyond the 64 that are read. The dash values stay the same,
  // so a new style can only come from comparing the whole text.
  other.back() = u'5';
  ASSERT_EQ(o->BuildStrokeStyle(512, 0, other.c_str()), gfx::Result::Ok);
  EXPECT_EQ((gfx::GetCreationCounts() - start)[gfx::CreatedKind::StrokeStyle], 1u);
  EXPECT_EQ(o->cachedDashText.View(), other);
}

TEST(QmrObjectStyleTest, DashesOfDrawingsBySvgRulesAreInUserUnits) {
  // gfx measures dashes in stroke widths, as the page's own dash texts are written; SVG's are
  // user units at any width, odd lists included (cairo repeats them as SVG does).
  const struct {
    bool svgRules;
    const char16_t *width;
    const char16_t *dashes;
    std::vector<float> values;
  } cases[] = {
      {false, u"2", u"4,2", {4, 2}},        {true, u"2", u"8,4", {4, 2}},
      {true, u"4", u"8,4,2", {2, 1, 0.5f}}, {true, u"1", u"3,1", {3, 1}},
      {true, u"0", u"3,1", {3, 1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.dashes)) + " at width " + qm::ToUtf8(CString(c.width)));
    qm::test::RenderTestPage f;
    // Has to be set before the render, which is when the dash unit is worked out.
    NodeAs<CSvgNodeSvg>(f.page.GetRootObject())->Set_svg_rules(c.svgRules);
    CSvgNodeBase *line = f.Add(nullptr, DEF_NODE_LINE,
                               {{u"x1", u"0"},
                                {u"y1", u"10"},
                                {u"x2", u"100"},
                                {u"y2", u"10"},
                                {u"stroke-width", c.width},
                                {u"stroke-dasharray", c.dashes}});
    f.Render();
    CQmrObject *o = f.Object(line);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->strokeStyle, nullptr);
    EXPECT_EQ(o->strokeStyle->Dashes(), c.values);
  }
  // A new width gives the same user lengths a new style.
  qm::test::RenderTestPage f;
  NodeAs<CSvgNodeSvg>(f.page.GetRootObject())->Set_svg_rules(true);
  auto *line = static_cast<CSvgNodeGbase *>(
      f.Add(nullptr, DEF_NODE_LINE,
            {{u"x2", u"100"}, {u"stroke-width", u"2"}, {u"stroke-dasharray", u"8,4"}}));
  f.Render();
  // The dash text, cap and join stay the same, so the changed dash unit alone must cause the
  // rebuild: 8,4 goes from 4,2 at width 2 to 2,1 at width 4.
  line->SetAttribute(u"stroke-width", u"4");
  f.Render();
  ASSERT_NE(f.Object(line)->strokeStyle, nullptr);
  EXPECT_EQ(f.Object(line)->strokeStyle->Dashes(), (std::vector<float>{2, 1}));
}

TEST(QmrObjectStyleTest, SameColourReusesTheBrushAndAChangedOneMakesANewOne) {
  qm::test::RenderTestPage f;
  auto *circle = static_cast<CSvgNodeGbase *>(
      f.Add(nullptr, DEF_NODE_CIRCLE,
            {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"5"}, {u"stroke", u"rgb(1,2,3)"}}));
  f.Render();
  CQmrObject *o = f.Object(circle);
  const gfx::SolidColorBrush *stroke = o->strokeBrush.get();
  ASSERT_NE(stroke, nullptr);
  // 3 stands for the node's own values; this circle has neither a local style nor a class.
  EXPECT_EQ(o->brushSource, 3);
  f.Render();
  EXPECT_EQ(o->strokeBrush.get(), stroke);
  EXPECT_FLOAT_EQ(o->strokeBrush->GetColor().b, 3 / 255.0f);
  // The opacity is the fourth value of the cached colour, so changing it alone is enough for a new
  // brush.
  circle->Set_stroke_opacity(0.5f, true);
  f.Render();
  EXPECT_FLOAT_EQ(o->strokeBrush->GetColor().a, 0.5f);
  EXPECT_FLOAT_EQ(o->cachedStroke[3], 0.5f);
}

} // namespace

namespace {

// Holds for the page's own rules; under SVG's rules an empty clip path hides the shape instead. A
// group counts as empty here because it gives no outline.
TEST(QmrObjectStyleTest, ClipPathWithoutChildGeometryClipsNothing) {
  enum Children { NoChildren, GroupOnly, OneCircle };
  for (Children children : {NoChildren, GroupOnly, OneCircle}) {
    SCOPED_TRACE(int(children));
    qm::test::RenderTestPage f;
    CSvgNodeBase *defs = f.Add(nullptr, DEF_NODE_DEFS);
    auto *clip = static_cast<CSvgNodeClipPath *>(f.Add(defs, DEF_NODE_CLIPPATH));
    if (children == GroupOnly)
      f.Add(clip, DEF_NODE_G);
    if (children == OneCircle)
      f.Add(clip, DEF_NODE_CIRCLE, {{u"cx", u"30"}, {u"cy", u"50"}, {u"r", u"10"}});
    auto *ellipse = static_cast<CSvgNodeGbase *>(f.Add(nullptr, DEF_NODE_ELLIPSE,
                                                       {{u"cx", u"50"},
                                                        {u"cy", u"50"},
                                                        {u"rx", u"40"},
                                                        {u"ry", u"20"},
                                                        {u"fill", u"rgb(0,0,255)"},
                                                        {u"stroke", u"none"}}));
    ellipse->Set_pg_clip_path(clip);
    const qm::test::Frame frame = f.Render();
    const bool clipped = children == OneCircle;
    // The ellipse spans x from 10 to 90 and the circle 20 to 40. The point at x 30 lies in both,
    // so it is blue in each case; the one at x 70 lies in the ellipse alone and is blue only
    // without a clip.
    EXPECT_EQ(frame.At(30, 50), (qm::test::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(frame.At(70, 50) == (qm::test::Rgba{0, 0, 255, 255}), !clipped);
    EXPECT_EQ(f.Object(ellipse)->clipGeometry != nullptr, clipped);
  }
}

} // namespace
