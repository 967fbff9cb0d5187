/*
 * Tests how the script node keeps two things apart: the function list, filled by splitting a text,
 * and the stored text, which changes when it is set directly or rebuilt from the list. The saving
 * tests compare whole outputs, including the splitting of "]]>" and the function order of the web
 * export. Page and project are attached only where a test needs reports, a script type or an
 * export, so the remaining tests also show what a detached node can do.
 */
#include "sdk/svg/SvgNodeCdata.h"

#include "platform/Ui.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeScript.h"
#include "tests/support/SvgNodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string Text(const char16_t *text) {
  return text != nullptr ? std::u16string(text) : u"<null>";
}

// Returns the messages in report order, so one comparison checks their wording, their order and
// that nothing else was reported.
std::vector<std::u16string> Messages(const CQMRProject &project) {
  std::vector<std::u16string> messages;
  for (const auto &report : project.GetReports())
    messages.emplace_back(report.message.View());
  return messages;
}

TEST(SvgNodeCdata, FreshNode) {
  CSvgNodeCdata node;
  EXPECT_EQ(node.Get_pg_type(), 7);
  EXPECT_EQ(std::u16string(node.Get_pg_nodename()), u"#cdata-section");
  EXPECT_EQ(node.Get_text(), nullptr);
  EXPECT_TRUE(node.GetSystemFunctionList()->empty());
  EXPECT_TRUE(node.GetUserFunctionList()->empty());
  EXPECT_EQ(std::u16string(node.GetScriptname().View()), u"");
  node.Set_id(u"not-written");
  // The id is set but does not appear, because this node's SaveAttribute writes the section alone
  // and does not call the base.
  EXPECT_EQ(SavedText(node), u"\n<![CDATA[]]>");
}

TEST(SvgNodeCdata, HasOnlyTheBasesAttributes) {
  CSvgNodeCdata node;
  EXPECT_TRUE(node.SetAttribute(u"id", u"c1"));
  EXPECT_FALSE(node.SetAttribute(u"text", u"x"));
  VariableStruct var;
  EXPECT_FALSE(node.GetAttribute(u"text", &var));
  EXPECT_EQ(var.pValue, nullptr);
  EXPECT_EQ(node.Get_text(), nullptr);
}

TEST(SvgNodeCdata, SplittingLeavesTheStoredTextUntilRebuilt) {
  CSvgNodeCdata node;
  node.Set_text(u"old");
  node.SetScriptText(u"text/lua", u"function _onclick() end function f() end");
  // This check has to come before GetScriptText is called below, since that call replaces the
  // stored "old" with the rebuilt text.
  EXPECT_EQ(Text(node.Get_text()), u"old");
  EXPECT_TRUE(node.IsExistFunction(u"_onclick"));
  EXPECT_EQ(Text(node.GetFunctionScript(u"f")), u"function f() end");
  // The two functions were separated by a space in the source; the rebuilt text puts a line break
  // between them.
  EXPECT_EQ(Text(node.GetScriptText()), u"function _onclick() end\nfunction f() end");
  EXPECT_EQ(Text(node.Get_text()), Text(node.GetScriptText()));
  node.Set_text(u"replaced");
  EXPECT_EQ(Text(node.Get_text()), u"replaced");
  // Set_text touches the stored text alone, so the function list still holds "f".
  EXPECT_TRUE(node.IsExistFunction(u"f"));
}

TEST(SvgNodeCdata, SplitsByScriptTypeAndReportsUnknownTypes) {
  CQMRProject project;
  SetActiveProject(&project);
  CSvgHandler page;
  page.SetProjectClass(&project);
  CSvgNodeCdata node;
  node.SetSvgHandler(&page);
  node.SetScriptText(u"text/javascript", u"function _onload(){ go(); }");
  EXPECT_EQ(Text(node.GetFunctionScript(u"_onload")), u"function _onload(){ go(); }");
  // The capital "L" makes the type unknown. The text is then not split at all, and the list from
  // the previous call stays in place.
  node.SetScriptText(u"text/Lua", u"function other() end");
  EXPECT_TRUE(node.IsExistFunction(u"_onload"));
  EXPECT_FALSE(node.IsExistFunction(u"other"));
  // Two opening braces and no closing one give two reports, first the error and then the text
  // concerned.
  node.SetScriptText(u"text/javascript", u"function a(){ {");
  EXPECT_EQ(Messages(project),
            (std::vector<std::u16string>{
                u"Unknown Script Type",
                u"error : script {} is not matched in pairs with code blocks\n",
                u"function a(){ {"}));
  SetActiveProject(nullptr);
}

TEST(SvgNodeCdata, ParsesWithoutReportsWhenNotOnAPage) {
  CQMRProject project;
  SetActiveProject(&project);
  CSvgNodeCdata node;
  // The Lua text is incomplete and a project is active, but the node has no handler, so the parser
  // is given a null project and nothing is reported.
  node.SetScriptText(u"text/lua", u"function a() if x then");
  EXPECT_TRUE(Messages(project).empty());
  SetActiveProject(nullptr);
}

TEST(SvgNodeCdata, SetFunctionScriptRebuildsTheText) {
  CSvgNodeCdata node;
  node.SetScriptText(u"text/javascript", u"function f(){ }");
  // An empty script for a function that is not in the list changes nothing, so the text is not
  // rebuilt and stays null.
  EXPECT_FALSE(node.SetFunctionScript(u"_onclick", u""));
  EXPECT_EQ(node.Get_text(), nullptr);
  EXPECT_TRUE(node.SetFunctionScript(u"_onclick", u"function _onclick(){ a(); }"));
  EXPECT_EQ(node.GetSystemFunctionList()->size(), 1u);
  // "_onclick" was added after "f" but comes first, because event functions precede the others in
  // the rebuilt text.
  EXPECT_EQ(Text(node.Get_text()), u"function _onclick(){ a(); }\nfunction f(){ }");
  // For a function that exists, an empty script means removal, and the text is rebuilt without it.
  EXPECT_TRUE(node.SetFunctionScript(u"_onclick", u""));
  EXPECT_FALSE(node.IsExistFunction(u"_onclick"));
  EXPECT_EQ(Text(node.Get_text()), u"function f(){ }");
}

