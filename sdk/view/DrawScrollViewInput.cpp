// The page window's mouse, wheel and keys: requests to the worker in normal operation, direct
// engine calls in widget mode, then the host's mouse callbacks.
#include "sdk/view/DrawScrollView.h"

#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/view/WindowsInput.h"

#include <wx/window.h>

#include <iterator>

namespace {

// The key message's second parameter: one repeat; a release also has its previous-state and
// transition bits.
constexpr std::int32_t kKeyDownParam = 1;
constexpr std::int32_t kKeyUpParam = std::int32_t(0xC0000001u);

// A point slot: x then y, 32-bit each.
struct PointSlot {
  std::int32_t x;
  std::int32_t y;
};

} // namespace

void CDrawScrollView::PostInput(const InputRequest &request) {
  if (!m_pEngine || m_pProject == nullptr)
    return;
  const std::uint32_t flags = request.flags;
  const PointSlot point{request.x, request.y};
  const std::int16_t turn = request.delta;
  const std::int32_t third = std::int32_t(request.flags);
  const bool key = request.code >= kRequestKeyDown && request.code <= kRequestChar;
  const void *first = key ? static_cast<const void *>(&request.wParam) : &flags;
  const void *second = key ? static_cast<const void *>(&request.lParam)
                       : request.code == kRequestMouseWheel ? static_cast<const void *>(&turn)
                                                            : &point;
  const void *last = key                                  ? static_cast<const void *>(&third)
                     : request.code == kRequestMouseWheel ? static_cast<const void *>(&point)
                                                          : nullptr;
  switch (request.wait) {
  case Wait::None:
    m_pProject->PostRequest(request.code, first, second, last, this);
    // Without a worker nothing else runs the queue: the window does, as the engine's caller.
    if (IsWidgetMode())
      m_pProject->ExecutePendingRequests();
    break;
  case Wait::Infinite:
    m_pProject->SendRequest(request.code, first, second, last, this);
    break;
  case Wait::Bounded:
    // A worker held past the limit: reported, the request stays queued and the handler goes on.
    qmr::SendBounded(*m_pProject, u"OnMouseMove function timeout.", request.code, first, second,
                     last, this);
    break;
  }
}

void CDrawScrollView::PostPointer(int code, unsigned flags, int x, int y, Wait wait) {
  InputRequest request;
  request.code = code;
  request.flags = flags;
  request.x = x;
  request.y = y;
  request.wait = wait;
  PostInput(request);
}

void CDrawScrollView::PostKey(int code, std::int32_t first, std::int32_t second, unsigned flags) {
  InputRequest request;
  request.code = code;
  request.flags = flags;
  request.wParam = first;
  request.lParam = second;
  PostInput(request);
}

void CDrawScrollView::CallBack(MouseSlot slot, int x, int y) const {
  if (MouseCallBack callback = m_mouseCallBacks[std::size_t(slot)])
    callback(float(x), float(y));
}

void CDrawScrollView::OnMouse(wxMouseEvent &event) {
  const unsigned flags = qm::view::MouseFlags(event);
  const int x = event.GetX();
  const int y = event.GetY();
  const wxEventType type = event.GetEventType();
  // Widget mode handles the buttons and moves itself; otherwise the window's default handling
  // follows, as it does for the right button in both modes.
  event.Skip(!IsWidgetMode());
  if (type == wxEVT_LEFT_DOWN)
    OnLButtonDown(flags, x, y);
  else if (type == wxEVT_LEFT_UP)
    OnLButtonUp(flags, x, y);
  else if (type == wxEVT_MOTION)
    OnMouseMove(flags, x, y);
  else if (type == wxEVT_LEFT_DCLICK)
    OnLButtonDblClk(flags, x, y);
  else if (type == wxEVT_MIDDLE_DOWN)
    OnMButtonDown(flags, x, y);
  else if (type == wxEVT_MIDDLE_UP)
    OnMButtonUp(flags, x, y);
  else if (type == wxEVT_RIGHT_DOWN) {
    event.Skip();
    OnRButtonDown(x, y);
  } else if (type == wxEVT_RIGHT_UP) {
    event.Skip();
    CallBack(MouseSlot::RButtonUp, x, y);
  } else if (type == wxEVT_MOUSEWHEEL) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
      return;
    bool handled = false;
    OnWheel(flags, short(event.GetWheelRotation()), x, y, handled);
    event.Skip(!handled);
  }
}

