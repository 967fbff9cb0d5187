// The view exports of the C API: redraws, window state, zoom, canvas, colours and positions.
// Each forwards to the view, which runs what changes the page or the engine on the worker.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"

namespace {

// The view when it is given and, for exports that need one, a project is active.
CQMRView *WithProject(CQMRView *view) {
  // Checks only that some project is active, not that the view belongs to it. Null covers both
  // failures, so callers need a single test.
  return view != nullptr && GetActiveProject() != nullptr ? view : nullptr;
}

} // namespace

extern "C" {

void qmrUpdateScreen(CQMRView *view) {
  if (view != nullptr)
    view->UpdateScreen();
}

int64_t qmrGetCursorPos(void) {
  // Without an active project the answer is 0.
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetPointerPositionPacked() : 0;
}

void qmrInvalidateView(CQMRView *view) {
  if (view != nullptr)
    view->InvalidateView();
}

void qmrSetComponentMode(CQMRView *view, bool on) {
  if (view != nullptr)
    view->SetComponentMode(on);
}

void qmrSetViewID(CQMRView *view, const char16_t *id) {
  // A null id is ignored and the view keeps the one it has.
  if (view != nullptr && id != nullptr)
    view->SetViewId(id);
}

void qmrSetRuntimeView(CQMRView *view, bool runtime) {
  if (view != nullptr)
    view->SetIsRuntimeView(runtime);
}

void qmrUpdateViewSymbol(CQMRView *view) {
  if (view != nullptr)
    view->UpdateViewSymbol();
}

void qmrSetWindowCenter(CQMRView *view) {
  if (CQMRView *given = WithProject(view))
    given->SetWindowCenter();
}

void qmrSetZoomScale(CQMRView *view, float scale) {
  if (view != nullptr)
    view->SetZoomScale(scale);
}

float qmrGetZoomScale(CQMRView *view) {
  // Without a view the scale is 1, which changes nothing when a caller multiplies or divides by
  // it. The canvas sizes below give 0 in that case.
  return view != nullptr ? view->GetZoomScale() : 1.0f;
}

void qmrSetCanvasSize(CQMRView *view, float width, float height) {
  if (view != nullptr)
    view->SetCanvasSize(width, height);
}

float qmrGetCanvasWidth(CQMRView *view) {
  return view != nullptr ? view->GetCanvasWidth() : 0.0f;
}

float qmrGetCanvasHeight(CQMRView *view) {
  return view != nullptr ? view->GetCanvasHeight() : 0.0f;
}

void qmrSetMoveCanvas(CQMRView *view, float x, float y) {
  if (view != nullptr)
    view->SetMoveCanvas(x, y);
}

void qmrGetMoveCanvas(CQMRView *view, float *x, float *y) {
  // Without a view, x and y are not written, so a caller has to set them beforehand if it reads
  // them regardless.
  if (view != nullptr)
    view->GetMoveCanvas(x, y);
}

void qmrSetMove3DCanvas(CQMRView *view, float x, float y, float z) {
  // Unlike the 2D move above, this does nothing unless a project is active.
  if (CQMRView *given = WithProject(view))
    given->SetMove3DCanvas(x, y, z);
}

void qmrSetCanvasColor(CQMRView *view, int red, int green, int blue) {
  // The casts wrap instead of clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
  if (CQMRView *given = WithProject(view))
    given->SetCanvasColor(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                          static_cast<unsigned char>(blue));
}

void qmrSetWindowColor(CQMRView *view, int red, int green, int blue) {
  // Only the low byte of each component counts.
  if (CQMRView *given = WithProject(view))
    given->SetWindowColor(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                          static_cast<unsigned char>(blue));
}

QmrPointF qmrGetLocalPosition(CQMRView *view, QmrPoint point) {
  // The fallback 0, 0 is also an ordinary position, so a caller cannot tell a missing view or
  // project from the result.
  if (CQMRView *given = WithProject(view))
    return given->GetLocalPosition(point);
  return QmrPointF{0.0f, 0.0f};
}

void qmrSetDefaultWheelControl(CQMRView *view, bool on) {
  if (view != nullptr)
    view->SetDefaultWheelControl(on);
}

void qmrSaveImageToFile(CQMRView *view, const char16_t *path, const char16_t *format) {
  CQMRProject *project = GetActiveProject();
  // The path is required, but a null format is let through and handed on as it is.
  if (project == nullptr || view == nullptr || path == nullptr)
    return;
  // The request goes to the active project, with the view as its last argument. SendRequest waits,
  // so the caller's texts need to last only for this call.
  project->SendRequest(kRequestSaveImage, path, format, nullptr, view);
}

} // extern "C"
