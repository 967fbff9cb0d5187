#include "sdk/dialogs/DlgRuntimeWin.h"

#include "platform/WindowStacking.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/RequestTable.h"
#include "sdk/svg/SvgNodePgWindow.h"

#include <wx/dialog.h>
#include <wx/thread.h>

#include <functional>
#include <utility>

namespace {

// The frame's size in dialog units before its view places it.
constexpr int kWidthDialogUnits = 309;
constexpr int kHeightDialogUnits = 176;

long WxStyle(std::uint32_t bits) {
  long style = wxSYSTEM_MENU | wxCLOSE_BOX;
  if ((bits & (kStyleCaption | kStyleDialogFrame)) != 0)
    style |= wxCAPTION;
  if ((bits & kStyleThickFrame) != 0)
    style |= wxRESIZE_BORDER;
  if ((bits & kStyleMinimizeBox) != 0)
    style |= wxMINIMIZE_BOX;
  if ((bits & kStyleMaximizeBox) != 0)
    style |= wxMAXIMIZE_BOX;
  if ((bits & (kStyleCaption | kStyleThickFrame | kStyleDialogFrame)) == 0)
    style = wxBORDER_NONE;
  return style;
}

} // namespace

// The frame's window; it outlives its owner until wx deletes it, so its handlers ask the owner
// only while there is one.
class CDlgRuntimeWin::Frame : public wxDialog {
public:
  Frame(CDlgRuntimeWin *owner, long style)
      : wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style),
        owner(owner) {
    // Owned by the main window: it stays in front of the frame.
    qm::StackOver(this, MainWindow());
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
      event.Skip();
      if (this->owner != nullptr)
        this->owner->OnSize(event.GetSize());
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
      if (!event.CanVeto() || this->owner == nullptr) {
        event.Skip();
        return;
      }
      event.Veto();
      this->owner->OnCloseBox();
    });
    // Escape acts as the close box.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent &) {
          if (this->owner != nullptr)
            this->owner->OnCloseBox();
        },
        wxID_CANCEL);
  }
  CDlgRuntimeWin *owner;
};

CDlgRuntimeWin::CDlgRuntimeWin() : m_pWindow(new Frame(this, WxStyle(m_style))) {
  m_pWindow->SetSize(
      m_pWindow->ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
}

CDlgRuntimeWin::~CDlgRuntimeWin() {
  m_pWindow->owner = nullptr;
  m_pWindow->Destroy();
}

void CDlgRuntimeWin::PlaceWindow(int x, int y, int width, int height) {
  OnFrame([=](wxDialog &frame) {
    frame.SetSize(x, y, width, height);
    frame.Show();
    frame.Raise();
  });
}

void CDlgRuntimeWin::Hide() {
  OnFrame([](wxDialog &frame) { frame.Hide(); });
}

void CDlgRuntimeWin::MoveWindow(int x, int y) {
  OnFrame([=](wxDialog &frame) { frame.Move(x, y); });
}

void *CDlgRuntimeWin::GetWindow() const {
  return static_cast<wxWindow *>(m_pWindow);
}

void CDlgRuntimeWin::SetStyle(std::uint32_t style) {
  m_style = style;
  OnFrame([flags = WxStyle(style)](wxDialog &frame) { frame.SetWindowStyleFlag(flags); });
}

void CDlgRuntimeWin::ShowWindow(int command) {
  OnFrame([show = command != 0](wxDialog &frame) { frame.Show(show); });
}

void CDlgRuntimeWin::OnFrame(std::function<void(wxDialog &)> call) {
  if (wxIsMainThread()) {
    call(*m_pWindow);
    return;
  }
  // The project's worker closes and moves windows: the frame does it later on its own thread.
  // A call queued on the frame goes with it.
  Frame *frame = m_pWindow;
  frame->CallAfter([frame, call = std::move(call)] { call(*frame); });
}

void CDlgRuntimeWin::OnCloseBox() {
  if (m_pView == nullptr || m_pView->GetProject() == nullptr)
    return;
  m_pView->GetProject()->PostRequest(kRequestCloseWindow, m_szName.GetString(), nullptr, nullptr,
                                     nullptr);
}

void CDlgRuntimeWin::OnSize(wxSize) {
  if (m_pView == nullptr || m_pView->GetProject() == nullptr)
    return;
  const CSvgNodePgWindow *node = m_pView->GetWindowNode();
  if (node == nullptr)
    return;
  const wxSize client = m_pWindow->GetClientSize();
  const int cx = client.x;
  const int cy = client.y;
  if (cx <= 0 || cy <= 0)
    return;
  const float width = node->Get_width();
  const float height = node->Get_height();
  const float scale =
      width / float(cx) > height / float(cy) ? float(cx) / width : float(cy) / height;
  CQMRView *view = m_pView;
  IDirect2DHandler *engine = nullptr;
  IDrawScrollView *window = view->GetViewType() == 0 ? view->GetDrawScrollView() : nullptr;
  // The worker draws with the engine's transform: it changes while the worker is parked.
  view->GetProject()->Rendezvous(kRequestSetWindowPos, [&] {
    view->SetWindowPos(0, 0, cx, cy);
    engine = window != nullptr ? window->GetRenderEngine() : nullptr;
    if (engine != nullptr) {
      engine->SetZoomScale(scale);
      engine->SetPan(0.0f, 0.0f);
    }
  });
  if (engine != nullptr)
    window->RequestRender();
}

wxDialog *CDlgRuntimeWin::GetDialog() const {
  return m_pWindow;
}
