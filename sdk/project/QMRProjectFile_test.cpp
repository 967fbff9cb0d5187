/*
 * Saves projects and reads them back to pin the project file's text format down to the byte. Some
 * tests build a project by hand, save it and compare the UTF-16 text with a literal. Others feed
 * XML to ParseProjectFile and look at the project that results, or at the reports when a text or
 * number is refused. A round trip joins the two ways, since names written with XML entities must
 * come back unchanged. The failing saves show that the file already on the disk and the modified
 * flag survive.
 */
#include "sdk/project/QMRProject.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/Xml.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/DataResourceHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using qm::test::ReadBytes;

CString PathText(const fs::path &path) {
  return CString(qm::Utf8ToUtf16(path.string()));
}

// The file as text: the byte order mark checked and dropped.
std::u16string ReadUtf16(const fs::path &path) {
  const std::string bytes = ReadBytes(path);
  // These are EXPECT and not ASSERT because a fatal gtest assertion can only stand in a function
  // that returns void.
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
  std::u16string text;
  // The low byte comes first, so the bytes 41 00 become 0x0041. Without the casts to unsigned char
  // a byte such as 0xAC could be sign-extended and fill the upper bits. A single odd byte at the
  // end is left out.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  return text;
}

bool Parse(CQMRProject &project, const fs::path &file) {
  // The document is destroyed when this function returns, so the project must hold its own copies
  // of what it keeps from the nodes.
  qm::XmlDocument document;
  if (document.LoadFile(PathText(file)) != qm::XmlLoadStatus::Ok)
    return false;
  return project.ParseProjectFile(document.Root());
}

bool ParseText(CQMRProject &project, const char16_t *text) {
  qm::XmlDocument document;
  if (document.LoadText(text) != qm::XmlLoadStatus::Ok)
    return false;
  return project.ParseProjectFile(document.Root());
}

// The fixed start of a saved file, up to the class name; a test appends pg-project and the rest.
// The tests that use it set no project type and still expect "project" here. Blanks before line
// ends are part of the format.
constexpr char16_t kHead[] = u"<?xml-stylesheet \n"
                             u"\ttype=\"text/css\" version=\"1.0\" encoding=\"UTF-16\"?>\n"
                             u"<!--Generator : Tarnwell Quillmar 1.0.0.0, SVG Export Plug-In -->\n"
                             u"<svg \n"
                             u"\txmlns=\"http://www.w3.org/2000/svg\"\n"
                             u"\txmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
                             u"\tpg-classname=\"project\"\n";

// Stands in for an open trend window. The rectangle is left, top, right, bottom, so the file gets
// width 630 - 30 = 600 and height 340 - 40 = 300.
struct FakeTrend : IDlgDBTrend {
  WindowRect GetScreenRect() const override { return {30, 40, 630, 340}; }
  CString GetVariables() const override { return u"a,b"; }
};

TEST(ProjectFileTest, TheFixtureReadsAndWritesBackByteForByte) {
  qm::ScriptedAnswerer answers;
  const qm::test::ProjectFixture fixture;
  CQMRProject project;
  ASSERT_TRUE(Parse(project, fixture.File()));
  EXPECT_EQ(project.GetProjectName(), u"Demo");
  EXPECT_EQ(project.GetProjectType(), u"project");
  EXPECT_EQ(project.GetPageHandler().GetPageCount(), 3u);
  ASSERT_EQ(project.GetRuntimeWindowList().size(), 1u);
  CSvgNodePgWindow &window = *project.GetRuntimeWindowList()[0];
  EXPECT_EQ(CString(window.Get_id()), u"win1");
  EXPECT_EQ(window.Get_width(), 400.0f);
  EXPECT_EQ(CString(window.Get_border()), u"Dialog Frame");

  const fs::path saved = fixture.Folder() / "Saved.qmrp";
  // Set by hand so that the check after the save shows the save cleared it.
  project.SetModifyProject(true);
  ASSERT_TRUE(project.SaveProject(PathText(saved)));
  EXPECT_FALSE(project.GetModifyProject());
  EXPECT_EQ(ReadBytes(saved), ReadBytes(fixture.File()));
}

