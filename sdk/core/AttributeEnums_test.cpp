/*
 * Checks the keyword lookups against a second, hand-written list of texts, codes and defaults. One
 * table for each attribute pairs its Parse function with the expected rows, so the same loops test
 * all of them, first with the exact keywords and then with altered ones. Separate tests cover the
 * way back from pattern brush codes and the Match functions, which don't fall back to a default.
 */
#include "sdk/core/AttributeEnums.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Row {
  const char16_t *text;
  int code;
};

struct EnumTable {
  const char *name;
  // The Parse function under test; the rows reach it as UTF-16 literals, converted to CString at
  // the call.
  int (*parse)(const CString &);
  // The code expected for a text that is no keyword; it need not be 0, as with 5 for arrow spans.
  int fallback;
  std::vector<Row> rows;
};

// The pattern brush table must stay first: the test of the way back from codes takes it as
// Tables()[0]. The list is built on the first call and shared afterwards.
const std::vector<EnumTable> &Tables() {
  static const std::vector<EnumTable> tables = {
      {"pattern brush",
       ParsePatternBrushType,
       0,
       {{u"none", 0},
        {u"rect", 1},
        {u"horizontal", 2},
        {u"vertical", 3},
        {u"cross", 4},
        {u"slash", 5},
        {u"back-slash", 6},
        {u"circle", 7},
        {u"triangle", 8}}},
      {"arrow type",
       ParseArrowType,
       0,
       {{u"none", 0},
        {u"arrow", 1},
        {u"line arrow", 2},
        {u"stealth arrow", 3},
        {u"diamond", 4},
        {u"circle", 5}}},
      {"arrow span",
       ParseArrowSpan,
       5,
       {{u"large1", 1},
        {u"large2", 2},
        {u"large3", 3},
        {u"medium1", 4},
        {u"medium2", 5},
        {u"medium3", 6},
        {u"small1", 7},
        {u"small2", 8},
        {u"small3", 9}}},
      {"font style", ParseFontStyle, 0, {{u"normal", 0}, {u"italic", 1}, {u"oblique", 2}}},
      {"text anchor", ParseTextAnchor, 0, {{u"start", 0}, {u"middle", 1}, {u"end", 2}}},
      {"line cap", ParseLineCap, 0x200, {{u"butt", 0x200}, {u"round", 0}, {u"square", 0x100}}},
      {"line join", ParseLineJoin, 0x2000, {{u"miter", 0x2000}, {u"round", 0}, {u"bevel", 0x1000}}},
  };
  return tables;
}

TEST(AttributeEnumsTest, EveryKeywordGivesItsCode) {
  for (const EnumTable &table : Tables()) {
    for (const Row &row : table.rows) {
      EXPECT_EQ(table.parse(row.text), row.code) << table.name << ": " << Utf8(row.text);
    }
  }
}

TEST(AttributeEnumsTest, ComparisonIsExactAndOtherTextsGiveTheDefault) {
  for (const EnumTable &table : Tables()) {
    EXPECT_EQ(table.parse(u""), table.fallback) << table.name;
    EXPECT_EQ(table.parse(u"bogus"), table.fallback) << table.name;
    for (const Row &row : table.rows) {
      // Every keyword contains lower-case letters, so its upper-case form always differs from it
      // and must give the default.
      CString upper(row.text);
      upper.MakeUpper();
      // One space at the end or the start is enough to miss the keyword, since nothing is trimmed.
      const CString padded = CString(row.text) + u" ";
      const CString leading = u" " + CString(row.text);
      for (const CString &variant : {upper, padded, leading}) {
        EXPECT_EQ(table.parse(variant), table.fallback)
            << table.name << ": '" << Utf8(variant) << "'";
      }
    }
  }
  EXPECT_EQ(ParseTextAnchor(u"Middle"), 0);
  EXPECT_EQ(ParseTextAnchor(u"middle "), 0);
  EXPECT_EQ(ParseArrowSpan(u"Large1"), 5);
  // Two spaces between the words: inner spaces aren't merged either, so this is not "line arrow".
  EXPECT_EQ(ParseArrowType(u"line  arrow"), 0);
}

TEST(AttributeEnumsTest, PatternBrushCodesGoBackToTheirKeywords) {
  for (const Row &row : Tables()[0].rows) {
    EXPECT_EQ(PatternBrushTypeToString(row.code), CString(row.text));
    // The round trip would also fail if two keywords shared a code, since the search by code stops
    // at the first.
    EXPECT_EQ(ParsePatternBrushType(PatternBrushTypeToString(row.code)), row.code);
  }
  // 9 and -1 are the nearest codes on either side of the valid 0 to 8.
  EXPECT_TRUE(PatternBrushTypeToString(9).IsEmpty());
  EXPECT_TRUE(PatternBrushTypeToString(-1).IsEmpty());
}

TEST(AttributeEnumsTest, MatchTellsKeywordsFromOtherTexts) {
  // "round" has the code 0, which must still arrive as a value; an empty optional would not
  // compare equal to 0.
  EXPECT_EQ(MatchLineCap(u"round"), 0);
  EXPECT_EQ(MatchLineCap(u"square"), 0x100);
  EXPECT_FALSE(MatchLineCap(u"bogus").has_value());
  EXPECT_EQ(MatchLineJoin(u"bevel"), 0x1000);
  EXPECT_FALSE(MatchLineJoin(u"Miter").has_value());
  EXPECT_EQ(MatchTextAnchor(u"end"), 2);
  EXPECT_FALSE(MatchTextAnchor(u"").has_value());
  EXPECT_EQ(MatchFontStyle(u"oblique"), 2);
  EXPECT_FALSE(MatchFontStyle(u"bold").has_value());
}

} // namespace
