// The view exports of the C API: redraws and the pointer position.
#include "sdk/project/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"

namespace {

constexpr int kRequestRender = 27;

} // namespace

extern "C" {

void qmrUpdateScreen(CQMRView *view) {
  if (view == nullptr || view->GetProject() == nullptr)
    return;
  CQMRProject *project = view->GetProject();
  if (IDrawScrollView *window = view->GetDrawScrollView()) {
    if (!project->HasWorker()) {
      if (IDirect2DHandler *engine = window->GetRenderEngine())
        engine->Render();
      return;
    }
    project->PostRequest(kRequestRender, nullptr, nullptr, nullptr, window);
  }
}

int64_t qmrGetCursorPos(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetPointerPositionPacked() : 0;
}

} // extern "C"
