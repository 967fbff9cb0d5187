/*
 * Checks the front that files scripts by page, object and function and passes calls on to an
 * engine. Tests that skip Initialize see the bookkeeping, the argument check and the reports
 * alone, while those that call it run real Lua. A spy subclass replaces the engine call to show
 * which values get through. Messages are mostly read back from the project that each test owns;
 * the closing test hears them through a callback, because it destroys its project while a script
 * is running.
 */
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/FinishWithin.h"
#include "tests/support/HeardMessages.h"
#include "tests/support/ReportMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include <set>
#include <string>
#include <vector>

namespace {

// Gives UTF-8 copies that a failed comparison can print. A set says nothing about the order of the
// names; Paths below is used where order matters.
std::set<std::string> Names(const std::set<CString> &names) {
  std::set<std::string> out;
  for (const CString &name : names)
    out.insert(qm::ToUtf8(name));
  return out;
}

// Stands in for the Lua state: what the front hands the engine's call.
class EngineCallSpy : public CScriptParsing {
public:
  using CScriptParsing::CScriptParsing;
  struct Call {
    std::string function;
    std::vector<ScriptValue> values;
  };
  // Holds the calls that got through, in order; when it stays empty, the front itself stopped the
  // call.
  std::vector<Call> calls;

protected:
  CString CallFunction(const CString &, const CString &, const CString &function,
                       const std::vector<ScriptValue> &values) override {
    calls.push_back({qm::ToUtf8(function), values});
    // A fixed answer, so that a test can see ExecuteFunction hand back what the engine call
    // returned.
    return u"done";
  }
};

class ScriptParsingTest : public ::testing::Test {
protected:
  // Registers and lists the functions of two pages.
  void Fill(CScriptParsing &engine) {
    // The same names recur under different owners, _onclick under three of them, so a removal that
    // reaches too far shows up. The empty object puts start directly under its page.
    for (const auto &[page, object, function] :
         std::vector<std::tuple<const char16_t *, const char16_t *, const char16_t *>>{
             {u"p1", u"u1.r1", u"_onclick"},
             {u"p1", u"u1.r1", u"blink"},
             {u"p1", u"u2", u"_onclick"},
             {u"p1", u"", u"start"},
             {u"p2", u"u1.r1", u"_onclick"}}) {
      // The null node is accepted only while the engine is not loaded, so call Fill on an engine
      // without Initialize. A failed ASSERT leaves Fill but not the test that called it.
      ASSERT_TRUE(engine.RegisterScript(nullptr, page, object, function, u"function f() end"));
      engine.UpdateFunctionList(page, object, function, true);
    }
  }
  CQMRProject project;
};

TEST_F(ScriptParsingTest, ListsDottedNamesOncePerName) {
  CScriptParsing engine(&project);
  Fill(engine);
  // Five functions give ten names: the two pages, three page and object pairs, and the functions
  // themselves. The dot inside u1.r1 does not split the object, so there is no p1.u1.
  EXPECT_EQ(
      Names(engine.GetFunctionNames()),
      (std::set<std::string>{"p1", "p1.u1.r1", "p1.u1.r1._onclick", "p1.u1.r1.blink", "p1.u2",
                             "p1.u2._onclick", "p1.start", "p2", "p2.u1.r1", "p2.u1.r1._onclick"}));
  engine.UpdateFunctionList(u"p1", u"u1.r1", u"blink", false);
  EXPECT_EQ(Names(engine.GetFunctionNames()).count("p1.u1.r1.blink"), 0u);
  // The object's name stays, since _onclick is still listed under it.
  EXPECT_EQ(Names(engine.GetFunctionNames()).count("p1.u1.r1"), 1u);
}

TEST_F(ScriptParsingTest, RemoveScriptHasThreeScopes) {
  CScriptParsing engine(&project);
  Fill(engine);
  // The empty arguments choose the scope: with all three names given, one function goes; with an
  // empty function, the whole object; with an empty object as well, the whole page.
  engine.RemoveScript(u"p1", u"u1.r1", u"blink");
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"u1.r1", u"blink"), nullptr);
  EXPECT_NE(engine.GetFunctionText(u"p1", u"u1.r1", u"_onclick"), nullptr);

  engine.RemoveScript(u"p1", u"u1.r1", u"");
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"u1.r1", u"_onclick"), nullptr);
  EXPECT_NE(engine.GetFunctionText(u"p1", u"u2", u"_onclick"), nullptr);
  EXPECT_EQ(Names(engine.GetFunctionNames()).count("p1.u1.r1"), 0u);

  engine.RemoveScript(u"p1", u"", u"");
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"u2", u"_onclick"), nullptr);
  // A function that sits directly on the page goes with it too.
  EXPECT_EQ(engine.GetFunctionText(u"p1", u"", u"start"), nullptr);
  EXPECT_NE(engine.GetFunctionText(u"p2", u"u1.r1", u"_onclick"), nullptr);
  EXPECT_EQ(Names(engine.GetFunctionNames()),
            (std::set<std::string>{"p2", "p2.u1.r1", "p2.u1.r1._onclick"}));
}

