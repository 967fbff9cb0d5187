/*
 * Checks how a project's current time follows its time mode and how a change of mode is confirmed.
 * The first test freezes the clock and compares the time, as a number and as text, in both modes.
 * The fixture then builds a page whose trend has already recorded, so that the tests on it can
 * tell a reset from a refusal by whether the trend still runs. Those tests queue at most one
 * scripted answer, call ConfirmTimeMode and look at what changed.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>

namespace {

// Tells the user that the time mode has changed and that the history data and the charts' data
// will all be reset. It is compared as whole UTF-8 text, so new wording in the project needs the
// same change here.
constexpr const char *kTimeModeQuestion =
    "시간 설정 모드가 변경되었습니다. 히스토리 데이터와 차트의 데이터가 모두 초기화 됩니다.";

// The counter is in milliseconds and the time in 100 ns units, hence the factor 10000: 5250
// becomes 52500000 and reads as 5.250 seconds after the start of 1601, the zero of a FILETIME.
TEST(ProjectTime, TextsOfTheElapsedAndTheSystemTime) {
  // 2026-03-01 12:34:56.789 UTC.
  const qm::FileTime system = *qm::SystemTimeToFileTime({2026, 3, 0, 1, 12, 34, 56, 789});
  qm::ManualClock clock(system);
  CQMRProject project;
  struct Case {
    std::uint64_t counter;
    const char *text;
  };
  const Case cases[] = {
      {0, "1601-01-01 00:00:00.000"},
      {999, "1601-01-01 00:00:00.999"},
      {5250, "1601-01-01 00:00:05.250"},
      {86400000, "1601-01-02 00:00:00.000"},
  };
  for (const Case &c : cases) {
    project.SetProjectTimeCounter(c.counter);
    EXPECT_EQ(project.GetCurrentTime(), c.counter * 10000);
    EXPECT_EQ(qm::ToUtf8(project.FormatCurrentTime()), c.text);
  }
  // The switch alone takes no new time, so the text still shows the last case of the loop,
  // 86400000 ms or one day. Only the GetCurrentTime below replaces it.
  project.SetTimeMode(ProjectTimeMode::System);
  EXPECT_EQ(qm::ToUtf8(project.FormatCurrentTime()), "1601-01-02 00:00:00.000")
      << "the text is of the last time taken";
  EXPECT_EQ(project.GetCurrentTime(), static_cast<std::uint64_t>(system));
  EXPECT_EQ(qm::ToUtf8(project.FormatCurrentTime()), "2026-03-01 12:34:56.789") << "UTC";
}

// A project with one page whose flowing trend has recorded, so that a reset shows.
class TimeModeChange : public ::testing::Test {
protected:
  // ExecLogicEvent comes last because the trend must already be in the page, flowing and with its
  // cycle set, to record anything.
  TimeModeChange() {
    SetActiveProject(&project);
    page = project.GetPageHandler().NewPageFile(u"picture\\p.svg");
    trend = static_cast<CSvgNodePgTrend *>(page->CreateSvgObjectType(DEF_NODE_PG_TREND, nullptr));
    page->InsertObjectTail(page->GetRootObject(), trend);
    trend->Set_trend_flow(true, true);
    trend->Set_trend_cycle(1);
    project.SetTimeMode(ProjectTimeMode::System);
    page->ExecLogicEvent();
  }
  // Runs before the members are destroyed, so the project is no longer the active one when it
  // goes.
  ~TimeModeChange() override { SetActiveProject(nullptr); }

  // Declared ahead of the project, so it is built before it and outlives it.
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  CSvgHandler *page;
  CSvgNodePgTrend *trend;
};

// The fixture has already chosen system time, so no answer is queued and none may be needed.
TEST_F(TimeModeChange, TheSameModeAsksNothing) {
  ASSERT_NE(trend->Get_Runtrend(), 0);
  EXPECT_TRUE(project.ConfirmTimeMode(u"System Time"));
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_NE(trend->Get_Runtrend(), 0);
}

// Only the exact text "System Time" names system time, so this call asks for a real change. Yes
// must then take the counter from 5000 to 0 and stop the trend.
TEST_F(TimeModeChange, YesSwitchesToElapsedTimeFromZeroAndResetsTrends) {
  ASSERT_NE(trend->Get_Runtrend(), 0);
  project.SetProjectTimeCounter(5000);
  answers.Push(qm::IDYES);
  EXPECT_TRUE(project.ConfirmTimeMode(u"system time")) << "another letter case is elapsed time";
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::Elapsed);
  EXPECT_EQ(project.GetProjectTimeCounter(), 0u);
  EXPECT_EQ(trend->Get_Runtrend(), 0);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(qm::ToUtf8(answers.Messages()[0].text), kTimeModeQuestion);
  EXPECT_EQ(answers.Messages()[0].flags, qm::MB_YESNO | qm::MB_ICONQUESTION);
}

// No must leave the counter at 5000 and the trend running, so nothing may be reset before the
// answer is known.
TEST_F(TimeModeChange, NoChangesNothing) {
  project.SetProjectTimeCounter(5000);
  answers.Push(qm::IDNO);
  EXPECT_FALSE(project.ConfirmTimeMode(u"Elapsed"));
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::System);
  EXPECT_EQ(project.GetProjectTimeCounter(), 5000u);
  EXPECT_NE(trend->Get_Runtrend(), 0);
}

} // namespace
