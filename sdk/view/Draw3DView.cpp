/*
 * Turns the canvas's size, timer, mouse and key events into request codes for the project, aimed
 * at this view's renderer. The handlers pack their values and go through Post, which waits for
 * mouse buttons and moves and queues the rest. CreateRenderer comes first: until then Post drops
 * what it gets. OnArrow and RunTaskViewEvents bypass the queue and work on the scene and renderer
 * directly.
 */
#include "sdk/view/Draw3DView.h"

#include "platform/Ui.h"
#include "platform/gfx/FrontBuffer.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/view/OpenGLHandler.h"
#include "sdk/view/QMR3D_Base.h"
#include "sdk/view/WindowsInput.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Transform.h"

#include <wx/window.h>

namespace {

constexpr int kTimerPeriod = 400;
constexpr float kCameraStep = 10.0f;
constexpr float kShapeStep = 1.0f;
// The key message's second parameter: one repeat; a release also has its previous-state and
// transition bits.
constexpr std::int32_t kKeyDownParam = 1;
constexpr std::int32_t kKeyUpParam = std::int32_t(0xC0000001u);
constexpr const char16_t *kTaskViewFunction = u"_ontaskview";

struct PointSlot {
  std::int32_t x;
  std::int32_t y;
};

} // namespace

// The base constructor has bound its own paint and destroy events; this class's Bind hides that
// one and adds the input events. wxWANTS_CHARS lets the arrow keys arrive as key events.
CDraw3DView::CDraw3DView(wxWindow *parent)
    : CCanvasView(parent, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
  if (m_pCanvas != nullptr)
    Bind();
}

CDraw3DView::~CDraw3DView() {
  // First of all, so that no timer tick or posted call enters the view while its renderer is taken
  // apart.
  ReleaseCanvas();
  if (m_pRenderer) {
    // Nothing queued runs on the renderer after it; the one running finishes first, as the
    // renderer goes on the worker.
    if (m_pProject != nullptr)
      m_pProject->DropRequestsFor(m_pRenderer.get());
    // Moved out first: from here on Post and GetRenderer find no renderer. The lambda refers to
    // this local, so it has to finish before the scope ends. On a false result the renderer goes
    // on this thread instead.
    std::unique_ptr<COpenGLHandler> renderer = std::move(m_pRenderer);
    if (!qmr::RunOnWorker(m_pProject, [&renderer] { renderer.reset(); }))
      renderer.reset();
  }
  DestroyCanvas();
}

void CDraw3DView::Bind() {
  wxWindow *canvas = m_pCanvas;
  canvas->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    OnSize();
    event.Skip();
  });
  for (const wxEventTypeTag<wxMouseEvent> &type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
    canvas->Bind(type, [this](wxMouseEvent &event) { OnMouse(event); });
  canvas->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) { OnKey(event); });
  canvas->Bind(wxEVT_KEY_UP, [this](wxKeyEvent &event) { OnKey(event); });
  canvas->Bind(wxEVT_CHAR, [this](wxKeyEvent &event) { OnKey(event); });
}

IOpenGLHandler *CDraw3DView::CreateRenderer() {
  if (m_pRenderer)
    return m_pRenderer.get();
  m_pRenderer = std::make_unique<COpenGLHandler>(this, m_pProject);
  m_pRenderer->SetFrontBuffer(GetFrontBuffer());
  m_pRenderer->SetEditMode(m_bEditOperationMode.load());
  if (m_pCanvas != nullptr) {
    const wxSize size = m_pCanvas->GetClientSize();
    m_pRenderer->SetClientSize(size.x, size.y);
    StartTimer(kTimerPeriod, [this] { OnTimer(); });
  } else {
    m_pRenderer->SetClientSize(kInitialWidth, kInitialHeight);
  }
  return m_pRenderer.get();
}

IOpenGLHandler *CDraw3DView::GetRenderer() const {
  return m_pRenderer.get();
}

void CDraw3DView::PlaceWindow(int x, int y, int width, int height) {
  OnUiThread([=](CDraw3DView &view) {
    if (view.m_pCanvas != nullptr) {
      view.m_pCanvas->SetSize(x, y, width, height);
      view.m_pCanvas->Show();
      view.m_pCanvas->Raise();
    }
  });
}