TEST_F(ScriptParsingTest, RegisterRefusesEmptyNameOrText) {
  CScriptParsingJS engine(&project);
  EXPECT_FALSE(engine.RegisterScript(nullptr, u"p", u"o", u"", u"function f() {}"));
  EXPECT_FALSE(engine.RegisterScript(nullptr, u"p", u"o", u"f", u""));
  EXPECT_TRUE(engine.RegisterScript(nullptr, u"p", u"o", u"f", u"function f() {}"));
  EXPECT_EQ(qm::ToUtf8(*engine.GetFunctionText(u"p", u"o", u"f")), "function f() {}");
}

TEST_F(ScriptParsingTest, ExecuteFunctionWithoutEngineReportsAndAnswersEmpty) {
  CScriptParsing engine(&project);
  Fill(engine);
  EXPECT_TRUE(engine.ExecuteFunction(u"p1", u"u1.r1", u"blink", u"3").IsEmpty());
  EXPECT_EQ(ReportMessages(project),
            (std::vector<std::string>{"error : Lua engine is not loaded. Page Name:p1, Object "
                                      "Name:u1.r1, Function Name:blink"}));
  // The report also carries the object's name separately from the text, with "#" in front.
  EXPECT_EQ(qm::ToUtf8(project.GetReports()[0].object), "#u1.r1");
}

TEST_F(ScriptParsingTest, ArgumentsReachTheEngineAsValuesOnly) {
  EngineCallSpy engine(&project);
  Fill(engine);
  // The comma outside the quotes separates two arguments, while the parenthesis and semicolon
  // inside them are plain text. The spy therefore gets the number 3 and the text x);y without its
  // quotes.
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p1", u"u1.r1", u"blink", u"3, 'x);y'")), "done");
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].function, "blink");
  ASSERT_EQ(engine.calls[0].values.size(), 2u);
  EXPECT_EQ(engine.calls[0].values[0].number, 3.0);
  EXPECT_EQ(qm::ToUtf8(engine.calls[0].values[1].text), "x);y");

  // Script source in the argument text never reaches the engine.
  EXPECT_TRUE(engine.ExecuteFunction(u"p1", u"u1.r1", u"blink", u"3); os.exit(").IsEmpty());
  // Still the one call from before: the refused arguments were stopped ahead of the engine call.
  EXPECT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(ReportMessages(project).back(),
            "error : Lua function arguments must be literal values. "
            "Page Name:p1, Object Name:u1.r1, Function Name:blink");
}

TEST_F(ScriptParsingTest, UnknownFunctionIsReportedNotCalled) {
  EngineCallSpy engine(&project);
  Fill(engine);
  // The function name is looked up as a whole among the registered ones, so script text in front
  // of a known name matches nothing. The next call has a known object and function but an unknown
  // page, which fails as well.
  EXPECT_TRUE(engine.ExecuteFunction(u"p1", u"u1.r1", u"x=1;blink", u"").IsEmpty());
  EXPECT_TRUE(engine.ExecuteFunction(u"p9", u"u1.r1", u"blink", u"").IsEmpty());
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(ReportMessages(project).size(), 2u);
  EXPECT_EQ(ReportMessages(project)[1], "error : Lua function not found. Page Name:p9, Object "
                                        "Name:u1.r1, Function Name:blink");
}

