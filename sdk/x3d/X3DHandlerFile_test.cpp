/*
 * Drives the page handler against real files in a temporary project folder, checking results by
 * bytes on disk, by the tree in memory, and by the notices and reports left behind. A typical test
 * writes or copies an input, loads it, saves it under a second name and loads that again, so
 * reader and writer check each other. Paths come from In, which joins names to the project folder,
 * and the fixture bytes are the fixed form a save must match. Boxes gives the notices shown to the
 * user and Reports the logged lines; the tests keep the two apart because some refusals use one
 * and some the other.
 */
#include "sdk/x3d/X3DHandler.h"
#include "tests/support/TreePaths.h"

#include "platform/File.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_SharpText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Fixture(const char *name) {
  return fs::path(QM_FIXTURES_DIR) / "x3d" / name;
}

CString PathText(const fs::path &path) {
  return qm::FromUtf8(path.string());
}

// A project folder of its own holding copies of the fixtures.
class X3DFileTest : public X3DPageTest {
protected:
  // Loads and saves work on copies, so the fixtures themselves stay as they are. The inline
  // content is copied beside the page because the page's Inline reads it from the project folder.
  X3DFileTest() {
    for (const char *name : {"every_class.source.x3d", "inline_content.x3d"})
      fs::copy_file(Fixture(name), folder.Path() / name);
    // In puts nothing between folder and name, so it relies on GetProjectPath ending in a
    // separator even though the path given here has none.
    project.SetProjectPath(PathText(folder.Path()));
  }
  // A path in the system's own form: the project folder, then the name.
  CString In(const char *name) const { return project.GetProjectPath() + qm::FromUtf8(name); }

  // Built before the constructor's body runs, which is what lets that body copy files into it.
  qm::test::TempFolder folder{"x3d-file"};
};

// Renames fail while it lives, so a save cannot put its file in place.
class FailingRename {
public:
  // SetFileSyscalls hands back the table it replaces, so a default one goes in first just to get
  // hold of the current one. The copy then differs in rename alone: opening, writing and closing
  // the partial file still work, and the save fails at its last step.
  FailingRename() {
    s_previous = qm::SetFileSyscalls(qm::FileSyscalls{});
    qm::FileSyscalls calls = s_previous;
    calls.rename = [](const char *, const char *) {
      errno = EIO;
      return -1;
    };
    qm::SetFileSyscalls(calls);
  }
  ~FailingRename() { qm::SetFileSyscalls(s_previous); }

private:
  // Shared by all instances, so only one may live at a time. A second one inside the first would
  // store the failing table here, and the first one's destructor would then put that back instead
  // of the real calls.
  static inline qm::FileSyscalls s_previous;
};

// The empty path given to SaveX3DFile makes it fall back on the file name NewX3DFile stored. That
// name already starts with the project folder, so the folder is not put before it again. The
// missing ".saving" file shows that the partial file was renamed into place, not copied.
TEST_F(X3DFileTest, NewPageIsTheRootWithOneScene) {
  CX3DHandler page;
  page.SetProjectClass(&project);
  ASSERT_TRUE(page.NewX3DFile(In("fresh.x3d"), ProjectFileKind::Picture));
  EXPECT_EQ(page.GetPageName(), u"fresh");
  EXPECT_TRUE(page.GetModify());
  EXPECT_FALSE(fs::exists(folder.Path() / "fresh.x3d")) << "nothing is written";
  ASSERT_TRUE(page.SaveX3DFile(u""));
  EXPECT_FALSE(page.GetModify());
  EXPECT_EQ(ReadFileBytes(folder.Path() / "fresh.x3d"), ReadFileBytes(Fixture("new_page.x3d")));
  EXPECT_FALSE(fs::exists(folder.Path() / "fresh.x3d.saving"));
}

