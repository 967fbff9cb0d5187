/*
 * Exercises scroll bars both inside a rendered edit box and on their own. The page-based checks
 * render once to create the text object and its bars, set positions or hit codes directly, then
 * call the text object's click, wheel or hit-test entry and compare the bar with the text's scroll
 * offset. The drag check uses a bar without a target, since layout and dragging need no brushes.
 * Colour checks read pixels away from the arrow glyphs.
 */
#include "sdk/render2d/QmrScrollBar.h"

#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using qm::test::Rgba;

// An edit box at (20, 20) of 200 by 95 with bars as asked, drawn once.
struct BarPage {
  qm::test::RenderTestPage f{300, 200};
  CSvgNodePgEditBox *box = nullptr;

  BarPage(const char16_t *text, bool vertical, bool horizontal) {
    box = static_cast<CSvgNodePgEditBox *>(f.Add(nullptr, DEF_NODE_PG_EDITBOX,
                                                 {{u"x", u"20"},
                                                  {u"y", u"20"},
                                                  {u"width", u"200"},
                                                  {u"height", u"95"},
                                                  {u"fill", u"rgb(255,0,0)"},
                                                  {u"font-size", u"16"},
                                                  {u"text-color", u"rgb(0,0,0)"},
                                                  {u"multiline", u"true"}}));
    // The flags and text are set before the render below, so the first frame already has the bars.
    box->Set_vertical_scroll(vertical);
    box->Set_horizontal_scroll(horizontal);
    box->Set_text(CString(text));
    frame = f.Render();
  }
  // Valid only once a frame has been rendered, which the constructor does.
  CQmrText &Text() { return *f.ObjectAs<CQmrText>(box); }
  qm::test::Frame frame;
};

// Twenty lines, far taller than the box.
const char16_t *kLongText =
    u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";

// An arrow moves by a tenth of the page, here 9.5, and fractions are cut both before and after the
// step. From 30 the results 20.5 and 39.5 become 20 and 39; 30.8 is first cut to 30, so it also
// ends at 20 rather than 21.
TEST(QmrScrollBarTest, ClicksStepByATenthOrAPageInWholeNumbers) {
  const struct {
    int code;
    float from;
    float to; // max - page stands for -1
  } cases[] = {
      {CQmrScrollBar::kFirstArrow, 30, 20},    {CQmrScrollBar::kSecondArrow, 30, 39},
      {CQmrScrollBar::kFirstArrow, 30.8f, 20}, {CQmrScrollBar::kPageBefore, 30, 0},
      {CQmrScrollBar::kPageAfter, 30, 125},    {CQmrScrollBar::kPageAfter, 250, -1},
      {CQmrScrollBar::kFirstArrow, 5, 0},      {CQmrScrollBar::kThumb, 30, 30},
      {CQmrScrollBar::kNone, 30, 30},
  };
  for (const auto &c : cases) {
    BarPage p(kLongText, true, false);
    CQmrScrollBar *bar = p.Text().verticalBar.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->page, 95);
    // Leaves room for the page step from 30 to 125, which would otherwise be clamped.
    ASSERT_GT(bar->max - bar->page, 130);
    bar->pos = c.from;
    bar->hitCode = c.code;
    p.Text().scrollY = c.from;
    p.Text().OnScrollBarClick();
    // The far end depends on the laid-out text height, so it is computed here instead of being
    // listed as a number.
    const float expected = c.to < 0 ? bar->max - bar->page : c.to;
    EXPECT_EQ(bar->pos, expected) << c.code << " from " << c.from;
    EXPECT_EQ(p.Text().scrollY, expected) << c.code << " from " << c.from;
  }
}

TEST(QmrScrollBarTest, HorizontalBarIsSteppedBeforeTheVertical) {
  BarPage p(u"a very long line that runs far past the right edge of the box, and more", true, true);
  CQmrText &t = p.Text();
  ASSERT_NE(t.horizontalBar, nullptr);
  // Both bars are marked as hit, yet only the horizontal one moves: 20 is a tenth of the box's
  // width of 200.
  t.horizontalBar->hitCode = CQmrScrollBar::kSecondArrow;
  t.verticalBar->hitCode = CQmrScrollBar::kSecondArrow;
  t.OnScrollBarClick();
  EXPECT_EQ(t.scrollX, 20);
  EXPECT_EQ(t.scrollY, 0);
  // A thumb hit is no step for the horizontal bar, so this click reaches the vertical one.
  t.horizontalBar->hitCode = CQmrScrollBar::kThumb;
  t.OnScrollBarClick();
  // The vertical bar's page covers the one line: stepping clamps to min.
  EXPECT_EQ(t.scrollX, 20);
  EXPECT_EQ(t.verticalBar->pos, 0);
}

