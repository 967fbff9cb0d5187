/*
 * Loads tasks from small test modules placed in a project folder and checks which entries are
 * kept, what is reported and how the thread is set up. A test installs a module variant, adds a
 * task for it, then inspects the TaskStruct, the reported messages and the calls the module
 * recorded. Thread settings show only while the task runs, so those tests go through RunOnce,
 * which reloads the tasks, enters run mode and sends one tick, and Field, which takes a number
 * from the line that OnTask reported.
 */
#include "sdk/project/TaskManager.h"

#include "sdk/project/DataLogicHandler.h"
#include "tests/support/TaskModuleTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

using qm::test::SteppedTickClock;

class TaskLoadTest : public qm::test::TaskProjectTest {
protected:
  // Starts the tasks from TASKINFO (the built-in task among them), runs one tick in run mode
  // and returns the OnTask line of the module, once it came.
  std::string RunOnce() {
    SteppedTickClock &clock = StepTicks();
    tasks().ReloadTasks();
    tasks().SetMode(QMR_MODE_RUN, 24, true);
    EXPECT_TRUE(clock.AwaitFirstTick());
    // OnTask runs on the task's own thread, so the tick is sent only after the first one has been
    // awaited, and the report is waited for before the calls are read.
    clock.Tick();
    EXPECT_TRUE(AwaitReport("OnTask "));
    for (const std::string &call : ModuleCalls())
      if (call.rfind("OnTask ", 0) == 0)
        return call;
    return {};
  }
  // The equals sign has to follow the name directly, so "cpu" does not match the field cpus=1. A
  // line without the field, such as the empty one RunOnce returns on failure, gives -999, which
  // none of the tests expects.
  static int Field(const std::string &line, const std::string &name) {
    std::smatch match;
    const std::regex pattern(name + "=(-?[0-9]+)");
    return std::regex_search(line, match, pattern) ? std::stoi(match[1]) : -999;
  }
};

TEST_F(TaskLoadTest, AModuleWithOnlyOnTaskLoadsWithItsWarningsAndRuns) {
  Install("bare", "ontask_only", "bare.so");
  ASSERT_TRUE(tasks().AddTask(u"bare", u"bare.dll", u"24", -1, u"THREAD_PRIORITY_NORMAL"));
  // The list follows the order of binding: the seven callback setters, the entries, then
  // GetTaskType. OnTask is missing from it because the module has that one. No IsEnableTransfer
  // message appears either, since the type stays 1.
  const std::vector<std::string> expected = {
      "warning : bare - Task Function SetValue Address fail",
      "warning : bare - Task Function GetValue Address fail",
      "warning : bare - Task Function SetArrayValue Address fail",
      "warning : bare - Task Function GetArrayValue Address fail",
      "warning : bare - Task Function SetPinInterfaceVariable Address fail",
      "warning : bare - Task Function SetReShapeArrayValue Address fail",
      "warning : bare - Task Function SetCallBack_PrintMessage Address fail",
      "warning : bare - Task Function OnEditComponent Address fail",
      "warning : bare - Task Function OnShowComponent Address fail",
      "error : bare - Task Function OnInit Address fail",
      "error : bare - Task Function OnLoad Address fail",
      "error : bare - Task Function OnUnload Address fail",
      "error : bare - Task Function OnModeChange Address fail",
      "error : bare - Task Function ExecuteFunction Address fail",
      "warning : bare - Could not get Task Function(GetTaskType) pointer."};
  EXPECT_EQ(Messages(), expected) << "no header, no pages, no load report without OnLoad";
  const TaskStruct *task = tasks().GetTask(u"bare");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->taskType, 1u);
  EXPECT_EQ(task->active.load(), 1u);
  EXPECT_NE(task->hModule, nullptr) << "a \".dll\" name loads the \".so\"";
  EXPECT_NE(task->OnTask, nullptr);
  EXPECT_EQ(task->OnInit, nullptr);
  EXPECT_TRUE(task->headers.empty());

  // It runs: the scheduler wakes it, though it cannot say so itself.
  SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  tasks().SetMode(QMR_MODE_RUN, 24, true);
  ASSERT_TRUE(clock.AwaitFirstTick());
  // Fetched again because the reload builds the tasks anew from the database; the pointer taken
  // before it is not used any more.
  TaskStruct *reloaded = tasks().GetTask(u"bare");
  ASSERT_NE(reloaded, nullptr) << "the row added to TASKINFO comes back";
  // Each tick finds the last run done (the test waits for it): no overtime however many ticks.
  for (int tick = 0; tick < 30; ++tick) {
    clock.Tick();
    while (!reloaded->done.load())
      std::this_thread::yield();
  }
  EXPECT_EQ(CountReported("bare : Task Overtime"), 0);
  EXPECT_EQ(reloaded->taskType, 1u);
}

