/*
 * Drives the task manager through its edit, freeze, step and run modes and checks which task
 * callbacks run, at which ticks and with what run time. A stepped clock stands in for the platform
 * one, so the scheduler thread advances only when a test ticks it. Recorder modules log their
 * callbacks and the manager's reports are collected, and the tests compare both with the expected
 * order and counts. Since scheduler, tasks and test run on separate threads, a test waits for a
 * state or a report before it reads a result that another thread produces.
 */
#include "sdk/project/TaskManager.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/TaskModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

namespace {

using qm::test::SteppedTickClock;

// A cycle is turned into a spacing by whole division of 24, and a tick is due when it leaves
// remainder 1. Cycle 5 gives 24 / 5 = 4, so ticks 1, 5, 9, 13, 17 and 21 are due: six runs, the
// same as cycle 6. From 13 up the spacing is 1, which means every tick.
TEST(TaskScheduler, DueTicksFollowTheCycle) {
  const struct {
    int cycle;
    std::vector<int> ticks; // empty: every tick
    bool never = false;
  } cases[] = {
      {1, {1}},
      {2, {1, 13}},
      {3, {1, 9, 17}},
      {4, {1, 7, 13, 19}},
      {5, {1, 5, 9, 13, 17, 21}},
      {6, {1, 5, 9, 13, 17, 21}},
      {8, {1, 4, 7, 10, 13, 16, 19, 22}},
      {12, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}},
      {24, {}},
      {13, {}},
      {20, {}},
      {100, {}},
      {0, {}, true},
      {-3, {}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cycle);
    std::vector<int> due;
    for (int tick = 1; tick <= CTaskManager::kTicksPerCycle; ++tick)
      if (CTaskManager::IsDueSlot(tick, c.cycle))
        due.push_back(tick);
    std::vector<int> expected = c.ticks;
    // An empty list alone would be ambiguous between every tick and no tick; the never flag tells
    // cycles 0 and -3 apart from 24 or 100.
    if (expected.empty() && !c.never)
      for (int tick = 1; tick <= 24; ++tick)
        expected.push_back(tick);
    EXPECT_EQ(due, expected);
  }
}

// The wait is 41 less the last work as long as that stays above zero, so work of 40 still gives 1.
// The floor of 5 applies only from 41 on, which makes the wait after slightly longer work the
// larger one.
TEST(TaskScheduler, TheWaitMakesUpTheTickUnlessTheWorkWasLong) {
  EXPECT_EQ(CTaskManager::TickWait(0), 41u);
  EXPECT_EQ(CTaskManager::TickWait(40), 1u);
  EXPECT_EQ(CTaskManager::TickWait(41), 5u);
  EXPECT_EQ(CTaskManager::TickWait(50), 5u);
}

class TaskModeTest : public qm::test::TaskProjectTest {
protected:
  // One recorder task per entry, then the tasks reloaded from TASKINFO with a stepped clock.
  SteppedTickClock &Start(const std::vector<std::pair<const char16_t *, const char16_t *>> &added,
                          const char *variant = "recorder") {
    for (const auto &[id, cycle] : added) {
      Install(qm::ToUtf8(CString(id)).c_str(), variant, "m.so");
      EXPECT_TRUE(tasks().AddTask(id, u"m.so", cycle, -1, u""));
    }
    // The stepped clock has to be in place before the scheduler starts, because StartScheduler
    // creates the platform clock when none is set.
    SteppedTickClock &clock = StepTicks();
    tasks().ReloadTasks();
    return clock;
  }
  int OnTaskCount() const {
    const std::vector<std::string> calls = ModuleCalls();
    // The trailing space ties the match to the callback's name followed by its time argument.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string &c) {
      return c.rfind("OnTask ", 0) == 0;
    }));
  }
  // Runs the ticks one by one, each after every task finished its last run.
  void TickSettled(SteppedTickClock &clock, int count) {
    for (int tick = 0; tick < count; ++tick) {
      clock.Tick();
      // The scheduler clears done when it hands out a run and the task thread sets it after
      // OnTask. Ticking again before that would count the slot as a miss instead of a run. Only
      // these three ids are waited for, so a task with another name may still be busy on return.
      for (const char16_t *id : {u"a", u"b", u"c"})
        if (TaskStruct *task = tasks().GetTask(id))
          while (task->active.load() == 1 && task->thread.joinable() && !task->done.load())
            std::this_thread::yield();
    }
  }
};

