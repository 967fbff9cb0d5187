/*
 * Checks the conversions between typed elements and text by storing into small local buffers and
 * comparing the bytes, or the text read back. Tables of cases drive several of the tests, each row
 * naming a type code and what it should give. For the direct integer conversions the text path,
 * FormatElementValue followed by ParseElementValue, is the reference, so a change to its rules
 * moves the expected results too. Many buffers are filled with a marker first, so that a store
 * where none belongs shows up in the comparison.
 */
#include "sdk/core/ElementValue.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// One text to parse; stored is the expected element widened to 64 bits, with its sign for
// DEF_SHORT and DEF_INT.
struct ParseCase {
  int code;
  const char16_t *text;
  std::int64_t stored;
};

TEST(ElementValue, ReadsNumbersAndBoolsAsTheCLibrary) {
  // Reading stops at the first character that does not fit, so "1e3" gives the integer 1. A short
  // keeps the low 16 bits (70000 - 65536 = 4464), while an int is held at its largest value. Bool
  // texts must match exactly: a trailing space or other casing makes them false.
  const ParseCase cases[] = {
      {DEF_INT, u"12abc", 12},
      {DEF_INT, u"abc", 0},
      {DEF_INT, u"  -7 ", -7},
      {DEF_SHORT, u"70000", 4464},
      {DEF_BOOL, u"true", 1},
      {DEF_BOOL, u"TRUE", 1},
      {DEF_BOOL, u"1", 1},
      {DEF_BOOL, u"TRUE ", 0},
      {DEF_BOOL, u"True", 0},
      {DEF_BOOL, u"yes", 0},
      {DEF_BOOL, u"2", 0},
      {DEF_LONG_LONG, u"1e3", 1},
      {DEF_INT, u"99999999999", 2147483647},
  };
  for (const ParseCase &c : cases) {
    // All bytes start as 0xFF, so a store that writes fewer bytes than the element has is noticed.
    std::int64_t memory = -1;
    ASSERT_TRUE(ParseElementValue(&memory, c.code, c.text, 0, {}));
    // Starts at zero because just the element's own bytes are copied in, at the low end on a
    // little-endian machine; the bytes above must not disturb the comparison.
    std::int64_t stored = 0;
    const int size = GetDataTypeSize(c.code);
    std::memcpy(&stored, &memory, size);
    // The copied bytes carry no sign into the upper half: an int of -7 would read as 4294967289
    // without these casts.
    if (c.code == DEF_SHORT)
      stored = static_cast<std::int16_t>(stored);
    if (c.code == DEF_INT)
      stored = static_cast<std::int32_t>(stored);
    EXPECT_EQ(stored, c.stored) << qm::ToUtf8(CString(c.text));
  }
  double d = 0;
  ASSERT_TRUE(ParseElementValue(&d, DEF_DOUBLE, u"2.5kg", 0, {}));
  EXPECT_EQ(d, 2.5);
}

TEST(ElementValue, RefusesIndicesOutsideTheArrayAndCodesWithoutText) {
  int values[4] = {1, 2, 3, 4};
  EXPECT_FALSE(ParseElementValue(values, DEF_INT, u"9", 4, {4}));
  EXPECT_FALSE(ParseElementValue(values, DEF_INT, u"9", -1, {4}));
  // Empty dimensions mean a scalar, for which 0 is the one valid index.
  EXPECT_FALSE(ParseElementValue(values, DEF_INT, u"9", 1, {}));
  EXPECT_FALSE(ParseElementValue(values, DEF_STRUCT, u"9", 0, {4}));
  EXPECT_FALSE(ParseElementValue(nullptr, DEF_INT, u"9", 0, {4}));
  // The element count is the product of the dimensions: 2 x 2 = 4, so the flat index 3 is the last
  // element.
  EXPECT_TRUE(ParseElementValue(values, DEF_INT, u"9", 3, {2, 2}));
  EXPECT_EQ(values[3], 9);
}

