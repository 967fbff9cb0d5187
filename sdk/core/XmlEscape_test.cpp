#include "sdk/core/XmlEscape.h"

#include "platform/BlockWriter.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(XmlEscape, AttributeAndTextEntities) {
  struct Case {
    const char16_t *input;
    const char16_t *attribute;
    const char16_t *text;
  };
  const Case cases[] = {
      {u"", u"", u""},
      {u"plain", u"plain", u"plain"},
      {u"a&b", u"a&amp;b", u"a&amp;b"},
      {u"<x>", u"&lt;x&gt;", u"&lt;x&gt;"},
      {u"say \"hi\"", u"say &quot;hi&quot;", u"say \"hi\""},
      {u"&amp;", u"&amp;amp;", u"&amp;amp;"},
      {u"'apostrophe'", u"'apostrophe'", u"'apostrophe'"},
      // Control characters become references in attributes only: a reader keeps them in
      // character content but folds line breaks and tabs in attributes into blanks.
      {u"a\tb\nc\rd", u"a&#9;b&#10;c&#13;d", u"a\tb\nc\rd"},
      {u"\x01\x1f\x7f", u"&#1;&#31;&#127;", u"\x01\x1f\x7f"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(std::u16string(EscapeXmlAttribute(c.input).View()), c.attribute);
    EXPECT_EQ(std::u16string(EscapeXmlText(c.input).View()), c.text);
  }
}

TEST(XmlEscape, EncoderPassesRunsAndEntitiesInOrder) {
  std::vector<std::u16string> pieces;
  EncodeXml(u"ab&c\"", true, [&pieces](std::u16string_view piece) { pieces.emplace_back(piece); });
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"ab", u"&amp;", u"c", u"&quot;"}));
  pieces.clear();
  EncodeXml(u"\"<", false, [&pieces](std::u16string_view piece) { pieces.emplace_back(piece); });
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"\"", u"&lt;"}));
}

// The attribute a writer gets is the escaped value between its lead and tail, however long the
// value and whatever it holds.
TEST(XmlEscape, WritesWholeAttributes) {
  const std::u16string longValue = std::u16string(600, u'x') + u"&" + std::u16string(600, u'\x7f');
  struct Case {
    const char16_t *lead;
    std::u16string value;
    const char16_t *expected;
  };
  const Case cases[] = {
      {u"", u"", u" id=\"\""},
      {u"\n\t", u"a&b<c>\"d\"", u"\n\t id=\"a&amp;b&lt;c&gt;&quot;d&quot;\""},
      {u"", u"\t\n\r\x01\x1f\x7f ~", u" id=\"&#9;&#10;&#13;&#1;&#31;&#127; ~\""},
      {u"", u"펌프 1 & 밸브 <2> 𝄞 é", u" id=\"펌프 1 &amp; 밸브 &lt;2&gt; 𝄞 é\""},
      {u"", u"0.1 1e-07 -0 9007199254740992", u" id=\"0.1 1e-07 -0 9007199254740992\""},
      {u"", longValue, nullptr},
  };
  for (const Case &c : cases) {
    qm::MemoryWriter file;
    WriteXmlAttribute(file, c.lead, u" ", u"id", c.value, u"");
    const std::vector<std::uint8_t> &bytes = file.Bytes();
    std::u16string written(bytes.size() / 2, u'\0');
    std::memcpy(written.data(), bytes.data(), written.size() * 2);
    const std::u16string expected =
        c.expected != nullptr
            ? std::u16string(c.expected)
            : c.lead + std::u16string(u" id=\"") +
                  std::u16string(EscapeXmlAttribute(CString(c.value)).View()) + u"\"";
    EXPECT_EQ(written, expected);
  }
}

std::u16string Written(const qm::MemoryWriter &file) {
  const std::vector<std::uint8_t> &bytes = file.Bytes();
  std::u16string written(bytes.size() / 2, u'\0');
  std::memcpy(written.data(), bytes.data(), written.size() * 2);
  return written;
}

// Every unit below 0x100 and a few above, at each place of the first groups of a value and just
// before its end, is escaped as the encoder escapes it, in attributes short and long.
TEST(XmlEscape, WritesEachUnitAnywhereInAValueAsTheEncoderDoes) {
  std::vector<char16_t> units;
  for (char16_t c = 0; c < 0x100; ++c)
    units.push_back(c);
  for (const int c : {0x122, 0x126, 0x7F7F, 0x8000, 0xD800, 0xFFFF})
    units.push_back(static_cast<char16_t>(c));
  for (const std::size_t length : {std::size_t{18}, std::size_t{300}}) {
    std::vector<std::size_t> places(18);
    std::iota(places.begin(), places.end(), 0);
    places.push_back(length - 1);
    for (const std::size_t at : places) {
      for (const char16_t c : units) {
        std::u16string value(length, u'x');
        value[at] = c;
        qm::MemoryWriter file;
        WriteXmlAttribute(file, u"\n", u" ", u"id", value, u"/>");
        std::u16string expected = u"\n id=\"";
        EncodeXml(value, true, [&expected](std::u16string_view piece) { expected += piece; });
        expected += u"\"/>";
        ASSERT_EQ(Written(file), expected) << "unit " << int{c} << " at " << at;
      }
    }
  }
}

// Through a block writer, which takes short attributes in place, the bytes are those written
// straight, across the blocks' ends and after odd writes.
TEST(XmlEscape, WritesTheSameBytesThroughABlockWriter) {
  const std::u16string values[] = {u"1", u"a&b", std::u16string(300, u'y'), u"rgb(0,119,189)",
                                   u"tab\there"};
  qm::MemoryWriter straight;
  qm::MemoryWriter target;
  {
    qm::BlockWriter blocks(target);
    for (int i = 0; i < 4000; ++i) {
      const std::u16string &value = values[static_cast<std::size_t>(i) % std::size(values)];
      if (i == 1000) {
        straight.WriteBytes("!", 1);
        blocks.WriteBytes("!", 1);
      }
      WriteXmlAttribute(straight, u"\n\t", u" ", u"name", value, u"");
      WriteXmlAttribute(blocks, u"\n\t", u" ", u"name", value, u"");
    }
    ASSERT_TRUE(blocks.Flush());
  }
  EXPECT_GT(target.Bytes().size(), 2 * qm::BlockWriter::kBlockSize);
  EXPECT_EQ(target.Bytes(), straight.Bytes());
}

TEST(XmlEscape, ParserReadsEscapedTextsBackUnchanged) {
  const CString value(u"a&b<c>\"d\" &amp; 한글\tline\nbreak");
  const CString document =
      u"<e a=\"" + EscapeXmlAttribute(value) + u"\">" + EscapeXmlText(value) + u"</e>";
  qm::XmlDocument xml;
  ASSERT_EQ(xml.LoadText(document), qm::XmlLoadStatus::Ok);
  const pugi::xml_node root = xml.Root();
  EXPECT_EQ(qm::FromUtf8(root.attribute("a").value()), value);
  EXPECT_EQ(qm::FromUtf8(root.text().get()), value);
}

} // namespace
