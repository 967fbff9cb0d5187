#include "sdk/view/DrawScrollView.h"

#include "platform/PointerMotion.h"
#include "platform/ScrollBars.h"
#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"

#include <wx/dcclient.h>
#include <wx/window.h>

// The engine pans and zooms the page itself and its frame fills the client area: the bars are
// the window's own, set from the engine's extent, and nothing scrolls the window.
CDrawScrollView::CDrawScrollView(wxWindow *parent)
    : CCanvasView(parent, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
  if (m_pCanvas == nullptr)
    return;
  qm::KeepScrollBarsBeside(m_pCanvas);
  m_pCanvas->SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  m_pCanvas->SetScrollbar(wxVERTICAL, 0, 0, 0);
  const wxSize size = m_pCanvas->GetClientSize();
  m_nClientWidth.store(size.x);
  m_nClientHeight.store(size.y);
  Bind();
}

CDrawScrollView::~CDrawScrollView() {
  RemoveAllTable();
  // Requests still queued for the window would run on it after it went.
  if (m_pProject != nullptr)
    m_pProject->DropRequestsFor(this);
  DestroyCanvas();
  m_pEngine.reset();
}

void CDrawScrollView::Bind() {
  wxWindow *canvas = m_pCanvas;
  canvas->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    event.Skip();
    // A widget-mode host sizes the engine itself, from the size it reads right after placing
    // the window.
    if (IsWidgetMode()) {
      OnSize();
      return;
    }
    // The toolkit reports sizes in the middle of laying the window out, at times before it
    // counts the scroll bars: the size followed is the one that stands once the layout is done.
    PostToView([](CDrawScrollView &view) { view.FollowClientSize(); });
  });
  for (const wxEventTypeTag<wxScrollWinEvent> &type :
       {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
        wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
        wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    canvas->Bind(type, [this](wxScrollWinEvent &event) { OnScroll(event); });
  for (const wxEventTypeTag<wxMouseEvent> &type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_MIDDLE_DOWN,
        wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOUSEWHEEL})
    canvas->Bind(type, [this](wxMouseEvent &event) { OnMouse(event); });
  // A pointer brought over the page during a slow press elsewhere (a palette pick) comes in
  // as that press's grab ends, with no move of its own. It is moved in as a hand brings it, a step
  // beside its place and then onto it, so that a tool that follows the pointer (a picked symbol)
  // shows there.
  qm::HearPointerEntries(canvas, [this, canvas](wxPoint at) {
    const wxSize size = canvas->GetClientSize();
    if (at.x >= 1 && at.y >= 1 && at.x < size.x && at.y < size.y) {
      OnMouseMove(0, at.x - 1, at.y - 1);
      OnMouseMove(0, at.x, at.y);
    }
  });
  canvas->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) { OnKey(event); });
  canvas->Bind(wxEVT_KEY_UP, [this](wxKeyEvent &event) { OnKey(event); });
  canvas->Bind(wxEVT_CHAR, [this](wxKeyEvent &event) { OnChar(event); });
  canvas->Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { OnShowTable(); }, kShowTableMenuId);
}

bool CDrawScrollView::IsWidgetMode() const {
  return m_pProject == nullptr || !m_pProject->HasWorker();
}

IDirect2DHandler *CDrawScrollView::CreateRenderEngine() {
  if (m_pEngine)
    return m_pEngine.get();
  int width = 0;
  int height = 0;
  GetClientSize(width, height);
  if (m_pCanvas == nullptr) {
    width = kInitialWidth;
    height = kInitialHeight;
  }
  m_pEngine = std::make_unique<CDirect2DHandler>(std::uint32_t(std::max(width, 1)),
                                                 std::uint32_t(std::max(height, 1)));
  m_pEngine->SetProject(m_pProject);
  m_pEngine->SetOwnerView(this);
  m_pEngine->SetFrontBuffer(GetFrontBuffer());
  if (m_pCanvas != nullptr) {
    m_pEngine->SetDpiFactor(m_pCanvas->GetContentScaleFactor());
    StartTimer(kTimerPeriod, [this] { OnTimer(); });
  }
  return m_pEngine.get();
}

IDirect2DHandler *CDrawScrollView::GetRenderEngine() const {
  return m_pEngine.get();
}

void CDrawScrollView::DetachPage(CSvgHandler *page) {
  CSvgHandler *shown = page;
  if (page == nullptr || !m_pPage.compare_exchange_strong(shown, nullptr))
    return;
  if (m_pEngine)
    m_pEngine->SetSvgHandler(nullptr);
}

void CDrawScrollView::ShowPage(CSvgHandler *page) {
  m_pPage.store(page);
  if (!m_pEngine)
    return;
  m_pEngine->SetSvgHandler(page);
  m_pEngine->Render();
}

void CDrawScrollView::RequestRender() {
  if (!m_pEngine)
    return;
  if (IsWidgetMode())
    m_pEngine->Render();
  else
    m_pProject->PostRequest(kRequestRender, nullptr, nullptr, nullptr, this);
}

void CDrawScrollView::OnTimer() {
  ++m_timerTicks;
  if (m_pProject != nullptr && !m_bComponentMode.load() && m_bActive.load() &&
      m_pPage.load() != nullptr)
    RequestRender();
}

