// The page window as a real window: the engine's frames reach the screen through the front
// buffer (with a worker and in widget mode), after resizes and a middle-button pan, and a
// storm of frames meets the window's repaints.
#include "sdk/view/DrawScrollView.h"
#include "tests/support/TreePaths.h"

#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/view/ViewWindowFactory.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/tools/RenderTestPage.h"
#include "tests/tools/WindowCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace {

using qm::test::Frame;
using qm::test::PumpUntil;

using qm::test::PageWindow;

const std::string kFixtures = QM_FIXTURES_DIR + "/render/";

// Pixels where the two frames differ (any channel), or all of them for another size.
std::size_t Differences(const Frame &a, const Frame &b) {
  if (a.size.width != b.size.width || a.size.height != b.size.height)
    return std::size_t(a.size.width) * a.size.height + 1;
  std::size_t off = 0;
  for (std::uint32_t y = 0; y < a.size.height; ++y)
    for (std::uint32_t x = 0; x < a.size.width; ++x)
      off += a.At(int(x), int(y)) != b.At(int(x), int(y));
  return off;
}

// The render timer may finish another frame between a capture and the copy of the front
// buffer: the screen is waited on until it shows the engine's newest frame exactly.
void ExpectScreenShowsEngineFrame(PageWindow &f, wxSize size) {
  ASSERT_TRUE(f.WaitUntilShown(size));
  std::size_t off = 0;
  EXPECT_TRUE(PumpUntil([&] {
    const Frame captured = qm::test::CaptureClient(f.window->GetWindow());
    off = Differences(captured, f.EngineFrame());
    return off == 0 && f.Shown(size);
  })) << off
      << " pixels off";
}

TEST(DrawScrollViewTest, WorkersFrameIsShownAsTheGoldenPage) {
  PageWindow f(true, wxSize(480, 360));
  // The golden is the engine's second frame (the first places the glued instances): the timer
  // stays out, two frames are asked for.
  f.window->DeActivateView();
  f.Barrier();
  // (One after the other: queued runs of renders merge.)
  f.window->RequestRender();
  f.Barrier();
  f.window->RequestRender();
  f.Barrier();
  ASSERT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
  const Frame captured = qm::test::CaptureClient(f.window->GetWindow());
  EXPECT_EQ(Differences(captured, f.EngineFrame()), 0u);
  const qm::test::GoldenComparison golden =
      qm::test::CompareWithGolden(captured, kFixtures + "engine.png");
  EXPECT_TRUE(golden.Matches()) << golden.offPixels << " of " << golden.pixels << " pixels off";
}

TEST(DrawScrollViewTest, ResizedAndPannedFramesAreShownExactly) {
  PageWindow f(true, wxSize(480, 360));
  ASSERT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
  const wxSize smaller(400, 300);
  f.frame->SetClientSize(smaller);
  f.window->PlaceWindow(0, 0, smaller.x, smaller.y);
  ExpectScreenShowsEngineFrame(f, smaller);
  const Frame before = qm::test::CaptureClient(f.window->GetWindow());

  // A middle-button drag by (30, 20) pans the page by as much.
  bool released = false;
  f.window->GetWindow()->Bind(wxEVT_MIDDLE_UP, [&](wxMouseEvent &event) {
    released = true;
    event.Skip();
  });
  qm::test::DragWith(f.window->GetWindow(), wxPoint(100, 100), wxPoint(130, 120),
                     wxMOUSE_BTN_MIDDLE);
  ASSERT_TRUE(PumpUntil([&] { return released; }));
  // The pan has reached the engine; a frame rendered after it shows it.
  f.Barrier();
  const std::uint64_t beforePan = f.window->GetFinishedFrames();
  f.window->RequestRender();
  f.Barrier();
  ASSERT_TRUE(PumpUntil([&] { return f.window->GetFinishedFrames() > beforePan; }));
  ExpectScreenShowsEngineFrame(f, smaller);
  const Frame panned = qm::test::CaptureClient(f.window->GetWindow());
  // Over the client area: a page larger than the window leaves the bars' strips out of it.
  std::size_t moved = 0;
  for (int y = 0; y + 20 < int(panned.size.height); ++y)
    for (int x = 0; x + 30 < int(panned.size.width); ++x)
      moved += panned.At(x + 30, y + 20) != before.At(x, y);
  EXPECT_EQ(moved, 0u);
  EXPECT_NE(Differences(panned, before), 0u);
}

