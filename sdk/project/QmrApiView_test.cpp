/*
 * Exercises the C API's view functions and the view methods behind them against recording windows,
 * which log the calls reaching a window, engine or renderer as text. A test acts on a view, takes
 * the log and compares it with the expected calls in order; taking empties the log, so a check
 * covers only what came since the last one. The fixture's project has a worker, so posted requests
 * need a barrier before the comparison. Projects built with false as second argument have none:
 * waiting work runs on the caller and posted requests stay queued until executed. Fields of the
 * fakes stage what a view reads.
 */
#include "sdk/quillmar/QmrApi.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/x3d/X3D_Material.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgPageTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A project with its worker thread (made active), a 2D and a 3D view on recording windows,
// and a picture page shown in the 2D view.
class ViewWorkTest : public ::testing::Test {
protected:
  // The checks are ASSERTs because the test bodies use these pointers untested; googletest skips
  // the body after a fatal failure here.
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    ASSERT_NE(m_project, nullptr);
    // Neither view names a project, so the order counts: they land in the active project, which is
    // the one just made.
    m_flat = qmrCreateView(nullptr);
    m_deep = qmrCreate3DView(nullptr);
    ASSERT_NE(m_flat, nullptr);
    ASSERT_NE(m_deep, nullptr);
    m_page = std::make_unique<TestPage>(m_project, ProjectFileKind::Picture, u"picture\\Main.svg");
    ASSERT_TRUE(m_flat->SetSvgPageHandler(m_page.get()));
    // Throws away the calls made by creating the views and showing the page, so that a test starts
    // with an empty log.
    m_windows.Take();
  }
  void TearDown() override {
    // The probe holds references to the fixture or to locals of a finished test, so it goes before
    // teardown can make further window calls.
    m_windows.log.probe = nullptr;
    // The page was built with a pointer to the project and therefore has to go before it.
    m_page.reset();
    qmrDestoryProject(m_project);
  }
  // The view's window is really the recording fake, so tests use this to preset its fields or read
  // back what it was given.
  RecordingWindows::Window &Flat() { return RecordingWindows::WindowOf(m_flat); }
  RecordingWindows::Window3D &Deep() { return RecordingWindows::Window3DOf(m_deep); }
  // Records, at every call a window gets, whether it came on the project's worker.
  void WatchThreads() {
    m_onWorker.clear();
    // The question is asked inside the probe, on the thread that makes the window call. The vector
    // has no lock, so tests read it only after the calls they watch have finished.
    m_windows.log.probe = [this] { m_onWorker.push_back(m_project->IsWorkerThread()); };
  }

  RecordingWindows m_windows;
  // The views below are plain pointers that the fixture never deletes; TearDown destroys only the
  // page and the project.
  CQMRProject *m_project = nullptr;
  CQMRView *m_flat = nullptr;
  CQMRView *m_deep = nullptr;
  std::unique_ptr<TestPage> m_page;
  // One entry for each logged call, in log order, and empty unless WatchThreads was called.
  std::vector<bool> m_onWorker;
  // Waits until the worker has run everything posted so far, so that the log holds still.
  void Drain() { m_project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr); }
  // The calls so far without the redraws that setters ask for.
  Calls TakeWithoutRenders() {
    // Taking empties the whole log, so the renders left out here are gone as well. The order of
    // the remaining calls is kept.
    Calls kept;
    for (std::string &call : m_windows.Take())
      if (call != "engine.Render")
        kept.push_back(std::move(call));
    return kept;
  }
};

// The log is compared without a barrier, which is the point: a method that merely posted its work
// could fail here.
TEST_F(ViewWorkTest, DrawingAndSavingRunOnTheWorkerWhileTheCallerWaits) {
  WatchThreads();
  m_flat->OnRender();
  EXPECT_TRUE(m_flat->SaveImageToFile(u"shot.png", u"png"));
  m_flat->ExecHmiEvent();
  m_deep->ExecHmiEvent();
  // Every call has happened by the time each method returned, each on the worker.
  EXPECT_EQ(m_windows.Take(), (Calls{"engine.Render", "engine.SaveImageToFile shot.png png",
                                     "engine.Render", "window3d.RunTaskViewEvents"}));
  // Parentheses give four copies of true, so this checks the number of calls as well as their
  // thread.
  EXPECT_EQ(m_onWorker, std::vector<bool>(4, true));
  // The other kind of view does nothing, and without engine nothing is drawn or saved.
  m_deep->OnRender();
  // A 3D view has no engine to save with, hence false and not merely an empty log.
  EXPECT_FALSE(m_deep->SaveImageToFile(u"shot.png", nullptr));
  EXPECT_EQ(m_windows.Take(), Calls{});
}

