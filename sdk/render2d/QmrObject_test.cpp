/*
 * Checks the parts of a render object that its kinds share: how its transforms are composed, how a
 * moved centre is balanced by the translation, how points are scaled under a symbol instance, and
 * when an object is drawn, drawn in the hidden look or left out. The transform tests build a page
 * from nodes, render it and read the matrices of the objects found for those nodes. The visibility
 * test reads one pixel of the rendered frame instead. The splitting of text into tokens is tested
 * here as well, without a page.
 */
#include "sdk/render2d/QmrObject.h"

#include "platform/StringNumber.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using qm::test::AddNode;

constexpr char kEmptyPage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"200\" height=\"100\"></svg>\n";

// The engine keeps a pointer to the page. The page is declared first, so it is destroyed after the
// engine.
struct PageWithEngine {
  CSvgHandler page;
  CDirect2DHandler engine{200, 100};
  PageWithEngine() {
    EXPECT_TRUE(qm::test::LoadPageText(page, kEmptyPage));
    engine.SetSvgHandler(&page);
  }
  CQmrObject *Object(CSvgNodeBase *node) { return engine.FindRenderObject(node); }
};

void ExpectPoint(gfx::Point2F p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-4) << "x";
  EXPECT_NEAR(p.y, y, 1e-4) << "y";
}

TEST(QmrObjectTest, GroupTransformComposesTranslationRotationAndScaleAboutTheCentre) {
  PageWithEngine f;
  CSvgNodeBase *outer = AddNode(f.page, nullptr, DEF_NODE_G, {{u"translate-x", u"10"}});
  CSvgNodeBase *inner = AddNode(f.page, outer, DEF_NODE_G,
                                {{u"rotate", u"90"}, {u"pg-xcenter", u"5"}, {u"pg-ycenter", u"5"},
                                 {u"scale-x", u"2"}});
  // Rendering creates the objects and fills in their matrices, so it has to come before Object is
  // asked for them.
  ASSERT_EQ(f.engine.Render(), 0);
  CQmrObject *o = f.Object(outer);
  CQmrObject *i = f.Object(inner);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(i, nullptr);
  // The outer group's world transform is its translation under the view transform.
  ExpectPoint(o->renderTransform.TransformPoint({0, 0}), 10, 0);
  // Inner: scale 2 about (5,5) maps (6,5) to (7,5); a clockwise quarter turn about (5,5) takes
  // it to (5,7); the parent moves it by 10.
  ExpectPoint(i->renderTransform.TransformPoint({6, 5}), 15, 7);
  // objectTransform carries the translation only.
  ExpectPoint(i->objectTransform.TransformPoint({6, 5}), 16, 5);
}

TEST(QmrObjectTest, MovedCentreKeepsThePixelsAndChangesTheTranslationByTheDifference) {
  PageWithEngine f;
  auto *g = static_cast<CSvgNodeGbase *>(AddNode(
      f.page, nullptr, DEF_NODE_G,
      {{u"rotate", u"30"}, {u"scale-x", u"1.5"}, {u"pg-xcenter", u"10"}, {u"pg-ycenter", u"20"}}));
  ASSERT_EQ(f.engine.Render(), 0);
  CQmrObject *o = f.Object(g);
  // Each step is compared with this first transform and not with the one before it, so errors that
  // add up over the 20 moves would show.
  const gfx::Matrix3x2 before = o->renderTransform;
  // Centre moves drawn from a fixed seed; each keeps every point where it was drawn.
  std::mt19937 random(32);
  std::uniform_real_distribution<float> coordinate(-200, 200);
  for (int step = 0; step < 20; ++step) {
    const gfx::Point2F c{coordinate(random), coordinate(random)};
    // The translation and the last matrix are taken before the centre moves, because the next
    // render changes both.
    const float tx = g->Get_pg_xtranslate();
    const float ty = g->Get_pg_ytranslate();
    const gfx::Matrix3x2 last = o->nodeTransform;
    g->Set_pg_xcenter(c.x, true);
    g->Set_pg_ycenter(c.y, true);
    ASSERT_EQ(f.engine.Render(), 0);
    // The three points are not on one line, so they fix the whole affine map and not just its
    // shift.
    for (const gfx::Point2F p : {gfx::Point2F{0, 0}, gfx::Point2F{17, -3}, gfx::Point2F{60, 90}}) {
      const gfx::Point2F a = before.TransformPoint(p);
      const gfx::Point2F b = o->renderTransform.TransformPoint(p);
      EXPECT_NEAR(a.x, b.x, 2e-3);
      EXPECT_NEAR(a.y, b.y, 2e-3);
    }
    // The translation grew by the difference between the last transform and the one the new
    // centre would give without compensation, and is marked for saving.
    const gfx::Matrix3x2 fresh = gfx::Matrix3x2::Scale(1.5f, 1, c) *
                                 gfx::Matrix3x2::Translation(-c.x, -c.y) *
                                 gfx::Matrix3x2::Rotation(30) *
                                 gfx::Matrix3x2::Translation(c.x + tx, c.y + ty);
    EXPECT_NEAR(g->Get_pg_xtranslate() - tx, last.dx - fresh.dx, 2e-3);
    EXPECT_NEAR(g->Get_pg_ytranslate() - ty, last.dy - fresh.dy, 2e-3);
    EXPECT_TRUE(g->Get_b_pg_xtranslate());
    EXPECT_TRUE(g->Get_b_pg_ytranslate());
  }
}

