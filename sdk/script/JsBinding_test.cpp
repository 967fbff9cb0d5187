// JavaScript page functions bound to the memory of a real page and run in a real context.
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/core/TypedMemory.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/ScriptBindingTestSupport.h"
#include "tests/support/ScriptFormsTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Gives the address in decimal, the way the bound text prints it, so expected texts can be put
// together at run time.
std::string Address(const CSvgNodePgAttribute *variable) {
  return std::to_string(reinterpret_cast<std::intptr_t>(
      const_cast<CSvgNodePgAttribute *>(variable)->GetValuePointer()));
}

// main.svg besides the binding page: double level, double flow[4], double hist[4], bool alarm,
// string label, the rect tank1 that holds the script and the rect lamp.
class JsBindingTest : public BindingTestPage {
protected:
  JsBindingTest() {
    level = page.Variable(nullptr, u"double", u"level", u"0");
    flow = page.Variable(nullptr, u"double", u"flow[4]");
    hist = page.Variable(nullptr, u"double", u"hist[4]");
    alarm = page.Variable(nullptr, u"bool", u"alarm");
    label = page.Variable(nullptr, u"string", u"label");
    tank = page.Add(nullptr, DEF_NODE_RECT, u"tank1");
    page.Add(nullptr, DEF_NODE_RECT, u"lamp");
    Finish(tank);
    js.Initialize(&project);
  }

  // Each at throws when the page, object or function is not registered, so a missing binding fails
  // the test instead of comparing an empty text.
  std::string Bound(const char16_t *object, const char16_t *function) {
    return Utf8(
        js.GetEngine().GetPages().at(u"main").objects.at(object).functions.at(function).text);
  }

  CScriptParsingJS js{&project};
  CSvgNodePgAttribute *level = nullptr, *flow = nullptr, *hist = nullptr, *alarm = nullptr,
                      *label = nullptr;
  CSvgNodeBase *tank = nullptr;
};

TEST_F(JsBindingTest, WorkedExampleIsBoundAndRuns) {
  // The pin is filled through its memory before the run; the script later reads this 4.5 back
  // through GetValue.
  const double in = 4.5;
  std::memcpy(pin->GetValuePointer(), &in, sizeof(in));
  ASSERT_TRUE(
      js.RegisterScript(cdata, u"main", u"tank1", u"_onclick",
                        u"function _onclick(x) {\n"
                        u"  var n = 2; // the index\n"
                        u"  level = level + x * n;\n"
                        u"  flow[n] = GetValue(\"u1.in\");\n"
                        u"  PrintMessage(\"level \" + level);\n"
                        u"  memcpy(hist, flow, 3);\n"
                        u"  SetNodeAttribute(GetNodePointer(\"lamp\"), \"fill\", \"red\");\n"
                        u"}"))
      << Reports().back();
  // The addresses differ from run to run, so they are taken from the live variables before the
  // expected text is built.
  const std::string l = Address(level), f = Address(flow), h = Address(hist),
                    p = std::to_string(reinterpret_cast<std::intptr_t>(pin->GetValuePointer()));
  // The comment after var n = 2; is gone but the blank before it stays, and a line break follows
  // the closing brace. GetValue in the flow[n] line gets the pin's address and is then wrapped
  // whole as the value of SetArrayValue.
  EXPECT_EQ(Bound(u"tank1", u"_onclick"),
            "function _onclick(x) {\n"
            "  var n = 2; \n"
            "  SetValue(2," +
                l + "+0, GetValue(2," + l +
                "+0,'level') + x * n,'level');\n"
                "  SetArrayValue(" +
                f + ",4,2,(1*n)*8, GetValue(2," + p +
                "+0),'flow[n]');\n"
                "  PrintMessage(\"main\",\"tank1\",\"level \" + GetValue(2," +
                l +
                "+0,'level'));\n"
                "  memcpy(" +
                h + ",0,2,4, " + f +
                ",0,2,4, 3);\n"
                "  SetNodeAttribute(GetNodePointer(\"main\",\"lamp\"), \"fill\", \"red\");\n"
                "}\n");
  js.ExecuteFunction(u"main", u"tank1", u"_onclick", u"3");
  // With x = 3 and n = 2, level becomes 0 + 3 * 2 = 6.
  EXPECT_EQ(Read<double>(level->GetValuePointer()), 6.0);
  EXPECT_EQ(Read<double>(flow->GetValuePointer(), 2), 4.5);
  // The third element of hist lies at bytes 16 to 23, so it can only arrive if the 3 given to
  // memcpy counts elements and not bytes.
  EXPECT_EQ(Read<double>(hist->GetValuePointer(), 2), 4.5);
  EXPECT_EQ(js.GetFunctionLevels().count(u"main.tank1._onclick"), 0u) << "it reads variables";
}