// Unlike SaveImageToFile, the exported function does not wait or return a result, so the test
// learns of the save through a promise. A null format arrives as empty text, which leaves the
// entry ending in a blank.
TEST_F(ViewWorkTest, TheSaveRequestHandsItsFormatTextToTheEngine) {
  const std::pair<const char16_t *, std::string> cases[] = {
      {u"png", "engine.SaveImageToFile a.png png"},
      {u"bmp", "engine.SaveImageToFile a.png bmp"},
      {nullptr, "engine.SaveImageToFile a.png "},
  };
  for (const auto &[format, entry] : cases) {
    // A promise can be fulfilled only once, so each case gets its own.
    std::promise<std::string> saved;
    // The probe fires after its entry was added, so back() is the current call. Searching from
    // position 0 only is a prefix test, which keeps other calls, such as redraws, from fulfilling
    // the promise.
    m_windows.log.probe = [&] {
      if (m_windows.log.back().rfind("engine.SaveImageToFile", 0) == 0)
        saved.set_value(m_windows.log.back());
    };
    std::future<std::string> call = saved.get_future();
    qmrSaveImageToFile(m_flat, u"a.png", format);
    // The request runs on the worker; only a hang reaches the limit.
    ASSERT_EQ(call.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_EQ(call.get(), entry);
    // The probe refers to this round's promise and must be gone before that goes out of scope.
    m_windows.log.probe = nullptr;
  }
}

// The picture page of the fixture is the positive case, shown in the first test; here a library
// page and no page at all must both run nothing.
TEST_F(ViewWorkTest, OnlyAPicturePageRunsItsHmiEvents) {
  TestPage library(m_project, ProjectFileKind::HmiLibrary, u"hmi\\Lib.svg");
  ASSERT_TRUE(m_flat->SetSvgPageHandler(&library));
  m_windows.Take();
  m_flat->ExecHmiEvent();
  EXPECT_EQ(m_windows.Take(), Calls{});
  // Besides testing the view without a page, this takes the local library page off the view before
  // it is destroyed.
  m_flat->SetSvgPageHandler(nullptr);
  m_windows.Take();
  m_flat->ExecHmiEvent();
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST(ViewWorkWidgetTest, AWidgetProjectDrawsOnTheCallingThread) {
  // Declared before the project, so it exists when the view gets its window and outlives both at
  // the end of the scope.
  RecordingWindows windows;
  CQMRProject project(nullptr, false);
  CQMRView *view = project.CreateView(nullptr);
  bool onCaller = false;
  const std::thread::id caller = std::this_thread::get_id();
  // Set to the result of the latest call, so the flag stays false if no window call comes.
  windows.log.probe = [&] { onCaller = std::this_thread::get_id() == caller; };
  windows.Take();
  view->OnRender();
  EXPECT_TRUE(onCaller);
  // Reset so that the second check needs a call from the save itself and cannot pass on the
  // render's result.
  onCaller = false;
  EXPECT_TRUE(view->SaveImageToFile(u"w.png", nullptr));
  EXPECT_TRUE(onCaller);
  EXPECT_EQ(windows.Take(), (Calls{"engine.Render", "engine.SaveImageToFile w.png "}));
  // The flag and thread id are destroyed before the project, whose teardown could still reach the
  // probe.
  windows.log.probe = nullptr;
}

// True comes from the engine; the 3D view answers false without anything being logged.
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
  // The node that the fake window hands out for the next creation, whatever kind was asked for.
  // This lets the test offer a wrong kind.
  Flat().created = use;
  EXPECT_EQ(m_flat->CreateUse(1, 2, u"#pump", u"hmi", 3, 4), static_cast<CSvgNodeUse *>(use));
  // The window is asked and returns a use node, but the view checks the kind and gives null
  // instead of a wrongly cast pointer.
  EXPECT_EQ(m_flat->CreateImage(u"a.png"), nullptr);
  Flat().created = image;
  EXPECT_EQ(m_flat->CreateImage(u"a.png"), static_cast<CSvgNodeImage *>(image));
  Flat().created = trend;
  EXPECT_EQ(m_flat->CreateTrend(1, 2, 3, 4, 5, 6, 7), static_cast<CSvgNodePgTrend *>(trend));
  // CreateImage appears twice because the rejected attempt reached the window too.
  EXPECT_EQ(m_windows.Take(),
            (Calls{"window.CreateUse 1 2 #pump hmi 3 4", "window.CreateImage a.png",
                   "window.CreateImage a.png", "window.CreateTrend 1 2 3 4 5 6 7"}));
  EXPECT_EQ(m_deep->CreateUse(1, 2, u"#pump", u"hmi", 3, 4), nullptr);
  EXPECT_EQ(m_deep->CreateImage(u"a.png"), nullptr);
  EXPECT_EQ(m_deep->CreateTrend(1, 2, 3, 4, 5, 6, 7), nullptr);
}

TEST_F(ViewWorkTest, TablesCloseOutsideComponentModeOnly) {
  CSvgNodeBase *owner = m_page->Add(nullptr, DEF_NODE_USE, u"u1");
  CSvgNodeBase *other = m_page->Add(nullptr, DEF_NODE_USE, u"u2");
  // Marks the node whose table is open. Of the five calls below only two leave an entry: the other
  // node and null match no open table, and closing all and removing all add a single one between
  // them.
  Flat().tableNode = owner;
  m_flat->CloseTable(other);
  m_flat->CloseTable(nullptr);
  m_flat->CloseTable(owner);
  m_flat->CloseAllTable();
  m_flat->RemoveAllTable();
  EXPECT_EQ(m_windows.Take(), (Calls{"window.CloseTableWindow node", "window.CloseAllTable"}));
  // Component mode blocks both ways of closing, while reloading the picture still goes through.
  Flat().componentMode = true;
  m_flat->CloseTable(owner);
  m_flat->CloseAllTable();
  m_flat->ReloadPicture();
  EXPECT_EQ(m_windows.Take(), Calls{"window.ReloadPicture"});
  m_deep->CloseAllTable();
  m_deep->ReloadPicture();
  EXPECT_EQ(m_windows.Take(), Calls{});
}

// The three refused calls come first, so the single entry can only be from the last. A 3D view
// refuses even a proper link.
TEST_F(ViewWorkTest, OnlyALinkOfA2DViewOpensTheTransferDialog) {
  CSvgNodeBase *link = m_page->Add(nullptr, DEF_NODE_PG_LINK, u"l1");
  CSvgNodeBase *rect = m_page->Add(nullptr, DEF_NODE_RECT, u"r1");
  m_flat->ShowTransferProperty(rect);
  m_flat->ShowTransferProperty(nullptr);
  m_deep->ShowTransferProperty(link);
  m_flat->ShowTransferProperty(link);
  EXPECT_EQ(m_windows.Take(), Calls{"factory.ShowTransferPropertyDialog node"});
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
  // The pan is taken off before dividing by the zoom: (30 - 10) / 2 = 10 and (40 - 20) / 2 = 10.
  const QmrPointF local = m_flat->GetLocalPosition({30, 40});
  EXPECT_EQ(local.x, 10.0f);
  EXPECT_EQ(local.y, 10.0f);
  const QmrPointF none = m_deep->GetLocalPosition({30, 40});
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  // A 3D page goes only to a 3D view with renderer.
  EXPECT_FALSE(m_flat->SetX3dPageHandler(nullptr));
  // Null is a valid argument for the 3D view and is passed to both window and renderer. False from
  // the 2D view therefore speaks of the view type, not of the page.
  EXPECT_TRUE(m_deep->SetX3dPageHandler(nullptr));
  EXPECT_EQ(m_windows.Take(), (Calls{"window3d.SetX3DPage null", "renderer.SetX3DHandler null"}));
}

// Three views that cannot serve the 2D calls run through the same list, so a new failure value has
// to hold for null, 3D and engineless views alike.
TEST_F(ViewWorkTest, EachViewTypeGivesTheFailureValuesOfTheOtherAndPostsNothing) {
  CQMRView bare(nullptr, 0); // a 2D window without render engine or project
  m_windows.Take();
  // The cast gives the braced list one element type; a bare nullptr beside view pointers would not
  // compile.
  for (CQMRView *view : {static_cast<CQMRView *>(nullptr), m_deep, &bare}) {
    SCOPED_TRACE(view == nullptr ? "null" : view == m_deep ? "3D" : "2D without engine");
    // Zoom falls back to 1, the neutral scale, where the sizes fall back to 0.
    EXPECT_EQ(qmrGetZoomScale(view), 1.0f);
    EXPECT_EQ(qmrGetCanvasWidth(view), 0.0f);
    EXPECT_EQ(qmrGetCanvasHeight(view), 0.0f);
    EXPECT_EQ(qmrGetSymbolWidth(view, u"pump"), 0.0f);
    EXPECT_EQ(qmrGetSymbolHeight(view, u"pump"), 0.0f);
    EXPECT_EQ(qmrGetSelectSingleObject(view), nullptr);
    EXPECT_EQ(qmrGetSelectRootObject(view), nullptr);
    EXPECT_EQ(qmrGetSelectOnlyObject(view), nullptr);
    EXPECT_EQ(qmrGetSvgHandler(view), nullptr);
    EXPECT_FALSE(qmrIsSelectObject(view));
    EXPECT_FALSE(qmrSetSelectObject(view, u"known"));
    EXPECT_FALSE(qmrSelConnectionPin(view));
    EXPECT_FALSE(qmrIsEnableConnectionPin(view));
    EXPECT_FALSE(qmrIsEditUndo(view));
    EXPECT_FALSE(qmrIsEditRedo(view));
    EXPECT_FALSE(qmrIsSelectFontBold(view));
    EXPECT_FALSE(qmrIsSelectFontSubscript(view));
    const QmrPointF local = qmrGetLocalPosition(view, {5, 6});
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.0f);
    // Seeded with values other than zero, to show that a failed read leaves the caller's variables
    // untouched instead of clearing them.
    float x = 7.0f, y = 8.0f;
    qmrGetMoveCanvas(view, &x, &y);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
    // The 2D setters and commands reach nothing.
    qmrSetZoomScale(view, 2.0f);
    qmrSetCanvasSize(view, 10, 20);
    qmrSetMoveCanvas(view, 1, 2);
    qmrSetSelectAll(view);
    qmrSelectObjectListClear(view);
    qmrSetSelectFontBold(view, true);
    qmrSetSelectFontsize(view, 3);
    qmrSetSelectLineDashes(view, u"1,1");
    qmrSetSelectFontStrikethough(view, true);
    // Order 0 is within the accepted range, so it is the view that stops the request and not the
    // range check.
    qmrSetSelectZOrder(view, 0);
    qmrMoveObjectUp(view);
    qmrSetSelectGroup(view);
    qmrSetEditLock(view);
    qmrSetDefaultWheelControl(view, true);
    qmrSetCanvasColor(view, 1, 2, 3);
    // An empty queue alone would not prove much, since the worker may already have taken a
    // request. The barrier and the log check after the loop close that gap.
    EXPECT_EQ(m_project->GetQueuedRequestCount(), 0u);
  }
  Drain();
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST_F(ViewWorkTest, TheCanvasSizeIsTheSvgRootsMarkedSize) {
  qmrSetCanvasSize(m_flat, 800, 600);
  // Read without a barrier: the size has reached the page's root when the setter returns.
  auto *root = static_cast<CSvgNodeSvg *>(m_page->GetRootObject());
  EXPECT_EQ(root->Get_width(), 800.0f);
  EXPECT_EQ(root->Get_height(), 600.0f);
  // The two flags mark width and height as set and have to change along with the values.
  EXPECT_TRUE(root->Get_b_width());
  EXPECT_TRUE(root->Get_b_height());
  EXPECT_EQ(qmrGetCanvasWidth(m_flat), 800.0f);
  EXPECT_EQ(qmrGetCanvasHeight(m_flat), 600.0f);
}

TEST_F(ViewWorkTest, TheWindowColourTakesTheLowByteOfEachComponent) {
  // Components are reduced to their low byte and then divided by 255: 300 becomes 44, 256 becomes
  // 0 and 511 becomes 255, which is 1.0. They are not clamped, or 300 would give 1.0 too.
  qmrSetWindowColor(m_flat, 300, 0, 255);
  qmrSetWindowColor(m_deep, 300, 256, 511);
  EXPECT_EQ(Flat().engine.background[0], 44.0f / 255.0f);
  EXPECT_EQ(Flat().engine.background[1], 0.0f);
  EXPECT_EQ(Flat().engine.background[2], 1.0f);
  EXPECT_EQ(Deep().renderer.clear[0], 44.0f / 255.0f);
  EXPECT_EQ(Deep().renderer.clear[1], 0.0f);
  EXPECT_EQ(Deep().renderer.clear[2], 1.0f);
}

TEST_F(ViewWorkTest, ChangesOfTheEngineAndPageRunOnTheWorkerAndReadsAreDirect) {
  CSvgNodeBase *rect = m_page->Add(nullptr, DEF_NODE_RECT, u"r1");
  // Half of this client size is the centre expected below, 320 by 240.
  Flat().clientWidth = 640;
  Flat().clientHeight = 480;
  WatchThreads();
  qmrSetZoomScale(m_flat, 2.0f);
  qmrSetMoveCanvas(m_flat, 3, 4);
  qmrSetSelectAll(m_flat);
  // The fake engine accepts the id "known" and refuses "other", so both results are seen coming
  // back from the worker.
  EXPECT_TRUE(qmrSetSelectObject(m_flat, u"known"));
  EXPECT_FALSE(qmrSetSelectObject(m_flat, u"other"));
  qmrSelectObjectListClear(m_flat);
  qmrAddSelectObjectByNode(m_flat, rect);
  EXPECT_TRUE(qmrSelConnectionPin(m_flat));
  qmrSetDefaultWheelControl(m_flat, false);
  // One call leaves two entries, the window's before the engine's.
  qmrSetComponentMode(m_flat, true);
  qmrSetWindowCenter(m_flat);
  qmrInvalidateView(m_flat);
  qmrUpdateViewSymbol(m_flat);
  // The canvas colour keeps low bytes as well: 300 arrives as 44.
  qmrSetCanvasColor(m_flat, 1, 2, 300);
  qmrSetMove3DCanvas(m_deep, 1, 2, 3);
  Drain();
  EXPECT_EQ(TakeWithoutRenders(),
            (Calls{"engine.SetZoomScale 2", "engine.SetPan 3 4", "engine.SetSelectAll",
                   "engine.SetSelectObject known", "engine.SetSelectObject other",
                   "engine.SelectObjectListClear", "engine.AddSelectObject node",
                   "engine.SetSelConnectionPin true", "engine.SetDefaultWheelControl false",
                   "window.SetComponentMode true", "engine.SetComponentMode true",
                   "engine.SetCenter 320 240", "engine.DrawEmptyPass", "window.UpdateViewSymbol",
                   "window.SetCanvasColor 1 2 44", "renderer.SetSceneOffset 1 2 3"}));
  // Compared with its own length because the redraws are watched too and their number is not fixed
  // here.
  EXPECT_EQ(m_onWorker, std::vector<bool>(m_onWorker.size(), true));
  // The reads below run on the test's own thread and would add false entries.
  m_windows.log.probe = nullptr;
  EXPECT_EQ(qmrGetZoomScale(m_flat), 2.0f);
  float x = 0, y = 0;
  qmrGetMoveCanvas(m_flat, &x, &y);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 4.0f);
  EXPECT_TRUE(qmrIsEnableConnectionPin(m_flat));
  EXPECT_TRUE(qmrIsSelectObject(m_flat));
  // The hit node answers the single object query, while the list set further down answers the only
  // object query; the two are staged separately.
  Flat().engine.hit = rect;
  EXPECT_EQ(qmrGetSelectSingleObject(m_flat), rect);
  // The only selected node, whatever the last hit; none of several.
  CSvgNodeBase *other = m_page->Add(nullptr, DEF_NODE_RECT, u"r2");
  Flat().engine.selected = {other};
  EXPECT_EQ(qmrGetSelectOnlyObject(m_flat), other);
  Flat().engine.selected = {other, rect};
  EXPECT_EQ(qmrGetSelectOnlyObject(m_flat), nullptr);
  Flat().engine.selected.clear();
  EXPECT_EQ(qmrGetSelectOnlyObject(m_flat), nullptr);
  // A 2D view has no root object of its selection.
  EXPECT_EQ(qmrGetSelectRootObject(m_flat), nullptr);
}