// With nothing registered, no child element is written at all, not even an empty one: the closing
// tag follows the head directly.
TEST(ProjectFileTest, AProjectWithoutFilesWritesTheHeadAndTheEndOnly) {
  const qm::test::TempFolder folder("qm_project_file");
  CQMRProject project;
  project.SetProjectName(u"Empty");
  ASSERT_TRUE(project.SaveProject(PathText(folder.Path() / "e.qmrp")));
  EXPECT_EQ(ReadUtf16(folder.Path() / "e.qmrp"),
            std::u16string(kHead) + u"\tpg-project=\"Empty\"\n\t> \n</svg> \n");
}

TEST(ProjectFileTest, GoldenOfABuiltProject) {
  qm::ScriptedAnswerer answers;
  const qm::test::TempFolder folder("qm_project_file");
  // Declared before the project and so destroyed after it: the view created further down holds a
  // window that comes from this object.
  FakeWindows windows;
  CQMRProject project;
  // The name covers the escaping rules of attribute text: "&", "<" and the quote become entities,
  // while ">" is written as it stands.
  project.SetProjectName(u"R&D <\"plant\">");
  project.GetGlobalHandler().AddGlobalFile(u"xlink:href", u"global\\G.svg");
  project.GetResourceHandler().AddResourceFile(u"xlink:href", u"style\\S.qmrr");
  project.GetHmiHandler().AddHmiFile(u"xlink:href", u"library\\hmi\\H.svg");
  project.GetLogicHandler().AddLogicFile(u"xlink:href", u"library\\logic\\L.svg");
  project.GetLogicHandler().AddLogicFile(u"xlink:href", u"task\\T\\T.svg");
  // A logic file marked as a task is not written as pg-logic, so the expected text below names
  // L.svg and leaves T.svg out.
  project.GetLogicHandler().GetFileList()[1]->bTask = true;
  CSvgHandler *page = project.GetPageHandler().NewPageFile(u"picture\\A&B.svg");
  ASSERT_NE(page, nullptr);
  project.GetPageHandler().AddPageFile(u"xlink:href", u"picture\\Scene.x3d");
  // Coordinates are cut toward zero when written: 10.9 gives 10, -0.5 gives 0 and -7.9 gives -7,
  // where rounding down would give -1 and -8. Both windows carry the id "w", which shows that a
  // repeated id neither replaces a window nor drops one.
  for (const float x : {10.9f, -0.5f}) {
    auto window = std::make_unique<CSvgNodePgWindow>();
    window->SetAttribute(u"id", u"w");
    window->Set_x(x, true);
    window->Set_y(-7.9f, true);
    window->Set_width(200.5f, true);
    window->Set_height(100, true);
    window->Set_style(u"s");
    window->Set_border(u"None");
    window->Set_xlink_href(u"picture\\A&B.svg");
    project.GetRuntimeWindowList().push_back(std::move(window));
  }
  auto trend = std::make_unique<PopupTrendStruct>();
  // False is the value that is written as type "DB". Position, size and variables are not set on
  // the record; the save asks the window for them.
  trend->bType = false;
  trend->pWindow = std::make_unique<FakeTrend>();
  project.GetPopupTrendList().push_back(std::move(trend));
  CQMRView *view = project.CreateView(nullptr, 0);
  // The cast holds because the view's windows are made by FakeWindows. The page put here is the
  // one the view shows, and its file name becomes the activate-view line.
  static_cast<FakeWindows::Window *>(view->GetDrawScrollView())->page = page;
  project.SetActiveView(view);

  const fs::path file = folder.Path() / "p.qmrp";
  ASSERT_TRUE(project.SaveProject(PathText(file)));
  // The order of the elements is part of the format: global, resource, hmi, logic, pictures,
  // windows, trends and the active view last. Pictures keep the order in which they were added.
  const std::u16string expected =
      std::u16string(kHead) +
      u"\tpg-project=\"R&amp;D &lt;&quot;plant&quot;>\"\n"
      u"\t> \n"
      u"\t<pg-global xlink:href=\"global\\G.svg\"/>\n"
      u"\t<pg-resource xlink:href=\"style\\S.qmrr\"/>\n"
      u"\t<pg-hmi xlink:href=\"library\\hmi\\H.svg\"/>\n"
      u"\t<pg-logic xlink:href=\"library\\logic\\L.svg\"/>\n"
      u"\t<pg-picture xlink:href=\"picture\\A&amp;B.svg\"/>\n"
      u"\t<pg-picture xlink:href=\"picture\\Scene.x3d\"/>\n"
      u"\t<pg-window id=\"w\" x=\"10\" y=\"-7\" width=\"200\" height=\"100\" style=\"s\" "
      u"border=\"None\" xlink:href=\"picture\\A&amp;B.svg\"/>\n"
      u"\t<pg-window id=\"w\" x=\"0\" y=\"-7\" width=\"200\" height=\"100\" style=\"s\" "
      u"border=\"None\" xlink:href=\"picture\\A&amp;B.svg\"/>\n"
      u"\t<popup-trend x=\"30\" y=\"40\" width=\"600\" height=\"300\" type=\"DB\" "
      u"variables=\"a,b\"/>\n"
      u"\t<activate-view xlink:href=\"picture\\A&amp;B.svg\"/>\n"
      u"</svg> \n";
  EXPECT_EQ(ReadUtf16(file), expected);
  // The trend record keeps where its window stood.
  EXPECT_EQ(project.GetPopupTrendList()[0]->width, 600.0f);

  // Read back: the name with its entities and the "&" file names come back unchanged.
  CQMRProject again;
  ASSERT_TRUE(Parse(again, file));
  EXPECT_EQ(again.GetProjectName(), u"R&D <\"plant\">");
  ASSERT_EQ(again.GetPageHandler().GetPageCount(), 2u);
  EXPECT_EQ(CString(again.GetPageHandler().GetPageList()[0]->szFileName), u"picture\\A&B.svg");
  EXPECT_EQ(again.GetRuntimeWindowList().size(), 2u);
  // Popup trends are written but not restored by the parse, so the list stays empty although the
  // file holds one.
  EXPECT_TRUE(again.GetPopupTrendList().empty());

  // No activate-view for a library page shown, nor for a 3D view.
  page->NewSvgFile(u"picture\\A&B.svg", ProjectFileKind::HmiLibrary);
  ASSERT_TRUE(project.SaveProject(PathText(file)));
  EXPECT_EQ(ReadUtf16(file).find(u"activate-view"), std::u16string::npos);
  // The second argument selects the sort of view: 0 gave the drawing view above, 1 gives the 3D
  // view.
  project.SetActiveView(project.CreateView(nullptr, 1));
  ASSERT_TRUE(project.SaveProject(PathText(file)));
  EXPECT_EQ(ReadUtf16(file).find(u"activate-view"), std::u16string::npos);
}

