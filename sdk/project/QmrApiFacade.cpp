// The view exports of the C API that make, remove and place views (as rendezvous with the
// worker), switch their edit mode, activate them, reset their render objects and register the
// host's mouse callbacks; and the rendezvous in which a host does its own work on the project.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"

namespace {

// Request 41 (2D) or 201 (3D): the view is made on the calling thread while the worker is
// parked.
CQMRView *CreateViewOfType(int code, QmrWindow window, int type) {
  // Without an active project there is no worker to park, so the caller gets null and no request
  // is made.
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return nullptr;
  CQMRView *view = nullptr;
  // The lambda writes to a local by reference, so it must not run after this function returns.
  // Whether the rendezvous succeeded is not looked at: the view simply stays null if the work did
  // not run.
  project->Rendezvous(code, [&] {
    // The active project is read again inside the rendezvous; if it has been cleared since the
    // first check, no view is made.
    if (CQMRProject *active = GetActiveProject())
      view = active->CreateView(window, type);
  });
  return view;
}

// A null view is ignored, and the callback is passed on unchecked, null included.
void SetMouse(CQMRView *view, IDrawScrollView::MouseSlot slot, QmrMouseCallBack callback) {
  if (view != nullptr)
    view->SetMouseCallBack(slot, callback);
}

} // namespace

extern "C" {

// Type 0 asks for a 2D view, type 1 below for a 3D one; the request code and the type must agree.
CQMRView *qmrCreateView(QmrWindow window) {
  return CreateViewOfType(kRequestCreateView, window, 0);
}

CQMRView *qmrCreate3DView(QmrWindow window) {
  return CreateViewOfType(kRequestCreate3DView, window, 1);
}

// The active project supplies the worker to park, but the view is removed from the project it
// names as its own. A view that names none is left alone.
void qmrDestoryView(CQMRView *view) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  project->Rendezvous(kRequestDestroyView, [view] {
    if (CQMRProject *owner = view->GetProject())
      owner->RemoveView(view);
  });
}

void qmrSetWindowPos(CQMRView *view, int x, int y, int width, int height) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  project->Rendezvous(kRequestSetWindowPos, [&] { view->SetWindowPos(x, y, width, height); });
}

// The result says whether fn ran. The context is handed through untouched and must stay valid
// until the call returns.
bool qmrRunWhileWorkerParked(void (*fn)(void *context), void *context) {
  if (fn == nullptr)
    return false;
  CQMRProject *project = GetActiveProject();
  // With no project there is no worker to hold off, so the work runs directly on the caller's
  // thread and counts as done.
  if (project == nullptr) {
    fn(context);
    return true;
  }
  return project->Rendezvous(kRequestParkedWork, [&] { fn(context); });
}

void qmrSetEditOperationMode(CQMRView *view, bool edit) {
  if (view != nullptr)
    view->SetEditOperationMode(edit);
}

bool qmrGetEditOperationMode(CQMRView *view) {
  return view != nullptr && view->GetEditOperationMode();
}

void qmrSetRenderObjectReset(CQMRView *view) {
  if (view == nullptr || view->GetDrawScrollView() == nullptr)
    return;
  // A view may have no render engine; the reset is then dropped without a word.
  if (IDirect2DHandler *engine = view->GetDrawScrollView()->GetRenderEngine())
    engine->SetRenderObjectReset();
}

void qmrSetLButtonDownCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::LButtonDown, callback);
}
void qmrSetLButtonUpCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::LButtonUp, callback);
}
void qmrSetRButtonDownCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::RButtonDown, callback);
}
void qmrSetRButtonUpCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::RButtonUp, callback);
}
void qmrSetMButtonDownCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::MButtonDown, callback);
}
void qmrSetMButtonUpCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::MButtonUp, callback);
}
void qmrSetMouseMoveCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::MouseMove, callback);
}
void qmrSetLButtonDblClkCallBack(CQMRView *view, QmrMouseCallBack callback) {
  SetMouse(view, IDrawScrollView::MouseSlot::LButtonDblClk, callback);
}
// The wheel callback has a type of its own, so it cannot go through SetMouse and its slots.
void qmrSetMouseWheelCallBack(CQMRView *view, QmrMouseWheelCallBack callback) {
  if (view != nullptr)
    view->SetMouseWhellCallBack(callback);
}

void qmrSetRenderObjectPreReset(CQMRView *view) {
  if (view != nullptr)
    view->SetRenderObjectPreReset();
}

// The view is activated first and then recorded as the active project's active view. Without an
// active project the view is still activated.
void qmrActivateView(CQMRView *view) {
  if (view == nullptr)
    return;
  view->ActivateView();
  if (CQMRProject *project = GetActiveProject())
    project->SetActiveView(view);
}

void qmrDeactivateView(CQMRView *view) {
  if (view != nullptr)
    view->DeActivateView();
}

void qmrOnMouseWheel(CQMRView *view, unsigned flags, short delta, QmrPoint point) {
  if (view != nullptr)
    view->OnMouseWheel(flags, delta, point.x, point.y);
}

bool qmrSetSvgView(CQMRView *view, CSvgHandler *page) {
  return view != nullptr && page != nullptr && view->SetSvgPageHandler(page);
}

// Takes the same path as any other page; nothing here checks that the page is marked external.
bool qmrSetSvgExternalPageView(CQMRView *view, CSvgHandler *page) {
  return qmrSetSvgView(view, page);
}

} // extern "C"
