// The C API's exports of pages in views, the runtime view with the project windows, and the
// autosave and database switches.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"

#include <cstddef>

namespace {

// Setting a page view on the active project: the view's page attached on the worker. A page
// the project does not hold, or a view that cannot show a page of the kind (a view of the
// other kind), is reported.
bool AttachPage(const char16_t *exportName, int code, CQMRView *view, const char16_t *fileName) {
  CQMRProject *project = GetActiveProject();
  // A missing project, view or name gives false without a report; only a refused page is reported
  // below.
  if (project == nullptr || view == nullptr || fileName == nullptr)
    return false;
  // Waits for the worker and reads the request's result as a bool. On success no further lookup is
  // made.
  if (qmr::ResultOf<bool>(project->SendRequest(code, fileName, nullptr, nullptr, view)))
    return true;
  // The attach has already failed here; this lookup only picks the message. The request code
  // decides whether the 2D or the 3D pages are searched.
  const bool held = code == kRequestSetSvgPageView
                        ? project->GetPageHandler().GetPageClass(fileName) != nullptr
                        : project->GetPageHandler().GetX3dPageClass(fileName) != nullptr;
  CString message;
  message.Format(held ? u"error : %s - The view cannot show the page. (%s)"
                      : u"error : %s - The project has no such page. (%s)",
                 exportName, fileName);
  project->ReportMessage(message, CString());
  return false;
}

// A library file (found on the worker by its name) becomes the 2D view's page.
template <typename Find> bool ShowLibrary(CQMRView *view, Find find) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return false;
  bool shown = false;
  // The search runs inside the worker call, together with the attach. The worker is that of the
  // view's own project, while find searches the active one. A library that is not found passes
  // null on, which a 2D view accepts: it loses its page and the result is still true, so true does
  // not mean that the library exists.
  qmr::RunOnWorker(view->GetProject(), [&] { shown = view->SetSvgPageHandler(find(*project)); });
  return shown;
}

// The page record offset places from the first one named fileName; null past either end or
// without such a record.
const char16_t *NeighbourPageName(const char16_t *fileName, int offset) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr)
    return nullptr;
  CDataPageHandler &pages = project->GetPageHandler();
  // The lock is held for the whole search, so the list cannot change between the size, the match
  // and the neighbour. The text returned belongs to the page record and is not a copy, so it lasts
  // only as long as that record.
  qm::ScopedLock lock(pages.GetLock());
  const auto &list = pages.GetPageList();
  // The count is signed so that stepping back from the first page gives -1, which the range test
  // catches; an unsigned index would wrap to a huge value.
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(list.size());
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (CString(list[i]->szFileName) != fileName)
      continue;
    const std::ptrdiff_t neighbour = i + offset;
    // With three pages, index 2 and offset 1 give 3, which is not below the count, so the last
    // page has no next one.
    return neighbour >= 0 && neighbour < count ? list[neighbour]->szFileName : nullptr;
  }
  return nullptr;
}

} // namespace

extern "C" {

bool qmrSetSvgPageView(CQMRView *view, const char16_t *fileName) {
  return AttachPage(u"qmrSetSvgPageView", kRequestSetSvgPageView, view, fileName);
}

bool qmrSetX3dPageView(CQMRView *view, const char16_t *fileName) {
  return AttachPage(u"qmrSetX3dPageView", kRequestSetX3dPageView, view, fileName);
}

bool qmrSetSvgHmiView(CQMRView *view, const char16_t *fileName) {
  return ShowLibrary(view, [fileName](CQMRProject &project) {
    // A null name gives a null page, so the call takes the current page off the view.
    return fileName != nullptr ? project.GetHmiHandler().GetHmiClass(fileName) : nullptr;
  });
}

bool qmrSetSvgLogicView(CQMRView *view, const char16_t *fileName) {
  return ShowLibrary(view, [fileName](CQMRProject &project) {
    return fileName != nullptr ? project.GetLogicHandler().GetLogicClass(fileName) : nullptr;
  });
}

CSvgHandler *qmrGetSvgHandler(CQMRView *view) {
  return view != nullptr ? view->GetSvgPageHandler() : nullptr;
}

const char16_t *qmrGetPrevPageName(const char16_t *fileName) {
  return NeighbourPageName(fileName, -1);
}

const char16_t *qmrGetNextPageName(const char16_t *fileName) {
  return NeighbourPageName(fileName, 1);
}

bool qmrShowRuntimeView(QmrWindow parent) {
  CQMRProject *project = GetActiveProject();
  // Gives false as well when the runtime view is already there.
  return project != nullptr && project->ShowRuntimeView(parent);
}

void qmrDestoryRuntimeView(void) {
  CQMRProject *project = GetActiveProject();
  // The view is dropped inside a rendezvous with the worker, because posted open, move and close
  // requests use the runtime view too.
  if (project == nullptr)
    return;
  // The runtime view takes its child views with it.
  project->Rendezvous(kRequestDestroyRuntimeView, [project] { project->SetRuntimeView(nullptr); });
}

bool qmrIsRuntimeView(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr && project->GetRuntimeView() != nullptr;
}

CQMRView *qmrGetWindowView(const char16_t *name) {
  CQMRProject *project = GetActiveProject();
  IRuntimView *runtime = project != nullptr ? project->GetRuntimeView() : nullptr;
  if (runtime == nullptr || name == nullptr)
    return nullptr;
  // Null entries in the child list are skipped, and if two views share an id the first one is
  // returned.
  for (CQMRView *view : runtime->GetChildViews())
    if (view != nullptr && CString(view->GetViewId()) == name)
      return view;
  return nullptr;
}

bool qmrGetWindowSize(const char16_t *name, QmrRect *rect) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || name == nullptr)
    return false;
  WindowRect found;
  // The rectangle is written even when the name is unknown, and is then all zeros, so the result
  // has to be checked. Without an active project it is left untouched. A null rect is allowed for
  // a caller that only asks whether the window exists.
  const bool known = project->GetWindowRectByName(name, found);
  if (rect != nullptr)
    *rect = QmrRect{found.left, found.top, found.right, found.bottom};
  return known;
}

bool qmrSetWindowSize(const char16_t *name, int x, int y, int width, int height) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr && name != nullptr &&
         project->SetWindowRectByName(name, x, y, width, height);
}

void qmrOpenWindow(const char16_t *name, float x, float y, const char16_t *pageFile) {
  // Posted, not sent: the call returns without waiting for the window to open, and there is no
  // result to check. The addresses of x and y are valid only while this call runs.
  if (CQMRProject *project = GetActiveProject())
    project->PostRequest(kRequestOpenWindow, name, &x, &y, pageFile);
}

void qmrCloseWindow(const char16_t *name) {
  if (CQMRProject *project = GetActiveProject())
    project->PostRequest(kRequestCloseWindow, name, nullptr, nullptr, nullptr);
}

void qmrMoveWindow(const char16_t *name, float x, float y) {
  if (CQMRProject *project = GetActiveProject())
    project->PostRequest(kRequestMoveWindow, name, &x, &y, nullptr);
}

void qmrSetAutoSaveMode(bool on) {
  if (CQMRProject *project = GetActiveProject())
    project->SetAutoSaveMode(on);
}

void qmrSetDBGeneration(void) {
  // Called directly on the caller's thread, not handed over as a request like the window exports
  // above.
  if (CQMRProject *project = GetActiveProject())
    project->GetDBManager().GenerateDB();
}

} // extern "C"
