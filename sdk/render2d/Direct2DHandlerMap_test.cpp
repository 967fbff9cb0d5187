#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Direct2DHandlerMapTest, NodeBoundsCoverTheDrawnPartsAndAnEmptyGroupHasNone) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *empty = f.Add(nullptr, DEF_NODE_G);
  CSvgNodeBase *group = f.Add(nullptr, DEF_NODE_G, {{u"translate-x", u"5"}});
  f.Add(group, DEF_NODE_CIRCLE, {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"10"}});
  f.Add(group, DEF_NODE_LINE, {{u"x1", u"40"}, {u"y1", u"5"}, {u"x2", u"60"}, {u"y2", u"50"}});
  f.Render();
  const gfx::RectF none = f.engine.GetNodeBounds(empty);
  EXPECT_EQ(none.left, 0);
  EXPECT_EQ(none.right, 0);
  EXPECT_EQ(none.bottom, 0);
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
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 1u);
  EXPECT_FALSE(f.engine.SetDrawComponent(u"Missing"));
  EXPECT_FALSE(f.engine.IsComponentEdit());
  EXPECT_EQ(f.engine.GetComponentRoot(), nullptr);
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
  use->SetToLink(link);
  link->AddGlueObject(use);
  use->Set_glue_pos(0.25f);
  f.Render(); // the instance's parts get their boxes
  const qm::test::Frame frame = f.Render();
  // From the instance's centre (140, 20) to a quarter of the way along: (60, 100).
  int brown = 0;
  for (int i = 1; i < 10; ++i) {
    const int x = 140 - 8 * i, y = 20 + 8 * i;
    for (int dx = -1; dx <= 1; ++dx) {
      const qm::test::Rgba c = frame.At(x + dx, y);
      brown += c.r > c.g && c.g > c.b && c.r < 250;
    }
  }
  EXPECT_GT(brown, 5);
}

} // namespace