// Without a worker the setter does its work and the redraw on the spot, so the log is complete at
// once.
TEST(ViewWorkWidgetTest, AWidgetProjectChangesTheEngineInPlace) {
  RecordingWindows windows;
  CQMRProject project(nullptr, false);
  CQMRView *view = project.CreateView(nullptr);
  windows.Take();
  qmrSetZoomScale(view, 1.5f);
  // Changed and drawn before the call returns, with nothing left queued.
  EXPECT_EQ(windows.Take(), (Calls{"engine.SetZoomScale 1.5", "engine.Render"}));
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u);
}

TEST(ViewRequestTest, StyleAndEditRequestsGoToTheViewsOwnProject) {
  qm::ScriptedAnswerer answers;
  RecordingWindows windows;
  CQMRProject owner(nullptr, false);
  CQMRProject other(nullptr, false);
  CQMRView *view = owner.CreateView(nullptr);
  // A different project is made active, so a request sent to the active one instead of the view's
  // own would show up in the counts.
  SetActiveProject(&other);
  windows.Take();
  qmrSetSelectFontBold(view, true);
  // 0 and -2 are both queued, and both come out as size 10 when applied.
  qmrSetSelectFontsize(view, 0);
  qmrSetSelectFontsize(view, -2);
  qmrSetSelectFontname(view, u"Arial");
  qmrSetSelectZOrder(view, 4);
  qmrSetSelectZOrder(view, -1);
  qmrSetSelectZOrder(view, 1);
  qmrMoveObjectRight(view);
  qmrSetSelectAlign(view, 2);
  qmrSetSelectLinecolor(view, u"#ff0000");
  // The orders outside 0 to 3 posted nothing.
  EXPECT_EQ(owner.GetQueuedRequestCount(), 8u);
  EXPECT_EQ(other.GetQueuedRequestCount(), 0u);
  EXPECT_EQ(windows.Take(), Calls{});
  // Runs the queue on this thread in the order of posting. Of these requests only the order change
  // and the move are followed by a redraw; the font, alignment and colour ones are not.
  owner.ExecutePendingRequests();
  EXPECT_EQ(
      windows.Take(),
      (Calls{"window.ApplySelectFontBold true", "window.ApplySelectFontsize 10",
             "window.ApplySelectFontsize 10", "window.ApplySelectFontname Arial",
             "window.OnBringToBack", "engine.Render", "window.MoveSelectionRight 3",
             "engine.Render", "window.ApplySelectAlign 2", "window.ApplySelectLinecolor #ff0000"}));
  // The waiting commands run in place in a project without worker.
  qmrSetEditDelete(view);
  qmrSetEditCopy(view);
  EXPECT_EQ(windows.Take(), (Calls{"window.OnEditDelete", "window.OnEditCopy"}));
  EXPECT_EQ(other.GetQueuedRequestCount(), 0u);
  // The other project is a local, so the active pointer must not outlive it.
  SetActiveProject(nullptr);
}