TEST_F(X3DFileTest, EveryClassSavesInItsFixedFormAndReadsBackTheSame) {
  X3DTestPage page(&project);
  ASSERT_TRUE(page.LoadX3dFile(In("every_class.source.x3d"), ProjectFileKind::Picture));
  EXPECT_FALSE(page.GetModify());
  EXPECT_TRUE(Reported("info - x3d file loaded. (every_class.source)"));
  EXPECT_TRUE(Reported("info : Add Object : box1"));
  // No node is created for an unknown element, and MakeDataStruct then moves on to the next
  // sibling without going into its children. That gives one notice for the whole subtree, and
  // insideGroup is never registered.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"error : not defined x3d object type."}))
      << "the Group is passed over with its subtree";
  EXPECT_EQ(page.GetObjectFromMapList(u"insideGroup"), nullptr);
  // Loading alone leaves Inline nodes without content; InitX3DObject is the step that reads their
  // files and links them in. It has to come before the save, or the later check that inner1 is not
  // written would prove nothing.
  page.InitX3DObject(page.GetRootObject());
  EXPECT_NE(page.GetObjectFromMapList(u"inner1"), nullptr) << "the inline content is read";

  CX3DNodeBase *root = page.GetRootObject();
  EXPECT_EQ(CString(root->Get_pg_nodename()), u"X3D");
  // A node takes its element's name as the file spells it, letter case included, and the writer
  // puts that same spelling back.
  EXPECT_EQ(CString(page.GetObjectFromMapList(u"box1")->Get_pg_nodename()), u"SHAPE");
  CX3DNodeBase *text = page.SearchFirstNode(root, DEF_X3D_SHARP_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(CString(static_cast<CX3D_SharpText *>(text)->Get_text()), u"fish & chips");

  ASSERT_TRUE(page.SaveX3DFile(In("saved.x3d")));
  const std::vector<unsigned char> saved = ReadFileBytes(folder.Path() / "saved.x3d");
  EXPECT_EQ(saved, ReadFileBytes(Fixture("every_class.x3d")));
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(saved[0], 0xFF);
  EXPECT_EQ(saved[1], 0xFE);
  const std::u16string body = PageFileText(saved);
  // rfind with position 0 can match only at the very start, so this tests a prefix: the
  // declaration must be followed at once by the root element.
  EXPECT_EQ(body.rfind(u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\n<X3D\n", 0), 0u);
  EXPECT_EQ(body.find(u'\r'), std::u16string::npos);
  EXPECT_EQ(body.find(u"inner1"), std::u16string::npos) << "inline content is not saved";
  EXPECT_NE(body.find(u"function _onload()"), std::u16string::npos) << "the Inline's script is";
  EXPECT_NE(body.find(u"fish &amp; chips\n"), std::u16string::npos);

  // The saved form reads back into a page that saves the same bytes.
  X3DTestPage again(&project, u"again");
  ASSERT_TRUE(again.LoadX3dFile(In("saved.x3d"), ProjectFileKind::Picture));
  ASSERT_TRUE(again.SaveX3DFile(In("saved2.x3d")));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "saved2.x3d"), saved);
  for (const char16_t *id : {u"box1", u"cone1", u"text1", u"scatter1"})
    EXPECT_NE(again.GetObjectFromMapList(id), nullptr) << qm::ToUtf8(CString(id));
  CString reread(again.GetEventScript(again.GetObjectFromMapList(u"box1"), u"_onclick"));
  CString first(page.GetEventScript(page.GetObjectFromMapList(u"box1"), u"_onclick"));
  // Section text is read as it stands, without the trimming that element text gets, so white space
  // at its ends is left out of the comparison.
  EXPECT_EQ(reread.Trim(), first.Trim());
}

// LoadX3dFile raises m_bLoading while it builds the tree and lowers it afterwards, so attributes
// set from the file do not count as edits. The update after the load shows that the flag was
// lowered again; were it left up, later edits would go unnoticed and unsaved.
TEST_F(X3DFileTest, LoadingAPageLeavesTheProjectUnmodified) {
  CX3DHandler page;
  page.SetProjectClass(&project);
  project.SetModifyProject(false);
  ASSERT_TRUE(page.LoadX3dFile(In("every_class.source.x3d"), ProjectFileKind::Picture));
  EXPECT_FALSE(page.GetModify());
  EXPECT_FALSE(project.GetModifyProject());
  // A change after the load still marks both.
  ASSERT_TRUE(page.UpdateAttribute(page.GetObjectFromMapList(u"box1"), u"isPickable", u"false",
                                   false, false));
  EXPECT_TRUE(page.GetModify());
  EXPECT_TRUE(project.GetModifyProject());
}

TEST_F(X3DFileTest, RefusedContentLeavesItsNodeEmptyAndReadingGoesOn) {
  // One character over the limit of 2047 for element text. The script below is 17 characters of
  // function plus 50000 dashes, 50017 against a limit of 50000.
  const std::string longText(2048, 'a');
  const std::string longScript = "function f()\nend\n" + std::string(50000, '-');
  std::ofstream(folder.Path() / "refused.x3d")
      << "<x3d><Scene><Shape id=\"t\"><Text>" << longText << "</Text></Shape>"
      << "<Shape id=\"s\"><script type=\"text/lua\"><![CDATA[" << longScript
      << "]]></script></Shape>"
      << "<Shape id=\"c\"><![CDATA[function g()\nend]]></Shape>"
      << "<Shape id=\"after\"/></Scene></x3d>";
  X3DTestPage page(&project);
  ASSERT_TRUE(page.LoadX3dFile(In("refused.x3d"), ProjectFileKind::Picture));
  // The notices come in document order. UpdateAttributeText returns nothing, so a refusal cannot
  // stop MakeDataStruct, and the Shape with id "after" is still read. The third notice is for a
  // section directly under a Shape, where its parent is not a script.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Input text too long. Could not open SVG file!",
                         "Input script text too long. Could not open SVG file!",
                         "CDATA SECTION에 스크립트 인자가 아닌 다른인자가 들어왔습니다.",
                     }));
  auto *text =
      static_cast<CX3D_SharpText *>(page.SearchFirstNode(page.GetRootObject(), DEF_X3D_SHARP_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(CString(text->Get_text()), u"");
  EXPECT_EQ(page.GetCDataNode(page.GetObjectFromMapList(u"s"))->Get_text(), nullptr);
  EXPECT_NE(page.GetObjectFromMapList(u"after"), nullptr);
}

// The references decode to a line feed, a space and a tab, which trim to nothing. If they made
// nodes, the Box would stand between two empty texts and would not be the first child. In the
// second Shape the same trimming turns white space around "a" into plain "a". Equal first and
// second saves show that the form is stable.
TEST_F(X3DFileTest, TextOfOnlyWhiteSpaceReferencesIsNoText) {
  std::ofstream(folder.Path() / "blank.x3d")
      << "<X3D><Scene><Shape id=\"s\">&#10;&#32;&#9;<Box/>&#10;</Shape>"
      << "<Shape id=\"t\"><Text>&#32; a &#10;</Text></Shape></Scene></X3D>";
  X3DTestPage page(&project);
  ASSERT_TRUE(page.LoadX3dFile(In("blank.x3d"), ProjectFileKind::Picture));
  CX3DNodeBase *shape = page.GetObjectFromMapList(u"s");
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->GetFirstChild(), nullptr);
  EXPECT_EQ(shape->GetFirstChild()->Get_pg_type(), DEF_X3D_BOX);
  EXPECT_EQ(shape->GetFirstChild()->GetNextSibling(), nullptr);
  auto *text =
      static_cast<CX3D_SharpText *>(page.SearchFirstNode(page.GetRootObject(), DEF_X3D_SHARP_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(CString(text->Get_text()), u"a");

  ASSERT_TRUE(page.SaveX3DFile(In("first.x3d")));
  X3DTestPage again(&project, u"again");
  ASSERT_TRUE(again.LoadX3dFile(In("first.x3d"), ProjectFileKind::Picture));
  ASSERT_TRUE(again.SaveX3DFile(In("second.x3d")));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "second.x3d"),
            ReadFileBytes(folder.Path() / "first.x3d"));
}

