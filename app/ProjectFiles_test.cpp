/*
 * Checks what a project file asks to reopen and what a new project puts on disk. The reading tests
 * hand literal XML to ReadProjectViewElements, and a broken and a missing file to
 * ReadProjectViews. The creation tests run CreateNewProject in a temporary folder, then compare
 * the project and global files with golden files and the web pages with what was written to their
 * source. Names that are refused must also leave the disk untouched.
 */
#include "app/ProjectFiles.h"
#include "tests/support/TreePaths.h"

#include "platform/File.h"
#include "platform/Xml.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are on disk, so a CRLF in place of an LF fails a
// comparison. A file that cannot be opened gives an empty text, not an error.
std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

CString Native(const fs::path &path) {
  return FromUtf8(path.string());
}

// Uses EXPECT because an ASSERT returns without a value, which a function with a result cannot do.
// The walk starts at the root element, so the root itself is visited too.
ProjectViews ViewsOf(const char *xml) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(xml));
  ProjectViews views;
  ReadProjectViewElements(document.document_element(), views);
  return views;
}

TEST(ProjectViewElements, ReadsEachPopupTrendWithItsDefaultsAndTheStartPage) {
  // A missing type and exactly "LOGIC" give 1; "logic" and a present but empty type give 0. The
  // defaults 600 and 300 stand only for missing attributes: height "0" stays 0 and x "a" reads as
  // 0. Numbers may have a leading space and a tail, so " -20" is -20 and "12px" is 12. The two
  // spaces in variables are kept, and the unknown z is ignored.
  struct Case {
    const char *element;
    float x, y, width, height;
    int type;
    const char *variables;
  } cases[] = {
      {"<popup-trend/>", 0, 0, 600, 300, 1, ""},
      {"<popup-trend type=\"LOGIC\"/>", 0, 0, 600, 300, 1, ""},
      {"<popup-trend type=\"logic\"/>", 0, 0, 600, 300, 0, ""},
      {"<popup-trend type=\"\"/>", 0, 0, 600, 300, 0, ""},
      {"<popup-trend x=\"a\" y=\" -20\" width=\"12px\" height=\"0\"/>", 0, -20, 12, 0, 1, ""},
      {"<popup-trend x=\"5\" y=\"6\" width=\"700\" height=\"200\" variables=\"a b  c\" z=\"9\"/>",
       5, 6, 700, 200, 1, "a b  c"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.element);
    // The extra g puts the element two levels down, so the walk has to descend to find it.
    const std::string xml = std::string("<svg><g>") + c.element + "</g></svg>";
    const ProjectViews views = ViewsOf(xml.c_str());
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(views.popupTrends.size(), 1u);
    const PopupTrendEntry &entry = views.popupTrends[0];
    EXPECT_EQ(entry.x, c.x);
    EXPECT_EQ(entry.y, c.y);
    EXPECT_EQ(entry.width, c.width);
    EXPECT_EQ(entry.height, c.height);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(ToUtf8(entry.variables), c.variables);
    EXPECT_TRUE(views.startPage.IsEmpty());
  }

  // The last element carries the same xlink:href attribute after the activate-view, so a walk that
  // looked at the attribute alone would end with "no" as the start page.
  const ProjectViews views = ViewsOf(
      "<svg><popup-trend x=\"1\"/><activate-view id=\"v\" xlink:href=\"picture\\Main.svg\"/>"
      "<popup-trend x=\"2\"/><other xlink:href=\"no\"/></svg>");
  ASSERT_EQ(views.popupTrends.size(), 2u);
  EXPECT_EQ(views.popupTrends[0].x, 1);
  EXPECT_EQ(views.popupTrends[1].x, 2);
  EXPECT_EQ(ToUtf8(views.startPage), "picture\\Main.svg");
  EXPECT_TRUE(
      ViewsOf("<svg><pg-picture xlink:href=\"picture\\A.svg\"/></svg>").popupTrends.empty());
}

