/*
 * Checks how scripts are split into functions, edited one by one and joined again. The largest
 * test runs a table of Lua and JavaScript texts, each with a fresh list and project, and compares
 * names, texts, messages and the joined text, then parses the joined text once more to see that it
 * stays the same. The others cover handler names, a second parse into one list, names read from a
 * text, the length limit and single edits. Names, Text and Messages turn lists, pointers and
 * reports into strings that the checks can compare.
 */
#include "sdk/page/ScriptFunctionList.h"

#include "sdk/project/QMRProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Names(CScriptFunctionList::FunctionList *list) {
  std::vector<std::u16string> names;
  for (const ScriptFunction &function : *list)
    names.emplace_back(function.name);
  return names;
}

// GetFunctionScript answers null for a name it does not hold; "<null>" keeps that apart from an
// empty text in a comparison.
std::u16string Text(const char16_t *text) {
  return text != nullptr ? std::u16string(text) : u"<null>";
}

std::vector<std::u16string> Messages(const CQMRProject &project) {
  std::vector<std::u16string> messages;
  for (const auto &report : project.GetReports())
    messages.emplace_back(report.message.View());
  return messages;
}

TEST(ScriptFunctionList, EventFunctionNames) {
  // On failure the message shows four characters of the name, "_onc" for "_onclick"; each name
  // here is longer than that.
  for (const char16_t *name :
       {u"_onclick", u"_onmouseover", u"_onmouseout", u"_onmousedown", u"_onmouseup",
        u"_onmousemove", u"_onfocusin", u"_onfocusout", u"_onactivate", u"_onload", u"_ontaskview",
        u"_ontask", u"_onmousewheel"})
    EXPECT_TRUE(IsEventFunctionName(name)) << std::string(name, name + 4);
  // Near misses: nothing at all, other capitals, no underscore, a trailing blank and one letter
  // too many. The match has to be exact.
  for (const char16_t *name : {u"", u"_OnClick", u"onclick", u"_onclick ", u"_ontasks"})
    EXPECT_FALSE(IsEventFunctionName(name));
  EXPECT_FALSE(IsEventFunctionName(nullptr));
}

// One parse: the names in each list, the text of each function in list order (event list
// first) and the messages, then the joined text.
struct SplitCase {
  const char16_t *label;
  bool javaScript;
  const char16_t *script;
  std::vector<std::u16string> events;
  // Names in the order they were stored, which is the order of the closing "end" or "}" in the
  // script.
  std::vector<std::u16string> functions;
  std::vector<std::u16string> texts;
  // In the order of reporting. A nested function or unmatched blocks give two entries, the error
  // and then the whole script; an open comment gives the error alone.
  std::vector<std::u16string> messages;
  std::u16string joined;
};

// Has a blank before the line feed that kOpenLua lacks, which is all that tells the two errors
// apart.
const std::u16string kNested = u"error : script end is not matched in pairs with code blocks \n";
const std::u16string kOpenLua = u"error : script end is not matched in pairs with code blocks\n";