TEST_F(X3DFileTest, ScriptTextWithSectionEndReadsBackUnchanged) {
  X3DTestPage page(&project);
  CX3DNodeBase *box = page.AddBoxObject(page.Scene(), u"b");
  const char16_t *function = u"function f()\n  local s = \"a]]>b\"\nend";
  ASSERT_TRUE(page.SetEventScript(box->GetParent(), u"f", function, u"text/lua"));
  ASSERT_TRUE(page.SaveX3DFile(In("cdata.x3d")));
  // The writer ends the section after "]]" and opens a new one for ">", so the terminator never
  // appears inside one section. Reading gives two adjacent sections, one ending in "a]]" and one
  // starting with ">b", which MakeDataStruct joins before the text is stored.
  EXPECT_NE(PageFileText(ReadFileBytes(folder.Path() / "cdata.x3d")).find(u"a]]]]><![CDATA[>b"),
            std::u16string::npos);
  X3DTestPage again(&project, u"again");
  ASSERT_TRUE(again.LoadX3dFile(In("cdata.x3d"), ProjectFileKind::Picture));
  const char16_t *read = again.GetEventScript(again.GetObjectFromMapList(u"b"), u"f");
  ASSERT_NE(read, nullptr);
  CString reread(read);
  EXPECT_EQ(reread.Trim(), CString(function));
}

