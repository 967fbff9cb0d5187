/*
 * Checks CString::Format and qm::FormatChecked against two kinds of expectation. For numbers and
 * flags the C library is the reference: each row of a shared table goes through snprintf and
 * through CString::Format, and the two texts must match. Where the formatter differs from the C
 * library or goes beyond it (real argument types, UTF-16 text, pointers, mismatched patterns), the
 * expected text is written out by hand. The locale test runs the same table a second time under a
 * decimal-comma locale, so a new table row is checked by both tests.
 */
#include "platform/Format.h"

#include "platform/String.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>
#include <variant>
#include <vector>

// Lets test failures show the text.
static void PrintTo(const CString &s, std::ostream *os) {
  *os << '"' << qm::ToUtf8(s) << '"';
}

namespace {

// Widens byte by byte, which is right only for ASCII: a multi-byte UTF-8 character would become
// several wrong characters. Patterns and texts in the table must therefore stay ASCII.
CString Widen(const std::string &s) {
  std::u16string wide(s.begin(), s.end());
  return CString(std::u16string_view(wide));
}

using Value = std::variant<int, long long, unsigned, double, const char *>;

// The alternative held by value must suit the pattern's length modifier, because Expected hands it
// to snprintf unchecked: "%lld" needs a long long, not an int.
struct NumericCase {
  const char *pattern;
  Value value;
};

// A closing "|" in a pattern makes trailing padding visible when a comparison fails. The rows with
// -1 for "%u" and "%x" depend on the argument's width: a four-byte -1 gives ffffffff, not sixteen
// digits.
const NumericCase kNumericCases[] = {
    {"%d", 0},
    {"%d", 42},
    {"%d", -42},
    {"%d", std::numeric_limits<int>::min()},
    {"%i", std::numeric_limits<int>::max()},
    {"%lld", std::numeric_limits<long long>::min()},
    {"%lld", 123456789012345LL},
    {"%5d|", 42},
    {"%-5d|", 42},
    {"%05d", -42},
    {"%+d", 42},
    {"% d", 42},
    {"%.3d", 7},
    {"%8.3d", -7},
    {"%.0d", 0},
    {"%u", -1},
    {"%u", 4000000000u},
    {"%x", 255},
    {"%X", 48879},
    {"%#x", 255},
    {"%#X", 0},
    {"%08X", 0xABCDEF},
    {"%o", 8},
    {"%#o", 8},
    {"%x", -1},
    {"%f", 3.14159265358979},
    {"%.2f", 2.675},
    {"%10.3f|", -1.5},
    {"%-10.3f|", 1.5},
    {"%+.1f", 0.05},
    {"%010.2f", -3.5},
    {"%.0f", 2.5},
    {"%.0f", 3.5},
    {"%#.0f", 3.0},
    {"%f", 1e300},
    {"%.20f", 0.1},
    {"%e", 12345.678},
    {"%E", 0.000123},
    {"%.0e", 5e10},
    {"% .3e", 1.0},
    {"%e", 0.0},
    {"%g", 0.0001},
    {"%g", 0.00001},
    {"%g", 123456789.0},
    {"%g", 100000.0},
    {"%g", 1000000.0},
    {"%G", 1e-10},
    {"%#g", 1.0},
    {"%g", -0.0},
    {"%.15g", 0.1},
    {"%.17g", 0.1},
    {"%.0g", 25.0},
    {"%12.4g|", 3.14159},
    {"%a", 1.0},
    {"%A", -0.5},
    {"%.3a", 3.14159},
    {"%f", std::numeric_limits<double>::infinity()},
    {"%F", -std::numeric_limits<double>::infinity()},
    {"%e", std::numeric_limits<double>::quiet_NaN()},
    {"%8.2f|", std::numeric_limits<double>::infinity()},
    {"%g", std::numeric_limits<double>::denorm_min()},
    {"%s", "text"},
    {"%8s|", "text"},
    {"%-8s|", "text"},
    {"%.2s", "text"},
    {"%%d %d%%", 5},
};

// Follows the process locale, as snprintf does. The longest row, "%f" of 1e300, takes 301 digits,
// a point and 6 decimals, 308 characters in all, so it fits the buffer; a longer row would be cut
// and then fail to match.
std::string Expected(const NumericCase &c) {
  char buf[512];
  std::visit([&](auto v) { std::snprintf(buf, sizeof buf, c.pattern, v); }, c.value);
  return buf;
}

CString Formatted(const NumericCase &c) {
  const CString pattern = Widen(c.pattern);
  CString out;
  std::visit(
      [&](auto v) {
        // Narrow text has to be widened first, since FormatArg rejects char pointers at compile
        // time. The test must be "if constexpr" so that the other branch is not instantiated for
        // const char *.
        if constexpr (std::is_same_v<decltype(v), const char *>)
          out.Format(pattern, Widen(v));
        else
          out.Format(pattern, v);
      },
      c.value);
  return out;
}

class FormatLocale : public ::testing::Test {
protected:
  // setlocale acts on the whole process. Restoring it here also covers a test that was skipped or
  // stopped at an assertion, so later tests see the "C" locale again.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST(Format, MatchesTheCLibraryForNumbersAndFlags) {
  for (const NumericCase &c : kNumericCases)
    EXPECT_EQ(qm::ToUtf8(Formatted(c)), Expected(c)) << c.pattern;
}

TEST(Format, TakesWidthAndPrecisionFromArguments) {
  CString s;
  // Each '*' takes an argument ahead of the value it applies to: 5 is the width of 42, 8 and 2 are
  // the width and precision of 3.14159, and the last 2 cuts "abc" to "ab".
  s.Format(u"[%*d|%-*.*f|%.*s]", 5, 42, 8, 2, 3.14159, 2, u"abc");
  char expected[64];
  std::snprintf(expected, sizeof expected, "[%*d|%-*.*f|%.*s]", 5, 42, 8, 2, 3.14159, 2, "abc");
  EXPECT_EQ(qm::ToUtf8(s), expected);
  // A negative width from an argument means left alignment: -4 pads "1" on the right to four
  // characters.
  s.Format(u"[%*d]", -4, 1);
  EXPECT_EQ(s, u"[1   ]");
}

TEST_F(FormatLocale, IgnoresTheProcessLocale) {
  // The expected texts are taken while the "C" locale is still active; after the switch snprintf
  // itself would write decimal commas.
  std::vector<std::string> expected;
  for (const NumericCase &c : kNumericCases)
    expected.push_back(Expected(c));
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5"); // the locale really uses a decimal comma
  for (std::size_t i = 0; i < std::size(kNumericCases); ++i)
    EXPECT_EQ(qm::ToUtf8(Formatted(kNumericCases[i])), expected[i]) << kNumericCases[i].pattern;
}

TEST(Format, UsesTheRealArgumentType) {
  CString s;
  // The short -1 is widened to 32 bits before "%u" shows it, giving 4294967295 rather than 65535.
  // The last value keeps all its bits without a length modifier: 2 to the 40th is 1 followed by
  // ten zeros in hexadecimal.
  s.Format(u"%d %u %x", static_cast<unsigned char>(200), static_cast<short>(-1),
           static_cast<unsigned long long>(1) << 40);
  EXPECT_EQ(s, u"200 4294967295 10000000000");
  // Length modifiers do not narrow the value: "%hd" prints 70000 whole, where a cut to 16 bits
  // would give 4464.
  s.Format(u"%hd %ld %I64d %lld %zu", 70000, 5LL, 1LL << 40, 7, sizeof(int));
  EXPECT_EQ(s, u"70000 5 1099511627776 7 4");
  s.Format(u"%d %d", true, u'A');
  EXPECT_EQ(s, u"1 65");
}

TEST(Format, WritesUtf16TextAndCharacters) {
  const CString name(u"Gr\u00FC\u00DFe");
  CString s;
  s.Format(u"%s|%ls|%s|%s|%6s|%-6s|", name, u"w\u00E9", std::u16string(u"std"),
           std::u16string_view(u"view"), u"ab", u"ab");
  EXPECT_EQ(s, u"Gr\u00FC\u00DFe|w\u00E9|std|view|    ab|ab    |");
  // A code point above 0xFFFF needs two UTF-16 units, so one "%c" can append a surrogate pair.
  s.Format(u"%c%c%c|%3c|%-3c|", u'x', 65, 0x1F600, u'y', u'z');
  EXPECT_EQ(s, u"xA\U0001F600|  y|z  |");
  // The cast selects the text constructor of FormatArg. A bare nullptr would be captured as a
  // pointer, which does not fit "%s".
  s.Format(u"%s", static_cast<const char16_t *>(nullptr));
  EXPECT_EQ(s, u"(null)");
}

TEST(Format, WritesPointersAsSixteenHexDigits) {
  CString s;
  s.Format(u"%p", reinterpret_cast<void *>(0xABC));
  EXPECT_EQ(s, u"0000000000000ABC");
  s.Format(u"%p", nullptr);
  EXPECT_EQ(s, u"0000000000000000");
}

// A pattern that does not fit its arguments keeps the unfitting conversion as written.
TEST(Format, LeavesMismatchedConversionsAsWritten) {
  struct Case {
    CString result;
    const char16_t *expected;
  };
  const auto format = [](const char16_t *fmt, const auto &...args) {
    CString s;
    s.Format(fmt, args...);
    return s;
  };
  // The first row shows that a mismatch uses up its argument: were the text still waiting after
  // "%d", "%s" would print it. "%n" takes no argument, so the 5 is left for the "%d" after it.
  // Surplus arguments are ignored.
  const Case cases[] = {
      {format(u"%d|%s", u"text", 5), u"%d|%s"},
      {format(u"%d and %d", 1), u"1 and %d"},
      {format(u"%s"), u"%s"},
      {format(u"%f", 3), u"%f"},
      {format(u"%d", 2.5), u"%d"},
      {format(u"%c", 1.0), u"%c"},
      {format(u"%c", -1), u"%c"},
      {format(u"%x", u"text"), u"%x"},
      {format(u"%p", 5), u"%p"},
      {format(u"%n %d", 5), u"%n 5"},
      {format(u"%q%y", 1), u"%q%y"},
      {format(u"100%"), u"100%"},
      {format(u"50%5", 1), u"50%5"},
      {format(u"%.99999f", 1.0), u"%.99999f"},
      {format(u"%*d", u"w", 5), u"%*d"},
      {format(u"%*d", 1000000, 5), u"%*d"},
      {format(u"%d %d", 1, 2, 3), u"1 2"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.result, c.expected) << qm::ToUtf8(CString(c.expected));
}

TEST(FormatChecked, FormatsOneFittingConversion) {
  // FormatArg only borrows its text, so the rows may hold string literals, which outlive the
  // table, but not temporary strings.
  struct Case {
    const char16_t *pattern;
    qm::FormatArg value;
    const char16_t *expected;
  };
  // In the "%08.3e" row, -1234.5 lies exactly halfway between two results and rounds to the even
  // digit, -1.234e+03. That is ten characters, already wider than 8, so no zeros are added.
  const Case cases[] = {
      {u"%5.2f", 3.14159, u" 3.14"},   {u"Temp %d C", 21, u"Temp 21 C"},
      {u"%d%%", 50, u"50%"},           {u"%%%08.3e%%", -1234.5, u"%-1.234e+03%"},
      {u"%x", 255LL, u"ff"},           {u"%ld", 7, u"7"},
      {u"state %d", true, u"state 1"}, {u"%c", 65, u"A"},
      {u"[%-6s]", u"ab", u"[ab    ]"}, {u"%g", 1e-5, u"1e-05"},
  };
  for (const Case &c : cases) {
    CString out;
    CString reason;
    EXPECT_TRUE(qm::FormatChecked(out, c.pattern, c.value, &reason))
        << qm::ToUtf8(CString(c.pattern)) << ": " << qm::ToUtf8(reason);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(FormatChecked, RefusesPatternsThatDoNotFitTheValue) {
  struct Case {
    const char16_t *pattern;
    qm::FormatArg value;
  };
  int variable = 0;
  // The rows cover a wrong kind, no conversion or more than one, '*', widths and precisions above
  // 128, a stray '%', and character codes outside Unicode, whose last code point is 0x10FFFF. In
  // the last row a width on "%%" is enough for refusal, although a fitting "%d" follows.
  const Case cases[] = {
      {u"%s", 5},    {u"%d", 1.5},   {u"%f", 5},     {u"%d", u"text"}, {u"no conversion", 5},
      {u"", 5},      {u"%d %d", 5},  {u"%f%s", 1.0}, {u"%n", 5},       {u"%p", &variable},
      {u"%*d", 5},   {u"%.*f", 1.0}, {u"%500d", 5},  {u"%.200f", 1.0}, {u"%99999999999d", 5},
      {u"50%", 5},   {u"%d%", 5},    {u"%y", 5},     {u"%c", -1},      {u"%c", 0x110000},
      {u"%5%%d", 5},
  };
  for (const Case &c : cases) {
    CString out(u"unchanged");
    CString reason;
    EXPECT_FALSE(qm::FormatChecked(out, c.pattern, c.value, &reason))
        << qm::ToUtf8(CString(c.pattern));
    EXPECT_EQ(out, u"unchanged");
    EXPECT_FALSE(reason.IsEmpty());
  }
  CString out;
  // A null pattern is refused like any other bad one, here with no reason requested.
  EXPECT_FALSE(qm::FormatChecked(out, nullptr, 5));
}

} // namespace