TEST(ScriptFunctionList, SplitsScriptsAsTheTokenRulesSay) {
  // Depth goes 1, 2, 1, 0. The inner name replaces the outer one on the way, so the whole text is
  // filed under "inner". The rows keep pointers into these strings, which therefore have to
  // outlive the table.
  const std::u16string nested = u"function outer()\n  function inner() end\nend\n";
  // "end," is one token and closes nothing, so depth goes 1, 2, 1 and never returns to zero: no
  // function is stored and the blocks count as unmatched.
  const std::u16string comma = u"function f() if x then y() end, end";
  const std::u16string jsOpen = u"function a(){} /* open\nfunction b(){}";
  const SplitCase cases[] = {
      {u"comment line, then _onclick and calc", false,
       u"-- handlers\nfunction _onclick()\n  calc(1)\nend\nfunction calc(a)\n  return a\nend\n",
       {u"_onclick"}, {u"calc"},
       {u"-- handlers\nfunction _onclick()\n  calc(1)\nend\n",
        u"function calc(a)\n  return a\nend\n"},
       {}, u"-- handlers\nfunction _onclick()\n  calc(1)\nend\nfunction calc(a)\n  return a\nend"},
      {u"anonymous function passed to a call", false,
       u"function f()\n  table.sort(t, function (a, b) return a < b end)\nend",
       {}, {u"f"}, {u"function f()\n  table.sort(t, function (a, b) return a < b end)\nend"},
       {}, u"function f()\n  table.sort(t, function (a, b) return a < b end)\nend"},
      {u"named function inside a function", false, nested.c_str(), {}, {u"inner"},
       {nested}, {kNested, nested}, u"function outer()\n  function inner() end\nend"},
      {u"end with a comma is no keyword", false, comma.c_str(), {}, {}, {}, {kOpenLua, comma},
       u""},
      {u"statements after the last end belong to no item", false,
       u"function f() end\nx = 1\nprint(x)", {}, {u"f"}, {u"function f() end\n"}, {},
       u"function f() end"},
      {u"block comment without blanks", false, u"--[[note]]function g() end", {}, {u"g"},
       {u"--[[note]]function g() end"}, {}, u"--[[note]]function g() end"},
      {u"block comment never closed", false, u"function a() end --[[ open\nfunction b() end",
       {}, {u"a"}, {u"function a() end "},
       {u"error : script comment block ]] is not find in codes\n"}, u"function a() end"},
      {u"keyword in a string still counts", false, u"function f() print(\" do \") end end",
       {}, {u"f"}, {u"function f() print(\" do \") end end"}, {},
       u"function f() print(\" do \") end end"},
      {u"capitalised End is no keyword", false, u"function f() End", {}, {}, {},
       {kOpenLua, u"function f() End"}, u""},
      {u"JavaScript handler with nested braces", true,
       u"function _onload() { if (a) { b(); } }\nfunction calc(x) { return {v: x}; }",
       {u"_onload"}, {u"calc"},
       {u"function _onload() { if (a) { b(); } }", u"\nfunction calc(x) { return {v: x}; }"},
       {}, u"function _onload() { if (a) { b(); } }\nfunction calc(x) { return {v: x}; }"},
      {u"JavaScript comments hide functions", true,
       u"// function x() {}\nfunction a(){}\n/* function y() {} */\nfunction b(){}", {},
       {u"a", u"b"},
       {u"// function x() {}\nfunction a(){}", u"\n/* function y() {} */\nfunction b(){}"}, {},
       u"// function x() {}\nfunction a(){}\n/* function y() {} */\nfunction b(){}"},
      {u"JavaScript comment never closed", true, jsOpen.c_str(), {}, {u"a"},
       {u"function a(){}"},
       std::vector<std::u16string>(6, u"error : script comment block */ is not find in codes\n"),
       u"function a(){}"},
      {u"JavaScript braces left open", true, u"function a(){} function b(){ {", {}, {u"a"},
       {u"function a(){}"},
       {u"error : script {} is not matched in pairs with code blocks\n",
        u"function a(){} function b(){ {"},
       u"function a(){}"},
  };
  for (const SplitCase &c : cases) {
    SCOPED_TRACE(std::string(c.label, c.label + std::char_traits<char16_t>::length(c.label)));
    // A project of its own for each case, so the messages of one case do not count in the next.
    CQMRProject project;
    CScriptFunctionList list;
    if (c.javaScript)
      list.ParseJavaScript(c.script, &project);
    else
      list.ParseLuaScript(c.script, &project);
    EXPECT_EQ(Names(list.GetSystemFunctionList()), c.events);
    EXPECT_EQ(Names(list.GetUserFunctionList()), c.functions);
    std::vector<std::u16string> texts;
    // The order of GetScriptText, handlers first, so texts and joined text can be read side by
    // side.
    for (auto *functions : {list.GetSystemFunctionList(), list.GetUserFunctionList()})
      for (const ScriptFunction &function : *functions)
        texts.emplace_back(function.text.View());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(Messages(project), c.messages);
    EXPECT_EQ(std::u16string(list.GetScriptText().View()), c.joined);
    // Parsing the joined text again gives the same text: saving a script does not grow it.
    CScriptFunctionList again;
    // The nested case would report its error again here; the null project drops it, as this round
    // is about the text alone.
    if (c.javaScript)
      again.ParseJavaScript(list.GetScriptText(), nullptr);
    else
      again.ParseLuaScript(list.GetScriptText(), nullptr);
    EXPECT_EQ(std::u16string(again.GetScriptText().View()), c.joined);
  }
}

