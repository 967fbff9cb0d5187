/*
 * Runs the JavaScript front against a real project: scripts are registered, evaluated through
 * ExecuteString, and refusals are read back from the project's reports. The fixture initializes
 * the engine before each of its tests, so scripts run for real there. The closing test builds its
 * own engine without Initialize, to show what is kept and what is reported before a load. The path
 * and page index checks work on the recorded names alone and run no script.
 */
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/project/QMRProject.h"
#include "tests/support/ReportMessages.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScriptParsingJSTest : public ::testing::Test {
protected:
  void SetUp() override { js.Initialize(&project); }

  // Declared before js, which is built with its address: members are destroyed in reverse order,
  // so the engine goes while the project still exists.
  CQMRProject project;
  CScriptParsingJS js{&project};
};

TEST_F(ScriptParsingJSTest, GlobalScriptRunsOnceItsBracesPair) {
  // The brace after the comment mark is not counted; otherwise this text would have two openings
  // against one closing.
  EXPECT_TRUE(js.RegisterGlobalScript(u"  function twice(x) { return x * 2; } // {\n"));
  EXPECT_EQ(Utf8(js.ExecuteString(u"twice(21)")), "42");
  EXPECT_FALSE(js.RegisterGlobalScript(u"function f() { if (1) { }"));
  // The braces pair here, so the refusal comes from compiling the stray parenthesis, not from the
  // pairing check.
  EXPECT_FALSE(js.RegisterGlobalScript(u"function f() { return ) }"));
  const std::vector<std::string> messages = ReportMessages(project);
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], "error : script {} is not matched in pairs with code blocks\n");
  EXPECT_EQ(messages.back().rfind("error : JScript.js compiIe (shell):1: SyntaxError", 0), 0u)
      << messages.back();
  // The global script runs again in the next load's context.
  ASSERT_TRUE(js.RegisterGlobalScript(u"var g = 3;"));
  js.GetEngine().Initialize(&project);
  EXPECT_EQ(Utf8(js.ExecuteString(u"g")), "3");
}

TEST_F(ScriptParsingJSTest, ReadsTheReservedWordsShippedBesideTheProgram) {
  for (const char16_t *word :
       {u"function", u"var", u"let", u"return", u"Math.floor", u".length", u".push", u"print"})
    EXPECT_EQ(js.GetReservedWords().count(word), 1u) << Utf8(word);
  EXPECT_EQ(js.GetReservedWords().count(u"Keywords"), 0u) << "a comment line was read";
  for (const std::string &message : ReportMessages(project))
    EXPECT_EQ(message.find("Can not find v8 init file"), std::string::npos) << message;
}

TEST_F(ScriptParsingJSTest, RemovingAnObjectOrFunctionDropsOnlyItsOwnPaths) {
  // Rect1 is a prefix of Rect10 and blink of blinker, so a removal that compared only the
  // beginnings of paths would take too much.
  for (const auto &[object, function] :
       std::vector<std::pair<const char16_t *, const char16_t *>>{{u"Rect1", u"_onclick"},
                                                                  {u"Rect1", u"blink"},
                                                                  {u"Rect10", u"_onclick"},
                                                                  {u"Rect10", u"blinker"},
                                                                  {u"Rect10", u"blink"}})
    js.UpdateFunctionList(u"Main", object, function, true);
  js.UpdateFunctionList(u"Main", CString(), u"init", true);
  // A function without a page gets no entry among the paths, as the expected list below shows.
  js.UpdateFunctionList(CString(), CString(), u"helper", true);
  js.RemoveScript(u"Main", u"Rect1", CString());
  js.RemoveScript(u"Main", u"Rect10", u"blink");
  std::vector<std::string> paths;
  for (const CString &path : js.GetFunctionPaths())
    paths.push_back(Utf8(path));
  EXPECT_EQ(paths,
            (std::vector<std::string>{"Main.Rect10._onclick", "Main.Rect10.blinker", "Main.init"}));
  ASSERT_EQ(js.GetPageIndex().size(), 1u);
  // Six paths were listed under Main; removing Rect1 takes two and Rect10.blink one, so the page's
  // last entry is at position 3, counted from 1.
  EXPECT_EQ(js.GetPageIndex()[0].end, 3);
  js.RemoveScript(CString(), CString(), u"helper");
  js.UpdateFunctionList(CString(), CString(), u"helper", true);
  js.UpdateFunctionList(CString(), CString(), u"helper", true);
  // The answer is the position counted from 1 in the list passed in, so the second entry gives 2.
  EXPECT_EQ(js.FindName(u"helper", {u"x", u"helper"}, 2, CString()), 2);
}

