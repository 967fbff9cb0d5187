/*
 * Exercises a page's script and node services against a project whose engine calls are recorded:
 * registering functions, editing and calling them, entering nodes into tasks, searching, and
 * reloading a picture. A test builds a small node tree, calls the page, then compares what the
 * log, the message boxes, the project's reports or the callbacks received. The page's callbacks
 * are plain function pointers, so two file-level pointers lead them to the vector of the running
 * fixture. Taking calls from the log also drops them, so a later check sees only what happened
 * since. Calls of script functions are posted first and reach an engine only when the project runs
 * its pending requests.
 */
#include "tests/support/ScriptPageTestSupport.h"

#include "tests/support/TempFolder.h"

#include "sdk/project/TaskManager.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeScript.h"
#include "sdk/svg/SvgNodeSharpText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Three Lua functions on one line, separated by single spaces, so splitting them cannot rely on
// line breaks. Together they cover both Lua engines: registering this text gives one call to the
// task engine and two to the event engine.
constexpr char16_t kThree[] =
    u"function _ontask() end function _onclick() end function helper() end";

// Points at the reports of the live ScriptRegistrationTest and is null outside its lifetime.
// CollectReport dereferences it unchecked, so it may be installed only on pages that such a
// fixture outlives.
std::vector<std::string> *g_reports = nullptr;

// Passed to SetScriptMessageCallBack, whose signature has no room for a context argument; hence
// the file-level pointer. Converting to UTF-8 lets the tests compare with ordinary string
// literals.
void CollectReport(const char16_t *text) {
  g_reports->push_back(qm::ToUtf8(text));
}

// Publishes its own vector for the callback as long as it lives. The fixtures for editing and
// calling scripts derive from it to reuse this and Registered().
class ScriptRegistrationTest : public ScriptPageTest {
protected:
  ScriptRegistrationTest() { g_reports = &reports; }
  // Runs after the members of a derived fixture are destroyed, so a page held there can still
  // report while it is torn down. The vector itself goes only after this body.
  ~ScriptRegistrationTest() override { g_reports = nullptr; }

  // Turns each recorded registration into "engine page|object|function" and leaves the function
  // text out. An empty page name shows as nothing before the first bar, as in "event |r1|f". The
  // calls are consumed, so a second use returns only newer registrations.
  std::vector<std::string> Registered() {
    std::vector<std::string> out;
    for (const EngineCall &call : Take("register"))
      out.push_back(call.engine + " " + call.page + "|" + call.object + "|" + call.function);
    return out;
  }

  // Stays empty unless a test installs CollectReport on its page; several tests rely on
  // registration calls alone.
  std::vector<std::string> reports;
};

// Engine calls and reports must both follow the order of the functions in the source, since whole
// vectors are compared.
TEST_F(ScriptRegistrationTest, LuaFunctionsGoToTheirEnginesWithOneReportEach) {
  ScriptTestPage page(&project);
  page.SetScriptMessageCallBack(CollectReport);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  CSvgNodeCdata *cdata = page.AddScript(r1, kThree);
  // Registers the functions of this one script under the object name given, here the name the page
  // itself derives for the node.
  page.RegisterScriptByName(cdata, page.GetObjectName(cdata));
  EXPECT_EQ(Registered(),
            (std::vector<std::string>{"task page1|r1|_ontask", "event page1|r1|_onclick",
                                      "event page1|r1|helper"}));
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "Compile OK : Page Name:page1, Object Name:r1, Function Name:_ontask",
                         "Compile OK : Page Name:page1, Object Name:r1, Function Name:_onclick",
                         "Compile OK : Page Name:page1, Object Name:r1, Function Name:helper"}));
  // The script node carries the object name after registration, not only the engines.
  EXPECT_EQ(qm::ToUtf8(cdata->GetScriptname()), "r1");
}

// For JavaScript the script type decides alone: even _ontask, which in Lua goes to the task
// engine, ends up in the "js" engine.
TEST_F(ScriptRegistrationTest, JavaScriptFunctionsAllGoToTheJavaScriptEngine) {
  ScriptTestPage page(&project);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  page.AddScript(r1, u"function _ontask() {} function _onclick() {} function helper() {}",
                 u"text/javascript");
  // Starts at the root although the script hangs below r1, so the walk through the children is
  // covered as well.
  page.RegisterScriptWithChild(page.GetRootObject());
  EXPECT_EQ(Registered(), (std::vector<std::string>{"js page1|r1|_ontask", "js page1|r1|_onclick",
                                                    "js page1|r1|helper"}));
}

// One name has a suffix and the other differs in case. Both must land in the event engine, so
// neither a prefix match nor a comparison that ignores case would pass.
TEST_F(ScriptRegistrationTest, OnlyTheExactNameOnTaskGoesToTheTaskEngine) {
  ScriptTestPage page(&project);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  page.AddScript(r1, u"function _ontask2() end function _OnTask() end");
  page.RegisterScriptWithChild(r1);
  EXPECT_EQ(Registered(),
            (std::vector<std::string>{"event page1|r1|_ontask2", "event page1|r1|_OnTask"}));
}

