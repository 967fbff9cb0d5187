// The pop-up trend's controls over a trend node: scrolling in time and the follow state,
// zoom and span, and the y-range steps with their refusals.
#include "sdk/dialogs/DBTrendControls.h"

#include "sdk/svg/SvgNodePgTrend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The same tick count in two types: double for the x view, integer for the update times given to
// Follow.
constexpr double kTick = 1e7;
constexpr std::int64_t kSecond = 10000000;

using Scroll = CDBTrendControls::Scroll;

// Starts with a y range of 0 to 100 and the default span of 60 seconds. The trend is declared
// before the controls because they keep a reference to it, and members are constructed in that
// order.
class DBTrendControlsTest : public ::testing::Test {
protected:
  DBTrendControlsTest() {
    m_trend.Set_yview_min(0, false);
    m_trend.Set_yview_max(100, false);
  }
  CSvgNodePgTrend m_trend;
  CDBTrendControls m_controls{m_trend};
};

TEST_F(DBTrendControlsTest, FollowTakesTheSecondsBetweenFirstAndLastUpdate) {
  // The extra 4 and 9 ticks are far below a second and must vanish, leaving exactly 1000 and 1600.
  ASSERT_TRUE(m_controls.Follow(1000 * kSecond + 4, 1600 * kSecond + 9));
  EXPECT_EQ(m_controls.GetStart(), 1000);
  EXPECT_EQ(m_controls.GetEnd(), 1600);
  EXPECT_EQ(m_controls.GetPosition(), 600);
  // Looking back stops following: the timer then leaves the position alone.
  m_controls.ScrollTo(Scroll::PageLeft, 0);
  EXPECT_FALSE(m_controls.Follow(1000 * kSecond, 1700 * kSecond));
  // 540 is 600 less one page of 60 seconds. The later update of 1700 was offered but must change
  // neither the position nor the end.
  EXPECT_EQ(m_controls.GetPosition(), 540);
  EXPECT_EQ(m_controls.GetEnd(), 1600);
  // Resume switches the follow state on but leaves the position alone; the next Follow moves it to
  // 1700 - 1000 = 700.
  m_controls.Resume();
  EXPECT_TRUE(m_trend.Get_trend_flow());
  ASSERT_TRUE(m_controls.Follow(1000 * kSecond, 1700 * kSecond));
  EXPECT_EQ(m_controls.GetPosition(), 700);
}

// At a span of 60 a line is 12 seconds and a page 60. At 7.5 they shrink to 1 and 7, since
// fractions are cut. Following holds from position 600 on, so dragging the thumb exactly to the
// end resumes it.
TEST_F(DBTrendControlsTest, ScrollActionsMoveTheViewAndTheFollowState) {
  struct Case {
    Scroll action;
    int thumb;
    double span;
    std::int64_t position;
    bool following;
  };
  // Start 1000 s, end 1600 s, position 600 before each action.
  const Case cases[] = {
      {Scroll::LineLeft, 0, 60, 588, false},     {Scroll::LineRight, 0, 60, 612, true},
      {Scroll::PageLeft, 0, 60, 540, false},     {Scroll::PageRight, 0, 60, 660, true},
      {Scroll::ThumbTrack, 300, 60, 300, false}, {Scroll::ThumbTrack, 600, 60, 600, true},
      {Scroll::LineLeft, 0, 7.5, 599, false},    {Scroll::PageLeft, 0, 7.5, 593, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.action)) + " span " + std::to_string(c.span));
    // Each case gets its own trend and controls, because a scroll changes the position and follow
    // state that the next case would start from.
    CSvgNodePgTrend trend;
    CDBTrendControls controls(trend);
    controls.SetSpan(c.span);
    ASSERT_TRUE(controls.Follow(1000 * kSecond, 1600 * kSecond));
    controls.ScrollTo(c.action, c.thumb);
    EXPECT_EQ(controls.GetPosition(), c.position);
    EXPECT_EQ(controls.IsFollowing(), c.following);
    // The node has its own flow flag, which must agree with the controls after a scroll.
    EXPECT_EQ(trend.Get_trend_flow(), c.following);
    // The span is cut to whole seconds except while the thumb is dragged.
    const double span = c.action == Scroll::ThumbTrack ? c.span : static_cast<int>(c.span);
    // Position 588 puts the right edge at 1588 seconds and, with a span of 60, the left edge at
    // 1528.
    const double at = 1000.0 + static_cast<double>(c.position);
    EXPECT_DOUBLE_EQ(trend.Get_xview_max(), at * kTick);
    EXPECT_DOUBLE_EQ(trend.Get_xview_min(), (at - span) * kTick);
  }
}

