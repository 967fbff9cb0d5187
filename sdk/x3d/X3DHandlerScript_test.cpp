/*
 * Exercises the script side of a page against a project whose engine calls are recorded in a log.
 * The tests put scripts on nodes, trigger load, task, mouse or named calls, and compare the
 * recorded register, list, remove and execute entries with the expected ones. Posted calls reach
 * the log only when the pending requests are executed, whereas task handlers appear at once, so
 * the two are collected differently. Message boxes and script messages are checked as text.
 */
#include "sdk/x3d/X3DHandler.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the expected log entry for one executed function on the fixture's page. The defaults fit
// a posted handler without arguments; task handlers must pass "task" as the engine.
EngineCall Ran(const std::string &object, const std::string &function,
               const std::string &arguments = "", const std::string &engine = "event") {
  return {engine, "execute", "page3d", object, function, arguments};
}

// Holds every handler a mouse code can reach plus _onactivate, which no code maps to, so a wrong
// mapping would have something to call.
constexpr char16_t kHandlers[] =
    u"function _onclick()\nend\nfunction _onmouseover()\nend\nfunction _onmouseout()\nend\n"
    u"function _onmousedown()\nend\nfunction _onmouseup()\nend\nfunction _onmousemove()\nend\n"
    u"function _onfocusin()\nend\nfunction _onfocusout()\nend\nfunction _onmousewheel()\nend\n"
    u"function _onactivate()\nend\n";

// Gives each test an open page with one box object. The members depend on their order: box is made
// from page and shape from box, so moving them would read an uninitialised member.
class X3DScriptTest : public X3DPageTest {
protected:
  // Executes the posted requests first and then takes the execute entries, so a following call
  // sees only what was posted after this one.
  std::vector<EngineCall> RunPosted() {
    project.ExecutePendingRequests();
    return Take("execute");
  }

  X3DTestPage page{&project};
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"box1");
  // AddBoxObject returns the geometry, so its parent is the Shape that carries scripts, and the
  // parent of that is the Transform.
  CX3DNodeBase *shape = box->GetParent();
};

TEST_F(X3DScriptTest, ObjectNamesAndPaths) {
  CX3D_Cdata *own = page.AddScript(shape, u"function f()\nend\n");
  EXPECT_EQ(page.GetShapeName(own), u"box1");
  CX3D_Cdata *onTransform = page.AddScript(shape->GetParent(), u"function f()\nend\n");
  EXPECT_EQ(page.GetShapeName(onTransform), u"") << "only a Shape names its script";
  CX3D_Cdata *onScene = page.AddScript(page.Scene(), u"function f()\nend\n");
  EXPECT_EQ(page.GetShapeName(onScene), u"");

  EXPECT_EQ(page.GetObjectName(own), u"box1") << "Scene, Transform, Script and text leave no level";
  CX3DNodeBase *board = page.Add(page.Scene(), DEF_X3D_BILLBOARD, u"bb");
  CX3DNodeBase *inner = page.Add(board, DEF_X3D_SHAPE, u"s");
  EXPECT_EQ(page.GetObjectName(inner), u"bb.s");
  // The Billboard gets no id here, which is what brings "static" into the path of the Shape below
  // it.
  CX3DNodeBase *nameless = page.Add(page.Scene(), DEF_X3D_BILLBOARD);
  EXPECT_EQ(page.GetObjectName(page.Add(nameless, DEF_X3D_SHAPE, u"t")), u"static.t");
  // The Inline lies under "bb", yet the path is "in" and not "bb.in", because an Inline asked for
  // directly returns its own id.
  CX3DNodeBase *inlined = page.Add(board, DEF_X3D_INLINE, u"in");
  EXPECT_EQ(page.GetObjectName(inlined), u"in");
  EXPECT_EQ(page.GetObjectName(onScene), u"");
}