TEST(DrawScrollViewTest, WidgetModeFrameIsShownThroughItsPaintPass) {
  PageWindow f(false, wxSize(480, 360));
  // Widget mode leaves sizing the engine to the host.
  ASSERT_TRUE(PumpUntil([&] {
    int width = 0, height = 0;
    f.window->GetClientSize(width, height);
    return width == 480 && height == 360;
  }));
  f.view->UpdateViewSymbol();
  ExpectScreenShowsEngineFrame(f, wxSize(480, 360));
  const qm::test::GoldenComparison golden = qm::test::CompareWithGolden(
      qm::test::CaptureClient(f.window->GetWindow()), kFixtures + "engine.png");
  EXPECT_TRUE(golden.Matches()) << golden.offPixels << " of " << golden.pixels << " pixels off";
}

// The worker renders as fast as it can while the window repaints: the frames are coalesced
// into refreshes, each paint blits a whole frame, and the last frame is the one shown.
TEST(DrawScrollViewTest, StormOfFramesMeetsRepaints) {
  PageWindow f(true, wxSize(320, 240));
  ASSERT_TRUE(f.WaitUntilShown(wxSize(320, 240)));
  constexpr int kFrames = 200;
  std::atomic<int> posted{0};
  std::thread poster([&] {
    for (int i = 0; i < kFrames; ++i) {
      f.window->RequestRender();
      posted.fetch_add(1);
    }
  });
  ASSERT_TRUE(PumpUntil([&] {
    f.window->GetWindow()->Refresh(false);
    return posted.load() == kFrames;
  }));
  poster.join();
  f.Barrier();
  ExpectScreenShowsEngineFrame(f, wxSize(320, 240));
}

// The edit operation mode flips while the worker takes wheel turns, which read the engine's copy
// of it: the copy is written on the worker, in order with the turns.
TEST(DrawScrollViewTest, EditOperationModeReachesTheEngineInOrderWithItsInput) {
  PageWindow f(true, wxSize(320, 240));
  ASSERT_TRUE(f.WaitUntilShown(wxSize(320, 240)));
  const auto zoom = [&] {
    float value = 0;
    qmr::RunOnWorker(f.project.get(), [&] { value = f.window->GetEngine()->GetZoomX(); });
    return value;
  };
  const wxPoint centre = f.window->GetWindow()->ClientToScreen(wxPoint(160, 120));
  for (int i = 0; i < 200; ++i) {
    f.view->SetEditOperationMode(i % 2 == 0);
    f.window->OnMouseWheel(0, 120, centre.x, centre.y);
  }
  f.view->SetEditOperationMode(false);
  f.Barrier();
  const float running = zoom();
  f.window->OnMouseWheel(0, 120, centre.x, centre.y);
  f.Barrier();
  EXPECT_EQ(zoom(), running);
  f.view->SetEditOperationMode(true);
  f.window->OnMouseWheel(0, 120, centre.x, centre.y);
  f.Barrier();
  EXPECT_GT(zoom(), running);
}

TEST(DrawScrollViewTest, ParentDestroyedFirstLeavesTheViewWindowless) {
  PageWindow f(true, wxSize(200, 150));
  ASSERT_TRUE(f.WaitUntilShown(wxSize(200, 150)));
  delete f.frame;
  EXPECT_EQ(f.window->GetWindow(), nullptr);
  // Posted window calls find no window and do nothing.
  f.window->PlaceWindow(0, 0, 10, 10);
  f.window->RequestRender();
  f.Barrier();
  qm::test::PumpPending();
}