TEST(ElementValue, CharArraysTakeLongTextsFromTheIndexOn) {
  char chars[8];
  std::memcpy(chars, "abcdefg", 8);
  // The rest of the array is cleared, so nothing of "abcdefg" remains behind the shorter text.
  ASSERT_TRUE(ParseElementValue(chars, DEF_CHAR, u"xy", 0, {8}));
  EXPECT_EQ(std::memcmp(chars, "xy\0\0\0\0\0\0", 8), 0);
  std::memcpy(chars, "abcdefg", 8);
  // From index 2 the elements 2 to 6 are free and element 7 stays 0, so five of the ten characters
  // fit and "ab" in front is kept.
  ASSERT_TRUE(ParseElementValue(chars, DEF_CHAR, u"0123456789", 2, {8}));
  EXPECT_EQ(std::memcmp(chars, "ab01234\0", 8), 0);
  // An empty text is accepted, yet the first character stays as it was.
  ASSERT_TRUE(ParseElementValue(chars, DEF_CHAR, u"", 0, {8}));
  EXPECT_EQ(chars[0], 'a');
  // A multi-byte character that does not fit whole is left out.
  ASSERT_TRUE(ParseElementValue(chars, DEF_CHAR, u"abcde\u00e9", 0, {7}));
  // Of the 7 bytes one is kept for the zero, which leaves 6; "abcde" takes 5 and the last
  // character needs 2 in UTF-8.
  EXPECT_EQ(CharArrayToText(chars, 0, DEF_CHAR, 7), u"abcde");

  char16_t wide[6] = {u'a', u'b', u'c', u'd', u'e', 0};
  // Indices 1 to 4 take text and element 5 stays 0: two Hangul syllables, the space and "t" fill
  // them, one UTF-16 unit each.
  ASSERT_TRUE(ParseElementValue(wide, DEF_WCHAR_T, u"\uD55C\uAE00 text", 1, {6}));
  EXPECT_EQ(CharArrayToText(wide, 0, DEF_WCHAR_T, 6), u"a\uD55C\uAE00 t");
  ASSERT_TRUE(ParseElementValue(wide, DEF_WCHAR_T, u"Z", 0, {6}));
  EXPECT_EQ(wide[0], u'Z');
}

// Unlike ParseElementValue, StoreCharArrayText gives up the terminator when the text fills the
// array, so four elements hold all of "abcd". The char rows count UTF-8 bytes: "ab" plus a
// two-byte character fits in 4, "abc" plus the same character does not.
TEST(ElementValue, CharArrayTextsStoredWholeReadBackTheSame) {
  const struct {
    int code;
    const char16_t *text;
    const char16_t *stored;
  } cases[] = {
      {DEF_WCHAR_T, u"abcd", u"abcd"},      {DEF_WCHAR_T, u"abcdef", u"abcd"},
      {DEF_WCHAR_T, u"ab", u"ab"},          {DEF_CHAR, u"wxyz", u"wxyz"},
      {DEF_CHAR, u"ab\u00e9", u"ab\u00e9"}, {DEF_CHAR, u"abc\u00e9", u"abc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.text)));
    // One unit more than the four wide elements need, so there are bytes behind the array in both
    // the char and the wchar_t cases.
    char16_t memory[5];
    // On a little-endian machine each unit puts '?' at its even byte, which is why bytes 4 and 8
    // can both be tested for it below.
    std::fill(std::begin(memory), std::end(memory), u'?');
    ASSERT_TRUE(StoreCharArrayText(memory, 0, c.code, c.text, 4));
    const CString stored = CharArrayToText(memory, 0, c.code, 4);
    EXPECT_EQ(qm::ToUtf8(stored), qm::ToUtf8(CString(c.stored)));
    // Storing the text that was read back must change nothing, even where the first store had cut
    // it.
    ASSERT_TRUE(StoreCharArrayText(memory, 0, c.code, stored, 4));
    EXPECT_EQ(qm::ToUtf8(CharArrayToText(memory, 0, c.code, 4)), qm::ToUtf8(stored));
    // Nothing past the array.
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(memory)[c.code == DEF_CHAR ? 4 : 8], '?');
  }
  char16_t untouched = u'x';
  EXPECT_FALSE(StoreCharArrayText(&untouched, 0, DEF_INT, u"1", 1));
  EXPECT_FALSE(StoreCharArrayText(nullptr, 0, DEF_CHAR, u"1", 1));
  EXPECT_EQ(untouched, u'x');
}

