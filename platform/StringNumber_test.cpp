/*
 * Holds number reading and writing to the C library's results, first with chosen texts and then by
 * running many random texts through both. The tables check the value and the end index, which
 * counts from the start of the text and so includes leading white space. The random comparison
 * calls std::strtod, which follows the process locale, so it needs '.' as the decimal point. The
 * locale test switches that process-wide setting and puts "C" back for the others.
 */
#include "platform/StringNumber.h"
#include "platform/TextViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

// Lets test failures show the text.
static void PrintTo(const CString &s, std::ostream *os) {
  *os << '"' << qm::ToUtf8(s) << '"';
}

namespace {

TEST(StringNumber, ReadsDoublesLikeStrtod) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char16_t *text;
    double expected;
    int endIndex;
  };
  // A prefix that cannot be completed is given back: "1e" ends at 1, since an exponent needs
  // digits, and "- 1" ends at 0 because no digit follows the sign. In "0x1Ap1" the hexadecimal 1A
  // is 26 and p1 doubles it to 52.
  const Case cases[] = {
      {u" 12.5abc", 12.5, 5},   {u"abc", 0.0, 0},     {u"", 0.0, 0},
      {u"1e400", inf, 5},       {u"-1e400", -inf, 6}, {u"1e-400", 0.0, 6},
      {u"\t-0.5e+1x", -5.0, 8}, {u"+.5", 0.5, 3},     {u".", 0.0, 0},
      {u"1e", 1.0, 1},          {u"1,5", 1.0, 1},     {u"0x1Ap1", 52.0, 6},
      {u"-0x.8", -0.5, 5},      {u"INF", inf, 3},     {u"-Infinity!", -inf, 9},
      {u"  7\u00B0C", 7.0, 3},  {u"- 1", 0.0, 0},     {u"3.", 3.0, 2},
  };
  for (const Case &c : cases) {
    const char16_t *end = nullptr;
    EXPECT_EQ(qm::ReadDouble(c.text, &end), c.expected) << qm::ToUtf8(CString(c.text));
    EXPECT_EQ(end - c.text, c.endIndex) << qm::ToUtf8(CString(c.text));
  }
  const char16_t *end = nullptr;
  // NaN never equals itself, so it cannot go in the table. The parentheses belong to the number,
  // and the end falls after ')', at 8.
  const char16_t *nanText = u"nan(123)z";
  EXPECT_TRUE(std::isnan(qm::ReadDouble(nanText, &end)));
  EXPECT_EQ(end - nanText, 8);
  EXPECT_EQ(qm::ReadFloat(u"2.25kg"), 2.25);
  EXPECT_EQ(qm::ReadDouble(nullptr), 0.0);
}

TEST(StringNumber, ReadsIntegersWithBase) {
  struct Case {
    const char16_t *text;
    int base;
    std::int64_t expected;
    int endIndex;
  };
  // The base decides where reading stops: "0x1A" in base 10 ends at the 'x' with 0, "102" in base
  // 2 reads only "10", and "zz" in base 36 is 35 * 36 + 35 = 1295. Overflowing texts are clamped,
  // yet their end still passes all the digits.
  const Case cases[] = {
      {u"-0x1A", 16, -26, 5},
      {u"-0x1A", 0, -26, 5},
      {u"0x1A", 10, 0, 1},
      {u"012", 0, 10, 3},
      {u"012", 10, 12, 3},
      {u"  42abc", 10, 42, 4},
      {u"zz", 36, 1295, 2},
      {u"102", 2, 2, 2},
      {u"99999999999999999999", 10, std::numeric_limits<std::int64_t>::max(), 20},
      {u"-99999999999999999999", 10, std::numeric_limits<std::int64_t>::min(), 21},
      {u"abc", 10, 0, 0},
      {u"-", 10, 0, 0},
      {u"12", 37, 0, 0},
      {u"12", 1, 0, 0},
  };
  for (const Case &c : cases) {
    const char16_t *end = nullptr;
    EXPECT_EQ(qm::ReadInt64(c.text, &end, c.base), c.expected) << qm::ToUtf8(CString(c.text));
    EXPECT_EQ(end - c.text, c.endIndex) << qm::ToUtf8(CString(c.text));
  }
}