TEST(DrawScrollViewTest, CallsPostedToAViewThatIsGoneAreSkipped) {
  PageWindow f(true, wxSize(200, 150));
  ASSERT_TRUE(f.WaitUntilShown(wxSize(200, 150)));
  // Posted from the worker, run on the UI thread after the view went.
  qmr::RunOnWorker(f.project.get(), [&] { f.window->PlaceWindow(5, 5, 50, 50); });
  f.project->Rendezvous(kRequestDestroyView, [&] { f.project->RemoveView(f.view); });
  f.view = nullptr;
  qm::test::PumpPending();
  EXPECT_EQ(f.frame->GetChildren().GetCount(), 0u);
}

TEST(DrawScrollViewTest, ReloadAsksSavesOrDiscardsAndReadsThePageAgain) {
  struct Case {
    bool modified;
    int answer;
    bool fromWorker; // request 109, as the project asks it, else the facade's call
    float width;     // the page's width afterwards (file 300, in memory 123)
    bool reloaded;
  };
  const Case cases[] = {
      {false, wxID_NO, false, 123.0f, false},    {false, wxID_YES, true, 300.0f, true},
      {true, wxID_YES, false, 123.0f, true},     {true, wxID_NO, true, 300.0f, true},
      {true, wxID_CANCEL, false, 123.0f, false},
  };
  const qm::test::TempFolder folder("qm_view_reload");
  const std::filesystem::path file = folder.Path() / "Reload.svg";
  CSvgHandler page;
  // A window that holds both pages whole: no scroll bar comes or goes to resize the engine.
  PageWindow f(true, wxSize(480, 360));
  // The window laid out and its size followed first: a later resize would draw.
  ASSERT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
  // The timer draws nothing: the render objects change only as the test says.
  f.window->DeActivateView();
  for (const Case &c : cases) {
    std::ofstream(file) << R"(<svg width="300" height="200"><rect id="r" x="10" y="10" )"
                        << R"(width="50" height="50" fill="#ff0000"/></svg>)";
    ASSERT_TRUE(qm::test::LoadPageFile(page, file));
    qmr::RunOnWorker(f.project.get(), [&] {
      f.view->SetSvgPageHandler(&page);
      page.SetSvgWidth(123.0f);
      page.SetModify(c.modified);
    });
    f.window->RequestRender();
    f.Barrier();
    const std::size_t objects = f.window->GetEngine()->GetRenderObjectCount();
    ASSERT_GT(objects, 0u);
    const std::size_t reports = f.project->GetReports().size();
    const auto reload = [&] {
      if (c.fromWorker)
        f.project->SendRequest(kRequestReloadPicture, f.view, nullptr, nullptr, nullptr);
      else
        f.view->ReloadPicture();
    };
    const std::string path = qm::ToUtf8(CString(page.GetSvgFileName()));
    const std::string question =
        c.modified ? path + "\n\n- Svg file modified. \nYes : If you want save and reload.\nNo : "
                            "Do not save and reload."
                   : path + "\n\n- Do you want to reload the picture page?";
    wxTEST_DIALOG(reload(), qm::test::ExpectMessageBox(question, c.answer));
    f.Barrier();
    const std::string label = std::to_string(&c - cases);
    EXPECT_FLOAT_EQ(page.GetSvgWidth(), c.width) << label;
    const std::vector<CQMRProject::Report> after = f.project->GetReports();
    if (c.reloaded) {
      ASSERT_EQ(after.size(), reports + 1) << label;
      EXPECT_EQ(qm::ToUtf8(after.back().message), path + " - svg file reloaded.") << label;
      EXPECT_EQ(f.window->GetEngine()->GetRenderObjectCount(), 0u) << label;
    } else {
      EXPECT_EQ(after.size(), reports) << label;
      EXPECT_EQ(f.window->GetEngine()->GetRenderObjectCount(), objects) << label;
    }
  }
  qmr::RunOnWorker(f.project.get(), [&] { f.view->SetSvgPageHandler(nullptr); });
}

} // namespace
