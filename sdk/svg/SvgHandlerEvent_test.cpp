#include "tests/support/ScriptPageTestSupport.h"

#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeScript.h"

#include <gtest/gtest.h>

namespace {

constexpr char16_t kClick[] = u"function _onclick() end";
constexpr char16_t kDown[] = u"function _onmousedown() end";

EngineCall Posted(const std::string &object, const std::string &function,
                  const std::string &arguments = "", const std::string &engine = "event") {
  return {engine, "execute", "page1", object, function, arguments};
}

class PageEventTest : public ScriptPageTest {
protected:
  // root > g1 > rect r1, with scripts given by the tests; the posted calls run at once.
  std::vector<EngineCall> Fire(CSvgNodeBase *node, int code) {
    page.MouseEvent(node, code);
    page.OnMouseEvent(node->GetParent(), code, false);
    project.ExecutePendingRequests();
    return Take("execute");
  }

  ScriptTestPage page{&project};
  CSvgNodeBase *root = page.GetRootObject();
  CSvgNodeBase *g1 = page.Add(root, DEF_NODE_G, u"g1");
  CSvgNodeBase *r1 = page.Add(g1, DEF_NODE_RECT, u"r1");
};

TEST_F(PageEventTest, ClickBubblesInnermostFirstThroughEveryVisibleHandler) {
  page.AddScript(r1, kDown);
  page.AddScript(g1, kClick);
  page.AddScript(root, kClick);
  EXPECT_EQ(Fire(r1, 0),
            (std::vector<EngineCall>{Posted("g1", "_onclick"), Posted("", "_onclick")}));
  EXPECT_EQ(Fire(r1, 3), (std::vector<EngineCall>{Posted("r1", "_onmousedown")}));
}

TEST_F(PageEventTest, HiddenNodesAreSkippedWithoutStoppingTheWalk) {
  CSvgNodeBase *g2 = page.Add(g1, DEF_NODE_G, u"g2");
  CSvgNodeBase *r2 = page.Add(g2, DEF_NODE_RECT, u"r2");
  page.AddScript(g2, kClick);
  page.AddScript(g1, kClick);
  dynamic_cast<CSvgNodeGbase *>(g2)->Set_visibility(false, true);
  EXPECT_EQ(Fire(r2, 0), (std::vector<EngineCall>{Posted("g1", "_onclick")}));
}

TEST_F(PageEventTest, UseNodesGetNoBubbledEventButTheirInstanceDoes) {
  CSvgNodeBase *use = page.Add(root, DEF_NODE_USE, u"u1");
  CSvgNodeBase *symbol = page.Add(use, DEF_NODE_SYMBOL, u"sym");
  CSvgNodeBase *rect = page.Add(symbol, DEF_NODE_RECT, u"");
  page.AddScript(symbol, kClick);
  page.AddScript(rect, kClick);
  // A use finds its script among its instance's children.
  ASSERT_NE(page.GetCDataNode(use), nullptr);
  EXPECT_EQ(Fire(rect, 0),
            (std::vector<EngineCall>{Posted("u1.static", "_onclick"), Posted("u1", "_onclick")}));
  page.OnMouseEvent(use, 0, false);
  project.ExecutePendingRequests();
  EXPECT_TRUE(Take("execute").empty());
}

TEST_F(PageEventTest, OnlyMappedCodesFire) {
  page.AddScript(r1,
                 u"function _onclick() end function _onmouseover() end function _onmouseout() end "
                 u"function _onmousedown() end function _onmouseup() end function _onmousemove() "
                 u"end function _onfocusin() end function _onfocusout() end function "
                 u"_onmousewheel() end function _onactivate() end");
  const std::pair<int, const char *> mapped[] = {
      {0, "_onclick"},     {1, "_onmouseover"}, {2, "_onmouseout"},
      {3, "_onmousedown"}, {4, "_onmouseup"},   {5, "_onmousemove"},
      {6, "_onfocusin"},   {7, "_onfocusout"},  {11, "_onmousewheel"}};
  for (const auto &[code, function] : mapped) {
    page.MouseEvent(r1, code);
    project.ExecutePendingRequests();
    EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", function)})) << code;
  }
  for (int code : {-1, 8, 9, 10, 12, 100}) {
    page.MouseEvent(r1, code);
    project.ExecutePendingRequests();
    EXPECT_TRUE(Take("execute").empty()) << code;
  }
}

TEST_F(PageEventTest, UnknownParentStopsBubblingUnlessFirstLevelLetsItPass) {
  CSvgNodeBase *unknown = page.Add(r1, DEF_NODE_UNKNOWN, u"x");
  CSvgNodeBase *inner = page.Add(unknown, DEF_NODE_RECT, u"in");
  CSvgNodeBase *innermost = page.Add(inner, DEF_NODE_RECT, u"in2");
  page.AddScript(r1, kClick);
  page.OnMouseEvent(inner, 0, false);
  page.OnMouseEvent(innermost, 0, true);
  project.ExecutePendingRequests();
  EXPECT_TRUE(Take("execute").empty());
  page.OnMouseEvent(inner, 0, true);
  project.ExecutePendingRequests();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", "_onclick")}));
  // Only a parent of unknown kind stops the walk, not the node it starts at.
  page.OnMouseEvent(unknown, 0, false);
  project.ExecutePendingRequests();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", "_onclick")}));
}

TEST_F(PageEventTest, WithoutProjectTheEventIsRefusedWithAMessage) {
  page.AddScript(r1, kClick);
  page.SetProjectClass(nullptr);
  page.MouseEvent(r1, 0);
  page.ExecScriptEvent(root, TaskEvent::TaskView); // no task handler: no message
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not get project handle. Script Event"}));
  page.SetProjectClass(&project);
}

TEST_F(PageEventTest, FunctionListsNeedACdataChild) {
  CSvgNodeBase *script = page.CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
  page.InsertobjectHead(r1, script);
  EXPECT_EQ(page.GetSystemFunctionList(r1), nullptr); // no child: silent
  page.Add(script, DEF_NODE_DESC, u"d");
  EXPECT_EQ(page.GetSystemFunctionList(r1), nullptr);
  EXPECT_EQ(page.GetUserFunctionList(r1), nullptr);
  EXPECT_FALSE(page.IsExistFunction(r1, u"_onclick"));
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0], "UserFunc - Script 하위에 CDATA_SECTION 노드가 아닙니다.");
  EXPECT_EQ(page.GetSystemFunctionList(g1), nullptr);
  EXPECT_EQ(Boxes().size(), 3u);
}

