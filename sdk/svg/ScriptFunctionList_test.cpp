/*
 * Checks how scripts are split into function records, edited by name and joined again. Most tests
 * parse a short script, then compare the names in the two lists, the exact record texts and the
 * messages collected by a project. The error cases run both parsers through one table. The helpers
 * turn lists, nullable texts and reports into plain strings and vectors, so that a whole result is
 * compared at once.
 */
#include "sdk/svg/ScriptFunctionList.h"

#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name is a fixed array, read up to its terminator.
std::vector<std::u16string> Names(CScriptFunctionList::FunctionList *list) {
  std::vector<std::u16string> names;
  for (const ScriptFunction &function : *list)
    names.emplace_back(function.name);
  return names;
}

// Maps null to a visible marker, so a missing function can be compared and printed without
// building a string from a null pointer.
std::u16string Text(const char16_t *text) {
  return text != nullptr ? std::u16string(text) : u"<null>";
}

std::vector<std::u16string> Messages(const CQMRProject &project) {
  std::vector<std::u16string> messages;
  for (const auto &report : project.GetReports())
    messages.emplace_back(report.message.View());
  return messages;
}

// Accepted names must match exactly. The rejected ones differ by case, by the missing underscore,
// by a trailing space or by one extra letter.
TEST(ScriptFunctionList, EventFunctionNames) {
  for (const char16_t *name :
       {u"_onclick", u"_onmouseover", u"_onmouseout", u"_onmousedown", u"_onmouseup",
        u"_onmousemove", u"_onfocusin", u"_onfocusout", u"_onactivate", u"_onload", u"_ontaskview",
        u"_ontask", u"_onmousewheel"})
    EXPECT_TRUE(IsEventFunctionName(name)) << std::string(name, name + 4);
  for (const char16_t *name : {u"", u"_OnClick", u"onclick", u"_onclick ", u"_ontasks"})
    EXPECT_FALSE(IsEventFunctionName(name));
  EXPECT_FALSE(IsEventFunctionName(nullptr));
}

// In helper the depth runs 1, 2, 3 at function, if and do, then 2, 1, 0 at the three ends, so only
// the last end closes the record.
TEST(ScriptFunctionList, SplitsLuaFunctionsIntoEventAndUserLists) {
  const CString script(u"function helper(a)\n  if a then do return 1 end end\nend\n"
                       u"-- function commented(x) end\n"
                       u"--[[ function blocked() end ]]\n"
                       u"function _onclick(evt)\n  helper(1)\nend");
  CQMRProject project;
  CScriptFunctionList list;
  list.ParseLuaScript(script, &project);
  EXPECT_EQ(Names(list.GetSystemFunctionList()), std::vector<std::u16string>{u"_onclick"});
  EXPECT_EQ(Names(list.GetUserFunctionList()), std::vector<std::u16string>{u"helper"});
  EXPECT_EQ(Text(list.GetFunctionScript(u"helper")),
            u"function helper(a)\n  if a then do return 1 end end\nend");
  // The line break and both comments after helper open the next record. The functions named inside
  // the comments make no record.
  EXPECT_EQ(Text(list.GetFunctionScript(u"_onclick")),
            u"\n-- function commented(x) end\n--[[ function blocked() end ]]\n"
            u"function _onclick(evt)\n  helper(1)\nend");
  EXPECT_TRUE(Messages(project).empty());
  // _onclick begins with its own line break; a second one would grow the script at every
  // save and read.
  EXPECT_EQ(std::u16string(list.GetScriptText().View()),
            Text(list.GetFunctionScript(u"_onclick")) + u"\n" +
                Text(list.GetFunctionScript(u"helper")));
  // The joined script now has _onclick first. Parsed again, both records begin with a line break,
  // so joining them adds nothing and the text stays the same.
  CScriptFunctionList again;
  again.ParseLuaScript(list.GetScriptText(), &project);
  EXPECT_EQ(again.GetScriptText(), list.GetScriptText());
}

// The anonymous function inside _onload must not count as a nested definition. Its braces take the
// depth to 2 and back to 1, and the last brace closes _onload at 0.
TEST(ScriptFunctionList, SplitsJavaScriptFunctionsByBraces) {
  const CString script(u"function _onload(){ var f = function (x) { return x; }; }\n"
                       u"// function commented() {}\n"
                       u"/* function blocked() { } */\n"
                       u"function calc(a,b){if(a){return b;}}");
  CQMRProject project;
  CScriptFunctionList list;
  list.ParseJavaScript(script, &project);
  EXPECT_EQ(Names(list.GetSystemFunctionList()), std::vector<std::u16string>{u"_onload"});
  EXPECT_EQ(Names(list.GetUserFunctionList()), std::vector<std::u16string>{u"calc"});
  EXPECT_EQ(Text(list.GetFunctionScript(u"_onload")),
            u"function _onload(){ var f = function (x) { return x; }; }");
  EXPECT_EQ(Text(list.GetFunctionScript(u"calc")),
            u"\n// function commented() {}\n/* function blocked() { } */\n"
            u"function calc(a,b){if(a){return b;}}");
  EXPECT_TRUE(Messages(project).empty());
}