// Two conditions must meet before registration is skipped: the page is a symbol library and the
// project is in runtime mode. The picture page at the end shares the mode but not the kind.
TEST_F(ScriptRegistrationTest, SymbolLibrariesRegisterNothingInRuntimeModeButListNames) {
  ScriptTestPage page(&project, ProjectFileKind::LogicLibrary);
  page.SetScriptMessageCallBack(CollectReport);
  CSvgNodeBase *defs = page.Add(page.GetRootObject(), DEF_NODE_DEFS, u"");
  CSvgNodeBase *symbol = page.Add(defs, DEF_NODE_SYMBOL, u"and2");
  CSvgNodeCdata *cdata = page.AddScript(symbol, kThree);
  // Set after the tree is built and before the load event, because the load event is one of the
  // two paths that must stay silent.
  project.SetRuntimeMode(true);
  page.OnLoadEvent(page.GetRootObject(), CString());
  // The result is true although no engine is called, so a true return does not prove that the
  // function was registered.
  EXPECT_TRUE(page.RegisterScript(cdata, u"_onclick", u"function _onclick() end"));
  EXPECT_TRUE(Registered().empty());
  EXPECT_TRUE(reports.empty());
  // Filling the function lists is separate from compiling and still happens in runtime mode. Names
  // are stored as page, object and function joined by dots, as in "page1.and2._ontask".
  page.AddFunctionListWithChild(page.GetRootObject());
  EXPECT_FALSE(Take("list").empty());
  EXPECT_EQ(project.GetTaskScriptParsing().GetFunctionNames().count(u"page1.and2._ontask"), 1u);
  // A picture page registers also in runtime mode.
  ScriptTestPage picture(&project);
  page.AddScript(picture.Add(picture.GetRootObject(), DEF_NODE_RECT, u"r"), kThree);
  picture.RegisterScriptWithChild(picture.GetRootObject());
  // All three functions of kThree arrive, which shows that runtime mode alone does not block
  // registration.
  EXPECT_EQ(Registered().size(), 3u);
}

// Functions of a global page live in the engine under an empty page name, while the message to the
// user still names the page, "globals". Code that looks such a function up must pass the empty
// name.
TEST_F(ScriptRegistrationTest, GlobalDefinitionsRegisterUnderAnEmptyPageButReportTheirName) {
  ScriptTestPage page(&project, ProjectFileKind::Global, u"globals");
  page.SetScriptMessageCallBack(CollectReport);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  CSvgNodeCdata *cdata = page.AddScript(r1, u"function f() end");
  page.RegisterScriptByName(cdata, u"r1");
  EXPECT_EQ(Registered(), (std::vector<std::string>{"event |r1|f"}));
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "Compile OK : Page Name:globals, Object Name:r1, Function Name:f"}));
  // Removal uses the same empty page name, so the function really leaves the engine.
  page.DeleteScript(cdata, u"f", u"");
  EXPECT_EQ(project.GetEventScriptParsing().GetFunctionText(u"", u"r1", u"f"), nullptr);
}

// A function that does not compile must not keep the following ones in the same script from being
// registered.
TEST_F(ScriptRegistrationTest, CompileFailuresAreReported) {
  ScriptTestPage page(&project);
  page.SetScriptMessageCallBack(CollectReport);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  CSvgNodeCdata *cdata = page.AddScript(r1, u"function bad() end function good() end");
  // Makes the recording engine reject the function with this name; others still compile.
  log.failing = {"bad"};
  // Returns true even for a function the engine rejects, so callers learn of a compile error
  // through the report and not through this result.
  EXPECT_TRUE(page.RegisterScript(cdata, u"bad", u"function bad() end"));
  page.RegisterScriptByName(cdata, u"r1");
  // The failure brings two reports, the second of them empty here, while a success brings one.
  // Although "bad" is tried twice in this test, a single failure pair is expected.
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "Compile Failure : Page Name:page1, Object Name:r1, Function Name:bad", "",
                         "Compile OK : Page Name:page1, Object Name:r1, Function Name:good"}));
}

// Without a project every entry point must refuse with a message box instead of using the null
// pointer.
TEST_F(ScriptRegistrationTest, WithoutProjectEachEntryIsRefusedWithAMessage) {
  ScriptTestPage page(nullptr);
  page.SetScriptMessageCallBack(CollectReport);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  CSvgNodeCdata *cdata = page.AddScript(r1, u"function _onclick() end function f() end");
  page.RegisterScriptByName(cdata, u"r1");
  page.AddFunctionListByName(cdata, u"r1");
  page.RemoveScriptWithChild(r1);
  // Registering and listing complain once for each of the two functions, removal once for the
  // script as a whole: 2 + 2 + 1 = 5 boxes.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not get project handle. Register Script",
                                               "Could not get project handle. Register Script",
                                               "Could not get project handle. Add function",
                                               "Could not get project handle. Add function",
                                               "Could not get project handle. Delete Script"}));
  // Each of the two refused registrations also sends one empty report.
  EXPECT_EQ(reports, (std::vector<std::string>{"", ""}));
}

