// The runtime pop-up window as a real window around a runtime child view of the fixture
// project: made by the library's factory without parent, its page fitted at the smaller scale
// with the pan reset when it is resized, and its close box hiding it through the project.
#include "sdk/dialogs/DlgRuntimeWin.h"

#include "platform/Utf.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/RequestTable.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/RuntimView.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <memory>

namespace {

using qm::test::PumpUntil;

// The fixture project, loaded with a worker, whose only window record is a pop-up of 400 x 200
// showing a picture, in the runtime view.
struct PopupWindow {
  // The factory is installed before the project is made, so the frame comes from the library's
  // factory. The fixture is declared before the project whose file it supplies, and so outlives
  // it.
  CDialogWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  qm::test::ProjectFixture fixture;
  std::unique_ptr<CQMRProject> project = std::make_unique<CQMRProject>(nullptr, true);
  CQMRView *pop = nullptr;
  CDlgRuntimeWin *frame = nullptr;

  PopupWindow() {
    SetActiveProject(project.get());
    EXPECT_TRUE(project->LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    project->SetModifyProject(false);
    // The records are replaced before the runtime view is shown, because the view's child views
    // come from them; the style "popup" is what gives this one a top-level frame.
    qmr::RunOnWorker(project.get(), [&] {
      auto &list = project->GetRuntimeWindowList();
      list.clear();
      auto node = std::make_unique<CSvgNodePgWindow>();
      node->Set_id(u"pop");
      node->Set_x(30, true);
      node->Set_y(40, true);
      node->Set_width(400, true);
      node->Set_height(200, true);
      node->Set_style(u"popup");
      node->Set_xlink_href(u"picture\\Second.svg");
      list.push_back(std::move(node));
    });
    // A constructor cannot use the ASSERT macros, so each step checks for null itself, and the
    // tests assert that frame is set before they use it.
    EXPECT_TRUE(project->ShowRuntimeView(nullptr));
    auto *runtime = dynamic_cast<CRuntimView *>(project->GetRuntimeView());
    EXPECT_NE(runtime, nullptr);
    if (runtime != nullptr && !runtime->GetChildViews().empty())
      pop = runtime->GetChildViews().front();
    EXPECT_NE(pop, nullptr);
    if (pop != nullptr)
      frame = dynamic_cast<CDlgRuntimeWin *>(pop->GetPopupDialog());
    EXPECT_NE(frame, nullptr);
  }
  ~PopupWindow() {
    // The view goes first, inside a rendezvous, so the worker is parked while its windows are
    // destroyed. Only then is the project closed, and the former factory returns last.
    if (project->GetRuntimeView() != nullptr)
      project->Rendezvous(kRequestDestroyRuntimeView, [&] { project->SetRuntimeView(nullptr); });
    project->CloseActiveProject();
    SetActiveProject(nullptr);
    project.reset();
    SetViewWindowFactory(previous);
  }
  // Needs pop to be set; a frame that is not null implies that.
  CDrawScrollView &Window() const {
    return *dynamic_cast<CDrawScrollView *>(pop->GetDrawScrollView());
  }
  // Returns once the worker has handled this request, and so those posted before it.
  void Barrier() { project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr); }
};

TEST(DlgRuntimeWinTest, TheFactoryMakesATopLevelFrameNamedForItsWindow) {
  PopupWindow f;
  ASSERT_NE(f.frame, nullptr);
  EXPECT_EQ(f.frame->GetDialog()->GetParent(), nullptr);
  EXPECT_EQ(f.frame->GetName(), u"pop");
  // The page's drawing window sits directly in the frame.
  EXPECT_EQ(f.Window().GetWindow()->GetParent(), f.frame->GetDialog());
}

TEST(DlgRuntimeWinTest, ResizingFitsThePageAtTheSmallerScaleAndResetsThePan) {
  struct Case {
    wxSize client;
    float zoom;
  };
  // The page is 400 x 200, and the smaller of the two ratios wins: 800 x 800 gives 2 and 4, so 2;
  // 1200 x 300 gives 3 and 1.5, so 1.5; 200 x 400 gives 0.5 and 2, so 0.5.
  const Case cases[] = {
      {{800, 800}, 2.0f},
      {{1200, 300}, 1.5f},
      {{200, 400}, 0.5f},
  };
  PopupWindow f;
  ASSERT_NE(f.frame, nullptr);
  CDirect2DHandler *engine = f.Window().GetEngine();
  ASSERT_NE(engine, nullptr);
  wxDialog *dialog = f.frame->GetDialog();
  dialog->Show();
  for (const Case &c : cases) {
    // A pan other than zero before each resize makes the zeros below proof of a reset. It is set
    // on the worker, which draws with this transform.
    qmr::RunOnWorker(f.project.get(), [&] { engine->SetPan(12.0f, -7.0f); });
    dialog->SetClientSize(c.client);
    // The frame and the drawing window inside it may reach the new size at different moments, so
    // both are awaited.
    ASSERT_TRUE(PumpUntil([&] {
      return dialog->GetClientSize() == c.client && f.Window().GetWindow()->GetSize() == c.client;
    })) << c.client.x
        << "x" << c.client.y;
    f.Barrier();
    // The pans start at 1 so that a zero can only have come from the engine.
    float zoomX = 0, zoomY = 0, panX = 1, panY = 1;
    qmr::RunOnWorker(f.project.get(), [&] {
      zoomX = engine->GetZoomX();
      zoomY = engine->GetZoomY();
      panX = engine->GetPanX();
      panY = engine->GetPanY();
    });
    EXPECT_FLOAT_EQ(zoomX, c.zoom) << c.client.x << "x" << c.client.y;
    EXPECT_FLOAT_EQ(zoomY, c.zoom) << c.client.x << "x" << c.client.y;
    EXPECT_EQ(panX, 0.0f);
    EXPECT_EQ(panY, 0.0f);
  }
}

TEST(DlgRuntimeWinTest, TheCloseBoxHidesTheFrameThroughTheProjectAndKeepsIt) {
  PopupWindow f;
  ASSERT_NE(f.frame, nullptr);
  wxDialog *dialog = f.frame->GetDialog();
  dialog->Show();
  // Makes sure a page is loaded, so that the null handler at the end is the effect of closing.
  ASSERT_NE(f.pop->GetSvgPageHandler(), nullptr);
  // Close returns false because the handler vetoes the event and only posts a request to the
  // project.
  EXPECT_FALSE(dialog->Close());
  f.Barrier();
  // The worker cannot hide the frame itself: the call is queued for this thread, so it takes
  // pumping after the barrier.
  EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); }));
  // The view keeps the same frame, while the page's handler is released by both the view and the
  // engine.
  EXPECT_EQ(f.pop->GetPopupDialog(), f.frame);
  EXPECT_EQ(f.pop->GetSvgPageHandler(), nullptr);
  EXPECT_EQ(f.Window().GetEngine()->GetSvgHandler(), nullptr);
}

} // namespace
