/*
 * Exercises the task manager in three settings: in memory with no project loaded, across each pair
 * of run modes, and against the TASKINFO table of a project on disk. The in-memory tests put nodes
 * into a manager and compare its maps, and the messages its project collects, with what each call
 * should leave. The database tests change tasks through the manager and read the rows back over a
 * second connection, so memory and storage are checked separately. Task ids are stored in lower
 * case, and the lookups rely on that.
 */
#include "sdk/project/TaskManager.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The manager is built with the project's address, so project must stay declared before tasks. The
// constructor body runs after the members exist and registers the one task, "logic", that these
// tests share.
class TaskManagerTest : public ::testing::Test {
protected:
  TaskManagerTest() {
    EXPECT_TRUE(tasks.AddTask(u"Logic", u"logic.so", u"50ms", 1, u"high"));
    // The module is missing (no project folder): its report is no concern of these tests.
    reportsBefore = project.GetReports().size();
  }

  // The fixture owns the node and the caller borrows the pointer, which is valid until the fixture
  // is destroyed. A negative type keeps whatever type the node class sets itself.
  template <typename Node = CSvgNodeBase> Node *Make(const char16_t *id, int type = -1) {
    auto node = std::make_unique<Node>();
    if (type >= 0)
      node->Set_pg_type(type);
    node->Set_id(id);
    Node *made = node.get();
    nodes.push_back(std::move(node));
    return made;
  }
  // Returns only the reports made since construction, in order: with one earlier report, reading
  // starts at reports[1].
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    const std::vector<CQMRProject::Report> reports = project.GetReports();
    for (std::size_t i = reportsBefore; i < reports.size(); ++i)
      out.push_back(qm::ToUtf8(reports[i].message));
    return out;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  CTaskManager tasks{&project};
  std::vector<std::unique_ptr<CSvgNodeBase>> nodes;
  std::size_t reportsBefore = 0;
};

// The time step is the reciprocal of the cycle: "50ms" gives cycle 50 and dt 1/50 = 0.02.
TEST_F(TaskManagerTest, TasksAreKeptInLowerCaseWithTheirTimeStep) {
  TaskStruct *task = tasks.GetTask(u"logic");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->cycle, 50);
  EXPECT_DOUBLE_EQ(task->dt, 0.02);
  // Lookup does not fold case, whereas adding does; the duplicate below is therefore caught as
  // "logic", while its message quotes the id as it was passed.
  EXPECT_EQ(tasks.GetTask(u"Logic"), nullptr);
  EXPECT_FALSE(tasks.AddTask(u"LOGIC", u"", u"10", 0, u""));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(qm::ToUtf8(answers.Messages()[0].text), "Already registered taskid (LOGIC)");
  // A cycle text without a number must give a dt of 0.0, not the result of a division by zero.
  ASSERT_TRUE(tasks.AddTask(u"idle", u"", u"none", 0, u""));
  EXPECT_EQ(tasks.GetTask(u"idle")->dt, 0.0);
}

TEST_F(TaskManagerTest, UsesLinksAndTrendsEnterTheirMaps) {
  CSvgNodeUse *use = Make<CSvgNodeUse>(u"u1");
  CSvgNodePgLink *link = Make<CSvgNodePgLink>(u"k1");
  CSvgNodePgTrend *trend = Make<CSvgNodePgTrend>(u"t1");
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", use));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", link));
  // No task named logic_svg was added here, yet the trend is accepted, because it goes into the
  // manager's own update map and not into a task's.
  EXPECT_TRUE(tasks.AddTaskObject(u"logic_svg", trend));
  EXPECT_EQ(tasks.GetTask(u"logic")->nodes.at(u"u1"), use);
  EXPECT_EQ(tasks.GetTask(u"logic")->links.at(u"k1"), link);
  EXPECT_EQ(tasks.GetUpdateNodeMap().at(u"t1"), trend);
  EXPECT_EQ(tasks.FindTaskObject(u"k1"), link);
  EXPECT_TRUE(Messages().empty());
  // The casts give the braced list a single element type; the two pointer types alone would not
  // deduce.
  for (CSvgNodeBase *node : {static_cast<CSvgNodeBase *>(use), static_cast<CSvgNodeBase *>(link)})
    EXPECT_TRUE(tasks.DeleteTaskObject(u"logic", node));
  EXPECT_TRUE(tasks.DeleteTaskObject(u"logic_svg", trend));
  EXPECT_TRUE(tasks.GetTask(u"logic")->nodes.empty());
  EXPECT_TRUE(tasks.GetTask(u"logic")->links.empty());
  EXPECT_TRUE(tasks.GetUpdateNodeMap().empty());
  EXPECT_EQ(tasks.FindTaskObject(u"u1"), nullptr);
}