TEST(ScriptFunctionList, ParsingReplacesWhatTheListHeld) {
  CScriptFunctionList list;
  list.ParseJavaScript(u"function a(){}", nullptr);
  list.ParseJavaScript(u"function b(){}", nullptr);
  // Would still be found if the second parse added to the list instead of clearing it first.
  EXPECT_FALSE(list.IsExistFunction(u"a"));
  EXPECT_TRUE(list.IsExistFunction(u"b"));
  EXPECT_FALSE(list.IsExistFunction(u"B")) << "names compare exactly";
}

TEST(ScriptFunctionList, FunctionNameIsTheWordAfterTheKeyword) {
  // In "function(a) end" the "(" is a delimiter, so the next word is the parameter "a". Without
  // the keyword, or without any text, the name is empty.
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"function calc(a) end", u"calc"},
      {u"local x = 1\nfunction  spaced (a) end", u"spaced"},
      {u"function(a) end", u"a"},
      {u"x = 1", u""},
      {u"", u""},
  };
  for (const auto &[text, name] : cases)
    EXPECT_EQ(std::u16string(CScriptFunctionList::GetFunctionName(text).View()), name);
}

TEST(ScriptFunctionList, LongNamesAreCut) {
  // More than ScriptFunction::name can hold: of its 1024 places the last is for the null, so 1023
  // characters remain.
  const std::u16string longName(1500, u'n');
  CScriptFunctionList list;
  list.ParseLuaScript(CString(u"function " + longName + u"() end"), nullptr);
  ASSERT_EQ(Names(list.GetUserFunctionList()).size(), 1u);
  EXPECT_EQ(Names(list.GetUserFunctionList())[0], longName.substr(0, 1023));
}

TEST(ScriptFunctionList, SetFunctionScriptAddsReplacesAndRemoves) {
  CScriptFunctionList list;
  // An empty text asks for removal. There is no "_onclick" yet, so the answer is false and nothing
  // is added.
  EXPECT_FALSE(list.SetFunctionScript(u"_onclick", u""));
  EXPECT_TRUE(list.SetFunctionScript(u"_onclick", u"function _onclick() end"));
  // No item has an empty name, so a new one is added and takes "found" from its text.
  EXPECT_TRUE(list.SetFunctionScript(u"", u"function found(a) end"));
  EXPECT_TRUE(list.SetFunctionScript(u"other", u"function other() end"));
  EXPECT_EQ(Names(list.GetSystemFunctionList()), std::vector<std::u16string>{u"_onclick"});
  EXPECT_EQ(Names(list.GetUserFunctionList()), (std::vector<std::u16string>{u"found", u"other"}));

  // Changes the text of the existing item, so the joined text below holds "_onclick" once, in
  // front of the plain functions.
  EXPECT_TRUE(list.SetFunctionScript(u"_onclick", u"function _onclick() x() end"));
  EXPECT_EQ(Text(list.GetFunctionScript(u"_onclick")), u"function _onclick() x() end");
  EXPECT_EQ(std::u16string(list.GetScriptText().View()),
            u"function _onclick() x() end\nfunction found(a) end\nfunction other() end");
  // An empty name with a handler's text files the new item under that name in the list of
  // plain functions.
  EXPECT_TRUE(list.SetFunctionScript(u"", u"function _onload() end"));
  EXPECT_EQ(Names(list.GetUserFunctionList()),
            (std::vector<std::u16string>{u"found", u"other", u"_onload"}));

  // Here the empty text meets an existing item and removes it; its neighbour "other" has to stay.
  EXPECT_TRUE(list.SetFunctionScript(u"found", u""));
  EXPECT_FALSE(list.IsExistFunction(u"found"));
  EXPECT_EQ(Text(list.GetFunctionScript(u"found")), u"<null>");
  EXPECT_TRUE(list.IsExistFunction(u"other"));
  list.RemoveAll();
  EXPECT_FALSE(list.IsExistFunction(u"_onclick"));
  EXPECT_EQ(std::u16string(list.GetScriptText().View()), u"");
}

} // namespace
