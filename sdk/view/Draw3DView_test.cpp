#include "sdk/view/Draw3DView.h"

#include "platform/Utf.h"
#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/view/ViewWindowFactory.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Transform.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/support/X3DPageTestSupport.h"
#include "tests/tools/RenderTestTools.h"
#include "tests/tools/WindowCapture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <atomic>
#include <memory>
#include <string>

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

// With a button to the view's left, each of several Left presses moves the picked box: the
// keyboard focus stays in the view instead of moving to the button.
TEST(Draw3DView, ArrowsKeepTheFocusInTheView) {
  Window3D w;
  auto *beside = new wxButton(w.frame, wxID_ANY, "b", wxPoint(0, 0), wxSize(50, 40));
  w.window->PlaceWindow(60, 0, kClient.x - 60, kClient.y);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return w.window->GetWindow()->GetPosition().x == 60; }));
  ASSERT_TRUE(w.WaitForNewFrame());
  const wxSize client = w.window->GetWindow()->GetClientSize();
  qm::test::ClickAt(w.window->GetWindow(), wxPoint(client.x / 2, client.y / 2));
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    w.Barrier();
    return w.Renderer().GetPickedShape() == w.box;
  }));
  auto *transform = X3DNodeAs<CX3D_Transform>(w.box->GetParent()->GetParent());
  const float start = transform->Get_translation()[0];
  for (int press = 0; press < 3; ++press)
    qm::test::PressKey(WXK_LEFT);
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    w.Barrier();
    return transform->Get_translation()[0] == start + 3;
  })) << transform->Get_translation()[0] - start;
  EXPECT_NE(wxWindow::FindFocus(), beside);
  EXPECT_EQ(wxWindow::FindFocus(), w.window->GetWindow());
  beside->Destroy();
}

// Two quick presses on one point of the sky, the Box tool chosen: the first makes a box, picked,
// the second (which the toolkit reports as a double click) picks what is under the pointer,
// nothing.
TEST(Draw3DView, TheSecondPressOfAQuickPairPicksToo) {
  Window3D w;
  w.view->SetEditOperationMode(true);
  ASSERT_TRUE(w.WaitForNewFrame());
  const auto shapes = [&] {
    int count = 0;
    for (CX3DNodeBase *child = w.page->Scene()->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      ++count;
    return count;
  };
  ASSERT_EQ(shapes(), 1);
  // Each release hands the host the pick of its press.
  static std::atomic<int> releases{0};
  static std::atomic<CX3DNodeBase *> handed{nullptr};
  releases.store(0);
  w.project->SetCallBackSelectEvent3D([](void *, CX3DNodeBase *node) {
    handed.store(node);
    releases.fetch_add(1);
  });
  w.project->SetSelect3DTool(DEF_X3D_BOX);
  qm::test::DoubleClickAt(w.window->GetWindow(), wxPoint(10, 10));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return releases.load() == 2; }));
  w.Barrier();
  w.project->SetCallBackSelectEvent3D(nullptr);
  EXPECT_EQ(shapes(), 2) << "the tool made one box";
  EXPECT_EQ(w.Renderer().GetPickedObject(), nullptr) << "the sky under the second press";
  EXPECT_EQ(handed.load(), w.page->GetRootObject());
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

// The host's side of the library: what its 3D callbacks were handed, from the worker.
std::atomic<CX3DNodeBase *> g_handed{nullptr};
std::atomic<int> g_handedCalls{0};
std::atomic<int> g_toolReported{0};

