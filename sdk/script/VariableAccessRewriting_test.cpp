/*
 * Checks, by exact expected text, how scripts that name variables become calls carrying an
 * address, a type code and an offset. The tests build up from the offset of one word, through the
 * read and assignment forms, to the rewriting of whole scripts. The last one chains the steps:
 * assignments are rewritten first and the names still left are then replaced by reads. Strings,
 * comments, comparisons and table fields recur as inputs that must come out unchanged.
 */
#include "sdk/script/VariableAccessRewriting.h"

#include "sdk/core/DataType.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The address is an arbitrary integer cast to a pointer, so the code under test may print it but
// must not read through it. The defaults describe a scalar: one element and no dimension text.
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

TEST(VariableAccessRewriting, OffsetsAndIndexTests) {
  const VariableStruct matrix = Var(DEF_DOUBLE, 1, 12, u"[3][4]");
  const VariableStruct temp = Var(DEF_DOUBLE, 1, 10, u"[10]");
  const VariableStruct ints = Var(DEF_INT, 1, 10, u"[10]");
  // Each index is weighted by the dimensions to its right and the sum is scaled by the element
  // size: m[1][2] in [3][4] doubles is (4*1+1*2)*8 = 48 bytes. With one index on two dimensions
  // the weight is 1, so m[i] steps by elements, not rows. The parentheses around i + 1 keep the
  // factor 4 applied to the whole index.
  const struct {
    const char16_t *word;
    const VariableStruct *var;
    const char *offset;
  } offsets[] = {
      {u"m[i][j]", &matrix, ",(4*i+1*j)*8"},
      {u"temp[i]", &temp, ",(1*i)*8"},
      {u"temp", &temp, ",0"},
      {u"&dst[2]", &ints, ",(1*2)*4"},
      {u"m[i]", &matrix, ",(1*i)*8"},
      {u"temp[b[c]]", &temp, ",(1*b[c])*8"},
      {u"s.items[k]", &ints, ",(1*k)*4"},
      {u"m[i + 1][j]", &matrix, ",(4*(i + 1)+1*j)*8"},
  };
  for (const auto &c : offsets)
    EXPECT_EQ(Utf8(MakeOffsetExpression(c.word, *c.var)), c.offset) << Utf8(c.word);
  // A variable with a single element has offset 0 even when the word carries an index.
  EXPECT_EQ(Utf8(MakeOffsetExpression(u"x[i]", Var(DEF_INT, 1, 1))), ",0") << "one element";

  // A plain number is not an index expression, yet temp[2] still yields its base name. A member
  // after the bracket yields neither.
  const struct {
    const char16_t *word;
    bool indexed;
    const char *base;
  } tests[] = {
      {u"temp[i]", true, "temp"},       {u"temp[2]", false, "temp"}, {u"s.items[k].x", false, ""},
      {u"s.items[k]", true, "s.items"}, {u"level", false, ""},       {u"m[1][j]", true, "m"},
  };
  for (const auto &c : tests) {
    // A fresh string for each case makes an empty expected base mean that none was written.
    CString base;
    EXPECT_EQ(HasIndexExpression(c.word, &base), c.indexed) << Utf8(c.word);
    EXPECT_EQ(Utf8(base), c.base) << Utf8(c.word);
  }
}

TEST(VariableAccessRewriting, ReadForms) {
  // The scalar form is type, address plus offset, then the quoted name; DEF_INT prints as 0.
  EXPECT_EQ(Utf8(MakeReadExpression(u"level", Var(DEF_INT, 81920))),
            "GetValue(0,81920+0,\"level\")");
  EXPECT_EQ(Utf8(MakeReadExpression(u"temp[i]", Var(DEF_DOUBLE, 81920, 10, u"[10]"))),
            "GetArrayValue(81920,10,2,(1*i)*8,\"temp[i]\")");
  // The & form is a bare argument group (address, offset, type, count) that is spliced into the
  // arguments of a call such as memcpy.
  EXPECT_EQ(Utf8(MakeReadExpression(u"&dst[2]", Var(DEF_INT, 81920, 10, u"[10]"))),
            "81920,(1*2)*4,0,10");
  EXPECT_EQ(Utf8(MakeReadExpression(u"temp", Var(DEF_DOUBLE, 81920, 10, u"[10]"))),
            "GetArrayValue(81920,10,2,0,\"temp\")");
}

