/*
 * Checks that label keywords and format codes map to each other in both directions, and compares
 * the labels of sample numbers with literal texts. The keyword tests go from word to code, then
 * from code to word and back, so a mapping changed on one side only shows up. The label test runs
 * once per row of a parameter table; the engineering form has a test of its own because its
 * exponent is compared as a number.
 */
#include "sdk/core/LabelFormat.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(LabelFormatTest, EveryKeywordGivesItsCode) {
  const char16_t *keywords[] = {u"text",
                                u"number",
                                u"yyyy-mm-dd",
                                u"yyyy-mm",
                                u"yyyy",
                                u"yy-mm-dd",
                                u"yy-mm",
                                u"yy",
                                u"hh:mm:ss.ms",
                                u"hh:mm:ss",
                                u"yyyy-mm-dd hh:mm:ss.ms",
                                u"yyyy-mm-dd hh:mm:ss",
                                u"yy-mm-dd hh:mm:ss.ms",
                                u"yy-mm-dd hh:mm:ss",
                                u"engineering unit"};
  // The list is in code order, so index i stands for code i + 1: "yyyy-mm-dd" at index 2 must give
  // 3.
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(ParseLabelFormat(keywords[i]), i + 1) << Utf8(keywords[i]);
    CString upper(keywords[i]);
    upper.MakeUpper();
    // Upper case and a trailing space both break the exact comparison and fall back to 2. For
    // "number" that is also its own code, so its row cannot tell a match from the fallback.
    EXPECT_EQ(ParseLabelFormat(upper), 2) << Utf8(upper);
    EXPECT_EQ(ParseLabelFormat(CString(keywords[i]) + u" "), 2);
  }
  EXPECT_EQ(ParseLabelFormat(u""), 2);
  EXPECT_EQ(ParseLabelFormat(u"date"), 2);
}

TEST(LabelFormatTest, EveryCodeGivesTheKeywordThatParsesBackToIt) {
  for (int code = 1; code <= 15; ++code) {
    const char16_t *word = LabelFormatWord(code);
    ASSERT_NE(word, nullptr) << code;
    EXPECT_EQ(ParseLabelFormat(word), code) << Utf8(word);
  }
  EXPECT_EQ(Utf8(LabelFormatWord(1)), "text");
  EXPECT_EQ(Utf8(LabelFormatWord(15)), "engineering unit");
  for (int code : {-1, 0, 16})
    EXPECT_EQ(LabelFormatWord(code), nullptr) << code;
}

struct LabelCase {
  int code;
  double value;
  // Matters for code 2 only: the code 1 rows pass 0 and still expect their fractions.
  int decimals;
  const char *label;
};

class FormatLabelValueTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(FormatLabelValueTest, WritesLabel) {
  const LabelCase &c = GetParam();
  EXPECT_EQ(Utf8(FormatLabelValue(c.code, c.value, c.decimals)), c.label)
      << "code " << c.code << " value " << c.value;
}

// 2024-03-05 06:07:08.123 as a file time.
constexpr double kStamp = 133540924281230000.0;

// Under code 1, 0.1 stays in plain form while 0.05 already takes the exponent form. kStamp counts
// units of 100 ns; doubles of that size lie 16 units apart, so a millisecond, 10000 units,
// survives the conversion.
INSTANTIATE_TEST_SUITE_P(
    Codes, FormatLabelValueTest,
    ::testing::Values(LabelCase{1, 100, 0, "100"}, LabelCase{1, 2.5, 0, "2.5"},
                      LabelCase{1, 0.1, 0, "0.10000000000000000555"}, LabelCase{1, 0, 0, "0"},
                      LabelCase{1, -42.25, 0, "-42.25"}, LabelCase{1, 0.5, 0, "0.5"},
                      LabelCase{1, 0.05, 0, "5.0000000000000002776e-02"},
                      LabelCase{1, 1e25, 0, "1.0000000000000000906e+25"},
                      LabelCase{1, 12345678901234567890.0, 0, "12345678901234567168"},
                      LabelCase{2, 3.14159, 2, "3.14"}, LabelCase{2, 3.14159, 0, "3"},
                      LabelCase{2, -2.5, 3, "-2.500"}, LabelCase{3, kStamp, 0, "2024-03-05"},
                      LabelCase{4, kStamp, 0, "2024-03"}, LabelCase{5, kStamp, 0, "2024"},
                      LabelCase{6, kStamp, 0, "24-03-05"}, LabelCase{7, kStamp, 0, "24-03"},
                      LabelCase{8, kStamp, 0, "24"}, LabelCase{9, kStamp, 0, "06:07:08.123"},
                      LabelCase{10, kStamp, 0, "06:07:08"},
                      LabelCase{11, kStamp, 0, "2024-03-05 06:07:08.123"},
                      LabelCase{12, kStamp, 0, "2024-03-05 06:07:08"},
                      LabelCase{13, kStamp, 0, "24-03-05 06:07:08.123"},
                      LabelCase{14, kStamp, 0, "24-03-05 06:07:08"}, LabelCase{0, 5, 2, ""},
                      LabelCase{16, 5, 2, ""}, LabelCase{-1, 5, 2, ""},
                      // Times before 1601 and beyond the 64-bit range give empty date labels.
                      LabelCase{3, -1, 0, ""}, LabelCase{11, 1e300, 0, ""}));

TEST(FormatLabelValueTest, EngineeringUnitUsesTwoDecimalsOfExponentForm) {
  const std::string label = Utf8(FormatLabelValue(15, 12345.678, 0));
  // The number of exponent digits is left open: the substring from index 5 starts at the sign, so
  // "+04" and "+004" both read as 4.
  EXPECT_EQ(label.substr(0, 6), "1.23e+");
  EXPECT_EQ(std::stoi(label.substr(5)), 4);
}

} // namespace