TEST(ProjectFileTest, ReaderRules) {
  qm::ScriptedAnswerer answers;
  CQMRProject project;
  // In a raw string the backslashes stand for themselves, so "\n.svg" is part of a file name and
  // no line break. The pictures differ in one point each: an unknown element and a plain href
  // register nothing, whereas a pg-picture inside a group is found.
  ASSERT_TRUE(ParseText(project, uR"(<svg pg-classname="other" pg-project="First" pg-path="/p/x">
  <unknown xlink:href="picture\u.svg"/>
  <pg-picture href="picture\no.svg"/>
  <g><pg-picture xlink:href="picture\deep.svg"/></g>
  <popup-trend x="1" variables="v"/>
  <activate-view xlink:href="picture\deep.svg"/>
  <pg-window id="w1" x="5" foo="bar"/>
  <svg pg-project="Nested"><pg-hmi xlink:href="library\hmi\n.svg"/></svg>
</svg>)"));
  EXPECT_EQ(project.GetProjectType(), u"other");
  // The nested svg is read like the root, so its pg-project replaces "First" and its pg-hmi is
  // registered.
  EXPECT_EQ(project.GetProjectName(), u"Nested");
  // The path gets a closing backslash whatever separator it uses itself, which lets folder names
  // be appended directly.
  EXPECT_EQ(project.GetProjectPath(), u"/p/x\\");
  ASSERT_EQ(project.GetPageHandler().GetPageCount(), 1u);
  EXPECT_EQ(CString(project.GetPageHandler().GetPageList()[0]->szFileName), u"picture\\deep.svg");
  EXPECT_EQ(project.GetHmiHandler().GetFileList().size(), 1u);
  ASSERT_EQ(project.GetRuntimeWindowList().size(), 1u);
  EXPECT_EQ(project.GetRuntimeWindowList()[0]->Get_x(), 5.0f);
  EXPECT_TRUE(project.GetPopupTrendList().empty());

  // A root text longer than the project information holds fails the read, reported.
  CQMRProject other;
  // The name is the root's only attribute, so nothing but its 260 letters can make the read fail.
  const std::u16string text = u"<svg pg-project=\"" + std::u16string(260, u'n') + u"\"/>";
  EXPECT_FALSE(ParseText(other, text.c_str()));
  EXPECT_FALSE(other.GetReports().empty());
}

TEST(ProjectFileTest, WindowNumbersOutOfRangeAreRefusedWithAReport) {
  qm::ScriptedAnswerer answers;
  // The samples are values that are no finite number, values beyond a 32-bit integer on both
  // sides, and 1e39, which is too large even for a float.
  for (const char16_t *number : {u"nan", u"inf", u"-inf", u"1e10", u"-3e9", u"1e39"}) {
    SCOPED_TRACE(qm::ToUtf8(CString(number)));
    CQMRProject project;
    const std::u16string text =
        u"<svg><pg-window id=\"w\" x=\"5\" y=\"" + std::u16string(number) + u"\"/></svg>";
    ASSERT_TRUE(ParseText(project, text.c_str()));
    // Only the bad attribute is lost: the window stays in the list, x keeps its 5 and y stays at
    // 0.
    ASSERT_EQ(project.GetRuntimeWindowList().size(), 1u);
    const CSvgNodePgWindow &window = *project.GetRuntimeWindowList()[0];
    EXPECT_EQ(window.Get_x(), 5.0f);
    EXPECT_EQ(window.Get_y(), 0.0f);
    ASSERT_EQ(project.GetReports().size(), 1u);
    EXPECT_EQ(project.GetReports()[0].message, u"error : project file, pg-window y (" +
                                                   CString(number) +
                                                   u") is not a number in range; it is not read.");
  }
  // The largest numbers the writer takes are read.
  CQMRProject project;
  // -2147483648 is the lowest 32-bit integer and is still accepted.
  ASSERT_TRUE(ParseText(project, u"<svg><pg-window id=\"w\" x=\"-2147483648\" y=\"2e9\"/></svg>"));
  EXPECT_TRUE(project.GetReports().empty());
  EXPECT_EQ(project.GetRuntimeWindowList()[0]->Get_y(), 2e9f);
}

TEST(ProjectFileTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  const qm::test::TempFolder folder("qm_project_file");
  CQMRProject project;
  project.SetProjectName(u"P");
  const fs::path file = folder.Path() / "p.qmrp";
  ASSERT_TRUE(project.SaveProject(PathText(file)));
  const std::string before = ReadBytes(file);
  // The new name would change the file's bytes, so the comparison at the end notices any
  // overwriting.
  project.SetProjectName(u"Q");
  project.SetModifyProject(true);
  // The first failure is a folder that does not exist, so the file cannot be created there.
  EXPECT_FALSE(project.SaveProject(PathText(folder.Path() / "missing" / "p.qmrp")));
  EXPECT_TRUE(project.GetModifyProject());
  // The rename that would put the new file in place fails: the old one stays whole.
  qm::FileSyscalls calls = qm::SetFileSyscalls({});
  qm::SetFileSyscalls(calls);
  // SetFileSyscalls returns the calls it replaces, which is how the current set was obtained above
  // before being put back. Only rename differs in this copy, so writing the new text still works.
  qm::FileSyscalls failing = calls;
  failing.rename = [](const char *, const char *) { return -1; };
  qm::SetFileSyscalls(failing);
  const bool saved = project.SaveProject(PathText(file));
  // The working calls return before anything is asserted. A fatal assertion leaves the test at
  // once and would hand the failing rename to the tests after it.
  qm::SetFileSyscalls(calls);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_FALSE(fs::exists(folder.Path() / "p.qmrp.partial"));
  ASSERT_FALSE(project.GetReports().empty());
  // Find answers -1 when the text does not occur, so "not -1" means the report contains it.
  EXPECT_NE(project.GetReports().back().message.Find(u"could not save project file"), -1);
  EXPECT_EQ(ReadBytes(file), before);
}

} // namespace