TEST_F(PageEventTest, OnlyTheFirstScriptCountsAndIsFoundAmongSiblings) {
  page.Add(r1, DEF_NODE_DESC, u"d");
  CSvgNodeCdata *second = page.AddScript(r1, kDown);
  CSvgNodeCdata *first = page.AddScript(r1, kClick);
  EXPECT_EQ(page.GetCDataNode(r1), first);
  EXPECT_TRUE(page.IsExistFunction(r1, u"_onclick"));
  EXPECT_FALSE(page.IsExistFunction(r1, u"_onmousedown"));
  // Behind a desc first child the script is still found.
  CSvgNodeBase *r2 = page.Add(g1, DEF_NODE_RECT, u"r2");
  page.Add(r2, DEF_NODE_DESC, u"d2");
  CSvgNodeBase *script = second->GetParent();
  page.JumpLinkObject(r2, r2->GetFirstChild(), r1, script);
  EXPECT_EQ(page.GetCDataNode(r2), second);
}

TEST_F(PageEventTest, ObjectNames) {
  CSvgNodeBase *plain = page.Add(root, DEF_NODE_RECT, u"");
  CSvgNodeBase *use = page.Add(root, DEF_NODE_USE, u"u1");
  CSvgNodeBase *instance = page.Add(use, DEF_NODE_SYMBOL, u"sym");
  CSvgNodeBase *inInstance = page.Add(instance, DEF_NODE_RECT, u"");
  CSvgNodeBase *outer = page.Add(instance, DEF_NODE_G, u"outer");
  CSvgNodeBase *inner = page.Add(outer, DEF_NODE_G, u"inner");
  CSvgNodeBase *deep = page.Add(inner, DEF_NODE_RECT, u"deep");
  CSvgNodeBase *defs = page.Add(root, DEF_NODE_DEFS, u"");
  CSvgNodeBase *defined = page.Add(defs, DEF_NODE_SYMBOL, u"lib1");
  CSvgNodeBase *inDefined = page.Add(defined, DEF_NODE_RECT, u"r");
  CSvgNodeCdata *groupScript = page.AddScript(inner, kClick);
  CSvgNodeCdata *rootScript = page.AddScript(root, kClick);
  const std::pair<CSvgNodeBase *, const char *> cases[] = {{plain, "static"},
                                                           {inInstance, "u1.static"},
                                                           {r1, "r1"},
                                                           {g1, "g1"},
                                                           {deep, "u1.deep"},
                                                           {inner, "u1.inner"},
                                                           {groupScript, "u1.inner"},
                                                           {groupScript->GetParent(), "u1.inner"},
                                                           {defined, "lib1"},
                                                           {inDefined, "lib1.r"},
                                                           {rootScript, ""},
                                                           {root, ""},
                                                           {use, "u1"}};
  for (const auto &[node, name] : cases)
    EXPECT_EQ(qm::ToUtf8(page.GetObjectName(node)), name) << qm::ToUtf8(node->Get_id());
  // A node outside the tree is named up to its topmost node, which has no parent.
  ScriptTestPage other(&project);
  CSvgNodeBase *loose = other.CreateSvgObjectType(DEF_NODE_G, nullptr);
  CSvgNodeBase *child = other.CreateSvgObjectType(DEF_NODE_RECT, nullptr);
  child->Set_id(u"c");
  other.InsertObjectTail(loose, child);
  EXPECT_EQ(qm::ToUtf8(page.GetObjectName(child)), "c");
  other.DeleteBufferObjectWithChild(loose);
}

