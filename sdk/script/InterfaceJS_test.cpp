/*
 * Exercises the V8 script host through its public calls: running texts, installing and calling
 * page functions, reloading, native shell functions, threads and interruption. The fixture binds a
 * new project and host before each of its tests; the two process tests build their own, as they
 * need a dying process or several projects at once. Values come back as text, while failures leave
 * a message text and a report with the project, so the checks usually look at both sides. Reports
 * add up within a test, so counts and lists cover everything since its start.
 */
#include "sdk/script/InterfaceJS.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/ReportMessages.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

ScriptValue Number(double value) {
  ScriptValue v;
  v.kind = ScriptValue::Kind::Number;
  v.number = value;
  return v;
}

// The framework makes a new fixture object per test, so a global or page function left by one test
// is not seen by the next.
class InterfaceJSTest : public ::testing::Test {
protected:
  void SetUp() override { js.Initialize(&project); }

  // Declared before the host on purpose: members are destroyed in reverse order, and the host
  // holds a plain pointer to the project.
  CQMRProject project;
  CInterfaceJS js;
};

// A declaration and a function that returns nothing both end in undefined, hence "OK". The empty
// text gives an empty result instead, the same as the literal '' does.
TEST_F(InterfaceJSTest, TextsGiveTheirValueOrOk) {
  struct Case {
    const char16_t *text;
    const char *result;
  } cases[] = {
      {u"var a = 1;", "OK"},
      {u"(function () {})()", "OK"},
      {u"6 * 2", "12"},
      {u"''", ""},
      {u"'값' + 1", "값1"},
      {u"", ""},
      {u"typeof version()", "string"},
  };
  for (const Case &c : cases) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Utf8(js.ExecuteText(c.text)), c.result) << Utf8(c.text);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the result is only answered";
  }
  // An empty result is no failure for ExecuteText; ExecuteJScript is the call that reports one.
  EXPECT_TRUE(ReportMessages(project).empty());
}

// The stray bracket has eight characters before it in its line, so the caret line must start with
// eight spaces.
TEST_F(InterfaceJSTest, ExceptionsAreReportedWithLineAndCaret) {
  EXPECT_EQ(Utf8(js.ExecuteText(u"var a = 1;\nvar b = 2;\nvar c = ) 3;\n")), "");
  const std::string message = Utf8(js.GetMessageText());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the engine's own wording open.
  EXPECT_EQ(message.rfind("(shell):3: SyntaxError", 0), 0u) << message;
  EXPECT_NE(message.find("\nvar c = ) 3;\n        ^\n"), std::string::npos) << message;
  ASSERT_EQ(ReportMessages(project).size(), 1u);
  EXPECT_EQ(ReportMessages(project)[0], message);

  EXPECT_EQ(Utf8(js.ExecuteText(u"throw new Error('boom')")), "");
  // Matching at position 0 again shows that the new exception replaced the earlier message text
  // and was not appended to it.
  EXPECT_EQ(Utf8(js.GetMessageText()).rfind("(shell):1: Error: boom\n", 0), 0u);
}

// The empty text and a script whose value is the empty string are reported alike, since the result
// is what counts; "4" passes without a report.
TEST_F(InterfaceJSTest, HostCallTextsReportAnEmptyResult) {
  EXPECT_EQ(Utf8(js.ExecuteJScript(u"")), "");
  EXPECT_EQ(Utf8(js.ExecuteJScript(u"''")), "");
  EXPECT_EQ(Utf8(js.ExecuteJScript(u"Math.max(1, 4)")), "4");
  EXPECT_EQ(ReportMessages(project),
            (std::vector<std::string>{"error : ExecuteJScript : ", "error : ExecuteJScript : "}));
}

