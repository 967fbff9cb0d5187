/*
 * Exercises the project service exports, from configuration and time mode to tasks and the page's
 * modified flag. The base fixture makes a project active without a worker and scripts the answers
 * to its questions; a derived one adds the worker to test waiting and time-outs. The last fixture
 * installs real task modules, so that loading, running and removal can be followed through the
 * exports and the project's reports.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Sync.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TaskModuleTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compared word for word with the message shown. It says that the time setting mode has changed
// and that the history data and chart data will all be reset.
constexpr char16_t kTimeModeQuestion[] =
    u"시간 설정 모드가 변경되었습니다. 히스토리 데이터와 차트의 데이터가 모두 초기화 됩니다.";

class ServicesApiTest : public ::testing::Test {
protected:
  // The project gets a null host. The worker is off unless a derived fixture asks for it.
  explicit ServicesApiTest(bool worker = false) : project(nullptr, worker) {
    SetActiveProject(&project);
  }
  ~ServicesApiTest() override { SetActiveProject(nullptr); }

  // Matches whole messages, not parts of them, so a report with any extra text does not count.
  bool Reported(const CString &text) const {
    for (const auto &report : project.GetReports())
      if (report.message == text)
        return true;
    return false;
  }

  // The project is declared last and so destroyed first, while the scripted answers and the
  // temporary folder still exist.
  qm::ScriptedAnswerer answers;
  qm::test::TempFolder folder{"qm_services"};
  CQMRProject project;
};

// Takes the mode from Elapsed to System, repeats System, declines a change and then goes back to
// Elapsed. "System Time" stands for System and "Run Time" for Elapsed, and the message count shows
// when a question was asked.
TEST_F(ServicesApiTest, TimeModeAsksBeforeItChanges) {
  ASSERT_TRUE(
      project.GetDBManager().OpenLocalDB(qm::FromUtf8((folder.Path() / "db").string() + "/")));
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::Elapsed);

  // The question is asked inside the export, so its answer has to be queued before the call.
  answers.Push(qm::IDYES);
  EXPECT_TRUE(qmrSetConfiguration(u"TimeMode", u"System Time"));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, kTimeModeQuestion);
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::System);
  EXPECT_EQ(CString(qmrGetConfiguration(u"TimeMode")), u"System Time");

  // No change: nothing is asked and the value is stored again.
  EXPECT_TRUE(qmrSetConfiguration(u"TimeMode", u"System Time"));
  EXPECT_EQ(answers.Messages().size(), 1u);

  // Declined: the mode and the stored value stay, and the answer is still true.
  answers.Push(qm::IDNO);
  EXPECT_TRUE(qmrSetConfiguration(u"TimeMode", u"Run Time"));
  EXPECT_EQ(answers.Messages().size(), 2u);
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::System);
  EXPECT_EQ(CString(qmrGetConfiguration(u"TimeMode")), u"System Time");

  answers.Push(qm::IDYES);
  EXPECT_TRUE(qmrSetConfiguration(u"TimeMode", u"Run Time"));
  EXPECT_EQ(project.GetTimeMode(), ProjectTimeMode::Elapsed);
  EXPECT_EQ(CString(qmrGetConfiguration(u"TimeMode")), u"Run Time");

  EXPECT_TRUE(qmrSetConfiguration(u"WebServerPort", u"8080"));
  EXPECT_EQ(CString(qmrGetConfiguration(u"WebServerPort")), u"8080");
  EXPECT_EQ(CString(qmrGetConfiguration(u"NoSuchKey")), u"");
}

// The waiting mode change at the end must also return without a project; the empty message list
// shows that it raised no time-out box.
TEST_F(ServicesApiTest, WithoutProjectEachExportGivesItsFailureValue) {
  SetActiveProject(nullptr);
  EXPECT_EQ(CString(qmrGetConfiguration(u"TimeMode")), u"");
  EXPECT_FALSE(qmrSetConfiguration(u"TimeMode", u"System Time"));
  EXPECT_EQ(qmrGetTaskOperationMode(), 0);
  EXPECT_FALSE(qmrAddTask(u"t", u"m", u"10", 0, u"normal"));
  EXPECT_FALSE(qmrRemoveTask(u"t"));
  EXPECT_EQ(CString(qmrGetTaskList()), u"");
  EXPECT_EQ(qmrGetTaskProperty(u"t"), nullptr);
  EXPECT_EQ(qmrGetCurrentTime(), 0u);
  EXPECT_EQ(qmrDuplicateHmiSymbol(u"h.svg", u"s"), nullptr);
  EXPECT_EQ(CString(qmrExecuteLuaScript(u"1+1")), u"");
  qmrSetTaskOperationMode(3, 0, true);
  EXPECT_TRUE(answers.Messages().empty());
}

TEST_F(ServicesApiTest, PageModifiedFlagTimeAndUpdatePeriod) {
  FakeWindows windows;
  CSvgHandler *page = project.GetPageHandler().NewPageFile(u"picture\\P.svg");
  CQMRView *view = project.CreateView(nullptr, 0);
  // The modified flag is read through the view's window, so the window is given the page. The cast
  // relies on FakeWindows having made it.
  static_cast<FakeWindows::Window *>(view->GetDrawScrollView())->page = page;
  page->SetModify(false);
  EXPECT_FALSE(qmrIsModifyPage(view));
  page->SetModify(true);
  EXPECT_TRUE(qmrIsModifyPage(view));
  EXPECT_FALSE(qmrIsModifyPage(nullptr));
  // The local window factory is destroyed before the fixture's project, so the view is removed
  // while the factory still exists.
  project.RemoveView(view);

  project.SetProjectTimeCounter(1234);
  // 1234 counts times 10000 gives 12340000.
  EXPECT_EQ(qmrGetCurrentTime(), 12340000u);
  qmrSetHMIScriptUpdateTime(100);
  EXPECT_EQ(project.GetUpdatePeriod(), 100);
  project.GetPageHandler().RemoveAllPages();
}

TEST_F(ServicesApiTest, TasksAreAddedListedChangedAndRemoved) {
  EXPECT_TRUE(qmrAddTask(u"logic_svg", u"logic_svg", u"50", 0, u"THREAD_PRIORITY_NORMAL"));
  EXPECT_TRUE(qmrRemoveTask(u"logic_svg"));
  // Added through the manager because pump.so is not installed here; qmrAddTask would take such a
  // task back. The id "Pump" is then listed as "pump".
  ASSERT_TRUE(
      project.GetTaskManager().AddTask(u"Pump", u"pump.so", u"50", 0, u"THREAD_PRIORITY_NORMAL"));
  EXPECT_EQ(CString(qmrGetTaskList()), u"pump");
  TaskStruct *task = qmrGetTaskProperty(u"pump");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->id, u"pump");
  EXPECT_EQ(task->cycle, 50);
  EXPECT_TRUE(qmrSetTaskProperty(u"pump", u"cycle", u"20", false));
  // The pointer fetched before the change shows the new cycle, so the entry was altered in place.
  EXPECT_EQ(task->cycle, 20);
  EXPECT_FALSE(qmrSetTaskProperty(u"pump", u"colour", u"red", false));
  EXPECT_EQ(qmrGetTaskProperty(u"Pump"), nullptr); // ids are looked up exactly

  EXPECT_TRUE(qmrRemoveTask(u"pump"));
  EXPECT_TRUE(Reported(u"pump - Task module has been removed."));
  EXPECT_EQ(CString(qmrGetTaskList()), u"");
  EXPECT_FALSE(qmrRemoveTask(u"pump"));
  EXPECT_TRUE(Reported(u"pump - Task module removal failed."));
}

class ServicesWorkerTest : public ServicesApiTest {
protected:
  ServicesWorkerTest() : ServicesApiTest(true) {}
};

// Holds the worker inside a posted request, so that a waiting mode change must run out of time
// while one that does not wait returns. Both are still carried out once the worker is released.
TEST_F(ServicesWorkerTest, TaskModeWaitsOnlyWhenAskedAndReportsItsTimeOut) {
  qm::Event started{true}, release{true};
  // Posted by address and capturing local events, so it must stay alive until the worker has left
  // it; the barrier at the end makes sure of that.
  const std::function<void()> hold = [&] {
    started.Set();
    release.Wait();
  };
  project.PostRequest(kRequestDatabaseWork, &hold, nullptr, nullptr, nullptr);
  // Without this the worker might not yet be held when the mode requests are timed.
  started.Wait();
  // A short limit keeps the test quick. The previous one is returned and put back right after the
  // waiting call, so that other tests keep theirs.
  const std::uint32_t previous = qmr::SetBoundedWaitLimit(50);
  // Without wait the call returns at once, however long the worker is held.
  qmrSetTaskOperationMode(1, 0, false);
  EXPECT_FALSE(Reported(u"SetTask Operation mode function timeout."));
  qmrSetTaskOperationMode(0, 0, true);
  qmr::SetBoundedWaitLimit(previous);
  EXPECT_TRUE(Reported(u"SetTask Operation mode function timeout."));
  // Must come before the barrier, which waits for the worker and would otherwise never return.
  release.Set();
  // Both requests still run, in order.
  project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(qmrGetTaskOperationMode(), project.GetTaskManager().GetMode());
}

// The task exports over a real module on a project with its worker.
class TaskExportsTest : public qm::test::TaskProjectTest {
protected:
  TaskExportsTest() : TaskProjectTest(true) {}
};

// A task whose module is missing or lies outside its task folder is not added, and the caller
// is told so; the same id then takes its real module.
TEST_F(TaskExportsTest, AModuleThatDoesNotLoadIsNotAdded) {
  // The module really exists, so the second refusal is due to the path that was given and not to a
  // missing file.
  Install("pump", "recorder", "pump.so");
  const char16_t *modules[] = {u"missing.so", u"../pump/pump.so"};
  int refused = 0;
  for (const char16_t *module : modules) {
    SCOPED_TRACE(qm::ToUtf8(module));
    EXPECT_FALSE(qmrAddTask(u"Pump", module, u"24", -1, u"THREAD_PRIORITY_NORMAL"));
    // The expected count goes from 1 to 2, so each attempt must add exactly one report.
    EXPECT_EQ(CountReported("error : Could not find task module:"), ++refused);
    EXPECT_EQ(qmrGetTaskProperty(u"pump"), nullptr);
    EXPECT_EQ(CString(qmrGetTaskList()).Find(u"pump"), -1);
  }
  // Success with the same id shows that the refused attempts left no entry behind.
  EXPECT_TRUE(qmrAddTask(u"Pump", u"pump.so", u"24", -1, u"THREAD_PRIORITY_NORMAL"));
  ASSERT_NE(qmrGetTaskProperty(u"pump"), nullptr);
  EXPECT_NE(qmrGetTaskProperty(u"pump")->hModule, nullptr);
}

TEST_F(TaskExportsTest, AModuleIsAddedRunStoppedAndRemovedThroughTheExports) {
  Install("pump", "recorder", "pump.so");
  ASSERT_TRUE(qmrAddTask(u"Pump", u"pump.so", u"24", -1, u"THREAD_PRIORITY_NORMAL"));
  EXPECT_EQ(CString(qmrGetTaskList()), u"pump");
  TaskStruct *task = qmrGetTaskProperty(u"pump");
  ASSERT_NE(task, nullptr);
  EXPECT_NE(task->hModule, nullptr);
  EXPECT_EQ(task->module, u"pump.so");

  // The test drives the ticks itself, so OnTask runs when asked and not by the passing of time.
  // The clock is in place before the task is started.
  qm::test::SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  qmrSetTaskOperationMode(3, 0, true);
  EXPECT_EQ(qmrGetTaskOperationMode(), 3);
  EXPECT_TRUE(project->GetRuntimeFlag());
  // Ticking makes sense only once the task is waiting on the clock; the assertion ends the test if
  // it never gets there.
  ASSERT_TRUE(clock.AwaitFirstTick());
  clock.Tick();
  EXPECT_TRUE(AwaitReport("OnTask "));

  // An id the project has no task for is refused and stops nothing that runs.
  EXPECT_FALSE(qmrRemoveTask(u"ghost"));
  EXPECT_TRUE(Reported("ghost - Task module removal failed."));
  EXPECT_EQ(qmrGetTaskOperationMode(), 3);
  EXPECT_TRUE(project->GetRuntimeFlag());

  // Waiting for the change means that the module's OnModeChange report can be checked straight
  // afterwards.
  qmrSetTaskOperationMode(0, 0, true);
  EXPECT_EQ(qmrGetTaskOperationMode(), 0);
  EXPECT_FALSE(project->GetRuntimeFlag());
  EXPECT_TRUE(Reported("OnModeChange 0"));
  // Neither waiting mode change may have hit the limit, or the checks above could have passed by
  // luck of timing.
  EXPECT_FALSE(Reported("SetTask Operation mode function timeout."));

  EXPECT_TRUE(qmrRemoveTask(u"pump"));
  EXPECT_TRUE(Reported("pump - Task module has been removed."));
  EXPECT_EQ(qmrGetTaskProperty(u"pump"), nullptr);
  EXPECT_EQ(CString(qmrGetTaskList()).Find(u"pump"), -1);
}

} // namespace