// The first render meets a centre that was loaded with the node, and the second finds it
// unchanged. Neither may count as a move, so the translation stays 0 and is not marked for saving.
TEST(QmrObjectTest, UnchangedCentreLeavesTheTranslationAlone) {
  PageWithEngine f;
  auto *g = static_cast<CSvgNodeGbase *>(
      AddNode(f.page, nullptr, DEF_NODE_G, {{u"rotate", u"45"}, {u"pg-xcenter", u"10"}}));
  ASSERT_EQ(f.engine.Render(), 0);
  ASSERT_EQ(f.engine.Render(), 0);
  EXPECT_EQ(g->Get_pg_xtranslate(), 0);
  EXPECT_EQ(g->Get_pg_ytranslate(), 0);
  EXPECT_FALSE(g->Get_b_pg_xtranslate());
}

// With a scale of 2 the x value 10 becomes 20 and y stays 5, since just the x scale is set. The
// scale of -2 expects the same 20, so its sign has no effect here.
TEST(QmrObjectTest, ScreenToLocalAppliesTheTopInstancesPositionScale) {
  for (const char16_t *scale : {u"2", u"-2"}) {
    SCOPED_TRACE(qm::ToUtf8(scale));
    PageWithEngine f;
    CSvgNodeBase *use = AddNode(f.page, nullptr, DEF_NODE_USE);
    AddNode(f.page, use, DEF_NODE_SYMBOL);
    CSvgNodeBase *shape = AddNode(f.page, use->GetFirstChild(), DEF_NODE_G);
    static_cast<CSvgNodeGbase *>(use)->Set_pg_xpos_scale(float(qm::ReadDouble(scale)));
    ASSERT_EQ(f.engine.Render(), 0);
    CQmrObject *o = f.Object(shape);
    ASSERT_NE(o, nullptr);
    // The scale is read from the topmost node, so the shape inside the symbol must have the
    // instance as its top.
    ASSERT_EQ(o->topNode, use);
    ExpectPoint(o->ScreenToLocal(10, 5), 20, 5);
    if (scale[0] != u'-')
      ExpectPoint(o->ScreenToParentLocal(20, 5), 10, 5);
  }
}