class TaskWalkTest : public PageEventTest {
protected:
  TaskWalkTest() {
    SetActiveProject(&project);
    project.SetTimeMode(ProjectTimeMode::System); // system time: trends see a clock that is never 0
    // A symbol kept in the picture page's defs: a template, never walked.
    defs = page.Add(root, DEF_NODE_DEFS, u"");
    page.JumpLinkObject(root, nullptr, root, g1);
    page.AddScript(page.Add(defs, DEF_NODE_SYMBOL, u"lib"),
                   u"function _ontask() end function _ontaskview() end");
    page.AddScript(r1, u"function _ontask() end function _ontaskview() end");
    CSvgNodeBase *g2 = page.Add(root, DEF_NODE_G, u"g2");
    page.AddScript(g2, u"function _ontask() {}", u"text/javascript");
    trend = dynamic_cast<CSvgNodePgTrend *>(page.Add(g2, DEF_NODE_PG_TREND, u"t1"));
    trend->Set_trend_flow(true, true);
    trend->Set_trend_cycle(1);
    page.OnLoadEvent(root, CString());
    log.calls.clear();
  }
  ~TaskWalkTest() override { SetActiveProject(nullptr); }

  CSvgNodeBase *defs;
  CSvgNodePgTrend *trend;
};

TEST_F(TaskWalkTest, ViewModePostsOnTaskViewAndLeavesTrendsAlone) {
  page.ExecScriptEvent(root, TaskEvent::TaskView);
  EXPECT_TRUE(Take("execute").empty()); // posted, not yet run
  project.ExecutePendingRequests();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", "_ontaskview")}));
  EXPECT_EQ(trend->Get_Runtrend(), 0);
}

TEST_F(TaskWalkTest, TaskModeRunsOnTaskAtOnceAndUpdatesTrends) {
  page.ExecLogicEvent();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", "_ontask", "", "task"),
                                                      Posted("g2", "_ontask", "", "js")}));
  project.ExecutePendingRequests();
  EXPECT_TRUE(Take("execute").empty());
  EXPECT_NE(trend->Get_Runtrend(), 0);
}