void CDraw3DView::ShowFrame(int x, int y, int width, int height) {
  PlaceWindow(x, y, width, height);
}

void CDraw3DView::ActivateView() {
  m_bActive.store(true);
  OnUiThread([](CDraw3DView &view) {
    if (view.m_pCanvas != nullptr)
      view.m_pCanvas->SetFocus();
  });
}

void CDraw3DView::Post(int code, const void *first, const void *second, const void *third,
                       bool wait) {
  if (!m_pRenderer || m_pProject == nullptr)
    return;
  // The renderer is passed along with the request, the same pointer by which the destructor drops
  // what is still queued.
  if (wait)
    m_pProject->SendRequest(code, first, second, third, m_pRenderer.get());
  else
    m_pProject->PostRequest(code, first, second, third, m_pRenderer.get());
  // Without a worker nothing else runs the queue.
  if (!wait && !m_pProject->HasWorker())
    m_pProject->ExecutePendingRequests();
}

void CDraw3DView::OnSize() {
  if (m_pCanvas == nullptr)
    return;
  const wxSize size = m_pCanvas->GetClientSize();
  const std::int32_t width = size.x;
  const std::int32_t height = size.y;
  Post(kRequest3DResize, &width, &height, nullptr, false);
}

void CDraw3DView::OnTimer() {
  ++m_nTimerTicks;
  // While the runtime runs, its tick draws the 3D views.
  if (m_pProject == nullptr || m_pProject->GetRuntimeFlag() || !m_pRenderer)
    return;
  ++m_nTimerFrames;
  Post(kRequest3DFrame, nullptr, nullptr, nullptr, false);
}

void CDraw3DView::OnMouse(wxMouseEvent &event) {
  event.Skip();
  const std::uint32_t flags = qm::view::MouseFlags(event);
  const PointSlot point{event.GetX(), event.GetY()};
  const wxEventType type = event.GetEventType();
  // The toolkit reports the second press of a quick pair as a double click instead: it picks
  // as any press does.
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
    if (m_pProject != nullptr)
      m_pProject->SetLastPointerPosition(point.x, point.y);
    // The capture brings the release here even when the pointer has left the canvas. wx stacks
    // captures, so a second one would need a second release.
    if (!m_pCanvas->HasCapture())
      m_pCanvas->CaptureMouse();
    m_pCanvas->SetFocus();
    Post(kRequest3DLButtonDown, &flags, &point, nullptr, true);
  } else if (type == wxEVT_LEFT_UP) {
    if (m_pCanvas->HasCapture())
      m_pCanvas->ReleaseMouse();
    Post(kRequest3DLButtonUp, &flags, &point, nullptr, true);
  } else if (type == wxEVT_MOTION) {
    if (m_pProject == nullptr)
      return;
    // Stored even when the move is dropped below: the canvas can shift under a resting pointer,
    // which changes the client position but not the screen one.
    m_pProject->SetLastPointerPosition(point.x, point.y);
    const wxPoint screen = m_pCanvas->ClientToScreen(wxPoint(point.x, point.y));
    int lastX = 0;
    int lastY = 0;
    m_pProject->GetPointerPosition(lastX, lastY);
    // An event at an unchanged screen position is not a move. Skip(false) takes back the Skip at
    // the top, so the toolkit does not handle it further either.
    if (lastX == screen.x && lastY == screen.y) {
      event.Skip(false);
      return;
    }
    m_pProject->SetPointerPosition(screen.x, screen.y);
    qm::NoteScreenPointer(screen.x, screen.y);
    Post(kRequest3DMouseMove, &flags, &point, nullptr, true);
  } else if (type == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
    // The sign gives the direction, commonly 120 or -120 for a notch. The wheel request takes the
    // delta second and the point third, unlike the button requests.
    const std::int16_t delta = std::int16_t(event.GetWheelRotation());
    Post(kRequest3DMouseWheel, &flags, &delta, &point, false);
  }
}