// The null project also shows that parsing works without a receiver for messages.
TEST(ScriptFunctionList, ParsingReplacesWhatTheListHeld) {
  CScriptFunctionList list;
  list.ParseJavaScript(u"function a(){}", nullptr);
  list.ParseJavaScript(u"function b(){}", nullptr);
  EXPECT_FALSE(list.IsExistFunction(u"a"));
  EXPECT_TRUE(list.IsExistFunction(u"b"));
}

// One failing script: javaScript picks the parser, message is the complete expected report, and
// kept names the user functions that must survive the error.
struct ParseErrorCase {
  bool javaScript;
  const char16_t *script;
  std::u16string message;
  std::vector<std::u16string> kept;
};

// The scripts fail in three ways: a block still open at the end, a named function inside another,
// and a comment that is not closed. In the first one, function and if leave the depth at 2 when
// the text runs out.
TEST(ScriptFunctionList, ReportsUnbalancedScriptsAndKeepsWhatWasStored) {
  // The JavaScript parser uses this same text for a nested function; unmatched braces have a
  // message of their own.
  const std::u16string luaEnd = u"error : script end is not matched in pairs with code blocks ";
  const ParseErrorCase cases[] = {
      {false,
       u"function a() end function b() if x then",
       luaEnd + u"function a() end function b() "
                u"if x then",
       {u"a"}},
      {false,
       u"function a() end function b() function c() end end",
       luaEnd + u"function a() end function b() function c() end end",
       {u"a"}},
      {false,
       u"function a() end --[[ open",
       u"error : script comment block ]] is not find in codes",
       {u"a"}},
      {true,
       u"function a(){} function b(){ function c(){} }",
       luaEnd + u"function a(){} function b(){ function c(){} }",
       {u"a"}},
      {true,
       u"function a(){} /* open",
       u"error : script comment block */ is not find in codes",
       {u"a"}},
      {true,
       u"function a(){} function b(){ {",
       u"error : script {} is not matched in pairs with code blocks" +
           std::u16string(u"function a(){} function b(){ {"),
       {u"a"}},
  };
  for (const auto &c : cases) {
    CQMRProject project;
    CScriptFunctionList list;
    if (c.javaScript)
      list.ParseJavaScript(c.script, &project);
    else
      list.ParseLuaScript(c.script, &project);
    // Comparing the whole vector also proves that exactly one message was sent.
    EXPECT_EQ(Messages(project), std::vector<std::u16string>{c.message});
    EXPECT_EQ(Names(list.GetUserFunctionList()), c.kept);
  }
}

// Of 1500 characters 1023 remain, the last array element being the terminator.
TEST(ScriptFunctionList, LongNamesAreCut) {
  const std::u16string longName(1500, u'n');
  CScriptFunctionList list;
  list.ParseLuaScript(CString(u"function " + longName + u"() end"), nullptr);
  ASSERT_EQ(Names(list.GetUserFunctionList()).size(), 1u);
  EXPECT_EQ(Names(list.GetUserFunctionList())[0], longName.substr(0, 1023));
}

TEST(ScriptFunctionList, SetFunctionScriptAddsReplacesAndRemoves) {
  CScriptFunctionList list;
  // Removing a function that does not exist changes nothing and returns false.
  EXPECT_FALSE(list.SetFunctionScript(u"_onclick", u""));
  EXPECT_TRUE(list.SetFunctionScript(u"_onclick", u"function _onclick() end"));
  // No name is given, so the function is filed under the one found in its text.
  EXPECT_TRUE(list.SetFunctionScript(u"", u"function found(a) end"));
  EXPECT_TRUE(list.SetFunctionScript(u"other", u"function other() end"));
  EXPECT_EQ(Names(list.GetSystemFunctionList()), std::vector<std::u16string>{u"_onclick"});
  EXPECT_EQ(Names(list.GetUserFunctionList()), (std::vector<std::u16string>{u"found", u"other"}));

  // Replacing changes the text in place and adds no second record, as the joined script below
  // confirms.
  EXPECT_TRUE(list.SetFunctionScript(u"_onclick", u"function _onclick() x() end"));
  EXPECT_EQ(Text(list.GetFunctionScript(u"_onclick")), u"function _onclick() x() end");
  // None of these texts begins with a line break, so each gets one. The event function leads
  // although found and other were added before this replacement.
  EXPECT_EQ(std::u16string(list.GetScriptText().View()),
            u"\nfunction _onclick() x() end\nfunction found(a) end\nfunction other() end");

  // An empty text removes the record; the other user function stays.
  EXPECT_TRUE(list.SetFunctionScript(u"found", u""));
  EXPECT_FALSE(list.IsExistFunction(u"found"));
  EXPECT_EQ(Text(list.GetFunctionScript(u"found")), u"<null>");
  EXPECT_TRUE(list.IsExistFunction(u"other"));
  list.RemoveAll();
  EXPECT_FALSE(list.IsExistFunction(u"_onclick"));
  EXPECT_EQ(std::u16string(list.GetScriptText().View()), u"");
}

} // namespace