TEST(SvgNodeCdata, SavesTheRebuiltScriptAndKeepsTheSectionWellFormed) {
  CSvgNodeCdata node;
  node.Set_text(u"stale");
  // Holds one "]]>" that must be split and one "]]" followed by ";" that must stay as it is.
  node.SetScriptText(u"text/javascript", u"function f(){ var s = \"a]]>b\" + t[u[0]]; }");
  EXPECT_EQ(SavedText(node, u"\t"),
            u"\t\n<![CDATA[function f(){ var s = \"a]]]]><![CDATA[>b\" + t[u[0]]; }]]>");
  // The split exists in the written output alone; the stored text keeps the plain "]]>".
  EXPECT_EQ(Text(node.Get_text()), u"function f(){ var s = \"a]]>b\" + t[u[0]]; }");
}

struct WebExport {
  bool result;
  std::u16string text;
};

WebExport SaveWeb(CSvgNodeCdata &node) {
  qm::MemoryWriter out;
  const bool result = node.SaveAttributeWeb(&out, u"");
  std::u16string text;
  const auto &bytes = out.Bytes();
  // Joins two bytes into one UTF-16 unit, low byte first: 0x3C then 0x00 gives "<". An odd last
  // byte would be ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return {result, text};
}

TEST(SvgNodeCdata, WebExportOrdersFunctionsAndTellsOfTaskView) {
  CSvgHandler page;
  CSvgNodeScript script;
  script.Set_type(u"text/javascript");
  CSvgNodeCdata node;
  node.SetSvgHandler(&page);
  node.SetParent(&script);
  node.SetScriptText(u"text/javascript", u"function _onclick(){ a(); }");
  WebExport web = SaveWeb(node);
  EXPECT_FALSE(web.result);
  EXPECT_EQ(web.text, u"<![CDATA[\nfunction _onclick(){ a(); }\n]]>");

  // The functions are given out of order on purpose. They come out as _onclick, _onload, f and
  // _ontaskview, while _ontask is left out, and the "]]>" inside _onclick is split as in a normal
  // save.
  node.SetScriptText(u"text/javascript",
                     u"function _ontaskview(){ t(); }\nfunction f(){ g(); }\n"
                     u"function _ontask(){ never(); }\nfunction _onload(){ l(); }\n"
                     u"function _onclick(){ s = \"]]>\"; }");
  web = SaveWeb(node);
  EXPECT_TRUE(web.result);
  EXPECT_EQ(web.text, u"<![CDATA[\n\nfunction _onclick(){ s = \"]]]]><![CDATA[>\"; }"
                      u"\nfunction _onload(){ l(); }\nfunction f(){ g(); }"
                      u"function _ontaskview(){ t(); }\n]]>");
}

TEST(SvgNodeCdata, WebExportSkipsLuaAndNodesOfNoPage) {
  CSvgHandler page;
  CSvgNodeScript script;
  CSvgNodeCdata node;
  node.SetParent(&script);
  node.SetScriptText(u"text/lua", u"function _ontaskview() end");
  {
    // Receives the message box so that the test can read its text. The handler is checked before
    // the script type, so the message appears even though the script is Lua.
    qm::ScriptedAnswerer answers;
    const WebExport web = SaveWeb(node);
    EXPECT_FALSE(web.result);
    EXPECT_EQ(web.text, u"");
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(std::u16string(answers.Messages()[0].text.View()), u"핸들러 정보가 없습니다.");
  }
  node.SetSvgHandler(&page);
  // Now the handler is present and the parent's type decides. No type was set on the script
  // element, so the empty output shows that it starts as "text/lua".
  const WebExport web = SaveWeb(node);
  EXPECT_FALSE(web.result);
  EXPECT_EQ(web.text, u"");
}

TEST(SvgNodeCdata, ExtractFunctionScript) {
  const std::pair<const char16_t *, std::u16string> cases[] = {
      {u"function f(a) { return a; }", u"{ return a; }"},
      {u"no braces", u"no braces"},
      {u"", u""},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(std::u16string(CSvgNodeCdata::ExtractFunctionScript(text).View()), expected);
}

TEST(SvgNodeCdata, CloneCopiesTheStoredTextOnly) {
  CSvgNodeCdata source;
  source.Set_id(u"src");
  source.SetScriptname(u"name");
  source.SetScriptText(u"text/lua", u"function f() end");
  // Set after the split so that the stored text and the function list differ; the clone must
  // receive "stored", not a text rebuilt from "f".
  source.Set_text(u"stored");
  CSvgNodeCdata target;
  target.Clone(&source);
  EXPECT_EQ(std::u16string(target.Get_id()), u"src");
  EXPECT_EQ(Text(target.Get_text()), u"stored");
  EXPECT_FALSE(target.IsExistFunction(u"f"));
  EXPECT_EQ(std::u16string(target.GetScriptname().View()), u"");

  CSvgNodeCdata empty;
  // Cloning from a node that has no stored text clears the target's text back to null instead of
  // keeping the old one.
  target.Clone(&empty);
  EXPECT_EQ(target.Get_text(), nullptr);
}

} // namespace
