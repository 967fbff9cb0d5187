// Runtime windows and view settings: pages put into views by view id, the runtime window list,
// the runtime view, and the views kept in step with page edits.
#include "sdk/project/QMRProject.h"

#include "platform/Ui.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/PageFileRecords.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgWindow.h"

namespace {

// Stored as the pg type of the records AddRuntimeWindow makes.
constexpr int kWindowNodeType = 42;

// The 2D window of a 2D view; null for any other view.
IDrawScrollView *Window2D(CQMRView *view) {
  // Type 0 is the 2D view. CreateView3D makes type 1, which gives null here, so callers need one
  // test for a missing view and a 3D one.
  return view != nullptr && view->GetViewType() == 0 ? view->GetDrawScrollView() : nullptr;
}

} // namespace

// A page the handler doesn't hold is loaded from its file first. If that fails, the error is
// reported and the view keeps what it shows. The event text is reported for a 3D view too,
// although nothing is drawn there.
void CQMRProject::ShowPageInView(CQMRView &view, const CString &fileName, const char16_t *event) {
  CSvgHandler *page = m_pageHandler->GetPageClass(fileName);
  if (page == nullptr) {
    SetModifyProject(true);
    page = m_pageHandler->LoadSvgPageFile(fileName);
    if (page == nullptr) {
      CString message;
      message.Format(u"error - Could not load svg file. (%s)", fileName.GetString());
      ReportMessage(message, CString());
      return;
    }
  }
  ReportMessage(event, CString());
  if (IDrawScrollView *window = Window2D(&view))
    window->ShowPage(page);
}

// An existing runtime view takes the call alone. Otherwise the first view with the id gets the
// page, and an unknown id does nothing.
void CQMRProject::ChangePicture(const CString &viewId, const CString &fileName) {
  if (IRuntimView *runtime = GetRuntimeView()) {
    runtime->ChangePicture(viewId, fileName);
    return;
  }
  for (CQMRView *view : GetViews())
    if (CString(view->GetViewId()) == viewId) {
      ShowPageInView(*view, fileName, u"Change Picture Event");
      return;
    }
}

void CQMRProject::AddRuntimeWindow(const CString &fileName, float width, float height) {
  auto window = std::make_unique<CSvgNodePgWindow>();
  window->Set_pg_type(kWindowNodeType);
  window->Set_id(u"window");
  window->Set_xlink_href(fileName);
  window->Set_width(width, true);
  window->Set_height(height, true);
  {
    // The record is filled in before the lock is taken, while no other thread can reach it.
    std::lock_guard lock(m_runtimeWindowMutex);
    m_runtimeWindows.push_back(std::move(window));
  }
  SetModifyProject(true);
}

// Names are compared through FileNameKey, not as raw text. Several windows may show one page, so
// the loop goes on after a match.
void CQMRProject::RenameWindowPage(const CString &oldName, const CString &newName) {
  const CString key = FileNameKey(oldName);
  bool renamed = false;
  {
    std::lock_guard lock(m_runtimeWindowMutex);
    for (const auto &window : m_runtimeWindows)
      if (FileNameKey(CString(window->Get_xlink_href())) == key) {
        window->Set_xlink_href(newName);
        renamed = true;
      }
  }
  if (renamed)
    SetModifyProject(true);
}

// The result tells whether a record has the id, not whether a window moved. The record mutex is
// released before the runtime view is called, so it isn't held during that call.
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

// True means this call created the view. False covers a view that was already there and is shown
// again, and a creation that failed for want of a factory or a result.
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

// Runtime child views and the project's own views are searched together, since the same page may
// be open in both.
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
  // Read before the reload, so the runtime views are matched against the page shown when the call
  // came in.
  CSvgHandler *page = window->GetPage();
  window->ReloadPicture();
  IRuntimView *runtime = GetRuntimeView();
  if (runtime == nullptr || page == nullptr)
    return;
  for (CQMRView *child : runtime->GetChildViews())
    if (IDrawScrollView *shown = Window2D(child); shown != nullptr && shown->GetPage() == page)
      shown->ReloadPicture();
}

// Views in component mode are left alone. The close is posted, so this returns before the table
// windows have closed.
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
