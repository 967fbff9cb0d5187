/*
 * Builds small pages, draws them and compares the engine's render objects, boxes and pixels with
 * values worked out from the shapes' attributes. A frame is what creates the objects and fills
 * their corners, so the tests draw before they ask for bounds or counts. Several then take objects
 * or resources away and draw again, to show that the next frame restores them from the nodes still
 * on the page. Message boxes are caught by a scripted answerer and compared as text.
 */
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Ui.h"
#include "platform/gfx/Counters.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(Direct2DHandlerMapTest, NodeBoundsCoverTheDrawnPartsAndAnEmptyGroupHasNone) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *empty = f.Add(nullptr, DEF_NODE_G);
  CSvgNodeBase *group = f.Add(nullptr, DEF_NODE_G, {{u"translate-x", u"5"}});
  f.Add(group, DEF_NODE_CIRCLE, {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"10"}});
  f.Add(group, DEF_NODE_LINE, {{u"x1", u"40"}, {u"y1", u"5"}, {u"x2", u"60"}, {u"y2", u"50"}});
  f.Render();
  // The empty group has an object of its own, but groups add no corners, so the box stays zero.
  const gfx::RectF none = f.engine.GetNodeBounds(empty);
  EXPECT_EQ(none.left, 0);
  EXPECT_EQ(none.right, 0);
  EXPECT_EQ(none.bottom, 0);
  // With the shift of 5, the circle spans x 15 to 35 and y 10 to 30, the line x 45 to 65 and y 5
  // to 50; the joined box takes the outer values.
  const gfx::RectF box = f.engine.GetNodeBounds(group);
  EXPECT_FLOAT_EQ(box.left, 15);
  EXPECT_FLOAT_EQ(box.top, 5);
  EXPECT_FLOAT_EQ(box.right, 65);
  EXPECT_FLOAT_EQ(box.bottom, 50);
  // The group's list holds itself first, then its drawable descendants.
  ASSERT_EQ(f.Object(group)->groupNodes.size(), 3u);
  EXPECT_EQ(f.Object(group)->groupNodes[0], group);
  const gfx::RectF all = f.engine.GetDrawingBounds();
  EXPECT_FLOAT_EQ(all.left, 15);
  EXPECT_FLOAT_EQ(all.right, 65);
}

TEST(Direct2DHandlerMapTest, SyncDropsEveryObjectAndTheNextFrameMakesThoseOfRemainingNodes) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *kept = f.Add(nullptr, DEF_NODE_CIRCLE, {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"5"}});
  CSvgNodeBase *gone = f.Add(nullptr, DEF_NODE_G);
  f.Render();
  ASSERT_EQ(f.engine.GetRenderObjectCount(), 2u);
  // The node is deleted before the sync, so the map still holds an entry under the address of a
  // node that has left the page.
  f.page.DeleteObjectWithChild(gone);
  f.engine.SyncRenderObjects();
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 0u);
  f.Render();
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 1u);
  EXPECT_NE(f.Object(kept), nullptr);
}

TEST(Direct2DHandlerMapTest, UnknownSymbolLeavesSymbolEditingWithoutResettingTheObjects) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *defs = f.Add(nullptr, DEF_NODE_DEFS);
  CSvgNodeBase *symbol = f.Add(defs, DEF_NODE_SYMBOL);
  symbol->Set_id(u"Lamp");
  f.Add(symbol, DEF_NODE_CIRCLE, {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"5"}});
  ASSERT_TRUE(f.engine.SetDrawComponent(u"Lamp"));
  EXPECT_TRUE(f.engine.IsComponentEdit());
  // Only the circle counts: the symbol being edited is the root and has no object.
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 1u);
  EXPECT_FALSE(f.engine.SetDrawComponent(u"Missing"));
  EXPECT_FALSE(f.engine.IsComponentEdit());
  EXPECT_EQ(f.engine.GetComponentRoot(), nullptr);
  // The circle's object is still there because the failed search returns before the reset.
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 1u);
}

