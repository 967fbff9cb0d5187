/*
 * Checks how the project routes script work, with engines that log each call instead of running
 * it. The cdata nodes get their language from the script node set as their parent, and that
 * language picks the Lua or the JavaScript engine. Direct calls show up in the log at once, posted
 * ones after ExecutePendingRequests. Take returns the log and empties it, so a comparison covers
 * what happened since the last Take. The later tests send numbered host requests and set functions
 * on real page objects.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeType.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ProjectScriptTest : public ::testing::Test {
protected:
  ProjectScriptTest() {
    InstallRecordingEngines(project, log);
    // The parent's type decides the engine, so lua and js are each tied to a script node. The
    // orphan gets no parent and stands for a node whose language can't be told.
    lua.SetParent(&luaScript);
    luaScript.Set_type(u"text/lua");
    js.SetParent(&jsScript);
    jsScript.Set_type(u"text/javascript");
  }
  std::vector<EngineCall> Take() {
    std::vector<EngineCall> calls = log.calls;
    log.calls.clear();
    return calls;
  }

  // Declared before the log and so destroyed after it. A test that leaves pages in the project has
  // to remove them itself, or their removal would reach a log that is gone.
  CQMRProject project;
  EngineLog log;
  CSvgNodeScript luaScript, jsScript;
  CSvgNodeCdata lua, js, orphan;
};

// The two Lua registrations land in different engines, task and event, while both JavaScript ones
// land in the same engine. The orphan is refused, leaves no entry and keeps an empty name.
TEST_F(ProjectScriptTest, RegistrationFollowsTheLanguageAndRecordsTheObjectName) {
  EXPECT_TRUE(project.RegisterTaskScript(&lua, u"p", u"o1", u"_ontask", u"t"));
  EXPECT_TRUE(project.RegisterEventScript(&lua, u"p", u"o2", u"f", u"t"));
  EXPECT_TRUE(project.RegisterTaskScript(&js, u"p", u"o3", u"_ontask", u"t"));
  EXPECT_TRUE(project.RegisterEventScript(&js, u"p", u"o4", u"f", u"t"));
  EXPECT_FALSE(project.RegisterEventScript(&orphan, u"p", u"o5", u"f", u"t"));
  EXPECT_EQ(Take(), (std::vector<EngineCall>{{"task", "register", "p", "o1", "_ontask", "t"},
                                             {"event", "register", "p", "o2", "f", "t"},
                                             {"js", "register", "p", "o3", "_ontask", "t"},
                                             {"js", "register", "p", "o4", "f", "t"}}));
  // Each node was registered twice, and the second object name replaced the first.
  EXPECT_EQ(qm::ToUtf8(lua.GetScriptname()), "o2");
  EXPECT_EQ(qm::ToUtf8(js.GetScriptname()), "o4");
  EXPECT_TRUE(orphan.GetScriptname().IsEmpty());
}

TEST_F(ProjectScriptTest, RemovalWithoutNodeReachesBothEngines) {
  project.RemoveTaskScript(&lua, u"p", u"o");
  project.RemoveEventScript(&js, u"p", u"o", u"f");
  // Without a node the language is unknown, so each of these calls makes two entries, the Lua
  // engine before the JavaScript one. The six entries are 1 + 1 + 2 + 2.
  project.RemoveTaskScript(nullptr, u"p", u"o");
  project.RemoveEventScript(nullptr, u"p", u"o", u"f");
  EXPECT_EQ(Take(), (std::vector<EngineCall>{{"task", "remove", "p", "o", "", ""},
                                             {"js", "remove", "p", "o", "f", ""},
                                             {"task", "remove", "p", "o", "", ""},
                                             {"js", "remove", "p", "o", "", ""},
                                             {"event", "remove", "p", "o", "f", ""},
                                             {"js", "remove", "p", "o", "f", ""}}));
}

// Four calls make three entries, because the orphan has no engine.
TEST_F(ProjectScriptTest, ListsGoToTheChosenEngine) {
  project.AddTaskFunctionList(&lua, u"p", u"o", u"_ontask");
  project.AddEventFunctionList(&lua, u"p", u"o", u"f");
  project.AddEventFunctionList(&js, u"p", u"o", u"g");
  project.AddEventFunctionList(&orphan, u"p", u"o", u"h");
  EXPECT_EQ(Take(), (std::vector<EngineCall>{{"task", "list", "p", "o", "_ontask", "add"},
                                             {"event", "list", "p", "o", "f", "add"},
                                             {"js", "list", "p", "o", "g", "add"}}));
}

TEST_F(ProjectScriptTest, DirectRunsAtOncePostedRunsLaterInOrder) {
  // The same Lua node runs in the task engine here and in the event engine when posted below.
  project.ExecuteScriptEvent(&lua, u"p", u"o", u"_ontask");
  project.ExecuteScriptEvent(&js, u"p", u"o", u"_ontask");
  EXPECT_TRUE(project.ExecuteScriptEvent(&orphan, u"p", u"o", u"_ontask").IsEmpty());
  EXPECT_EQ(Take(), (std::vector<EngineCall>{{"task", "execute", "p", "o", "_ontask", ""},
                                             {"js", "execute", "p", "o", "_ontask", ""}}));
  project.ExecuteScriptFunctionAsync(&lua, u"p", u"o", u"f", u"1");
  project.ExecuteScriptFunctionAsync(&js, u"p", u"o", u"g", u"'a'");
  project.ExecuteScriptFunctionAsync(&orphan, u"p", u"o", u"h", u"");
  EXPECT_TRUE(Take().empty());
  project.ExecutePendingRequests();
  EXPECT_EQ(Take(), (std::vector<EngineCall>{{"event", "execute", "p", "o", "f", "1"},
                                             {"js", "execute", "p", "o", "g", "'a'"}}));
  // A second run finds nothing, so a posted call runs once.
  project.ExecutePendingRequests();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(project.GetReports().size() >= 2); // the engines report that none is loaded
}

// A missing node is an error with one report, which names the page, the script and the function.
// The report's object is the script name with # in front, so u1 becomes #u1.
TEST_F(ProjectScriptTest, PostingWithoutCdataIsReported) {
  project.ExecuteScriptFunctionAsync(nullptr, u"p", u"u1", u"f", u"");
  project.ExecutePendingRequests();
  EXPECT_TRUE(Take().empty());
  const auto reports = project.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(qm::ToUtf8(reports[0].message),
            "error : pagename=p, scriptname=u1, funcname=f Could not find cdata object.");
  EXPECT_EQ(qm::ToUtf8(reports[0].object), "#u1");
}

TEST_F(ProjectScriptTest, RuntimeModeIsOffUntilSet) {
  EXPECT_FALSE(project.GetRuntimeMode());
  project.SetRuntimeMode(true);
  EXPECT_TRUE(project.GetRuntimeMode());
}

TEST_F(ProjectScriptTest, HostTextsReachTheEventLuaAndTheJavaScriptEngine) {
  const auto send = [&](int code, const char16_t *text) {
    return project.SendRequest(code, text, nullptr, nullptr, nullptr);
  };
  // Codes 93 and 92 pass global text to the event Lua and the JavaScript engine. Codes 95 and 94
  // pass text to run to the same two, and the task engine gets none of the four.
  EXPECT_EQ(send(93, u"g = 1").state, RequestState::Done);
  EXPECT_EQ(send(92, u"var g = 1;").state, RequestState::Done);
  const CQMRProject::RequestOutcome lua = send(95, u"1 + 1");
  // The recording engine returns the text it was given, so the result is the text 1 + 1 and not 2.
  EXPECT_EQ(std::any_cast<CString>(lua.result), u"1 + 1");
  EXPECT_EQ(project.GetLastScriptResult(), u"1 + 1");
  send(94, u"2 * 3");
  EXPECT_EQ(project.GetLastScriptResult(), u"2 * 3");
  EXPECT_EQ(Take(), (std::vector<EngineCall>{{"event", "global", "", "", "", "g = 1"},
                                             {"js", "global", "", "", "", "var g = 1;"},
                                             {"event", "string", "", "", "", "1 + 1"},
                                             {"js", "string", "", "", "", "2 * 3"}}));
}

TEST_F(ProjectScriptTest, FunctionsSetByIdAndByNode) {
  qm::ScriptedAnswerer answers;
  SetActiveProject(&project);
  CSvgHandler *page = project.GetPageHandler().NewPageFile(u"picture\\Main.svg");
  ASSERT_NE(page, nullptr);
  CSvgNodeBase *lamp = page->CreateSvgObjectType(DEF_NODE_RECT, nullptr);
  lamp->Set_id(u"lamp");
  page->InsertObjectTail(page->GetRootObject(), lamp);
  // The id lookup below depends on this entry as well as on the insertion into the page.
  page->AddMapList(lamp);
  const auto byId = [&](int code, const char16_t *pageName, const char16_t *id) {
    const auto outcome =
        project.SendRequest(code, pageName, id, u"_onclick", u"function _onclick() end");
    return std::any_cast<bool>(outcome.result);
  };
  EXPECT_TRUE(byId(102, u"Main", u"lamp"));
  EXPECT_NE(page->GetEventScript(lamp, u"_onclick"), nullptr);
  // Code 102 makes a Lua script and code 101 a JavaScript one, which the script node's type shows.
  EXPECT_EQ(CString(page->GetScriptObjectInChild(lamp)->Get_type()), u"text/lua");
  // An id no object has sets the function in the page's own script.
  EXPECT_TRUE(byId(101, u"main", u"nobody"));
  EXPECT_EQ(CString(page->GetScriptObjectInChild(page->GetRootObject())->Get_type()),
            u"text/javascript");
  // No page has this name, which is the case that gives false; an unknown id does not.
  EXPECT_FALSE(byId(102, u"Other", u"lamp"));

  CX3DHandler *scene = project.GetPageHandler().NewX3DPageFile(u"picture\\Scene.x3d");
  ASSERT_NE(scene, nullptr);
  CX3DNodeBase *ball = scene->CreateX3dObjectType(DEF_X3D_SHAPE, nullptr);
  scene->InsertObjectTail(scene->GetRootObject(), ball);
  ASSERT_TRUE(scene->AddObjectToMapList(u"ball", ball));
  EXPECT_TRUE(byId(102, u"Scene", u"ball"));
  EXPECT_NE(scene->GetEventScript(ball, u"_onclick"), nullptr);
  // An id the 3D page lacks sets nothing, and the request still succeeds.
  EXPECT_TRUE(byId(101, u"Scene", u"nobody"));
  // Differs from the SVG page above, where an unknown id creates a script at the root.
  EXPECT_EQ(scene->GetScriptObjectInChild(scene->GetRootObject()), nullptr);

  const auto byNode = [&](int code, const char16_t *pageName, CSvgNodeBase *node) {
    const auto outcome =
        project.SendRequest(code, pageName, node, u"_onload", u"function _onload() end");
    return std::any_cast<bool>(outcome.result);
  };
  EXPECT_TRUE(byNode(103, u"Main", lamp));
  // The same script node was text/lua after the call by id, so setting a function by node in the
  // other language changes its type.
  EXPECT_EQ(CString(page->GetScriptObjectInChild(lamp)->Get_type()), u"text/javascript");
  // A null node and an unknown page are both refused.
  EXPECT_FALSE(byNode(104, u"Main", nullptr));
  EXPECT_FALSE(byNode(104, u"Other", lamp));
  // The page leaves the engines while the fixture's log still records.
  project.GetPageHandler().RemoveAllPages();
  SetActiveProject(nullptr);
}

} // namespace