// Covers the same pair of deletions for a Lua and a JavaScript object, because the task engine is
// addressed differently from the other two.
TEST_F(ScriptRegistrationTest, DeletingOneFunctionLeavesTheOthersCompiled) {
  ScriptTestPage page(&project);
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  CSvgNodeCdata *lua = page.AddScript(r1, kThree);
  CSvgNodeBase *r2 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r2");
  CSvgNodeCdata *js = page.AddScript(
      r2, u"function _ontask() {} function _onclick() {} function helper() {}", u"text/javascript");
  page.RegisterScriptWithChild(page.GetRootObject());
  // Drops the registration calls, so that the log holds only what the deletions cause.
  log.calls.clear();

  page.DeleteScript(lua, u"_ontask", u"");
  page.DeleteScript(lua, u"_onclick", u"");
  page.DeleteScript(js, u"_ontask", u"");
  page.DeleteScript(js, u"_onclick", u"");
  // The function name is blank in the task engine's call: removing _ontask clears the object's
  // whole entry there. The event and "js" engines get the name and must keep the object's other
  // functions, which the lookups of "helper" confirm.
  EXPECT_EQ(Take("remove"),
            (std::vector<EngineCall>{{"task", "remove", "page1", "r1", "", ""},
                                     {"event", "remove", "page1", "r1", "_onclick", ""},
                                     {"js", "remove", "page1", "r2", "_ontask", ""},
                                     {"js", "remove", "page1", "r2", "_onclick", ""}}));
  EXPECT_NE(project.GetEventScriptParsing().GetFunctionText(u"page1", u"r1", u"helper"), nullptr);
  EXPECT_NE(project.GetScriptParsingJS().GetFunctionText(u"page1", u"r2", u"helper"), nullptr);
  EXPECT_EQ(project.GetTaskScriptParsing().GetFunctionText(u"page1", u"r1", u"_ontask"), nullptr);
}

// Contrasts removal object by object for a subtree with removal by page name for the whole page.
TEST_F(ScriptRegistrationTest, SubtreeRemovalAndPageRemoval) {
  ScriptTestPage page(&project);
  CSvgNodeBase *g1 = page.Add(page.GetRootObject(), DEF_NODE_G, u"g1");
  page.AddScript(page.Add(g1, DEF_NODE_RECT, u"r1"), kThree);
  page.AddScript(page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r2"), kThree);
  // Only r1 lies under g1, so the three list and three register calls stem from its script; r2
  // stays unregistered although it has the same text.
  page.RegisterScriptByList({g1});
  EXPECT_EQ(log.Only("list").size(), 3u);
  EXPECT_EQ(log.Only("register").size(), 3u);
  log.calls.clear();
  page.RemoveScriptByList({g1});
  // One call per engine and object is enough, since a blank function name covers all functions of
  // the object. The event engine held two for r1 but is asked once.
  EXPECT_EQ(Take("remove"), (std::vector<EngineCall>{{"task", "remove", "page1", "r1", "", ""},
                                                     {"event", "remove", "page1", "r1", "", ""}}));
  page.DeleteAllScript();
  // A blank object name addresses the whole page. The sequence is part of the check, including the
  // "js" engine being asked twice, once ahead of each Lua engine.
  EXPECT_EQ(Take("remove"), (std::vector<EngineCall>{{"js", "remove", "page1", "", "", ""},
                                                     {"task", "remove", "page1", "", "", ""},
                                                     {"js", "remove", "page1", "", "", ""},
                                                     {"event", "remove", "page1", "", "", ""}}));
}

// Both global pages register under the same empty page name. Removing by page name alone would
// therefore also take the functions of "g2", so the removal has to tell the objects apart.
TEST_F(ScriptRegistrationTest, DroppingAGlobalPageKeepsTheOtherGlobalPagesFunctions) {
  ScriptTestPage first(&project, ProjectFileKind::Global, u"g1");
  ScriptTestPage second(&project, ProjectFileKind::Global, u"g2");
  first.AddScript(first.Add(first.GetRootObject(), DEF_NODE_RECT, u"a"), u"function f() end");
  second.AddScript(second.Add(second.GetRootObject(), DEF_NODE_RECT, u"b"), u"function f() end");
  first.RegisterScriptWithChild(first.GetRootObject());
  second.RegisterScriptWithChild(second.GetRootObject());
  first.DeleteAllScript();
  EXPECT_EQ(project.GetEventScriptParsing().GetFunctionText(u"", u"a", u"f"), nullptr);
  EXPECT_NE(project.GetEventScriptParsing().GetFunctionText(u"", u"b", u"f"), nullptr);
}

// The inner scope ends the page's life while the project and its engines go on, so the lookups
// afterwards show that the destructor removed the functions.
TEST_F(ScriptRegistrationTest, DestroyingAPageTakesItsScriptsBack) {
  {
    ScriptTestPage page(&project);
    page.AddScript(page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1"), kThree);
    page.RegisterScriptWithChild(page.GetRootObject());
  }
  EXPECT_EQ(project.GetEventScriptParsing().GetFunctionText(u"page1", u"r1", u"helper"), nullptr);
  EXPECT_EQ(project.GetTaskScriptParsing().GetFunctionText(u"page1", u"r1", u"_ontask"), nullptr);
}

// Supplies a page with one rectangle that has no script yet. The members depend on each other in
// declaration order: r1 is created by page, and graphic is cast from r1. Reordering them would use
// a member before it is set.
class EventScriptEditingTest : public ScriptRegistrationTest {
protected:
  ScriptTestPage page{&project};
  CSvgNodeBase *r1 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r1");
  // The same node as r1, seen through the class that offers the event attributes such as
  // Get_onclick.
  CSvgNodeGbase *graphic = dynamic_cast<CSvgNodeGbase *>(r1);
};

// Follows one write through all its effects: the script nodes, the event attribute, the modified
// flags, the function list, the engine and the report.
TEST_F(EventScriptEditingTest, SetEventScriptCreatesTheScriptAndCompiles) {
  page.SetScriptMessageCallBack(CollectReport);
  // Line breaks, spaces and the tab around the function are cut off before it is stored; the
  // spacing inside stays as written.
  ASSERT_TRUE(page.SetEventScript(r1, u"_onclick", u"\n\n  function _onclick() x = 1 end  \t",
                                  u"text/lua"));
  CSvgNodeBase *script = r1->GetFirstChild();
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->Get_pg_type(), DEF_NODE_SCRIPT);
  EXPECT_EQ(qm::ToUtf8(script->Get_type()), "text/lua");
  ASSERT_NE(page.GetCDataNode(r1), nullptr);
  EXPECT_EQ(qm::ToUtf8(page.GetEventScript(r1, u"_onclick")), "function _onclick() x = 1 end");
  // The attribute receives a call, "_onclick()", and not the function text. It has to stay in step
  // with the script, and is emptied again when the function is removed.
  EXPECT_EQ(qm::ToUtf8(graphic->Get_onclick()), "_onclick()");
  EXPECT_TRUE(page.GetModify());
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_EQ(Take("list").size(), 1u);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "Compile OK : Page Name:page1, Object Name:r1, Function Name:_onclick"}));
  EXPECT_EQ(
      qm::ToUtf8(*project.GetEventScriptParsing().GetFunctionText(u"page1", u"r1", u"_onclick")),
      "function _onclick() x = 1 end");
}