TEST(ProjectViewElements, ReportsAFileThatIsNotWellFormed) {
  TempFolder folder("qm_views");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the read. The popup-trend element is never closed, which makes the parse fail.
  std::ofstream(folder.Path() / "bad.qmrp") << "<svg><popup-trend></svg>";
  ProjectViews views;
  CString error;
  EXPECT_FALSE(ReadProjectViews(Native(folder.Path() / "bad.qmrp"), views, error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_TRUE(views.popupTrends.empty());
  // Only the result is checked here, as error still holds the text of the first failure.
  EXPECT_FALSE(ReadProjectViews(Native(folder.Path() / "missing.qmrp"), views, error));
}

TEST(NewProjectFiles, MatchTheGoldenFilesByteForByteAndCopyTheWebPages) {
  TempFolder folder("qm_newproject");
  const fs::path www = folder.Path() / "www";
  fs::create_directories(www / "js");
  std::ofstream(www / "index.html") << "<html/>";
  std::ofstream(www / "js" / "app.js") << "new";
  // An existing project folder is no error; its old web page is overwritten.
  fs::create_directories(folder.Path() / "parent" / "Plant" / "www" / "js");
  // "old" and "new" have the same length, so a copy that skipped files of equal size would be
  // caught below.
  std::ofstream(folder.Path() / "parent" / "Plant" / "www" / "js" / "app.js") << "old";

  CString error;
  // The parent ends in a backslash here; the returned path must still equal the one built from
  // root.
  const CString file =
      CreateNewProject(Native(folder.Path() / "parent") + u"\\", u"Plant", Native(www), error);
  ASSERT_FALSE(file.IsEmpty()) << ToUtf8(error);
  const fs::path root = folder.Path() / "parent" / "Plant";
  EXPECT_EQ(NativePath(file), root / "Plant.qmrp");
  const fs::path golden = fs::path(QM_FIXTURES_DIR) / "new_project";
  EXPECT_EQ(Bytes(root / "Plant.qmrp"), Bytes(golden / "Plant.qmrp"));
  EXPECT_EQ(Bytes(root / "global" / "global.svg"), Bytes(golden / "global.svg"));
  for (const char *sub : {"picture", "style", "global", "library", "library/logic", "library/hmi"})
    EXPECT_TRUE(fs::is_directory(root / sub)) << sub;
  EXPECT_EQ(Bytes(root / "www" / "index.html"), "<html/>");
  EXPECT_EQ(Bytes(root / "www" / "js" / "app.js"), "new");
}

TEST(NewProjectFiles, EscapeTheNameInTheProjectFileAndRefuseNamesThatAreNoPlainFileName) {
  // Holds the characters that XML reserves in an attribute value; parsing the text and reading
  // pg-project back must give the same name.
  const CString name = u"A&B \"<1>\"";
  XmlDocument document;
  ASSERT_EQ(document.LoadText(NewProjectFileText(name)), XmlLoadStatus::Ok);
  EXPECT_EQ(FromUtf8(document.Root().attribute("pg-project").value()), name);
  EXPECT_EQ(document.LoadText(NewGlobalFileText()), XmlLoadStatus::Ok);

  // Dots and spaces are fine inside a name, as in "a.b", but not at its end. Separators, a colon,
  // wildcards, a pipe and a tab are refused wherever they stand.
  struct Case {
    const char16_t *name;
    bool plain;
  } cases[] = {{u"Plant", true}, {u"플랜트 1", true}, {u"a.b", true},    {u"", false},
               {u".", false},    {u"..", false},      {u"..\\x", false}, {u"a/b", false},
               {u"c:x", false},  {u"a*", false},      {u"a?", false},    {u"a|b", false},
               {u"a\tb", false}, {u"name ", false},   {u"name.", false}};
  TempFolder folder("qm_badname");
  for (const Case &c : cases) {
    SCOPED_TRACE(ToUtf8(CString(c.name)));
    EXPECT_EQ(IsPlainProjectName(c.name), c.plain);
    if (c.plain)
      continue;
    CString error;
    // The parent "in" is never created by the test, so its presence afterwards would betray a
    // folder made for a refused name.
    EXPECT_TRUE(CreateNewProject(Native(folder.Path() / "in"), c.name, CString(), error).IsEmpty());
    EXPECT_FALSE(error.IsEmpty());
  }
  // Nothing was made for a refused name, inside the parent or beside it.
  EXPECT_FALSE(fs::exists(folder.Path() / "in"));
  // The name "..\x" under "in" would resolve to this folder.
  EXPECT_FALSE(fs::exists(folder.Path() / "x"));
}

} // namespace
} // namespace qm::test