TEST_F(X3DFileTest, LoadRefusesMissingFilesAndOverlongNames) {
  X3DTestPage page(&project);
  EXPECT_FALSE(page.LoadX3dFile(In("missing.x3d"), ProjectFileKind::Picture));
  // A missing file is refused quietly, before the loader runs; the malformed file at the end of
  // this test does bring up a notice.
  EXPECT_TRUE(Boxes().empty());
  const std::string longName(64, 'n');
  std::ofstream(folder.Path() / (longName + ".x3d")) << "<x3d><Scene/></x3d>";
  EXPECT_FALSE(page.LoadX3dFile(In((longName + ".x3d").c_str()), ProjectFileKind::Picture));
  EXPECT_EQ(Reports().back(), "error : x3d page name is too long. (" + longName + ")");
  const std::string longElement(64, 'e');
  std::ofstream(folder.Path() / "element.x3d") << "<" << longElement << "/>";
  EXPECT_FALSE(page.LoadX3dFile(In("element.x3d"), ProjectFileKind::Picture));
  EXPECT_EQ(Reports().back(), "error : x3d element name is too long. (" + longElement + ")");
  {
    std::ofstream deep(folder.Path() / "deep.x3d");
    deep << "<x3d>";
    // With the root, the innermost element lies at depth 301, past kMaxElementDepth. The text is
    // well formed, so the refusal comes from MakeDataStruct and not from the parser.
    for (int i = 0; i < 300; ++i)
      deep << "<Transform>";
    for (int i = 0; i < 300; ++i)
      deep << "</Transform>";
    deep << "</x3d>";
  }
  EXPECT_FALSE(page.LoadX3dFile(In("deep.x3d"), ProjectFileKind::Picture));
  EXPECT_EQ(Reports().back().rfind("error : x3d file nests its elements too deeply.", 0), 0u);
  // The root is created before the conversion starts and outlives its failure; only its children
  // are deleted.
  ASSERT_NE(page.GetRootObject(), nullptr);
  EXPECT_EQ(page.GetRootObject()->GetFirstChild(), nullptr) << "nothing of it is kept";
  std::ofstream(folder.Path() / "bad.x3d") << "<x3d><Scene></x3d>";
  EXPECT_FALSE(page.LoadX3dFile(In("bad.x3d"), ProjectFileKind::Picture));
  EXPECT_FALSE(Boxes().empty()) << "the loader shows its parse error";
}

