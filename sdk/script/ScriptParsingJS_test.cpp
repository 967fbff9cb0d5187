#include "sdk/script/ScriptParsingJS.h"

#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const CString &text) { return qm::ToUtf8(text); }

std::vector<std::string> Messages(const CQMRProject &project) {
  std::vector<std::string> out;
  for (const CQMRProject::Report &report : project.GetReports())
    out.push_back(qm::ToUtf8(report.message));
  return out;
}

class ScriptParsingJSTest : public ::testing::Test {
protected:
  void SetUp() override { js.Initialize(&project); }

  CQMRProject project;
  CScriptParsingJS js{&project};
};

TEST_F(ScriptParsingJSTest, GlobalScriptRunsOnceItsBracesPair) {
  EXPECT_TRUE(js.RegisterGlobalScript(u"  function twice(x) { return x * 2; } // {\n"));
  EXPECT_EQ(Utf8(js.ExecuteString(u"twice(21)")), "42");
  EXPECT_FALSE(js.RegisterGlobalScript(u"function f() { if (1) { }"));
  EXPECT_FALSE(js.RegisterGlobalScript(u"function f() { return ) }"));
  const std::vector<std::string> messages = Messages(project);
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], "error : script {} is not matched in pairs with code blocks\n");
  EXPECT_EQ(messages.back().rfind("error : JScript.js compiIe (shell):1: SyntaxError", 0), 0u)
      << messages.back();
  // The global script runs again in the next load's context.
  ASSERT_TRUE(js.RegisterGlobalScript(u"var g = 3;"));
  js.GetEngine().Initialize(&project);
  EXPECT_EQ(Utf8(js.ExecuteString(u"g")), "3");
}

TEST_F(ScriptParsingJSTest, PageFunctionsAreCalledWithLiteralArguments) {
  ASSERT_TRUE(js.RegisterScript(nullptr, u"page1", u"r.1", u"_onclick",
                                u"function _onclick(a, b) { return a + ':' + b; }"));
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"page1", u"r.1", u"_onclick", u"1, 'x'")), "1:x");
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"page1", u"r.1", u"_onclick", u"x()")), "");
  EXPECT_FALSE(js.RegisterScript(nullptr, u"page1", u"r.1", u"f", u"function g() {}"));
  js.RemoveScript(u"page1", u"r.1", CString());
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"page1", u"r.1", u"_onclick", u"1, 2")), "");
  const std::vector<std::string> messages = Messages(project);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1], "error : function name f is not mismatch with script function g. \n");
  EXPECT_NE(messages[2].find("function not found."), std::string::npos);
}

TEST(ScriptParsingJSUnloaded, KeepsTextsUntilTheFirstLoad) {
  CQMRProject project;
  CScriptParsingJS js(&project);
  EXPECT_TRUE(js.RegisterScript(nullptr, u"p", u"", u"f", u"function f() { return 1; }"));
  EXPECT_NE(js.GetFunctionText(u"p", u"", u"f"), nullptr);
  EXPECT_EQ(Utf8(js.ExecuteFunction(u"p", u"", u"f", u"")), "");
  ASSERT_EQ(Messages(project).size(), 1u);
  EXPECT_NE(Messages(project)[0].find("engine is not loaded."), std::string::npos);
}

} // namespace