TEST_F(ScriptParsingJSTest, GlobalScriptRecordsItsFunctionsAndRefusesNestedOnes) {
  ASSERT_TRUE(
      js.RegisterGlobalScript(u"function add(a, b) { if (a) { a = a + 0; } return a + b; }\n"
                              u"scale = function (x) { return x * 2; };\n"
                              u"var obj = { k: 1 };\n"));
  std::vector<std::string> names;
  for (const auto &entry : js.GetGlobalReturnCounts())
    names.push_back(Utf8(entry.first));
  // Both a declaration and a function assigned to a name are recorded; the braces of the if block
  // and of the object literal add no names.
  EXPECT_EQ(names, (std::vector<std::string>{"add", "scale"}));
  EXPECT_EQ(Utf8(js.ExecuteString(u"add(1, 2) + scale(4)")), "11");

  EXPECT_FALSE(js.RegisterGlobalScript(u"function outer() { function inner() { } }"));
  // A brace inside a string counts as well: two openings against one closing.
  EXPECT_FALSE(js.RegisterGlobalScript(u"function f() { var s = \"{\"; }"));
  const std::vector<std::string> messages = ReportMessages(project);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "error :JScript.js end is not matched in pairs with code blocks");
  EXPECT_EQ(messages[1], "error : script {} is not matched in pairs with code blocks\n");
}

TEST_F(ScriptParsingJSTest, GlobalScriptNodeCallsAreTranslated) {
  ASSERT_TRUE(js.RegisterGlobalScript(
      u"function fill(id) { return document.getElementById(id).getAttribute('fill'); }"));
  // The function's own source shows what was compiled: the inner getElementById call became
  // GetNodePointer(id), which then became the first argument of GetNodeAttribute.
  EXPECT_EQ(Utf8(js.ExecuteString(u"fill.toString()")),
            "function fill(id) { return GetNodeAttribute(GetNodePointer(id),'fill'); }");
  EXPECT_FALSE(js.RegisterGlobalScript(u"function f(n) { n.setAttribute('fill'; }"));
  ASSERT_FALSE(ReportMessages(project).empty());
  // The report quotes the call from its object up to where the closing parenthesis was missed.
  EXPECT_EQ(ReportMessages(project).back(), "error : n.setAttribute('fill' : breace pair \")\"\n");
}

// A "//" inside a string of either quote stays; a comment goes, its line feed kept, so the
// next line stays a line of its own and line numbers hold.
TEST_F(ScriptParsingJSTest, GlobalScriptLineCommentsKeepStringsAndLineFeeds) {
  ASSERT_TRUE(js.RegisterGlobalScript(u"var a = \"x//y\"; // note\n"
                                      u"var b = 'p//q'; // note\n"
                                      u"var c = 3\n"));
  EXPECT_EQ(Utf8(js.ExecuteString(u"a + b + c")), "x//yp//q3");
  EXPECT_FALSE(js.RegisterGlobalScript(u"var d = 1; // one\n// two\nvar e = 2;\nvar f = ;\n"));
  const std::vector<std::string> messages = ReportMessages(project);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("error : JScript.js compiIe (shell):4: SyntaxError", 0), 0u)
      << messages.back();
}

TEST(ScriptParsingJSUnloaded, KeepsTextsUntilTheFirstLoad) {
  CQMRProject project;
  CScriptParsingJS js(&project);
  // Before a load, a null node is accepted and the text is only stored.
  EXPECT_TRUE(js.RegisterScript(nullptr, u"p", u"", u"f", u"function f() { return 1; }"));
  EXPECT_NE(js.GetFunctionText(u"p", u"", u"f"), nullptr);
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"p", u"", u"f", u"")), "");
  ASSERT_EQ(ReportMessages(project).size(), 1u);
  EXPECT_NE(ReportMessages(project)[0].find("engine is not loaded."), std::string::npos);
}

} // namespace
