#include "sdk/core/FixedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

TEST(FixedText, CopiesWhatFitsBeforeTheTerminator) {
  const struct {
    const char16_t *text;
    std::u16string expected;
  } cases[] = {
      {u"abc", u"abc"}, {u"abcd", u"abcd"}, {u"abcde", u"abcd"}, {u"", u""}, {nullptr, u""},
  };
  for (const auto &c : cases) {
    char16_t field[5];
    std::fill(std::begin(field), std::end(field), u'x');
    CopyFixedText(field, c.text);
    EXPECT_EQ(std::u16string(field), c.expected);
    // The pointer form with the same capacity writes the same.
    char16_t other[5];
    std::fill(std::begin(other), std::end(other), u'x');
    CopyFixedText(other, std::size(other), c.text);
    EXPECT_EQ(std::u16string(other), c.expected);
  }
}

TEST(FixedText, ACapacityOfOneHoldsOnlyTheTerminator) {
  char16_t field[2] = {u'x', u'y'};
  CopyFixedText(field, 1, u"abc");
  EXPECT_EQ(field[0], u'\0');
  EXPECT_EQ(field[1], u'y');
}

} // namespace
