// The plot and table windows opened by scripts on the project's worker: real windows whose
// view shows the chart on a page of their own, closed once through the project (a second
// close finds nothing), and gone with their views and pages when the project file closes.
#include "sdk/dialogs/DlgPlot.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/gfx/Counters.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgMathTable.h"
#include "sdk/dialogs/WorkerPause.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/RequestTable.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/script/InterfaceLua.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/varix/VarixWindows.h"
#include "sdk/view/DrawScrollView.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/tools/WindowCapture.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using qm::test::PumpUntil;

template <typename T> std::vector<T *> OpenWindows() {
  std::vector<T *> found;
  for (wxWindow *window : wxTopLevelWindows)
    if (auto *dialog = dynamic_cast<T *>(window); dialog && !dialog->IsBeingDeleted())
      found.push_back(dialog);
  return found;
}

// The fixture project with a worker, the library's windows registered, and a Lua engine of
// the worker's own.
struct ScriptWindows {
  CDialogWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  CVarixDialogWindows varix;
  IVarixWindows *previousVarix = SetVarixWindows(&varix);
  qm::test::ProjectFixture fixture;
  std::unique_ptr<CQMRProject> project = std::make_unique<CQMRProject>(nullptr, true);
  std::unique_ptr<CInterfaceLua> lua;

  ScriptWindows() {
    SetActiveProject(project.get());
    EXPECT_TRUE(project->LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    qmr::RunOnWorker(project.get(), [&] {
      lua = std::make_unique<CInterfaceLua>();
      EXPECT_TRUE(lua->Initialize(project.get()));
    });
  }
  ~ScriptWindows() {
    project->CloseActiveProject();
    qmr::RunOnWorker(project.get(), [&] { lua.reset(); });
    SetActiveProject(nullptr);
    project.reset();
    qm::test::PumpPending();
    SetVarixWindows(previousVarix);
    SetViewWindowFactory(previous);
  }
  // Runs the chunk on the worker, as a page's script runs.
  void Run(const char16_t *chunk) {
    qmr::RunOnWorker(project.get(), [&] { EXPECT_TRUE(lua->RunChunk(chunk, u"test")); });
  }
  bool HasView(CQMRView *view) const {
    const auto views = project->GetViews();
    return std::find(views.begin(), views.end(), view) != views.end();
  }
  CSvgHandler *Page(const CString &name) const {
    return project->GetExternalPageHandler().GetPageClass(name.GetString());
  }
};

TEST(DlgPlotTest, AScriptsPlotShowsItsChartAndClosesOnceThroughTheProject) {
  ScriptWindows f;
  qm::ScriptedAnswerer answers;
  f.Run(u"y = varix.new('{3,1,4,1,5}') varix.Plot(y)");
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgPlot>().size() == 1; }));
  CDlgPlot *plot = OpenWindows<CDlgPlot>().front();
  EXPECT_EQ(f.project->GetPlotThreadCount(), 1u);
  EXPECT_TRUE(plot->IsShown());
  EXPECT_EQ(plot->GetTitle(), "NoName");
  ASSERT_NE(plot->GetView(), nullptr);
  EXPECT_TRUE(f.HasView(plot->GetView()));
  EXPECT_TRUE(plot->GetPageName().Left(9) == u"Plot_page");
  CSvgHandler *page = f.Page(plot->GetPageName());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page, plot->GetPage());
  EXPECT_TRUE(page->GetExternalSvgflag());
  EXPECT_EQ(plot->GetView()->GetSvgPageHandler(), page);
  EXPECT_FALSE(plot->GetView()->GetEditOperationMode());
  ASSERT_NE(plot->GetChart().GetTrend(), nullptr);
  EXPECT_EQ(plot->GetChart().GetTrend()->GetSeriesCount(), 1);
  EXPECT_EQ(plot->GetChart().GetTrend()->Get_xview_max(), 6);

  // The worker draws the chart's dark frame and the window shows it.
  auto *window = dynamic_cast<CDrawScrollView *>(plot->GetView()->GetDrawScrollView());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    return window->GetFinishedFrames() > 0 &&
           window->GetPaintedFrame() == window->GetFinishedFrames();
  }));
  const qm::test::Frame shown = qm::test::CaptureClient(window->GetWindow());
  EXPECT_TRUE(qm::test::Near(shown.At(3, 3), {30, 30, 30, 255}, 3)) << shown.At(3, 3);

  // Resizing lays the chart out again at the worker's pause.
  plot->SetClientSize(wxSize(700, 420));
  ASSERT_TRUE(PumpUntil([&] { return plot->GetChart().GetTrend()->Get_width() == 700; }));

  const CString name = plot->GetPageName();
  CQMRView *view = plot->GetView();
  plot->Close();
  plot->Close();
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, u"Could not find Plot dialog.");
  EXPECT_EQ(f.project->GetPlotThreadCount(), 0u);
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgPlot>().empty(); }));
  EXPECT_FALSE(f.HasView(view));
  EXPECT_EQ(f.Page(name), nullptr);
}

