/*
 * Runs the project's view and runtime window calls on a loaded project, with windows and engines
 * that write down what they are asked. A test creates views by id, empties the record, makes its
 * calls and compares the strings from Taken, which first runs what was posted to the UI thread.
 * Without a runtime view the calls reach the view's own window; once ShowRuntimeView has made one,
 * they go there instead. The views of a test share one record, so it has to be emptied before the
 * part being checked.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

class RuntimeWindowsTest : public ::testing::Test {
protected:
  // The engines go in before LoadProject, so that scripts registered by the load reach the
  // recorders. Extra.svg is on disk but is not among the pages the load brings in, which gives the
  // tests a page still to be loaded. The modified flag is cleared last, so a test can tell whether
  // its own calls set it.
  RuntimeWindowsTest() {
    InstallRecordingEngines(project, log);
    SetActiveProject(&project);
    fs::copy_file(fixture.Folder() / "picture" / "Second.svg",
                  fixture.Folder() / "picture" / "Extra.svg");
    EXPECT_TRUE(project.LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    project.SetModifyProject(false);
  }
  ~RuntimeWindowsTest() override {
    project.CloseActiveProject();
    SetActiveProject(nullptr);
  }
  CQMRView *View(const char16_t *id, int type = 0) {
    CQMRView *view = project.CreateView(nullptr, type);
    // The id is copied with its terminator into the buffer GetViewId returns, so it has to fit
    // there.
    std::char_traits<char16_t>::copy(view->GetViewId(), id,
                                     std::char_traits<char16_t>::length(id) + 1);
    return view;
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto &report : project.GetReports())
      out.push_back(qm::ToUtf8(report.message));
    return out;
  }
  // What the windows were asked, including what was posted to the UI thread.
  Calls Taken() {
    qm::RunPendingUiCalls();
    return windows.Take();
  }

  qm::ScriptedAnswerer answers;
  qm::test::ProjectFixture fixture;
  EngineLog log;
  RecordingWindows windows;
  // Declared last and therefore destroyed first, while the log and the recording windows still
  // exist.
  CQMRProject project;
};

// Positions are cut to whole numbers, 10.7 and 20.2 becoming 10 and 20. A view without a window
// node opens at 1920 by 1080, and one with a node at the node's 400 by 300. Main.svg came in with
// the project, so showing it leaves the project unmodified.
TEST_F(RuntimeWindowsTest, OpenWindowPlacesTheViewAndShowsThePage) {
  CQMRView *view = View(u"v1");
  windows.Take();
  project.OpenWindow(u"v1", 10.7f, 20.2f, u"picture\\Main.svg");
  EXPECT_EQ(Taken(), (Calls{"window.SetIsRuntimeView true", "window.ShowFrame 10 20 1920 1080",
                            "window.ShowPage page"}));
  EXPECT_EQ(RecordingWindows::WindowOf(view).page,
            project.GetPageHandler().GetPageClass(u"picture\\Main.svg"));
  EXPECT_EQ(Reports().back(), "OpenWindow Picture Event");
  EXPECT_FALSE(project.GetModifyProject());

  CSvgNodePgWindow node;
  node.Set_width(400, true);
  node.Set_height(300, true);
  view->SetWindowNode(&node);
  project.OpenWindow(u"v1", 5, 6, u"picture\\Second.svg");
  // Entry 0 is the SetIsRuntimeView call, so the frame is entry 1.
  EXPECT_EQ(Taken()[1], "window.ShowFrame 5 6 400 300") << "the frame at the node's size";
}

TEST_F(RuntimeWindowsTest, APageNotInTheProjectIsLoadedOrReported) {
  View(u"v1");
  ASSERT_EQ(project.GetPageHandler().GetPageClass(u"picture\\Extra.svg"), nullptr);
  project.ChangePicture(u"v1", u"picture\\Extra.svg");
  EXPECT_NE(project.GetPageHandler().GetPageClass(u"picture\\Extra.svg"), nullptr);
  EXPECT_TRUE(project.GetModifyProject());
  EXPECT_EQ(Reports().back(), "Change Picture Event");
  windows.Take();
  // This page can't be loaded, so the error is the last report and no event text follows it.
  project.ChangePicture(u"v1", u"picture\\None.svg");
  EXPECT_EQ(Reports().back(), "error - Could not load svg file. (picture\\None.svg)");
  EXPECT_TRUE(Taken().empty()) << "the view keeps its page";
}

// A 3D view still gets the event report but no window call. Its zoom reads 1, while an id without
// a view reads 0, so the two cases can be told apart.
TEST_F(RuntimeWindowsTest, ThreeDViewsKeepTheirPageAndZoomOne) {
  View(u"v3", 1);
  windows.Take();
  project.ChangePicture(u"v3", u"picture\\Main.svg");
  EXPECT_EQ(Reports().back(), "Change Picture Event");
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(project.GetZoomScale(u"v3"), 1.0f);
  EXPECT_EQ(project.GetZoomScale(u"nothing"), 0.0f);
  project.ChangePicture(u"nothing", u"picture\\Main.svg");
  project.OpenWindow(u"nothing", 0, 0, u"picture\\Main.svg");
  project.CloseWindow(u"nothing");
  project.MoveWindow(u"nothing", 1, 1);
  EXPECT_TRUE(Taken().empty()) << "an id that names no view does nothing";
}

// Two views share the id, yet the record holds one set of calls, and the pan is found in the first
// view's engine. Setting the zoom asks for a render; moving the canvas does not.
TEST_F(RuntimeWindowsTest, ZoomAndCanvasOffsetReachTheEngineOfTheFirstViewWithTheId) {
  CQMRView *first = View(u"v1");
  View(u"v1");
  windows.Take();
  project.SetZoomScale(u"v1", 2.5f);
  project.SetMoveCanvas(u"v1", 30, 40);
  EXPECT_EQ(Taken(),
            (Calls{"engine.SetZoomScale 2.5", "window.RequestRender", "engine.SetPan 30 40"}));
  EXPECT_EQ(project.GetZoomScale(u"v1"), 2.5f);
  EXPECT_EQ(RecordingWindows::WindowOf(first).engine.panY, 40.0f);
}

TEST_F(RuntimeWindowsTest, CloseAndMoveGoToTheFrameAndThePage) {
  View(u"v1");
  // Gives the window a page, so that closing has one to detach. The frame is hidden before the
  // page is detached.
  project.ChangePicture(u"v1", u"picture\\Main.svg");
  windows.Take();
  project.MoveWindow(u"v1", 12.9f, 7.1f);
  project.CloseWindow(u"v1");
  EXPECT_EQ(Taken(),
            (Calls{"window.MoveFrame 12 7", "window.HideFrame", "window.DetachPage page"}));
}

// The view v1 exists throughout, but its own window gets nothing once the runtime view is there.
// Positions are handed on uncut, 1.5 and 2.5 here.
TEST_F(RuntimeWindowsTest, TheRuntimeViewAloneAnswersTheViewIdOperations) {
  View(u"v1");
  EXPECT_TRUE(project.ShowRuntimeView(nullptr));
  EXPECT_FALSE(project.ShowRuntimeView(nullptr)) << "shown again";
  EXPECT_EQ(Taken(), (Calls{"factory.CreateRuntimeView popup", "runtime.Show"}));
  project.ChangePicture(u"v1", u"picture\\Main.svg");
  project.OpenWindow(u"v1", 1.5f, 2.5f, u"picture\\Main.svg");
  project.CloseWindow(u"v1");
  project.MoveWindow(u"v1", 3, 4);
  EXPECT_EQ(Taken(), (Calls{"runtime.ChangePicture v1 picture\\Main.svg",
                            "runtime.OpenWindow v1 1.5 2.5 picture\\Main.svg",
                            "runtime.CloseWindow v1", "runtime.MoveWindow v1 3 4"}));
  // The record win1 comes from the loaded project, and the call returns true because that record
  // was found.
  ASSERT_TRUE(project.SetWindowRectByName(u"win1", 1, 2, 30, 40));
  EXPECT_EQ(Taken(), Calls{"runtime.SetWindowSize win1 1 2 30 40"});
}

TEST_F(RuntimeWindowsTest, WindowRectanglesComeFromTheFirstRecordWithTheId) {
  project.AddRuntimeWindow(u"picture\\Main.svg", 640, 480);
  EXPECT_TRUE(project.GetModifyProject());
  auto &list = project.GetRuntimeWindowList();
  // One record from the loaded project and the one just added.
  ASSERT_EQ(list.size(), 2u);
  // This reference outlives the next AddRuntimeWindow, because the list holds pointers and growing
  // it moves those, not the nodes.
  CSvgNodePgWindow &added = *list.back();
  EXPECT_EQ(CString(added.Get_id()), u"window");
  EXPECT_EQ(added.Get_pg_type(), 42);
  EXPECT_EQ(CString(added.Get_xlink_href()), u"picture\\Main.svg");
  EXPECT_EQ(added.Get_vwidth(), 640.0f);
  EXPECT_EQ(CString(added.Get_border()), u"Dialog Frame");
  EXPECT_EQ(CString(added.Get_style()), u"child");
  project.AddRuntimeWindow(u"picture\\Second.svg", 10, 10);
  // Left and width are cut separately before they are added: 10.7 gives 10, 100.6 gives 100, and
  // right is 110. Cutting the sum 111.3 would give 111.
  added.Set_vx(10.7f);
  added.Set_vwidth(100.6f);
  WindowRect rect;
  ASSERT_TRUE(project.GetWindowRectByName(u"window", rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right, 110);
  EXPECT_EQ(rect.bottom, 480);
  ASSERT_TRUE(project.SetWindowRectByName(u"window", 1, 2, 3, 4));
  EXPECT_EQ(added.Get_x(), 1.0f);
  EXPECT_EQ(added.Get_vheight(), 4.0f);
  EXPECT_EQ(list.back()->Get_vwidth(), 10.0f) << "the second record is untouched";
  EXPECT_FALSE(project.GetWindowRectByName(u"none", rect));
  // A failed lookup clears the caller's rectangle, so the 110 from before is gone.
  EXPECT_EQ(rect.right, 0);
  EXPECT_FALSE(project.SetWindowRectByName(u"none", 1, 2, 3, 4));
}

// Three views cover the cases: v1 has a table window for the node, v2 has one but is in component
// mode, and v3 has none. One close is expected, and a null node adds nothing.
TEST_F(RuntimeWindowsTest, DeletedNodesCloseTheirTableWindowsOnTheUiThread) {
  CSvgNodeRect node;
  CQMRView *bound = View(u"v1");
  CQMRView *component = View(u"v2");
  View(u"v3");
  RecordingWindows::WindowOf(bound).tableNode = &node;
  RecordingWindows::WindowOf(component).tableNode = &node;
  RecordingWindows::WindowOf(component).componentMode = true;
  windows.Take();
  project.NotifyDeleteObject(nullptr);
  project.NotifyDeleteObject(&node);
  EXPECT_TRUE(windows.log.empty()) << "posted, not run on the worker";
  EXPECT_EQ(Taken(), Calls{"window.CloseTableWindow node"});
}

TEST_F(RuntimeWindowsTest, DeletingAUseFromAPageClosesItsTableWindow) {
  TestPage page(&project, ProjectFileKind::Picture, u"picture\\t.svg");
  CSvgNodeBase *use = page.Add(nullptr, DEF_NODE_USE, u"u1");
  CSvgNodeBase *rect = page.Add(nullptr, DEF_NODE_RECT, u"r1");
  CQMRView *view = View(u"v1");
  RecordingWindows::WindowOf(view).tableNode = use;
  windows.Take();
  // The window is bound to the use node, so deleting the rectangle closes nothing.
  page.DeleteObjectWithChild(rect);
  EXPECT_TRUE(Taken().empty());
  page.DeleteObjectWithChild(use);
  EXPECT_EQ(Taken(), Calls{"window.CloseTableWindow node"});
}

// Only v1 shows Main.svg, so one engine is reset although v2 is open too. Reloading the 3D view
// records nothing, as it has no 2D window.
TEST_F(RuntimeWindowsTest, ReloadAndRenderObjectResetFollowThePage) {
  CQMRView *view = View(u"v1");
  View(u"v2");
  project.ChangePicture(u"v1", u"picture\\Main.svg");
  windows.Take();
  project.ResetRenderObjects(project.GetPageHandler().GetPageClass(u"picture\\Main.svg"));
  project.ReloadPicture(view);
  project.ReloadPicture(project.CreateView(nullptr, 1));
  EXPECT_EQ(Taken(), (Calls{"engine.SetRenderObjectReset", "window.ReloadPicture"}));
}

} // namespace