// No line ends in a semicolon, so the line breaks alone must separate the assignments. The
// exception is level + followed by x on the next line: the open + carries the value over the
// break, and flow[1] becomes 5 + 2 = 7.
TEST_F(JsBindingTest, StatementsWithoutSemicolonsEndAtTheirLineBreaks) {
  ASSERT_TRUE(js.RegisterScript(cdata, u"main", u"tank1", u"_onclick",
                                u"function _onclick(x) {\n"
                                u"  level = 5\n"
                                u"  alarm = true\n"
                                u"  flow[1] = level +\n"
                                u"    x\n"
                                u"  var t = 2\n"
                                u"  hist[0] = t\n"
                                u"}"))
      << Reports().back();
  // Registration may have left reports of its own; from here on, the run must add none.
  const size_t before = Reports().size();
  js.ExecuteFunction(u"main", u"tank1", u"_onclick", u"2");
  EXPECT_EQ(Reports().size(), before) << Reports().back();
  EXPECT_EQ(Read<double>(level->GetValuePointer()), 5.0) << Bound(u"tank1", u"_onclick");
  EXPECT_TRUE(Read<bool>(alarm->GetValuePointer())) << Bound(u"tank1", u"_onclick");
  EXPECT_EQ(Read<double>(flow->GetValuePointer(), 1), 7.0);
  EXPECT_EQ(Read<double>(hist->GetValuePointer(), 0), 2.0);
}

// Each form of the table binds and runs as V8 reads it: the variables hold what the script
// wrote, and nothing is reported.
TEST_F(JsBindingTest, EveryFormOfTheTableRunsAsWritten) {
  // The forms share one page and register under the same function name, so the variables a form is
  // checked on are cleared first. Otherwise a form that wrote nothing could pass on the value left
  // by the one before.
  for (const ScriptForm &form : kScriptForms) {
    SCOPED_TRACE(form.form);
    std::memset(level->GetValuePointer(), 0, sizeof(double));
    std::memset(flow->GetValuePointer(), 0, 4 * sizeof(double));
    std::memset(alarm->GetValuePointer(), 0, 1);
    // The label is emptied through its string slot and not with memset, because the slot holds a
    // string and not plain number bytes.
    SetStringSlot(label->GetValuePointer(), CString());
    const CString text = CString(u"function _onclick() {\n  ") + form.js + u"\n}\n";
    // Taken before the registration, so reports from binding count against the form as well as
    // those from running it.
    const size_t before = Reports().size();
    ASSERT_TRUE(js.RegisterScript(cdata, u"main", u"tank1", u"_onclick", text)) << Reports().back();
    js.ExecuteFunction(u"main", u"tank1", u"_onclick", u"");
    const std::vector<std::string> all = Reports();
    // Comparing the new reports with an empty list, rather than comparing counts, makes a failure
    // print their texts.
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), std::vector<std::string>{})
        << Bound(u"tank1", u"_onclick");
    EXPECT_EQ(Read<double>(level->GetValuePointer()), form.level) << Bound(u"tank1", u"_onclick");
    EXPECT_EQ(Read<bool>(alarm->GetValuePointer()), form.alarm);
    EXPECT_EQ(Utf8(GetStringSlot(label->GetValuePointer())), form.label);
    // A negative index marks a form that has no array element to check.
    if (form.index >= 0) {
      EXPECT_EQ(Read<double>(flow->GetValuePointer(), form.index), form.element);
    }
  }
}