TEST(StringNumber, ReadsThirtyTwoBitAndUnsignedForms) {
  EXPECT_EQ(qm::ReadLong(u"3000000000"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(qm::ReadLong(u"-3000000000"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(qm::ReadLong(u"ff", nullptr, 16), 255);
  EXPECT_EQ(qm::ReadInt(u"  -17xyz"), -17);
  EXPECT_EQ(qm::ReadULong(u"-1"), 0xFFFFFFFFu);
  EXPECT_EQ(qm::ReadULong(u"4294967296"), 0xFFFFFFFFu);
  // The range check comes before the sign: the magnitude 2^32 is already too large, so the maximum
  // results and not the 0 that negating modulo 2^32 would give.
  EXPECT_EQ(qm::ReadULong(u"-4294967296"), 0xFFFFFFFFu);
  EXPECT_EQ(qm::ReadUInt64(u"-1"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(qm::ReadUInt64(u"0x10", nullptr, 0), 16u);
  // ReadULong takes off the '-' itself, and strtoull would then accept "+5". The second sign must
  // make the whole text unreadable, with end back before the blank.
  const char16_t *text = u" -+5";
  const char16_t *end = nullptr;
  EXPECT_EQ(qm::ReadULong(text, &end), 0u);
  EXPECT_EQ(end, text);
  const char16_t *hex = u"-0x1Ag";
  EXPECT_EQ(qm::ReadULong(hex, &end, 16), 0u - 26u);
  EXPECT_EQ(end - hex, 5);
}

TEST(StringNumber, WritesDoubles) {
  EXPECT_EQ(qm::DoubleToText(0.1), u"0.1");
  EXPECT_EQ(qm::DoubleToText(123456789.0), u"1.23457e+08");
  EXPECT_EQ(qm::DoubleToText(1e20), u"1e+20");
  EXPECT_EQ(qm::DoubleToText(2.0 / 3.0, 3), u"0.667");
  EXPECT_EQ(qm::DoubleToShortestText(0.1), u"0.1");
  EXPECT_EQ(qm::DoubleToShortestText(1.0 / 3.0), u"0.3333333333333333");
  EXPECT_EQ(qm::DoubleToShortestText(-std::numeric_limits<double>::infinity()), u"-inf");
  // 5e-324 is the smallest positive double, so the round trip covers subnormal values too.
  for (double v : {0.1, 1.0 / 3.0, 1e-300, 123456.789, -2.5e100, 5e-324})
    EXPECT_EQ(qm::ReadDouble(qm::DoubleToShortestText(v)), v);
}

// The fast paths for plain decimals and integers must give strtod's and strtoll's value and
// end on every text.
TEST(StringNumber, PlainDecimalsReadExactlyAsStrtod) {
  std::mt19937 random(65);
  const char pieces[] = "0123456789.eE+- x,)";
  // Several texts sit on either side of the 15-digit limit of the plain path. Leading zeros count
  // as digits: "0.12345678901234" has 15 and stays on it, "0.123456789012345" has 16 and takes the
  // general path. 9007199254740993 is 2^53 + 1, which no double holds, so it tests rounding.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "1e-320",
                                    "4.9e-324",
                                    "2.2250738585072014e-308",
                                    "1e308",
                                    "1.8e308",
                                    "9007199254740993",
                                    "0.1",
                                    "-.5e-3",
                                    "1.",
                                    "-",
                                    "1e+",
                                    "--1",
                                    "1-2",
                                    "123456789012345",
                                    "-123456789012345",
                                    "1234567890123456",
                                    "0.12345678901234",
                                    "0.123456789012345",
                                    "0.1234567890123456",
                                    "99999999999999.9",
                                    "000000000000000000001",
                                    " \t42)",
                                    "7,5",
                                    "12.5px",
                                    "3.x",
                                    "-0.00"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int j = 0; j < length; ++j)
      text.push_back(pieces[random() % (sizeof pieces - 1)]);
    texts.push_back(text);
  }
  for (const std::string &text : texts) {
    const CString wide = qm::FromUtf8(text);
    char *cEnd = nullptr;
    const double expected = std::strtod(text.c_str(), &cEnd);
    const char16_t *end = nullptr;
    const double read = qm::ReadDouble(wide, &end);
    // -0.0 == 0.0 holds, so only the sign bit shows whether "-0.00" kept its sign.
    ASSERT_EQ(std::signbit(read), std::signbit(expected)) << text;
    ASSERT_EQ(read, expected) << text;
    // The texts are ASCII, so a byte offset and a UTF-16 offset are the same number.
    ASSERT_EQ(end - wide.GetString(), cEnd - text.c_str()) << text;
    // The view form reads the same characters alike.
    ASSERT_EQ(qm::ReadDouble(wide.View()), expected) << text;
    char *intEnd = nullptr;
    const long long integer = std::strtoll(text.c_str(), &intEnd, 10);
    ASSERT_EQ(qm::ReadInt64(wide, &end, 10), integer) << text;
    ASSERT_EQ(end - wide.GetString(), intEnd - text.c_str()) << text;
    ASSERT_EQ(qm::ReadLong(wide.View(), 10),
              std::clamp<long long>(integer, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()))
        << text;
  }
}

TEST(StringNumber, IgnoresTheProcessLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const double read = qm::ReadDouble(u"12.5");
  const CString written = qm::DoubleToText(12.5);
  // Put back before the checks, since strtod in the comparison test would otherwise expect a
  // decimal comma.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(read, 12.5);
  EXPECT_EQ(written, u"12.5");
}

} // namespace