TEST_F(ViewWorkTest, WaitingEditCommandsHaveRunWhenTheyReturn) {
  qmrSetEditDelete(m_flat);
  // Taken with no barrier in between, which proves that the command waited.
  EXPECT_EQ(m_windows.Take(), Calls{"window.OnEditDelete"});
  qmrSetEditCopy(m_flat);
  qmrSetEditCut(m_flat);
  qmrSetEditPaste(m_flat);
  qmrSetEditUndo(m_flat);
  // Copy stands without a redraw; cut, paste and undo each bring one.
  EXPECT_EQ(m_windows.Take(),
            (Calls{"window.OnEditCopy", "window.OnEditCut", "engine.Render", "window.OnEditPaste",
                   "engine.Render", "window.ApplyEditUndo", "engine.Render"}));
  qmrSetEditDelete(m_deep);
  EXPECT_EQ(m_windows.Take(), Calls{"renderer.DeleteSelectedShape"});
  // From here on the requests are only posted, so the log is taken after a barrier.
  qmrSetEditDeleteAsync(m_deep);
  qmrSetEditDeleteAsync(m_flat);
  qmrSetSelectGroup(m_flat);
  qmrSetSelectUnGroup(m_flat);
  Drain();
  EXPECT_EQ(m_windows.Take(),
            (Calls{"renderer.DeleteSelectedShape", "window.OnEditDelete", "window.OnGroup",
                   "engine.Render", "window.OnUnGroup", "engine.Render"}));
}

