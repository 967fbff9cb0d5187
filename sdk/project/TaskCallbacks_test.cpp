#include "sdk/project/TaskCallbacks.h"

#include "sdk/project/ProjectRequest.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/TaskModuleTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

class TaskCallbacksTest : public qm::test::TaskProjectTest {
protected:
  TaskCallbacksTest() {
    CDBManager &database = project->GetDBManager();
    database.Start();
    EXPECT_EQ(database.AddVariable(u"K1", u"", u"int", u"a[10]", u"0", u"", u"false", u""),
              DB_DONE);
    EXPECT_EQ(database.AddVariable(u"K1", u"", u"double", u"d", u"2.5", u"", u"false", u""),
              DB_DONE);
    Install("cb", "recorder", "cb.so");
    EXPECT_TRUE(tasks().AddTask(u"cb", u"cb.so", u"24", -1, u""));
  }
  void Call(const char16_t *command) { tasks().CallTaskFunction(u"cb", command); }
  std::vector<int> Tag() {
    VariableStruct var;
    project->GetDBManager().GetTagVariablePointer(u"@K1.a", &var);
    EXPECT_EQ(var.count, 10);
    const int *values = static_cast<const int *>(var.pValue);
    return values != nullptr ? std::vector<int>(values, values + 10) : std::vector<int>();
  }
  std::string LastCall() const {
    const std::vector<std::string> calls = ModuleCalls();
    return calls.empty() ? std::string() : calls.back();
  }
};