TEST_F(EventScriptEditingTest, EmptyTextRemovesTheFunctionEverywhere) {
  ASSERT_TRUE(page.SetEventScript(r1, u"_onclick", u"function _onclick() end", u"text/lua"));
  ASSERT_TRUE(page.SetEventScript(r1, u"helper", u"function helper() end", u"text/lua"));
  log.calls.clear();
  // Text made only of blanks counts as empty, and empty text means removal: the function leaves
  // the script, the attribute and the engine, and nothing is registered again.
  ASSERT_TRUE(page.SetEventScript(r1, u"_onclick", u"   ", u"text/lua"));
  EXPECT_EQ(page.GetEventScript(r1, u"_onclick"), nullptr);
  EXPECT_EQ(qm::ToUtf8(graphic->Get_onclick()), "");
  EXPECT_EQ(project.GetEventScriptParsing().GetFunctionText(u"page1", u"r1", u"_onclick"), nullptr);
  EXPECT_NE(project.GetEventScriptParsing().GetFunctionText(u"page1", u"r1", u"helper"), nullptr);
  EXPECT_TRUE(Take("register").empty());
  // Removing a name the lists do not hold is refused.
  EXPECT_FALSE(page.SetEventScript(r1, u"_onclick", u"", u"text/lua"));
}

// A null node stands for the page's root. The function is then registered with an empty object
// name, which is also how page-level functions are addressed in calls.
TEST_F(EventScriptEditingTest, NullNodeWritesThePageScript) {
  ASSERT_TRUE(page.SetEventScript(nullptr, u"start", u"function start() end", u"text/lua"));
  CSvgNodeBase *root = page.GetRootObject();
  EXPECT_EQ(root->GetFirstChild()->Get_pg_type(), DEF_NODE_SCRIPT);
  EXPECT_EQ(Take("register"), (std::vector<EngineCall>{{"event", "register", "page1", "", "start",
                                                        "function start() end"}}));
}

// An object has one script node for all its functions, so writing "g" as JavaScript changes the
// type that also covers "f". The earlier function is not registered again: "f" stays with the
// event engine and only "g" goes to "js".
TEST_F(EventScriptEditingTest, TheTypeOfTheLastWriteIsTheLanguageOfTheScript) {
  ASSERT_TRUE(page.SetEventScript(r1, u"f", u"function f() end", u"text/lua"));
  ASSERT_TRUE(page.SetEventScript(r1, u"g", u"function g() {}", u"text/javascript"));
  EXPECT_EQ(qm::ToUtf8(r1->GetFirstChild()->Get_type()), "text/javascript");
  EXPECT_EQ(Registered(), (std::vector<std::string>{"event page1|r1|f", "js page1|r1|g"}));
}

// A script node may exist without the CDATA child that holds the text. An empty one is completed
// on the first write, but one whose child is of another kind is left alone.
TEST_F(EventScriptEditingTest, ScriptWithoutCdataChildIsFilledButAnotherChildRefused) {
  CSvgNodeBase *script = page.CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
  page.InsertobjectHead(r1, script);
  ASSERT_TRUE(page.SetEventScript(r1, u"f", u"function f() end", u"text/lua"));
  EXPECT_EQ(script->GetFirstChild()->Get_pg_type(), DEF_NODE_CDATA);

  CSvgNodeBase *r2 = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r2");
  CSvgNodeBase *odd = page.CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
  page.InsertobjectHead(r2, odd);
  page.Add(odd, DEF_NODE_DESC, u"d");
  // Clears the flag set by the successful write above, so that the later check proves the refused
  // calls left the page unmodified.
  page.SetModify(false);
  EXPECT_FALSE(page.SetEventScript(r2, u"f", u"function f() end", u"text/lua"));
  EXPECT_FALSE(page.DeleteEventScript(r2, u"f", u""));
  EXPECT_EQ(page.GetEventScript(r2, u"f"), nullptr);
  EXPECT_FALSE(page.GetModify());
  // One box each for the write, the deletion and the lookup, in that order. They say that the node
  // below Script is not a CDATA_SECTION; the lookup adds the prefix "SysFunc - ".
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Script 하위에 CDATA_SECTION 노드가 아닙니다.",
                                      "Script 하위에 CDATA_SECTION 노드가 아닙니다.",
                                      "SysFunc - Script 하위에 CDATA_SECTION 노드가 아닙니다."}));
}