// Five calls leave three entries, because the 3D view passes neither setting on. No barrier is
// needed, as the calls are done on return.
TEST_F(ViewWorkTest, StrikethroughAndDashesGoToTheWindow) {
  qmrSetSelectFontStrikethough(m_flat, true);
  qmrSetSelectFontStrikethough(m_deep, true);
  qmrSetSelectFontStrikethough(m_flat, false);
  qmrSetSelectLineDashes(m_flat, u"4,2");
  qmrSetSelectLineDashes(m_deep, u"4,2");
  EXPECT_EQ(m_windows.Take(),
            (Calls{"window.SetSelectFontStrikethough true",
                   "window.SetSelectFontStrikethough false", "window.SetSelectLineDashes 4,2"}));
}

TEST_F(ViewWorkTest, TheEditLockAndUnlockChangeTheSelectionEachInOneUndoStep) {
  auto *rect = static_cast<CSvgNodeGbase *>(m_page->Add(nullptr, DEF_NODE_RECT, u"r1"));
  // Registers the shape under its id, which the lookup after the undo depends on.
  m_page->AddObjectToMapList(u"r1", rect);
  Flat().engine.selected = {rect};
  CDataEventHandler &events = *m_page->GetEventHandle();
  // Steps are counted from here, so the test does not rely on the history starting at a given
  // length.
  const std::size_t before = events.GetEventCount();
  EXPECT_FALSE(qmrIsEditUndo(m_flat));
  qmrSetEditLock(m_flat);
  EXPECT_TRUE(rect->GetLock());
  // Exactly one step for the whole command; more would make the user undo a lock piecemeal.
  EXPECT_EQ(events.GetEventCount(), before + 1);
  EXPECT_TRUE(qmrIsEditUndo(m_flat));
  EXPECT_FALSE(qmrIsEditRedo(m_flat));
  EXPECT_TRUE(m_page->GetModify());
  qmrSetEditUnLock(m_flat);
  EXPECT_FALSE(rect->GetLock());
  EXPECT_EQ(events.GetEventCount(), before + 2);
  // Undoing the unlock locks the shape again.
  events.Undo();
  // Looked up by id again instead of reusing the old pointer, since an undo may put another object
  // in its place.
  auto *again =
      static_cast<CSvgNodeGbase *>(m_page->GetObjectById(m_page->GetRootObject(), u"r1", 0));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->GetLock());
}

