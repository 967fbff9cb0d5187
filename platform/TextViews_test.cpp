/*
 * Checks that the view-based readers agree with their copying counterparts and stay inside the
 * view they are given. NextToken runs in step with CString::Tokenize over the same texts, then
 * against token lists written out by hand. The number readers get slices of a longer text, where
 * reading past the end would change the result.
 */
#include "platform/TextViews.h"

#include "platform/String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(TextViews, NextTokenViewsWhatTokenizeCopies) {
  const CString texts[] = {u",,alpha;; beta,gamma,,", u"", u",,,", u"one", u"rgb(10, 20,30)"};
  for (const CString &text : texts) {
    int copyPos = 0;
    int viewPos = 0;
    for (;;) {
      const CString copy = text.Tokenize(u",; ()", copyPos);
      const std::u16string_view view = qm::NextToken(text.View(), u",; ()", viewPos);
      // Compared before the loop ends, so the final step, with -1 and an empty token, is checked
      // too.
      EXPECT_EQ(viewPos, copyPos) << qm::ToUtf8(text);
      EXPECT_EQ(CString(view), copy) << qm::ToUtf8(text);
      // The view lies inside the text, not in a copy of it.
      if (!view.empty()) {
        EXPECT_GE(view.data(), text.GetString());
        EXPECT_LE(view.data() + view.size(), text.GetString() + text.GetLength());
      }
      if (copyPos < 0)
        break;
    }
  }
  // A start beyond the text's five characters counts as the end, not as an error.
  int outside = 40;
  EXPECT_TRUE(qm::NextToken(u"short", u",", outside).empty());
  EXPECT_EQ(outside, -1);
}

TEST(TextViews, NumbersReadOnlyTheirOwnCharacters) {
  const std::u16string_view text = u"12.5e3 77)";
  // The slice is "12.5"; reading on into "e3" would give 12500.
  EXPECT_EQ(qm::ReadDouble(text.substr(0, 4)), 12.5);
  EXPECT_EQ(qm::ReadDouble(text.substr(0, 6)), 12500.0);
  EXPECT_EQ(qm::ReadLong(text.substr(0, 1), 10), 1);
  EXPECT_EQ(qm::ReadLong(text.substr(7, 2), 10), 77);
  EXPECT_EQ(qm::ReadLong(u"  1A", 16), 26);
  // A value too large for 32 bits is held at the maximum instead of wrapping.
  EXPECT_EQ(qm::ReadLong(u"99999999999", 10), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(qm::ReadLong(u"12", 1), 0);
  EXPECT_EQ(qm::ReadDouble(std::u16string_view()), 0.0);
  EXPECT_EQ(qm::ReadLong(std::u16string_view(), 10), 0);
}

// Delimiters from either half of ASCII, beyond it, and characters beyond ASCII in the text
// that only match themselves.
TEST(TextViews, NextTokenSplitsAtEachKindOfDelimiter) {
  struct Case {
    const char16_t *text;
    const char16_t *delims;
    std::vector<std::u16string> tokens;
  };
  const Case cases[] = {
      {u"translate(0,-2) rotate(45)", u", ()", {u"translate", u"0", u"-2", u"rotate", u"45"}},
      {u"a|b~c", u"|~", {u"a", u"b", u"c"}},
      {u"x\u00B7y\u00B7\u00B7z", u"\u00B7", {u"x", u"y", u"z"}},
      {u"\u0101,\u0181 b", u", ", {u"\u0101", u"\u0181", u"b"}},
      {u"k\u0101l", u"\u0101,", {u"k", u"l"}},
      {u"\u0141\u00C1", u"A", {u"\u0141\u00C1"}},
      {u"none", u"", {u"none"}},
  };
  for (const Case &c : cases) {
    std::vector<std::u16string> tokens;
    int pos = 0;
    for (std::u16string_view token = qm::NextToken(c.text, c.delims, pos); pos >= 0;
         token = qm::NextToken(c.text, c.delims, pos))
      tokens.emplace_back(token);
    EXPECT_EQ(tokens, c.tokens) << qm::ToUtf8(CString(c.text));
  }
}

} // namespace