// Each refused add leaves exactly one message, and the whole list is compared, so order matters
// and the silent delete of u9 is proved by the absence of a fifth entry.
TEST_F(TaskManagerTest, RefusalsAreReported) {
  CSvgNodeUse *use = Make<CSvgNodeUse>(u"u1");
  CSvgNodeBase *rect = Make(u"r1", DEF_NODE_RECT);
  CSvgNodeUse *lost = Make<CSvgNodeUse>(u"u2");
  EXPECT_FALSE(tasks.AddTaskObject(u"logic", nullptr));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", use));
  EXPECT_FALSE(tasks.AddTaskObject(u"logic", use));
  EXPECT_FALSE(tasks.AddTaskObject(u"logic", rect));
  EXPECT_FALSE(tasks.AddTaskObject(u"nosuch", lost));
  // No project is loaded: a delete of what was never added says nothing.
  EXPECT_TRUE(tasks.DeleteTaskObject(u"logic", Make<CSvgNodeUse>(u"u9")));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "The pointer information of the object is NULL.", "error : Exist Object Id - u1",
                "error : logic - r1 Objects that can be added to Task are Node and Link.",
                "error : nosuch - u2 Failed to retrieve the task information for the symbol."}));
  // Refused nodes still sit in the task object map, as the manager's contract says.
  EXPECT_EQ(tasks.FindTaskObject(u"r1"), rect);
}

} // namespace

namespace {

// Every pair of modes: where a change from the first leads.
TEST(TaskManagerModes, OnlyTheAllowedChangesTakeEffect) {
  // Rows are the starting mode and columns the requested one, numbered as in the enum: after[0][1]
  // is 0, so asking for freeze while editing leaves the manager in edit.
  const int after[4][4] = {
      // to: edit, freeze, step, run
      {0, 0, 2, 3}, // from edit: freeze refused
      {0, 1, 2, 3}, // from freeze
      {2, 2, 2, 2}, // from step: only the scheduler leaves it
      {0, 1, 3, 3}, // from run: step refused
  };
  // The road to each starting mode.
  const std::vector<QmrTaskMode> roads[4] = {
      {}, {QMR_MODE_RUN, QMR_MODE_FREEZE}, {QMR_MODE_STEP}, {QMR_MODE_RUN}};
  for (int from = 0; from < 4; ++from) {
    for (int to = 0; to < 4; ++to) {
      CQMRProject project;
      CTaskManager tasks(&project);
      // Freeze cannot be entered from edit, so its road passes through run. The assertion that
      // follows makes sure the road arrived before the change is judged.
      for (QmrTaskMode step : roads[from])
        tasks.SetMode(step, 24, true);
      ASSERT_EQ(tasks.GetMode(), from);
      // Any nonzero count would do: it shows whether the change reset the counter. Only leaving
      // edit for step or run does so; freeze to run keeps 77.
      project.SetProjectTimeCounter(77);
      tasks.SetMode(static_cast<QmrTaskMode>(to), 24, true);
      EXPECT_EQ(tasks.GetMode(), after[from][to]) << from << " -> " << to;
      const bool started = from == 0 && (to == 2 || to == 3);
      EXPECT_EQ(project.GetProjectTimeCounter(), started ? 0u : 77u) << from << " -> " << to;
      // Without a scheduler a stop waits for nobody.
      for (const auto &report : project.GetReports())
        EXPECT_NE(qm::ToUtf8(report.message).rfind("timeout : ", 0), 0u) << from << " -> " << to;
    }
  }
}

} // namespace

