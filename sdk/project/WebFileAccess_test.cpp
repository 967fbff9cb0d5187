/*
 * Builds a project folder on disk and asks for its files by size, by bytes, through the cache and
 * as page text, so that all of these routes are held to the same rules on what may be served. The
 * fixture adds files that must be refused, such as databases and links that leave the web folders,
 * next to ones that must be served. Most cache tests pass a settled time of zero, because their
 * files were written moments before and would otherwise not be kept.
 */
#include "sdk/project/WebFileAccess.h"

#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class WebFileAccessTest : public ::testing::Test {
protected:
  WebFileAccessTest() {
    project.SetProjectPath(CString(qm::Utf8ToUtf16(fixture.Folder().string())));
    const fs::path folder = fixture.Folder();
    // Only db is made here. An ofstream creates no folders, so www, web and picture must already
    // exist in the fixture's folder.
    fs::create_directories(folder / "db");
    // Streaming the literal drops its terminating NUL, so it is added by hand to complete the 16
    // bytes that the header check compares.
    std::ofstream(folder / "db" / "data_table.db", std::ios::binary) << "SQLite format 3" << '\0';
    std::ofstream(folder / "www" / "a.png", std::ios::binary) << "PNG!";
    std::ofstream(folder / "www" / "empty.bin", std::ios::binary);
    // The content is no database, so only the extension, compared in lower case, refuses this one;
    // disguised.png is the reverse, with a harmless name and a database header.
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
    // The bytes EC 9E AC are U+C7AC, the character the UTF-16 page stores low byte first as AC C7.
    std::ofstream(folder / "web" / "Utf8.svg", std::ios::binary) << "<s>\xEC\x9E\xAC</s>";
  }

  // Declared before project, so the folder exists before the project is pointed at it.
  const qm::test::ProjectFixture fixture;
  CQMRProject project;
};

TEST_F(WebFileAccessTest, ServesOnlyTheWebFoldersAndTheIndex) {
  struct Case {
    const char16_t *path;
    std::int64_t size; // -1: no such file
  };
  const std::int64_t index =
      static_cast<std::int64_t>(fs::file_size(fixture.Folder() / "index.html"));
  // Empty segments are skipped, so "//www//a.png" is www and a.png. "/www/%2F../a.png" decodes to
  // "/www//../a.png" and is refused for its "..". "/" has no segments and names no file here; only
  // LoadWebPageText turns it into a page.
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
  // The cache keeps every file at once, and hands out only what the rules serve.
  WebFileCache cache(std::chrono::nanoseconds(0));
  for (const Case &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.path));
    EXPECT_EQ(GetWebFileSize(&project, c.path), c.size);
    // A value no load would write, so a refused request can be seen to leave size untouched.
    int size = -7;
    const std::unique_ptr<std::uint8_t[]> data = LoadWebFileData(&project, c.path, &size);
    EXPECT_EQ(data != nullptr, c.size >= 0);
    EXPECT_EQ(size, c.size >= 0 ? static_cast<int>(c.size) : -7);
    // The second pass can be answered from what the first one kept, and a refused path must stay
    // refused.
    for (int pass = 0; pass < 2; ++pass) {
      const auto kept = cache.Load(&project, c.path);
      ASSERT_EQ(kept != nullptr, c.size >= 0) << "pass " << pass;
      if (kept) {
        EXPECT_EQ(kept->size, c.size) << "pass " << pass;
      }
    }
  }
  int size = 0;
  const auto data = LoadWebFileData(&project, u"/www/a.png", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data.get()), 4), "PNG!");
  EXPECT_EQ(data[4], 0);
  EXPECT_EQ(data[5], 0);
}

// A null result reads "(none)", which keeps it apart from an empty file's "".
std::string Text(const std::shared_ptr<const WebFileBytes> &bytes) {
  return bytes ? std::string(reinterpret_cast<const char *>(bytes->data.get()),
                             static_cast<std::size_t>(bytes->size))
               : "(none)";
}