TEST_F(InterfaceJSTest, PageFunctionsLiveInHolders) {
  EXPECT_EQ(Utf8(CInterfaceJS::HolderName(u"P", u"R.S", u"foo")), "P_R_S_foo");
  EXPECT_EQ(Utf8(CInterfaceJS::HolderName(u"P", u"", u"foo")), "P_foo");
  ASSERT_EQ(js.RegisterFunction(u"P", u"R.S", u"foo", u"function", u"function foo(a){return a+1;}"),
            0);
  EXPECT_EQ(Utf8(js.ExecuteText(u"typeof P_R_S_foo.foo")), "function");
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"P", u"R.S", u"foo", {Number(1)})), "2");
  // The same function is reached by a script through its holder: 41 + 1 gives 42.
  EXPECT_EQ(Utf8(js.ExecuteText(u"P_R_S_foo.foo(41)")), "42");
  ASSERT_TRUE(js.GetPages().count(u"P"));
  // Objects are kept under the underscored name, so the key for R.S is R_S.
  EXPECT_TRUE(js.GetPages().at(u"P").objects.count(u"R_S"));

  // A holder name that is no identifier is never compiled as code.
  ASSERT_EQ(
      js.RegisterFunction(u"p-1", u"o\"]; x=(", u"f", u"function", u"function f(){return 'ok';}"),
      0);
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"p-1", u"o\"]; x=(", u"f", {})), "ok");

  // The declared name must equal the registered one; bar under foo gives 1 and installs nothing.
  EXPECT_EQ(js.RegisterFunction(u"P", u"R", u"foo", u"function", u"function bar(){}"), 1);
  EXPECT_EQ(Utf8(js.GetMessageText()),
            "function name foo is not mismatch with script function bar. \n");
  EXPECT_EQ(js.RegisterFunction(u"P", u"R", u"foo", u"event", u"function foo(){}"), 1);
  // A text that declares no function counts as success but makes no holder, which the next check
  // sees as undefined.
  EXPECT_EQ(js.RegisterFunction(u"P", u"R", u"foo", u"function", u"var foo = 1;"), 0);
  EXPECT_EQ(Utf8(js.ExecuteText(u"typeof P_R_foo")), "undefined");
  EXPECT_EQ(js.RegisterFunction(u"P", u"R", u"foo", u"function", u"function foo( {"), 1);
  EXPECT_NE(Utf8(js.GetMessageText()).find("SyntaxError"), std::string::npos);
}

TEST_F(InterfaceJSTest, PagelessFunctionsAreGlobals) {
  ASSERT_EQ(
      js.RegisterFunction(u"", u"", u"twice", u"function", u"function twice(x) { return x * 2; }"),
      0);
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"", u"", u"twice", {Number(21)})), "42");
  EXPECT_EQ(Utf8(js.ExecuteText(u"twice(4)")), "8");
  // A call to an unknown function answers the empty text, not an exception.
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"", u"", u"missing", {})), "");
}

TEST_F(InterfaceJSTest, ASecondLoadDropsEveryHolderAndGlobal) {
  js.RegisterFunction(u"P", u"", u"f", u"function", u"function f(){return 1;}");
  js.ExecuteText(u"var kept = 5;");
  // This only stores the text; the next Initialize runs it in the new context, so it has to come
  // first.
  js.SetGlobalScript(u"var fromGlobal = 'g';");
  js.Initialize(&project);
  // typeof does not throw for an undeclared name, so both lost globals answer "undefined" and the
  // two words are joined.
  EXPECT_EQ(Utf8(js.ExecuteText(u"typeof P_f + typeof kept")), "undefinedundefined");
  EXPECT_EQ(Utf8(js.ExecuteText(u"fromGlobal")), "g");
}

