// Runtime windows and view settings: pages put into views by view id, the runtime window list,
// the runtime view, zoom and canvas offset, and the views kept in step with page edits.
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"

namespace {

// The size of a runtime window whose view has no window node.
constexpr int kDefaultWindowWidth = 1920;
constexpr int kDefaultWindowHeight = 1080;
constexpr int kWindowNodeType = 42;

// The 2D window of a 2D view; null for any other view.
IDrawScrollView *Window2D(CQMRView *view) {
  return view != nullptr && view->GetViewType() == 0 ? view->GetDrawScrollView() : nullptr;
}

IDirect2DHandler *Engine2D(CQMRView *view) {
  IDrawScrollView *window = Window2D(view);
  return window != nullptr ? window->GetRenderEngine() : nullptr;
}

} // namespace

CQMRView *CQMRProject::FindView(const CString &viewId) const {
  for (CQMRView *view : GetViews())
    if (CString(view->GetViewId()) == viewId)
      return view;
  return nullptr;
}

void CQMRProject::ShowPageInView(CQMRView &view, const CString &fileName, const char16_t *event) {
  if (CSvgHandler *page = m_pageHandler->GetPageClass(fileName)) {
    ReportMessage(event, CString());
    if (IDrawScrollView *window = Window2D(&view)) {
      window->SetPage(page);
      if (IDirect2DHandler *engine = window->GetRenderEngine()) {
        engine->SetSvgHandler(page);
        engine->Render();
      }
    }
    return;
  }
  SetModifyProject(true);
  CSvgHandler *page = m_pageHandler->LoadSvgPageFile(fileName);
  if (page == nullptr) {
    CString message;
    message.Format(u"error - Could not load svg file. (%s)", fileName.GetString());
    ReportMessage(message, CString());
    return;
  }
  ReportMessage(event, CString());
  view.SetSvgPageHandler(page);
  if (IDirect2DHandler *engine = Engine2D(&view))
    engine->Render();
}

void CQMRProject::ChangePicture(const CString &viewId, const CString &fileName) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->ChangePicture(viewId, fileName);
    return;
  }
  if (CQMRView *view = FindView(viewId))
    ShowPageInView(*view, fileName, u"Change Picture Event");
}

void CQMRProject::OpenWindow(const CString &viewId, float x, float y, const CString &fileName) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->OpenWindow(viewId, x, y, fileName);
    return;
  }
  CQMRView *view = FindView(viewId);
  if (view == nullptr)
    return;
  if (view->GetViewType() == 0)
    view->SetIsRuntimeView(true);
  int width = kDefaultWindowWidth, height = kDefaultWindowHeight;
  if (CSvgNodePgWindow *node = view->GetWindowNode()) {
    width = static_cast<int>(node->Get_width());
    height = static_cast<int>(node->Get_height());
  }
  const int left = static_cast<int>(x), top = static_cast<int>(y);
  // Placed from the UI thread, which owns the windows; the worker does not wait for it.
  if (IPopupDialog *popup = view->GetPopupDialog())
    qm::PostToUiThread(
        [popup, left, top, width, height] { popup->PlaceWindow(left, top, width, height); });
  else if (IDrawScrollView *window = Window2D(view))
    qm::PostToUiThread(
        [window, left, top, width, height] { window->PlaceWindow(left, top, width, height); });
  else if (IDraw3DView *window3D = view->GetDraw3DView())
    qm::PostToUiThread(
        [window3D, left, top, width, height] { window3D->PlaceWindow(left, top, width, height); });
  ShowPageInView(*view, fileName, u"OpenWindow Picture Event");
}

void CQMRProject::CloseWindow(const CString &viewId) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->CloseWindow(viewId);
    return;
  }
  CQMRView *view = FindView(viewId);
  if (view == nullptr)
    return;
  if (IPopupDialog *popup = view->GetPopupDialog())
    qm::PostToUiThread([popup] { popup->Hide(); });
  if (IDrawScrollView *window = Window2D(view)) {
    window->SetPage(nullptr);
    if (IDirect2DHandler *engine = window->GetRenderEngine())
      engine->SetSvgHandler(nullptr);
  }
}

void CQMRProject::MoveWindow(const CString &viewId, float x, float y) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->MoveWindow(viewId, x, y);
    return;
  }
  if (CQMRView *view = FindView(viewId))
    view->MoveWindow(static_cast<int>(x), static_cast<int>(y));
}

void CQMRProject::AddRuntimeWindow(const CString &fileName, float width, float height) {
  auto window = std::make_unique<CSvgNodePgWindow>();
  window->Set_pg_type(kWindowNodeType);
  window->Set_id(u"window");
  window->Set_xlink_href(fileName);
  window->Set_width(width, true);
  window->Set_height(height, true);
  {
    std::lock_guard lock(m_runtimeWindowMutex);
    m_runtimeWindows.push_back(std::move(window));
  }
  SetModifyProject(true);
}

