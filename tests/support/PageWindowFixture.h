#pragma once
// Test helper of the page-window tests: the render engine's fixture page
// (tests/fixtures/render/engine.svg) in a real page window on a test frame, shown by a project
// with a worker or in widget mode. The windows come from the factory given (the library's by
// default), registered while the fixture lives.
//
//   qm::test::PageWindow f(true, wxSize(480, 360));
//   ASSERT_TRUE(f.WaitUntilShown(wxSize(480, 360)));
#include "platform/String.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/ViewWindowFactory.h"
#include "tests/support/TreePaths.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/tools/RenderTestPage.h"
#include "tests/tools/RenderTestTools.h"

#include <memory>
#include <string>

namespace qm::test {

struct PageWindow {
  CViewWindowFactory libraryFactory;
  IViewWindowFactory *previous;
  wxFrame *frame;
  CSvgHandler page;
  std::unique_ptr<CQMRProject> project;
  CQMRView *view = nullptr;
  CDrawScrollView *window = nullptr;

  PageWindow(bool worker, wxSize size, IViewWindowFactory *factory = nullptr)
      : previous(SetViewWindowFactory(factory != nullptr ? factory : &libraryFactory)),
        frame(NewTestFrame(size)) {
    project = std::make_unique<CQMRProject>(frame, worker);
    project->SetProjectPath(qm::FromUtf8(QM_FIXTURES_DIR));
    page.SetProjectClass(project.get());
    EXPECT_TRUE(LoadPageFile(page, std::string(QM_FIXTURES_DIR) + "/render/engine.svg"));
    CompleteEngineFixturePage(page);
    project->Rendezvous(kRequestCreateView, [&] { view = project->CreateView(frame, 0); });
    window = dynamic_cast<CDrawScrollView *>(view->GetDrawScrollView());
    EXPECT_NE(window, nullptr);
    window->PlaceWindow(0, 0, size.x, size.y);
    qmr::RunOnWorker(project.get(), [&] { view->SetSvgPageHandler(&page); });
  }
  ~PageWindow() {
    project->Rendezvous(kRequestDestroyView, [&] { project->RemoveView(view); });
    // The page's nodes borrow the project's structure records: the tree goes first.
    qmr::RunOnWorker(project.get(), [&] { page.DestorySvgHandler(); });
    project.reset();
    page.SetProjectClass(nullptr);
    SetViewWindowFactory(previous);
  }

  // The window has the size and its newest frame, of the window's client size, has been
  // painted. (A window smaller than the page leaves its scroll bars out of the client size.)
  bool Shown(wxSize size) const {
    const qm::gfx::SizeU shown = window->GetFrontBuffer()->GetSize();
    const std::uint64_t frames = window->GetFinishedFrames();
    const wxSize client = window->GetWindow()->GetClientSize();
    return frames > 0 && window->GetPaintedFrame() == frames &&
           shown.width == std::uint32_t(client.x) && shown.height == std::uint32_t(client.y) &&
           window->GetWindow()->GetSize() == size;
  }
  // Until the screen shows the newest frame, of the window's client size.
  bool WaitUntilShown(wxSize size) {
    return PumpUntil([&] { return Shown(size); });
  }
  Frame EngineFrame() const {
    Frame frame;
    window->GetFrontBuffer()->Copy(frame.pixels, frame.size, frame.stride);
    return frame;
  }
  // Every request posted before it has run.
  void Barrier() { project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr); }
};

} // namespace qm::test
