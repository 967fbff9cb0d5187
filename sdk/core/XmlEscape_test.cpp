#include "sdk/core/XmlEscape.h"

#include "platform/Xml.h"

#include <gtest/gtest.h>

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