TEST_F(X3DFileTest, FailedSaveKeepsTheOldFileTheFlagAndThePath) {
  X3DTestPage page(&project);
  ASSERT_TRUE(page.SaveX3DFile(In("kept.x3d")));
  const std::vector<unsigned char> before = ReadFileBytes(folder.Path() / "kept.x3d");
  page.AddBoxObject(page.Scene(), u"more");
  // A name other than the save target, so the test can tell whether a failed save took over the
  // target path. SaveX3DFile stores the path and clears the modify flag only after WritePage
  // succeeds.
  page.SetX3dFileName(u"elsewhere.x3d");
  {
    FailingRename failing;
    EXPECT_FALSE(page.SaveX3DFile(In("kept.x3d")));
  }
  EXPECT_EQ(ReadFileBytes(folder.Path() / "kept.x3d"), before);
  EXPECT_FALSE(fs::exists(folder.Path() / "kept.x3d.saving"));
  EXPECT_TRUE(page.GetModify());
  EXPECT_EQ(page.GetX3dFileName(), u"elsewhere.x3d");
  EXPECT_EQ(Reports().back().rfind("error : x3d file could not be saved.", 0), 0u);

  // Relative file paths save under the project folder; one inside it in another letter case is
  // used as it is.
  fs::create_directory(folder.Path() / "picture");
  page.SetX3dFileName(u"picture\\rel.x3d");
  ASSERT_TRUE(page.SaveX3DFile(u""));
  EXPECT_TRUE(fs::exists(folder.Path() / "picture" / "rel.x3d"));
  // The folder part is compared without regard to letter case, so the upper-case path counts as
  // lying inside the project. A case-sensitive comparison would put the folder in front of a path
  // that already has it.
  CString upper = project.GetProjectPath();
  upper.MakeUpper();
  page.SetX3dFileName(upper + u"other.x3d");
  ASSERT_TRUE(page.SaveX3DFile(u""));
  EXPECT_TRUE(fs::exists(folder.Path() / "other.x3d")) << "not joined to the folder again";
}

TEST_F(X3DFileTest, InlineUrlsStayInsideTheProjectFolder) {
  fs::create_directory(folder.Path() / "sub");
  fs::copy_file(Fixture("inline_content.x3d"), folder.Path() / "sub" / "inner.x3d");
  qm::test::TempFolder outside("x3d-outside");
  fs::copy_file(Fixture("inline_content.x3d"), outside.Path() / "x.x3d");
  // The link's own path lies inside the project while its target does not, so a check on the text
  // of the url alone would let it through.
  fs::create_symlink(outside.Path() / "x.x3d", folder.Path() / "link.x3d");
  // Set again with a separator at the end, to show that joining a relative url does not double it.
  project.SetProjectPath(PathText(folder.Path()) + u"\\");

  X3DTestPage page(&project);
  const auto load = [&](const CString &url) {
    auto *owner = static_cast<CX3D_Inline *>(page.Create_Inline(nullptr, nullptr, url));
    CX3DNodeBase *root = owner->LoadInlineObject(url);
    const bool loaded = root != nullptr;
    if (root != nullptr)
      page.InsertobjectHead(owner, root);
    return loaded;
  };
  EXPECT_TRUE(load(u"sub\\inner.x3d")) << "relative, joined with one separator";
  EXPECT_TRUE(Reported("info - inline x3d file loaded. (sub\\inner.x3d)"));
  EXPECT_TRUE(load(PathText(folder.Path() / "sub" / "inner.x3d"))) << "a full path inside";
  EXPECT_FALSE(load(u"missing.x3d"));
  // The second url goes down one folder and up two, ending one level above the project. Others are
  // absolute in either system's form, or reach outside through the link. Each must give the
  // outside-folder report, not merely fail as a missing file would.
  for (const CString &url :
       {CString(u"..\\x.x3d"), CString(u"sub\\..\\..\\x.x3d"), CString(u"/etc/x.x3d"),
        CString(u"C:\\x.x3d"), CString(u"link.x3d"), PathText(outside.Path() / "x.x3d")}) {
    SCOPED_TRACE(qm::ToUtf8(url));
    EXPECT_FALSE(load(url));
    EXPECT_EQ(Reports().back(),
              "error : inline url is outside the project folder. (" + qm::ToUtf8(url) + ")");
  }
  ExpectTreeConsistent(page, {u"inner1"});
}

