/*
 * Checks the exports for page order, pages in views, the runtime view and the project windows
 * against a project loaded from disk. The fixture gives each test an active project with one 2D
 * and one 3D view, and a fake window factory that records calls as text. Window requests are only
 * posted to the worker, so a test drains the queue before it reads the recorded calls. Refusals
 * are checked through the return value and the last report of the project. A final test without a
 * fixture calls the exports with no active project.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The fixture project (pages Main.svg, Second.svg and Scene.x3d; the popup window "win1" at
// 100,50 of 400 x 300) loaded into an active project with a worker, with a 2D and a 3D view.
class ViewRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    const std::u16string file = qm::Utf8ToUtf16(m_fixture.File().string());
    ASSERT_TRUE(qmrLoadProjectFile(file.c_str()));
    m_flat = qmrCreateView(nullptr);
    m_deep = qmrCreate3DView(nullptr);
    // Take also empties the record, so the calls made during set-up do not show up in a test's own
    // list.
    m_windows.Take();
  }
  void TearDown() override { qmrDestoryProject(m_project); }
  // Sends an empty request and waits for it. Requests posted earlier are done by then, so their
  // effects can be checked.
  void Drain() { m_project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr); }

  qm::ScriptedAnswerer m_answers;
  RecordingWindows m_windows;
  qm::test::ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
  CQMRView *m_flat = nullptr;
  CQMRView *m_deep = nullptr;
};

// Makes the results comparable by content, since two char16_t pointers would be compared by
// address. Null becomes the text "(null)", which no page is called here.
std::u16string Text(const char16_t *text) {
  return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

TEST_F(ViewRuntimeTest, PageNeighboursEndAtBothEndsOfThePageList) {
  EXPECT_EQ(Text(qmrGetPrevPageName(u"picture\\Main.svg")), u"(null)");
  EXPECT_EQ(Text(qmrGetNextPageName(u"picture\\Main.svg")), u"picture\\Second.svg");
  EXPECT_EQ(Text(qmrGetPrevPageName(u"picture\\Second.svg")), u"picture\\Main.svg");
  // 2D and 3D pages stand in one list, so the next page after an SVG page may be an X3D page.
  EXPECT_EQ(Text(qmrGetNextPageName(u"picture\\Second.svg")), u"picture\\Scene.x3d");
  EXPECT_EQ(Text(qmrGetNextPageName(u"picture\\Scene.x3d")), u"(null)");
  // Names are matched character for character.
  EXPECT_EQ(Text(qmrGetNextPageName(u"picture\\main.svg")), u"(null)");
  EXPECT_EQ(Text(qmrGetPrevPageName(nullptr)), u"(null)");
}

TEST_F(ViewRuntimeTest, PagesAndLibrariesAttachToTheirViewType) {
  EXPECT_TRUE(qmrSetSvgPageView(m_flat, u"picture\\Main.svg"));
  EXPECT_NE(qmrGetSvgHandler(m_flat), nullptr);
  EXPECT_EQ(qmrGetSvgHandler(m_flat), qmrGetSvgPageClass(u"picture\\Main.svg"));
  // The page exists but the view is of the other kind, so the report blames the view and not the
  // project.
  EXPECT_FALSE(qmrSetSvgPageView(m_deep, u"picture\\Main.svg"));
  EXPECT_EQ(CString(m_project->GetReports().back().message),
            u"error : qmrSetSvgPageView - The view cannot show the page. (picture\\Main.svg)");
  // A null view is refused without asking the worker and without a report.
  EXPECT_FALSE(qmrSetSvgPageView(nullptr, u"picture\\Main.svg"));
  // A page the project does not hold is refused and leaves the view's page as it was.
  EXPECT_FALSE(qmrSetSvgPageView(m_flat, u"picture\\Missing.svg"));
  EXPECT_EQ(CString(m_project->GetReports().back().message),
            u"error : qmrSetSvgPageView - The project has no such page. (picture\\Missing.svg)");
  EXPECT_EQ(qmrGetSvgHandler(m_flat), qmrGetSvgPageClass(u"picture\\Main.svg"));
  EXPECT_FALSE(qmrSetX3dPageView(m_deep, u"picture\\Missing.x3d"));
  EXPECT_EQ(CString(m_project->GetReports().back().message),
            u"error : qmrSetX3dPageView - The project has no such page. (picture\\Missing.x3d)");
  EXPECT_TRUE(qmrSetX3dPageView(m_deep, u"picture\\Scene.x3d"));
  EXPECT_NE(qmrGetX3DHandler(m_deep), nullptr);
  EXPECT_FALSE(qmrSetX3dPageView(m_flat, u"picture\\Scene.x3d"));
  EXPECT_EQ(CString(m_project->GetReports().back().message),
            u"error : qmrSetX3dPageView - The view cannot show the page. (picture\\Scene.x3d)");
  // A library becomes the page; a missing one leaves the view without page.
  EXPECT_TRUE(qmrSetSvgHmiView(m_flat, u"library\\hmi\\Hmi.svg"));
  EXPECT_EQ(qmrGetSvgHandler(m_flat), qmrGetHmiClass(u"library\\hmi\\Hmi.svg"));
  EXPECT_TRUE(qmrSetSvgLogicView(m_flat, u"library\\logic\\Logic.svg"));
  EXPECT_EQ(qmrGetSvgHandler(m_flat), qmrGetLogicClass(u"library\\logic\\Logic.svg"));
  // The result is true although there is no such library: the view accepted an empty page, as the
  // null handler on the next line shows.
  EXPECT_TRUE(qmrSetSvgHmiView(m_flat, u"library\\hmi\\Missing.svg"));
  EXPECT_EQ(qmrGetSvgHandler(m_flat), nullptr);
  EXPECT_FALSE(qmrSetSvgHmiView(m_deep, u"library\\hmi\\Hmi.svg"));
  EXPECT_FALSE(qmrSetSvgLogicView(nullptr, u"library\\logic\\Logic.svg"));
}

TEST_F(ViewRuntimeTest, TheRuntimeViewIsMadeOnceFindsItsChildrenAndGoes) {
  EXPECT_FALSE(qmrIsRuntimeView());
  EXPECT_EQ(qmrGetWindowView(u"win1"), nullptr);
  EXPECT_TRUE(qmrShowRuntimeView(nullptr));
  EXPECT_FALSE(qmrShowRuntimeView(nullptr));
  EXPECT_TRUE(qmrIsRuntimeView());
  // The second show was refused and left no calls, so the record holds exactly one creation and
  // one show.
  EXPECT_EQ(m_windows.Take(), (Calls{"factory.CreateRuntimeView popup", "runtime.Show"}));
  auto &runtime = static_cast<RecordingWindows::Runtime &>(*m_project->GetRuntimeView());
  CQMRView child(nullptr, 0);
  child.SetViewId(u"win1");
  // The list holds plain pointers to a view on this test's stack and to one made by the fixture.
  // It has to be emptied before the runtime view is destroyed, which takes its children with it.
  runtime.children = {m_flat, &child};
  EXPECT_EQ(qmrGetWindowView(u"win1"), &child);
  EXPECT_EQ(qmrGetWindowView(u"win2"), nullptr);
  qmrOpenWindow(u"win1", 1.5f, 2.5f, u"picture\\Second.svg");
  qmrMoveWindow(u"win1", 3, 4);
  qmrCloseWindow(u"win1");
  // The three window exports return before their work is done; without this wait the record could
  // still be empty or incomplete.
  Drain();
  EXPECT_EQ(m_windows.Take(), (Calls{"runtime.OpenWindow win1 1.5 2.5 picture\\Second.svg",
                                     "runtime.MoveWindow win1 3 4", "runtime.CloseWindow win1"}));
  // Resizing a known window also resizes it in the runtime view.
  EXPECT_TRUE(qmrSetWindowSize(u"win1", 10, 20, 30, 40));
  EXPECT_FALSE(qmrSetWindowSize(u"nowhere", 10, 20, 30, 40));
  // Only the known window left a call; the size for "nowhere" was refused before it reached the
  // runtime view.
  EXPECT_EQ(m_windows.Take(), Calls{"runtime.SetWindowSize win1 10 20 30 40"});
  runtime.children.clear();
  qmrDestoryRuntimeView();
  EXPECT_FALSE(qmrIsRuntimeView());
  EXPECT_EQ(qmrGetWindowView(u"win1"), nullptr);
}

TEST_F(ViewRuntimeTest, WindowRectanglesAreReadAndStoredByName) {
  // The nines are no real edges of this window, so they show whether the export wrote to the
  // rectangle.
  QmrRect rect{9, 9, 9, 9};
  EXPECT_TRUE(qmrGetWindowSize(u"win1", &rect));
  // The window is stored as position and size and returned as edges: 100 + 400 is 500 and 50 + 300
  // is 350.
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int>{100, 50, 500, 350}));
  EXPECT_TRUE(qmrSetWindowSize(u"win1", 1, 2, 3, 4));
  EXPECT_TRUE(qmrGetWindowSize(u"win1", &rect));
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int>{1, 2, 4, 6}));
  // An unknown name gives false but still clears the rectangle to zeros.
  EXPECT_FALSE(qmrGetWindowSize(u"nowhere", &rect));
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
            (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ViewRuntimeTest, ProjectSwitchesAreTheProjectsFlags) {
  EXPECT_FALSE(qmrIsEnablePaste());
  m_project->SetEnablePaste(true);
  EXPECT_TRUE(qmrIsEnablePaste());
  qmrSetAutoSaveMode(true);
  EXPECT_TRUE(m_project->GetAutoSaveMode());
  qmrSetAutoSaveMode(false);
  EXPECT_FALSE(m_project->GetAutoSaveMode());
}

TEST(ViewRuntimeWithoutProjectTest, EveryExportGivesItsFailureValue) {
  // Earlier tests may have left a project active, so it is cleared explicitly before the exports
  // are called.
  qmrSetActiveProject(nullptr);
  ASSERT_EQ(qmrGetActiveProject(), nullptr);
  QmrRect rect{9, 9, 9, 9};
  EXPECT_FALSE(qmrGetWindowSize(u"win1", &rect));
  // Without a project the rectangle keeps its nines, unlike for an unknown window name, which sets
  // it to zeros.
  EXPECT_EQ(rect.left, 9);
  EXPECT_FALSE(qmrSetWindowSize(u"win1", 1, 2, 3, 4));
  EXPECT_FALSE(qmrShowRuntimeView(nullptr));
  EXPECT_FALSE(qmrIsRuntimeView());
  EXPECT_FALSE(qmrIsEnablePaste());
  EXPECT_EQ(qmrGetPrevPageName(u"picture\\Second.svg"), nullptr);
  EXPECT_EQ(qmrGetWindowView(u"win1"), nullptr);
  // These last three give no result; they only have to return without an active project.
  qmrDestoryRuntimeView();
  qmrOpenWindow(u"win1", 0, 0, u"x");
  qmrSetAutoSaveMode(true);
}

} // namespace