// Each variant differs in its type or in the entries it exports. Type 4 skips the IsEnableTransfer
// lookup, types 2 and 5 make it, and only type 5 asks for OnSetObjectArray, which type5_array has
// and type5 lacks.
TEST_F(TaskLoadTest, TaskTypesDecideTransferLookupAndObjectArray) {
  const struct {
    const char *variant;
    std::uint32_t type;
    const char *warning; // null: none of the type warnings
  } cases[] = {
      {"type4", 4, nullptr},
      {"type5", 5, "warning : t - Could not retrieve function for object array interface type."},
      {"type5_array", 5, nullptr},
      {"type2", 2, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.variant);
    // A project of its own gives each case an empty report list. It is made the active one before
    // the module loads, because the messages checked below include some the module sends itself.
    auto fresh = std::make_unique<CQMRProject>();
    SetActiveProject(fresh.get());
    fresh->SetProjectPath(Folder());
    Install("t", c.variant, "t.so");
    CTaskManager &manager = fresh->GetTaskManager();
    ASSERT_TRUE(manager.AddTask(u"t", u"t.so", u"1", -1, u""));
    const TaskStruct *task = manager.GetTask(u"t");
    EXPECT_EQ(task->taskType, c.type);
    std::vector<std::string> messages;
    for (const auto &report : fresh->GetReports())
      messages.push_back(qm::ToUtf8(report.message));
    const bool transferLooked = std::string(c.variant) != "type4";
    EXPECT_EQ(task->IsEnableTransfer != nullptr, transferLooked);
    for (const std::string &message : messages)
      EXPECT_EQ(message.find("IsEnableTransfer"), std::string::npos) << message;
    const bool warned =
        std::find(messages.begin(), messages.end(), c.warning ? c.warning : "") != messages.end();
    EXPECT_EQ(warned, c.warning != nullptr);
    // This line comes from the module, so finding it shows that the entry was called and not
    // merely found.
    const bool handed =
        std::find(messages.begin(), messages.end(), "OnSetObjectArray 0") != messages.end();
    EXPECT_EQ(handed, std::string(c.variant) == "type5_array");
    EXPECT_NE(std::find(messages.begin(), messages.end(), "t : Task load Complete"),
              messages.end());
    // The case's project is destroyed while it is still the active one; only then does the
    // fixture's project take its place again.
    fresh.reset();
    SetActiveProject(project.get());
  }
}

TEST_F(TaskLoadTest, HeaderAndEveryLogicPageOfTheFolderLoad) {
  Install("pump", "recorder", "pump.so");
  const std::filesystem::path folder = Path() / "task" / "pump";
  std::ofstream(folder / "pump.h") << "struct PumpData {\n int level;\n float rate;\n};\n";
  for (const char *page : {"a.svg", "b.svg"})
    std::ofstream(folder / page) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg id=\"logic\" width=\"10\" height=\"10\"></svg>\n";
  // A folder whose name fits the search pattern, to show that only files are taken as pages.
  std::filesystem::create_directories(folder / "sub.svg");
  // Cleared here so that the flag found set at the end comes from loading the pages.
  project->SetModifyProject(false);
  ASSERT_TRUE(tasks().AddTask(u"pump", u"pump.so", u"4", -1, u""));
  const TaskStruct *task = tasks().GetTask(u"pump");
  ASSERT_EQ(task->headers.size(), 1u);
  EXPECT_EQ(task->headers[0].fileName, u"pump.h");
  EXPECT_EQ(task->headers[0].folder, u"task\\pump\\");
  EXPECT_TRUE(task->headerLoaded);
  EXPECT_NE(project->GetLogicHandler().GetLogicClass(u"task\\pump\\a.svg"), nullptr);
  EXPECT_NE(project->GetLogicHandler().GetLogicClass(u"task\\pump\\b.svg"), nullptr);
  EXPECT_EQ(project->GetLogicHandler().GetLogicClass(u"task\\pump\\sub.svg"), nullptr);
  EXPECT_TRUE(project->GetModifyProject());
  // Loading calls OnLoad alone; OnInit and OnTask are left for the run.
  EXPECT_EQ(ModuleCalls(), std::vector<std::string>{"OnLoad"}) << "callbacks are set first";
  EXPECT_TRUE(Reported("pump : Task load Complete"));
}