TEST_F(InterfaceJSTest, ShellFunctionsReportToTheProject) {
  EXPECT_EQ(Utf8(js.ExecuteText(u"print('hello')")), "OK");
  EXPECT_EQ(ReportMessages(project), (std::vector<std::string>{"hello\n"}));
  // A failing shell function raises no exception in the script: the run still answers "OK" and the
  // error is found in the message text.
  EXPECT_EQ(Utf8(js.ExecuteText(u"read('/nonexistent/file.js')")), "OK");
  EXPECT_EQ(Utf8(js.GetMessageText()), "Error loading file\n");
  EXPECT_EQ(Utf8(js.ExecuteText(u"read()")), "OK");
  EXPECT_EQ(Utf8(js.GetMessageText()), "Bad parameters\n");
  EXPECT_EQ(ReportMessages(project).size(), 3u);
}

TEST(InterfaceJSProcess, QuitEndsTheProcessWithItsCode) {
  // The engine's threads do not survive a fork: the child starts the program anew.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The whole host is built inside the statement, because quit ends the process that runs it and
  // that must be the child.
  EXPECT_EXIT(
      {
        CQMRProject project;
        CInterfaceJS js;
        js.Initialize(&project);
        js.ExecuteText(u"quit(3)");
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(InterfaceJSProcess, TwoProjectsAliveAtOnceAndOneAfterAnother) {
  CQMRProject first;
  CQMRProject second;
  auto a = std::make_unique<CInterfaceJS>();
  auto b = std::make_unique<CInterfaceJS>();
  a->Initialize(&first);
  b->Initialize(&second);
  a->ExecuteText(u"var who = 'a';");
  b->ExecuteText(u"var who = 'b';");
  EXPECT_EQ(Utf8(a->ExecuteText(u"who")), "a");
  EXPECT_EQ(Utf8(b->ExecuteText(u"who")), "b");
  a->ExecuteText(u"print('to a')");
  EXPECT_EQ(ReportMessages(first), (std::vector<std::string>{"to a\n"}));
  EXPECT_TRUE(ReportMessages(second).empty());
  // Ending one host must leave the context of the other, and the engine both use, working.
  a.reset();
  EXPECT_EQ(Utf8(b->ExecuteText(u"who")), "b");
  b.reset();
  // No host is alive at this point, so this one shows that the engine can still be used after the
  // last one went.
  CInterfaceJS c;
  c.Initialize(&first);
  EXPECT_EQ(Utf8(c.ExecuteText(u"1 + 1")), "2");
}

// The function names count before it is defined, which works because a global is looked up at the
// call. Three threads add 50 each and this thread 50 more: 200, or less if an addition were lost.
TEST_F(InterfaceJSTest, ThreadsShareTheEngine) {
  ASSERT_EQ(js.RegisterFunction(u"P", u"o", u"add", u"function",
                                u"function add(a){ count += a; return count; }"),
            0);
  js.ExecuteText(u"var count = 0;");
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < 50; ++i)
        js.ExecuteFunction(u"P", u"o", u"add", {Number(1)});
    });
  for (int i = 0; i < 50; ++i)
    js.ExecuteText(u"count += 1;");
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(Utf8(js.ExecuteText(u"count")), "200");
}

TEST_F(InterfaceJSTest, InterruptStopsAnEndlessScript) {
  // The heard messages are shared by the process, so what an earlier test left must go before
  // waiting for this one's text.
  qm::test::HeardMessages::Clear();
  project.SetCallBackDebugMessage(qm::test::HeardMessages::Hear);
  std::thread runner(
      [&] { EXPECT_EQ(Utf8(js.ExecuteText(u"print('spinning'); while (true) {}")), ""); });
  // An interrupt that comes before the script runs has nothing to stop.
  ASSERT_TRUE(qm::test::HeardMessages::Await("spinning"));
  // The loop has no end of its own, so join returns only if the interrupt works.
  qm::test::FinishWithin(std::chrono::seconds(60), "the interrupted script", [&] {
    js.Interrupt();
    runner.join();
  });
  EXPECT_EQ(Utf8(js.GetMessageText()), "error : the script was stopped\n");
  // The stop applies to the run it ended; the next text runs normally.
  EXPECT_EQ(Utf8(js.ExecuteText(u"7")), "7");
}

} // namespace
