/*
 * Checks the rewriting purely as text: a short script goes through the passes in a fixed order and
 * the result is compared with the exact expected string. No script is executed, so variables can
 * sit at invented round addresses that make the expected texts easy to work out. The fixture keeps
 * the variables by name, and Bind derives from them the read forms and the write targets that the
 * passes take.
 */
#include "sdk/script/JsAccessRewriting.h"

#include "sdk/core/DataType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The address is a number stored as a pointer: it may be printed into a text but never read
// through.
VariableStruct Var(int type, std::intptr_t address, int count = 1, const char16_t *dims = u"",
                   int size = 0) {
  VariableStruct var;
  var.type = type;
  var.pValue = reinterpret_cast<void *>(address);
  var.count = count;
  var.SetDimensionText(dims);
  var.size = size;
  return var;
}

// Page main, object tank1: level a double at 1000, flow and hist four doubles at 2000 and
// 4000, s1 and s2 structures of 24 bytes at 5000 and 6000; n is a local.
class JsAccessRewritingTest : public ::testing::Test {
protected:
  JsAccessRewritingTest() {
    vars[u"level"] = Var(DEF_DOUBLE, 1000);
    vars[u"flow"] = Var(DEF_DOUBLE, 2000, 4, u"[4]");
    vars[u"hist"] = Var(DEF_DOUBLE, 4000, 4, u"[4]");
    vars[u"s1"] = Var(DEF_STRUCT, 5000, 1, u"", 24);
    vars[u"s2"] = Var(DEF_STRUCT, 6000, 1, u"", 24);
  }
  // The passes of one registration over a statement, for the words it names.
  std::string Bind(const CString &text, const std::vector<CString> &variables,
                   const std::vector<CString> &written, const std::vector<CString> &called) {
    // A miss returns false, which the named-call pass reports as InvalidParameter.
    const VariableResolver resolve = [&](const CString &name, VariableStruct &var) {
      const auto found = vars.find(name);
      if (found == vars.end())
        return false;
      var = found->second;
      return true;
    };
    // The opening supplies the brace at which RewriteJsAssignments starts. Named calls run before
    // the assignments add SetValue calls of their own.
    CString working = u"function f() {" + text;
    for (const CString &function : called)
      working = RewriteJsNamedCalls(working, function, u"main", u"tank1", resolve,
                                    [&](NamedCallProblem) { ++problems; });
    std::map<CString, CString> reads;
    WrittenVariables targets;
    // The keys keep their & and index, because that is the word the passes look up. Only the
    // descriptor is found by the bare name, so &hist leads to hist and flow[n] to flow; a name
    // missing from vars makes at throw.
    for (const CString &name : variables) {
      CString base = name;
      if (base[0] == u'&')
        base = base.Mid(1);
      if (base.Find(u'[') >= 0)
        base = base.Left(base.Find(u'['));
      const VariableStruct var = vars.at(base);
      // A structure is entered even when it is only read, because a copy looks up its source in
      // the same map: s1 = s2 needs both. Other variables become targets only when listed as
      // written.
      if (var.type == DEF_STRUCT ||
          std::find(written.begin(), written.end(), name) != written.end())
        targets[name] = std::make_unique<VariableStruct>(var);
      if (var.type != DEF_STRUCT)
        reads[name] = MakeJsReadExpression(name, var);
    }
    working = RewriteJsAssignments(working, targets);
    // The second round reaches names that the first one inserted, such as a variable used as an
    // index within an array form.
    working =
        ReplaceJsScriptTokens(ReplaceJsScriptTokens(working, reads, reserved), reads, reserved);
    // Cuts off the 14 characters of the opening added above, which no pass changes.
    return qm::ToUtf8(working.Mid(14));
  }

  std::map<CString, VariableStruct> vars;
  std::map<CString, int> reserved{{u".push", 1}, {u".length", 1}};
  int problems = 0;
};