// Atomic because the notice can be raised on the worker while the test reads it, and global
// because the callback is a plain function that carries no state.
std::atomic<int> g_selectionNotices{0};
void CountSelectionNotice(QmrPtrList *, CSvgNodeBase *) {
  ++g_selectionNotices;
}

// After each command the worker reads the change count of the page each view shows, while the
// caller may destroy that page with a view still naming it: only a page still in the project's
// list is read, under the list's lock, which the page leaves before it is torn down.
TEST_F(ViewWorkTest, ThePageChangesAreReadSafelyWhileTheCallerDestroysAShownPage) {
  m_project->SetCallBackSelectEvent(&CountSelectionNotice);
  auto *rect = static_cast<CSvgNodeGbase *>(m_page->Add(nullptr, DEF_NODE_RECT, u"r1"));
  m_page->AddObjectToMapList(u"r1", rect);
  Flat().engine.selected = {rect};
  // Cleared after the set-up, so that only notices from the lock onwards count.
  g_selectionNotices = 0;
  qmrSetEditLock(m_flat);
  // The host hears after the command has completed.
  Drain();
  EXPECT_EQ(g_selectionNotices.load(), 1) << "the lock changed the shown page";
  // Posted, not waited for: the page goes while the worker runs them.
  constexpr int kMoves = 50;
  for (int i = 0; i < kMoves; ++i)
    qmrMoveObjectRight(m_flat);
  // Moves may still be queued here, which creates the overlap this test is about. The view keeps
  // naming the page until its destruction.
  m_page.reset();
  Drain();
  // Unset once the queue is empty, so no notice can arrive after the test's checks.
  m_project->SetCallBackSelectEvent(nullptr);
  const Calls calls = m_windows.Take();
  // Counts by prefix, as redraws are mixed in with the moves. All fifty must have run, even those
  // after the page was gone.
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(),
                    [](const std::string &c) { return c.rfind("window.MoveSelection", 0) == 0; }),
      kMoves);
  // The recording window only logs a move and leaves the page's change count alone, so the lock's
  // notice remains the only one.
  EXPECT_EQ(g_selectionNotices.load(), 1) << "nothing changed the page after the lock";
}

