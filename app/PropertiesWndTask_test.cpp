// The pane's task mode over a real task module: the task's rows, each edit reaching the task's
// record and, after a project reload, its database row; refused values told and shown back.
#include "app/ExplorerFixture.h"
#include "tests/support/TreePaths.h"

#include "app/PaneTestSupport.h"
#include "app/PropertiesWnd.h"

#include "platform/Ui.h"
#include "sdk/project/TaskManager.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Each test starts with Demo.qmrp open, holding one task named pump with cycle 100, CPU -1 and
// normal priority, and with the processor count pinned to 4.
class TaskMode : public ExplorerFixture {
protected:
  void SetUp() override {
    ExplorerFixture::SetUp();
    fs::create_directories(m_project / "task" / "pump");
    // The module is copied under the name pump.so because that is the file name qmrAddTask is
    // given below.
    fs::copy_file(fs::path(QM_TASKMODULES_DIR) / "recorder.so",
                  m_project / "task" / "pump" / "pump.so");
    // Opened as the user opens it, so that the frame knows the project is loaded.
    Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
    ASSERT_TRUE(Frame().IsProjectLoaded());
    ASSERT_TRUE(qmrAddTask(u"pump", u"pump.so", u"100", -1, u"THREAD_PRIORITY_NORMAL"));
    // The task was added through the API, so the branch is filled again before tests look up the
    // item Task/pump.
    Explorer().FillTaskBranch(qmrGetActiveProject());
    // A fixed count makes the CPU choices -1 to 3 on whatever machine runs the tests.
    CPropertiesWnd::SetTaskProcessorCount(4);
  }
  // The count is a global that outlives the pane, and 0 hands the question back to the platform
  // for later tests.
  void TearDown() override { CPropertiesWnd::SetTaskProcessorCount(0); }
  CPropertiesWnd &Pane() { return *Frame().GetPropertiesWnd(); }
  std::string Dump() { return DumpGrid(*Pane().GetGrid()); }
  // Finds a row the way the pane does after an edit. Task rows lie directly under the group, so
  // the label serves as both name and level1.
  wxPGProperty *Row(const char *name) {
    EditedRow row;
    row.group = u"pump";
    row.name = FromUtf8(name);
    row.level1 = row.name;
    return Pane().FindRow(row);
  }
  // Changes the value through the grid, so the pane's own edit handling does the writing. A failed
  // assertion here leaves just this helper, and the calling test goes on.
  void Edit(const char *name, const char *value) {
    wxPGProperty *row = Row(name);
    ASSERT_NE(row, nullptr) << Dump();
    Pane().GetGrid()->ChangePropertyValue(row, wxVariant(value));
  }
  int TaskImage() { return Tree().GetItemImage(Item({"Task", "pump"})); }
};

TEST_F(TaskMode, AClickOnTheTasksItemShowsItsRows) {
  ClickItem(Item({"Task", "pump"}));
  // The mode is awaited because the click takes effect through the event loop.
  EXPECT_TRUE(PumpUntil([&] { return Pane().GetMode() == CPropertiesWnd::kModeTask; }));
  EXPECT_NE(Row("Cycle (Hz)"), nullptr) << Dump();
}

TEST_F(TaskMode, TheTaskShowsItsRowsAndTheCpuChoicesOfTheMachine) {
  Frame().ShowTaskProperties(u"pump");
  EXPECT_EQ(Pane().GetMode(), CPropertiesWnd::kModeTask);
  // The module row, disabled by AddTaskGroups, carries d and no choices, the others e. The cycle
  // shows 100 although the list does not offer it.
  EXPECT_EQ(Dump(), "0|pump||||\n"
                    "1|Task Module|pump.so||d|Task Moudle\n"
                    "1|Cycle (Hz)|100|1,2,3,4,6,8,12,24|e|Task Cycle\n"
                    "1|Task In/Out|In|In,Out|e|Task In/Out\n"
                    "1|CPU|-1|-1,0,1,2,3|e|CPU\n"
                    "1|priority|THREAD_PRIORITY_NORMAL|THREAD_PRIORITY_TIME_CRITICAL,"
                    "THREAD_PRIORITY_HIGHEST,THREAD_PRIORITY_ABOVE_NORMAL,THREAD_PRIORITY_NORMAL,"
                    "THREAD_PRIORITY_BELOW_NORMAL,THREAD_PRIORITY_LOWEST|e|prioritu\n");
  // The properties command shows the rows again; the other two empty the grid.
  const std::string rows = Dump();
  Pane().OnShowEventTab();
  EXPECT_EQ(Dump(), "");
  Pane().OnShowPropertiesTab();
  EXPECT_EQ(Dump(), rows);
  EXPECT_EQ(Pane().GetTabSelector()->GetSelection(), 0);
}