void CDrawScrollView::OnLButtonDown(unsigned flags, int x, int y) {
  if (m_pProject != nullptr)
    m_pProject->SetLastPointerPosition(x, y);
  if (m_pCanvas != nullptr) {
    if (!m_pCanvas->HasCapture())
      m_pCanvas->CaptureMouse();
    m_pCanvas->SetFocus();
  }
  if (IsWidgetMode()) {
    if (m_pEngine) {
      m_pEngine->OnLButtonDown(x, y);
      m_pEngine->Render();
    }
    return;
  }
  PostPointer(kRequestLButtonDown, flags, x, y, Wait::Infinite);
  if (m_pEngine)
    SetCursorByKind(m_pEngine->GetCursorKind());
  UpdateTableTarget();
  CallBack(MouseSlot::LButtonDown, x, y);
}

void CDrawScrollView::SetCursorByKind(int kind) {
  static constexpr wxStockCursor kCursors[] = {wxCURSOR_ARROW, wxCURSOR_HAND, wxCURSOR_SIZING,
                                               wxCURSOR_CROSS};
  // The mouse stays captured from a left press to its release only: the kinds set the cursor.
  if (m_pCanvas != nullptr && kind >= 1 && kind <= int(std::size(kCursors)))
    m_pCanvas->SetCursor(wxCursor(kCursors[kind - 1]));
}

void CDrawScrollView::OnLButtonUp(unsigned flags, int x, int y) {
  if (m_pCanvas != nullptr && m_pCanvas->HasCapture())
    m_pCanvas->ReleaseMouse();
  // As with the middle button: the toolkit may fold a drag's last motion into the release (it
  // compresses motion under load), so the release point is moved to first and the drag ends
  // where it was let go.
  OnMouseMove(flags, x, y);
  if (IsWidgetMode()) {
    if (m_pEngine) {
      m_pEngine->OnLButtonUp(x, y);
      m_pEngine->Render();
    }
    return;
  }
  PostPointer(kRequestLButtonUp, flags, x, y, Wait::Infinite);
  CallBack(MouseSlot::LButtonUp, x, y);
}

void CDrawScrollView::OnMouseMove(unsigned flags, int x, int y) {
  if (m_pProject != nullptr)
    m_pProject->SetLastPointerPosition(x, y);
  const wxPoint screen =
      m_pCanvas != nullptr ? m_pCanvas->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
  // A move to the screen point already recorded is dropped before anything is made of it.
  if (m_pProject != nullptr) {
    int lastX = 0;
    int lastY = 0;
    m_pProject->GetPointerPosition(lastX, lastY);
    if (lastX == screen.x && lastY == screen.y)
      return;
    m_pProject->SetPointerPosition(screen.x, screen.y);
  }
  qm::NoteScreenPointer(screen.x, screen.y);
  if (IsWidgetMode()) {
    if (m_pEngine) {
      m_pEngine->OnMouseMove(x, y);
      m_pEngine->Render();
    }
    return;
  }
  PostPointer(kRequestMouseMove, flags, x, y, Wait::Bounded);
  if (m_pEngine)
    SetCursorByKind(m_pEngine->GetCursorKind());
  CallBack(MouseSlot::MouseMove, x, y);
}

void CDrawScrollView::OnLButtonDblClk(unsigned flags, int x, int y) {
  if (IsWidgetMode()) {
    if (m_pEngine)
      m_pEngine->OnLButtonDblClk(x, y);
    return;
  }
  PostPointer(kRequestLButtonDblClk, flags, x, y, Wait::Infinite);
  CallBack(MouseSlot::LButtonDblClk, x, y);
}

void CDrawScrollView::OnMButtonDown(unsigned flags, int x, int y) {
  // The pan that follows moves the page past any position a bar asked for.
  ForgetAwaitedScrolls();
  if (IsWidgetMode()) {
    if (m_pEngine)
      m_pEngine->BeginPan(x, y);
    return;
  }
  PostPointer(kRequestMButtonDown, flags, x, y);
  CallBack(MouseSlot::MButtonDown, x, y);
}

void CDrawScrollView::OnMButtonUp(unsigned flags, int x, int y) {
  // The toolkit may fold the last motion of a drag into the release: the pan is carried to
  // the release point first (a move to the point already reached is dropped).
  OnMouseMove(flags, x, y);
  if (IsWidgetMode()) {
    if (m_pEngine && m_pEngine->GetSvgHandler() != nullptr)
      m_pEngine->EndPan();
    return;
  }
  PostPointer(kRequestMButtonUp, flags, x, y);
  CallBack(MouseSlot::MButtonUp, x, y);
}