TEST(DlgPlotTest, ClosingADensePlotDoesNotWaitForTheFramesQueuedForIt) {
  ScriptWindows f;
  Varix values;
  values.Create(2, {100000});
  for (int i = 0; i < 100000; ++i)
    values.Set_flat(std::sin(i * 0.001), i);
  CVarixDialogWindows windows;
  windows.CreatePlotThread(f.project.get(), {values}, {}, static_cast<VarixPlotKind>(0));
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgPlot>().size() == 1; }));
  CDlgPlot *plot = OpenWindows<CDlgPlot>().front();
  ASSERT_TRUE(PumpUntil([&] { return plot->GetView() != nullptr; }));
  auto *window = dynamic_cast<CDrawScrollView *>(plot->GetView()->GetDrawScrollView());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->GetFinishedFrames() > 0; }));
  ASSERT_TRUE(window->GetActive());

  // What one frame of the chart makes.
  const auto geometries = [] {
    return qm::gfx::GetCreationCounts()[qm::gfx::CreatedKind::Geometry];
  };
  const std::uint64_t frames = window->GetFinishedFrames();
  const std::uint64_t before = geometries();
  // A timer frame may be under way as the count is read: the frame after it is a whole one.
  window->RequestRender();
  ASSERT_TRUE(PumpUntil([&] { return window->GetFinishedFrames() > frames + 1; }));
  const std::uint64_t perFrame = (geometries() - before) / (window->GetFinishedFrames() - frames);
  ASSERT_GT(perFrame, 0u);

  // A busy view's frames pile up behind each other (resizes between them keep them apart);
  // the close drops them and waits for the one in progress at most.
  const std::uint32_t width = 400, height = 300;
  RunParked(*f.project, kRequestSetWindowPos, [&] {
    for (int k = 0; k < 100; ++k) {
      f.project->PostRequest(kRequestRender, nullptr, nullptr, nullptr, window);
      f.project->PostRequest(kRequestResize, &width, &height, nullptr, window);
    }
  });
  const std::uint64_t closing = geometries();
  const CString name = plot->GetPageName();
  CQMRView *view = plot->GetView();
  plot->OnDestroy();
  // Drawing the hundred queued frames would make a hundred frames' worth; the one in progress
  // and a timer frame beside it are allowed for (a single frame's count varies by a few).
  EXPECT_LT(geometries() - closing, 25 * perFrame);
  EXPECT_FALSE(plot->IsShown());
  EXPECT_FALSE(f.HasView(view));
  EXPECT_EQ(f.Page(name), nullptr);
}

