/*
 * Exercises the value formatters and setters: the locale's separator, number reading and writing,
 * a store-then-format round trip by data-type code, and the pointer kinds. The tests share one
 * piece of state, the separator in use, so the fixture sets it back to a decimal point after each
 * of them.
 */
#include "tutorbay/ValueText.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>

namespace tutorbay {
namespace {

class ValueTextTest : public ::testing::Test {
protected:
  void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(ValueTextTest, TheSeparatorComesFromTheLocaleWithoutChangingTheProcess) {
  // Called with null, setlocale only reports. The answer is copied into a string because a later
  // setlocale call may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  EXPECT_EQ(ReadDecimalSeparator("C"), '.');
  // Needs this locale installed on the test machine; an unknown name gives '.' as in the next
  // check.
  EXPECT_EQ(ReadDecimalSeparator("de_DE.utf8"), ',');
  EXPECT_EQ(ReadDecimalSeparator("no_SUCH.locale"), '.');
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST_F(ValueTextTest, NumbersReadAndWriteWithTheSeparatorInUse) {
  struct Case {
    char separator;
    const char16_t *text;
    double number;
    const char16_t *g;
  };
  // Reading stops at the first character that does not fit, so "1.2.3" gives 1.2, and with ',' in
  // use "1.5" gives 1.
  const Case cases[] = {
      {'.', u"12", 12, u"12"},      {'.', u"-3", -3, u"-3"},      {'.', u".5", 0.5, u"0.5"},
      {'.', u"1.2.3", 1.2, u"1.2"}, {'.', u"1e3", 1000, u"1000"}, {'.', u"abc", 0, u"0"},
      {',', u"1,5", 1.5, u"1,5"},   {',', u"1.5", 1, u"1"},       {',', u"-0,25", -0.25, u"-0,25"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.text));
    SetDecimalSeparator(c.separator);
    EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.number);
    EXPECT_EQ(FormatNumber("%g", c.number), CString(c.g));
  }
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatNumber("%f", 2.5), CString(u"2,500000"));
}

TEST_F(ValueTextTest, ValuesStoreAndFormatByTheirCode) {
  struct Case {
    int code;
    const char16_t *text;
    const char16_t *shown;
  };
  const Case cases[] = {
      {0, u"42x", u"42"},
      {0, u"x", u"0"},
      {1, u"2.5", u"2.5"},
      {2, u"1e3", u"1000"},
      {3, u"true", u"TRUE"},
      {3, u"1", u"TRUE"},
      {3, u"yes", u"FALSE"},
      {14, u"-7", u"-7"},
      {19, u"123", u"123"},
      {22, u"9000000000", u"9000000000"},
      {4, u"밸브 'a'", u"밸브 'a'"},
      {8, u"Q", u"Q"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    alignas(8) unsigned char storage[16] = {};
    // The string code needs a live CString at the address, while zeroed bytes do for the other
    // kinds. An object placed in a buffer is not destroyed with it, hence the explicit destructor
    // call below.
    CString *text = c.code == 4 ? new (storage) CString() : nullptr;
    EXPECT_TRUE(ParseElementValue(storage, c.code, c.text));
    EXPECT_EQ(FormatElementValue(storage, c.code), CString(c.shown));
    if (text)
      text->~CString();
  }
  unsigned char unused[8] = {};
  EXPECT_FALSE(ParseElementValue(unused, 5, u"1"));
  EXPECT_EQ(FormatElementValue(unused, 5), CString());
}

TEST_F(ValueTextTest, PointerKindsAreFollowedUpToLongLong) {
  std::int32_t target33 = 77; // "long" values are 32-bit here
  long long target34 = 1234567890123LL;
  int target28 = 5;
  // The slot stands for the pointer variable itself, so its own address is passed and the
  // formatter reads the target's address out of it.
  void *slot = &target33;
  EXPECT_EQ(FormatValueAtOffset(&slot, 0, 33), CString(u"77"));
  slot = &target34;
  EXPECT_EQ(FormatValueAtOffset(&slot, 0, 34), CString(u"1234567890123"));
  slot = &target28;
  EXPECT_EQ(FormatValueAtOffset(&slot, 0, 28), CString(u"5"));
  slot = nullptr;
  EXPECT_EQ(FormatValueAtOffset(&slot, 0, 31), CString());
  // Kind 27 shows the stored number and must not follow it, as 99 is no address to read from.
  std::int64_t raw = 99;
  EXPECT_EQ(FormatValueAtOffset(&raw, 0, 27), CString(u"99"));
  EXPECT_EQ(FormatValueAtOffset(nullptr, 0, 0), CString());
}

} // namespace
} // namespace tutorbay