TEST(QmrScrollBarTest, HitCodesWithArrowsWinningTheirEdges) {
  BarPage p(kLongText, true, false);
  CQmrScrollBar &bar = *p.Text().verticalBar;
  // The bar runs along the right edge: x 206 to 220, y 20 to 115.
  EXPECT_EQ(bar.bar.left, 206);
  EXPECT_EQ(bar.bar.bottom, 115);
  // Position 0: the thumb starts one unit below the up arrow.
  EXPECT_EQ(bar.thumb.top, 35);
  // 67 is the track: 95 less two arrows of 14.
  EXPECT_NEAR(bar.thumb.bottom, 35 + 67 * 95 / bar.max - 1, 1e-3);
  // Moving off 0 opens a page area above the thumb; the render then lays the parts out again for
  // the new position.
  bar.pos = 20;
  p.f.Render();
  // Rounded inwards so that whole-number points fall on the thumb.
  const int thumbTop = int(std::ceil(bar.thumb.top)), thumbBottom = int(bar.thumb.bottom);
  const struct {
    int x, y;
    int code;
  } cases[] = {
      {205, 60, 0},       {213, 19, 0},  {213, 20, 2},
      {213, 34, 2}, // the arrow's edge, also the page area's
      {213, 101, 3},      {220, 115, 3}, {213, (thumbTop + thumbBottom) / 2, 1},
      {207, thumbTop, 1}, {213, 35, 4},  {213, thumbBottom + 2, 5},
      {213, 100, 5},
  };
  for (const auto &c : cases)
    EXPECT_EQ(p.Text().HitTestScrollBars(c.x, c.y), c.code) << c.x << "," << c.y;
  // The thumb hit records position 20, and the next hit elsewhere must set it back to 0.
  EXPECT_EQ(p.Text().HitTestScrollBars(213, (thumbTop + thumbBottom) / 2), 1);
  EXPECT_EQ(bar.dragStart, 20);
  EXPECT_EQ(p.Text().HitTestScrollBars(213, 100), 5);
  EXPECT_EQ(bar.dragStart, 0);
}

TEST(QmrScrollBarTest, ShortTextHasNoThumbAndSplitsTheTrackAtItsPlace) {
  BarPage p(u"one line", true, false);
  const CQmrScrollBar &bar = *p.Text().verticalBar;
  // The page covers the whole range, so the bottom is 35 - 1 = 34, above the top. Row 35 still
  // belongs to the page area before it, and row 36 to the one after.
  EXPECT_LT(bar.thumb.bottom, bar.thumb.top);
  EXPECT_EQ(p.Text().HitTestScrollBars(213, 35), 4);
  EXPECT_EQ(p.Text().HitTestScrollBars(213, 36), 5);
  EXPECT_EQ(p.Text().HitTestScrollBars(213, 60), 5);
}

TEST(QmrScrollBarTest, ThumbDragFollowsThePointerAndStopsAtBothEnds) {
  CQmrScrollBar bar(CQmrScrollBar::kVertical, nullptr);
  bar.bar = {0, 0, 14, 114}; // a track of 86
  bar.max = 430;
  bar.page = 100;
  // With no target this only lays out the parts, which the hit test needs; the thumb then runs
  // from 15 to 34.
  bar.Draw();
  ASSERT_EQ(bar.HitTest(7, 20), CQmrScrollBar::kThumb);
  const struct {
    float offset;
    float pos;
  } cases[] = {{20, 100}, {-20, 0}, {4.3f, 21.5f}, {10000, 330}, {-10000, 0}};
  // Each offset counts from the one hit at position 0, so the cases don't add up. One unit of
  // pointer travel is 430 / 86 = 5: 4.3 gives 21.5, and 10000 stops at 430 - 100.
  for (const auto &c : cases) {
    bar.DragThumb(c.offset);
    EXPECT_NEAR(bar.pos, c.pos, 1e-3) << c.offset;
  }
  // A page beyond the range: the lower bound wins.
  bar.page = 500;
  bar.DragThumb(50);
  EXPECT_EQ(bar.pos, 0);
  // No track between the arrows: the position stays.
  for (float length : {28.0f, 20.0f}) {
    // Lengths 28 and 20 give tracks of 0 and -8. DragThumb reads the bar rectangle itself, so no
    // new layout is needed.
    bar.bar = {0, 0, 14, length};
    bar.page = 100;
    bar.pos = 40;
    bar.DragThumb(5);
    EXPECT_EQ(bar.pos, 40) << length;
  }
}

