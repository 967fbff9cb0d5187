/*
 * Renders small in-memory pages through the engine and checks what a frame leaves behind: pixels,
 * the node-to-object map, view scale, blink state and the number of graphics resources made.
 * RenderTestPage holds the engine under test; its Add builds nodes, its Render gives back a frame
 * for sampling, and Object looks up a node's render object. Several tests need two or more frames,
 * because rebuilding and blinking show their result one frame after their cause. ScriptedAnswerer
 * collects the message boxes and ManualClock drives the time, so no test waits for a user or a
 * real clock.
 */
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/gfx/Counters.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

namespace {

using qm::test::Rgba;

TEST(Direct2DHandlerFrameTest, KindMismatchShowsTheTextAndRebuildsTheMap) {
  // Two objects of the wrong kind are planted here, yet one message is expected: the group's
  // mismatch discards the whole map, the image's wrong object with it, before the image is drawn.
  qm::ScriptedAnswerer answers;
  qm::test::RenderTestPage f;
  CSvgNodeBase *group = f.Add(nullptr, DEF_NODE_G);
  f.Add(group, DEF_NODE_CIRCLE,
        {{u"cx", u"20"}, {u"cy", u"20"}, {u"r", u"5"},
         {u"fill", u"rgb(0,0,255)"}});
  CSvgNodeBase *image = f.Add(nullptr, DEF_NODE_IMAGE);
  f.engine.AddRenderObject(group, std::make_unique<CQmrLine>(group, &f.engine));
  f.engine.AddRenderObject(image, std::make_unique<CQmrLine>(image, &f.engine));
  const qm::test::Frame frame = f.Render();
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.View(), u"error : DEF_NODE_G CQMRObject and Node Object type is not equal.");
  EXPECT_NE(messages[0].flags & qm::MB_TOPMOST, 0u);
  // The group stayed undrawn but its child was drawn, and the map was made again: the wrong
  // object of the image is gone.
  EXPECT_EQ(frame.At(20, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(f.Object(group), nullptr);
  ASSERT_NE(f.Object(image), nullptr);
  // 22 is the kind of a proper image object, so the image was given a new object within the same
  // frame, while the group has to wait for the next one.
  EXPECT_EQ(f.Object(image)->kind, 22);
  // The second frame builds the group's own object, of kind 0, and raises no further message.
  f.Render();
  EXPECT_EQ(f.Object(group)->kind, 0);
  EXPECT_EQ(answers.Messages().size(), 1u);
}

// The number in front of this text is the kind of the planted line object, 13, and not that of the
// image, 22. The group's message in the test above carries no number.
TEST(Direct2DHandlerFrameTest, KindMismatchTextsCarryTheObjectsKindWhereTheyShowIt) {
  qm::ScriptedAnswerer answers;
  qm::test::RenderTestPage f;
  CSvgNodeBase *image = f.Add(nullptr, DEF_NODE_IMAGE);
  f.engine.AddRenderObject(image, std::make_unique<CQmrLine>(image, &f.engine));
  f.Render();
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text.View(),
            u"13 - error : DEF_NODE_IMAGE CQMRObject and Node Object type is not equal.");
}

// The limit is strict, and the turn comes one frame late: a frame that measures more than 500 ms
// only prepares it, and the next frame flips the flag.
TEST(Direct2DHandlerFrameTest, BlinkFlagTurnsAtTheFrameAfterMoreThan500ms) {
  qm::ManualClock clock(0);
  qm::test::RenderTestPage f;
  f.Render();
  const bool start = f.engine.GetBlinkFlag();
  // Exactly 500 ms is not enough, even over two frames.
  clock.AdvanceMilliseconds(500);
  f.Render();
  f.Render();
  EXPECT_EQ(f.engine.GetBlinkFlag(), start);
  clock.AdvanceMilliseconds(1);
  f.Render(); // measures 501 ms
  EXPECT_EQ(f.engine.GetBlinkFlag(), start);
  f.Render(); // turns
  EXPECT_NE(f.engine.GetBlinkFlag(), start);
  // One long interval gives one turn; a further frame at the same time must not flip the flag
  // back.
  f.Render();
  EXPECT_NE(f.engine.GetBlinkFlag(), start);
}

TEST(Direct2DHandlerFrameTest, ComponentModeFitsTheComponentWithAFortyPercentMargin) {
  qm::test::RenderTestPage f(400, 300);
  CSvgNodeBase *defs = f.Add(nullptr, DEF_NODE_DEFS);
  CSvgNodeBase *symbol = f.Add(defs, DEF_NODE_SYMBOL);
  symbol->Set_id(u"Valve");
  f.Add(symbol, DEF_NODE_ELLIPSE,
        {{u"cx", u"50"}, {u"cy", u"30"}, {u"rx", u"25"}, {u"ry", u"10"}, {u"stroke-width", u"0"}});
  // An unknown id is refused and leaves component editing off.
  EXPECT_FALSE(f.engine.SetDrawComponent(u"Pump"));
  EXPECT_FALSE(f.engine.IsComponentEdit());
  ASSERT_TRUE(f.engine.SetDrawComponent(u"Valve"));
  EXPECT_EQ(f.engine.GetComponentRoot(), symbol);
  f.engine.SetComponentMode(true);
  f.engine.Resize(400, 300);
  // Box (25, 20)-(75, 40): w 50 >= h 20, margin 20, scale 400 / 70.
  const float scale = 400.0f / 70.0f;
  EXPECT_FLOAT_EQ(f.engine.GetZoomX(), scale);
  EXPECT_FLOAT_EQ(f.engine.GetZoomY(), scale);
  // Half of the margin lies before the box, so the view starts at (15, 10): the pans are about
  // -85.7 and -57.1 at a scale of about 5.71.
  EXPECT_FLOAT_EQ(f.engine.GetPanX(), -(25 - 10) * scale);
  EXPECT_FLOAT_EQ(f.engine.GetPanY(), -(20 - 10) * scale);
  // Component mode draws no axes: the corner stays background grey.
  const qm::test::Frame frame = f.Render();
  EXPECT_EQ(frame.At(200, 2), (Rgba{64, 64, 64, 255}));
}

TEST(Direct2DHandlerFrameTest, PageBackgroundComesFromThePageColourThenItsFill) {
  struct Case {
    const char *style;
    Rgba inside;
  };
  // Each style goes on the page itself, and the sample at (100, 50) is the centre of a 200 by 100
  // page, well away from its border.
  const Case cases[] = {
      {"", {255, 255, 255, 255}},
      // A style without fill or page colour keeps the white page.
      {"style=\"stroke:rgb(200,30,60);stroke-width:5;\"", {255, 255, 255, 255}},
      {"style=\"fill:rgb(0,128,0);\"", {0, 128, 0, 255}},
      {"style=\"background-color:rgb(10,128,255);\"", {10, 128, 255, 255}},
      // The page colour is the one the user sets over a fill the page came with.
      {"style=\"fill:rgb(0,128,0);background-color:rgb(10,128,255);\"", {10, 128, 255, 255}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.style);
    qm::test::RenderTestPage f(200, 100, c.style);
    const qm::test::Frame frame = f.Render();
    EXPECT_EQ(frame.At(100, 50), c.inside);
  }
}

// 100 by 80 at a factor of 1.5 gives 150 by 120 pixels. A resize with a zero width is ignored and
// the target keeps its size.
TEST(Direct2DHandlerFrameTest, ResizeScalesByTheDpiFactor) {
  qm::test::RenderTestPage f(100, 80);
  f.Render();
  f.engine.SetDpiFactor(1.5);
  f.engine.Resize(100, 80);
  EXPECT_EQ(f.engine.GetRenderTarget()->GetPixelSize().width, 150u);
  EXPECT_EQ(f.engine.GetRenderTarget()->GetPixelSize().height, 120u);
  f.engine.Resize(0, 80);
  EXPECT_EQ(f.engine.GetRenderTarget()->GetPixelSize().width, 150u);
}

TEST(Direct2DHandlerFrameTest, DeviceLossRebuildsTargetAndObjectsAndTheFrameIsUnchanged) {
  qm::test::RenderTestPage f;
  f.Add(nullptr, DEF_NODE_LINE,
        {{u"x1", u"10"}, {u"y1", u"10"}, {u"x2", u"150"}, {u"y2", u"80"},
         {u"pg-end-arrow-type", u"arrow"}, {u"stroke-width", u"3"}});
  f.Add(nullptr, DEF_NODE_CIRCLE, {{u"cx", u"60"}, {u"cy", u"50"}, {u"r", u"20"}});
  const qm::test::Frame before = f.Render();
  gfx::WindowRenderTarget *lost = f.engine.GetWindowRenderTarget();
  lost->MarkDeviceLost();
  // The frame that meets the lost device returns 0, drops the render objects and already has a new
  // target when it returns. The objects come back with the next frame.
  EXPECT_EQ(f.engine.Render(), 0);
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 0u);
  ASSERT_NE(f.engine.GetWindowRenderTarget(), nullptr);
  const qm::test::Frame after = f.Render();
  EXPECT_EQ(f.engine.GetRenderObjectCount(), 2u);
  EXPECT_EQ(after.pixels, before.pixels);
}