TEST_F(WebFileAccessTest, AKeptFileIsReadAndCheckedAnewOnceItChangesOrIsReplaced) {
  WebFileCache cache(std::chrono::nanoseconds(0));
  const fs::path www = fixture.Folder() / "www";
  const auto first = cache.Load(&project, u"/www/a.png");
  ASSERT_EQ(Text(first), "PNG!");
  // Compares pointers, not contents: the same buffer is handed out again without a new read.
  EXPECT_EQ(cache.Load(&project, u"/www/a.png"), first) << "kept";
  // Each change adds to the ones before it; each is one a stat of the path shows.
  struct Case {
    const char *label;
    std::function<void()> change;
    const char *text;
  };
  const Case cases[] = {
      {"rewritten longer", [&] { std::ofstream(www / "a.png", std::ios::binary) << "PNG!!"; },
       "PNG!!"},
      {"replaced by another file of the same size",
       [&] {
         // Both files exist until the rename, so a.png gets another inode while its size stays 5
         // bytes.
         std::ofstream(www / "next.png", std::ios::binary) << "QNG!!";
         fs::rename(www / "next.png", www / "a.png");
       },
       "QNG!!"},
      {"replaced by a database of the same size",
       [&] {
         std::ofstream(www / "next.png", std::ios::binary) << "SQLite format 3" << '\0';
         fs::rename(www / "next.png", www / "a.png");
       },
       "(none)"},
      {"a file again", [&] { std::ofstream(www / "a.png", std::ios::binary) << "PNG!"; }, "PNG!"},
      {"replaced by a link out of the folder",
       [&] {
         fs::remove(www / "a.png");
         // index.html can be served by its own name, but a request under www must end inside www
         // once links are followed.
         fs::create_symlink(fixture.Folder() / "index.html", www / "a.png");
       },
       "(none)"},
      {"removed", [&] { fs::remove(www / "a.png"); }, "(none)"},
  };
  for (const Case &c : cases) {
    c.change();
    EXPECT_EQ(Text(cache.Load(&project, u"/www/a.png")), c.text) << c.label;
    // The repeat would show a refused file that had been kept, or an old entry still being served.
    EXPECT_EQ(Text(cache.Load(&project, u"/www/a.png")), c.text) << c.label << ", again";
  }
}

TEST_F(WebFileAccessTest, ARequestFoundInAnotherCaseIsLookedUpAgain) {
  WebFileCache cache(std::chrono::nanoseconds(0));
  const fs::path www = fixture.Folder() / "www";
  // The path found differs from the one asked for, so the bytes are kept under a.png but the
  // request is not remembered.
  EXPECT_EQ(Text(cache.Load(&project, u"/www/A.png")), "PNG!") << "a.png, found in any case";
  EXPECT_EQ(Text(cache.Load(&project, u"/www/A.png")), "PNG!");
  // Now a file has the very name asked for, while a.png stays as it was.
  std::ofstream(www / "A.png", std::ios::binary) << "BIG!";
  // Had the request been remembered, a.png's unchanged stamp would have brought back "PNG!".
  EXPECT_EQ(Text(cache.Load(&project, u"/www/A.png")), "BIG!");
  EXPECT_EQ(Text(cache.Load(&project, u"/www/a.png")), "PNG!");
}

TEST_F(WebFileAccessTest, AFileChangedJustNowIsNotKept) {
  // Its times may not move again on a second change within the same clock tick.
  WebFileCache cache;
  const fs::path file = fixture.Folder() / "www" / "a.png";
  // The texts are equally long and rewrite the same file, so only its times could tell them apart.
  // A file written 5 ms ago is below the default of one second and is read again.
  for (const char *text : {"ONE!", "TWO!", "SIX!"}) {
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(Text(cache.Load(&project, u"/www/a.png")), text);
  }
}

TEST_F(WebFileAccessTest, PageTexts) {
  // The mark is dropped and the other 8 bytes become 4 characters.
  EXPECT_EQ(LoadWebPageText(&project, u"/"), u"<s>\uC7AC");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\Utf8.svg"), u"<s>\uC7AC</s>");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\Main.svg").Left(5), u"<?xml");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\none.svg"), u"Coult not find page.");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\..\\picture\\Main.svg"), u"Coult not find page.");
  EXPECT_EQ(LoadWebPageText(&project, u"\\web\\copy.DB"), u"Coult not find page.");
  // A file that exists but cannot be opened.
  fs::permissions(fixture.Folder() / "web" / "Utf8.svg", fs::perms::none);
  if (!std::ifstream(fixture.Folder() / "web" / "Utf8.svg")) { // not as root
    // The file is still found without read permission, so the failure comes from reading and has
    // its own message.
    EXPECT_EQ(LoadWebPageText(&project, u"\\web\\Utf8.svg"), u"Could not read data.");
  }
  fs::permissions(fixture.Folder() / "web" / "Utf8.svg", fs::perms::owner_all);
}

// An empty project path or a null project ends the lookup before the disk is touched, even for
// "/".
TEST(WebFileAccessNoProjectTest, NothingWithoutAProjectFolder) {
  CQMRProject project;
  EXPECT_EQ(GetWebFileSize(&project, u"/index.html"), -1);
  EXPECT_EQ(GetWebFileSize(nullptr, u"/index.html"), -1);
  EXPECT_EQ(LoadWebPageText(&project, u"/"), u"Coult not find page.");
}

} // namespace