// The Skip matters for a key press: wx makes the character event from it only if the press is
// passed on. Plain arrows, which are held back below, therefore send no character.
void CDraw3DView::OnKey(wxKeyEvent &event) {
  event.Skip();
  const std::int32_t none = 0;
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_CHAR) {
    const std::int32_t unit = std::int32_t(event.GetUnicodeKey());
    Post(kRequest3DChar, &unit, &kKeyDownParam, &none, false);
    return;
  }
  const std::int32_t key = qm::view::VirtualKey(event);
  if (type == wxEVT_KEY_DOWN) {
    // A press with a modifier sends no key-down request, but its release still sends key-up, so
    // the receiver can get a release without a press.
    if (!event.ShiftDown() && !event.RawControlDown() && !event.ControlDown() && !event.AltDown()) {
      Post(kRequest3DKeyDown, &key, &kKeyDownParam, &none, false);
      // The arrows move the shape or the camera here: left to the toolkit, they would also move
      // the keyboard focus to the window on that side.
      const int code = event.GetKeyCode();
      if (code == WXK_LEFT || code == WXK_RIGHT || code == WXK_UP || code == WXK_DOWN)
        event.Skip(false);
    }
    return;
  }
  Post(kRequest3DKeyUp, &key, &kKeyUpParam, &none, false);
}

// right and down are signed steps. With nothing picked or outside edit mode, right = 1 and down =
// 0 pass -10 and 0 to MoveEye. Otherwise right = 1 takes 1 from the first component of the shape's
// translation, and down = 1 takes 1 from the third.
void CDraw3DView::OnArrow(int right, int down) {
  COpenGLHandler *renderer = m_pRenderer.get();
  if (renderer == nullptr)
    return;
  CQMR3D_Base *picked = renderer->GetPickedObject();
  // A running page is not edited by its operator: its arrows move the camera.
  if (picked == nullptr || !renderer->GetEditMode()) {
    renderer->MoveEye(-kCameraStep * float(right), kCameraStep * float(down), 0);
    return;
  }
  // The picked node has to sit in a Shape directly under a Transform; any other nesting leaves the
  // scene as it is.
  CX3DNodeBase *node = picked->GetNode();
  CX3DNodeBase *shape = node != nullptr ? node->GetParent() : nullptr;
  if (shape == nullptr || shape->Get_pg_type() != DEF_X3D_SHAPE)
    return;
  auto *transform = X3DNodeCast<CX3D_Transform>(shape->GetParent());
  if (transform == nullptr || transform->Get_pg_type() != DEF_X3D_TRANSFORM)
    return;
  float *translation = transform->Get_translation();
  translation[0] -= kShapeStep * float(right);
  translation[2] -= kShapeStep * float(down);
  if (CX3DHandler *page = renderer->GetX3DHandler()) {
    page->SetModify(true);
    if (m_pProject != nullptr)
      m_pProject->SetModifyProject(true);
  }
}

void CDraw3DView::RunTaskViewEvents() {
  // Loaded once, so the whole pass works on one page even if the pointer is changed meanwhile.
  CX3DHandler *page = m_pPage.load();
  if (page == nullptr)
    return;
  if (CX3DNodeBase *root = page->GetRootObject()) {
    for (CX3DNodeBase *child = root->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
      // The type code is tested before the cast, so other node types give null and skip the script
      // function; ExecScriptEvent below still runs for them.
      auto *cdata =
          child->Get_pg_type() == DEF_X3D_CDATA ? static_cast<CX3D_Cdata *>(child) : nullptr;
      if (cdata != nullptr && cdata->IsExistFunction(kTaskViewFunction)) {
        if (m_pProject != nullptr)
          m_pProject->ExecuteScriptFunctionAsync(cdata, page->GetPageName(), cdata->GetScriptname(),
                                                 kTaskViewFunction, CString());
        else
          qm::MessageBox(u"Could not get project handle. Task Script", CString(),
                         qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
      }
      page->ExecScriptEvent(child, TaskEvent::TaskView);
    }
  }
  if (m_pRenderer)
    m_pRenderer->RenderFrame();
}