TEST(VariableAccessRewriting, AssignmentForms) {
  WrittenVariables written;
  written[u"level"] = std::make_unique<VariableStruct>(Var(DEF_INT, 100));
  written[u"temp[i]"] = std::make_unique<VariableStruct>(Var(DEF_DOUBLE, 200, 10, u"[10]"));
  written[u"s1"] = std::make_unique<VariableStruct>(Var(DEF_STRUCT, 300, 1, u"", 24));
  written[u"s2"] = std::make_unique<VariableStruct>(Var(DEF_STRUCT, 400, 1, u"", 24));
  // A null entry must act like an unknown name: the assignment stays as written.
  written[u"lost"] = nullptr;
  // The value runs to the end of its statement, not of its line: it stops before end, before the
  // next assignment or at a semicolon, but goes on over a line break inside open parentheses.
  // Struct assignment becomes memcpy only when both sides are in the map, and its last argument is
  // the size, 24.
  const std::pair<const char16_t *, const char *> cases[] = {
      {u"  level = level + x", "  SetValue(0,100+0, level + x,\"level\")"},
      {u"temp[i] = 3", "SetArrayValue(200,10,2,(1*i)*8, 3,\"temp[i]\")"},
      {u"s1 = s2", "memcpy(300,0,3,24,400,0,3,24,24)"},
      {u"s1 = other", "s1 = other"},
      {u"lost = 1", "lost = 1"},
      {u"if level == 2 then", "if level == 2 then"},
      {u"if level ~= 2 then", "if level ~= 2 then"},
      {u"x = level", "x = level"},
      {u"if c then level = 1 end", "if c then SetValue(0,100+0, 1,\"level\") end"},
      {u"level = 1 temp[i] = 2; x = 3",
       "SetValue(0,100+0, 1,\"level\") SetArrayValue(200,10,2,(1*i)*8, 2,\"temp[i]\"); x = 3"},
      {u"level = f(1,\n  g(2)) + t:m()\nx = 1",
       "SetValue(0,100+0, f(1,\n  g(2)) + t:m(),\"level\")\nx = 1"},
      {u"print(\"level = 1\") -- level = 2", "print(\"level = 1\") -- level = 2"},
      {u"local t = {level = 1}", "local t = {level = 1}"},
      {u"a\n\nb", "a\n\nb"},
  };
  for (const auto &[input, output] : cases)
    EXPECT_EQ(Utf8(RewriteAssignments(input, written)), output) << Utf8(input);
}

TEST(VariableAccessRewriting, TokenReplacement) {
  // Keys are spelled without inner blanks, yet temp[ i ] in a script has to find temp[i]. The &
  // keys also have to serve memcpy arguments written without the sign.
  const std::map<CString, CString> reads = {
      {u"level", u"GetValue(0,100+0,\"level\")"},
      {u"temp[i]", u"GetArrayValue(200,10,2,(1*i)*8,\"temp[i]\")"},
      {u"&dst", u"1,0,0,10"},
      {u"&src", u"2,0,0,10"},
      {u"Blink", u"page1_lamp_Blink.Blink"},
  };
  const std::pair<const char16_t *, const char *> cases[] = {
      {u"  if temp[i] > level then", "  if GetArrayValue(200,10,2,(1*i)*8,\"temp[i]\") > "
                                     "GetValue(0,100+0,\"level\") then"},
      {u"if temp[ i ]>level then", "if GetArrayValue(200,10,2,(1*i)*8,\"temp[i]\")>"
                                   "GetValue(0,100+0,\"level\") then"},
      {u"print(levels, \"level\", 'a level')", "print(levels, \"level\", 'a level')"},
      {u"print([[level]], [==[a ]] level]==], t.level, t:level())",
       "print([[level]], [==[a ]] level]==], t.level, t:level())"},
      {u"x = 1 -- level\n--[[ level\n]] y = level",
       "x = 1 -- level\n--[[ level\n]] y = GetValue(0,100+0,\"level\")"},
      {u"memcpy(&dst, &src, 5)", "memcpy(1,0,0,10, 2,0,0,10, 5)"},
      {u"memcpy(dst, src, 5)", "memcpy(1,0,0,10, 2,0,0,10, 5)"},
      {u"x = 1 memcpy(dst, src, 5)", "x = 1 memcpy(1,0,0,10, 2,0,0,10, 5)"},
      {u"Blink(1)", "page1_lamp_Blink.Blink(1)"},
      {u"s = \"two\\\nlevel\" .. level", "s = \"two\\\nlevel\" .. GetValue(0,100+0,\"level\")"},
  };
  for (const auto &[input, output] : cases)
    EXPECT_EQ(Utf8(ReplaceScriptTokens(input, reads)), output) << Utf8(input);
}

