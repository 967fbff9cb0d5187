// The creators that work through a view: objects that a 2D view places on its page (a request
// on the worker), and the widgets, views with a page of their own that a widget project's host
// drives on its own thread.
#include "sdk/quillmar/QmrApi.h"

#include "platform/String.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/script/CreationRecords.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"

#include <atomic>
#include <memory>

namespace {

// The view's window makes the node from the record on the worker; null for a 3D view.
template <typename Make> CSvgNodeBase *CreateAtView(CQMRView *view, Make make) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return nullptr;
  const CreationRecordPtr<CSvgNodeBase> record(make());
  return qmr::ResultOf<CSvgNodeBase *>(
      project->SendRequest(kRequestCreateAtView, record.get(), nullptr, nullptr, view));
}

// The page window of a 2D view while there is a project; null otherwise.
IDrawScrollView *WidgetWindow(CQMRView *view) {
  if (GetActiveProject() == nullptr || view == nullptr || view->GetViewType() != 0)
    return nullptr;
  return view->GetDrawScrollView();
}

} // namespace

extern "C" {

CSvgNodeBase *qmrCreateUseAtView(CQMRView *view, float x, float y, const char16_t *href,
                                 const char16_t *type) {
  return CreateAtView(view, [&] { return MakeUseRecord(nullptr, 0, 0, href, type, x, y); });
}

CSvgNodeBase *qmrCreateImageAtView(CQMRView *view, const char16_t *id, float x, float y,
                                   float width, float height, const char16_t *source, float tx,
                                   float ty) {
  return CreateAtView(view,
                      [&] { return MakeImageRecord(id, x, y, width, height, source, tx, ty); });
}

CQMRView *qmrCreateWidget(QmrWindow window) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return nullptr;
  CQMRView *view = project->CreateView(window, 0);
  // Numbers the widget pages; never reused in the process.
  static std::atomic<unsigned> widgetPageCounter{0};
  CString name;
  name.Format(u"Widget_%u", ++widgetPageCounter);
  CSvgHandler *page = project->GetExternalPageHandler().NewPageFile(name);
  if (page == nullptr)
    return view;
  page->SetExternalSvgflag(true);
  page->UpdateAttribute(page->GetRootObject(), u"style", u"", false, false);
  view->SetSvgPageHandler(page);
  return view;
}

void qmrDestoryWidget(CQMRView *view) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  CSvgHandler *page = view->GetSvgPageHandler();
  project->RemoveView(view);
  if (page != nullptr)
    project->GetExternalPageHandler().DestroyWidget(page);
}

bool qmrSetWidgetSize(CQMRView *view, int x, int y, int width, int height) {
  if (view == nullptr)
    return false;
  view->SetWindowPos(x, y, width, height);
  return true;
}

CSvgNodeBase *qmrCreateUseWidget(CQMRView *view, float x, float y, const char16_t *href,
                                 const char16_t *type) {
  IDrawScrollView *window = WidgetWindow(view);
  if (window == nullptr)
    return nullptr;
  return window->CreateUse(0, 0, CString(href != nullptr ? href : u""),
                           CString(type != nullptr ? type : u""), x, y);
}

CSvgNodeBase *qmrCreateImageWidget(CQMRView *view, const char16_t *source) {
  IDrawScrollView *window = WidgetWindow(view);
  if (window == nullptr || source == nullptr)
    return nullptr;
  return window->CreateImage(CString(source));
}

CSvgNodePgTrend *qmrCreateTrendWidget(CQMRView *view, float x, float y, float width, float height,
                                      float tx, float ty, float rotation) {
  IDrawScrollView *window = WidgetWindow(view);
  if (window == nullptr)
    return nullptr;
  CSvgNodeBase *made = window->CreateTrend(x, y, width, height, tx, ty, rotation);
  if (made == nullptr || made->Get_pg_type() != DEF_NODE_PG_TREND)
    return nullptr;
  return static_cast<CSvgNodePgTrend *>(made);
}

} // extern "C"
