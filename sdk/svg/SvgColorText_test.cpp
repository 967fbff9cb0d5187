#include "sdk/svg/SvgColorText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Bytes(SvgColorText &color) {
  const unsigned char *rgb = color.Get();
  return std::u16string{char16_t(rgb[0]), char16_t(rgb[1]), char16_t(rgb[2])};
}

// The text handed out by address may be written at any time: Get follows every text written
// there, also one equal to a text read before the bytes were set directly.
TEST(SvgColorText, GetFollowsEachTextWrittenAfterTheBytesWereSet) {
  SvgColorText color;
  color.text = u"#0a0b0c";
  EXPECT_EQ(Bytes(color), (std::u16string{10, 11, 12}));

  color.Set(1, 2, 3);
  EXPECT_EQ(std::u16string(color.text), u"rgb(1,2,3)");

  color.text = u"#0a0b0c";
  EXPECT_EQ(Bytes(color), (std::u16string{10, 11, 12})) << "the earlier text, written again";
  color.Set(1, 2, 3);
  EXPECT_EQ(Bytes(color), (std::u16string{1, 2, 3}));
}

} // namespace