// Four lookups fail but only two boxes appear: one says that no Script node was found, the other
// that the script has no CDATA_SECTION below it. Asking for an unknown function in a complete
// script stays silent.
TEST_F(EventScriptEditingTest, GetEventScriptMessages) {
  EXPECT_EQ(page.GetEventScript(nullptr, u"f"), nullptr);
  EXPECT_EQ(page.GetEventScript(r1, u"f"), nullptr);
  CSvgNodeBase *script = page.CreateSvgObjectType(DEF_NODE_SCRIPT, nullptr);
  page.InsertobjectHead(r1, script);
  EXPECT_EQ(page.GetEventScript(r1, u"f"), nullptr);
  ASSERT_TRUE(page.SetEventScript(r1, u"f", u"function f() end", u"text/lua"));
  EXPECT_EQ(page.GetEventScript(r1, u"g"), nullptr);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"SysFunc - Script 노드를 찾지 못하였습니다.",
                                      "SysFunc - Script 하위에 CDATA_SECTION 노드가 없습니다."}));
}

TEST_F(EventScriptEditingTest, DeleteEventScriptRemovesAndMarksThePageModified) {
  ASSERT_TRUE(page.SetEventScript(r1, u"_onclick", u"function _onclick() end", u"text/lua"));
  // The preceding write marked the page modified; without this reset the check after the deletion
  // would prove nothing.
  page.SetModify(false);
  log.calls.clear();
  EXPECT_TRUE(page.DeleteEventScript(r1, u"_onclick", u""));
  EXPECT_TRUE(page.GetModify());
  EXPECT_EQ(qm::ToUtf8(graphic->Get_onclick()), "");
  EXPECT_EQ(page.GetEventScript(r1, u"_onclick"), nullptr);
  EXPECT_EQ(Take("remove"),
            (std::vector<EngineCall>{{"event", "remove", "page1", "r1", "_onclick", ""}}));
  // The script and its now empty CDATA node stay.
  ASSERT_NE(page.GetCDataNode(r1), nullptr);
  // A function the lists do not hold: the engine is asked, the answer is false.
  page.SetModify(false);
  // The result and the modified flag follow the page's own lists, not the engine, which receives a
  // remove call even for a function already gone.
  EXPECT_FALSE(page.DeleteEventScript(r1, u"_onclick", u""));
  EXPECT_EQ(Take("remove").size(), 1u);
  EXPECT_FALSE(page.GetModify());
  // The root and the new rectangle have no script at all, which also gives false.
  EXPECT_FALSE(page.DeleteEventScript(nullptr, u"_onclick", u""));
  EXPECT_FALSE(page.DeleteEventScript(page.Add(page.GetRootObject(), DEF_NODE_RECT, u"r3"),
                                      u"_onclick", u""));
}

// Holds a symbol instance with a Lua function and a JavaScript function on the page itself, both
// registered, so that calls can be traced to the right engine and object.
class ScriptCallTest : public ScriptRegistrationTest {
protected:
  ScriptCallTest() {
    CSvgNodeBase *use = page.Add(page.GetRootObject(), DEF_NODE_USE, u"u1");
    // The instance's own id is not part of the full id: the rectangle below it is addressed as
    // "u1.r1", without "sym".
    CSvgNodeBase *instance = page.Add(use, DEF_NODE_SYMBOL, u"sym");
    r1 = page.Add(instance, DEF_NODE_RECT, u"r1");
    page.AddScript(r1, u"function blink(n) end");
    page.AddScript(page.GetRootObject(), u"function start() end", u"text/javascript");
    page.RegisterScriptWithChild(page.GetRootObject());
    // Leaves the registrations out of the log before a test makes its first call.
    log.calls.clear();
  }
  // The calls the posted requests made.
  std::vector<EngineCall> Run() {
    // ExecuteFunction only posts a request; without this step the log would hold no execute call.
    project.ExecutePendingRequests();
    return Take("execute");
  }

  ScriptTestPage page{&project};
  CSvgNodeBase *r1;
};

TEST_F(ScriptCallTest, TextFormFindsTheObjectByFullId) {
  // The last dot before the parenthesis separates object from function: "u1.r1.blink(3)" becomes
  // object "u1.r1", function "blink" and argument text "3".
  EXPECT_TRUE(page.ExecuteFunction(u"u1.r1.blink(3)"));
  EXPECT_EQ(Run(), (std::vector<EngineCall>{{"event", "execute", "page1", "u1.r1", "blink", "3"}}));
  // With no dot before the parenthesis the call goes to the page's own script. The dot inside
  // 'a.b' belongs to the arguments and must not be taken for a separator.
  EXPECT_TRUE(page.ExecuteFunction(u"start(1, 'a.b')"));
  EXPECT_EQ(Run(), (std::vector<EngineCall>{{"js", "execute", "page1", "", "start", "1, 'a.b'"}}));
}

TEST_F(ScriptCallTest, MalformedTextsAreRefused) {
  // Covers an empty text, a name without parentheses, and ids that fail at the first or at the
  // second part.
  const char16_t *refused[] = {u"", u"blink", u"u9.blink(3)", u"u1.r9.blink(3)"};
  for (const char16_t *text : refused)
    EXPECT_FALSE(page.ExecuteFunction(text)) << qm::ToUtf8(text);
  // With the node already given, only the form counts: there must be a name, an opening
  // parenthesis, and a closing one as the last character.
  const char16_t *nodeRefused[] = {u"", u"   ", u"(3)", u"blink", u"blink(3", u"blink(3) x"};
  for (const char16_t *text : nodeRefused)
    EXPECT_FALSE(page.ExecuteFunction(r1, text)) << qm::ToUtf8(text);
  // A refused text must not leave a request behind, not even one that would fail later.
  EXPECT_TRUE(Run().empty());
}