TEST_F(TaskMode, EditsReachTheRecordAndTheDatabaseRow) {
  Frame().ShowTaskProperties(u"pump");
  TaskStruct *task = qmrGetTaskProperty(u"pump");
  ASSERT_NE(task, nullptr);
  Edit("Cycle (Hz)", "50");
  // The record changes after the edit's events have run, so each edit is awaited before the next
  // one starts.
  ASSERT_TRUE(PumpUntil([&] { return task->cycle == 50; }));
  Edit("CPU", "2");
  ASSERT_TRUE(PumpUntil([&] { return task->cpu == 2; }));
  Edit("priority", "THREAD_PRIORITY_LOWEST");
  ASSERT_TRUE(PumpUntil([&] { return task->priority == CString(u"THREAD_PRIORITY_LOWEST"); }));
  // "Out" pauses the task's thread and the explorer's branch follows; "In" resumes it.
  ASSERT_TRUE(task->thread.joinable());
  // The running image is taken as the reference, so the test depends on no particular image index.
  const int running = TaskImage();
  Edit("Task In/Out", "Out");
  // Both halves are needed: the first shows that the record was written, the second that the
  // explorer's branch was filled again.
  ASSERT_TRUE(PumpUntil([&] { return task->active.load() == 0 && TaskImage() != running; }));
  EXPECT_TRUE(task->freeze.load());
  Edit("Task In/Out", "In");
  ASSERT_TRUE(PumpUntil([&] { return task->active.load() == 1 && TaskImage() == running; }));
  EXPECT_FALSE(task->freeze.load());

  // The database keeps what was set.
  Frame().OpenProject(FromUtf8((m_project / "Demo.qmrp").string()));
  // The record is fetched anew after the reload, and the earlier pointer is not used past this
  // point.
  TaskStruct *reloaded = qmrGetTaskProperty(u"pump");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->cycle, 50);
  EXPECT_EQ(reloaded->cpu, 2);
  EXPECT_EQ(ToUtf8(reloaded->priority), "THREAD_PRIORITY_LOWEST");
  EXPECT_EQ(reloaded->active.load(), 1u);
}

TEST_F(TaskMode, RefusedValuesAreToldAndTheRowShowsTheRecordAgain) {
  Frame().ShowTaskProperties(u"pump");
  TaskStruct *task = qmrGetTaskProperty(u"pump");
  ASSERT_NE(task, nullptr);
  // "0" is a number but below 1, "2.5" stops at the point and "x" has no digit. With 4 processors,
  // 4 is one past the last and -2 lies below the lowest accepted value.
  const struct {
    const char *row, *value, *shown;
  } cases[] = {
      {"Cycle (Hz)", "0", "100"}, {"Cycle (Hz)", "2.5", "100"}, {"Cycle (Hz)", "x", "100"},
      {"CPU", "4", "-1"},         {"CPU", "-2", "-1"},
  };
  for (const auto &c : cases) {
    // A new answerer for each case keeps the messages of earlier cases out of the comparison.
    ScriptedAnswerer answers;
    Edit(c.row, c.value);
    ASSERT_TRUE(PumpUntil([&] { return !answers.Messages().empty(); })) << c.row << c.value;
    EXPECT_EQ(Told(answers), std::vector<std::string>{std::string("Could not update property "
                                                                  "value - ") +
                                                      c.row + "=" + c.value});
    // The row must show the record's value again, not the refused text.
    EXPECT_EQ(ToUtf8(CPropertiesWnd::ReadRow(Row(c.row)).value), c.shown);
  }
  EXPECT_EQ(task->cycle, 100);
  EXPECT_EQ(task->cpu, -1);
  // A task that is gone: every write is refused.
  ScriptedAnswerer answers;
  EditedRow row;
  row.name = u"priority";
  row.value = u"THREAD_PRIORITY_HIGHEST";
  Frame().ShowTaskProperties(u"ghost");
  EXPECT_EQ(Dump(), "");
  // A priority passes IsTaskValue, so this refusal comes from qmrSetTaskProperty, which finds no
  // task named ghost. The row is left alone because there is no record to read.
  Pane().UpdateTaskProperty(row);
  EXPECT_EQ(Told(answers), std::vector<std::string>{"Could not update property value - priority="
                                                    "THREAD_PRIORITY_HIGHEST"});
}

TEST_F(TaskMode, AStateChangeWithoutProjectIsTold) {
  Frame().ShowTaskProperties(u"pump");
  {
    // Takes whatever closing the project asks. Its own scope keeps those messages apart from the
    // one checked below.
    ScriptedAnswerer closing;
    Frame().OnCloseProject();
  }
  ASSERT_FALSE(Frame().IsProjectLoaded());
  ScriptedAnswerer answers;
  EditedRow row;
  row.name = u"Task In/Out";
  row.value = u"Out";
  // Called directly with a built row. The state key is refused before the record is looked at, so
  // the message differs from the usual refusal.
  Pane().UpdateTaskProperty(row);
  EXPECT_EQ(Told(answers), std::vector<std::string>{"프로젝트가 로드되어 있지 않습니다."});
}

} // namespace
} // namespace qm::test
