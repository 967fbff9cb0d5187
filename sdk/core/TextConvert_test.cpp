/*
 * Checks the conversions in both directions against fixed pairs of UTF-16 and UTF-8 text, and the
 * cutting of variable paths against a table of expected names. Buffers from the Wide functions go
 * back through delete[], the one from AnsiToUtf8 through free.
 */
#include "sdk/core/TextConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Utf8Case {
  const char16_t *text;
  const char *utf8;
};

TEST(TextConvert, Utf8IsRealUtf8BothWays) {
  const Utf8Case cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\uD55C\uAE00", "\xED\x95\x9C\xEA\xB8\x80"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"}, // one 4-byte sequence, not two 3-byte ones
      {u"a\U00010348z", "a\xF0\x90\x8D\x88z"},
  };
  for (const Utf8Case &c : cases) {
    char *utf8 = WideToUtf8(c.text);
    EXPECT_STREQ(utf8, c.utf8);
    delete[] utf8;
    char *ansi = WideToAnsi(c.text);
    EXPECT_STREQ(ansi, c.utf8);
    delete[] ansi;
    EXPECT_EQ(Utf8ToWide(c.utf8), c.text);
    EXPECT_EQ(AnsiToWide(c.utf8), c.text);
    EXPECT_EQ(CStringToStdString(c.text), c.utf8);
    char *copied = AnsiToUtf8(c.utf8);
    EXPECT_STREQ(copied, c.utf8);
    std::free(copied);
  }
  EXPECT_EQ(AnsiToUtf8(nullptr), nullptr);
  EXPECT_EQ(Utf8ToWide(nullptr), u"");
  // The length of 1 builds a text of one unpaired high surrogate, which has no UTF-8 form; U+FFFD,
  // the bytes EF BF BD, is expected in its place.
  char *lone = WideToUtf8(CString(u"\xD83D", 1));
  EXPECT_STREQ(lone, "\xEF\xBF\xBD");
  delete[] lone;
}

TEST(TextConvert, VariableBaseNames) {
  // In a.[1] the dot is cut first and takes the bracket with it.
  const std::pair<const char16_t *, const char16_t *> cases[] = {
      {u"a.b", u"a"}, {u"a[2].b", u"a"}, {u"x[3]", u"x"},    {u"", u""},
      {u".x", u".x"}, {u"[1]", u"[1]"},  {u"pump", u"pump"}, {u"a.[1]", u"a"},
  };
  for (const auto &[path, base] : cases)
    EXPECT_EQ(GetVariableBaseName(path), base) << qm::ToUtf8(CString(path));
}

} // namespace