TEST(QmrScrollBarTest, WheelMovesOnlyTheVerticalBar) {
  const struct {
    float from;
    std::int16_t delta;
    // The step is a fifth of the delta, cut towards zero: 120 moves 24, 7 moves 1 and -4 moves
    // nothing. A positive delta scrolls up, and 10 - 24 stops at 0.
    float to;
  } cases[] = {{50, 120, 26}, {50, -120, 74}, {50, 7, 49}, {50, -4, 50}, {10, 120, 0}};
  for (const auto &c : cases) {
    BarPage p(kLongText, true, true);
    CQmrText &t = p.Text();
    t.verticalBar->pos = c.from;
    t.horizontalBar->pos = 3;
    t.OnMouseWheel(c.delta);
    EXPECT_EQ(t.verticalBar->pos, c.to) << c.from << " " << c.delta;
    EXPECT_EQ(t.scrollY, c.to);
    EXPECT_EQ(t.horizontalBar->pos, 3);
  }
  // With only a horizontal bar the wheel must not scroll in either direction.
  BarPage p(kLongText, false, true);
  p.Text().OnMouseWheel(120);
  EXPECT_EQ(p.Text().scrollY, 0);
  EXPECT_EQ(p.Text().scrollX, 0);
}

TEST(QmrScrollBarTest, BothBarsLeaveTheCornerInTheBoxFill) {
  constexpr Rgba kRed{255, 0, 0, 255};
  // The bar's greys in bytes: 0.64 * 255 is about 163 for the track, and 0.74 * 255 about 189 for
  // the arrows.
  constexpr Rgba kTrack{163, 163, 163, 255};
  constexpr Rgba kArrow{189, 189, 189, 255};
  BarPage both(kLongText, true, true);
  const CQmrText &t = both.Text();
  // Each bar gives up 14 at its far end, 115 - 14 and 220 - 14, which leaves a square that neither
  // paints.
  EXPECT_EQ(t.verticalBar->bar.bottom, 101);
  EXPECT_EQ(t.horizontalBar->bar.right, 206);
  EXPECT_EQ(both.frame.At(213, 108), kRed);
  EXPECT_TRUE(qm::test::Near(both.frame.At(217, 21), kArrow, 1)) << both.frame.At(217, 21);
  EXPECT_TRUE(qm::test::Near(both.frame.At(217, 95), kArrow, 1)) << both.frame.At(217, 95);
  EXPECT_TRUE(qm::test::Near(both.frame.At(21, 112), kArrow, 1)) << both.frame.At(21, 112);
  // Between the thumbs and the arrows the track shows.
  EXPECT_TRUE(qm::test::Near(both.frame.At(213, 70), kTrack, 1)) << both.frame.At(213, 70);
  EXPECT_TRUE(qm::test::Near(both.frame.At(180, 112), kTrack, 1)) << both.frame.At(180, 112);
  // One bar runs the whole side; none leaves the box as it was.
  BarPage one(kLongText, true, false);
  // Row 113 lies in the down arrow only if the bar reaches 115; with two bars it would end at 101.
  EXPECT_TRUE(qm::test::Near(one.frame.At(217, 113), kArrow, 1)) << one.frame.At(217, 113);
  BarPage none(kLongText, false, false);
  EXPECT_EQ(none.frame.At(217, 21), kRed);
  EXPECT_EQ(none.Text().verticalBar, nullptr);
  // Clearing the flag deletes the bar at the next draw.
  one.box->Set_vertical_scroll(false);
  EXPECT_EQ(one.f.Render().At(217, 21), kRed);
  EXPECT_EQ(one.Text().verticalBar, nullptr);
}

bool SamePixels(const qm::test::Frame &a, const qm::test::Frame &b) {
  return a.size.width == b.size.width && a.size.height == b.size.height && a.pixels == b.pixels;
}

TEST(QmrScrollBarTest, BarsDrawTheSameAfterReleasedResourcesAndALostDevice) {
  BarPage p(kLongText, true, true);
  // Copied before the later renders, as the reference for both comparisons.
  const qm::test::Frame before = p.frame;
  p.Text().ReleaseResources();
  // Releasing drops the brushes but keeps the bar object, and the next draw fills them in again.
  EXPECT_EQ(p.Text().verticalBar->thumbBrush, nullptr);
  EXPECT_TRUE(SamePixels(p.f.Render(), before));
  EXPECT_NE(p.Text().verticalBar->thumbBrush, nullptr);
  p.f.engine.GetRenderTarget()->MarkDeviceLost();
  // The frame that meets the lost device is not compared; the one after it must match the
  // reference.
  p.f.Render();
  EXPECT_TRUE(SamePixels(p.f.Render(), before));
}

} // namespace
