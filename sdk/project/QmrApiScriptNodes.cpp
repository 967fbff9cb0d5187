// The attribute, value, deletion and look-up exports of the C API: requests on a page that the
// worker carries out, the getters, look-ups and synchronous writes waiting for their answer;
// and the library components that a 2D view shows for editing.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/DataHmiHandler.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/ViewWindows.h"

namespace {

// Posts a request on the page that nobody waits for; nothing without a project or page.
void PostOnPage(const void *page, int code, const void *first, const void *second = nullptr,
                const void *third = nullptr) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && page != nullptr)
    project->PostRequest(code, first, second, third, page);
}

// Runs a request on the page and waits for its node; null without a project or page.
template <typename Node>
Node *NodeFromPage(const void *page, int code, const void *first, const void *third = nullptr) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || page == nullptr)
    return nullptr;
  return qmr::ResultOf<Node *>(project->SendRequest(code, first, nullptr, third, page));
}

// Runs an attribute write (17 on a page, 217 on a 3D page) and waits for the page's answer,
// which the worker writes through the record on this stack; false without a project or page.
// A name, or a new id, longer than the exports take is refused with a report.
bool WriteAndWait(const char16_t *exportName, int code, void *page, void *node,
                  const char16_t *name, const char16_t *value, bool undo, bool reRegister) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || page == nullptr || name == nullptr || value == nullptr)
    return false;
  if (!qmr::CheckTextLength(*project, exportName, u"name", name) ||
      (CString(name) == u"id" && !qmr::CheckTextLength(*project, exportName, u"id", value)))
    return false;
  bool written = false;
  AttributeSyncRecord record{page, node, undo, reRegister, &written};
  project->SendRequest(code, &record, name, value, nullptr);
  return written;
}

// The 2D window, with its engine, of a view that is to show a component; null without a
// project or for a null, 3D or engineless view.
IDrawScrollView *ComponentWindow(CQMRView *view) {
  if (GetActiveProject() == nullptr || view == nullptr || view->GetViewType() != 0)
    return nullptr;
  IDrawScrollView *window = view->GetDrawScrollView();
  return window != nullptr && window->GetRenderEngine() != nullptr ? window : nullptr;
}

// The library becomes the window's page and the engine's document, and the engine shows the
// component alone; the window's requests go to the project it is bound to, and wait. The page
// changes on the worker, which may be drawing the window's frame.
void ShowComponent(CQMRView &view, IDrawScrollView &window, CSvgHandler *library,
                   const char16_t *component) {
  CQMRProject *owner = view.GetProject() != nullptr ? view.GetProject() : GetActiveProject();
  qmr::RunOnWorker(owner, [&] {
    window.SetPage(library);
    window.GetRenderEngine()->SetSvgHandler(library);
  });
  owner->SendRequest(kRequestDrawComponent, component, nullptr, nullptr, &window);
}

} // namespace

extern "C" {

void qmrSetAttribute(CSvgHandler *page, const char16_t *path, const char16_t *value) {
  if (path != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetObjectAttribute, path, value);
}

void qmrSetAttributeByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *name,
                           const char16_t *value) {
  if (name != nullptr && value != nullptr)
    PostOnPage(page, kRequestUpdateAttribute, node, name, value);
}

bool qmrSetAttributeByNodeSync(CSvgHandler *page, CSvgNodeBase *node, const char16_t *name,
                               const char16_t *value, bool undo, bool reRegister) {
  return WriteAndWait(u"qmrSetAttributeByNodeSync", kRequestUpdateAttributeSync, page, node, name,
                      value, undo, reRegister);
}

void qmrGetAttributeByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *name,
                           VariableStruct *var) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && page != nullptr && node != nullptr && name != nullptr && var != nullptr)
    project->SendRequest(kRequestGetAttribute, node, name, var, page);
}

void qmrSetAttribute3D(CX3DHandler *page, const char16_t *path, const char16_t *value) {
  if (path != nullptr && value != nullptr)
    PostOnPage(page, kRequest3DSetObjectAttribute, path, value);
}

void qmrSetAttribute3DByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *name,
                             const char16_t *value) {
  if (name != nullptr && value != nullptr)
    PostOnPage(page, kRequest3DUpdateAttribute, node, name, value);
}

bool qmrSetAttribute3DByNodeSync(CX3DHandler *page, CX3DNodeBase *node, const char16_t *name,
                                 const char16_t *value, bool undo, bool reRegister) {
  return WriteAndWait(u"qmrSetAttribute3DByNodeSync", kRequest3DUpdateAttributeSync, page, node,
                      name, value, undo, reRegister);
}

void qmrGetAttribute3DByNode(CX3DHandler *page, CX3DNodeBase *node, const char16_t *name,
                             VariableStruct *var) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && page != nullptr && node != nullptr && name != nullptr && var != nullptr)
    project->SendRequest(kRequest3DGetAttribute, node, name, var, page);
}

void qmrSetSymbolValue(CSvgHandler *page, const char16_t *path, const char16_t *value) {
  if (path != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetSymbolAttribute, path, value);
}

void qmrSetSymbolValueByNode(CSvgHandler *page, CSvgNodeBase *use, const char16_t *name,
                             const char16_t *value) {
  if (name != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetNodeSymbolAttribute, use, name, value);
}