TEST(VariableAccessRewriting, NamedCalls) {
  // Returns false without touching var for an unknown name, which is what leads to the notFound
  // report.
  const auto resolve = [](const CString &name, VariableStruct &var) {
    if (name != u"level" && name != u"temp[2]")
      return false;
    var = Var(DEF_INT, 81920);
    return true;
  };
  // Collected over all the cases, so the check after the loop also proves that the calls that
  // resolve report nothing.
  std::vector<std::string> reports;
  const auto notFound = [&](const CString &function) { reports.push_back(Utf8(function)); };
  const struct {
    const char16_t *text;
    const char16_t *function;
    const char *output;
  } cases[] = {
      {u"x = GetValue(\"level\")", u"GetValue", "x = GetValue(0,81920+0,\"level\")"},
      {u"SetValue(\"level\", 5)", u"SetValue", "SetValue(0,81920+0, 5,\"level\")"},
      {u"SetValue(\"level\", g(1, 2))", u"SetValue", "SetValue(0,81920+0, g(1, 2),\"level\")"},
      {u"SetValue(\"nope\", 1)", u"SetValue", "SetValue()"},
      {u"CreateRect(10, 20)", u"CreateRect", "CreateRect(\"page1\",\"lamp\",10, 20)"},
      {u"GetTime()", u"GetTime", "GetTime(\"page1\",\"lamp\")"},
      {u"t = myGetTime() .. 'GetTime()'", u"GetTime", "t = myGetTime() .. 'GetTime()'"},
      {u"memcpy(a, b, 1)", u"memcpy", "memcpy(a, b, 1)"},
      {u"f(GetTime(), GetTime())", u"GetTime",
       "f(GetTime(\"page1\",\"lamp\"), GetTime(\"page1\",\"lamp\"))"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Utf8(RewriteNamedCalls(c.text, c.function, u"page1", u"lamp", resolve, notFound)),
              c.output)
        << Utf8(c.text);
  EXPECT_EQ(reports, std::vector<std::string>{"SetValue"});
  // Page and object names enter as escaped strings, never as code.
  EXPECT_EQ(Utf8(RewriteNamedCalls(u"GetTime()", u"GetTime", u"p\"]", u"a-b", resolve, notFound)),
            "GetTime(\"p\\\"]\",\"a-b\")");
}

TEST(VariableAccessRewriting, ParameterMembersAndTablePaths) {
  // The match is on whole words outside strings: margs.value and the quoted text stay, while a
  // further member such as .n is carried over.
  EXPECT_EQ(Utf8(RewriteParameterMembers(u"x = args.value + args.value", {u"args.value"})),
            "x = args.O__value + args.O__value");
  EXPECT_EQ(Utf8(RewriteParameterMembers(u"x = margs.value .. 'args.value' .. args.value.n",
                                         {u"args.value"})),
            "x = margs.value .. 'args.value' .. args.O__value.n");
  EXPECT_EQ(Utf8(LuaMemberPath(u"page1_lamp_Blink", u"Blink")), "page1_lamp_Blink.Blink");
  // A name with a hyphen is not a Lua identifier, so the table is reached through _G with a string
  // key.
  EXPECT_EQ(Utf8(LuaMemberPath(u"page1_lamp-1_Blink", u"Blink")),
            "_G[\"page1_lamp-1_Blink\"].Blink");
  // Reserved words are keys, as table and as member.
  EXPECT_EQ(Utf8(LuaMemberPath(u"t", u"or")), "t[\"or\"]");
  EXPECT_EQ(Utf8(LuaMemberPath(u"end", u"orange")), "_G[\"end\"].orange");
  EXPECT_EQ(Utf8(LuaMemberPath(u"t", u"function")), "t[\"function\"]");
}

TEST(VariableAccessRewriting, WorkedExample) {
  // level an int at 100, temp a double array [10] at 200, alarm a bool at 300.
  const CString text = u"function _onclick(x)\n  local i\n  i = 2\n  level = level + x\n"
                       u"  if temp[i] > 50 then\n    alarm = true\n  end\nend\n";
  WrittenVariables written;
  written[u"level"] = std::make_unique<VariableStruct>(Var(DEF_INT, 100));
  written[u"alarm"] = std::make_unique<VariableStruct>(Var(DEF_BOOL, 300));
  // The key temp[i] is in reads only, as the script never assigns it.
  std::map<CString, CString> reads;
  reads[u"level"] = MakeReadExpression(u"level", *written[u"level"]);
  reads[u"alarm"] = MakeReadExpression(u"alarm", *written[u"alarm"]);
  reads[u"temp[i]"] = MakeReadExpression(u"temp[i]", Var(DEF_DOUBLE, 200, 10, u"[10]"));
  // The order matters: replacing reads first would turn the left side of level = level + x into a
  // GetValue call, and no assignment to level would be left to find. The name that SetValue
  // carries is quoted, so the second pass leaves it alone.
  const CString bound = ReplaceScriptTokens(RewriteAssignments(text, written), reads);
  EXPECT_EQ(Utf8(bound), "function _onclick(x)\n  local i\n  i = 2\n"
                         "  SetValue(0,100+0, GetValue(0,100+0,\"level\") + x,\"level\")\n"
                         "  if GetArrayValue(200,10,2,(1*i)*8,\"temp[i]\") > 50 then\n"
                         "    SetValue(3,300+0, true,\"alarm\")\n  end\nend\n");
}

} // namespace