TEST_F(TaskModeTest, EveryRequestIsToldToTheModulesAlsoWhenRefused) {
  SteppedTickClock &clock = Start({{u"a", u"24"}});
  tasks().SetMode(QMR_MODE_FREEZE, 24, true); // refused from edit
  EXPECT_EQ(tasks().GetMode(), 0);
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  tasks().SetMode(QMR_MODE_STEP, 24, true); // refused from run
  EXPECT_EQ(tasks().GetMode(), 3);
  // SetMode returns before it tells the modules, so this call leaves no entry in the list below.
  tasks().SetMode(QMR_MODE_RUN, 24, true); // the current mode: nothing at all
  tasks().SetMode(QMR_MODE_FREEZE, 24, true);
  EXPECT_EQ(tasks().GetMode(), 1);
  std::vector<std::string> modes;
  for (const std::string &call : ModuleCalls())
    if (call.rfind("OnModeChange", 0) == 0 || call == "OnInit")
      modes.push_back(call);
  // OnModeChange 3 comes before OnInit because SetMode informs the modules first and resumes the
  // tasks afterwards. The entries for 1 and 2 ahead of the final freeze belong to the two refused
  // requests.
  EXPECT_EQ(modes, (std::vector<std::string>{"OnModeChange 1", "OnModeChange 3", "OnInit",
                                             "OnModeChange 2", "OnModeChange 1"}));
}

TEST_F(TaskModeTest, AStartInitialisesTheTasksAndRestartsTheRunTime) {
  SteppedTickClock &clock = Start({{u"a", u"24"}});
  // A value other than zero makes the reset on leaving edit mode visible.
  project->SetProjectTimeCounter(5000);
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  // Still zero although the scheduler is running: the counter grows only once the first tick wait
  // has returned.
  EXPECT_EQ(project->GetProjectTimeCounter(), 0u);
  ASSERT_TRUE(clock.AwaitFirstTick());
  EXPECT_EQ(clock.Waits().front(), 41u) << "the first tick follows within 41 ms";
  // Each run sees the run time of its tick, as 100 ns units.
  TickSettled(clock, 3);
  std::vector<std::string> times;
  for (const std::string &call : ModuleCalls())
    if (call.rfind("OnTask ", 0) == 0)
      times.push_back(call.substr(7, call.find(' ', 7) - 7));
  // The wait is added before the slots are handed out, so the first run already sees 41 ms, which
  // is 410000 units, and each later one 41 ms more, as no work is scripted.
  EXPECT_EQ(times, (std::vector<std::string>{"410000", "820000", "1230000"}));
  EXPECT_EQ(project->GetProjectTimeCounter(), 123u);
}

TEST_F(TaskModeTest, TheWaitShrinksByTheWorkOfTheLastTick) {
  SteppedTickClock &clock = Start({});
  clock.ScriptWork(50);
  clock.ScriptWork(40);
  clock.ScriptWork(3);
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  clock.Tick(3);
  // Work of 50 exceeds 41 and gives the least wait of 5, work of 40 gives 1 and work of 3 gives
  // 38. That last wait has been asked for but has not ended, so it is missing from the sum below.
  EXPECT_EQ(clock.Waits(), (std::vector<std::uint32_t>{41, 5, 1, 38}));
  // The run time grows by the wait as asked plus the work measured.
  EXPECT_EQ(project->GetProjectTimeCounter(), 41u + 50 + 5 + 40 + 1 + 3);
}

