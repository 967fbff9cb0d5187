/*
 * Pins the exact text that the builder writes, spaces included, and has a JSON parser read it back
 * to show that escaping loses nothing. The Parse tests fix how quotes are counted, with pieces
 * that are cut short, hold an escaped quote or begin with a quote.
 */
#include "sdk/core/JsonBuilder.h"

#include "sdk/core/TextConvert.h"
#include "tests/support/JsonTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qm::test::ParseJson;

TEST(JsonBuilder, WritesTheMemberLayout) {
  CJsonBuilder empty;
  EXPECT_EQ(empty.GetJson(), u"{  }");
  CJsonBuilder json;
  json.AddValue(u"a", u"1");
  json.AddValue(u"b", u"2");
  EXPECT_EQ(json.GetJson(), u"{  \"a\":\"1\" , \"b\":\"2\"  }");
  CJsonBuilder arrays;
  arrays.AddArray(u"list", u"");
  arrays.AddArray(u"rows", u"{\"k\":\"v\"},\"x\"");
  EXPECT_EQ(arrays.GetJson(), u"{  \"list\":[] , \"rows\":[{\"k\":\"v\"},\"x\"]  }");
  const Json::Value root = ParseJson(arrays.GetJson());
  EXPECT_TRUE(root["list"].isArray());
  EXPECT_EQ(root["list"].size(), 0u);
  EXPECT_EQ(root["rows"][0]["k"].asString(), "v");
}

TEST(JsonBuilder, EscapedTextsParseBackUnchanged) {
  // The text with a zero inside is given its length, as it would otherwise end at the zero.
  const CString texts[] = {
      u"plain",
      u"say \"hi\"",
      u"back\\slash",
      CString(u"nul\0x", 5),
      u"\x01\x08\t\n\x0b\x0c\r\x1f end",
      u"\uD55C\uAE00 caf\u00e9",
      u"emoji \U0001F600 and \U00010348",
      u"</script>",
  };
  CJsonBuilder json;
  int i = 0;
  // The names hold a quote too, so the escaping of names is covered as well; one digit is enough
  // to number the eight texts.
  for (const CString &text : texts)
    json.AddValue(CString(u"k\"") + CString(char16_t(u'0' + i++)), text);
  const Json::Value root = ParseJson(json.GetJson());
  ASSERT_TRUE(root.isObject());
  i = 0;
  for (const CString &text : texts) {
    const std::string key = std::string("k\"") + char('0' + i++);
    EXPECT_EQ(root[key].asString(), CStringToStdString(text)) << key;
  }
}

TEST(JsonBuilder, EscapeWritesStringContentsForOtherWriters) {
  const struct {
    CString text;
    CString escaped;
  } cases[] = {
      {u"", u""},
      {u"a\"b", u"a\\\"b"},
      {u"c:\\x", u"c:\\\\x"},
      {u"\t\n\x1f", u"\\t\\n\\u001f"},
      {u"가 /", u"가 /"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(CJsonBuilder::Escape(c.text), c.escaped) << CStringToStdString(c.text);
    // Escape adds no surrounding quotes, so they are written here, inside an array that makes a
    // whole document.
    const Json::Value root = ParseJson(u"[\"" + CJsonBuilder::Escape(c.text) + u"\"]");
    EXPECT_EQ(root[0].asString(), CStringToStdString(c.text));
  }
}

TEST(JsonBuilder, ParseTakesSecondAndFourthStringsPerObject) {
  CJsonBuilder json;
  EXPECT_TRUE(
      json.Parse(u"[{\"key\":\"t1\",\"value\":\"10\"},{\"key\":\"t2\",\"value\":\"a\\\"\"}]"));
  // The third pair comes from the "]" after the last brace. In the second pair the escaped quote
  // ends the value, which leaves the letter a and the backslash.
  ASSERT_EQ(json.GetPairs().size(), 3u);
  EXPECT_EQ(json.GetPairs()[0].name, u"t1");
  EXPECT_EQ(json.GetPairs()[0].value, u"10");
  EXPECT_EQ(json.GetPairs()[1].name, u"t2");
  EXPECT_EQ(json.GetPairs()[1].value, u"a\\");
  EXPECT_EQ(json.GetPairs()[2].name, u"");
  EXPECT_EQ(json.GetPairs()[2].value, u"");

  EXPECT_TRUE(json.Parse(u"x\"key\":\"only\""));
  ASSERT_EQ(json.GetPairs().size(), 1u);
  EXPECT_EQ(json.GetPairs()[0].name, u"only");
  EXPECT_EQ(json.GetPairs()[0].value, u"");

  // A quote at the piece's first character is not counted.
  EXPECT_TRUE(json.Parse(u"\"a\":\"b\",\"c\":\"d\"}"));
  // Counted from the second character, the third and fourth quotes enclose the comma between "b"
  // and "c". The seventh follows d with nothing behind it, so the value is empty.
  ASSERT_EQ(json.GetPairs().size(), 1u);
  EXPECT_EQ(json.GetPairs()[0].name, u",");
  EXPECT_EQ(json.GetPairs()[0].value, u"");
}

} // namespace