TEST_F(ScriptParsingTest, JavaScriptReadsItsOwnEmptyValue) {
  CScriptParsingJS engine(&project);
  ASSERT_TRUE(engine.RegisterScript(nullptr, u"p", u"", u"f", u"function f() {}"));
  // JavaScript takes null as a literal, so this call gets as far as the missing engine. The word
  // nil is no literal there and is refused first, which shows that arguments are checked before
  // the engine is looked for.
  engine.ExecuteFunction(u"p", u"", u"f", u"null");
  engine.ExecuteFunction(u"p", u"", u"f", u"nil");
  EXPECT_EQ(ReportMessages(project),
            (std::vector<std::string>{
                "error : JavaScript engine is not loaded. Page Name:p, Object Name:, Function "
                "Name:f",
                "error : JavaScript function arguments must be literal values. Page Name:p, "
                "Object Name:, Function Name:f"}));
}

// Keeps the engine's order, because the tests below check where a new path is inserted.
std::vector<std::string> Paths(const CScriptParsing &engine) {
  std::vector<std::string> out;
  for (const CString &path : engine.GetFunctionPaths())
    out.push_back(qm::ToUtf8(path));
  return out;
}

TEST_F(ScriptParsingTest, ReservedWordsAreReadPieceByPiece) {
  const std::string path = testing::TempDir() + "ReservedWords_test.lua";
  {
    // The inner block closes the file, so its text is written out before the engine reads it.
    std::ofstream file(path);
    file << "and, break, // keywords\n* nothing here, either\nnot spaced; or\ntwo words\n"
            "math.floor,,late\n";
  }
  CScriptParsing engine(&project);
  engine.LoadReservedWords(qm::FromUtf8(path));
  std::set<std::string> words;
  for (const auto &entry : engine.GetReservedWords())
    words.insert(qm::ToUtf8(entry.first));
  // Commas, semicolons and line ends separate the words, and spaces inside a word stay. The text
  // after "//" and the whole line starting with "*" are skipped, so "either" is missing too, and
  // the double comma gives no empty word.
  EXPECT_EQ(words, (std::set<std::string>{"and", "break", "not spaced", "or", "two words",
                                          "math.floor", "late"}));
  std::remove(path.c_str());
  // A load that cannot open its file still drops the words of the load before.
  engine.LoadReservedWords(u"/no/such/file.lua");
  EXPECT_TRUE(engine.GetReservedWords().empty());
}

TEST_F(ScriptParsingTest, InitializeReadsTheInstalledReservedWords) {
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  EXPECT_EQ(engine.GetReservedWords().count(u"end"), 1u);
  EXPECT_EQ(engine.GetReservedWords().count(u"math.floor"), 1u);
  // The call to front() is evaluated only when the check fails, and then there is at least one
  // message.
  EXPECT_TRUE(ReportMessages(project).empty()) << ReportMessages(project).front();
}

