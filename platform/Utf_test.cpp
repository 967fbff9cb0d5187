/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, for valid text and for
 * malformed input that must turn into U+FFFD. The decoders share one routine but differ in how
 * they provide the buffer, so the same inputs go through all of them. The last test varies the
 * length to reach each buffer strategy of FromUtf8.
 */
#include "platform/Utf.h"

#include "platform/String.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Utf, SurrogatePairBecomesOneFourByteSequence) {
  // One character for each UTF-8 length from one to four bytes, then the highest code point.
  // U+1F600 is the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200.
  const std::u16string text = u"A\u00E9\u20AC\U0001F600\U0010FFFF";
  const std::string utf8 = qm::Utf16ToUtf8(text);
  EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
  EXPECT_EQ(qm::Utf8ToUtf16(utf8), text);
}

TEST(Utf, AppendingKeepsWhatTheBufferHeldAndRunsOfAsciiBetweenOtherCharacters) {
  struct Case {
    std::string before;
    std::u16string input;
    std::string expected;
  };
  // A hex escape swallows every hex digit after it, so a literal is split where "b" follows one.
  // The embedded NUL needs an explicit length.
  const Case cases[] = {
      {"", u"plain ascii", "plain ascii"},
      {"ab", u"cd", "abcd"},
      {"x", u"\u00E9t\u00E9 ok\u20AC", "x\xC3\xA9t\xC3\xA9 ok\xE2\x82\xAC"},
      {"", u"a\U0001F600bc",
       "a\xF0\x9F\x98\x80"
       "bc"},
      {"", std::u16string{u'a', u'\0', u'b'}, std::string("a\0b", 3)},
      {"keep", u"", "keep"},
  };
  for (const Case &c : cases) {
    std::string out = c.before;
    qm::AppendUtf16ToUtf8(out, c.input);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(c.before + qm::Utf16ToUtf8(c.input), c.expected);
  }
}

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters) {
  struct Case {
    std::u16string input;
    std::string expected;
  };
  // A high surrogate pairs only with a low one directly after it, so the reversed pair gives two
  // replacements, and the "b" after a lone one survives.
  const Case cases[] = {
      {std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xEF\xBF\xBD"
                                                     "b"},
      {std::u16string{char16_t(0xDE00), u'x'}, "\xEF\xBF\xBDx"},
      {std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},
      {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qm::Utf16ToUtf8(c.input), c.expected);
}

TEST(Utf, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string input;
    std::u16string expected;
  };
  // The count of U+FFFD shows where decoding resumes. After E0 the second byte must be at least
  // A0, so E0 80 AF fails at 80: the lead gives one, then 80 and AF one each. In E2 82 the second
  // byte is valid, so both share one.
  const Case cases[] = {
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong '/'
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
      {"a\xE2\x82", u"a\uFFFD"},                         // truncated at the end
      {"\xE2\x82"
       "b",
       u"\uFFFD"
       "b"},                 // truncated before ASCII
      {"\x80x", u"\uFFFDx"}, // stray continuation byte
      {"\xFF", u"\uFFFD"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  // One buffer reused for every case: each decode replaces what the one before left.
  std::u16string reused = u"left over from before";
  for (const Case &c : cases) {
    EXPECT_EQ(qm::Utf8ToUtf16(c.input), c.expected);
    EXPECT_EQ(qm::FromUtf8(c.input).View(), c.expected);
    qm::AssignUtf8ToUtf16(reused, c.input);
    EXPECT_EQ(reused, c.expected);
  }
}

// Texts of every length around the short-text buffer, each of pieces of one kind (ASCII, two,
// three and four bytes, a truncated sequence), decode alike into both kinds of string and into
// one reused buffer.
TEST(Utf, TextsOfAnyLengthDecodeAlikeIntoBothStrings) {
  struct Piece {
    std::string utf8;
    std::u16string utf16;
  };
  const Piece pieces[] = {
      {"a", u"a"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xED\x95\x9C", u"\uD55C"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xE2\x82"
       "b",
       u"\uFFFD"
       "b"},
  };
  // FromUtf8 decodes up to 256 bytes on the stack and longer text in the string's buffer. It
  // copies that again when units * 2 < bytes: 258 bytes of three-byte characters give 86 units,
  // and 172 < 258.
  std::vector<std::size_t> lengths = {0, 1, 2, 3, 4, 5, 100, 511, 512, 513, 1024, 1031};
  for (std::size_t bytes = 248; bytes <= 264; ++bytes)
    lengths.push_back(bytes);
  std::u16string reused;
  for (const Piece &piece : pieces) {
    for (const std::size_t bytes : lengths) {
      std::string input;
      std::u16string expected;
      // Only whole pieces are added, so the input may fall short of the length: three-byte pieces
      // stop at 255 for 256.
      while (input.size() + piece.utf8.size() <= bytes) {
        input += piece.utf8;
        expected += piece.utf16;
      }
      SCOPED_TRACE(input.size());
      EXPECT_EQ(qm::Utf8ToUtf16(input), expected);
      qm::AssignUtf8ToUtf16(reused, input);
      EXPECT_EQ(reused, expected);
      const CString text = qm::FromUtf8(input);
      ASSERT_EQ(text.View(), expected);
      // The terminator must follow the decoded units, not the larger size first requested for the
      // buffer.
      EXPECT_EQ(text.GetString()[text.GetLength()], u'\0');
    }
  }
}

} // namespace
