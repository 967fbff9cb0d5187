#include "sdk/project/QmrApi.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgPageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A project with its worker thread (made active), a 2D and a 3D view on recording windows,
// and a picture page shown in the 2D view.
class ViewWorkTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    ASSERT_NE(m_project, nullptr);
    m_flat = qmrCreateView(nullptr);
    m_deep = qmrCreate3DView(nullptr);
    ASSERT_NE(m_flat, nullptr);
    ASSERT_NE(m_deep, nullptr);
    m_page = std::make_unique<TestPage>(m_project, 0, u"picture\\Main.svg");
    ASSERT_TRUE(m_flat->SetSvgPageHandler(m_page.get()));
    m_windows.Take();
  }
  void TearDown() override {
    m_windows.log.probe = nullptr;
    m_page.reset();
    qmrDestoryProject(m_project);
  }
  RecordingWindows::Window &Flat() { return RecordingWindows::WindowOf(m_flat); }
  RecordingWindows::Window3D &Deep() { return RecordingWindows::Window3DOf(m_deep); }
  // Records, at every call a window gets, whether it came on the project's worker.
  void WatchThreads() {
    m_onWorker.clear();
    m_windows.log.probe = [this] { m_onWorker.push_back(m_project->IsWorkerThread()); };
  }

  RecordingWindows m_windows;
  CQMRProject *m_project = nullptr;
  CQMRView *m_flat = nullptr;
  CQMRView *m_deep = nullptr;
  std::unique_ptr<TestPage> m_page;
  std::vector<bool> m_onWorker;
};

