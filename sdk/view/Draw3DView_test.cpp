#include "sdk/view/Draw3DView.h"

#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/view/ViewWindowFactory.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

namespace {

const wxSize kClient(256, 256);
constexpr float kOrigin[] = {0, 0, 0};

// A 3D view of a project with a worker on a test frame, showing a page with a red box at the
// origin.
struct Window3D {
  CViewWindowFactory factory;
  IViewWindowFactory *previous;
  wxFrame *frame;
  std::unique_ptr<CQMRProject> project;
  std::unique_ptr<X3DTestPage> page;
  CX3DNodeBase *box = nullptr;
  CQMRView *view = nullptr;
  CDraw3DView *window = nullptr;

  Window3D()
      : previous(SetViewWindowFactory(&factory)), frame(qm::test::NewTestFrame(kClient)),
        project(std::make_unique<CQMRProject>(frame, true)) {
    page = std::make_unique<X3DTestPage>(project.get());
    box = page->Create_Box(nullptr, u"box", 100, 100, 100, kOrigin);
    page->UpdateAttribute(page->GetMaterialFromGeometry(box), u"diffuseColor", u"1,0,0", false,
                          false);
    page->UpdateAttribute(page->GetMaterialFromGeometry(box), u"transparency", u"1", false, false);
    project->Rendezvous(kRequestCreateView, [&] { view = project->CreateView(frame, 1); });
    window = dynamic_cast<CDraw3DView *>(view->GetDraw3DView());
    EXPECT_NE(window, nullptr);
    window->PlaceWindow(0, 0, kClient.x, kClient.y);
    EXPECT_TRUE(view->SetX3dPageHandler(page.get()));
  }
  ~Window3D() {
    project->Rendezvous(kRequestDestroyView, [&] { project->RemoveView(view); });
    project.reset();
    page.reset();
    SetViewWindowFactory(previous);
  }
  COpenGLHandler &Renderer() const { return *window->GetOpenGLHandler(); }
  void Barrier() { project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr); }
  // Until a frame drawn after now has been painted.
  bool WaitForNewFrame() {
    Barrier();
    const std::uint64_t before = window->GetFinishedFrames();
    project->PostRequest(kRequest3DFrame, nullptr, nullptr, nullptr, &Renderer());
    return qm::test::PumpUntil([&] {
      return window->GetFinishedFrames() > before &&
             window->GetPaintedFrame() == window->GetFinishedFrames();
    });
  }
  qm::test::Frame Shown() const {
    qm::test::Frame shown;
    window->GetFrontBuffer()->Copy(shown.pixels, shown.size, shown.stride);
    return shown;
  }
  COpenGLHandler::Camera Camera() {
    Barrier();
    return Renderer().GetCamera();
  }
};

TEST(Draw3DView, ShowsTheRenderersFramesAtItsClientSize) {
  Window3D w;
  ASSERT_TRUE(w.WaitForNewFrame());
  const qm::test::Frame shown = w.Shown();
  EXPECT_EQ(shown.size.width, 256u);
  EXPECT_EQ(shown.size.height, 256u);
  const qm::test::Rgba centre = shown.At(128, 128);
  EXPECT_GT(centre.r, 100) << centre;
  EXPECT_LT(centre.g, 40) << centre;
}

TEST(Draw3DView, TheTimerAsksForFramesOnlyWhileTheRuntimeIsOff) {
  Window3D w;
  const int before = w.window->GetTimerFrames();
  w.window->OnTimer();
  EXPECT_EQ(w.window->GetTimerFrames(), before + 1);
  w.project->SetRuntimeFlag(true);
  w.window->OnTimer();
  EXPECT_EQ(w.window->GetTimerFrames(), before + 1);
  w.project->SetRuntimeFlag(false);
  w.window->OnTimer();
  EXPECT_EQ(w.window->GetTimerFrames(), before + 2);
}