TEST(Direct2DHandlerMapTest, ComponentWithoutDrawnPartsKeepsTheZoom) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *defs = f.Add(nullptr, DEF_NODE_DEFS);
  CSvgNodeBase *symbol = f.Add(defs, DEF_NODE_SYMBOL);
  symbol->Set_id(u"Empty");
  // A group alone: nothing in the symbol has a box, so there is nothing to fit.
  f.Add(symbol, DEF_NODE_G);
  ASSERT_TRUE(f.engine.SetDrawComponent(u"Empty"));
  f.engine.SetComponentMode(true);
  f.engine.Resize(200, 100);
  EXPECT_EQ(f.engine.GetZoomX(), 1);
  // Fitting to a box of zero width would mean dividing by zero, which would show up here as an
  // infinite or NaN pan.
  EXPECT_TRUE(std::isfinite(f.engine.GetPanX()));
  f.Render();
}

} // namespace

namespace {

TEST(Direct2DHandlerMapTest, InstanceGluedToALinkDrawsItsGlueLineToThePointOnThePolyline) {
  qm::test::RenderTestPage f(200, 120);
  CSvgNodeBase *polyline = f.Add(nullptr, DEF_NODE_POLYLINE,
                                 {{u"points", u"20,100 180,100"}, {u"stroke", u"rgb(0,0,0)"}});
  auto *link = static_cast<CSvgNodePgLink *>(f.Add(polyline, DEF_NODE_PG_LINK));
  auto *use = static_cast<CSvgNodeUse *>(f.Add(nullptr, DEF_NODE_USE));
  CSvgNodeBase *symbol = f.Add(use, DEF_NODE_SYMBOL);
  f.Add(symbol, DEF_NODE_CIRCLE,
        {{u"cx", u"140"}, {u"cy", u"20"}, {u"r", u"10"}, {u"fill", u"rgb(255,255,255)"},
         {u"stroke", u"none"}});
  // The glue is set on both ends: the instance is given its link, and the link its glued object.
  use->SetToLink(link);
  link->AddGlueObject(use);
  // The polyline runs from x = 20 to x = 180, so a quarter of its 160 units ends at x = 60.
  use->Set_glue_pos(0.25f);
  f.Render(); // the instance's parts get their boxes
  const qm::test::Frame frame = f.Render();
  // From the instance's centre (140, 20) to a quarter of the way along: (60, 100).
  int brown = 0;
  for (int i = 1; i < 10; ++i) {
    // Steps of 8 follow the diagonal from (132, 28) to (68, 92). The first point is about 11 from
    // the centre, just outside the circle of radius 10, and the last stops short of the polyline.
    const int x = 140 - 8 * i, y = 20 + 8 * i;
    // One pixel to either side allows for rounding and smoothing of the slanted line.
    for (int dx = -1; dx <= 1; ++dx) {
      const qm::test::Rgba c = frame.At(x + dx, y);
      // White, grey and black have equal channels and fail r > g, so background, circle and
      // polyline are not counted. At most 27 samples can match.
      brown += c.r > c.g && c.g > c.b && c.r < 250;
    }
  }
  EXPECT_GT(brown, 5);
}

} // namespace

namespace {

// A group with two shapes and a line outside it, drawn once.
struct PartsPage {
  qm::test::RenderTestPage f;
  CSvgNodeBase *group;
  CSvgNodeBase *circle;
  CSvgNodeBase *line;
  CSvgNodeBase *outside;
  PartsPage() {
    group = f.Add(nullptr, DEF_NODE_G, {{u"translate-x", u"5"}});
    circle = f.Add(group, DEF_NODE_CIRCLE, {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"10"}});
    line = f.Add(group, DEF_NODE_LINE,
                 {{u"x1", u"40"}, {u"y1", u"5"}, {u"x2", u"60"}, {u"y2", u"50"}});
    outside = f.Add(nullptr, DEF_NODE_RECT,
                    {{u"x", u"100"}, {u"y", u"10"}, {u"width", u"20"}, {u"height", u"30"}});
    // Without this frame the nodes would have no objects to delete or measure.
    f.Render();
  }
};

