// pugixml: a UTF-16LE file with a byte-order mark and Korean text.
#include <pugixml.hpp>

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The UTF-16LE bytes of text, after a byte-order mark.
std::string Utf16LeWithBom(const std::u16string &text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    // The low byte goes first: the letter 온, U+C628, becomes 28 C6. Bytes are appended singly
    // because ASCII characters have a zero high byte, which would end a C string.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

class PugixmlProbe : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string bytes = Utf16LeWithBom(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                                             u"<page title=\"설비 화면\" width=\"800\">\r\n"
                                             u"  <node name=\"온도\">현재 값 &amp; 단위</node>\r\n"
                                             u"</page>\r\n");
    // Binary mode and an explicit size keep the zero bytes and line ends as they are. The
    // temporary stream closes at the end of the statement, so the file is complete when a test
    // reads it.
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

  // pugixml hands out its text as UTF-8 whatever the file used, so plain literals can be compared;
  // the entity in the file has become a bare ampersand.
  static void ExpectPage(const pugi::xml_document &doc) {
    const pugi::xml_node page = doc.child("page");
    ASSERT_TRUE(page);
    EXPECT_STREQ(page.attribute("title").value(), "설비 화면");
    EXPECT_EQ(page.attribute("width").as_int(), 800);
    const pugi::xml_node node = page.child("node");
    EXPECT_STREQ(node.attribute("name").value(), "온도");
    EXPECT_STREQ(node.child_value(), "현재 값 & 단위");
  }

  // Must stay declared before file, whose initializer calls folder.Path().
  qm::test::TempFolder folder{"qm_probe_utf16"};
  const std::filesystem::path file = folder.Path() / "page.xml";
};

TEST_F(PugixmlProbe, ReadsUtf16LeFileWithBom) {
  // The first pass has to recognise the encoding by itself, the second is told it; both must
  // report UTF-16LE.
  for (const pugi::xml_encoding encoding : {pugi::encoding_auto, pugi::encoding_utf16_le}) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_file(file.c_str(), pugi::parse_default, encoding);
    ASSERT_TRUE(result) << result.description();
    EXPECT_EQ(result.encoding, pugi::encoding_utf16_le);
    ExpectPage(doc);
  }
}

TEST_F(PugixmlProbe, ReportsWhereBrokenXmlFails) {
  // The closing page tag arrives while node is still open, which is the mismatch expected below.
  const std::string bytes = Utf16LeWithBom(u"<page>\r\n<node></page>");
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
  EXPECT_FALSE(result);
  EXPECT_EQ(result.status, pugi::status_end_element_mismatch);
  EXPECT_GT(result.offset, 0);
}

} // namespace