TEST_F(ViewWorkTest, DrawingAndSavingRunOnTheWorkerWhileTheCallerWaits) {
  WatchThreads();
  m_flat->OnRender();
  EXPECT_TRUE(m_flat->SaveImageToFile(u"shot.png", u"ignored"));
  m_flat->ExecHmiEvent();
  m_deep->ExecHmiEvent();
  // Every call has happened by the time each method returned, each on the worker.
  EXPECT_EQ(m_windows.Take(), (Calls{"engine.Render", "engine.SaveImageToFile shot.png",
                                     "engine.Render", "window3d.RunTaskViewEvents"}));
  EXPECT_EQ(m_onWorker, std::vector<bool>(4, true));
  // The other kind of view does nothing, and without engine nothing is drawn or saved.
  m_deep->OnRender();
  EXPECT_FALSE(m_deep->SaveImageToFile(u"shot.png", nullptr));
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST_F(ViewWorkTest, OnlyAPicturePageRunsItsHmiEvents) {
  TestPage library(m_project, 1, u"hmi\\Lib.svg");
  ASSERT_TRUE(m_flat->SetSvgPageHandler(&library));
  m_windows.Take();
  m_flat->ExecHmiEvent();
  EXPECT_EQ(m_windows.Take(), Calls{});
  m_flat->SetSvgPageHandler(nullptr);
  m_windows.Take();
  m_flat->ExecHmiEvent();
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST(ViewWorkWidgetTest, AWidgetProjectDrawsOnTheCallingThread) {
  RecordingWindows windows;
  CQMRProject project(nullptr, false);
  CQMRView *view = project.CreateView(nullptr);
  bool onCaller = false;
  const std::thread::id caller = std::this_thread::get_id();
  windows.log.probe = [&] { onCaller = std::this_thread::get_id() == caller; };
  windows.Take();
  view->OnRender();
  EXPECT_TRUE(onCaller);
  onCaller = false;
  EXPECT_TRUE(view->SaveImageToFile(u"w.png", nullptr));
  EXPECT_TRUE(onCaller);
  EXPECT_EQ(windows.Take(), (Calls{"engine.Render", "engine.SaveImageToFile w.png"}));
  windows.log.probe = nullptr;
}

TEST_F(ViewWorkTest, ComponentDrawingAnswersWithTheEnginesResult) {
  EXPECT_TRUE(m_flat->SetDrawComponent(u"pump"));
  EXPECT_EQ(m_windows.Take(), Calls{"engine.SetDrawComponent pump"});
  EXPECT_FALSE(m_deep->SetDrawComponent(u"pump"));
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST_F(ViewWorkTest, NewNodesComeBackAsTheirOwnKindOnly) {
  CSvgNodeBase *use = m_page->Add(nullptr, DEF_NODE_USE, u"u1");
  CSvgNodeBase *image = m_page->Add(nullptr, DEF_NODE_IMAGE, u"i1");
  CSvgNodeBase *trend = m_page->Add(nullptr, DEF_NODE_PG_TREND, u"t1");
  Flat().created = use;
  EXPECT_EQ(m_flat->CreateUse(1, 2, u"#pump", u"hmi", 3, 4), static_cast<CSvgNodeUse *>(use));
  EXPECT_EQ(m_flat->CreateImage(u"a.png"), nullptr);
  Flat().created = image;
  EXPECT_EQ(m_flat->CreateImage(u"a.png"), static_cast<CSvgNodeImage *>(image));
  Flat().created = trend;
  EXPECT_EQ(m_flat->CreateTrend(1, 2, 3, 4, 5, 6, 7), static_cast<CSvgNodePgTrend *>(trend));
  EXPECT_EQ(m_windows.Take(), (Calls{"window.CreateUse 1 2 #pump hmi 3 4", "window.CreateImage a.png",
                                     "window.CreateImage a.png",
                                     "window.CreateTrend 1 2 3 4 5 6 7"}));
  EXPECT_EQ(m_deep->CreateUse(1, 2, u"#pump", u"hmi", 3, 4), nullptr);
  EXPECT_EQ(m_deep->CreateImage(u"a.png"), nullptr);
  EXPECT_EQ(m_deep->CreateTrend(1, 2, 3, 4, 5, 6, 7), nullptr);
}

TEST_F(ViewWorkTest, TablesCloseOutsideComponentModeOnly) {
  CSvgNodeBase *owner = m_page->Add(nullptr, DEF_NODE_USE, u"u1");
  CSvgNodeBase *other = m_page->Add(nullptr, DEF_NODE_USE, u"u2");
  Flat().tableNode = owner;
  m_flat->CloseTable(other);
  m_flat->CloseTable(nullptr);
  m_flat->CloseTable(owner);
  m_flat->CloseAllTable();
  m_flat->RemoveAllTable();
  EXPECT_EQ(m_windows.Take(), (Calls{"window.CloseTableWindow node", "window.CloseAllTable"}));
  Flat().componentMode = true;
  m_flat->CloseTable(owner);
  m_flat->CloseAllTable();
  m_flat->ReloadPicture();
  EXPECT_EQ(m_windows.Take(), Calls{"window.ReloadPicture"});
  m_deep->CloseAllTable();
  m_deep->ReloadPicture();
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST_F(ViewWorkTest, ThePageStateAndLocalPositionsFollowTheViewType) {
  EXPECT_FALSE(m_flat->IsModifyPage());
  m_page->SetModify(true);
  EXPECT_TRUE(m_flat->IsModifyPage());
  EXPECT_TRUE(qmrIsModifyPage(m_flat));
  EXPECT_FALSE(m_deep->IsModifyPage());
  Flat().engine.zoom = 2.0f;
  Flat().engine.panX = 10.0f;
  Flat().engine.panY = 20.0f;
  const QmrPointF local = m_flat->GetLocalPosition({30, 40});
  EXPECT_EQ(local.x, 10.0f);
  EXPECT_EQ(local.y, 10.0f);
  const QmrPointF none = m_deep->GetLocalPosition({30, 40});
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  // A 3D page goes only to a 3D view with renderer.
  EXPECT_FALSE(m_flat->SetX3dPageHandler(nullptr));
  EXPECT_TRUE(m_deep->SetX3dPageHandler(nullptr));
  EXPECT_EQ(m_windows.Take(), (Calls{"window3d.SetX3DPage null", "renderer.SetX3DHandler null"}));
}

} // namespace