// In the expected texts 2 is the type code of a double and 3 that of a structure. (1*n)*8 is the
// index times the 8 bytes of a double, so flow[2] lies 16 bytes after 2000. Blanks count too: the
// value in { level = 1 } is taken up to the brace, including the blank before it.
TEST_F(JsAccessRewritingTest, WorkedLines) {
  const struct {
    const char16_t *script;
    std::vector<CString> variables, written, called;
    const char *bound;
  } cases[] = {
      {u"level = level * 2;",
       {u"level"},
       {u"level"},
       {},
       "SetValue(2,1000+0, GetValue(2,1000+0,'level') * 2,'level');"},
      {u"var x = flow[n] + 1;",
       {u"flow[n]"},
       {},
       {},
       "var x = GetArrayValue(2000,4,2,(1*n)*8,'flow[n]') + 1;"},
      {u"flow[n] = 0;",
       {u"flow[n]"},
       {u"flow[n]"},
       {},
       "SetArrayValue(2000,4,2,(1*n)*8, 0,'flow[n]');"},
      {u"memcpy(hist, flow, 3);",
       {u"&hist", u"&flow"},
       {},
       {u"memcpy"},
       "memcpy(4000,0,2,4, 2000,0,2,4, 3);"},
      {u"memcpy(&hist, &flow, 3);",
       {u"&hist", u"&flow"},
       {},
       {u"memcpy"},
       "memcpy(4000,0,2,4, 2000,0,2,4, 3);"},
      {u"s1 = s2;", {u"s1", u"s2"}, {u"s1"}, {}, "memcpy(5000,0,3,24,6000,0,3,24,24);"},
      {u"var v = GetValue(\"level\");", {}, {}, {u"GetValue"}, "var v = GetValue(2,1000+0);"},
      {u"SetValue(\"flow[2]\", 7);", {}, {}, {u"SetValue"}, "SetValue(2,2000+(1*2)*8, 7);"},
      {u"PrintMessage(\"hi\");",
       {},
       {},
       {u"PrintMessage"},
       "PrintMessage(\"main\",\"tank1\",\"hi\");"},
      {u"var id = GetNodePointer(\"lamp\");",
       {},
       {},
       {u"GetNodePointer"},
       "var id = GetNodePointer(\"main\",\"lamp\");"},
      // A line break ends a value where JavaScript ends the statement.
      {u"level = 5\n  level = level +\n 1\n",
       {u"level"},
       {u"level"},
       {},
       "SetValue(2,1000+0, 5,'level')\n  SetValue(2,1000+0, GetValue(2,1000+0,'level') +\n 1,"
       "'level')\n"},
      {u"n = 1\nlevel = n\n  (n)",
       {u"level"},
       {u"level"},
       {},
       "n = 1\nSetValue(2,1000+0, n\n  (n),'level')"},
      // Mended: empty statements stay, a named call takes its arguments to the matching ")".
      {u"for (;;) { level = 1 }",
       {u"level"},
       {u"level"},
       {},
       "for (;;) { SetValue(2,1000+0, 1 ,'level')}"},
      {u"SetValue(\"level\", g(1, 2));", {}, {}, {u"SetValue"}, "SetValue(2,1000+0, g(1, 2));"},
      {u"MyGetValue(\"level\"); GetValue(\"level\")",
       {},
       {},
       {u"GetValue"},
       "MyGetValue(\"level\"); GetValue(2,1000+0)"},
      {u"PrintMessage(\"GetNodePointer(x)\");",
       {},
       {},
       {u"GetNodePointer"},
       "PrintMessage(\"GetNodePointer(x)\");"},
      // The forms' own names stay; compound assignments and comparisons make no target.
      {u"a = 1, level = 2;", {u"level"}, {}, {}, "a = 1, GetValue(2,1000+0,'level') = 2;"},
      {u"level += 1; x == level;",
       {u"level"},
       {},
       {},
       "GetValue(2,1000+0,'level') += 1; x == GetValue(2,1000+0,'level');"},
      {u"hist.push(level); s1 = level;",
       {u"hist", u"level", u"s1"},
       {u"s1"},
       {},
       "GetArrayValue(4000,4,2,0,'hist').push(GetValue(2,1000+0,'level')); s1 = "
       "GetValue(2,1000+0,'level');"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Bind(c.script, c.variables, c.written, c.called), c.bound) << qm::ToUtf8(c.script);
  // The counter is not reset between cases, so a report from any one of them shows here.
  EXPECT_EQ(problems, 0);
}

// Three ways to name no variable: single quotes, which are not stripped from the name, no argument
// at all, and a name the fixture does not know. Each is reported once and its call stays
// unchanged.
TEST_F(JsAccessRewritingTest, NamedCallsWithoutAVariableAreReported) {
  EXPECT_EQ(Bind(u"GetValue('level'); GetValue(); GetValue(\"none\");", {}, {}, {u"GetValue"}),
            "GetValue('level'); GetValue(); GetValue(\"none\");");
  EXPECT_EQ(problems, 3);
}

// The resolver may refuse everything, because PrintMessage takes no variable. GetNodePointer stays
// as it is, since a pass handles just the function it is given.
TEST(JsAccessRewriting, InsertedTextsAreEscaped) {
  const CString text = RewriteJsNamedCalls(
      u"PrintMessage(1); GetNodePointer('n');", u"PrintMessage", u"pa\"ge", u"o\\b",
      [](const CString &, VariableStruct &) { return false; }, [](NamedCallProblem) {});
  EXPECT_EQ(qm::ToUtf8(text), "PrintMessage(\"pa\\\"ge\",\"o\\\\b\",1); GetNodePointer('n');");
}

} // namespace