TEST_F(X3DScriptTest, SetEventScriptMakesTheScriptAndCompilesOnItsSide) {
  std::vector<CString> messages;
  page.SetScriptMessageCallBack([&](const char16_t *text) { messages.emplace_back(text); });
  // Makes the engine refuse this one function, so the failure message can be checked while
  // SetEventScript still returns true.
  log.failing.insert("_onclick");
  ASSERT_TRUE(page.SetEventScript(shape, u"_onclick", u"  function _onclick()\nend  ", u"text/lua"))
      << "true whether it compiled or not";
  CX3DNodeBase *script = shape->GetFirstChild();
  ASSERT_EQ(script->Get_pg_type(), DEF_X3D_SCRIPT) << "inserted as the first child";
  EXPECT_EQ(CString(static_cast<CX3D_Script *>(script)->Get_type()), u"text/lua");
  ASSERT_EQ(script->GetFirstChild()->Get_pg_type(), DEF_X3D_CDATA);
  EXPECT_EQ(messages.back(),
            u"Compile Failure : Page Name:page3d, Object Name:box1, Function Name:_onclick");

  ASSERT_TRUE(page.SetEventScript(shape, u"_ontask", u"function _ontask()\nend", u"text/lua"));
  ASSERT_TRUE(page.SetEventScript(shape, u"helper", u"function helper()\nend", u"text/lua"));
  EXPECT_EQ(messages.back(),
            u"Compile OK : Page Name:page3d, Object Name:box1, Function Name:helper");
  std::vector<std::string> sides;
  for (const EngineCall &call : log.Only("register"))
    sides.push_back(call.engine + ":" + call.function);
  // One register entry per call shows that setting a function compiles just that one. The side
  // follows the name: _ontask goes to the task engine and the rest to the event engine.
  EXPECT_EQ(sides, (std::vector<std::string>{"event:_onclick", "task:_ontask", "event:helper"}));
  std::vector<std::string> listed;
  for (const EngineCall &call : log.Only("list"))
    listed.push_back(call.engine + ":" + call.function);
  // Listing covers all functions of the node on each call, so names repeat in this log; only the
  // last entry and the presence of _ontask are checked.
  EXPECT_EQ(listed.back(), "event:helper");
  EXPECT_NE(std::find(listed.begin(), listed.end(), "task:_ontask"), listed.end());

  // A JavaScript script goes to the JavaScript engine whatever the function's name.
  CX3DNodeBase *other = page.AddBoxObject(page.Scene(), u"box2")->GetParent();
  // Cleared so that front() is the registration made for box2 and not one left from box1.
  log.calls.clear();
  ASSERT_TRUE(page.SetEventScript(other, u"_ontask", u"function _ontask(){}", u"text/javascript"));
  EXPECT_EQ(log.Only("register").front().engine, "js");

  EXPECT_EQ(page.GetEventScript(page.Scene(), u"x"), nullptr);
  EXPECT_EQ(Boxes().back(), "SysFunc - Script 노드를 찾지 못하였습니다.");
}

TEST_F(X3DScriptTest, DeleteEventScriptTakesTheFunctionOutOfTheEventSide) {
  page.SetEventScript(shape, u"helper", u"function helper()\nend", u"text/lua");
  // Drops the entries made by registering, so the comparison below sees the removal alone and
  // would fail if a second engine were asked.
  log.calls.clear();
  EXPECT_TRUE(page.DeleteEventScript(shape, u"helper", u""));
  EXPECT_EQ(log.Only("remove"),
            (std::vector<EngineCall>{{"event", "remove", "page3d", "box1", "helper", ""}}));
  EXPECT_EQ(page.GetEventScript(shape, u"helper"), nullptr);
  EXPECT_FALSE(page.DeleteEventScript(page.Scene(), u"helper", u""));
}

TEST_F(X3DScriptTest, MouseCodesPostTheirHandlersAndOthersNothing) {
  page.AddScript(shape, kHandlers);
  page.OnLoadEvent(page.GetRootObject());
  // Empties whatever the load left pending, so the first mouse code is compared with its own call
  // only.
  RunPosted();
  const std::vector<std::pair<int, const char *>> codes = {
      {0, "_onclick"},     {1, "_onmouseover"}, {2, "_onmouseout"},
      {3, "_onmousedown"}, {4, "_onmouseup"},   {5, "_onmousemove"},
      {6, "_onfocusin"},   {7, "_onfocusout"},  {11, "_onmousewheel"}};
  for (const auto &[code, handler] : codes) {
    page.OnMouseEvent(box, code);
    EXPECT_EQ(RunPosted(), (std::vector<EngineCall>{Ran("box1", handler)})) << code;
  }
  // Covers the gap between the table and the wheel code, the first value after the wheel and a
  // negative index.
  for (int code : {8, 9, 10, 12, -1}) {
    page.OnMouseEvent(box, code);
    EXPECT_TRUE(RunPosted().empty()) << code;
  }
  page.OnMouseEvent(shape, 0);
  EXPECT_TRUE(RunPosted().empty()) << "only geometry nodes";
}