TEST(QmrObjectTest, SplitToVectorSkipsEmptyTokensAndAppendsTheEndMarker) {
  struct Case {
    const char16_t *text;
    std::vector<std::u16string> tokens;
  };
  // Empty tokens vanish, but spaces stay part of a token: " 1,,2 ," gives " 1" and "2 ".
  const Case cases[] = {
      {u"4,2", {u"4", u"2"}},
      {u",,", {}},
      {u"", {}},
      {u" 1,,2 ,", {u" 1", u"2 "}},
  };
  for (const Case &c : cases) {
    std::vector<CString> out{CString(u"kept")};
    const int n = SplitToVector(CString(c.text), u",", out);
    // The list holds the entry that was there before, the tokens and the empty end marker, hence +
    // 2. The returned count leaves out the earlier entry, hence + 1.
    ASSERT_EQ(out.size(), c.tokens.size() + 2) << qm::ToUtf8(c.text);
    EXPECT_EQ(n, int(c.tokens.size()) + 1);
    EXPECT_EQ(out.front().View(), u"kept");
    for (std::size_t i = 0; i < c.tokens.size(); ++i)
      EXPECT_EQ(std::u16string(out[i + 1].View()), c.tokens[i]);
    EXPECT_EQ(out.back().GetLength(), 0);
  }
}

} // namespace

namespace {

// How a circle ends up drawn: its own colour, the hidden look, or not at all.
enum class Look { Normal, Hidden, Nothing };

// White is tested before the grey rule because it has three equal channels too and would pass for
// the hidden look. A colour with unequal channels counts as normal.
Look LookAt(const qm::test::Frame &frame) {
  const qm::test::Rgba c = frame.At(50, 50);
  if (c == qm::test::Rgba{0, 0, 255, 255})
    return Look::Normal;
  if (c == qm::test::Rgba{255, 255, 255, 255})
    return Look::Nothing;
  return c.r == c.g && c.g == c.b ? Look::Hidden : Look::Normal;
}

TEST(QmrObjectTest, EffectiveVisibilityTable) {
  // Names what the circle is placed in; the switch below builds it from the top down.
  enum Container { None, HiddenGroup, HiddenUse, HiddenGroupUnderLine, VisibleGroup };
  struct Case {
    const char *name;
    bool ownVisible;
    Container container;
    bool editMode;
    Look look;
  };
  const Case cases[] = {
      {"shown", true, None, true, Look::Normal},
      {"own flag hidden, editor", false, None, true, Look::Hidden},
      {"own flag hidden, operation", false, None, false, Look::Nothing},
      {"in a hidden group, editor", true, HiddenGroup, true, Look::Hidden},
      {"in a hidden group, operation", true, HiddenGroup, false, Look::Nothing},
      {"in a hidden instance, editor", true, HiddenUse, true, Look::Hidden},
      {"in a visible group", true, VisibleGroup, false, Look::Normal},
      // Under a top of another kind only the own flag counts.
      {"hidden group under a line top", true, HiddenGroupUnderLine, false, Look::Normal},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    qm::test::RenderTestPage f;
    CSvgNodeBase *parent = nullptr;
    // The cast holds because this is called on groups, instances and circles of the page.
    const auto hide = [](CSvgNodeBase *n) { static_cast<CSvgNodeGbase *>(n)->Set_visibility(false, true); };
    switch (c.container) {
    case None:
      break;
    case HiddenGroup:
      parent = f.Add(nullptr, DEF_NODE_G);
      hide(parent);
      break;
    case VisibleGroup:
      parent = f.Add(nullptr, DEF_NODE_G);
      break;
    case HiddenUse:
      parent = f.Add(nullptr, DEF_NODE_USE);
      hide(parent);
      // The parent moves on to the symbol after the instance has been hidden, so the circle hangs
      // below the instance and does not carry the flag itself.
      parent = f.Add(parent, DEF_NODE_SYMBOL);
      break;
    case HiddenGroupUnderLine:
      // The group is hidden but its top is a line, so the circle is still expected in its own
      // colour.
      parent = f.Add(f.Add(nullptr, DEF_NODE_LINE), DEF_NODE_G);
      hide(parent);
      break;
    }
    // The circle is centred on (50, 50), the pixel that LookAt reads.
    CSvgNodeBase *circle = f.Add(parent, DEF_NODE_CIRCLE,
                                 {{u"cx", u"50"}, {u"cy", u"50"}, {u"r", u"10"},
                                  {u"fill", u"rgb(0,0,255)"}});
    if (!c.ownVisible)
      hide(circle);
    // The mode is set before the render because it decides whether a hidden object gets the hidden
    // look or is left out.
    f.engine.SetEditOperationMode(c.editMode);
    EXPECT_EQ(LookAt(f.Render()), c.look);
  }
}

} // namespace