TEST_F(TaskWalkTest, LeadingDefsIsWalkedInLibrariesAndWhenNotFirst) {
  page.SetFileType(ProjectFileKind::HmiLibrary);
  page.ExecScriptEvent(root, TaskEvent::Task);
  EXPECT_EQ(Take("execute").size(), 3u);
  page.SetFileType(ProjectFileKind::Picture);
  page.JumpLinkObject(root, nullptr, root, defs); // defs now last
  page.ExecScriptEvent(root, TaskEvent::Task);
  const std::vector<EngineCall> calls = Take("execute");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].object, "r1");
  EXPECT_EQ(calls[1].object, "g2");
  // The defs symbol runs under the name recorded at registration: none, as load skipped it.
  EXPECT_EQ(calls[2].object, "");
}

TEST_F(TaskWalkTest, OtherModesRunNoScript) {
  page.ExecScriptEvent(root, static_cast<TaskEvent>(2));
  project.ExecutePendingRequests();
  EXPECT_TRUE(Take("execute").empty());
  EXPECT_EQ(trend->Get_Runtrend(), 0);
}

TEST_F(TaskWalkTest, WithoutProjectEachTaskScriptIsRefusedWithAMessage) {
  page.SetProjectClass(nullptr);
  page.ExecScriptEvent(root, TaskEvent::Task);
  page.SetProjectClass(&project);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not get project handle. Task Script",
                                               "Could not get project handle. Task Script"}));
}

TEST_F(TaskWalkTest, ResetTrendEmptiesFlowingTrendsOnly) {
  page.ExecLogicEvent();
  ASSERT_NE(trend->Get_Runtrend(), 0);
  CSvgNodeBase *g3 = page.Add(root, DEF_NODE_G, u"g3");
  auto *still = dynamic_cast<CSvgNodePgTrend *>(page.Add(g3, DEF_NODE_PG_TREND, u"t2"));
  still->Set_trend_flow(true, true);
  still->Set_trend_cycle(1);
  page.ExecLogicEvent();
  ASSERT_NE(still->Get_Runtrend(), 0);
  still->Set_trend_flow(false, true);
  page.ResetTrend(root);
  EXPECT_EQ(trend->Get_Runtrend(), 0);
  EXPECT_EQ(trend->Get_Starttrend(), 0);
  EXPECT_NE(still->Get_Runtrend(), 0);
}

TEST_F(TaskWalkTest, LoadRegistersEveryScriptAndPostsOnLoad) {
  log.calls.clear();
  CSvgNodeBase *r2 = page.Add(g1, DEF_NODE_RECT, u"r2");
  page.AddScript(r2, u"function _onload() end function helper() end");
  page.OnLoadEvent(g1, CString());
  EXPECT_EQ(Take("register"),
            (std::vector<EngineCall>{
                {"task", "register", "page1", "r1", "_ontask", "function _ontask() end "},
                {"event", "register", "page1", "r1", "_ontaskview", "function _ontaskview() end"},
                {"event", "register", "page1", "r2", "_onload", "function _onload() end "},
                {"event", "register", "page1", "r2", "helper", "function helper() end"}}));
  project.ExecutePendingRequests();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r2", "_onload")}));
  page.OnLoadExecute(g1);
  project.ExecutePendingRequests();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r2", "_onload")}));
  EXPECT_TRUE(Take("register").empty());
}

TEST_F(TaskWalkTest, SetExecuteScriptRunsOnTaskAtOnceAndPostsTheRest) {
  page.SetExecuteScript(r1, u"_ontask");
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", "_ontask", "", "task")}));
  page.SetExecuteScript(r1, u"_ontaskview");
  EXPECT_TRUE(Take("execute").empty());
  project.ExecutePendingRequests();
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Posted("r1", "_ontaskview")}));
}

} // namespace