// Blanks are cut at the ends of the whole text only. The name keeps the blank before the
// parenthesis, giving "blink ", and the arguments run from the first opening to the last closing
// parenthesis, giving " 3, (4) ".
TEST_F(ScriptCallTest, NodeFormTrimsOnlyTheWholeText) {
  EXPECT_TRUE(page.ExecuteFunction(r1, u"  blink ( 3, (4) )  "));
  project.ExecutePendingRequests();
  const std::vector<EngineCall> calls = log.Only("execute");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "blink ");
  EXPECT_EQ(calls[0].text, " 3, (4) ");
}

TEST_F(ScriptCallTest, ArgumentsTravelApartFromTheNamesAndScriptSourceIsRefused) {
  // The arguments end at the last parenthesis of the text, so everything after "blink(" travels as
  // one string. The call is still accepted and posted; the refusal comes when it runs, as a report
  // that Lua arguments must be literal values.
  ASSERT_TRUE(page.ExecuteFunction(u"u1.r1.blink(3); os.execute('rm -rf /')"));
  EXPECT_EQ(Run(), (std::vector<EngineCall>{{"event", "execute", "page1", "u1.r1", "blink",
                                             "3); os.execute('rm -rf /'"}}));
  const auto reports = project.GetReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(qm::ToUtf8(reports.back().message),
            "error : Lua function arguments must be literal values. Page Name:page1, Object "
            "Name:u1.r1, Function Name:blink");
  // The dot in the arguments does not make an object id.
  EXPECT_TRUE(page.ExecuteFunction(u"start(os.exit())"));
  EXPECT_EQ(Run().front().object, "");
}

TEST_F(ScriptCallTest, WithoutCdataOrProjectTheCallIsReported) {
  CSvgNodeBase *bare = page.Add(page.GetRootObject(), DEF_NODE_RECT, u"bare");
  // Returns true since the text is well formed and its object exists. That the object has no
  // script shows up only as a project report, whose object field holds "#bare".
  EXPECT_TRUE(page.ExecuteFunction(u"bare.f()"));
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(qm::ToUtf8(project.GetReports().back().message),
            "error : pagename=page1, scriptname=bare, funcname=f Could not find cdata object.");
  EXPECT_EQ(qm::ToUtf8(project.GetReports().back().object), "#bare");
  // Takes the project away for a single call and gives it back at once. The call still returns
  // true and the problem appears as a message box, as there is no project to report to.
  page.SetProjectClass(nullptr);
  EXPECT_TRUE(page.ExecuteFunction(bare, u"f()"));
  page.SetProjectClass(&project);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not get project handle. Execute Function"}));
}

// Prepares two tasks and a page for entering nodes into them. "Logic" is added with a capital,
// while the tests ask for "logic", so finding the task must not depend on case.
class TaskObjectTest : public ScriptPageTest {
protected:
  TaskObjectTest() {
    project.GetTaskManager().AddTask(u"Logic", u"logic.so", u"100", 0, u"normal");
    project.GetTaskManager().AddTask(u"logic_svg", u"", u"10", 0, u"normal");
    // The module of "logic" is missing here: its report is no concern of these tests.
    reportsBefore = project.GetReports().size();
  }
  // Skips the reports counted at the end of the constructor, so an expected empty list means that
  // the test itself caused none.
  std::vector<std::string> MessagesSince() const {
    std::vector<std::string> messages;
    const std::vector<CQMRProject::Report> reports = project.GetReports();
    for (std::size_t i = reportsBefore; i < reports.size(); ++i)
      messages.push_back(qm::ToUtf8(reports[i].message));
    return messages;
  }
  std::size_t reportsBefore = 0;
  ScriptTestPage page{&project};
  CSvgNodeBase *root = page.GetRootObject();
};

// A use is entered by its type: "logic" names a task, while "hmi" is passed over without a report.
// The trend is entered without a type and also joins the map of nodes to update. The rectangle and
// the null node are ignored silently.
TEST_F(TaskObjectTest, UsesLinksAndTrendsEnterTheirTasks) {
  CSvgNodeBase *hmi = page.Add(root, DEF_NODE_USE, u"h1");
  hmi->Set_type(u"hmi");
  CSvgNodeBase *logic = page.Add(root, DEF_NODE_USE, u"l1");
  logic->Set_type(u"logic");
  CSvgNodeBase *trend = page.Add(root, DEF_NODE_PG_TREND, u"t1");
  CSvgNodeBase *rect = page.Add(root, DEF_NODE_RECT, u"r1");
  // The cast gives the null the same type as the other elements, without which the braced list
  // would have no single element type to deduce.
  for (CSvgNodeBase *node : {hmi, logic, trend, rect, static_cast<CSvgNodeBase *>(nullptr)})
    page.AddTaskObject(node);
  CTaskManager &tasks = project.GetTaskManager();
  EXPECT_EQ(tasks.FindTaskObject(u"h1"), nullptr);
  EXPECT_EQ(tasks.FindTaskObject(u"l1"), logic);
  EXPECT_EQ(tasks.GetTask(u"logic")->nodes.count(u"l1"), 1u);
  EXPECT_EQ(tasks.FindTaskObject(u"t1"), trend);
  EXPECT_EQ(tasks.GetUpdateNodeMap().count(u"t1"), 1u);
  EXPECT_EQ(tasks.FindTaskObject(u"r1"), nullptr);
  EXPECT_EQ(MessagesSince(), std::vector<std::string>());

  page.DeleteTaskObject(logic);
  EXPECT_EQ(tasks.FindTaskObject(u"l1"), nullptr);
  EXPECT_TRUE(tasks.GetTask(u"logic")->nodes.empty());
  // Entered again so that the removal of the whole tree has both a use and a trend to take out.
  page.AddTaskObject(logic);
  page.DeleteAllTaskObject(root);
  EXPECT_EQ(tasks.FindTaskObject(u"l1"), nullptr);
  EXPECT_EQ(tasks.FindTaskObject(u"t1"), nullptr);
  EXPECT_EQ(MessagesSince(), std::vector<std::string>());
}