TEST_F(ScriptParsingTest, FunctionPathsOfAPageStandTogether) {
  CScriptParsing engine(&project);
  engine.UpdateFunctionList(u"Main", u"Rect1", u"_onclick", true);
  // A repeated path is listed once.
  engine.UpdateFunctionList(u"Main", u"Rect1", u"_onclick", true);
  engine.UpdateFunctionList(u"Other", u"Text2", u"_onload", true);
  engine.RebuildPageIndex();
  // Main already has entries, so this path goes in behind them and ahead of Other, although Other
  // was listed earlier.
  engine.UpdateFunctionList(u"Main", u"Rect1", u"update", true);
  engine.UpdateFunctionList(u"Main", u"Rect10", u"f", true);
  // A new page goes to the end of the list, and Main2 is not taken for part of Main. The helper
  // after it has no page and gets no path.
  engine.UpdateFunctionList(u"Main2", u"", u"g", true);
  engine.UpdateFunctionList(u"", u"", u"helper", true);
  EXPECT_EQ(Paths(engine),
            (std::vector<std::string>{"Main.Rect1._onclick", "Main.Rect1.update", "Main.Rect10.f",
                                      "Other.Text2._onload", "Main2.g"}));
  ASSERT_EQ(engine.GetPageIndex().size(), 2u) << "the new page Main2 left the index stale";
  // With a stale index the whole list is searched whatever page is given, so the path is found at
  // position 4, counted from 1.
  EXPECT_EQ(engine.FindName(u"Other.Text2._onload", engine.GetFunctionPaths(), 5, u"Main"), 4)
      << "a stale index is not used";
  engine.RebuildPageIndex();
  // The rebuilt index limits the search to Main's entries, positions 1 to 3. The path of Other at
  // position 4 is outside that range, so the next search gives 0, which means not found.
  EXPECT_EQ(engine.FindName(u"Main.Rect10.f", engine.GetFunctionPaths(), 5, u"Main"), 3);
  EXPECT_EQ(engine.FindName(u"Other.Text2._onload", engine.GetFunctionPaths(), 5, u"Main"), 0)
      << "searched only within the page's entries";
  EXPECT_EQ(engine.FindName(u"Main2.g", engine.GetFunctionPaths(), 5, u"Main2"), 5);

  engine.UpdateFunctionList(u"Main", u"Rect1", u"update", false);
  EXPECT_EQ(Paths(engine), (std::vector<std::string>{"Main.Rect1._onclick", "Main.Rect10.f",
                                                     "Other.Text2._onload", "Main2.g"}));
  // An empty function name removes the object's remaining paths; Rect10 stays although its name
  // begins with Rect1.
  engine.UpdateFunctionList(u"Main", u"Rect1", u"", false);
  EXPECT_EQ(Paths(engine),
            (std::vector<std::string>{"Main.Rect10.f", "Other.Text2._onload", "Main2.g"}));
  engine.UpdateFunctionList(u"Main", u"", u"", false);
  EXPECT_EQ(Paths(engine), (std::vector<std::string>{"Other.Text2._onload", "Main2.g"}));
  // Gives the position of the page's last entry, counted from 1, or 0 when the page has none.
  EXPECT_EQ(CScriptParsing::FindPageEnd(u"Main2", engine.GetFunctionPaths()), 2);
  EXPECT_EQ(CScriptParsing::FindPageEnd(u"", engine.GetFunctionPaths()), 0);
}

// The smallest range, where a page's first entry is also its last.
TEST_F(ScriptParsingTest, SinglePathIsFoundThroughTheIndex) {
  CScriptParsing engine(&project);
  engine.UpdateFunctionList(u"P", u"o", u"f", true);
  engine.RebuildPageIndex();
  EXPECT_EQ(engine.FindName(u"P.o.f", engine.GetFunctionPaths(), 1, u"P"), 1);
}

std::map<std::string, unsigned> Counts(const CScriptParsing &engine) {
  std::map<std::string, unsigned> out;
  for (const auto &[name, count] : engine.GetGlobalReturnCounts())
    out[qm::ToUtf8(name)] = count;
  return out;
}

TEST_F(ScriptParsingTest, GlobalScriptRecordsReturnCountsAndRuns) {
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  // Each function tries another form of return: two values, one value, none, values holding a
  // comment mark or parentheses, and a function inside a table.
  const char16_t *script = u"-- helpers\n"
                           u"function pair(a, b)\n  return a, b\nend\n"
                           u"function inc(x)\n  return x + 1\nend\n"
                           u"function bare()\n\t\n  if x then return end\n  return\nend\n"
                           u"--[[ block\n comment ]] function text() return 'a--b', ('c') end\n"
                           u"lib = {\n  twice = function(v) return v * 2 end,\n}\n";
  ASSERT_TRUE(engine.RegisterGlobalScript(script)) << ReportMessages(project).back();
  // The count is the number of values a return lists. Both returns in bare are empty, which gives
  // 0 although one is followed by end on the same line. In text the comma separates two values,
  // giving 2, and the table member is filed under its dotted name.
  EXPECT_EQ(Counts(engine),
            (std::map<std::string, unsigned>{
                {"pair", 2}, {"inc", 1}, {"bare", 0}, {"text", 2}, {"lib.twice", 1}}));
  // Several results come back as one text, joined by commas.
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteString(u"pair(1, 2)")), "1,2");
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteString(u"inc(1), text()")), "2,a--b,c")
      << "a comment mark inside a string is text";
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteString(u"lib.twice(4)")), "8");
}