TEST_F(X3DFileTest, PageHandlerOpensCreatesSavesAndDeletesThreeDPages) {
  CDataPageHandler &pages = project.GetPageHandler();
  pages.SetFolder(project.GetProjectPath());
  CX3DHandler *loaded = pages.LoadX3dPageFile(u"every_class.source.x3d");
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->GetObjectFromMapList(u"inner1"), nullptr) << "inline files are read";
  // Page files are matched without regard to letter case, so this counts as the page already open.
  // The result is null rather than the open page, which has to be fetched with GetX3dPageClass.
  EXPECT_EQ(pages.LoadX3dPageFile(u"EVERY_CLASS.SOURCE.X3D"), nullptr);
  EXPECT_EQ(Reports().back(),
            "info - EVERY_CLASS.SOURCE.X3D - Page file already exist. Do not load page.");
  EXPECT_EQ(pages.LoadX3dPageFile(u"missing.x3d"), nullptr);
  EXPECT_EQ(pages.GetX3dPageClass(u"Every_Class.Source.x3d"), loaded);
  // GetPageClass does not return 3D pages; GetPageHandler finds them by the same name.
  EXPECT_EQ(pages.GetPageClass(u"every_class.source.x3d"), nullptr);
  EXPECT_EQ(pages.GetPageHandler(u"every_class.source.x3d"), loaded);

  CX3DHandler *created = pages.NewX3DPageFile(u"picture\\made.x3d");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(pages.GetModifyPage(u"picture\\made.x3d"));
  ASSERT_TRUE(pages.SaveAsPageFile(u"picture\\made.x3d", u"picture\\made.x3d"));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "picture" / "made.x3d"),
            ReadFileBytes(Fixture("new_page.x3d")));
  EXPECT_TRUE(fs::exists(folder.Path() / "web" / "made.x3d")) << "saving refreshes the web copy";
  EXPECT_FALSE(pages.GetModifyPage(u"picture\\made.x3d"));

  // Changing the file name also changes the page name and the key the page is found under, so the
  // lookups and the deletion below use the new path.
  EXPECT_TRUE(pages.SetPageProperty(created, u"filename", u"picture\\renamed.x3d"));
  EXPECT_EQ(created->GetPageName(), u"renamed");
  EXPECT_EQ(pages.GetX3dPageClass(u"picture\\renamed.x3d"), created);

  created->DeleteObjectWithChild(created->GetRootObject()->GetFirstChild());
  EXPECT_TRUE(project.GetPageHandler().GetModifyMemory()) << "the page handler is told";
  EXPECT_TRUE(pages.DeleteX3dPageFile(u"picture\\renamed.x3d"));
  EXPECT_EQ(pages.GetX3dPageClass(u"picture\\renamed.x3d"), nullptr);
  EXPECT_TRUE(Boxes().size() == 1u) << "only the Group of the fixture was refused";
}

TEST_F(X3DFileTest, ProjectLoadReadsRegisteredThreeDPages) {
  CDataPageHandler &pages = project.GetPageHandler();
  pages.SetFolder(project.GetProjectPath());
  pages.AddPageFile(u"xlink:href", u"every_class.source.x3d");
  ASSERT_TRUE(pages.LoadAllPages());
  ASSERT_EQ(pages.GetPageCount(), 1u);
  EXPECT_TRUE(pages.GetPageList()[0]->bLoadState);
  CX3DHandler *page = pages.GetX3dPageClass(u"every_class.source.x3d");
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetObjectFromMapList(u"inner1"), nullptr);
  // Dropped so that the "register" calls checked below can come only from OnLoadEventAll, not from
  // the load above.
  log.calls.clear();
  pages.OnLoadEventAll(true);
  EXPECT_FALSE(log.Only("register").empty()) << "the 3D page's scripts are compiled again";
  int visited = 0;
  project.ForEachX3DPage([&](CX3DHandler &open) {
    EXPECT_EQ(&open, page);
    ++visited;
  });
  EXPECT_EQ(visited, 1);
}

} // namespace