#include "tests/support/TaskModuleTestSupport.h"

namespace {

class TaskRecordsTest : public qm::test::TaskProjectTest {
protected:
  // The TASKINFO rows as "id module cycle active cpu priority", in table order.
  std::vector<std::string> Rows() {
    // A separate connection sees what was really stored, not what the manager holds in memory.
    qm::SqliteDatabase peer;
    peer.Open(Folder() + u"db/quilmlar.db");
    // Rowid order puts a newly added task last, which lets the tests read it with Rows().back().
    // The column loop's limit of 6 must match this list.
    const qm::SqliteTable table = peer.GetTable(
        u"SELECT TASKID, TASK_MODULE, TASK_CYCLE, ACTIVE, CPU, PRIORITY FROM TASKINFO ORDER BY "
        u"rowid");
    std::vector<std::string> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
      std::string text;
      for (int column = 0; column < 6; ++column)
        text += (column ? " " : "") + qm::ToUtf8(table.GetText(row, column));
      rows.push_back(text);
    }
    return rows;
  }
};

TEST_F(TaskRecordsTest, AddSetAndRemoveKeepTheRowsInStep) {
  tasks().ReloadTasks();
  const std::string builtIn = "logic_svg logic_svg 24 1 0 THREAD_PRIORITY_NORMAL";
  ASSERT_EQ(Rows(), std::vector<std::string>{builtIn});

  ASSERT_TRUE(tasks().AddTask(u"Pump1", u"pump.so", u"12ms", 2, u"THREAD_PRIORITY_LOWEST"));
  EXPECT_EQ(tasks().GetTask(u"Pump1"), nullptr);
  ASSERT_NE(tasks().GetTask(u"pump1"), nullptr);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{builtIn, "pump1 pump.so 12 1 2 THREAD_PRIORITY_LOWEST"}));
  EXPECT_FALSE(tasks().AddTask(u"PUMP1", u"x.so", u"1", 0, u""));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(qm::ToUtf8(answers.Messages()[0].text), "Already registered taskid (PUMP1)");

  // The cases run in order and build on each other. Values for "active" are matched by exact case:
  // "true" and "In" give 1, "TRUE" and "IN" give 0. Keys are too, so "Cycle" is refused. The
  // unstored "false" changes memory alone, and the later stored CPU change writes its own column
  // without carrying that 0 into the row.
  const struct {
    const char16_t *key;
    const char16_t *value;
    bool store;
    bool result;
    const char *row; // pump1's row afterwards
  } cases[] = {
      {u"cycle", u"12", true, true, "pump1 pump.so 12 1 2 THREAD_PRIORITY_LOWEST"},
      {u"active", u"IN", true, true, "pump1 pump.so 12 0 2 THREAD_PRIORITY_LOWEST"},
      {u"active", u"true", true, true, "pump1 pump.so 12 1 2 THREAD_PRIORITY_LOWEST"},
      {u"active", u"TRUE", true, true, "pump1 pump.so 12 0 2 THREAD_PRIORITY_LOWEST"},
      {u"active", u"In", true, true, "pump1 pump.so 12 1 2 THREAD_PRIORITY_LOWEST"},
      {u"active", u"false", false, true, "pump1 pump.so 12 1 2 THREAD_PRIORITY_LOWEST"},
      {u"CPU", u"3", true, true, "pump1 pump.so 12 1 3 THREAD_PRIORITY_LOWEST"},
      {u"task_module", u"p2.so", true, true, "pump1 p2.so 12 1 3 THREAD_PRIORITY_LOWEST"},
      {u"priority", u"THREAD_PRIORITY_HIGHEST", true, true,
       "pump1 p2.so 12 1 3 THREAD_PRIORITY_HIGHEST"},
      {u"Cycle", u"5", true, false, "pump1 p2.so 12 1 3 THREAD_PRIORITY_HIGHEST"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.key) + u"=" + c.value));
    EXPECT_EQ(tasks().SetTaskProperty(u"pump1", c.key, c.value, c.store), c.result);
    EXPECT_EQ(Rows().back(), c.row);
  }
  const TaskStruct *pump = tasks().GetTask(u"pump1");
  // Still 12, since the refused "Cycle" must not touch the task; dt follows as 1/12.
  EXPECT_EQ(pump->cycle, 12);
  EXPECT_DOUBLE_EQ(pump->dt, 1.0 / 12);
  EXPECT_EQ(pump->active.load(), 0u) << "the unstored change holds until the next load";
  EXPECT_FALSE(tasks().SetTaskProperty(u"Pump1", u"cycle", u"3", true));

  ASSERT_TRUE(tasks().AddTask(u"b", u"b.so", u"1", -1, u""));
  const CString list = tasks().GetTaskList();
  // Two orders of the ids are accepted.
  EXPECT_TRUE(list == u"b logic_svg pump1" || list == u"pump1 b logic_svg") << qm::ToUtf8(list);
  EXPECT_TRUE(tasks().RemoveTask(u"pump1"));
  EXPECT_FALSE(tasks().RemoveTask(u"pump1"));
  // The trailing space after -1 is b's empty priority, joined like any other column.
  EXPECT_EQ(Rows(), (std::vector<std::string>{builtIn, "b b.so 1 1 -1 "}));

  // A reload restores the stored values.
  tasks().ReloadTasks();
  EXPECT_EQ(tasks().GetTaskList(), u"b logic_svg");
  // Closing twice checks that a second close on an empty manager does no harm.
  tasks().CloseTasks();
  tasks().CloseTasks();
  EXPECT_EQ(tasks().GetTaskList(), u"");
}

