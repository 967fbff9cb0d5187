/*
 * Checks where the tracker places its handles, which of them a point hits, which handles each kind
 * of node gets, and how the interface badge is sized. The fixture draws one tracker directly into
 * the engine's target, between its own begin and end of a frame. A test therefore renders the page
 * first, so that the render objects exist, then calls Draw and reads the handle areas the object
 * has stored. Some tests also copy the window's pixels to check colours.
 */
#include "sdk/render2d/QmrObject.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

namespace {

using qm::test::Rgba;

// Draws the tracker of node's object over its box, inside a frame of the engine's target.
struct TrackerPage : qm::test::RenderTestPage {
  // Made at the first Draw if still null, so a test can put in a brush of its own beforehand, and
  // kept for later draws.
  std::unique_ptr<gfx::SolidColorBrush> brush;
  TrackerPage() : RenderTestPage(200, 200) {}
  void Draw(CSvgNodeBase *node, const gfx::RectF &box, bool several = false,
            CQmrObject *on = nullptr) {
    // Without an explicit object, the one the engine holds for the node is used, which needs an
    // earlier Render.
    CQmrObject *object = on != nullptr ? on : Object(node);
    ASSERT_NE(object, nullptr);
    gfx::RenderTarget *target = engine.GetRenderTarget();
    if (brush == nullptr)
      target->CreateSolidColorBrush({0.2f, 0.8f, 0.2f, 1}, 1, brush);
    const gfx::Point2F corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    target->BeginDraw();
    // The tracker is drawn outside the engine's own frame, so the object is given its target by
    // hand.
    object->target = target;
    EXPECT_TRUE(object->DrawTracker(brush.get(), engine.GetHandleSize(), node, corners, several));
    EXPECT_EQ(target->EndDraw(), gfx::Result::Ok);
  }
};

TEST(QmrObjectTrackerTest, HandleBoxesAtZoomTwoAndTheirBorders) {
  TrackerPage f;
  CSvgNodeBase *g = f.Add(nullptr, DEF_NODE_G,
                          {{u"pg-xcenter", u"30"}, {u"pg-ycenter", u"30"}});
  ASSERT_TRUE(f.engine.SetZoomScale(2));
  f.Render();
  f.Draw(g, {10, 20, 50, 40});
  CQmrObject *o = f.Object(g);
  // Handle size 5 at zoom 2: 2.5 node units each side of the handle point.
  const gfx::RectF &topLeft = o->handleBoxes[0];
  EXPECT_EQ(topLeft.left, 7.5f);
  EXPECT_EQ(topLeft.right, 12.5f);
  EXPECT_EQ(topLeft.top, 17.5f);
  EXPECT_EQ(topLeft.bottom, 22.5f);
  // The first two points are opposite corners of box 1, whose edges count as inside, while x =
  // 12.6 is just past it. The centre handle has radius 2.5 about (30, 30), so 32.5 still hits and
  // 33 does not.
  const struct {
    gfx::Point2F p;
    int handle;
  } hits[] = {
      {{12.5f, 22.5f}, 1}, {{7.5f, 17.5f}, 1}, {{50, 20}, 2},  {{10, 40}, 3},   {{50, 40}, 4},
      {{10, 30}, 5},       {{30, 20}, 6},      {{50, 30}, 7},  {{30, 40}, 8},   {{12.6f, 20}, -1},
      {{30, 10}, 13},      {{30, 30}, 14},     {{32.5f, 30}, 14}, {{33, 30}, -1},
  };
  for (const auto &h : hits)
    EXPECT_EQ(o->HitTestTracker(h.p), h.handle) << h.p.x << "," << h.p.y;
  EXPECT_EQ(o->rotateHandle[1], 20 - 4 * 2.5f);
  // The handle circles have a radius of 5 view pixels: the top-left one at view (20, 40).
  qm::test::Frame frame;
  f.engine.GetWindowRenderTarget()->CopyFrame(frame.pixels, frame.size, frame.stride);
  EXPECT_EQ(frame.At(20, 40), (Rgba{51, 204, 51, 255}));
  // Three pixels above the centre is still fill. Nine above is beyond the radius of 5 and the
  // outer half of the 2 pixel outline, so the page shows white.
  EXPECT_EQ(frame.At(20, 37), (Rgba{51, 204, 51, 255}));
  EXPECT_EQ(frame.At(20, 31), (Rgba{255, 255, 255, 255}));
}

TEST(QmrObjectTrackerTest, RotationBeforeCentreAndBelowTheBoxForANegativeYScale) {
  TrackerPage f;
  CSvgNodeBase *g = f.Add(nullptr, DEF_NODE_G,
                          {{u"pg-xcenter", u"30"}, {u"pg-ycenter", u"8"}});
  f.Render();
  f.Draw(g, {10, 20, 50, 40});
  CQmrObject *o = f.Object(g);
  // Rotation handle at (30, 0) with radius 5; centre handle at (30, 8): both hold (30, 4).
  EXPECT_EQ(o->HitTestTracker({30, 4}), 13);
  // This point is 4 below the centre handle and 12 below the rotation handle, so just the centre
  // handle holds it.
  EXPECT_EQ(o->HitTestTracker({30, 12}), 14);
  static_cast<CSvgNodeGbase *>(g)->Set_pg_yscale(-1, true);
  f.Draw(g, {10, 20, 50, 40});
  // hy = -5: top is maxY and the handle stands at maxY - 4 hy.
  EXPECT_EQ(o->rotateHandle[1], 40 + 20);
  EXPECT_EQ(o->HitTestTracker({30, 60}), 13);
}

TEST(QmrObjectTrackerTest, HandleRulesForTextUseAndPinAndSeveralSelected) {
  TrackerPage f;
  CSvgNodeBase *g = f.Add(nullptr, DEF_NODE_G);
  CSvgNodeBase *text = f.Add(nullptr, DEF_NODE_TEXT);
  CSvgNodeBase *use = f.Add(nullptr, DEF_NODE_USE);
  f.Add(use, DEF_NODE_SYMBOL);
  CSvgNodeBase *hmi = f.Add(nullptr, DEF_NODE_USE, {{u"type", u"hmi"}});
  f.Add(hmi, DEF_NODE_SYMBOL);
  CSvgNodeBase *pin = f.Add(nullptr, DEF_NODE_PG_PIN);
  CSvgNodeBase *pinShape = f.Add(pin, DEF_NODE_G);
  f.Render();
  const gfx::RectF box{10, 20, 50, 40};
  // The last three flags tell which handles are expected; several goes to DrawTracker as
  // noRotateHandles.
  struct Case {
    const char *name;
    CSvgNodeBase *node;
    bool several;
    bool resize, rotate, centre;
  };
  const Case cases[] = {
      {"group", g, false, true, true, true},
      {"text", text, false, false, true, true},
      {"block use", use, false, false, true, false},
      {"hmi use", hmi, false, false, true, true},
      {"in a pin", pinShape, false, false, false, false},
      {"several", g, true, true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Text has no render object yet: its tracker is drawn on a group object of its own.
    CQmrObject stand(c.node, &f.engine);
    CQmrObject *object = f.Object(c.node) != nullptr ? f.Object(c.node) : &stand;
    // The hit test skips zeroed boxes, so a hit on handle 1 proves that this draw has set them.
    for (gfx::RectF &h : object->handleBoxes)
      h = {};
    f.Draw(c.node, box, c.several, object);
    EXPECT_EQ(object->HitTestTracker({10, 20}) == 1, c.resize);
    // Slot 2 is the x radius, which stays zero for a handle that is not shown.
    EXPECT_EQ(object->rotateHandle[2] != 0, c.rotate);
    EXPECT_EQ(object->centreHandle[2] != 0, c.centre);
  }
}

TEST(QmrObjectTrackerTest, GreyBrushColoursTheTrackerAndComesBackUnchanged) {
  TrackerPage f;
  CSvgNodeBase *g = f.Add(nullptr, DEF_NODE_G);
  f.Render();
  // Set before the first Draw, so the fixture keeps this brush instead of making its green one.
  f.engine.GetRenderTarget()->CreateSolidColorBrush({0.5f, 0.5f, 0.5f, 1}, 1, f.brush);
  f.Draw(g, {50, 50, 150, 150});
  EXPECT_EQ(f.brush->GetColor().r, 0.5f);
  gfx::WindowRenderTarget *target = f.engine.GetWindowRenderTarget();
  qm::test::Frame frame;
  target->CopyFrame(frame.pixels, frame.size, frame.stride);
  // The rotation knob at (100, 30) is grey, not red.
  const Rgba knob = frame.At(100, 30);
  // Equal red and green rule out the usual red fill. The knob is at y = 30 because the box top is
  // 50 and the knob stands four handle sizes of 5 above it.
  EXPECT_EQ(knob.r, knob.g) << knob;
  f.brush->SetColor({0.2f, 0.8f, 0.2f, 1});
  f.Draw(g, {50, 50, 150, 150});
  target->CopyFrame(frame.pixels, frame.size, frame.stride);
  EXPECT_EQ(frame.At(100, 30), (Rgba{255, 0, 0, 255}));
}

TEST(QmrObjectTrackerTest, InterfaceBadgeSideIsTwentyOrTheTruncatedHeight) {
  // The box is twice ry high: 30 is limited to 20, and 12.7 is cut to 12.
  for (const auto &[ry, side] : {std::pair{u"15", 20.0f}, std::pair{u"6.35", 12.0f}}) {
    TrackerPage f;
    auto *use = static_cast<CSvgNodeUse *>(f.Add(nullptr, DEF_NODE_USE));
    CSvgNodeBase *symbol = f.Add(use, DEF_NODE_SYMBOL);
    // The frame draws the badge after the instance's parts, on their box: (40, 10) to (90, ...).
    f.Add(symbol, DEF_NODE_ELLIPSE,
          {{u"cx", u"65"}, {u"cy", u"25"}, {u"rx", u"25"}, {u"ry", ry}});
    use->Set_interface(true);
    f.Render();
    CQmrObject *o = f.Object(use);
    ASSERT_NE(o->boxGeometry, nullptr);
    gfx::RectF bounds{};
    ASSERT_EQ(o->boxGeometry->GetBounds(nullptr, bounds), gfx::Result::Ok);
    EXPECT_NEAR(bounds.right - bounds.left, side, 1e-4);
    // The ellipse starts at 65 - 25 = 40, and the badge must end there.
    EXPECT_NEAR(bounds.right, 40, 1e-4);
    EXPECT_NE(o->badgeFramePath, nullptr);
    EXPECT_NE(o->badgeArrowPath, nullptr);
  }
}

} // namespace