// Page variable, array, pin, global and structure member bytes change from one run.
TEST_F(JsBindingTest, EveryKindOfVariableIsWrittenInPlace) {
  // The structure type is added before the variables that use it, and MapAll follows once both
  // exist.
  AddMotorStructure();
  page.Variable(nullptr, u"Motor", u"m1");
  CSvgNodePgAttribute *m2 = page.Variable(nullptr, u"Motor", u"m2");
  page.MapAll();
  // Each line depends on those before it: level is written first, then read back for flow[1],
  // alarm, label and the returned value. The // inside 'hot//' must survive the removal of
  // comments, and flow[ 3 ] has blanks inside its brackets.
  ASSERT_TRUE(js.RegisterScript(cdata, u"main", u"tank1", u"_onclick",
                                u"function _onclick(x) {\n"
                                u"  let i = 1;\n"
                                u"  level = g + x;\n"
                                u"  flow[i] = level * 2; flow[ 3 ] = flow[i] + 1;\n"
                                u"  u1.in = flow.length + 0.5;\n"
                                u"  alarm = level > 10 && x > 0;\n"
                                u"  label = 'hot//' + level.toFixed(1);\n"
                                u"  g = g + 1;\n"
                                u"  m1.speed = 7; m1.label = \"fan\";\n"
                                u"  m2 = m1;\n"
                                u"  return Math.floor(level);\n"
                                u"}"))
      << Reports().back();
  // The expected 12 is g + x with g at 9 and x at 3; the same 12 gives flow[1] = 24 and flow[3] =
  // 25.
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"main", u"tank1", u"_onclick", u"3")), "12");
  EXPECT_EQ(Read<double>(level->GetValuePointer()), 12.0);
  EXPECT_EQ(Read<double>(flow->GetValuePointer(), 1), 24.0);
  EXPECT_EQ(Read<double>(flow->GetValuePointer(), 3), 25.0);
  EXPECT_TRUE(Read<bool>(alarm->GetValuePointer()));
  EXPECT_EQ(Utf8(GetStringSlot(label->GetValuePointer())), "hot//12.0");
  // The script writes only the members of m1, so finding 7 and fan in m2 proves both the member
  // writes and the whole copy. The speed takes the first 4 bytes, and the label's slot follows
  // directly at offset 4.
  EXPECT_EQ(Read<std::int32_t>(m2->GetValuePointer()), 7);
  EXPECT_EQ(Utf8(GetStringSlot(static_cast<const char *>(m2->GetValuePointer()) + 4)), "fan");
  VariableStruct g;
  // The global is looked up from the object's side, as a script on tank1 would name it; 10 is its
  // earlier 9 plus one.
  page.GetVariablePointer(cdata, u"tank1", u"g", &g, true);
  ASSERT_NE(g.pValue, nullptr);
  EXPECT_EQ(Read<std::int32_t>(g.pValue), 10);
  EXPECT_EQ(js.GetObjectReturnCounts().count(u"main.tank1._onclick"), 1u);
  // The messages about a function of this object contain tank1::, as the failures in the next test
  // show, so none may appear here.
  for (const std::string &report : Reports()) {
    EXPECT_EQ(report.find("tank1::"), std::string::npos) << report;
    EXPECT_EQ(report.find("not a live"), std::string::npos) << report;
    EXPECT_EQ(report.find("(main"), std::string::npos) << report;
  }
}

TEST_F(JsBindingTest, CallsBetweenFunctionsAndTheRegistrationErrors) {
  // The names are listed before any function is registered, so a body can be bound to functions
  // whose own text comes later.
  js.UpdateFunctionList(u"main", u"tank1", u"_onclick", true);
  js.UpdateFunctionList(u"main", u"tank1", u"twice", true);
  js.UpdateFunctionList(u"main", CString(), u"pageLevel", true);
  ASSERT_TRUE(js.RegisterScript(cdata, u"main", u"tank1", u"twice",
                                u"function twice(n) { return n > 0 ? 2 * n : twice(1); }"));
  ASSERT_TRUE(js.RegisterScript(cdata, u"main", CString(), u"pageLevel",
                                u"function pageLevel() { return 1; }"));
  // A call to a function of the same object gets the page and object in front, one to a page
  // function the page alone. The sum is 2 * 20 + 1 + 1 = 42.
  ASSERT_TRUE(js.RegisterScript(cdata, u"main", u"tank1", u"_onclick",
                                u"function _onclick() { level = twice(20) + pageLevel() + 1; }"))
      << Reports().back();
  EXPECT_NE(
      Bound(u"tank1", u"_onclick").find("main_tank1_twice.twice(20) + main_pageLevel.pageLevel()"),
      std::string::npos)
      << Bound(u"tank1", u"_onclick");
  js.ExecuteFunction(u"main", u"tank1", u"_onclick", u"");
  EXPECT_EQ(Read<double>(level->GetValuePointer()), 42.0);
  // This function touches no page variable and has a level, unlike _onclick in the worked example,
  // which reads variables and has none.
  EXPECT_EQ(js.GetFunctionLevels().count(u"main.tank1.twice"), 1u);

  // Every case tries to replace the working _onclick and must be refused. In order: a bracket left
  // open, a string left open, a variable name in single quotes, a call without its argument, and a
  // function whose name differs from the registered one.
  const struct {
    const char16_t *text;
    const char *report;
  } failures[] = {
      {u"function _onclick() { f(a[1); }",
       "error : tank1 end is not matched in pairs with code blocks \n"},
      {u"function _onclick() { var s = \"open; }",
       "error : tank1::_onclick script parsing javascript error."},
      {u"function _onclick() { GetValue('level'); }",
       "info tank1::_onclick GetValue is not valid parameter."},
      {u"function _onclick() { var n = GetNodePointer(); }",
       "info tank1::_onclick GetNodePointer is not exist parameter."},
      {u"function other() { }",
       "function name _onclick is not mismatch with script function other. \n\n"},
  };
  for (const auto &c : failures) {
    EXPECT_FALSE(js.RegisterScript(cdata, u"main", u"tank1", u"_onclick", c.text)) << Utf8(c.text);
    // Only the last report is compared, so the message shown has to be the final one of its
    // registration.
    EXPECT_EQ(Reports().back(), c.report) << Utf8(c.text);
  }
  // A local of a page variable's name is never bound; a string may hold ";".
  ASSERT_TRUE(
      js.RegisterScript(cdata, u"main", u"tank1", u"_onclick",
                        u"function _onclick() { var level = 5, s = 'a;b'; return level + s; }"));
  // The local 5 joined to the string gives 5a;b; had the text been split at the ; inside the
  // quotes, the function would not have stayed whole.
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"main", u"tank1", u"_onclick", u"")), "5a;b");
}

