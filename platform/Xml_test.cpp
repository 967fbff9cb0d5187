/*
 * Loads small documents through XmlDocument and checks the status, the tree and the reported place
 * of an error. LoadBytes has to find the encoding from the data, while LoadText starts from UTF-16
 * text. After a parse error the document has no root, and GetError gives reason, line and column.
 */
#include "platform/Xml.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <string>

using qm::XmlDocument;
using qm::XmlLoadStatus;

namespace {

// Splits each unit by shifting, low byte first, so the bytes are little-endian on any machine.
std::string Utf16LeBytes(std::u16string_view text, bool bom) {
  std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(XmlTest, DetectsEncodingFromData) {
  // The declaration says UTF-8 in each case, so the UTF-16 one loads only if the byte order mark
  // outranks it.
  const std::u16string text =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"페이지\">\n  <g/>\n</svg>";
  const std::string utf8 = qm::Utf16ToUtf8(text);
  struct Case {
    const char *name;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-16LE with BOM under a UTF-8 declaration", Utf16LeBytes(text, true)},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
      {"UTF-8 without BOM", utf8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    ASSERT_EQ(doc.LoadBytes(c.bytes.data(), c.bytes.size()), XmlLoadStatus::Ok);
    EXPECT_STREQ(doc.Root().name(), "svg");
    EXPECT_EQ(qm::FromUtf8(doc.Root().attribute("id").value()), u"페이지");
  }
}

TEST(XmlTest, KeepsCdataAndDropsWhiteSpaceOnlyText) {
  XmlDocument doc;
  ASSERT_EQ(doc.LoadText(u"<script>\n  <![CDATA[ a < b ]]>\n</script>"), XmlLoadStatus::Ok);
  pugi::xml_node child = doc.Root().first_child();
  ASSERT_TRUE(child);
  // The first child being the CDATA node shows that the line break and blanks before it made no
  // text node; the missing sibling shows the same for the line break after it.
  EXPECT_EQ(child.type(), pugi::node_cdata);
  EXPECT_STREQ(child.value(), " a < b ");
  EXPECT_FALSE(child.next_sibling());
}

TEST(XmlTest, ParseErrorGivesReasonLineAndColumn) {
  struct Case {
    const char *name;
    std::string bytes;
    const char16_t *reason;
    // Line and column count from 1. In the Korean row the error is placed just after the tag's
    // '>', at column 13; counted in UTF-8 bytes the two-letter name would take six and give 17.
    // The ü row gives 6, not 7, in the same way.
    int line;
    int column;
  };
  const Case cases[] = {
      {"mismatched end tag", "<a>\n<b>\n</c></a>", u"Start-end tags mismatch", 3, 3},
      {"ends inside an element", "<a>\n  <b>", u"Start-end tags mismatch", 2, 5},
      {"UTF-16LE file, place counted in characters",
       Utf16LeBytes(u"<a>\n<배경 x=\"1\" y></배경></a>", true), u"Error parsing element attribute",
       2, 13},
      {"BOM-less UTF-8, place counted in characters", "<a>\n<ü c></ü></a>",
       u"Error parsing element attribute", 2, 6},
      {"empty data", "", u"No document element found", 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    ASSERT_EQ(doc.LoadBytes(c.bytes.data(), c.bytes.size()), XmlLoadStatus::ParseError);
    EXPECT_EQ(qm::ToUtf8(doc.GetError().reason), qm::ToUtf8(CString(c.reason)));
    EXPECT_EQ(doc.GetError().line, c.line);
    EXPECT_EQ(doc.GetError().column, c.column);
    EXPECT_FALSE(doc.Root());
  }
}

TEST(XmlTest, DescribeNamesThePlace) {
  XmlDocument doc;
  ASSERT_EQ(doc.LoadText(u"<a>\n</b>"), XmlLoadStatus::ParseError);
  EXPECT_EQ(doc.GetError().Describe(), u"Start-end tags mismatch (line 2, column 3)");
}

TEST(XmlTest, MissingFileIsAReadError) {
  XmlDocument doc;
  EXPECT_EQ(doc.LoadFile(u"/nonexistent/qm/page.svg"), XmlLoadStatus::ReadError);
  EXPECT_EQ(doc.GetError().line, 0);
}

} // namespace