// Each case uses a new page and a new answerer, so neither objects nor messages carry over from
// one row to the next.
TEST(Direct2DHandlerMapTest, DeleteRenderObjectTakesTheNodeOrItsPartsAndTellsOfEachMissingPart) {
  struct Case {
    const char *name;
    bool withParts;
    bool dropCircleFirst;
    bool result;
    std::vector<bool> left; // group, circle, line, outside
    std::vector<std::string> messages;
  } cases[] = {
      {"alone", false, false, true, {false, true, true, true}, {}},
      {"with parts", true, false, true, {false, false, false, true}, {}},
      {"a part gone", true, true, true, {false, false, false, true}, {"Error"}},
  };
  for (const Case &c : cases) {
    qm::ScriptedAnswerer answers;
    PartsPage p;
    if (c.dropCircleFirst) {
      // Only the circle's object goes; its node stays under the group. The later deletion
      // therefore lists the circle, finds no entry for it, reports it once and goes on to the
      // line.
      ASSERT_TRUE(p.f.engine.DeleteRenderObject(p.circle, false));
    }
    EXPECT_EQ(p.f.engine.DeleteRenderObject(p.group, c.withParts), c.result) << c.name;
    const CSvgNodeBase *nodes[] = {p.group, p.circle, p.line, p.outside};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(p.f.Object(const_cast<CSvgNodeBase *>(nodes[i])) != nullptr, c.left[i])
          << c.name << " #" << i;
    std::vector<std::string> texts;
    for (const qm::ScriptedAnswerer::Message &m : answers.Messages())
      texts.push_back(qm::ToUtf8(m.text));
    EXPECT_EQ(texts, c.messages) << c.name;
    // A node without a render object has nothing to delete.
    EXPECT_FALSE(p.f.engine.DeleteRenderObject(p.group, c.withParts)) << c.name;
    // The next frame makes them again.
    p.f.Render();
    // Deletion left the four nodes on the page, so all four get objects again, whichever case ran.
    EXPECT_EQ(p.f.engine.GetRenderObjectCount(), 4u) << c.name;
  }
}

TEST(Direct2DHandlerMapTest, NodeCornersAreTheBoxOfAGroupOrTheObjectsOwnCorners) {
  PartsPage p;
  const std::array<gfx::Point2F, 4> box = p.f.engine.GetNodeCorners(p.group);
  // Same joined box as the circle and line give with the shift of 5, listed clockwise from the top
  // left.
  const gfx::Point2F expected[4] = {{15, 5}, {65, 5}, {65, 50}, {15, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(box[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(box[i].y, expected[i].y) << i;
  }
  const std::array<gfx::Point2F, 4> own = p.f.engine.GetNodeCorners(p.outside);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(own[i].x, p.f.Object(p.outside)->viewCorners[i].x) << i;
    EXPECT_EQ(own[i].y, p.f.Object(p.outside)->viewCorners[i].y) << i;
  }
  EXPECT_FLOAT_EQ(own[0].x, 100);
  // Index 2 is the bottom right corner: y 10 plus height 30.
  EXPECT_FLOAT_EQ(own[2].y, 40);
  // The node itself stays valid after this; only its object is gone, so its corners come back as
  // zeros.
  p.f.engine.DeleteRenderObject(p.outside, false);
  const std::array<gfx::Point2F, 4> none = p.f.engine.GetNodeCorners(p.outside);
  EXPECT_EQ(none[2].x, 0);
  EXPECT_EQ(none[2].y, 0);
}

TEST(Direct2DHandlerMapTest, ReleasedResourcesAreMadeAgainByTheNextFrameWhichLooksTheSame) {
  PartsPage p;
  p.f.Add(nullptr, DEF_NODE_RECT,
          {{u"x", u"130"},
           {u"y", u"50"},
           {u"width", u"30"},
           {u"height", u"20"},
           {u"fill", u"rgb(200,40,40)"}});
  // Gives the new rectangle its object, so the reference frame below is drawn with all objects in
  // place.
  p.f.Render();
  const qm::test::Frame before = p.f.Render();
  const gfx::CreationCounts c0 = gfx::GetCreationCounts();
  p.f.Render();
  // The cost of an ordinary repeat frame, taken as a difference of running counters. It is the
  // baseline, since a frame may create brushes even when nothing was released.
  const gfx::CreationCounts plain = gfx::GetCreationCounts() - c0;
  const gfx::CreationCounts c1 = gfx::GetCreationCounts();
  p.f.engine.ReleaseAllRenderResources();
  const qm::test::Frame after = p.f.Render();
  const gfx::CreationCounts released = gfx::GetCreationCounts() - c1;
  // More brushes than in the plain frame shows that the release really dropped some, while equal
  // pixels show that they were rebuilt alike.
  EXPECT_GT(released[gfx::CreatedKind::Brush], plain[gfx::CreatedKind::Brush]);
  EXPECT_EQ(after.pixels, before.pixels);
  // The four nodes of PartsPage and the added rectangle; releasing resources removes no entries.
  EXPECT_EQ(p.f.engine.GetRenderObjectCount(), 5u);
}

} // namespace
