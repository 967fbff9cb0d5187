// The view exports of the C API that make, remove and place views (as rendezvous with the
// worker) and switch their edit mode.
#include "sdk/project/QmrApi.h"

#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"

namespace {

// Request 41 (2D) or 201 (3D): the view is made on the calling thread while the worker is
// parked.
CQMRView *CreateViewOfType(int code, QmrWindow window, int type) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return nullptr;
  CQMRView *view = nullptr;
  project->Rendezvous(code, [&] {
    if (CQMRProject *active = GetActiveProject())
      view = active->CreateView(window, type);
  });
  return view;
}

} // namespace

extern "C" {

CQMRView *qmrCreateView(QmrWindow window) {
  return CreateViewOfType(41, window, 0);
}

CQMRView *qmrCreate3DView(QmrWindow window) {
  return CreateViewOfType(201, window, 1);
}

void qmrDestoryView(CQMRView *view) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  project->Rendezvous(42, [view] {
    if (CQMRProject *owner = view->GetProject())
      owner->RemoveView(view);
  });
}

void qmrSetWindowPos(CQMRView *view, int x, int y, int width, int height) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  project->Rendezvous(96, [&] { view->SetWindowPos(x, y, width, height); });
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
  if (IDirect2DHandler *engine = view->GetDrawScrollView()->GetRenderEngine())
    engine->SetRenderObjectReset();
}

} // extern "C"