TEST(Draw3DView, ArrowsMoveThePickedShapeWhileEditingAndTheCameraOtherwise) {
  Window3D w;
  ASSERT_TRUE(w.WaitForNewFrame());
  w.window->GetWindow()->SetFocus();
  const COpenGLHandler::Camera start = w.Camera();
  qm::test::PressKey(WXK_UP, wxMOD_SHIFT);
  qm::test::PressKey(WXK_UP, wxMOD_CONTROL);
  qm::test::PressKey(WXK_UP, wxMOD_ALT);
  // The plain Left comes after them: once it moved the camera, they were all handled.
  qm::test::PressKey(WXK_LEFT);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return w.Camera().eye[0] != start.eye[0]; }));
  EXPECT_FLOAT_EQ(w.Camera().eye[0], start.eye[0] + 10);
  EXPECT_FLOAT_EQ(w.Camera().eye[1], start.eye[1]) << "a modified arrow posts nothing";
  qm::test::PressKey(WXK_UP);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return w.Camera().eye[1] != start.eye[1]; }));
  EXPECT_FLOAT_EQ(w.Camera().eye[1], start.eye[1] - 10);

  // A click on the box picks it; the arrow then lifts its Transform.
  qm::test::ClickAt(w.window->GetWindow(), wxPoint(128, 128));
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    w.Barrier();
    return w.Renderer().GetPickedShape() == w.box;
  }));
  auto *transform = X3DNodeAs<CX3D_Transform>(w.box->GetParent()->GetParent());
  qm::test::PressKey(WXK_UP);
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    w.Barrier();
    return transform->Get_translation()[2] != 0.0f;
  }));
  EXPECT_FLOAT_EQ(transform->Get_translation()[2], 1.0f);
  EXPECT_TRUE(w.page->GetModify());

  // Running, the page is the operator's: Delete keeps the box and the arrows move the camera.
  w.view->SetEditOperationMode(false);
  const float runningEyeY = w.Camera().eye[1];
  qm::test::PressKey(WXK_DELETE);
  qm::test::PressKey(WXK_DOWN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return w.Camera().eye[1] != runningEyeY; }));
  EXPECT_FLOAT_EQ(w.Camera().eye[1], runningEyeY + 10);
  EXPECT_FLOAT_EQ(transform->Get_translation()[2], 1.0f);
  EXPECT_EQ(w.page->GetObjectFromMapList(u"box"), w.box->GetParent());

  // Editing again, Delete removes it.
  w.view->SetEditOperationMode(true);
  qm::test::PressKey(WXK_DELETE);
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    w.Barrier();
    return w.Renderer().GetPickedObject() == nullptr;
  }));
  EXPECT_EQ(w.page->Scene()->GetFirstChild(), nullptr);
}

TEST(Draw3DView, ViewsGoWhileTheirFramesAreDrawn) {
  CViewWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  wxFrame *frame = qm::test::NewTestFrame(kClient);
  auto project = std::make_unique<CQMRProject>(frame, true);
  X3DTestPage page(project.get());
  page.Create_Box(nullptr, u"", 100, 100, 100, kOrigin);
  for (int round = 0; round < 4; ++round) {
    CQMRView *view = nullptr;
    project->Rendezvous(kRequestCreateView, [&] { view = project->CreateView(frame, 1); });
    ASSERT_TRUE(view->SetX3dPageHandler(&page));
    IOpenGLHandler *renderer = view->GetDraw3DView()->GetRenderer();
    for (int i = 0; i < 20; ++i)
      project->PostRequest(kRequest3DFrame, nullptr, nullptr, nullptr, renderer);
    // The window and its renderer go while the worker is drawing their frames.
    project->RemoveView(view);
    qm::test::PumpPending();
  }
  project.reset();
  SetViewWindowFactory(previous);
}

} // namespace

namespace {

class Draw3DViewTask : public X3DPageTest {};

TEST_F(Draw3DViewTask, EachViewTaskScriptStartsOncePerTickThenAFrameIsDrawn) {
  X3DTestPage page(&project);
  // Two scripts in the Scene, one defining the view task; each tick starts it once.
  CX3D_Cdata *task = page.AddScript(page.Scene(), u"function _ontaskview()\nend");
  page.AddScript(page.Scene(), u"function _onclick()\nend");
  ASSERT_TRUE(task->IsExistFunction(u"_ontaskview"));
  CDraw3DView view(nullptr);
  view.SetProject(&project);
  view.RunTaskViewEvents();
  EXPECT_EQ(project.GetQueuedRequestCount(), 0u) << "without a page nothing runs";
  view.CreateRenderer();
  view.SetX3DPage(&page);
  view.RunTaskViewEvents();
  EXPECT_EQ(project.GetQueuedRequestCount(), 1u) << "the task script once";
  view.RunTaskViewEvents();
  EXPECT_EQ(project.GetQueuedRequestCount(), 2u) << "and once at the next tick";
  EXPECT_EQ(view.GetOpenGLHandler()->GetFrameCount(), 2u) << "a frame per tick";
  project.ClearRequests();
}

} // namespace