// Occurrences of an ASCII part in a page saved as UTF-16LE.
int CountOf(const std::string &saved, const std::string &part) {
  std::string text;
  for (char c : saved)
    if (c != '\0')
      text += c;
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The library's active project on a test frame, with the real window factory; it goes, with the
// host's callbacks, however the test ends.
struct LibraryProject {
  CViewWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  wxFrame *frame = qm::test::NewTestFrame(kClient);
  CQMRProject *project = qmrCreateProject(frame);
  ~LibraryProject() {
    qmrSetCallBackSelectEvent3D(nullptr);
    qmrSetCallBackSelect3DToolBar(nullptr);
    qmrDestoryProject(project);
    SetViewWindowFactory(previous);
  }
};

// The fixture project's 3D page (one Box) in a 3D view the library made on a test frame.
TEST(Draw3DViewRoad, TheBoxToolMakesABoxOnAClickAndDeleteRemovesIt) {
  const qm::test::ProjectFixture fixture;
  LibraryProject library;
  wxFrame *frame = library.frame;
  CQMRProject *project = library.project;
  ASSERT_TRUE(qmrLoadProjectFile(qm::Utf8ToUtf16(fixture.File().string()).c_str()));
  qmrSetCallBackSelectEvent3D([](void *, CX3DNodeBase *node) {
    g_handed.store(node);
    g_handedCalls.fetch_add(1);
  });
  qmrSetCallBackSelect3DToolBar([](int tool) { g_toolReported.store(tool); });
  g_toolReported.store(0);
  g_handedCalls.store(0);

  CQMRView *view = qmrCreate3DView(frame);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(qmrSetX3dPageView(view, u"picture\\Scene.x3d"));
  qmrSetEditOperationMode(view, true);
  qmrSetWindowPos(view, 0, 0, kClient.x, kClient.y);
  auto *window = dynamic_cast<CDraw3DView *>(view->GetDraw3DView());
  ASSERT_NE(window, nullptr);
  wxWindow *shown = window->GetWindow();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return shown->IsShownOnScreen(); }));
  CX3DHandler *page = qmrGetX3DHandler(view);
  ASSERT_NE(page, nullptr);
  const std::u16string saved =
      qm::Utf8ToUtf16((fixture.Folder() / "picture" / "Saved.x3d").string());
  const auto savedText = [&] {
    project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(qmrSaveX3DFile(page, saved.c_str()));
    return qm::test::ReadBytes(fixture.Folder() / "picture" / "Saved.x3d");
  };
  ASSERT_EQ(CountOf(savedText(), "<Box"), 1);

  qmrSetSelect3DToolBar(DEF_X3D_BOX);
  qm::test::MoveMouseTo(shown, wxPoint(128, 128));
  wxUIActionSimulator simulator;
  simulator.MouseClick();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return g_toolReported.load() == -1; }));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return g_handedCalls.load() > 0; }));
  CX3DNodeBase *made = g_handed.load();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Get_pg_type(), DEF_X3D_SHAPE);
  const std::string withNew = savedText();
  EXPECT_EQ(CountOf(withNew, "<Box"), 2);
  EXPECT_EQ(CountOf(withNew, "size=\"10."), 1) << "the tool's box of 10";

  // Green pixels of the window's capture around its centre, in a frame drawn after now.
  const auto greenAtCentre = [&] {
    project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
    const std::uint64_t drawn = window->GetFinishedFrames();
    project->PostRequest(kRequest3DFrame, nullptr, nullptr, nullptr, window->GetOpenGLHandler());
    EXPECT_TRUE(qm::test::PumpUntil([&] {
      return window->GetFinishedFrames() > drawn &&
             window->GetPaintedFrame() == window->GetFinishedFrames();
    }));
    const qm::test::Frame capture = qm::test::CaptureClient(shown);
    int count = 0;
    for (int y = kClient.y / 2 - 6; y <= kClient.y / 2 + 6; ++y)
      for (int x = kClient.x / 2 - 6; x <= kClient.x / 2 + 6; ++x) {
        const qm::test::Rgba c = capture.At(x, y);
        count += c.g > 100 && c.r < 60 && c.b < 60 ? 1 : 0;
      }
    return count;
  };
  // The new box is picked: its outline shows green where the user clicked.
  EXPECT_GE(greenAtCentre(), 8);

  qmrSetEditDelete(view);
  const std::string afterDelete = savedText();
  EXPECT_EQ(CountOf(afterDelete, "<Box"), 1);
  EXPECT_EQ(CountOf(afterDelete, "size=\"10."), 0) << "the page's own box stays";
  EXPECT_EQ(window->GetOpenGLHandler()->GetPickedObject(), nullptr);
  EXPECT_EQ(greenAtCentre(), 0);

  qmrDestoryView(view);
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