TEST_F(ViewWorkTest, FontStateIsReadFromTheSelectionExceptSubAndSuperscript) {
  qm::ScriptedAnswerer answers;
  Flat().font.bold = true;
  Flat().font.lineThrough = true;
  Flat().font.superscript = true;
  EXPECT_TRUE(qmrIsSelectFontBold(m_flat));
  EXPECT_FALSE(qmrIsSelectFontItalic(m_flat));
  EXPECT_FALSE(qmrIsSelectFontUnderline(m_flat));
  EXPECT_TRUE(qmrIsSelectFontStrikethough(m_flat));
  // Four queries, four window calls: the state is fetched anew for each style.
  EXPECT_EQ(m_windows.Take(), Calls(4, "window.GetSelectFontState"));
  EXPECT_TRUE(qmrIsSelectFontSuperscript(m_flat));
  EXPECT_FALSE(qmrIsSelectFontSubscript(m_flat));
  // The two reads just made left no entry, although superscript did come back as staged.
  EXPECT_EQ(m_windows.Take(), Calls{});
  // The three notices change nothing else; a 3D view shows none.
  qmrSetSelectFontSubscript(m_flat);
  qmrSetSelectFontSuperscript(m_flat);
  qmrSetSelectFontHilight(m_flat);
  qmrSetSelectFontHilight(m_deep);
  std::vector<CString> texts;
  for (const auto &message : answers.Messages())
    texts.push_back(message.text);
  // Four calls, three messages: the 3D view's highlight call adds none.
  EXPECT_EQ(texts,
            (std::vector<CString>{u"Subscript Event - quillmar", u"Superscript Event - quillmar",
                                  u"FontHilight Event - quillmar"}));
  EXPECT_EQ(m_windows.Take(), Calls{});
}