TEST(ElementValue, CharArrayTextStopsAtTheArrayEnd) {
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  // No zero follows the 'd', so the count alone ends the read: offset 1 plus 3 elements reaches
  // exactly the end of the array.
  EXPECT_EQ(CharArrayToText(unterminated, 1, DEF_CHAR, 3), u"bcd");
  EXPECT_EQ(CharArrayToText(unterminated, 0, DEF_INT, 4), u"");
  EXPECT_EQ(CharArrayToText(nullptr, 0, DEF_CHAR, 4), u"");
}

TEST(ElementValue, FormatsByElementAndByMemberRules) {
  const std::uint16_t u16 = 40000;
  // The element form prints an unsigned short as signed, 40000 - 65536 = -25536, whereas the
  // member form keeps 40000. Callers see both texts, so the two rules must stay apart.
  EXPECT_EQ(FormatElementValue(&u16, DEF_UNSIGNED_SHORT, 0), u"-25536");
  EXPECT_EQ(FormatValueAtOffset(&u16, 0, DEF_UNSIGNED_SHORT), u"40000");
  // In the element form a bool byte other than 1 reads as FALSE; the pattern form gives an empty
  // text for the same byte.
  const std::uint8_t flag = 2;
  EXPECT_EQ(FormatElementValue(&flag, DEF_BOOL, 0), u"FALSE");
  const float f = 0.1f;
  EXPECT_EQ(FormatElementValue(&f, DEF_FLOAT, 0), u"0.1");
  EXPECT_EQ(FormatElementValue(nullptr, DEF_INT, 0), u"");
}

TEST(ElementValue, PointerMembersAreFollowedToTheirTarget) {
  int seven = 7;
  // Room for two 8-byte pointers from offset 1, so both are unaligned. The one at offset 9 is left
  // zero and serves as the null pointer.
  unsigned char block[17] = {};
  int *p = &seven;
  std::memcpy(block + 1, &p, sizeof(p));
  EXPECT_EQ(FormatValueAtOffset(block, 1, DEF_INT_PTR), u"7");
  EXPECT_EQ(FormatValueAtOffset(block, 9, DEF_INT_PTR), u"");
  CString address;
  address.Format(u"%lld", reinterpret_cast<long long>(&seven));
  EXPECT_EQ(FormatValueAtOffset(block, 1, DEF_VOID_PTR), address);
  // The address passed is that of the pointer, not of the int; the pattern is applied to the
  // target.
  EXPECT_EQ(FormatValueWithPattern(block + 1, DEF_INT_PTR, u"<%03d>"), u"<007>");
}

// One value with a pattern. The address of bits is passed as the value's address, so narrower
// types are read from its low bytes, which relies on little-endian order.
struct PatternCase {
  int code;
  std::int64_t bits; // the value's bytes
  const char16_t *pattern;
  const char16_t *text; // empty: refused
};