TEST_F(JsBindingTest, PageFunctionsAreCalledWithLiteralArguments) {
  // The object's name contains a dot, so the names cannot simply be joined and used as a
  // JavaScript identifier.
  ASSERT_TRUE(js.RegisterScript(cdata, u"page1", u"r.1", u"_onclick",
                                u"function _onclick(a, b) { return a + ':' + b; }"));
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"page1", u"r.1", u"_onclick", u"1, 'x'")), "1:x");
  // A call is not a literal, so the function is not run with it and the result is empty.
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"page1", u"r.1", u"_onclick", u"x()")), "");
  // An empty function name is passed here, and _onclick can no longer be found afterwards.
  js.RemoveScript(u"page1", u"r.1", CString());
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"page1", u"r.1", u"_onclick", u"1, 2")), "");
  EXPECT_NE(Reports().back().find("function not found."), std::string::npos);
  // A page-less function is a global called by its bare name.
  ASSERT_TRUE(js.RegisterScript(cdata, CString(), CString(), u"helper",
                                u"function helper(v) { return v * 3; }"));
  EXPECT_EQ(Utf8(js.ExecuteFunction(CString(), CString(), u"helper", u"14")), "42");
  EXPECT_EQ(js.GetFunctionLevels().count(u"helper"), 1u);
  // Without a node to resolve variables from, registration is refused even for an empty function.
  EXPECT_FALSE(js.RegisterScript(nullptr, u"page1", u"r.1", u"f", u"function f() {}"));
}

TEST(JsBindingClose, ClosingTheProjectStopsAnEndlessScript) {
  // The heard messages outlive a single test, so an old one could otherwise satisfy the waits
  // below.
  qm::test::HeardMessages::Clear();
  // The project is held by pointer so that the test can destroy it at a chosen moment, while the
  // script is still running.
  auto project = std::make_unique<CQMRProject>();
  project->SetCallBackDebugMessage(qm::test::HeardMessages::Hear);
  CScriptParsingJS &engine = project->GetScriptParsingJS();
  engine.Initialize(project.get());
  // The message is printed just before the endless loop, so hearing it shows that the script has
  // really started.
  ASSERT_TRUE(engine.RegisterGlobalScript(
      u"function spin() { PrintMessage('p', 'o', 'spinning'); while (true) {} }"));
  std::thread runner([&] { engine.ExecuteString(u"spin()"); });
  // A stop that comes before the script runs has nothing to stop.
  EXPECT_TRUE(qm::test::HeardMessages::Await("spinning"));
  // The close has to come before the join, because the loop ends only when it is stopped. The time
  // limit turns a close that hangs into a failure.
  qm::test::FinishWithin(std::chrono::seconds(60), "the close", [&] {
    project.reset(); // returns only once the script has stopped
    runner.join();
  });
  // The project is gone by now, but the message it sent while closing is still kept by the
  // listener.
  EXPECT_TRUE(qm::test::HeardMessages::Await("error : the script was stopped", {}))
      << ::testing::PrintToString(qm::test::HeardMessages::Messages());
}

} // namespace