TEST_F(ScriptParsingTest, GlobalScriptPairingErrors) {
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  // The second text opens two blocks and closes one. The third closes all its blocks but nests a
  // named function inside another, which is refused with the same message. The last pairs
  // correctly and fails only when compiled.
  const std::pair<const char16_t *, const char *> cases[] = {
      {u"t = { a = 1\n", "error : LuaScript.lua '{' is not matched in pairs with '}'"},
      {u"function f()\n  if x then\nend\n",
       "error : LuaScript.lua end is not matched in pairs with code blocks"},
      {u"t = { f = function() if x then function g() end end end }",
       "error : LuaScript.lua end is not matched in pairs with code blocks"},
      {u"function f() return 1 +  end", "error : LuaScript.lua cmpile "},
  };
  for (const auto &[text, message] : cases) {
    EXPECT_FALSE(engine.RegisterGlobalScript(text));
    // Only the beginning is compared, so whatever detail follows the fixed text does not matter.
    EXPECT_EQ(ReportMessages(project).back().rfind(message, 0), 0u)
        << ReportMessages(project).back();
  }
  // Without Initialize even a correct global script is refused.
  CScriptParsing unbound(&project);
  EXPECT_FALSE(unbound.RegisterGlobalScript(u"x = 1"));
}

TEST_F(ScriptParsingTest, LoadedEngineCallsByPageObjectAndFunction) {
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  // A loaded engine binds names through the page: a text without its node is refused.
  EXPECT_FALSE(engine.RegisterScript(nullptr, u"p", u"o.1", u"f", u"function f(a) return a end"));
  // Goes straight to the interface, past the front, so no return count is recorded for the
  // function.
  ASSERT_EQ(engine.GetInterface().RegisterScriptFunction(u"p", u"o.1", u"f", u"function",
                                                         u"function f(a) return a end"),
            0);
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o.1", u"f", u"3")), "")
      << "no return count recorded: no results asked";
  EXPECT_TRUE(ReportMessages(project).empty()) << ReportMessages(project).front();
  EXPECT_TRUE(engine.ExecuteFunction(u"p", u"o.1", u"f", u"3); os.exit(").IsEmpty());
  engine.RemoveScript(u"p", u"o.1", u"f");
  // Only the function is gone from the Lua side; the page and object tables are still there, or
  // at() would throw.
  EXPECT_TRUE(engine.GetInterface().GetPageTables().at(u"p").objects.at(u"o.1").functions.empty());
}

TEST_F(ScriptParsingTest, RepeatedCallsFollowEveryChangeOfTheFunction) {
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  const char16_t *text = u"function f(a) return a, a end";
  // Records that the text returns two values. Registering through the interface does not do this,
  // and without the count the calls below would ask for no results and give an empty text.
  engine.ScanFunction(u"p", u"o", u"f", text);
  ASSERT_EQ(engine.GetInterface().RegisterScriptFunction(u"p", u"o", u"f", u"function", text), 0);
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o", u"f", u"3")), "3,3");
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o", u"f", u"4")), "4,4");
  // A script that puts another function in the member's place is heard at the next call.
  ASSERT_TRUE(engine.GetInterface().RunChunk(u"p_o_f.f = function(a) return a * 10, 1 end", u"t"));
  // Two values are still asked for, as recorded from the first text: 3 * 10 and 1.
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o", u"f", u"3")), "30,1");
  engine.RemoveScript(u"p", u"o", u"f");
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o", u"f", u"3")), "");
  // ScanFunction is not called again, so the count of 2 recorded before the removal must still be
  // in place for the result below.
  ASSERT_EQ(engine.GetInterface().RegisterScriptFunction(u"p", u"o", u"f", u"function", text), 0);
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o", u"f", u"5")), "5,5")
      << "loaded again, with the return count of its text";
  engine.Initialize(&project);
  EXPECT_EQ(qm::ToUtf8(engine.ExecuteFunction(u"p", u"o", u"f", u"3")), "")
      << "a new state holds no function";
}