void CDrawScrollView::OnRButtonDown(int x, int y) {
  const wxPoint screen =
      m_pCanvas != nullptr ? m_pCanvas->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
  // The engine selects what is under the pointer, where it draws (the caller waits).
  if (m_pEngine)
    qmr::RunOnWorker(m_pProject, [&] { m_pEngine->OnRButtonDown(x, y); });
  if (WantsRuntimeMenu())
    TrackRuntimeMenu(screen.x, screen.y);
  if (m_pCanvas != nullptr)
    m_pCanvas->SetCursor(wxCursor(wxCURSOR_ARROW));
  // The right button's callback gets screen coordinates.
  if (MouseCallBack callback = m_mouseCallBacks[std::size_t(MouseSlot::RButtonDown)])
    callback(float(screen.x), float(screen.y));
}

void CDrawScrollView::OnWheel(unsigned flags, short delta, int clientX, int clientY,
                              bool &handled) {
  handled = false;
  // In component mode the wheel only scrolls the window.
  if (m_bComponentMode.load())
    return;
  if (IsWidgetMode()) {
    if (m_pEngine)
      m_pEngine->OnMouseWheel(delta, clientX, clientY);
    handled = true;
    return;
  }
  InputRequest request;
  request.code = kRequestMouseWheel;
  request.flags = flags;
  request.delta = delta;
  request.x = clientX;
  request.y = clientY;
  PostInput(request);
  if (m_wheelCallBack != nullptr)
    m_wheelCallBack(float(delta), float(clientX), float(clientY));
  // The wheel zooms: the window's own wheel scrolling would move the page a second time.
  ForgetAwaitedScrolls();
  handled = true;
}

void CDrawScrollView::OnMouseWheel(unsigned flags, short delta, int x, int y) {
  const wxPoint client =
      m_pCanvas != nullptr ? m_pCanvas->ScreenToClient(wxPoint(x, y)) : wxPoint(x, y);
  bool handled = false;
  OnWheel(flags, delta, client.x, client.y, handled);
}

void CDrawScrollView::SendKeyToParent(const wxKeyEvent &event) {
  wxWindow *parent = m_pCanvas != nullptr ? m_pCanvas->GetParent() : nullptr;
  if (parent == nullptr)
    return;
  wxKeyEvent copy(event);
  copy.SetEventObject(parent);
  copy.SetId(parent->GetId());
  parent->GetEventHandler()->ProcessEvent(copy);
}

void CDrawScrollView::OnKey(wxKeyEvent &event) {
  // The key goes on to make its char event.
  event.Skip();
  const int key = qm::view::VirtualKey(event);
  if (key == qm::view::kVkEscape || key == qm::view::kVkReturn)
    SendKeyToParent(event);
  const unsigned flags = qm::view::KeyFlags(event);
  const bool clipboardKey =
      key == 'C' || key == 'c' || key == 'V' || key == 'v' || key == 'X' || key == 'x';
  if (event.GetEventType() == wxEVT_KEY_DOWN) {
    if (key == qm::view::kVkF1)
      ShowTargetTaskHelp();
    m_nClipboardChordKey = clipboardKey && event.RawControlDown() ? key : 0;
    PostKey(kRequestKeyDown, key, kKeyDownParam, flags);
    return;
  }
  // Only a chord whose press came here too: where a host's accelerator took the press, the
  // host made the command already.
  const bool chord = clipboardKey && key == m_nClipboardChordKey;
  if (key == m_nClipboardChordKey)
    m_nClipboardChordKey = 0;
  if (chord) {
    // A running page (edit operation mode off) is never cut or pasted into from the keyboard.
    const bool editing = m_bEditOperationMode.load();
    if (CQMRView *facade = FindFacade()) {
      if (key == 'C' || key == 'c')
        facade->SetEditCopy();
      else if (editing && (key == 'V' || key == 'v'))
        facade->SetEditPaste();
      else if (editing)
        facade->SetEditCut();
    }
    return;
  }
  PostKey(kRequestKeyUp, key, kKeyUpParam, flags);
}

void CDrawScrollView::OnChar(wxKeyEvent &event) {
  const std::vector<std::uint16_t> units = qm::view::Utf16Units(event);
  if (units.empty())
    return;
  if (units.front() == qm::view::kVkEscape || units.front() == qm::view::kVkReturn)
    SendKeyToParent(event);
  const unsigned flags = qm::view::KeyFlags(event);
  for (const std::uint16_t unit : units) {
    PostKey(kRequestChar, unit, kKeyDownParam, flags);
    RequestRender();
  }
}