TEST(ElementValue, PatternsAreCheckedAgainstTheValue) {
  double half = 2.5;
  // The double's bytes travel in the integer column, so that real and integer rows can share one
  // table.
  std::int64_t halfBits;
  std::memcpy(&halfBits, &half, 8);
  // A doubled percent sign is plain text and does not count as a conversion, so "100%% %x" is
  // accepted and 42 prints as 2a. The same bits 40000 print as 40000 or -25536, depending on the
  // signedness of the code.
  const PatternCase cases[] = {
      {DEF_INT, 42, u"Temp %d C", u"Temp 42 C"},
      {DEF_INT, 42, u"%5.1f", u""},
      {DEF_INT, 42, u"%s", u""},
      {DEF_INT, 42, u"%d %d", u""},
      {DEF_INT, 42, u"100%% %x", u"100% 2a"},
      {DEF_DOUBLE, halfBits, u"%.2f V", u"2.50 V"},
      {DEF_DOUBLE, halfBits, u"%d", u""},
      {DEF_BOOL, 1, u"[%s]", u"[TRUE]"},
      {DEF_BOOL, 0, u"%s", u"FALSE"},
      {DEF_BOOL, 2, u"%s", u""},
      {DEF_UNSIGNED_SHORT, 40000, u"%d", u"40000"},
      {DEF_SHORT, 40000, u"%d", u"-25536"},
      {DEF_LONG_LONG, 1LL << 40, u"%lld", u"1099511627776"},
      {DEF_CHAR, 'A', u"%c", u"A"},
      {DEF_STRUCT, 0, u"%d", u""},
  };
  for (const PatternCase &c : cases) {
    CString reason;
    EXPECT_EQ(FormatValueWithPattern(&c.bits, c.code, c.pattern, &reason), c.text)
        << qm::ToUtf8(CString(c.pattern)) << " " << qm::ToUtf8(reason);
  }
  // A string element needs memory from AllocateValueMemory before SetStringSlot can fill it, and
  // FreeValueMemory is given the same code and count.
  void *strings = AllocateValueMemory(DEF_STRING, nullptr, 1);
  SetStringSlot(strings, u"pump");
  EXPECT_EQ(FormatValueWithPattern(strings, DEF_STRING, u"<%s>"), u"<pump>");
  // In the C library %n writes through its argument instead of printing, so it must be refused and
  // not passed on.
  EXPECT_EQ(FormatValueWithPattern(strings, DEF_STRING, u"%n"), u"");
  FreeValueMemory(strings, DEF_STRING, nullptr, 1);
  EXPECT_EQ(FormatValueWithPattern(nullptr, DEF_INT, u"%d"), u"");
}

} // namespace

// Integer elements converted directly store what their text would store, for every target
// the text path reads as a number, at the edges of each width.
TEST(ElementValue, IntegerConversionsStoreWhatTheirTextWould) {
  const int sources[] = {DEF_INT, DEF_UNSIGNED_INT, DEF_SHORT, DEF_UNSIGNED_SHORT, DEF_LONG_LONG};
  const int targets[] = {DEF_INT,       DEF_SHORT,       DEF_UNSIGNED_SHORT,
                         DEF_LONG_LONG, DEF_FLOAT,       DEF_DOUBLE,
                         DEF_BOOL,      DEF_CONST_FLOAT, DEF_UNSIGNED_LONG_LONG};
  // Besides the width limits, 16777217 (2^24 + 1) and 2^53 + 1 are the first whole numbers that a
  // float and a double cannot hold exactly, so the rounding of both paths is compared as well.
  const std::int64_t values[] = {0,
                                 1,
                                 -1,
                                 2,
                                 32767,
                                 -32768,
                                 65535,
                                 70000,
                                 16777217,
                                 -16777217,
                                 INT32_MAX,
                                 INT32_MIN,
                                 (std::int64_t(1) << 53) + 1,
                                 INT64_MAX,
                                 INT64_MIN,
                                 123456789};
  for (int source : sources) {
    for (int target : targets) {
      for (std::int64_t value : values) {
        // The value stored as the source width keeps it, index 1 of a two-element array.
        unsigned char from[16] = {};
        const int fromSize = GetDataTypeSize(source);
        // Copies the low bytes only: for a short source 70000 becomes 4464 before any conversion
        // takes place.
        std::memcpy(from + fromSize, &value, static_cast<size_t>(fromSize));
        unsigned char direct[16];
        unsigned char viaText[16];
        // Both buffers start with the same marker, so comparing them whole also shows a write to
        // element 0 or behind element 1.
        std::memset(direct, 0xA5, sizeof direct);
        std::memset(viaText, 0xA5, sizeof viaText);
        ASSERT_TRUE(ConvertIntegerElement(from, source, direct, target, 1));
        ASSERT_TRUE(
            ParseElementValue(viaText, target, FormatElementValue(from, source, 1), 1, {2}));
        EXPECT_EQ(0, std::memcmp(direct, viaText, sizeof direct))
            << "source " << source << " target " << target << " value " << value;
      }
    }
  }
}