// The second attempt reports an existing id, not the unknown task again. The id is thus taken even
// when its task cannot be found.
TEST_F(TaskObjectTest, UnknownTaskAndDuplicatesAreReportedByTheTaskManager) {
  CSvgNodeBase *use = page.Add(root, DEF_NODE_USE, u"u1");
  use->Set_type(u"other");
  page.AddTaskObject(use);
  page.AddTaskObject(use);
  EXPECT_EQ(MessagesSince(),
            (std::vector<std::string>{
                "error : other - u1 Failed to retrieve the task information for the symbol.",
                "error : Exist Object Id - u1"}));
}

// The task manager belongs to the project and outlives the page, so a page must withdraw its nodes
// before they are destroyed.
TEST_F(TaskObjectTest, DestroyingAPicturePageTakesItsTaskObjectsBack) {
  {
    ScriptTestPage picture(&project);
    CSvgNodeBase *use = picture.Add(picture.GetRootObject(), DEF_NODE_USE, u"u1");
    use->Set_type(u"logic");
    picture.AddTaskObject(use);
    ASSERT_NE(project.GetTaskManager().FindTaskObject(u"u1"), nullptr);
  }
  EXPECT_EQ(project.GetTaskManager().FindTaskObject(u"u1"), nullptr);
}

// Keeps one call of the search callback. The texts are converted and copied, while the node is
// kept as a bare pointer that the tests only compare.
struct Hit {
  void *node;
  int fileType;
  std::string file;
  std::string path;
};
// Same arrangement as for the script reports: set while a SearchTest lives, null otherwise.
std::vector<Hit> *g_hits = nullptr;

void CollectHit(void *node, int fileType, const char16_t *file, const char16_t *path) {
  g_hits->push_back({node, fileType, qm::ToUtf8(file), qm::ToUtf8(path)});
}

class SearchTest : public ScriptPageTest {
protected:
  SearchTest() { g_hits = &hits; }
  ~SearchTest() override { g_hits = nullptr; }

  // Installing the callback runs the search at once, so the hits are complete when the call
  // returns. They are cleared first and stay available afterwards for checks of file type, file
  // and path.
  std::vector<void *> Find(ScriptTestPage &page, const char16_t *text, bool ignoreCase,
                           bool wholeText) {
    hits.clear();
    page.SetFindObjectCallBack(CollectHit, text, ignoreCase, wholeText);
    std::vector<void *> nodes;
    for (const Hit &hit : hits)
      nodes.push_back(hit.node);
    return nodes;
  }

  std::vector<Hit> hits;
};

// Uses "mypumpx" as an id and "Main PuMp running" as a text, so case and whole-text matching can
// be told apart. The symbol "pump" and its "pump2" sit under defs and must not appear, since a
// picture page does not search there.
TEST_F(SearchTest, PicturePageMatchesIdsAndTextsByCaseAndWholeText) {
  ScriptTestPage page(&project);
  page.SetRelativeFileName(u"picture\\p1.svg");
  CSvgNodeBase *root = page.GetRootObject();
  CSvgNodeBase *rect = page.Add(root, DEF_NODE_RECT, u"mypumpx");
  CSvgNodeBase *text = page.Add(root, DEF_NODE_TEXT, u"t1");
  auto *content = dynamic_cast<CSvgNodeSharpText *>(page.Add(text, DEF_NODE_SHARP_TEXT, u""));
  ASSERT_NE(content, nullptr);
  content->Set_text(u"Main PuMp running");
  ASSERT_EQ(qm::ToUtf8(content->Get_text()), "Main PuMp running");
  CSvgNodeBase *defs = page.Add(root, DEF_NODE_DEFS, u"");
  page.Add(page.Add(defs, DEF_NODE_SYMBOL, u"pump"), DEF_NODE_RECT, u"pump2");

  // The match lies in the text content, but the enclosing text node is reported, not its child.
  EXPECT_EQ(Find(page, u"PUMP", true, false), (std::vector<void *>{rect, text}));
  EXPECT_EQ(hits[0].fileType, 0);
  EXPECT_EQ(hits[0].file, "picture\\p1.svg");
  EXPECT_EQ(hits[0].path, "");
  // Both candidates contain the word but neither equals it, so whole-text search finds nothing.
  // The next check fails on case alone.
  EXPECT_TRUE(Find(page, u"PUMP", true, true).empty());
  EXPECT_TRUE(Find(page, u"PUMP", false, false).empty());
  EXPECT_EQ(Find(page, u"mypumpx", false, true), (std::vector<void *>{rect}));
  // An empty text with whole text off matches every graphic node examined; id and text are
  // tested apart, so the text node is reported twice.
  EXPECT_EQ(Find(page, u"", false, false), (std::vector<void *>{root, rect, text, text}));
}