TEST(Direct2DHandlerFrameTest, AnUnchangedFrameMakesOnlyThePageBackgroundBrushes) {
  qm::test::RenderTestPage f;
  CSvgNodeBase *group = f.Add(nullptr, DEF_NODE_G, {{u"rotate", u"10"}});
  f.Add(group, DEF_NODE_LINE,
        {{u"x1", u"10"}, {u"y1", u"10"}, {u"x2", u"150"}, {u"y2", u"80"},
         {u"stroke-dasharray", u"4,2"}, {u"pg-end-arrow-type", u"circle"}});
  f.Add(group, DEF_NODE_ELLIPSE,
        {{u"cx", u"60"}, {u"cy", u"50"}, {u"rx", u"20"}, {u"ry", u"10"}, {u"gradient", u"true"}});
  f.Add(group, DEF_NODE_CIRCLE,
        {{u"cx", u"90"}, {u"cy", u"50"}, {u"r", u"10"}, {u"pattern-brush", u"cross"}});
  // The first frame fills the caches; only what the second one creates is counted.
  f.Render();
  const gfx::CreationCounts start = gfx::GetCreationCounts();
  f.Render();
  const gfx::CreationCounts made = gfx::GetCreationCounts() - start;
  // Fill and border of the page; gradient and pattern brushes are remade by every frame of a
  // node that has them (and the pattern's tile with them).
  EXPECT_EQ(made[gfx::CreatedKind::Geometry], 0u);
  EXPECT_EQ(made[gfx::CreatedKind::StrokeStyle], 0u);
  EXPECT_EQ(made[gfx::CreatedKind::DecodedBitmap], 0u);
  EXPECT_EQ(made[gfx::CreatedKind::TextLayout], 0u);
  // Two brushes for the page, one for the ellipse's gradient and one for the circle's pattern.
  EXPECT_EQ(made[gfx::CreatedKind::Brush], 2u + 1u + 1u);
}

} // namespace
