#include "sdk/project/WebFileAccess.h"

#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class WebFileAccessTest : public ::testing::Test {
protected:
  WebFileAccessTest() {
    project.SetProjectPath(CString(qm::Utf8ToUtf16(fixture.Folder().string())));
    const fs::path folder = fixture.Folder();
    fs::create_directories(folder / "db");
    std::ofstream(folder / "db" / "data_table.db", std::ios::binary) << "SQLite format 3" << '\0';
    std::ofstream(folder / "www" / "a.png", std::ios::binary) << "PNG!";
    std::ofstream(folder / "www" / "empty.bin", std::ios::binary);
    std::ofstream(folder / "web" / "copy.DB", std::ios::binary) << "rows";
    std::ofstream(folder / "web" / "disguised.png", std::ios::binary)
        << "SQLite format 3" << '\0' << "data";
    std::ofstream(folder / "outside.txt") << "secret";
    std::ofstream(folder / "index.html") << "<html></html>";
    fs::create_symlink(folder / "outside.txt", folder / "www" / "link.txt");
    fs::create_symlink(folder / "db", folder / "www" / "dblink");
    // The page "/" stands for, in UTF-16 with its mark, and a UTF-8 one.
    std::ofstream(folder / "picture" / "index.svg", std::ios::binary)
        << std::string("\xFF\xFE<\0s\0>\0\xAC\xC7", 10);
    std::ofstream(folder / "web" / "Utf8.svg", std::ios::binary) << "<s>\xEC\x9E\xAC</s>";
  }

  const qm::test::ProjectFixture fixture;
  CQMRProject project;
};

TEST_F(WebFileAccessTest, ServesOnlyTheWebFoldersAndTheIndex) {
  struct Case {
    const char16_t *path;
    std::int64_t size; // -1: no such file
  };
  const std::int64_t index = static_cast<std::int64_t>(fs::file_size(fixture.Folder() / "index.html"));
  const Case cases[] = {
      {u"/index.html", index},
      {u"/www/a.png", 4},
      {u"\\www\\a.png", 4},
      {u"//www//a.png", 4},
      {u"/WWW/a.png", 4},
      {u"/www/empty.bin", 0},
      {u"/www/%61.png", 4},
      {u"/www/index.html",
       static_cast<std::int64_t>(fs::file_size(fixture.Folder() / "www" / "index.html"))},
      {u"/", -1},
      {u"", -1},
      {u"/../db/data_table.db", -1},
      {u"/db/data_table.db", -1},
      {u"\\..\\", -1},
      {u"%2e%2e/", -1},
      {u"/www/%2F../a.png", -1},
      {u"%2F..", -1},
      {u"web/../../x", -1},
      {u"/www/./a.png", -1},
      {u"/www/a.png%00.txt", -1},
      {u"/www/link.txt", -1},
      {u"/www/dblink/data_table.db", -1},
      {u"/web/copy.DB", -1},
      {u"/web/disguised.png", -1},
      {u"/web", -1},
      {u"/picture/Main.svg", -1},
      {u"/picture/index.svg", -1},
      {u"/Demo.qmrp", -1},
      {u"/www/missing.png", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.path));
    EXPECT_EQ(GetWebFileSize(&project, c.path), c.size);
    int size = -7;
    const std::unique_ptr<std::uint8_t[]> data = LoadWebFileData(&project, c.path, &size);
    EXPECT_EQ(data != nullptr, c.size >= 0);
    EXPECT_EQ(size, c.size >= 0 ? static_cast<int>(c.size) : -7);
  }
  int size = 0;
  const auto data = LoadWebFileData(&project, u"/www/a.png", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data.get()), 4), "PNG!");
  EXPECT_EQ(data[4], 0);
  EXPECT_EQ(data[5], 0);
}

TEST_F(WebFileAccessTest, PageTexts) {
  EXPECT_EQ(LoadWebPageText(&project, u"/"), u"<s>\uC7AC");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\Utf8.svg"), u"<s>\uC7AC</s>");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\Main.svg").Left(5), u"<?xml");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\none.svg"), u"Coult not find page.");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\..\\picture\\Main.svg"), u"Coult not find page.");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\copy.DB"), u"Coult not find page.");
  // A file that exists but cannot be opened.
  fs::permissions(fixture.Folder() / "web" / "Utf8.svg", fs::perms::none);
  if (!std::ifstream(fixture.Folder() / "web" / "Utf8.svg")) { // not as root
    EXPECT_EQ(LoadWebPageText(&project, u"\\web\\Utf8.svg"), u"Could not read data.");
  }
  fs::permissions(fixture.Folder() / "web" / "Utf8.svg", fs::perms::owner_all);
}

TEST(WebFileAccessNoProjectTest, NothingWithoutAProjectFolder) {
  CQMRProject project;
  EXPECT_EQ(GetWebFileSize(&project, u"/index.html"), -1);
  EXPECT_EQ(GetWebFileSize(nullptr, u"/index.html"), -1);
  EXPECT_EQ(LoadWebPageText(&project, u"/"), u"Coult not find page.");
}

} // namespace