bool CQMRProject::GetWindowRectByName(const CString &id, WindowRect &rect) {
  std::lock_guard lock(m_runtimeWindowMutex);
  for (const auto &window : m_runtimeWindows) {
    if (CString(window->Get_id()) != id)
      continue;
    rect.left = static_cast<int>(window->Get_vx());
    rect.top = static_cast<int>(window->Get_vy());
    rect.right = rect.left + static_cast<int>(window->Get_vwidth());
    rect.bottom = rect.top + static_cast<int>(window->Get_vheight());
    return true;
  }
  rect = WindowRect{};
  return false;
}

bool CQMRProject::SetWindowRectByName(const CString &id, int x, int y, int width, int height) {
  {
    std::lock_guard lock(m_runtimeWindowMutex);
    const auto found =
        std::find_if(m_runtimeWindows.begin(), m_runtimeWindows.end(),
                     [&id](const auto &window) { return CString(window->Get_id()) == id; });
    if (found == m_runtimeWindows.end())
      return false;
    CSvgNodePgWindow &window = **found;
    window.Set_x(static_cast<float>(x), true);
    window.Set_y(static_cast<float>(y), true);
    window.Set_width(static_cast<float>(width), true);
    window.Set_height(static_cast<float>(height), true);
  }
  if (IRuntimView *runtime = GetRuntimeView())
    runtime->SetWindowSize(id, x, y, width, height);
  return true;
}

bool CQMRProject::ShowRuntimeView(void *parent) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->Show();
    return false;
  }
  IViewWindowFactory *factory = GetViewWindowFactory();
  std::unique_ptr<IRuntimView> runtime =
      factory != nullptr ? factory->CreateRuntimeView(this, parent) : nullptr;
  if (runtime == nullptr)
    return false;
  SetRuntimeView(std::move(runtime));
  return true;
}

float CQMRProject::GetZoomScale(const CString &viewId) const {
  CQMRView *view = FindView(viewId);
  if (view == nullptr)
    return 0.0f;
  IDirect2DHandler *engine = Engine2D(view);
  return engine != nullptr ? engine->GetZoomX() : 1.0f;
}

void CQMRProject::SetZoomScale(const CString &viewId, float scale) {
  CQMRView *view = FindView(viewId);
  if (IDirect2DHandler *engine = Engine2D(view)) {
    engine->SetZoomScale(scale);
    Window2D(view)->RequestRender();
  }
}

void CQMRProject::SetMoveCanvas(const CString &viewId, float x, float y) {
  if (IDirect2DHandler *engine = Engine2D(FindView(viewId)))
    engine->SetPan(x, y);
}

void CQMRProject::GetMoveCanvas(const CString &viewId, float &x, float &y) const {
  x = y = 0.0f;
  if (IDirect2DHandler *engine = Engine2D(FindView(viewId))) {
    x = engine->GetPanX();
    y = engine->GetPanY();
  }
}

void CQMRProject::ResetRenderObjects(CSvgHandler *document) {
  std::vector<CQMRView *> views;
  if (IRuntimView *runtime = GetRuntimeView())
    views = runtime->GetChildViews();
  for (CQMRView *view : GetViews())
    views.push_back(view);
  for (CQMRView *view : views)
    if (IDrawScrollView *window = Window2D(view);
        window != nullptr && window->GetPage() == document)
      if (IDirect2DHandler *engine = window->GetRenderEngine())
        engine->SetRenderObjectReset();
}

void CQMRProject::ReloadPicture(CQMRView *view) {
  IDrawScrollView *window = Window2D(view);
  if (window == nullptr)
    return;
  CSvgHandler *page = window->GetPage();
  window->ReloadPicture();
  IRuntimView *runtime = GetRuntimeView();
  if (runtime == nullptr || page == nullptr)
    return;
  for (CQMRView *child : runtime->GetChildViews())
    if (IDrawScrollView *shown = Window2D(child); shown != nullptr && shown->GetPage() == page)
      shown->ReloadPicture();
}

void CQMRProject::NotifyDeleteObject(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  for (CQMRView *view : GetViews()) {
    IDrawScrollView *window = Window2D(view);
    if (window == nullptr || window->GetComponentMode() || !window->HasTableWindow(node))
      continue;
    // The window's message 32793, handled on the UI thread that owns the table windows.
    qm::PostToUiThread([window, node] { window->CloseTableWindow(node); });
  }
}

CQMRView *CQMRProject::CreateView3D(void *window) {
  return CreateView(window, 1);
}