TEST_F(ViewWorkTest, MaterialColoursGoToThePickedGeometrysMaterial) {
  X3DTestPage scene(m_project);
  CX3DNodeBase *box = scene.AddBoxObject(scene.Scene(), u"b1");
  auto *material = static_cast<CX3D_Material *>(scene.GetMaterialFromGeometry(box));
  ASSERT_NE(material, nullptr);
  // Shown first, since the material is found through the scene of the picked node.
  ASSERT_TRUE(m_deep->SetX3dPageHandler(&scene));
  Deep().renderer.picked = box;
  EXPECT_TRUE(qmrIsSelectObject(m_deep));
  EXPECT_EQ(qmrGetSelectSingleObject(m_deep), box);
  EXPECT_EQ(qmrGetSelectRootObject(m_deep), box);
  // The text is split into components 0 to 2, so "1 0 0" sets the first to 1 and the others to 0.
  qmrSetSelectDiffuseColor(m_deep, u"1 0 0");
  EXPECT_EQ(material->Get_diffuseColor()[0], 1.0f);
  EXPECT_EQ(material->Get_diffuseColor()[1], 0.0f);
  // The shape itself picked reaches the same material; a 2D view changes nothing.
  Deep().renderer.picked = box->GetParent();
  qmrSetSelectDiffuseColor(m_deep, u"0 1 0");
  EXPECT_EQ(material->Get_diffuseColor()[1], 1.0f);
  // Asks for the third component from the 2D view; it staying 0 shows that the 3D view's material
  // was not touched.
  qmrSetSelectDiffuseColor(m_flat, u"0 0 1");
  EXPECT_EQ(material->Get_diffuseColor()[2], 0.0f);
  // The scene is a local, so the pick and the page are taken off the view before it is destroyed.
  Deep().renderer.picked = nullptr;
  m_deep->SetX3dPageHandler(nullptr);
}

} // namespace