TEST(DlgPlotTest, UnknownKindsAndTablesFromScripts) {
  ScriptWindows f;
  qm::ScriptedAnswerer answers;
  f.Run(u"m = varix.new('{{1,2,3},{4,5,6}}') varix.Table(m)");
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgMathTable>().size() == 1; }));
  CDlgMathTable *table = OpenWindows<CDlgMathTable>().front();
  EXPECT_EQ(table->GetTitle(), "NoName");
  EXPECT_EQ(table->GetList()->GetId(), CDlgMathTable::kListId);
  EXPECT_EQ(table->GetList()->GetItemCount(), 2);
  EXPECT_EQ(table->GetList()->GetColumnCount(), 4);
  EXPECT_EQ(table->GetList()->GetItemText(1, 3), "6");
  table->Close();
  EXPECT_EQ(f.project->GetTableThreadCount(), 0u);
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgMathTable>().empty(); }));

  // A kind the chart does not know leaves an empty window with its message.
  CVarixDialogWindows windows;
  windows.CreatePlotThread(f.project.get(), {}, {}, static_cast<VarixPlotKind>(7));
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgPlot>().size() == 1; }));
  EXPECT_FALSE(OpenWindows<CDlgPlot>().front()->GetChart().HasChart());
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, u"Not support chart type.");
}

// Escape, pressed in the window (the plot's chart has the keys), closes it as its close box
// does, through the project.
TEST(DlgPlotTest, EscapeClosesThePlotAndTheTableWindows) {
  ScriptWindows f;
  f.Run(u"y = varix.new('{3,1,4}') varix.Plot(y)");
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgPlot>().size() == 1; }));
  CDlgPlot *plot = OpenWindows<CDlgPlot>().front();
  ASSERT_NE(plot->GetView(), nullptr);
  auto *view = dynamic_cast<CDrawScrollView *>(plot->GetView()->GetDrawScrollView());
  ASSERT_NE(view, nullptr);
  wxWindow *chart = view->GetWindow();
  // The keys go where the pointer is: no window manager hands the new window the focus.
  qm::test::MoveMouseTo(chart, wxPoint(20, 20));
  chart->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == chart; }));
  qm::test::PressKey(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return OpenWindows<CDlgPlot>().empty(); }));
  EXPECT_EQ(f.project->GetPlotThreadCount(), 0u);

  f.Run(u"m = varix.new('{1,2,3}') varix.Table(m)");
  ASSERT_TRUE(PumpUntil([] { return OpenWindows<CDlgMathTable>().size() == 1; }));
  CDlgMathTable *table = OpenWindows<CDlgMathTable>().front();
  // The keys go where the pointer is: no window manager hands the new window the focus.
  qm::test::MoveMouseTo(table->GetList(), wxPoint(20, 20));
  table->GetList()->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == table->GetList(); }));
  qm::test::PressKey(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return OpenWindows<CDlgMathTable>().empty(); }));
  EXPECT_EQ(f.project->GetTableThreadCount(), 0u);
}

TEST(DlgPlotTest, ClosingTheProjectFileLeavesNoWindowViewOrPage) {
  ScriptWindows f;
  f.Run(u"x = varix.new('{1,2,3}') y = varix.new('{2,4,8}') varix.Stem(x, y)"
        u" varix.Contour(varix.new('{{1,2},{3,4}}')) varix.Table(x)");
  ASSERT_TRUE(PumpUntil([] {
    return OpenWindows<CDlgPlot>().size() == 2 && OpenWindows<CDlgMathTable>().size() == 1;
  }));
  std::vector<CString> pages;
  std::vector<CQMRView *> views;
  for (CDlgPlot *plot : OpenWindows<CDlgPlot>()) {
    pages.push_back(plot->GetPageName());
    views.push_back(plot->GetView());
    EXPECT_NE(f.Page(plot->GetPageName()), nullptr);
  }
  EXPECT_TRUE(qmrCloseProjectFile());
  EXPECT_EQ(f.project->GetPlotThreadCount(), 0u);
  EXPECT_EQ(f.project->GetTableThreadCount(), 0u);
  for (CQMRView *view : views)
    EXPECT_FALSE(f.HasView(view));
  for (const CString &name : pages)
    EXPECT_EQ(f.Page(name), nullptr);
  EXPECT_TRUE(PumpUntil(
      [] { return OpenWindows<CDlgPlot>().empty() && OpenWindows<CDlgMathTable>().empty(); }));
}

} // namespace