TEST_F(TaskLoadTest, PathsThatLeaveTheTaskFolderAreRefused) {
  // Modules lie where each refused name would lead.
  std::filesystem::copy_file(qm::test::TaskModuleFile("recorder"), Path() / "m.so");
  Install("victim", "recorder", "r.so");
  const struct {
    const char16_t *id;
    const char16_t *module;
  } cases[] = {
      {u"..", u"m.so"}, {u"a", u"../victim/r.so"}, {u"a", u"..\\victim\\r.so"}, {u"b", u".."},
      {u"c", u""},      {u"d", u"/tmp/r.so"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.id) + u" " + c.module));
    // The id "a" occurs twice, so the task of the earlier case is removed before it is added
    // again.
    tasks().RemoveTask(c.id);
    // Adding succeeds although the module is refused: the task stays listed, but inactive, without
    // a module and without a thread.
    ASSERT_TRUE(tasks().AddTask(c.id, c.module, u"1", -1, u""));
    const TaskStruct *task = tasks().GetTask(c.id);
    EXPECT_EQ(task->active.load(), 0u);
    EXPECT_EQ(task->hModule, nullptr);
    EXPECT_FALSE(task->thread.joinable());
  }
  // One report for each of the six cases.
  EXPECT_EQ(CountReported("error : Could not find task module:"), 6);
  EXPECT_TRUE(ModuleCalls().empty()) << "no module was opened";
}

TEST_F(TaskLoadTest, TheBuiltInLogicTaskLooksForNoModuleAndNoHeader) {
  tasks().ReloadTasks();
  const TaskStruct *logic = tasks().GetTask(u"logic_svg");
  ASSERT_NE(logic, nullptr) << "a new database holds the built-in task";
  // The built-in task has a thread but no module, because its entry is a function of the manager.
  EXPECT_TRUE(logic->thread.joinable());
  EXPECT_EQ(logic->hModule, nullptr);
  EXPECT_EQ(CountReported("error : Could not find task module:"), 0);
  EXPECT_EQ(CountReported("error : Header file parsing error."), 0);
}

// On Linux the nice value belongs to the single thread, so it is read from the line reported
// inside OnTask and not from the process. Raising it to 10 needs no privilege.
TEST_F(TaskLoadTest, PriorityNamesSetTheThreadsNiceValue) {
  Install("p", "recorder", "p.so");
  ASSERT_TRUE(tasks().AddTask(u"p", u"p.so", u"24", -1, u"THREAD_PRIORITY_LOWEST"));
  EXPECT_EQ(Field(RunOnce(), "nice"), 10);
}

// Priority names are compared with their case. The lower-case spelling is accepted by AddTask but
// matches no priority, so the thread keeps nice 0 and the normal scheduling policy.
TEST_F(TaskLoadTest, AMisspeltPriorityLeavesTheThreadNormal) {
  Install("p", "recorder", "p.so");
  ASSERT_TRUE(tasks().AddTask(u"p", u"p.so", u"24", -1, u"thread_priority_lowest"));
  const std::string line = RunOnce();
  EXPECT_EQ(Field(line, "nice"), 0);
  EXPECT_EQ(Field(line, "policy"), SCHED_OTHER);
}

TEST_F(TaskLoadTest, CpuZeroPinsTheThread) {
  cpu_set_t process;
  sched_getaffinity(0, sizeof process, &process);
  // A thread cannot be pinned to a processor outside the set the system allows, as in a restricted
  // container, so the test is skipped there.
  if (!CPU_ISSET(0, &process))
    GTEST_SKIP() << "processor 0 is not in this process's set";
  Install("p", "recorder", "p.so");
  ASSERT_TRUE(tasks().AddTask(u"p", u"p.so", u"24", 0, u""));
  const std::string line = RunOnce();
  // "cpus" is the size of the thread's set and "cpu" a processor number: one allowed processor,
  // and it is number 0.
  EXPECT_EQ(Field(line, "cpus"), 1);
  EXPECT_EQ(Field(line, "cpu"), 0);
}

// Processors are numbered from 0, so the count is the first number out of range: with 8
// processors, 7 is the last valid one and 8 pins nothing.
TEST_F(TaskLoadTest, CpuEqualToTheProcessorCountLeavesTheAffinity) {
  cpu_set_t process;
  sched_getaffinity(0, sizeof process, &process);
  Install("p", "recorder", "p.so");
  ASSERT_TRUE(tasks().AddTask(u"p", u"p.so", u"24", qm::ProcessorCount(), u""));
  // The expected number is taken from the process's own set, which may be smaller than the number
  // of processors in the machine.
  EXPECT_EQ(Field(RunOnce(), "cpus"), CPU_COUNT(&process));
}

} // namespace