void qmrSetGlobalValue(CSvgHandler *page, const char16_t *name, const char16_t *value) {
  if (name != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetGlobalValue, name, value);
}

void qmrSetVariableValue(CSvgHandler *page, const char16_t *name, const char16_t *value) {
  if (name != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetVariableValue, name, value);
}

void qmrSetUseInterface(CSvgHandler *page, const char16_t *path, const char16_t *value) {
  if (path != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetUseInterface, path, value);
}

void qmrSetUseInterfaceByNode(CSvgHandler *page, CSvgNodeBase *use, const char16_t *name,
                              const char16_t *value) {
  if (name != nullptr && value != nullptr)
    PostOnPage(page, kRequestSetNodeUseInterface, use, name, value);
}

// The page rides in the first slot of these two, as the worker reads them.
void qmrSetUseAttribute_interface(CSvgHandler *page, CSvgNodeBase *use, const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && page != nullptr && use != nullptr && text != nullptr)
    project->PostRequest(kRequestSetDocumentUseInterface, page, use, text, nullptr);
}

void qmrSetUseAttribute_interface_id(CSvgHandler *page, CSvgNodeBase *use, const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && page != nullptr && use != nullptr && text != nullptr)
    project->PostRequest(kRequestSetUseInterfaceObject, page, use, text, nullptr);
}

CSvgNodeBase *qmrAddTrendSeriesByNode(CSvgHandler *page, CSvgNodeBase *trend,
                                      const char16_t *name) {
  return name != nullptr ? NodeFromPage<CSvgNodeBase>(page, kRequestAddTrendSeries, trend, name)
                         : nullptr;
}

CX3DNodeBase *qmrAdd3DSeriesByNode(CX3DHandler *page, CX3DNodeBase *chart, const char16_t *name) {
  return name != nullptr ? NodeFromPage<CX3DNodeBase>(page, kRequest3DAddSeries, chart, name)
                         : nullptr;
}

void qmrDeleteObjectByName(CSvgHandler *page, const char16_t *id) {
  if (id != nullptr)
    PostOnPage(page, kRequestDeleteObjectByName, id);
}

void qmrDeleteObjectByNode(CSvgHandler *page, CSvgNodeBase *node) {
  PostOnPage(page, kRequestDeleteObject, node);
}

void qmrDeleteAllObject(CSvgHandler *page) {
  PostOnPage(page, kRequestDeleteAllObjects, nullptr);
}

void qmrDeleteUseObjectByHref(CSvgHandler *page, const char16_t *href) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && page != nullptr && href != nullptr)
    project->SendRequest(kRequestDeleteObjectByHref, href, nullptr, nullptr, page);
}

void qmrDelete3DObjectByNode(CX3DHandler *page, CX3DNodeBase *node) {
  if (node != nullptr)
    PostOnPage(page, kRequest3DDeleteShape, node);
}

CSvgNodeBase *qmrGetObjectById(CSvgHandler *page, const char16_t *id) {
  return id != nullptr ? NodeFromPage<CSvgNodeBase>(page, kRequestGetObjectById, id) : nullptr;
}

CX3DNodeBase *qmrGet3DObjectById(CX3DHandler *page, const char16_t *id) {
  return id != nullptr ? NodeFromPage<CX3DNodeBase>(page, kRequest3DGetObjectById, id) : nullptr;
}

CSvgNodeBase *qmrGetDefsSymbolById(CSvgHandler *page, const char16_t *name) {
  return name != nullptr ? NodeFromPage<CSvgNodeBase>(page, kRequestGetSymbolNode, name) : nullptr;
}

void qmrChangePicture(const char16_t *viewId, const char16_t *pageName) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && viewId != nullptr && pageName != nullptr)
    project->SendRequest(kRequestChangePicture, viewId, pageName, nullptr, nullptr);
}

void qmrChangePictureAsync(const char16_t *viewId, const char16_t *pageName) {
  CQMRProject *project = GetActiveProject();
  if (project != nullptr && viewId != nullptr && pageName != nullptr)
    project->PostRequest(kRequestChangePictureAsync, viewId, pageName, nullptr, nullptr);
}

bool qmrSetHmiComponent(CQMRView *view, const char16_t *fileName, const char16_t *component) {
  IDrawScrollView *window = ComponentWindow(view);
  if (window == nullptr || fileName == nullptr || component == nullptr)
    return false;
  // A library that is not loaded leaves the view without a page, which its engine tells.
  ShowComponent(*view, *window, GetActiveProject()->GetHmiHandler().GetHmiClass(fileName),
                component);
  return true;
}

bool qmrSetLogicComponent(CQMRView *view, const char16_t *fileName, const char16_t *component) {
  IDrawScrollView *window = ComponentWindow(view);
  if (window == nullptr || fileName == nullptr || component == nullptr)
    return false;
  CQMRProject *project = GetActiveProject();
  CSvgHandler *library = project->GetLogicHandler().GetLogicClass(fileName);
  if (library == nullptr) {
    CString message;
    message.Format(u"error : Set logic component(%s). %s - Could not find svg file.", component,
                   fileName);
    project->ReportMessage(message, CString());
    return false;
  }
  ShowComponent(*view, *window, library, component);
  return true;
}

} // extern "C"
