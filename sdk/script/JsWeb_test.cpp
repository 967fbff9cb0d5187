// JavaScript page functions as browser text for the web export.
#include "sdk/script/ScriptParsingJS.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// main.svg: rect rect1 with the double variable speed and the script; int level on the page;
// structure-free.
class JsWebTest : public ::testing::Test {
protected:
  JsWebTest() {
    rect = page.Add(nullptr, DEF_NODE_RECT, u"rect1");
    page.Variable(rect, u"double", u"speed");
    page.Variable(nullptr, u"int", u"level");
    page.MapAll();
    cdata = static_cast<CSvgNodeCdata *>(page.Add(rect, DEF_NODE_CDATA, u""));
    js.Initialize(&project);
  }
  std::string Web(const char16_t *text) {
    return qm::ToUtf8(js.TranslateFunctionForWeb(cdata, u"main", u"rect1", u"_onclick", text));
  }

  qm::ScriptedAnswerer answers;
  CQMRProject project;
  TestPage page{&project, ProjectFileKind::Picture, u"picture\\main.svg"};
  CScriptParsingJS js{&project};
  CSvgNodeBase *rect = nullptr;
  CSvgNodeCdata *cdata = nullptr;
};

TEST_F(JsWebTest, PageVariablesGlobalsAndCallsTakeTheirBrowserForms) {
  const struct {
    const char16_t *script;
    const char *web;
  } cases[] = {
      {u"function _onclick(x) { speed = speed * x; }",
       "function _onclick(x) { rect1.speed = rect1.speed * x; }\n"},
      {u"function _onclick() { var v = GetValue(\"speed\") + GetValue(speed); }",
       "function _onclick() { var v = GetValue(\"rect1.speed\") + GetValue(\"rect1.speed\"); }\n"},
      {u"function _onclick() { x = @total + 1; }", "function _onclick() { x = \"@total\" + 1; }\n"},
      // The commented assignment ends its line: what follows it stays code.
      {u"function _onclick() { @total = 5; y = 2; }",
       "function _onclick() { //@total = 5;\n y = 2; }\n"},
      // Locals keep their names; comments go, their line feeds stay.
      {u"function _onclick() { var speed = 1; // speed {\n  return speed; }",
       "function _onclick() { var speed = 1; \n  return speed; }\n"},
      {u"function _onclick() { s = \"a//b\"; t = 'c//d'; }",
       "function _onclick() { s = \"a//b\"; t = 'c//d'; }\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Web(c.script), c.web) << qm::ToUtf8(c.script);
}

// Assignments to globals leave code that a JavaScript engine takes: over several lines, in a
// "for" header, as a step, at the end of a block.
TEST_F(JsWebTest, AssignedGlobalsLeaveValidJavaScript) {
  const struct {
    const char16_t *script;
    const char *web;
  } cases[] = {
      {u"function _onclick() { @g = add(1,\n 2); y = 2; }",
       "function _onclick() { //@g = add(1,\n// 2);\n y = 2; }\n"},
      {u"function _onclick() { for (@i = 0; @i < 3; @i++) { y = 1; } }",
       "function _onclick() { for (void 0/*@i = 0*/; \"@i\" < 3; void 0/*@i++*/) { y = 1; } }\n"},
      {u"function _onclick() { @n += 2; --@n; if (a) { @n = 1 } }",
       "function _onclick() { //@n += 2;\n //--@n;\n if (a) { //@n = 1 \n} }\n"},
      // A global's quoted name keeps its backslashes inside the string.
      {u"function _onclick() { ;@\\ }", "function _onclick() { ;\"@\\\\\" }\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.script));
    const std::string web = Web(c.script);
    EXPECT_EQ(web, c.web);
    EXPECT_EQ(qm::ToUtf8(js.GetEngine().ExecuteText(qm::FromUtf8(web))), "OK")
        << qm::ToUtf8(js.GetEngine().GetMessageText());
  }
}

TEST_F(JsWebTest, UnpairedBracesGiveNothing) {
  EXPECT_EQ(Web(u"function _onclick() { if (a) { }"), "");
  ASSERT_FALSE(project.GetReports().empty());
  EXPECT_EQ(qm::ToUtf8(project.GetReports().back().message),
            "error : rect1 end is not matched in pairs with code blocks \n");
}

} // namespace
