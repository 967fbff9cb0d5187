/*
 * Brings finished frames to the screen through a paint on the user-interface thread. The listener
 * counts a frame and posts a refresh, the refresh invalidates the canvas, and the paint event
 * blits the front buffer. The listener and the posted calls hold the Link weakly instead of the
 * view; ReleaseCanvas clears its view pointer, after which a late call finds nothing to run on.
 */
#include "sdk/view/CanvasView.h"

#include "platform/Ui.h"
#include "platform/gfx/FrontBuffer.h"

#include <wx/dcclient.h>
#include <wx/timer.h>
#include <wx/window.h>

CCanvasView::CCanvasView(wxWindow *parent, long style)
    : m_link(std::make_shared<Link>()), m_frontBuffer(std::make_shared<qm::gfx::FrontBuffer>()) {
  m_link->view = this;
  std::weak_ptr<Link> weak = m_link;
  m_frontBuffer->SetListener([weak] {
    std::shared_ptr<Link> link = weak.lock();
    if (link == nullptr || link->quiet.load())
      return;
    // Counted before the pending test: three frames finished before the posted refresh runs add 3
    // but post once.
    link->frames.fetch_add(1);
    if (link->refreshPending.exchange(true))
      return;
    qm::PostToUiThread([weak] {
      if (std::shared_ptr<Link> alive = weak.lock()) {
        // Cleared before the repaint is asked for, so a frame that finishes meanwhile posts a
        // refresh of its own and is not lost.
        alive->refreshPending.store(false);
        if (alive->view != nullptr)
          alive->view->OnFrameFinished();
      }
    });
  });
  if (parent == nullptr)
    return;
  m_pCanvas =
      new wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(kInitialWidth, kInitialHeight), style);
  m_pCanvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind();
}

CCanvasView::~CCanvasView() {
  DestroyCanvas();
}

void CCanvasView::Bind() {
  wxWindow *canvas = m_pCanvas;
  canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent &) { OnPaint(); });
  canvas->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent &) {});
  // Destroy events of child windows can travel up to the canvas too, hence the test of the event's
  // object.
  canvas->Bind(wxEVT_DESTROY, [this, canvas](wxWindowDestroyEvent &event) {
    // The parent went first: the view stays, windowless.
    if (event.GetEventObject() == canvas && m_pCanvas == canvas) {
      if (canvas->HasCapture())
        canvas->ReleaseMouse();
      if (m_pTimer)
        m_pTimer->Stop();
      m_pCanvas = nullptr;
    }
    event.Skip();
  });
  canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent &) {});
}

void CCanvasView::OnFrameFinished() {
  if (m_pCanvas != nullptr)
    m_pCanvas->Refresh(false);
}

void CCanvasView::OnPaint() {
  wxPaintDC dc(m_pCanvas);
  PaintFrontBuffer(dc);
}

void CCanvasView::PaintFrontBuffer(wxPaintDC &dc) {
  // Read before the blit, so a frame that finishes during it does not count as painted.
  const std::uint64_t frames = GetFinishedFrames();
  auto *cr = static_cast<cairo_t *>(dc.GetImpl()->GetCairoContext());
  if (cr == nullptr)
    return;
  const double scale = m_pCanvas->GetContentScaleFactor();
  if (m_frontBuffer->Paint(cr, scale > 0 ? 1.0 / scale : 1.0) == qm::gfx::Result::Ok)
    m_paintedFrame = std::max(m_paintedFrame, frames);
}

void CCanvasView::WithoutNewFrames(const std::function<void()> &pass) {
  // The flag holds for hand-overs on every thread until pass returns: they are neither counted nor
  // posted.
  m_link->quiet.store(true);
  pass();
  m_link->quiet.store(false);
}

void CCanvasView::StartTimer(int period, std::function<void()> tick) {
  if (m_pCanvas == nullptr || m_pTimer)
    return;
  m_pTimer = std::make_unique<wxTimer>();
  m_pTimer->Bind(wxEVT_TIMER, [tick = std::move(tick)](wxTimerEvent &) { tick(); });
  m_pTimer->Start(period);
}

void CCanvasView::CallOnUiThread(std::function<void(CCanvasView &)> call) {
  if (qm::IsUiThread()) {
    call(*this);
    return;
  }
  PostCall(std::move(call));
}

void CCanvasView::PostCall(std::function<void(CCanvasView &)> call) {
  std::weak_ptr<Link> weak = m_link;
  qm::PostToUiThread([weak, call = std::move(call)] {
    if (std::shared_ptr<Link> link = weak.lock())
      if (link->view != nullptr)
        call(*link->view);
  });
}

void CCanvasView::MoveCanvas(int x, int y) {
  CallOnUiThread([=](CCanvasView &view) {
    if (view.m_pCanvas != nullptr)
      view.m_pCanvas->Move(x, y);
  });
}

void CCanvasView::ReparentCanvas(void *window) {
  CallOnUiThread([window](CCanvasView &view) {
    if (view.m_pCanvas != nullptr && window != nullptr)
      view.m_pCanvas->Reparent(static_cast<wxWindow *>(window));
  });
}

void CCanvasView::ReleaseCanvas() {
  if (m_pTimer)
    m_pTimer->Stop();
  m_pTimer.reset();
  // wx does not allow a window to go while it holds the mouse capture.
  if (m_pCanvas != nullptr && m_pCanvas->HasCapture())
    m_pCanvas->ReleaseMouse();
  m_frontBuffer->SetListener(nullptr);
  m_link->view = nullptr;
}

void CCanvasView::DestroyCanvas() {
  ReleaseCanvas();
  if (m_pCanvas != nullptr) {
    wxWindow *canvas = m_pCanvas;
    // Cleared before Destroy, so the destroy handler sees a canvas that is no longer the view's
    // and leaves it alone.
    m_pCanvas = nullptr;
    canvas->Destroy();
  }
}
