/*
 * Runs a table of texts through ToWx and FromWx and compares the results with fixed expectations
 * and with the conversions by way of UTF-8.
 */
#include "platform/WxText.h"

#include "platform/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  const char *what;
  std::u16string units;
  std::wstring wide;
  std::u16string back; // the program's text from wide
};

const std::u16string kLoneHigh = std::u16string(u"a") + char16_t(0xD83D) + u"b";
const std::u16string kLoneLow = std::u16string(u"a") + char16_t(0xDE00);

// U+1F600 is the pair D83D DE00 in UTF-16 but one wide character, so that row differs in length
// between the two forms.
const TextCase kCases[] = {
    {"empty", u"", L"", u""},
    {"ascii", u"int level[3]", L"int level[3]", u"int level[3]"},
    {"korean", u"기본값", L"기본값", u"기본값"},
    {"a pair", u"a\U0001F600b", L"a\U0001F600b", u"a\U0001F600b"},
    {"a lone high surrogate", kLoneHigh, L"a\uFFFDb", u"a\uFFFDb"},
    {"a lone low surrogate at the end", kLoneLow, L"a\uFFFD", u"a\uFFFD"},
    {"an inner NUL", std::u16string(u"a\0b", 3), std::wstring(L"a\0b", 3),
     std::u16string(u"a\0b", 3)},
};

TEST(WxText, ConvertsBothWaysAsTheUtf8RoadDoes) {
  for (const TextCase &c : kCases) {
    const CString text(c.units.data(), int(c.units.size()));
    const wxString wide = ToWx(text);
    EXPECT_EQ(wide.ToStdWstring(), c.wide) << c.what;
    EXPECT_EQ(std::u16string(FromWx(wide).View()), c.back) << c.what;
    if (c.units.find(u'\0') == std::u16string::npos) {
      EXPECT_EQ(wide, wxString::FromUTF8(qm::ToUtf8(text))) << c.what;
      EXPECT_EQ(FromWx(wide), qm::FromUtf8(wide.utf8_string())) << c.what;
    }
  }
  // wx text holding what UTF-32 cannot carry gives U+FFFD.
  EXPECT_EQ(std::u16string(FromWx(wxString(std::wstring{L'x', wchar_t(0xDC00)})).View()),
            u"x\uFFFD");
  // 0x110000 is one past the last Unicode code point, 0x10FFFF.
  EXPECT_EQ(std::u16string(FromWx(wxString(std::wstring{wchar_t(0x110000)})).View()), u"\uFFFD");
}

} // namespace