TEST_F(TaskCallbacksTest, ArrayWritesHonourIndexTypeAndBounds) {
  const struct {
    const char16_t *command;
    std::vector<int> after;
    const char *report; // the last report, or null when none is expected
  } cases[] = {
      {u"setarray @K1.a[2] 0 3", {0, 0, 11, 12, 13, 0, 0, 0, 0, 0}, nullptr},
      {u"setarray @K1.a[2] 0 9",
       {0, 0, 11, 12, 13, 0, 0, 0, 0, 0},
       "error : Index is greater than memory dimensions."},
      {u"setarray @K1.a[2] 1 3",
       {0, 0, 11, 12, 13, 0, 0, 0, 0, 0},
       "warning : SetArrayValue different value type."},
      {u"setarray @K1.a 0 2", {11, 12, 11, 12, 13, 0, 0, 0, 0, 0}, nullptr},
      {u"setarray @K1.a[9] 0 1", {11, 12, 11, 12, 13, 0, 0, 0, 0, 11}, nullptr},
      {u"setarray @K1.a 0 2 null",
       {11, 12, 11, 12, 13, 0, 0, 0, 0, 11},
       "error : SetArrayValue refused a null source or a negative count. (@K1.a)"},
      {u"setarray @K1.a 0 -1",
       {11, 12, 11, 12, 13, 0, 0, 0, 0, 11},
       "error : SetArrayValue refused a null source or a negative count. (@K1.a)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.command));
    const std::size_t before = Messages().size();
    Call(c.command);
    EXPECT_EQ(Tag(), c.after);
    const std::vector<std::string> messages = Messages();
    if (c.report == nullptr) {
      EXPECT_EQ(messages.size(), before);
    } else {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(messages.back(), c.report);
    }
  }
}

// A module that writes a tag at every run: a missing tag is told once per task until it
// exists, and once again when it has gone again; another missing tag is told of its own.
TEST_F(TaskCallbacksTest, AMissingTagWrittenAtEveryRunIsToldOnceUntilItExists) {
  qm::test::SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  // Each run writes after it has reported its start: n runs have written once the run after
  // them has begun.
  const auto runs = [&](int n) {
    const int target = CountReported("OnTask ") + n + 1;
    while (CountReported("OnTask ") < target)
      ASSERT_TRUE(clock.Tick());
    ASSERT_TRUE(AwaitReport("OnTask ", target));
  };
  const std::string missing = "error : CDBManager::Setvalue Could not find Object TagId (@K1.x)";
  Call(u"write @K1.x 3");
  runs(5);
  EXPECT_EQ(CountReported(missing), 1);

  CDBManager &database = project->GetDBManager();
  ASSERT_EQ(database.AddVariable(u"K1", u"", u"double", u"x", u"0", u"", u"false", u""), DB_DONE);
  runs(2);
  VariableStruct var;
  database.GetTagVariablePointer(u"@K1.x", &var);
  ASSERT_NE(var.pValue, nullptr);
  {
    // The task writes the tag at each run, under the tag lock.
    qm::ScopedLock lock(database.GetTagLock());
    EXPECT_EQ(*static_cast<const double *>(var.pValue), 3.0);
  }
  ASSERT_EQ(database.DeleteVariable(u"K1", u"x"), DB_DONE);
  runs(3);
  EXPECT_EQ(CountReported(missing), 2);

  Call(u"write @K1.y[2] 4");
  runs(3);
  EXPECT_EQ(CountReported("error : CDBManager::Setvalue Could not find Object TagId (@K1.y[2])"),
            1);
  EXPECT_EQ(CountReported(missing), 2);
  tasks().CloseTasks();
}

TEST_F(TaskCallbacksTest, AOneCharacterNameKeepsItsIndexAndResolvesThroughTheWorkerQueue) {
  const std::size_t before = Messages().size();
  Call(u"setarray x[1] 0 1");
  Call(u"getarray x[1]");
  EXPECT_EQ(LastCall(), "getarray type=-1 count=0 address=0 text=N/A");
  EXPECT_EQ(Messages().size(), before + 1) << "nothing reported but the module's own line";
}

TEST_F(TaskCallbacksTest, ValuesOfTagsAndTimeSteps) {
  Call(u"setvalue @K1.d 21.5");
  VariableStruct var;
  project->GetDBManager().GetTagVariablePointer(u"@K1.d", &var);
  ASSERT_NE(var.pValue, nullptr);
  EXPECT_EQ(*static_cast<const double *>(var.pValue), 21.5);

  Call(u"setvalue dt.cb 5");
  EXPECT_DOUBLE_EQ(tasks().GetTask(u"cb")->dt, 1.0 / 24) << "a name without @ changes nothing";
  Call(u"getvalue dt.cb");
  EXPECT_EQ(LastCall(), "getvalue type=2 count=0 address=1 text=0.041667 at=0.041667");
  Call(u"getvalue dt.nosuch");
  EXPECT_EQ(LastCall(), "getvalue type=2 count=0 address=0 text=0.000000");
  Call(u"getarray @K1.a");
  EXPECT_EQ(LastCall().substr(0, 33), "getarray type=0 count=10 address=");
}

TEST_F(TaskCallbacksTest, PinsReshapesAndMessages) {
  Call(u"pin nopin 2 0");
  EXPECT_TRUE(Reported("error : Could not set interface variable to pin (nopin)"));
  Call(u"pin other 2 1 null");
  EXPECT_TRUE(Reported("error : Could not set interface variable to pin (other)"));
  Call(u"reshape @K1.a 0 1");
  EXPECT_TRUE(Reported("error : SetReShapeArrayValue function included @ character. (@K1.a)"));
  Call(u"print hello there");
  const std::vector<CQMRProject::Report> reports = project->GetReports();
  EXPECT_EQ(reports.back().message, u"hello there");
  EXPECT_EQ(reports.back().object, u"second");
}

TEST_F(TaskCallbacksTest, ModuleTextsAreReadUpToTheirBound) {
  // A text without terminator is read to the bound and no further.
  const std::vector<char16_t> unterminated(kMaxModuleText, u'a');
  CallBack_PrintMessage(unterminated.data(), nullptr);
  EXPECT_EQ(project->GetReports().back().message.GetLength(), kMaxModuleText);
  CallBack_SetArrayValue(nullptr, nullptr, 0, 1);
  EXPECT_TRUE(Reported("error : SetArrayValue refused a null source or a negative count. ()"));

  const std::size_t before = project->GetReports().size();
  SetActiveProject(nullptr);
  CallBack_PrintMessage(u"nobody hears this", u"");
  const VariableStruct var = CallBack_GetValue(u"dt.cb");
  SetActiveProject(project.get());
  EXPECT_EQ(project->GetReports().size(), before);
  EXPECT_EQ(var.pValue, nullptr);
  EXPECT_EQ(var.type, -1);
}

// With a worker thread: the mode requests run there, and the lookups of task threads too.
class TaskCallbacksWorkerTest : public qm::test::TaskProjectTest {
protected:
  TaskCallbacksWorkerTest() : TaskProjectTest(true) {}
  void SetModeOnWorker(int mode) {
    const std::int32_t code = mode, steps = 24;
    const bool wait = true;
    project->SendRequest(kRequestTaskOperationMode, &code, &steps, &wait, nullptr);
  }
  // Waits until count requests sit in the project queue; the bound only meets a hang.
  bool AwaitQueued(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (project->GetQueuedRequestCount() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    return project->GetQueuedRequestCount() >= count;
  }
};

TEST_F(TaskCallbacksWorkerTest, ArrayCallsFromOnInitReturn) {
  Install("init", "init_arrays", "i.so");
  ASSERT_TRUE(tasks().AddTask(u"init", u"i.so", u"24", -1, u""));
  tasks().ReloadTasks();
  SetModeOnWorker(3);
  EXPECT_EQ(tasks().GetMode(), 3);
  EXPECT_TRUE(Reported("init setarray done"));
  EXPECT_TRUE(Reported("init getarray type=-1 count=0 address=0 text=N/A"));
  SetModeOnWorker(0);
}

TEST_F(TaskCallbacksWorkerTest, AFreezeOnTheWorkerServesALookupThatATaskWaitsFor) {
  Install("a", "recorder", "a.so");
  ASSERT_TRUE(tasks().AddTask(u"a", u"a.so", u"24", -1, u""));
  tasks().ReloadTasks();
  SetModeOnWorker(3);
  ASSERT_EQ(tasks().GetMode(), 3);
  ASSERT_TRUE(AwaitReport("OnTask ")) << ::testing::PrintToString(Messages());

  // The worker is held up while the freeze and then the task's lookup queue behind it.
  qm::Event gate(true), held(true);
  const std::function<void()> hold = [&] {
    held.Set();
    gate.Wait();
  };
  ASSERT_TRUE(project->PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr));
  ASSERT_EQ(held.Wait(60000), qm::WaitResult::Signalled);
  const std::int32_t edit = 0, steps = 24;
  const bool wait = true;
  ASSERT_TRUE(project->PostRequest(kRequestTaskOperationMode, &edit, &steps, &wait, nullptr));
  tasks().CallTaskFunction(u"a", u"arm counter");
  ASSERT_TRUE(AwaitReport("armed lookup"));
  // The lookup is posted right after that line; it waits behind the held worker and the freeze.
  ASSERT_TRUE(AwaitQueued(2));
  EXPECT_FALSE(Reported("armed getarray type=-1 count=0 address=0 text=N/A"));

  const auto start = std::chrono::steady_clock::now();
  gate.Set();
  while (tasks().GetMode() != 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(tasks().GetMode(), 0);
  // A lookup left unanswered would hold the freeze until its acknowledgement time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(CTaskManager::kFreezeWait));
  EXPECT_TRUE(AwaitReport("armed getarray")) << ::testing::PrintToString(Messages());
  EXPECT_EQ(CountReported("timeout : "), 0);
}

// A freeze from another thread than the worker does not run the worker's lookups: a task that
// waits for the held worker, and a scheduler that does not come round, each time out once.
TEST_F(TaskCallbacksWorkerTest, AFreezeThatIsNotAnsweredReportsItsTimeOuts) {
  Install("a", "recorder", "a.so");
  ASSERT_TRUE(tasks().AddTask(u"a", u"a.so", u"24", -1, u""));
  qm::test::SteppedTickClock &clock = StepTicks(false);
  tasks().ReloadTasks();
  SetModeOnWorker(3);
  ASSERT_TRUE(clock.AwaitFirstTick());
  qm::Event gate(true);
  const std::function<void()> hold = [&gate] { gate.Wait(); };
  ASSERT_TRUE(project->PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr));
  tasks().CallTaskFunction(u"a", u"arm counter");
  clock.Tick();
  ASSERT_TRUE(AwaitReport("armed lookup"));

  // The scheduler is held by the clock and the task by the worker: neither can answer, so
  // the freeze's waits for them end at once; other tasks are waited for as ever.
  clock.ExpireWaitsOn(
      {&TaskManagerAccess::SchedulerParked(tasks()), &tasks().GetTask(u"a")->frozen});
  tasks().FreezeTasks(true);
  EXPECT_EQ(CountReported("timeout : TaskThreadStop function main"), 1);
  EXPECT_EQ(CountReported("timeout : TaskThreadStop function"), 2) << "main, then the task";
  gate.Set();
  EXPECT_TRUE(AwaitReport("armed getarray"));
  EXPECT_TRUE(AwaitReport("info : Task(a) freezed"));
}

// A close parks the worker while it waits for the task threads: a task that looks a name up
// meanwhile is answered by the closing thread, and the close ends.
TEST_F(TaskCallbacksWorkerTest, ACloseServesTheLookupsOfATaskThatItWaitsFor) {
  Install("a", "recorder", "a.so");
  ASSERT_TRUE(tasks().AddTask(u"a", u"a.so", u"24", -1, u""));
  tasks().ReloadTasks();
  SetModeOnWorker(3);
  ASSERT_EQ(tasks().GetMode(), 3);
  ASSERT_TRUE(AwaitReport("OnTask ")) << ::testing::PrintToString(Messages());

  // The worker is held while the task's first lookup and then the close queue behind it. The
  // close drops what is queued when the worker parks, so the task's later lookups come while
  // the worker is parked.
  qm::Event gate(true);
  const std::function<void()> hold = [&gate] { gate.Wait(); };
  ASSERT_TRUE(project->PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr));
  tasks().CallTaskFunction(u"a", u"loop counter 5");
  ASSERT_TRUE(AwaitReport("loop lookup"));
  ASSERT_TRUE(AwaitQueued(1));
  bool closed = false;
  qm::test::FinishWithin(std::chrono::seconds(60), "the close", [&] {
    std::thread closer([&] { closed = qmrCloseProjectFile(); });
    const bool queued = AwaitQueued(2);
    gate.Set();
    closer.join();
    EXPECT_TRUE(queued);
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Reported("loop done"));
  EXPECT_EQ(tasks().GetTaskList(), u"");
  EXPECT_EQ(CountReported("timeout : "), 0);
}

} // namespace
