/*
 * Runs the loader on real files in a temporary folder, with a scripted answerer recording the
 * messages a user would see. The cases cover the three outcomes of a load: a document, a parse
 * failure with one message, and a read failure that leaves neither a message nor a parse error.
 */
#include "sdk/core/XmlDomLoader.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class XmlDomLoaderTest : public ::testing::Test {
protected:
  CString Write(const char *name, const std::string &bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a loader opens it.
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
    return qm::FromUtf8((m_dir / name).string());
  }

  static std::string Utf16LeWithBom(std::u16string_view text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t unit : text) {
      // Low byte first, as the mark FF FE announces: U+C628 is written as 28 C6.
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
  }

  qm::test::TempFolder m_folder{"qm_xml_loader"};
  // Bound to the folder's own path, so it must stay declared after m_folder, which is initialised
  // first.
  const fs::path &m_dir = m_folder.Path();
  qm::ScriptedAnswerer m_answers;
};

TEST_F(XmlDomLoaderTest, LoadsPageFilesWithoutMessage) {
  const std::u16string page = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              u"<svg pg-classname=\"page\">\r\n\t<text>온도</text>\r\n</svg>";
  struct Case {
    const char *file;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf16.svg", Utf16LeWithBom(page)},
      {"utf8.svg", qm::Utf16ToUtf8(page)},
      {"utf8bom.svg", "\xEF\xBB\xBF" + qm::Utf16ToUtf8(page)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    CXmlDomLoader loader;
    qm::XmlDocument *document = loader.Load(Write(c.file, c.bytes));
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->Root().name(), "svg");
    EXPECT_STREQ(document->Root().attribute("pg-classname").value(), "page");
    EXPECT_EQ(qm::FromUtf8(document->Root().child("text").child_value()), u"온도");
    EXPECT_EQ(loader.GetParseError(), nullptr);
    loader.Close();
  }
  EXPECT_TRUE(m_answers.Messages().empty());
}

TEST_F(XmlDomLoaderTest, MalformedFileShowsTheParserReason) {
  struct Case {
    const char *file;
    std::string bytes;
    const char16_t *message;
  };
  // The expected places count from 1 in characters, not bytes: in the UTF-16 case the second line
  // has two blanks, "<g>" and "</", which puts the mismatched "svg" at column 8.
  const Case cases[] = {
      {"cut.svg", "<svg>\n<g>\n<rect/>",
       u"Failed to load DOM from xml. Start-end tags mismatch (line 3, column 7)\n"},
      {"utf16.svg", Utf16LeWithBom(u"<svg>\r\n  <g></svg>"),
       u"Failed to load DOM from xml. Start-end tags mismatch (line 2, column 8)\n"},
      {"empty.svg", "",
       u"Failed to load DOM from xml. No document element found (line 1, column 1)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // The answerer lives for the whole test and its list grows from case to case, so each case
    // checks for exactly one message more.
    const std::size_t before = m_answers.Messages().size();
    CXmlDomLoader loader;
    EXPECT_EQ(loader.Load(Write(c.file, c.bytes)), nullptr);
    ASSERT_NE(loader.GetParseError(), nullptr);
    const auto messages = m_answers.Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(qm::ToUtf8(messages.back().text), qm::ToUtf8(CString(c.message)));
    EXPECT_NE(messages.back().flags & qm::MB_TOPMOST, 0u);
    EXPECT_NE(messages.back().flags & qm::MB_SETFOREGROUND, 0u);
    loader.Close();
    EXPECT_EQ(loader.GetParseError(), nullptr);
  }
}

TEST_F(XmlDomLoaderTest, UnreadableFileFailsSilently) {
  CXmlDomLoader loader;
  EXPECT_EQ(loader.Load(qm::FromUtf8((m_dir / "missing.svg").string())), nullptr);
  // A folder exists but cannot be read as a file, and has to end like the missing file above.
  EXPECT_EQ(loader.Load(qm::FromUtf8(m_dir.string())), nullptr);
  EXPECT_EQ(loader.GetParseError(), nullptr);
  loader.Close();
  EXPECT_TRUE(m_answers.Messages().empty());
}

TEST_F(XmlDomLoaderTest, SystemPathsWithBackslashesLoad) {
  Write("page.svg", "<svg/>");
  CString path = qm::FromUtf8((m_dir / "page.svg").string());
  // Turns every separator of the path into a backslash, so the load succeeds only if such paths
  // are accepted on the platform running the test.
  path.Replace(u'/', u'\\');
  CXmlDomLoader loader;
  ASSERT_NE(loader.Load(path), nullptr);
}

} // namespace
