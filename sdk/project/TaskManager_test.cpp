#include "sdk/project/TaskManager.h"

#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class TaskManagerTest : public ::testing::Test {
protected:
  TaskManagerTest() { EXPECT_TRUE(tasks.AddTask(u"Logic", u"logic.so", u"50ms", 1, u"high")); }

  CSvgNodeBase *Node(int type, const char16_t *id) {
    CSvgNodeBase &node = nodes.emplace_back();
    node.Set_pg_type(type);
    node.Set_id(id);
    return &node;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto &report : project.GetReports())
      out.push_back(qm::ToUtf8(report.message));
    return out;
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  CTaskManager tasks{&project};
  std::deque<CSvgNodeBase> nodes;
};

TEST_F(TaskManagerTest, TasksAreKeptInLowerCaseWithTheirTimeStep) {
  CTaskManager::TaskRecord *task = tasks.GetTask(u"logic");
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
  CSvgNodeBase *use = Node(DEF_NODE_USE, u"u1");
  CSvgNodeBase *link = Node(DEF_NODE_PG_LINK, u"k1");
  CSvgNodeBase *trend = Node(DEF_NODE_PG_TREND, u"t1");
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", use));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", link));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic_svg", trend));
  EXPECT_EQ(tasks.GetTask(u"logic")->nodes.at(u"u1"), use);
  EXPECT_EQ(tasks.GetTask(u"logic")->links.at(u"k1"), link);
  EXPECT_EQ(tasks.GetUpdateNodeMap().at(u"t1"), trend);
  EXPECT_EQ(tasks.FindTaskObject(u"k1"), link);
  EXPECT_TRUE(Messages().empty());
  for (CSvgNodeBase *node : {use, link})
    EXPECT_TRUE(tasks.DeleteTaskObject(u"logic", node));
  EXPECT_TRUE(tasks.DeleteTaskObject(u"logic_svg", trend));
  EXPECT_TRUE(tasks.GetTask(u"logic")->nodes.empty());
  EXPECT_TRUE(tasks.GetTask(u"logic")->links.empty());
  EXPECT_TRUE(tasks.GetUpdateNodeMap().empty());
  EXPECT_EQ(tasks.FindTaskObject(u"u1"), nullptr);
}

TEST_F(TaskManagerTest, RefusalsAreReported) {
  CSvgNodeBase *use = Node(DEF_NODE_USE, u"u1");
  CSvgNodeBase *rect = Node(DEF_NODE_RECT, u"r1");
  CSvgNodeBase *lost = Node(DEF_NODE_USE, u"u2");
  EXPECT_FALSE(tasks.AddTaskObject(u"logic", nullptr));
  EXPECT_TRUE(tasks.AddTaskObject(u"logic", use));
  EXPECT_FALSE(tasks.AddTaskObject(u"logic", use));
  EXPECT_FALSE(tasks.AddTaskObject(u"logic", rect));
  EXPECT_FALSE(tasks.AddTaskObject(u"nosuch", lost));
  EXPECT_FALSE(tasks.DeleteTaskObject(u"logic", Node(DEF_NODE_USE, u"u9")));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "The pointer information of the object is NULL.", "error : Exist Object Id - u1",
                "error : logic - r1 Objects that can be added to Task are Node and Link.",
                "error : nosuch - u2 Failed to retrieve the task information for the symbol.",
                "error : Could not retrieve information about the object you want to remove "
                "from the map. - u9"}));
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
