/*
 * Checks the path, file and folder calls against a real temporary folder, and SplitPath and
 * PathBelowFolder on text alone. The FileTest fixture supplies both forms of a path: SystemPath
 * gives the backslash form passed to the calls under test, while m_root / name is the native path
 * used to prepare and inspect the disk around them. ReplaceFile is also run with SyscallRecorder
 * in place of its system calls, which records their order or makes one fail. The tests that mix
 * letter case need a file system that tells "A" from "a".
 */
#include "platform/File.h"
#include "tests/support/TreePaths.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

namespace qm {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FileTest : public ::testing::Test {
protected:
  // The system form of a path under the test folder, written with backslashes.
  CString SystemPath(const std::string &relative) const {
    // Only the relative part is rewritten, so the calls get mixed separators: with the root
    // "/tmp/x", "Pages/a.svg" becomes "/tmp/x\Pages\a.svg".
    std::string text = relative;
    std::replace(text.begin(), text.end(), '/', '\\');
    return FromUtf8(m_root.string() + "\\" + text);
  }
  // Writes through the standard library, around the layer under test, so a kept listing does not
  // learn of the file. An existing file is replaced.
  void Touch(const std::string &relative, const std::string &content = "x") const {
    fs::create_directories((m_root / relative).parent_path());
    std::ofstream(m_root / relative, std::ios::binary) << content;
  }
  // A missing file reads as empty, so a test that must tell the two apart checks existence
  // separately.
  std::string ReadAll(const fs::path &path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Has to be declared before m_root, which is initialised from it.
  qm::test::TempFolder m_folder{"qm-file"};
  const fs::path m_root = m_folder.Path();
};

TEST(SplitPath, SplitsLikeTheCRuntime) {
  // In each row the four parts joined again give the path, with its separators untouched. A dot at
  // the start of the last component already begins the extension, so ".bashrc" has an empty name.
  const struct {
    const char16_t *path;
    const char16_t *drive;
    const char16_t *folder;
    const char16_t *name;
    const char16_t *extension;
  } cases[] = {
      {u"C:\\Projects\\Plant\\Page1.svg", u"C:", u"\\Projects\\Plant\\", u"Page1", u".svg"},
      {u"/home/user/page.tar.gz", u"", u"/home/user/", u"page.tar", u".gz"},
      {u"d:/mixed\\seps/file.txt", u"d:", u"/mixed\\seps/", u"file", u".txt"},
      {u"C:relative.txt", u"C:", u"", u"relative", u".txt"},
      {u"D:", u"D:", u"", u"", u""},
      {u"\\\\server\\share\\a.b", u"", u"\\\\server\\share\\", u"a", u".b"},
      {u"name", u"", u"", u"name", u""},
      {u"folder.d\\Makefile", u"", u"folder.d\\", u"Makefile", u""},
      {u"folder\\", u"", u"folder\\", u"", u""},
      {u".bashrc", u"", u"", u"", u".bashrc"},
      {u"dir/.hidden.cfg", u"", u"dir/", u".hidden", u".cfg"},
      {u"trailing.", u"", u"", u"trailing", u"."},
      {u"페이지\\화면.svg", u"", u"페이지\\", u"화면", u".svg"},
      {u"", u"", u"", u"", u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(ToUtf8(parts.drive), ToUtf8(c.drive));
    EXPECT_EQ(ToUtf8(parts.folder), ToUtf8(c.folder));
    EXPECT_EQ(ToUtf8(parts.name), ToUtf8(c.name));
    EXPECT_EQ(ToUtf8(parts.extension), ToUtf8(c.extension));
  }
}

TEST(PathBelowFolder, NamesThePathBelowTheFolderWithBackslashes) {
  // The first three rows differ only in how the folder ends, the fourth in letter case. The last
  // five come back as given: a longer folder name with the same start, another folder, a relative
  // path, the folder itself and an empty folder.
  const struct {
    const char16_t *path, *folder, *below;
  } cases[] = {
      {u"/tmp/proj/picture/gamma.svg", u"/tmp/proj\\", u"picture\\gamma.svg"},
      {u"/tmp/proj/picture/gamma.svg", u"/tmp/proj/", u"picture\\gamma.svg"},
      {u"/tmp/proj/picture/gamma.svg", u"/tmp/proj", u"picture\\gamma.svg"},
      {u"C:\\Work\\Proj\\Picture\\A.svg", u"c:\\work\\proj\\", u"Picture\\A.svg"},
      {u"/tmp/project2/picture/a.svg", u"/tmp/proj/", u"/tmp/project2/picture/a.svg"},
      {u"/elsewhere/a.svg", u"/tmp/proj/", u"/elsewhere/a.svg"},
      {u"picture\\a.svg", u"/tmp/proj/", u"picture\\a.svg"},
      {u"/tmp/proj/", u"/tmp/proj/", u"/tmp/proj/"},
      {u"/tmp/proj/a.svg", u"", u"/tmp/proj/a.svg"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(ToUtf8(c.path) + " in " + ToUtf8(c.folder));
    EXPECT_EQ(ToUtf8(PathBelowFolder(c.path, c.folder)), ToUtf8(c.below));
  }
}

TEST_F(FileTest, NativePathFallsBackToCaseInsensitiveMatch) {
  Touch("Projects/Plant/Page1.SVG");
  // No component exists as asked, so each level is searched in turn: "projects" gives "Projects",
  // "PLANT" gives "Plant", and so on.
  EXPECT_EQ(NativePath(SystemPath("projects/PLANT/page1.svg")),
            m_root / "Projects/Plant/Page1.SVG");
  EXPECT_TRUE(FileExists(SystemPath("projects/plant/page1.svg")));
  EXPECT_TRUE(FolderExists(SystemPath("PROJECTS/plant/")));

  // A missing name keeps the folders found so far and the rest as written.
  EXPECT_EQ(NativePath(SystemPath("projects/New/x.svg")), m_root / "Projects/New/x.svg");
  EXPECT_FALSE(PathExists(SystemPath("projects/New/x.svg")));

  // The exact name wins over one that differs in case.
  Touch("Projects/Plant/page1.svg");
  // The whole path exists as asked, so NativePath returns it before searching any folder, although
  // "Page1.SVG" is there too.
  EXPECT_EQ(NativePath(SystemPath("Projects/Plant/page1.svg")),
            m_root / "Projects/Plant/page1.svg");

  // Nothing by these names is expected in the working folder, so only the separators change.
  EXPECT_EQ(NativePath(u"a\\b/c"), fs::path("a/b/c"));
  EXPECT_TRUE(NativePath(u"").empty());
  EXPECT_FALSE(PathExists(u""));
}

TEST_F(FileTest, NamesBeyondAsciiMatchButForCaseToo) {
  Touch("Pages/Ärger.SVG");
  Touch("Pages/화면.svg");
  Touch("Pages/plain.svg");
  // 'Ä' is C3 84 in UTF-8 and 'ä' is C3 A4, so folding ASCII bytes cannot match them; such names
  // are folded as UTF-16 text.
  EXPECT_EQ(NativePath(SystemPath("pages/ärger.svg")), m_root / "Pages/Ärger.SVG");
  EXPECT_EQ(NativePath(SystemPath("Pages/화면.SVG")), m_root / "Pages/화면.svg");
  EXPECT_EQ(FindFiles(SystemPath("Pages/ä*")), (std::vector<CString>{u"Ärger.SVG"}));
  // In order of the UTF-16 units: 'p' is 0070, 'Ä' 00C4 and '화' D654.
  EXPECT_EQ(FindFiles(SystemPath("Pages/*.SVG")),
            (std::vector<CString>{u"plain.svg", u"Ärger.SVG", u"화면.svg"}));
  // The start of a name is not enough; the whole name has to match.
  EXPECT_FALSE(PathExists(SystemPath("Pages/ärger.sv")));

  // A link counts as what it leads to; one that leads nowhere is no file.
  fs::create_symlink(m_root / "Pages/plain.svg", m_root / "Pages/Link.svg");
  fs::create_symlink(m_root / "Pages/gone.svg", m_root / "Pages/loose.svg");
  fs::create_directories(m_root / "Pages/lower");
  // "loose.svg" and the folder "lower" match the pattern too, but the first leads nowhere and the
  // second is no file.
  EXPECT_EQ(FindFiles(SystemPath("Pages/l*")), (std::vector<CString>{u"Link.svg"}));
  EXPECT_TRUE(AnyPathMatches(SystemPath("Pages/low*")));
}

// Within a listing scope the look-ups by case answer as without one, from one listing of each
// folder that the changes made through this layer keep in step.
TEST_F(FileTest, ListingScopeAnswersAsTheFolderStands) {
  Touch("Pages/Page1.SVG");
  Touch("Pages/page1.svg.dat");
  Touch("Pages/Ärger.SVG");
  {
    FolderListingScope listing;
    // Lists two folders: the root to find "Pages", then "Pages" to find the file. The later
    // look-ups in them answer from these listings.
    EXPECT_EQ(NativePath(SystemPath("pages/PAGE1.svg")), m_root / "Pages/Page1.SVG");
    EXPECT_EQ(NativePath(SystemPath("pages/ärger.svg")), m_root / "Pages/Ärger.SVG");
    EXPECT_EQ(FindFiles(SystemPath("Pages/PAGE1*")),
              (std::vector<CString>{u"Page1.SVG", u"page1.svg.dat"}));
    EXPECT_EQ(FindFiles(SystemPath("Pages/*.svg")),
              (std::vector<CString>{u"Page1.SVG", u"Ärger.SVG"}));

    // Created, put in place, removed and made through this layer: seen at once.
    FileWriter writer;
    // Opening for writing creates the file and notes it in the listing, which is older than the
    // file; the look-up below finds it by case only thanks to that note.
    ASSERT_TRUE(writer.Open(SystemPath("Pages/New.svg.partial")));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(NativePath(SystemPath("pages/NEW.svg.partial")), m_root / "Pages/New.svg.partial");
    std::string error;
    ASSERT_TRUE(
        ReplaceFile(SystemPath("Pages/New.svg.partial"), SystemPath("Pages/New.svg"), error))
        << error;
    // The old name has to leave the listing as the new one enters it, or "new*" would still give
    // "New.svg.partial".
    EXPECT_EQ(FindFiles(SystemPath("pages/new*")), (std::vector<CString>{u"New.svg"}));
    EXPECT_TRUE(RemoveFile(SystemPath("pages/PAGE1.svg")));
    EXPECT_FALSE(fs::exists(m_root / "Pages/Page1.SVG"));
    // With the file gone the name comes back as asked, not as the removed "Page1.SVG".
    EXPECT_EQ(NativePath(SystemPath("pages/PAGE1.svg")), m_root / "Pages/PAGE1.svg");
    EXPECT_EQ(DeleteMatchingFiles(SystemPath("Pages/*.DAT")), 1);
    EXPECT_TRUE(FindFiles(SystemPath("Pages/page1*")).empty());
    EXPECT_TRUE(MakeFolder(SystemPath("Pages/sub")));
    EXPECT_TRUE(FolderExists(SystemPath("pages/SUB")));
    EXPECT_TRUE(AnyPathMatches(SystemPath("pages/SU*")));
    // A folder is found by case but left alone, since RemoveFile takes files only.
    EXPECT_FALSE(RemoveFile(SystemPath("pages/SUB")));
    EXPECT_TRUE(fs::is_directory(m_root / "Pages/sub"));

    // A file made around this layer is not in the listing, nested scope or not.
    Touch("Pages/Outside.svg");
    // Opening a second scope does not list again, so the file made by Touch stays unseen.
    FolderListingScope nested;
    EXPECT_TRUE(FindFiles(SystemPath("Pages/outside*")).empty());
  }
  // Both scopes have ended, so the folder is read from the disk again.
  EXPECT_EQ(FindFiles(SystemPath("Pages/outside*")), (std::vector<CString>{u"Outside.svg"}));
  EXPECT_EQ(NativePath(SystemPath("pages/OUTSIDE.svg")), m_root / "Pages/Outside.svg");
}

TEST_F(FileTest, ExistsTellsFilesFromFolders) {
  Touch("Pages/one.svg");
  EXPECT_TRUE(FileExists(SystemPath("Pages/one.svg")));
  EXPECT_FALSE(FolderExists(SystemPath("Pages/one.svg")));
  EXPECT_TRUE(FolderExists(SystemPath("Pages")));
  EXPECT_FALSE(FileExists(SystemPath("Pages")));
  EXPECT_TRUE(PathExists(SystemPath("Pages")));
  EXPECT_TRUE(PathExists(SystemPath("Pages/one.svg")));
  EXPECT_FALSE(PathExists(SystemPath("Pages/two.svg")));
}

TEST_F(FileTest, MakesOneFolderOrAWholePath) {
  // MakeFolder makes one level only: "a" is missing, so it fails and must not create "a" on the
  // way.
  EXPECT_FALSE(MakeFolder(SystemPath("a/b")));
  EXPECT_FALSE(fs::exists(m_root / "a"));
  EXPECT_TRUE(MakeFolder(SystemPath("a")));
  // Finds the existing "a" by case and succeeds without making a second folder "A".
  EXPECT_TRUE(MakeFolder(SystemPath("A\\")));
  EXPECT_TRUE(MakeFolderPath(SystemPath("A/b/c/")));
  EXPECT_TRUE(fs::is_directory(m_root / "a/b/c"));
  EXPECT_TRUE(MakeFolderPath(SystemPath("a/b/c")));

  Touch("file");
  // A file already has the name, so there is no folder afterwards and the answer is false.
  EXPECT_FALSE(MakeFolder(SystemPath("file")));
  EXPECT_FALSE(MakeFolderPath(SystemPath("file/sub")));
  EXPECT_FALSE(MakeFolder(u""));
  EXPECT_FALSE(MakeFolderPath(u""));
}

TEST_F(FileTest, FindsAndDeletesFilesByPattern) {
  for (const char *name : {"a.svg", "B.SVG", "c.dat", "ab.svg.bak"}) {
    Touch(std::string("Pages/") + name);
  }
  // A folder whose name fits the patterns, to show that searches and deletions pass over it.
  fs::create_directories(m_root / "Pages/d.svg");

  // Upper case sorts first, so "B.SVG" (42) precedes "a.svg" (61). "?.svg" needs exactly one
  // character before the dot, and "*.s?g*" also takes "ab.svg.bak". A missing folder gives no
  // names rather than an error.
  const struct {
    const char *pattern;
    std::vector<CString> names;
  } cases[] = {
      {"pages/*.svg", {u"B.SVG", u"a.svg"}},
      {"Pages/?.svg", {u"B.SVG", u"a.svg"}},
      {"Pages/a*", {u"a.svg", u"ab.svg.bak"}},
      {"Pages/*", {u"B.SVG", u"a.svg", u"ab.svg.bak", u"c.dat"}},
      {"Pages/*.s?g*", {u"B.SVG", u"a.svg", u"ab.svg.bak"}},
      {"Pages/c.dat", {u"c.dat"}},
      {"Pages/*.x3d", {}},
      {"Missing/*", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FindFiles(SystemPath(c.pattern)), c.names);
  }

  // Removes "a.svg" and "B.SVG"; "ab.svg.bak" does not end in the pattern's text.
  EXPECT_EQ(DeleteMatchingFiles(SystemPath("Pages/*.SVG")), 2);
  EXPECT_EQ(FindFiles(SystemPath("Pages/*")), (std::vector<CString>{u"ab.svg.bak", u"c.dat"}));
  EXPECT_TRUE(fs::is_directory(m_root / "Pages/d.svg"));
  // Only the folder "d.svg" still matches, and it is not deleted.
  EXPECT_EQ(DeleteMatchingFiles(SystemPath("Pages/*.svg")), 0);
}

TEST_F(FileTest, DeleteFolderTreeRefusesDangerousRoots) {
  // The root folder itself is only ever checked, never handed to the deletion.
  for (const char16_t *root : {u"/", u"\\", u"/tmp/..", u"//"}) {
    SCOPED_TRACE(ToUtf8(root));
    EXPECT_FALSE(IsDeletableTreeRoot(root));
  }
  // The check works on the path alone, so the folder need not exist.
  EXPECT_TRUE(IsDeletableTreeRoot(u"/tmp/some/folder\\"));
  Touch("relative/dir/keep.txt");
  const fs::path previous = fs::current_path();
  // From here the relative paths below do name a real folder, so they are refused for being
  // relative and not for being missing.
  fs::current_path(m_root);
  for (const char16_t *root : {u"", u"relative/dir", u"relative\\dir"}) {
    SCOPED_TRACE(ToUtf8(root));
    EXPECT_FALSE(IsDeletableTreeRoot(root));
    EXPECT_FALSE(DeleteFolderTree(root));
  }
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  fs::current_path(previous);
  EXPECT_TRUE(fs::exists(m_root / "relative/dir/keep.txt"));

  Touch("Tree/a/b/c.txt");
  Touch("Tree/d.txt");
  // Finds "Tree" by case and drops the trailing separator before deleting.
  EXPECT_TRUE(DeleteFolderTree(SystemPath("tree\\")));
  EXPECT_FALSE(fs::exists(m_root / "Tree"));
  EXPECT_TRUE(fs::exists(m_root / "relative"));
}

TEST_F(FileTest, DeleteFolderTreeRemovesALinkNotItsTarget) {
  Touch("Target/keep.txt");
  fs::create_directory_symlink(m_root / "Target", m_root / "Link");
  // With its trailing separator the path would name the target folder, so TreeRoot has to strip it
  // for the link alone to go.
  EXPECT_TRUE(DeleteFolderTree(SystemPath("Link/")));
  // Asks about the link itself; a plain exists would follow it.
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "Link")));
  EXPECT_TRUE(fs::exists(m_root / "Target/keep.txt"));
}

TEST_F(FileTest, AFoundFileIsWhatItsPathNamedWithLinksFollowed) {
  Touch("www/a.txt", "hello");
  fs::create_symlink(m_root / "www/a.txt", m_root / "www/link.txt");
  fs::create_directory_symlink(m_root / "www", m_root / "alias");
  // Opening a pipe for reading waits for a writer, and here there is none, so a Find that did so
  // would hang the test.
  ASSERT_EQ(::mkfifo((m_root / "www/pipe").c_str(), 0600), 0);
  // The temporary folder may itself lie behind a link, so the expected path is resolved as well.
  const fs::path real = fs::canonical(m_root / "www/a.txt");
  struct Case {
    const char *path;
    bool found;
    bool regular;
    bool folder;
    fs::path realPath;
  };
  const Case cases[] = {
      {"www/a.txt", true, true, false, real},
      {"www/link.txt", true, true, false, real},
      {"alias/a.txt", true, true, false, real},
      {"alias", true, false, true, fs::canonical(m_root / "www")},
      // Found without being opened for reading, so it does not wait for a writer.
      {"www/pipe", true, false, false, fs::canonical(m_root / "www/pipe")},
      {"www/missing.txt", false, false, false, fs::path()},
  };
  for (const Case &c : cases) {
    FoundFile file;
    ASSERT_EQ(file.Find(m_root / c.path), c.found) << c.path;
    EXPECT_EQ(file.IsRegular(), c.regular) << c.path;
    // The test's own files are readable to it, so here CanRead follows the kind exactly.
    EXPECT_EQ(file.CanRead(), c.regular) << c.path;
    EXPECT_EQ(file.IsFolder(), c.folder) << c.path;
    EXPECT_EQ(file.RealPath(), c.realPath) << c.path;
  }
  FoundFile file;
  ASSERT_TRUE(file.Find(m_root / "www/link.txt"));
  // The length of "hello", the target's content, not that of the link.
  EXPECT_EQ(file.Size(), 5);
  // What was found is what is read, after its name has gone to another file.
  fs::remove(m_root / "www/a.txt");
  Touch("www/a.txt", "other");
  char bytes[8] = {};
  // Eight bytes are asked for and five exist. The array was zeroed, so the text after them is
  // terminated.
  EXPECT_EQ(file.ReadAt(bytes, sizeof bytes, 0), 5u);
  EXPECT_EQ(std::string(bytes), "hello");
  // Offset 2 of "hello" leaves "llo"; an offset of 10 lies past the end and gives nothing.
  EXPECT_EQ(file.ReadAt(bytes, 3, 2), 3u);
  EXPECT_EQ(std::string(bytes, 3), "llo");
  EXPECT_EQ(file.ReadAt(bytes, 3, 10), 0u);
  // A failed Find also lets go of the file held before, so CanRead turns false.
  EXPECT_FALSE(file.Find(fs::path())) << "an empty path names nothing";
  EXPECT_FALSE(file.CanRead());
}

// Writes the pieces a page save writes: a byte order mark, markup, numbers and raw bytes.
void WritePage(Writer &writer) {
  // The ASSERT macros return from the function they stand in, which is why this one returns void.
  ASSERT_TRUE(writer.WriteText(u"\xFEFF"));
  ASSERT_TRUE(writer.WriteText(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"));
  CString element;
  element.Format(u"<g id=\"%s\" x=\"%d\"/>", u"ID_1r31eq", 42);
  ASSERT_TRUE(writer.WriteText(element));
  // '𝄞' lies beyond 16 bits and takes two units, D834 DD1E, so this text is 5 units or 10 bytes.
  ASSERT_TRUE(writer.WriteText(std::u16string_view(u"화면 𝄞")));
  // Holds a zero byte, so it has to go by size and not as a terminated string.
  const char raw[] = {'\x01', '\x00', '\xff'};
  ASSERT_TRUE(writer.WriteBytes(raw, sizeof(raw)));
  // A null pointer and an empty text both succeed and add no bytes.
  ASSERT_TRUE(writer.WriteText(static_cast<const char16_t *>(nullptr)));
  ASSERT_TRUE(writer.WriteText(u""));
}

TEST_F(FileTest, MemoryAndFileWritersProduceTheSameBytes) {
  MemoryWriter memory;
  WritePage(memory);
  EXPECT_TRUE(memory.Close());

  FileWriter file;
  ASSERT_TRUE(file.Open(SystemPath("Page1.svg"))) << file.LastError();
  WritePage(file);
  EXPECT_TRUE(file.Close()) << file.LastError();

  const std::string onDisk = ReadAll(m_root / "Page1.svg");
  EXPECT_EQ(onDisk, std::string(memory.Bytes().begin(), memory.Bytes().end()));
  // UTF-16LE: the byte order mark, then '<' as 3C 00; '화' (U+D654) as 54 D6.
  ASSERT_GE(onDisk.size(), 4u);
  // The length is given because the expected bytes contain a zero, where a plain C string would
  // end.
  EXPECT_EQ(onDisk.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  EXPECT_NE(onDisk.find(std::string("\x54\xD6", 2)), std::string::npos);
  // The raw bytes come last, which shows that the null and empty texts after them wrote nothing.
  EXPECT_EQ(onDisk.substr(onDisk.size() - 3), std::string("\x01\x00\xff", 3));
}

TEST_F(FileTest, WritersReportFailures) {
  FileWriter file;
  EXPECT_FALSE(file.WriteText(u"x"));
  EXPECT_FALSE(file.LastError().empty());
  EXPECT_FALSE(file.Open(SystemPath("Missing/Page1.svg")));
  EXPECT_NE(file.LastError().find("Page1.svg"), std::string::npos) << file.LastError();
  // No stream is open, but the failed Open is remembered, so Close must not report success.
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(file.Open(u""));

  // A full disk shows when the buffer goes out at the latest.
  if (fs::exists("/dev/full")) {
    FileWriter full;
    ASSERT_TRUE(full.Open(u"/dev/full"));
    // 100000 units are 200000 bytes, more than the 65536 of the write buffer, so data goes out
    // before Close.
    const std::u16string text(100000, u'x');
    const bool wrote = full.WriteText(text);
    // Either step may be the one to fail; Close is called only if the write claimed success.
    EXPECT_FALSE(wrote && full.Close());
    EXPECT_FALSE(full.LastError().empty());
  }

  MemoryWriter memory;
  EXPECT_TRUE(memory.WriteText(u"ab"));
  EXPECT_TRUE(memory.Close());
  EXPECT_FALSE(memory.WriteText(u"c"));
  EXPECT_FALSE(memory.LastError().empty());
  // Two units of two bytes each; the refused write added nothing.
  EXPECT_EQ(memory.Bytes().size(), 4u);
}

TEST_F(FileTest, BinaryFileReadsAndWritesAtPositions) {
  const CString path = SystemPath("Page1.dat");
  BinaryFile side;
  ASSERT_TRUE(side.Open(path, BinaryFile::Mode::Write)) << side.LastError();
  EXPECT_EQ(side.Write("0123456789", 10), 10u);
  EXPECT_EQ(side.Tell(), 10);
  // The ten bytes may still sit in the stream's buffer, so Size has to flush before asking.
  EXPECT_EQ(side.Size(), 10);
  EXPECT_TRUE(side.Close());

  ASSERT_TRUE(side.Open(path, BinaryFile::Mode::Append));
  // Append mode ignores the position for writing: "ab" goes to the end and the size becomes 10 + 2
  // = 12.
  ASSERT_TRUE(side.Seek(0));
  EXPECT_EQ(side.Write("ab", 2), 2u);
  EXPECT_EQ(side.Size(), 12);
  EXPECT_TRUE(side.Close());

  ASSERT_TRUE(side.Open(path, BinaryFile::Mode::ReadWrite));
  // Two before the end of 12 is position 10, so "AB" replaces "ab".
  ASSERT_TRUE(side.Seek(-2, BinaryFile::Origin::End));
  EXPECT_EQ(side.Write("AB", 2), 2u);
  // Moves between the write and the read, as a C stream requires; 3 and then 2 further is position
  // 5, where "5678" starts.
  ASSERT_TRUE(side.Seek(3));
  ASSERT_TRUE(side.Seek(2, BinaryFile::Origin::Current));
  char block[4] = {};
  EXPECT_EQ(side.Read(block, 4), 4u);
  EXPECT_EQ(std::string(block, 4), "5678");
  EXPECT_TRUE(side.Close());
  EXPECT_EQ(ReadAll(m_root / "Page1.dat"), "0123456789AB");

  ASSERT_TRUE(side.Open(SystemPath("page1.DAT"), BinaryFile::Mode::Read));
  // Two bytes remain from position 10 of 12, so a read of four comes back short.
  ASSERT_TRUE(side.Seek(10));
  EXPECT_EQ(side.Read(block, 4), 2u);
  EXPECT_EQ(std::string(block, 2), "AB");
  // The stream is open for reading only, so nothing is written.
  EXPECT_EQ(side.Write("x", 1), 0u);
  EXPECT_TRUE(side.Close());
}

TEST_F(FileTest, BinaryFileReportsFailures) {
  BinaryFile side;
  EXPECT_FALSE(side.Open(SystemPath("missing.dat"), BinaryFile::Mode::Read));
  EXPECT_NE(side.LastError().find("missing.dat"), std::string::npos) << side.LastError();
  // ReadWrite needs an existing file and does not create one.
  EXPECT_FALSE(side.Open(SystemPath("missing.dat"), BinaryFile::Mode::ReadWrite));
  EXPECT_FALSE(side.IsOpen());
  char byte = 0;
  EXPECT_EQ(side.Read(&byte, 1), 0u);
  EXPECT_EQ(side.Write(&byte, 1), 0u);
  EXPECT_FALSE(side.Seek(0));
  EXPECT_EQ(side.Tell(), -1);
  EXPECT_EQ(side.Size(), -1);

  ASSERT_TRUE(side.Open(SystemPath("new.dat"), BinaryFile::Mode::Write));
  // A position before the start of the file is refused.
  EXPECT_FALSE(side.Seek(-1));
  EXPECT_FALSE(side.LastError().empty());
}

// Records each system call ReplaceFile makes, as "open name", "fsync name", "close name" and
// "rename from to", and fails the calls named in failing.
class SyscallRecorder {
public:
  // The table holds plain function pointers, which carry no object, so the static functions reach
  // the recorder through s_self. Hence only one may be alive at a time.
  SyscallRecorder() : m_previous(SetFileSyscalls({Open, Fsync, Close, Rename})) { s_self = this; }
  ~SyscallRecorder() {
    SetFileSyscalls(m_previous);
    s_self = nullptr;
  }
  std::vector<std::string> calls;
  std::string failing;

private:
  static int Open(const char *path, int flags) {
    const int fd = ::open(path, flags);
    // Descriptor numbers are used again after a close, so each open overwrites the name kept for
    // its number.
    s_self->m_names[fd] = fs::path(path).filename().string();
    return s_self->Record("open " + s_self->m_names[fd]) ? fd : (::close(fd), -1);
  }
  // Records the flush but does not perform it; the tests check the order of the calls, not the
  // disk.
  static int Fsync(int fd) { return s_self->Record("fsync " + s_self->m_names[fd]) ? 0 : -1; }
  static int Close(int fd) {
    // Closes for real whatever Record answers, so no descriptor is left open.
    s_self->Record("close " + s_self->m_names[fd]);
    return ::close(fd);
  }
  static int Rename(const char *from, const char *to) {
    if (!s_self->Record("rename " + fs::path(from).filename().string() + " " +
                        fs::path(to).filename().string()))
      return -1;
    return ::rename(from, to);
  }
  bool Record(const std::string &call) {
    calls.push_back(call);
    if (call != failing)
      return true;
    // ReplaceFile takes its error text from errno, as after a real failure.
    errno = EIO;
    return false;
  }

  static inline SyscallRecorder *s_self = nullptr;
  FileSyscalls m_previous;
  std::map<int, std::string> m_names;
};

TEST_F(FileTest, ReplaceFileSyncsTheFileThenRenamesThenSyncsTheFolder) {
  Touch("page.svg", "old");
  Touch("page.svg.saving", "new");
  const std::string folder = m_root.filename().string();
  std::string error;
  {
    // In a block of its own, so that the system's calls are back before the results are looked at.
    SyscallRecorder recorder;
    ASSERT_TRUE(ReplaceFile(SystemPath("page.svg.saving"), SystemPath("page.svg"), error)) << error;
    // The order is the point: the file is flushed before the rename, so that the new name cannot
    // appear ahead of its data, and the folder after it, so that the rename itself lasts.
    const std::vector<std::string> expected = {
        "open page.svg.saving",  "fsync page.svg.saving",
        "close page.svg.saving", "rename page.svg.saving page.svg",
        "open " + folder,        "fsync " + folder,
        "close " + folder};
    EXPECT_EQ(recorder.calls, expected);
  }
  EXPECT_EQ(ReadAll(m_root / "page.svg"), "new");
  EXPECT_FALSE(fs::exists(m_root / "page.svg.saving"));

  // A failed flush stops before the rename: the old file stays.
  for (const char *failing : {"fsync page.dat.saving", "rename page.dat.saving page.dat"}) {
    SCOPED_TRACE(failing);
    Touch("page.dat", "old");
    Touch("page.dat.saving", "new");
    // Made anew for each failing call, so neither the recorded calls nor the setting carry over.
    SyscallRecorder recorder;
    recorder.failing = failing;
    EXPECT_FALSE(ReplaceFile(SystemPath("page.dat.saving"), SystemPath("page.dat"), error));
    EXPECT_NE(error.find("page.dat"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(m_root / "page.dat"), "old");
    EXPECT_TRUE(fs::exists(m_root / "page.dat.saving"));
  }
}

TEST(ExecutableFolder, IsTheTestProgramsFolder) {
  const CString folder = ExecutableFolder();
  ASSERT_FALSE(folder.IsEmpty());
  // The folder comes in native form, so it ends with a slash and not a backslash.
  EXPECT_EQ(folder[folder.GetLength() - 1], u'/');
  // The empty last component stands for the trailing separator, which counts when paths are
  // compared.
  EXPECT_EQ(NativePath(folder), fs::path(QM_BINARY_DIR) / "platform" / "");
}

} // namespace
} // namespace qm