// The names come as plain texts: a caller that reuses one buffer for the next call's names (a
// request's text slot) must reach the function those name, not the last one called.
TEST_F(ScriptParsingTest, CallsFollowTheNamesTextNotItsBuffer) {
  CScriptParsing engine(&project);
  engine.Initialize(&project);
  // These functions return nothing and leave their result in the global last. The different
  // offsets tell which function ran and with what argument: 22 can only be g called with 2.
  const std::pair<const char16_t *, const char16_t *> functions[] = {
      {u"f", u"function f(a) last = a + 10 end"}, {u"g", u"function g(a) last = a + 20 end"}};
  for (const auto &[name, text] : functions)
    ASSERT_EQ(engine.GetInterface().RegisterScriptFunction(u"p", u"o", name, u"function", text), 0);
  ASSERT_TRUE(engine.RegisterGlobalScript(u"function h(a) last = a + 30 end"));
  const auto last = [&] { return qm::ToUtf8(engine.ExecuteString(u"last")); };
  // One buffer, one letter and its terminating zero, serves all the page calls. Its address never
  // changes, so a lookup that remembered the pointer instead of the text would run f again where g
  // is meant.
  char16_t function[2] = u"f";
  engine.ExecuteFunction(u"p", u"o", function, u"1");
  EXPECT_EQ(last(), "11");
  function[0] = u'g';
  engine.ExecuteFunction(u"p", u"o", function, u"2");
  EXPECT_EQ(last(), "22");
  engine.ExecuteFunction(nullptr, nullptr, u"h", u"4");
  EXPECT_EQ(last(), "34") << "null names are empty: a page-less function";
  function[0] = u'f';
  // Goes back to an earlier name after other calls: 5 + 10 gives 15.
  engine.ExecuteFunction(u"p", u"o", function, u"5");
  EXPECT_EQ(last(), "15");
  EXPECT_TRUE(ReportMessages(project).empty()) << ReportMessages(project).front();
}
TEST(ScriptParsingClose, DestroyingTheProjectStopsAnEndlessScript) {
  // The heard messages are kept outside the project, so clear what an earlier test may have left.
  qm::test::HeardMessages::Clear();
  auto project = std::make_unique<CQMRProject>();
  // The project's own reports are destroyed with it, so the messages have to be collected through
  // the callback.
  project->SetCallBackDebugMessage(qm::test::HeardMessages::Hear);
  CScriptParsing &engine = project->GetEventScriptParsing();
  engine.Initialize(project.get());
  // The script announces itself before it starts looping, which gives the test something to wait
  // for.
  ASSERT_TRUE(engine.RegisterGlobalScript(
      u"function spin()\n  PrintMessage('p', 'o', 'spinning')\n  while true do end\nend\n"));
  // The thread uses an engine that belongs to the project, so the project must not finish its
  // destruction while the script is still running.
  std::thread runner([&] { engine.ExecuteString(u"spin()"); });
  // A stop that comes before the script runs has nothing to stop.
  EXPECT_TRUE(qm::test::HeardMessages::Await("spinning"));
  // Sets a limit of 60 seconds for the close, so a script that is not stopped shows as a failure.
  // The join belongs inside, because the thread must have ended before the messages are examined.
  qm::test::FinishWithin(std::chrono::seconds(60), "the close", [&] {
    project.reset(); // returns only once the script has stopped
    runner.join();
  });
  EXPECT_TRUE(qm::test::HeardMessages::Await("error : ExecuteLuaScript : ", {}))
      << ::testing::PrintToString(qm::test::HeardMessages::Messages());
  for (const std::string &message : qm::test::HeardMessages::Messages()) {
    // The script's own "spinning" message is in the list too, so only the execution errors are
    // checked for the reason of the stop.
    if (message.rfind("error : ExecuteLuaScript : ", 0) == 0) {
      EXPECT_NE(message.find("interrupted: the project is closing"), std::string::npos) << message;
    }
  }
}

} // namespace