TEST_F(TaskRecordsTest, ChangesLeaveRunModeFirst) {
  qm::test::SteppedTickClock &clock = StepTicks();
  tasks().ReloadTasks();
  // The rounds depend on each other: the first adds task a, the second changes it, the third
  // removes it. Each starts in run mode and must end in edit, mode 0.
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    // Counted before run mode starts, so the wait below needs a fresh entry and cannot be met by
    // one from an earlier round.
    const int entries = clock.Entries();
    tasks().SetMode(QMR_MODE_RUN, 24, true);
    ASSERT_EQ(tasks().GetMode(), 3);
    // A scheduler that wakes after the change asked it to park never waits for a tick.
    ASSERT_TRUE(clock.AwaitEntries(entries + 1));
    if (change == 0)
      EXPECT_TRUE(tasks().AddTask(u"a", u"a.so", u"1", -1, u""));
    else if (change == 1)
      EXPECT_TRUE(tasks().SetTaskProperty(u"a", u"cycle", u"2", false));
    else
      EXPECT_TRUE(tasks().RemoveTask(u"a"));
    EXPECT_EQ(tasks().GetMode(), 0);
  }
  EXPECT_TRUE(clock.AwaitFirstTick());
}

// Counterpart of the silent delete in RefusalsAreReported: with a project loaded, deleting an
// object that was never added fails and is reported.
TEST_F(TaskRecordsTest, DeletesAreReportedOnceAProjectIsLoaded) {
  tasks().ReloadTasks();
  CSvgNodeUse use;
  use.Set_id(u"u9");
  EXPECT_FALSE(tasks().DeleteTaskObject(u"logic_svg", &use));
  EXPECT_TRUE(Reported("error : Could not retrieve information about the object you want to "
                       "remove from the map. - u9"));
  EXPECT_FALSE(tasks().DeleteTaskObject(u"logic_svg", nullptr));
  EXPECT_TRUE(Reported("The pointer information of the object is NULL."));
}

} // namespace