TEST_F(X3DScriptTest, LoadTaskAndViewTaskHandlers) {
  page.AddScript(shape, u"function _onload()\nend\nfunction _ontask()\nend\n"
                        u"function _ontaskview()\nend\n");
  // The second script sits on the Scene and so has no object name, which lets the expected entries
  // tell the two _ontaskview calls apart after loading.
  page.AddScript(page.Scene(), u"function _ontaskview()\nend\n");
  page.ExecScriptEvent(page.GetRootObject(), TaskEvent::TaskView);
  EXPECT_EQ(RunPosted(), (std::vector<EngineCall>{Ran("", "_ontaskview"), Ran("", "_ontaskview")}))
      << "before registration the script name is empty";
  page.OnLoadEvent(page.GetRootObject());
  EXPECT_EQ(RunPosted(), (std::vector<EngineCall>{Ran("box1", "_onload")}));
  page.ExecLogicEvent();
  // Taken without executing pending requests: the entry is there already because the task handler
  // ran inside ExecLogicEvent.
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Ran("box1", "_ontask", "", "task")}))
      << "run at once, on the task side";
  page.ExecScriptEvent(page.GetRootObject(), TaskEvent::TaskView);
  EXPECT_EQ(RunPosted(),
            (std::vector<EngineCall>{Ran("", "_ontaskview"), Ran("box1", "_ontaskview")}));
  // A value outside the two known events selects no handler name, so the walk must post nothing
  // even though both scripts have handlers.
  page.ExecScriptEvent(page.GetRootObject(), static_cast<TaskEvent>(2));
  EXPECT_TRUE(RunPosted().empty());

  page.SetExecuteScript(shape, u"_ontask");
  EXPECT_EQ(Take("execute"), (std::vector<EngineCall>{Ran("box1", "_ontask", "", "task")}));
  page.SetExecuteScript(shape, u"_onload");
  EXPECT_EQ(RunPosted(), (std::vector<EngineCall>{Ran("box1", "_onload")}));
}