TEST_F(TaskModeTest, TasksRunAtTheirRates) {
  SteppedTickClock &clock = Start({{u"a", u"1"}, {u"b", u"5"}, {u"c", u"24"}});
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  TickSettled(clock, 24);
  // In one round of 24 ticks cycle 1 runs once, cycle 5 six times and cycle 24 at every tick, 31
  // runs in all.
  EXPECT_EQ(OnTaskCount(), 1 + 6 + 24);
}

TEST_F(TaskModeTest, CyclesOutsideTheRangeAreReportedOnceAndKept) {
  SteppedTickClock &clock = Start({{u"a", u"0"}, {u"b", u"100"}});
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  TickSettled(clock, 3);
  EXPECT_EQ(OnTaskCount(), 3) << "cycle 100 at every tick, cycle 0 never";
  EXPECT_EQ(CountReported("warning : a - Task cycle 0 is below 1"), 1);
  EXPECT_EQ(CountReported("warning : b - Task cycle 100 is above 24"), 1);
  // The stored cycle is not clamped; IsDueSlot treats a value above 24 as due at every tick.
  EXPECT_EQ(tasks().GetTask(u"b")->cycle, 100);
}

TEST_F(TaskModeTest, StepModeRunsItsTicksAndEndsInFreezeWithTheRuntimeOff) {
  SteppedTickClock &clock = Start({{u"a", u"24"}});
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  // This freeze parks the task and produces its first freezed report, which is why the end of the
  // step run is awaited as the second one.
  tasks().SetMode(QMR_MODE_FREEZE, 24, true);
  ASSERT_EQ(tasks().GetMode(), 1);
  project->SetRuntimeFlag(true);
  const int before = OnTaskCount();
  tasks().SetMode(QMR_MODE_STEP, 24, true);
  tasks().SetMode(QMR_MODE_EDIT, 24, true); // refused while stepping
  EXPECT_EQ(tasks().GetMode(), 2);
  // The step count starts at 24 and drops by one per tick, so it is 1 after these ticks and the
  // mode still holds. The next tick brings it to 0 and ends step mode.
  TickSettled(clock, 23);
  EXPECT_EQ(tasks().GetMode(), 2);
  // After this tick the scheduler parks and asks for no further wait. It changes the mode on its
  // own thread after handing out the last slot, hence the polling below.
  clock.Tick(1, std::chrono::milliseconds(100));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (tasks().GetMode() != 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(tasks().GetMode(), 1);
  EXPECT_FALSE(project->GetRuntimeFlag());
  // The step end does not wait for the tasks to park. A task finishes a run already handed out
  // before it reports itself parked, so after this second report the 24th run is in the count.
  ASSERT_TRUE(AwaitReport("info : Task(a) freezed", 2));
  EXPECT_EQ(OnTaskCount() - before, 24);
}

TEST_F(TaskModeTest, AnInactiveTaskParksAtLoadAndWaitsForActivation) {
  Install("a", "recorder", "m.so");
  project->GetDBManager().AddTaskInfo(u"a", u"m.so", 24, 0, -1, u"THREAD_PRIORITY_NORMAL");
  SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  // StartScheduler sets freeze on an inactive task before its thread starts, so it parks without
  // any freeze request.
  ASSERT_TRUE(AwaitReport("info : Task(a) freezed"));
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  TickSettled(clock, 3);
  // Both ResumeTasks and RunTick skip a task that is not active, so its thread stays parked and
  // gets no slots.
  EXPECT_EQ(OnTaskCount(), 0);

  // Made active, it runs from the next resume on.
  ASSERT_TRUE(tasks().SetTaskProperty(u"a", u"active", u"In", false));
  EXPECT_EQ(tasks().GetMode(), 0) << "a change leaves run mode";
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  // The resume now reaches the task and wakes its thread, which reports this on leaving the park.
  ASSERT_TRUE(AwaitReport("info : Task(a) run")) << ::testing::PrintToString(Messages());
  TickSettled(clock, 2);
  EXPECT_EQ(OnTaskCount(), 2);
}

TEST_F(TaskModeTest, ATaskAddedInFreezeRunsWithoutOnInit) {
  SteppedTickClock &clock = Start({});
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  tasks().SetMode(QMR_MODE_FREEZE, 24, true);
  Install("a", "recorder", "m.so");
  ASSERT_TRUE(tasks().AddTask(u"a", u"m.so", u"24", -1, u""));
  EXPECT_EQ(tasks().GetMode(), 1);
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  // Leaving freeze resumes the tasks without a restart, so runs are handed out although OnInit was
  // not called.
  TickSettled(clock, 2);
  EXPECT_EQ(OnTaskCount(), 2);
  const std::vector<std::string> calls = ModuleCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnInit"), 0);
  // The next start from edit mode brings it.
  tasks().SetMode(QMR_MODE_EDIT, 24, true);
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  // No tick is needed before reading the calls, since OnInit runs on the calling thread inside
  // SetMode.
  const std::vector<std::string> later = ModuleCalls();
  EXPECT_EQ(std::count(later.begin(), later.end(), "OnInit"), 1);
}

TEST_F(TaskModeTest, ASlowTaskLosesSlotsAndReportsOvertimeAtTheThirteenthMiss) {
  SteppedTickClock &clock = Start({{u"a", u"24"}}, "slow");
  // The run lasts until the test releases it, however long the ticks take.
  tasks().CallTaskFunction(u"a", u"hold");
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  clock.Tick(); // starts the held run
  // Each tick finds the run unfinished and adds one miss. Twelve misses do not exceed the
  // threshold; the thirteenth does, which reports and sets the count back to zero.
  clock.Tick(12);
  EXPECT_EQ(CountReported("a : Task Overtime"), 0);
  clock.Tick();
  EXPECT_EQ(CountReported("a : Task Overtime"), 1);
  EXPECT_EQ(tasks().GetTask(u"a")->overtime.load(), 0) << "the count starts again";
  // A run still held would keep the task thread from exiting, and stopping a task waits for that
  // exit without a time limit.
  tasks().CallTaskFunction(u"a", u"release");
}

TEST_F(TaskModeTest, UnloadingWaitsForARunningOnTaskThenReleasesTheModule) {
  SteppedTickClock &clock = Start({{u"a", u"24"}}, "slow");
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  clock.Tick();
  TaskStruct *task = tasks().GetTask(u"a");
  // A cleared done shows that the scheduler has handed out the run. The task pointer serves only
  // up to the close below, after which the lookup finds no such task.
  while (task->done.load())
    std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  tasks().CloseTasks();
  EXPECT_EQ(tasks().GetTask(u"a"), nullptr);
  const std::vector<std::string> calls = ModuleCalls();
  ASSERT_FALSE(calls.empty());
  // The task thread itself calls OnUnload as it leaves its loop, after any OnTask, and the stop
  // joins that thread, so no later callback can follow.
  EXPECT_EQ(calls.back(), "OnUnload");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// The logic task samples a trend chart of a page while a script on another thread changes the
// chart's variable; scripts run under the page lock, so the samples are taken under it too.
TEST_F(TaskModeTest, TheLogicTickSamplesTrendsBetweenAScriptsWrites) {
  EXPECT_TRUE(tasks().AddTask(u"logic_svg", u"", u"24", -1, u""));
  CSvgNodePgTrend trend;
  auto *series = new CSvgNodePgTrendSeries;
  series->SetParent(&trend);
  trend.SetFirstChild(series);
  double value = 0;
  series->GetVariableStruct()->type = 2;
  // The series reads a local variable of this test, so the logic task must have ended before the
  // test returns.
  series->GetVariableStruct()->pValue = &value;
  trend.Set_id(u"chart");
  trend.Set_trend_flow(true, true);
  trend.Set_trend_cycle(24);
  SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  ASSERT_TRUE(tasks().AddTaskObject(u"logic_svg", &trend));
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  std::atomic<bool> ticking{true};
  std::thread script([&] {
    for (int i = 1; ticking.load(); ++i) {
      // The lock is taken anew for each write, which leaves gaps in which the logic tick can get
      // it and sample.
      const qm::ScopedLock pages(project->GetPageHandler().GetLock());
      value = i;
    }
  });
  TickSettled(clock, 10);
  // The logic task runs on a thread of its own, which the settling above does not wait for:
  // the ticks go on until the chart holds a sample (read under the page lock it is written
  // under), bounded only against a hang.
  const auto sampled = [&] {
    const qm::ScopedLock pages(project->GetPageHandler().GetLock());
    return series->Get_DataCount() + series->GetPendingCount() > 0;
  };
  const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!sampled() && std::chrono::steady_clock::now() < hang)
    TickSettled(clock, 1);
  ticking = false;
  script.join();
  // Ends the logic task's thread, so the counts below can be read without the page lock.
  tasks().CloseTasks();
  EXPECT_GT(series->Get_DataCount() + series->GetPendingCount(), 0);
  EXPECT_TRUE(tasks().DeleteTaskObject(u"logic_svg", &trend));
  // The series is detached before it is deleted, so that the chart, which is destroyed later,
  // holds no pointer to a deleted child.
  trend.SetFirstChild(nullptr);
  delete series;
}
// Logic instances joined pin to pin on a logic page, each link made as the link tool makes it
// (from the pressed pin, then to the pin it ends on): every tick of the logic task carries
// each source's output to its destination's input.
TEST_F(TaskModeTest, TheLogicTickCarriesEachLinksValueFromItsSourcePinToItsDestination) {
  EXPECT_TRUE(tasks().AddTask(u"logic_svg", u"", u"24", -1, u""));
  SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  TestPage page(project.get(), ProjectFileKind::Picture, u"logic.svg");
  struct Joined {
    CSvgNodePgPin *out, *in;
  };
  std::vector<Joined> joined;
  const auto instance = [&](const char16_t *id, const char16_t *pin) {
    CSvgNodeUse *use = page.Use(nullptr, id);
    use->Set_type(u"logic_svg");
    return std::pair{use, page.Pin(TestPage::Instance(use), u"int", pin)};
  };
  const char16_t *const pairs[][2] = {{u"Src", u"Dst"}, {u"Src2", u"Dst2"}, {u"Src3", u"Dst3"}};
  std::vector<std::pair<CSvgNodeUse *, CSvgNodePgPin *>> sources, destinations;
  for (const auto &ids : pairs) {
    sources.push_back(instance(ids[0], u"out"));
    destinations.push_back(instance(ids[1], u"in"));
  }
  page.MapAll();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    CSvgNodePoly *line = page.CreateLinkAndLine(nullptr, u"0,0 0,0", 0, 0, 0, sources[i].first,
                                                sources[i].second, u"logic_svg", u"");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(page.UpdateLinkAndLine(line, destinations[i].first, destinations[i].second));
    joined.push_back({sources[i].second, destinations[i].second});
  }
  // The sources get 7, 8 and 9, so a value carried over the wrong link would show up as a wrong
  // number.
  for (std::size_t i = 0; i < joined.size(); ++i)
    joined[i].out->SetValue(qm::FromUtf8(std::to_string(7 + int(i))), 0);
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  const auto carried = [&] {
    // LogicTask_OnTask updates the links under this same lock, so the comparison never sees a
    // tick's transfer half done.
    const qm::ScopedLock pages(project->GetPageHandler().GetLock());
    for (const Joined &j : joined)
      if (qm::ToUtf8(j.in->GetValue(0)) != qm::ToUtf8(j.out->GetValue(0)))
        return false;
    return true;
  };
  // The logic task runs on a thread of its own: the ticks go on until the values arrived,
  // bounded only against a hang.
  const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!carried() && std::chrono::steady_clock::now() < hang)
    TickSettled(clock, 1);
  tasks().CloseTasks();
  // Compared with the numbers set at the start instead of the source pins, so two pins that merely
  // agree with each other would not pass.
  for (std::size_t i = 0; i < joined.size(); ++i)
    EXPECT_EQ(qm::ToUtf8(joined[i].in->GetValue(0)), std::to_string(7 + int(i))) << i;
}
} // namespace