TEST_F(DBTrendControlsTest, OtherScrollActionsChangeNothing) {
  ASSERT_TRUE(m_controls.Follow(1000 * kSecond, 1600 * kSecond));
  const double min = m_trend.Get_xview_min();
  const double max = m_trend.Get_xview_max();
  // Other returns before anything is written, so the thumb value 5 must have no effect.
  m_controls.ScrollTo(Scroll::Other, 5);
  EXPECT_EQ(m_controls.GetPosition(), 600);
  EXPECT_TRUE(m_controls.IsFollowing());
  EXPECT_EQ(m_trend.Get_xview_min(), min);
  EXPECT_EQ(m_trend.Get_xview_max(), max);
}

TEST_F(DBTrendControlsTest, ZoomNarrowsAndWidensTheViewWithTheSpan) {
  m_trend.Set_xview_minmax(100 * kTick, 200 * kTick);
  // The width of 100 seconds gives a margin of 20 on each side, which leaves 60.
  m_controls.Zoom(true);
  EXPECT_DOUBLE_EQ(m_trend.Get_xview_min(), 120 * kTick);
  EXPECT_DOUBLE_EQ(m_trend.Get_xview_max(), 180 * kTick);
  EXPECT_DOUBLE_EQ(m_controls.GetSpan(), 60);
  EXPECT_DOUBLE_EQ(m_trend.Get_duration(), 60);
  // The fifth is taken from the current width, so zooming out does not undo zooming in: 60 seconds
  // grow by 12 on each side to 84, not back to 100.
  m_controls.Zoom(false);
  EXPECT_DOUBLE_EQ(m_trend.Get_xview_min(), 108 * kTick);
  EXPECT_DOUBLE_EQ(m_trend.Get_xview_max(), 192 * kTick);
  EXPECT_DOUBLE_EQ(m_controls.GetSpan(), 84);
  EXPECT_DOUBLE_EQ(m_trend.Get_duration(), 84);
}

TEST_F(DBTrendControlsTest, SpanButtonsSetTheDuration) {
  for (const double seconds : {60.0, 300.0, 600.0, 1800.0, 3600.0, 10800.0}) {
    m_controls.SetSpan(seconds);
    // The span is stored unrounded, so exact comparison is right here; cutting to whole seconds
    // happens in ScrollTo.
    EXPECT_EQ(m_controls.GetSpan(), seconds);
    EXPECT_EQ(m_trend.Get_duration(), seconds);
  }
}

TEST_F(DBTrendControlsTest, YStepsMoveByAFifthOfTheRange) {
  // The flag max picks the bound to step, while min and maxValue give the whole range expected
  // afterwards, so each case also checks that the other bound stays put.
  struct Case {
    bool max;
    bool up;
    double min, maxValue;
  };
  const Case cases[] = {
      {true, true, 0, 120},
      {true, false, 0, 80},
      {false, true, 20, 100},
      {false, false, -20, 100},
  };
  for (const Case &c : cases) {
    CSvgNodePgTrend trend;
    trend.Set_yview_min(0, false);
    trend.Set_yview_max(100, false);
    CDBTrendControls controls(trend);
    // A null result means the step was accepted.
    EXPECT_EQ(c.max ? controls.StepYMax(c.up) : controls.StepYMin(c.up), nullptr);
    EXPECT_DOUBLE_EQ(trend.Get_yview_min(), c.min);
    EXPECT_DOUBLE_EQ(trend.Get_yview_max(), c.maxValue);
  }
}

TEST_F(DBTrendControlsTest, TypedBoundsAcrossTheOtherAreRefusedWithTheirMessage) {
  // Wrapping the result in a string compares the characters; two plain pointers would be compared
  // by address.
  EXPECT_EQ(std::u16string(m_controls.SetYMax(-5)), u"Y축 최대값이 Y축 최소값보다 작습니다.");
  EXPECT_EQ(std::u16string(m_controls.SetYMin(150)), u"Y축 최소값이 Y축 최대값보다 큽니다.");
  // A refusal returns before the node is touched, so the range is still 0 to 100.
  EXPECT_EQ(m_trend.Get_yview_min(), 0);
  EXPECT_EQ(m_trend.Get_yview_max(), 100);
  // Equal bounds change nothing and say nothing.
  EXPECT_EQ(m_controls.SetYMax(0), nullptr);
  EXPECT_EQ(m_controls.SetYMin(100), nullptr);
  EXPECT_EQ(m_trend.Get_yview_min(), 0);
  EXPECT_EQ(m_trend.Get_yview_max(), 100);
  // Each bound is checked against the other's current value: 40 is above the minimum of 0, and -10
  // is then below the new maximum of 40.
  EXPECT_EQ(m_controls.SetYMax(40), nullptr);
  EXPECT_EQ(m_controls.SetYMin(-10), nullptr);
  EXPECT_EQ(m_trend.Get_yview_min(), -10);
  EXPECT_EQ(m_trend.Get_yview_max(), 40);
}

} // namespace