// A conversion worked out for a pair converts a run of elements, each as its text would be
// stored, and nothing beyond the run.
TEST(ElementValue, IntegerConversionRunsStoreEachElementAsItsText) {
  const int sources[] = {DEF_INT, DEF_SHORT, DEF_UNSIGNED_SHORT, DEF_LONG_LONG};
  const int targets[] = {DEF_INT,   DEF_UNSIGNED_SHORT, DEF_LONG_LONG,
                         DEF_FLOAT, DEF_DOUBLE,         DEF_BOOL};
  const std::int64_t values[] = {1, -1, 70000, 16777217, INT32_MIN, (std::int64_t(1) << 53) + 1};
  constexpr int kCount = int(std::size(values));
  for (int source : sources) {
    for (int target : targets) {
      SCOPED_TRACE(testing::Message() << "source " << source << " target " << target);
      const IntegerConversion conversion(source, target);
      ASSERT_TRUE(conversion.IsValid());
      const int fromSize = GetDataTypeSize(source);
      // Eight bytes for each element is enough for the widest source, DEF_LONG_LONG.
      unsigned char from[kCount * 8];
      for (int i = 0; i < kCount; ++i)
        std::memcpy(from + i * fromSize, &values[i], static_cast<size_t>(fromSize));
      // Space for one element more than is converted; its marker bytes must survive Apply.
      unsigned char run[(kCount + 1) * 8];
      unsigned char viaText[(kCount + 1) * 8];
      std::memset(run, 0xA5, sizeof run);
      std::memset(viaText, 0xA5, sizeof viaText);
      conversion.Apply(from, run, kCount);
      for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(
            ParseElementValue(viaText, target, FormatElementValue(from, source, i), i, {kCount}));
      EXPECT_EQ(0, std::memcmp(run, viaText, sizeof run));
    }
  }
  // Apply must not be called on such an object, since its function pointer is null.
  EXPECT_FALSE(IntegerConversion(DEF_FLOAT, DEF_INT).IsValid());
  EXPECT_FALSE(IntegerConversion(DEF_INT, DEF_STRING).IsValid());
}

TEST(ElementValue, OnlyIntegerSourcesConvertWithoutTheirText) {
  const float real = 2.5f;
  unsigned char to[8];
  std::memset(to, 0xA5, sizeof to);
  EXPECT_FALSE(ConvertIntegerElement(&real, DEF_FLOAT, to, DEF_INT, 0));
  const std::int32_t number = 65;
  // The text of 65 is the two characters "65", and a char target takes characters, so this pair
  // has to go through the text.
  EXPECT_FALSE(ConvertIntegerElement(&number, DEF_INT, to, DEF_CHAR, 0));
  EXPECT_FALSE(ConvertIntegerElement(&number, DEF_INT, to, DEF_STRING, 0));
  EXPECT_FALSE(ConvertIntegerElement(nullptr, DEF_INT, to, DEF_INT, 0));
  // Checked once after all the refusals: none of them may have touched the target.
  EXPECT_TRUE(std::all_of(std::begin(to), std::end(to), [](unsigned char b) { return b == 0xA5; }));
}
