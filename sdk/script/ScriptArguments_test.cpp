/*
 * Holds ParseScriptArguments to two tables: texts that must give exactly the listed values, and
 * texts that must give no result at all. The helpers fill in the kind and its one field, so a
 * default ScriptValue stands for nil, null and undefined alike. The language flag decides which
 * spelling counts: nil is a value only without JavaScript, null only with it.
 */
#include "sdk/script/ScriptArguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = ScriptValue::Kind;

ScriptValue Number(double value) {
  ScriptValue v;
  v.kind = Kind::Number;
  v.number = value;
  return v;
}

ScriptValue Text(const char16_t *value) {
  ScriptValue v;
  v.kind = Kind::String;
  v.text = value;
  return v;
}

ScriptValue Boolean(bool value) {
  ScriptValue v;
  v.kind = Kind::Boolean;
  v.boolean = value;
  return v;
}

struct GoodCase {
  const char16_t *text;
  bool javaScript;
  std::vector<ScriptValue> values;
};

TEST(ScriptArguments, ReadsLiteralLists) {
  // Empty or blank text is a valid list of no values, which differs from a refused text. Numbers
  // compare as doubles, so -2.5e1 must give -25 and 0x1F must give 31.
  const GoodCase cases[] = {
      {u"", false, {}},
      {u"   ", false, {}},
      {u"3", false, {Number(3)}},
      {u" -2.5e1 , +4 ", false, {Number(-25), Number(4)}},
      {u"0x1F", false, {Number(31)}},
      {u".5", false, {Number(0.5)}},
      {u"'a,b', \"c)d\"", false, {Text(u"a,b"), Text(u"c)d")}},
      {u"'it\\'s\\n'", false, {Text(u"it's\n")}},
      {u"true,false", true, {Boolean(true), Boolean(false)}},
      {u"nil", false, {ScriptValue{}}},
      {u"null, undefined", true, {ScriptValue{}, ScriptValue{}}},
      {u"'한글'", true, {Text(u"한글")}},
  };
  for (const GoodCase &c : cases) {
    const auto values = ParseScriptArguments(c.text, c.javaScript);
    // An empty result ends the test here, before the next line would dereference it.
    ASSERT_TRUE(values.has_value()) << qm::ToUtf8(c.text);
    EXPECT_EQ(*values, c.values) << qm::ToUtf8(c.text);
  }
}

TEST(ScriptArguments, RefusesAnythingThatIsNotAValue) {
  const struct {
    const char16_t *text;
    bool javaScript;
  } cases[] = {
      {u"3); os.execute('rm -rf /'", false},
      {u"x", false},
      {u"a + 1", false},
      {u"1 2", false},
      {u"1,", false},
      {u",1", false},
      {u"'open", false},
      {u"'bad \\q escape'", false},
      {u"'line\nbreak'", false},
      {u"1e", false},
      {u"12abc", false},
      {u"-", false},
      {u"0x", false},
      {u"null", false},
      {u"nil", true},
      {u"f()", true},
      {u"[1,2]", true},
      {u"{}", true},
  };
  for (const auto &c : cases)
    EXPECT_FALSE(ParseScriptArguments(c.text, c.javaScript).has_value()) << qm::ToUtf8(c.text);
}

} // namespace