void CDrawScrollView::OnSize() {
  if (m_pCanvas == nullptr)
    return;
  const wxSize size = m_pCanvas->GetClientSize();
  m_nClientWidth.store(size.x);
  m_nClientHeight.store(size.y);
  // A new size may clamp the asked positions: the next frame's extent says where bars are.
  ForgetAwaitedScrolls();
  if (!m_pEngine || IsWidgetMode() || size.x <= 0 || size.y <= 0)
    return;
  const std::uint32_t width = std::uint32_t(size.x);
  const std::uint32_t height = std::uint32_t(size.y);
  m_pProject->PostRequest(kRequestResize, &width, &height, nullptr, this);
}

void CDrawScrollView::FollowClientSize() {
  if (m_pCanvas == nullptr)
    return;
  const wxSize size = m_pCanvas->GetClientSize();
  if (size.x != m_nClientWidth.load() || size.y != m_nClientHeight.load())
    OnSize();
}

void CDrawScrollView::OnFrameFinished() {
  if (m_pCanvas == nullptr)
    return;
  // A bar that came or went changes the client size: the frame drawn for the old size would
  // show the page under the bar's strip. The new layout repaints the window, clipped to the new
  // client area, and the frame of the new size follows.
  if (UpdateScrollBars())
    return;
  m_pCanvas->Refresh(false);
}

void CDrawScrollView::OnPaint() {
  // A bar shown or hidden changes the client size without a size event; it repaints the
  // window, here.
  FollowClientSize();
  wxPaintDC dc(m_pCanvas);
  // Widget mode: one empty pass on the engine's target, which hands its frame over again; the
  // refresh it would ask for is this paint.
  if (IsWidgetMode() && m_pEngine && m_pEngine->GetWindowRenderTarget() != nullptr)
    WithoutNewFrames([this] { m_pEngine->DrawEmptyPass(); });
  PaintFrontBuffer(dc);
}

void CDrawScrollView::PlaceWindow(int x, int y, int width, int height) {
  OnUiThread([=](CDrawScrollView &view) {
    if (view.m_pCanvas == nullptr)
      return;
    view.m_pCanvas->SetSize(x, y, width, height);
    // The host may draw at once at the size it placed (a palette's icon).
    view.FollowClientSize();
  });
}

void CDrawScrollView::ShowFrame(int x, int y, int width, int height) {
  OnUiThread([=](CDrawScrollView &view) {
    if (view.m_pCanvas == nullptr)
      return;
    view.m_pCanvas->SetSize(x, y, width, height);
    view.m_pCanvas->Show();
    view.FollowClientSize();
  });
}

void CDrawScrollView::SetMouseCallBack(MouseSlot slot, MouseCallBack callback) {
  m_mouseCallBacks[std::size_t(slot)] = callback;
}

void CDrawScrollView::ActivateView() {
  m_bActive.store(true);
  OnUiThread([](CDrawScrollView &view) {
    for (const std::unique_ptr<ISymbolTable> &table : view.m_tables)
      table->ShowWindows(true);
    if (view.m_pCanvas != nullptr)
      view.m_pCanvas->SetFocus();
  });
}

void CDrawScrollView::DeActivateView() {
  m_bActive.store(false);
  OnUiThread([](CDrawScrollView &view) {
    for (const std::unique_ptr<ISymbolTable> &table : view.m_tables)
      table->ShowWindows(false);
  });
}

void CDrawScrollView::UpdateViewSymbol() {
  if (!m_pEngine)
    return;
  m_pEngine->SetZoomScale(1.0f);
  m_pEngine->SetPan(0.0f, 0.0f);
  m_pEngine->Render();
  int width = 0;
  int height = 0;
  GetClientSize(width, height);
  m_pEngine->Resize(std::uint32_t(std::max(width, 0)), std::uint32_t(std::max(height, 0)));
  m_pEngine->Render();
}

void CDrawScrollView::ReloadPicture() {
  CSvgHandler *page = m_pPage.load();
  if (page == nullptr)
    return;
  // The worker edits and draws the page: it is read and changed there.
  CString path;
  bool modified = false;
  qmr::RunOnWorker(m_pProject, [&] {
    path = page->GetSvgFileName();
    modified = page->GetModify();
  });
  const unsigned flags = qm::MB_ICONQUESTION | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;
  CString question;
  bool save = false;
  if (modified) {
    question.Format(u"%s\n\n- Svg file modified. \nYes : If you want save and reload.\nNo : Do "
                    u"not save and reload.",
                    path.GetString());
    const int answer = qm::MessageBox(question, CString(), qm::MB_YESNOCANCEL | flags);
    if (answer == qm::IDCANCEL)
      return;
    save = answer == qm::IDYES;
  } else {
    question.Format(u"%s\n\n- Do you want to reload the picture page?", path.GetString());
    if (qm::MessageBox(question, CString(), qm::MB_YESNO | flags) != qm::IDYES)
      return;
  }
  qmr::RunOnWorker(m_pProject, [&] {
    if (save)
      page->SaveSvgFile(path);
    page->ReloadPicture();
    if (m_pEngine)
      m_pEngine->SetRenderObjectReset();
  });
  if (m_pProject != nullptr) {
    CString report;
    report.Format(u"%s - svg file reloaded.", path.GetString());
    m_pProject->ReportMessage(report, CString());
  }
}

void CDrawScrollView::GetClientSize(int &width, int &height) const {
  width = m_nClientWidth.load();
  height = m_nClientHeight.load();
}

CQMRView *CDrawScrollView::FindFacade() const {
  if (m_pProject == nullptr)
    return nullptr;
  for (CQMRView *view : m_pProject->GetViews())
    if (view->GetDrawScrollView() == this)
      return view;
  return nullptr;
}
