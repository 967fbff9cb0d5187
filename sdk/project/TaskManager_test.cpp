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

class TaskManagerTest : public ::testing::Test {
protected:
  TaskManagerTest() {
    EXPECT_TRUE(tasks.AddTask(u"Logic", u"logic.so", u"50ms", 1, u"high"));
    // The module is missing (no project folder): its report is no concern of these tests.
    reportsBefore = project.GetReports().size();
  }

  template <typename Node = CSvgNodeBase> Node *Make(const char16_t *id, int type = -1) {
    auto node = std::make_unique<Node>();
    if (type >= 0)
      node->Set_pg_type(type);
    node->Set_id(id);
    Node *made = node.get();
    nodes.push_back(std::move(node));
    return made;
  }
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

TEST_F(TaskManagerTest, TasksAreKeptInLowerCaseWithTheirTimeStep) {
  TaskStruct *task = tasks.GetTask(u"logic");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->cycle, 50);
  EXPECT_DOUBLE_EQ(task->dt, 0.02);
  EXPECT_EQ(tasks.GetTask(u"Logic"), nullptr);
  EXPECT_FALSE(tasks.AddTask(u"LOGIC", u"", u"10", 0, u""));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(qm::ToUtf8(answers.Messages()[0].text), "Already registered taskid (LOGIC)");
  ASSERT_TRUE(tasks.AddTask(u"idle", u"", u"none", 0, u""));
  EXPECT_EQ(tasks.GetTask(u"idle")->dt, 0.0);
}

TEST_F(TaskManagerTest, UsesLinksAndTrendsEnterTheirMaps) {
  CSvgNodeUse *use = Make<CSvgNodeUse>(u"u1");
  CSvgNodePgLink *link = Make<CSvgNodePgLink>(u"k1");
  CSvgNodePgTrend *trend = Make<CSvgNodePgTrend>(u"t1");
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", use));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", link));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic_svg", trend));
  EXPECT_EQ(tasks.GetTask(u"logic")->nodes.at(u"u1"), use);
  EXPECT_EQ(tasks.GetTask(u"logic")->links.at(u"k1"), link);
  EXPECT_EQ(tasks.GetUpdateNodeMap().at(u"t1"), trend);
  EXPECT_EQ(tasks.FindTaskObject(u"k1"), link);
  EXPECT_TRUE(Messages().empty());
  for (CSvgNodeBase *node : {static_cast<CSvgNodeBase *>(use), static_cast<CSvgNodeBase *>(link)})
    EXPECT_TRUE(tasks.DeleteTaskObject(u"logic", node));
  EXPECT_TRUE(tasks.DeleteTaskObject(u"logic_svg", trend));
  EXPECT_TRUE(tasks.GetTask(u"logic")->nodes.empty());
  EXPECT_TRUE(tasks.GetTask(u"logic")->links.empty());
  EXPECT_TRUE(tasks.GetUpdateNodeMap().empty());
  EXPECT_EQ(tasks.FindTaskObject(u"u1"), nullptr);
}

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
  const int after[4][4] = {
      // to: edit, freeze, step, run
      {0, 0, 2, 3}, // from edit: freeze refused
      {0, 1, 2, 3}, // from freeze
      {2, 2, 2, 2}, // from step: only the scheduler leaves it
      {0, 1, 3, 3}, // from run: step refused
  };
  // The road to each starting mode.
  const std::vector<int> roads[4] = {{}, {3, 1}, {2}, {3}};
  for (int from = 0; from < 4; ++from) {
    for (int to = 0; to < 4; ++to) {
      CQMRProject project;
      CTaskManager tasks(&project);
      for (int step : roads[from])
        tasks.SetMode(step, 24, true);
      ASSERT_EQ(tasks.GetMode(), from);
      project.SetProjectTimeCounter(77);
      tasks.SetMode(to, 24, true);
      EXPECT_EQ(tasks.GetMode(), after[from][to]) << from << " -> " << to;
      const bool started = from == 0 && (to == 2 || to == 3);
      EXPECT_EQ(project.GetProjectTimeCounter(), started ? 0u : 77u) << from << " -> " << to;
    }
  }
}

} // namespace