TEST_F(X3DScriptTest, ExecuteFunctionParsesTheCallText) {
  page.AddScript(shape, u"function go(a, b)\nend\n");
  // The Scene's parent is the root object, the node searched when a call names no object.
  page.AddScript(page.Scene()->GetParent(), u"function top()\nend\n");
  struct Row {
    const char16_t *call;
    bool answer;
    std::vector<EngineCall> ran;
  };
  // The answer and the executed calls are listed apart because they can differ: "(1)" has a
  // bracket and no dot, so it goes to the root and returns true, but the inner parse refuses it
  // for lack of a name and nothing runs.
  const std::vector<Row> rows = {
      {u"box1.go(1, \"x\")  ", true, {Ran("box1", "go", "1, \"x\"")}},
      {u"top()", true, {Ran("", "top")}},
      {u"box1.go(1);", true, {}}, // refused inside: the answer only tells the object was found
      {u"missing.go()", false, {}},
      {u"go", false, {}},
      {u"(1)", true, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(qm::ToUtf8(CString(row.call)));
    EXPECT_EQ(page.ExecuteFunction(row.call), row.answer);
    EXPECT_EQ(RunPosted(), row.ran);
  }
  // With a node given, the parse result is returned directly, so the trailing semicolon that
  // passed as true above gives false here.
  EXPECT_FALSE(page.ExecuteFunction(shape, u"go(1);"));
  EXPECT_FALSE(page.ExecuteFunction(shape, u"go"));
  EXPECT_FALSE(page.ExecuteFunction(page.Scene(), u"go()")) << "the Scene has no script";
}

// Each name is one that a different owner answers, so the run shows the whole search order. The
// struct is reused on purpose: "nobody.size_x" must clear the pointer the lookup before it left.
TEST_F(X3DScriptTest, VariableNamesResolveInTheirOrder) {
  CX3D_Cdata *cdata = page.AddScript(shape, u"function f()\nend\n");
  auto *transform = static_cast<CX3D_Transform *>(shape->GetParent());
  VariableStruct var;
  page.GetVariablePointer(cdata, u"", u"size_x", &var);
  EXPECT_NE(var.pValue, nullptr) << "the geometry first";
  page.GetVariablePointer(cdata, u"", u"translation_x", &var);
  EXPECT_EQ(var.pValue, transform->Get_translation()) << "then the Transform";
  page.GetVariablePointer(cdata, u"", u"transparency", &var);
  EXPECT_NE(var.pValue, nullptr) << "then the material";
  page.GetVariablePointer(cdata, u"", u"isPickable", &var);
  EXPECT_NE(var.pValue, nullptr) << "then the Shape";

  CX3DNodeBase *other = page.AddBoxObject(page.Scene(), u"other")->GetParent();
  auto *otherTransform = static_cast<CX3D_Transform *>(other->GetParent());
  page.GetVariablePointer(cdata, u"", u"other.translation_y", &var);
  // The translation is stored as consecutive values, so the y part is one element after the start.
  EXPECT_EQ(var.pValue, otherTransform->Get_translation() + 1);
  page.GetVariablePointer(cdata, u"", u"nobody.size_x", &var);
  EXPECT_EQ(var.pValue, nullptr);
  // A separate struct keeps pointers from the earlier lookups out of this check. The name after
  // the @ is a real attribute of the box, so a fallback to the Shape would show.
  VariableStruct tag;
  page.GetVariablePointer(cdata, u"", u"@size_x", &tag);
  EXPECT_EQ(tag.pValue, nullptr) << "an @ name is always a device tag, none here";

  // The Transform answers, but the path names the Shape below it, which is the script's holder.
  EXPECT_EQ(page.GetVariablePath(cdata, u"", u"translation_x", &var), u"box1");
  EXPECT_EQ(page.GetVariablePath(cdata, u"", u"other.size_x", &var), u"");
  EXPECT_EQ(page.GetVariablePath(cdata, u"", u"unknown", &var), u"");
}

TEST_F(X3DScriptTest, NamesOutsideThePageAreTheProjectsOwn) {
  CX3D_Cdata *cdata = page.AddScript(shape, u"function f()\nend\n");
  CSvgHandler *global = project.GetGlobalHandler().NewGlobalFile(u"global\\G.svg");
  ASSERT_NE(global, nullptr);
  ASSERT_TRUE(global->AddGlobalVariable(u"int", u"level", u"9", u""));
  // A global variable of the project, as the project itself resolves it.
  VariableStruct expected;
  // Comparing with the project's own answer proves that the page hands out the same storage and
  // not a copy with an equal value.
  project.GetVariablePointer(u"level", &expected);
  ASSERT_NE(expected.pValue, nullptr);
  VariableStruct var;
  page.GetVariablePointer(cdata, u"", u"level", &var);
  EXPECT_EQ(var.pValue, expected.pValue);
  EXPECT_EQ(var.type, expected.type);
  VariableStruct unknown;
  page.GetVariablePointer(cdata, u"", u"nothing", &unknown);
  EXPECT_EQ(unknown.pValue, nullptr);
}

TEST_F(X3DScriptTest, WithoutAProjectTheBoxesSayWhatCouldNotBeDone) {
  // This handler is never given a project, while its nodes can still be built and hold scripts.
  CX3DHandler lone;
  lone.NewX3DFile(u"lone.x3d", ProjectFileKind::Picture);
  CX3DNodeBase *scene = lone.GetRootObject()->GetFirstChild();
  CX3DNodeBase *holder = lone.CreateX3dObjectType(DEF_X3D_SHAPE, nullptr);
  lone.InsertObjectTail(scene, holder);
  lone.SetEventScript(holder, u"f", u"function f()\nend", u"text/lua");
  // The order of the boxes is the order inside SetEventScript: the function is listed first and
  // registered second.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not get project handle. Add function",
                                               "Could not get project handle. Register Script"}));
  // The call text and the script are checked before the project, so the box appears only because
  // the holder really has a script.
  EXPECT_FALSE(lone.ExecuteFunction(holder, u"f()"));
  EXPECT_EQ(Boxes().back(), "Could not get project handle. Execute Function");
}

TEST_F(X3DScriptTest, ClosingThePageTakesItsScriptsOutOfEveryEngine) {
  {
    // The inner block ends the page's life while the project stays open. Clearing the log after
    // construction leaves only what closing causes.
    X3DTestPage closing(&project, u"closing");
    log.calls.clear();
  }
  std::vector<std::string> removed;
  for (const EngineCall &call : log.Only("remove"))
    removed.push_back(call.engine + ":" + call.page);
  EXPECT_EQ(removed, (std::vector<std::string>{"js:closing", "task:closing", "js:closing",
                                               "event:closing"}));
  int open = 0;
  // Counting the open pages shows that the closed one has also left the project's list, which
  // would otherwise still hold a dead page.
  project.ForEachX3DPage([&](CX3DHandler &) { ++open; });
  EXPECT_EQ(open, 1) << "only this fixture's page is still open";
}

} // namespace