// "tank" occurs in the argument's value and also in the ids "inner_tank" and "tank_r" inside the
// instance. Only one hit is expected, carrying the use, so the contents of an instance are not
// searched on a picture page.
TEST_F(SearchTest, PicturePageReportsUseArgumentsWithTheUseAndStopsThere) {
  ScriptTestPage page(&project);
  CSvgNodeBase *use = page.Add(page.GetRootObject(), DEF_NODE_USE, u"u1");
  CSvgNodeBase *instance = page.Add(use, DEF_NODE_SYMBOL, u"inner_tank");
  page.Add(instance, DEF_NODE_RECT, u"tank_r");
  auto *argument =
      dynamic_cast<CSvgNodePgSetAttribute *>(page.Add(use, DEF_NODE_PG_SET_ATTRIBUTE, u"a1"));
  ASSERT_NE(argument, nullptr);
  argument->SetAttribute(u"value", u"#tank.level");
  ASSERT_EQ(qm::ToUtf8(argument->Get_value()), "#tank.level");
  EXPECT_EQ(Find(page, u"tank", false, false), (std::vector<void *>{use}));
}

// Unlike a picture page, a symbol library is searched below defs. The path names the symbol for
// the symbol itself as well as for nodes inside it, and the file type is 1 where a picture gives
// 0.
TEST_F(SearchTest, SymbolLibraryPathIsTheSymbolId) {
  ScriptTestPage page(&project, ProjectFileKind::HmiLibrary);
  CSvgNodeBase *defs = page.Add(page.GetRootObject(), DEF_NODE_DEFS, u"");
  CSvgNodeBase *symbol = page.Add(defs, DEF_NODE_SYMBOL, u"valve");
  CSvgNodeBase *rect = page.Add(symbol, DEF_NODE_RECT, u"valve_body");
  Find(page, u"valve", false, false);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node, symbol);
  EXPECT_EQ(hits[0].path, "valve");
  EXPECT_EQ(hits[1].node, rect);
  EXPECT_EQ(hits[1].path, "valve");
  EXPECT_EQ(hits[1].fileType, 1);
}

// Class and name are joined with a dot before matching: "on.re" is found in "button.red" across
// the join. The second item, "button.blue", is not found, which pins that just the first item is
// examined.
TEST_F(SearchTest, StyleResourceMatchesTheFirstStyleItemByClassAndName) {
  ScriptTestPage page(&project, ProjectFileKind::Style);
  CSvgNodeBase *style = page.Add(page.GetRootObject(), DEF_NODE_STYLE, u"");
  CSvgNodeBase *sheet = page.Add(style, DEF_NODE_CDATA, u"");
  auto *first = dynamic_cast<CSvgNodeResource *>(page.Add(sheet, DEF_NODE_STYLE_ITEM, u""));
  auto *second = dynamic_cast<CSvgNodeResource *>(page.Add(sheet, DEF_NODE_STYLE_ITEM, u""));
  first->Set_res_class(u"button");
  first->Set_res_name(u"red");
  second->Set_res_class(u"button");
  second->Set_res_name(u"blue");
  EXPECT_EQ(Find(page, u"on.re", false, false), (std::vector<void *>{first}));
  EXPECT_TRUE(Find(page, u"blue", false, false).empty());
}

// A global page is searched below defs too, and a plain node such as a description is reported
// along with defs itself.
TEST_F(SearchTest, GlobalDefinitionsStopBelowStructs) {
  ScriptTestPage page(&project, ProjectFileKind::Global);
  CSvgNodeBase *defs = page.Add(page.GetRootObject(), DEF_NODE_DEFS, u"speed_defs");
  CSvgNodeBase *plain = page.Add(defs, DEF_NODE_DESC, u"speed_note");
  EXPECT_EQ(Find(page, u"speed", false, false), (std::vector<void *>{defs, plain}));
}

TEST_F(ScriptRegistrationTest, ReloadPictureReadsTheFileAgainAndRegistersItsScripts) {
  const qm::test::TempFolder folder("reload");
  const std::filesystem::path file = folder.Path() / "p1.svg";
  // Rewrites the same file with another rectangle id. The stream closes when the lambda returns,
  // so the content is on disk before the page loads it.
  const auto write = [&](const char *id) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"10\" height=\"10\"><rect id=\""
        << id << "\"><script type=\"text/lua\"><![CDATA[function _onload() end]]></script></rect>"
        << "</svg>\n";
  };
  write("first");
  ScriptTestPage page(&project);
  ASSERT_TRUE(page.LoadSvgFile(qm::FromUtf8(file.string()), ProjectFileKind::Picture));
  // The changed id shows whether the reload really read the file again: "second" can be found only
  // in the new content.
  write("second");
  page.ReloadPicture();
  ASSERT_NE(page.GetRootObject(), nullptr);
  EXPECT_NE(page.GetObjectById(page.GetRootObject(), u"second", 0), nullptr);
  // Only the reload registers; the first load leaves no call for "first" in the log. The page name
  // "p1" is the file name without its extension.
  EXPECT_EQ(Registered(), (std::vector<std::string>{"event p1|second|_onload"}));
  project.ExecutePendingRequests();
  // Reloading also posts the _onload call, which runs with the pending requests and not during the
  // reload itself.
  EXPECT_EQ(Take("execute").size(), 1u);
  // A file that no longer loads leaves an empty document.
  std::filesystem::remove(file);
  page.ReloadPicture();
  // After a failed reload the root is null, so callers have to check it before walking the tree.
  EXPECT_EQ(page.GetRootObject(), nullptr);
  EXPECT_TRUE(Registered().empty());
}

} // namespace
