// The project's window, view and pointer operations that scripts call by window or view id.
#include "sdk/project/QMRProject.h"

#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgNodePgWindow.h"

namespace {

// A frame of a view without a window definition gets this size.
constexpr int kDefaultFrameWidth = 1920;
constexpr int kDefaultFrameHeight = 1080;

// Prefers the 2D window and otherwise gives the 3D one. A view may have neither, so callers check
// for null.
IViewFrame *FrameOf(CQMRView &view) {
  if (IDrawScrollView *window = view.GetDrawScrollView())
    return window;
  return view.GetDraw3DView();
}

// Null for a 3D view, for a view without a window and for a window whose engine has not been made,
// so one check by the caller covers all three.
IDirect2DHandler *EngineOf(CQMRView &view) {
  IDrawScrollView *window = view.GetViewType() == 0 ? view.GetDrawScrollView() : nullptr;
  return window != nullptr ? window->GetRenderEngine() : nullptr;
}

// The first view with exactly this id wins; null when there is none.
CQMRView *FindView(const std::vector<CQMRView *> &views, const CString &id) {
  for (CQMRView *view : views)
    if (id == view->GetViewId())
      return view;
  return nullptr;
}

} // namespace

// A runtime view, when there is one, takes over the whole call, and the project's own views are
// not searched. CloseWindow and MoveWindow follow the same order. An id that no view has is
// ignored.
void CQMRProject::OpenWindow(const CString &windowId, float x, float y, const CString &pageFile) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->OpenWindow(windowId, x, y, pageFile);
    return;
  }
  CQMRView *view = FindView(GetViews(), windowId);
  if (view == nullptr)
    return;
  // Its runtime menu and the runtime tick.
  if (view->GetViewType() == 0)
    view->SetIsRuntimeView(true);
  if (IViewFrame *frame = FrameOf(*view)) {
    // The size comes from the window definition tied to the view by SetViewId, cut to whole
    // pixels.
    const CSvgNodePgWindow *definition = view->GetWindowNode();
    frame->ShowFrame(
        static_cast<int>(x), static_cast<int>(y),
        definition != nullptr ? static_cast<int>(definition->Get_width()) : kDefaultFrameWidth,
        definition != nullptr ? static_cast<int>(definition->Get_height()) : kDefaultFrameHeight);
  }
  // Done even when the view has no frame to show.
  ShowPageInView(*view, pageFile, u"OpenWindow Picture Event");
}

// The frame is hidden and not destroyed, so a later OpenWindow with the same id finds the view and
// shows it again. A 2D view also lets go of its page, while a 3D view keeps the one it has.
void CQMRProject::CloseWindow(const CString &windowId) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->CloseWindow(windowId);
    return;
  }
  CQMRView *view = FindView(GetViews(), windowId);
  if (view == nullptr)
    return;
  if (IViewFrame *frame = FrameOf(*view))
    frame->HideFrame();
  if (view->GetViewType() == 0)
    if (IDrawScrollView *window = view->GetDrawScrollView())
      if (CSvgHandler *page = window->GetPage())
        window->DetachPage(page);
}

// Fractions are cut off, so 10.9 moves the frame to 10.
void CQMRProject::MoveWindow(const CString &windowId, float x, float y) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->MoveWindow(windowId, x, y);
    return;
  }
  if (CQMRView *view = FindView(GetViews(), windowId))
    if (IViewFrame *frame = FrameOf(*view))
      frame->MoveFrame(static_cast<int>(x), static_cast<int>(y));
}

// Returns 0 when no view has the id and 1 when the view has no 2D engine, as with a 3D view.
// Callers that divide by the result must allow for the 0.
float CQMRProject::GetZoomScale(const CString &viewId) {
  CQMRView *view = FindView(GetViews(), viewId);
  if (view == nullptr)
    return 0.0f;
  // A task's script asks off the worker, which may be changing the zoom: its handed-over copy
  // is read.
  IDirect2DHandler *engine = EngineOf(*view);
  return engine != nullptr ? engine->GetViewExtent().zoomX : 1.0f;
}

// A 3D view is ignored. The redraw is requested after the new zoom is set, so that the picture
// drawn for it uses that zoom.
void CQMRProject::SetZoomScale(const CString &viewId, float zoom) {
  CQMRView *view = FindView(GetViews(), viewId);
  if (view == nullptr || view->GetViewType() != 0)
    return;
  if (IDirect2DHandler *engine = EngineOf(*view))
    engine->SetZoomScale(zoom);
  if (IDrawScrollView *window = view->GetDrawScrollView())
    window->RequestRender();
}

void CQMRProject::SetMoveCanvas(const CString &viewId, float x, float y) {
  if (CQMRView *view = FindView(GetViews(), viewId))
    if (IDirect2DHandler *engine = EngineOf(*view))
      engine->SetPan(x, y);
}

// Both results are cleared first, so an unknown id or a view without a 2D engine gives 0, 0 and
// not the caller's old values.
void CQMRProject::GetMoveCanvas(const CString &viewId, float &x, float &y) {
  x = y = 0.0f;
  if (CQMRView *view = FindView(GetViews(), viewId)) {
    if (IDirect2DHandler *engine = EngineOf(*view)) {
      x = engine->GetPanX();
      y = engine->GetPanY();
    }
  }
}

// The lock is held through the search and the reads, since the windows belong to a list that it
// guards. When no window has the id, the result is false and the rectangle is all zeros.
bool CQMRProject::GetWindowRectByName(const CString &windowId, WindowRect &rect) {
  rect = {};
  std::lock_guard lock(m_runtimeWindowMutex);
  for (const auto &window : m_runtimeWindows) {
    if (windowId != window->Get_id())
      continue;
    rect.left = static_cast<int>(window->Get_vx());
    rect.top = static_cast<int>(window->Get_vy());
    // The edges are cut to whole pixels before they are added: a left of 10.6 and a width of 20.6
    // give 10 and 30, not 31.
    rect.right = rect.left + static_cast<int>(window->Get_vwidth());
    rect.bottom = rect.top + static_cast<int>(window->Get_vheight());
    return true;
  }
  return false;
}

// Here x is in the high half and y in the low one, the reverse of SetPointerPosition, so the two
// packed values must not be mixed. x = 5, y = -1 is stored as 0x00000005FFFFFFFF.
void CQMRProject::SetLastPointerPosition(int x, int y) {
  m_nLastPointer.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
                       static_cast<std::uint32_t>(y));
}

// Loads once and splits the copy, so both numbers come from the same store. The signed casts bring
// negative positions back.
void CQMRProject::GetLastPointerPosition(int &x, int &y) const {
  const std::uint64_t both = m_nLastPointer.load();
  x = static_cast<std::int32_t>(static_cast<std::uint32_t>(both >> 32));
  y = static_cast<std::int32_t>(static_cast<std::uint32_t>(both));
}
