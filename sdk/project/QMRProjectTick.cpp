// The runtime tick: the visible pages follow the project's variables.
#include "sdk/project/QMRProject.h"

#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgHandler.h"

#include <algorithm>
#include <vector>

namespace {

// Whether the page is new to the list of those walked this tick; it is added.
template <typename Page> bool FirstWalk(std::vector<const Page *> &walked, const Page *page) {
  if (std::find(walked.begin(), walked.end(), page) != walked.end())
    return false;
  walked.push_back(page);
  return true;
}

} // namespace

void CQMRProject::RuntimeTick() {
  // A page shown in several views (an editor tab and a runtime window) runs its tick work
  // once; each view still draws its frame.
  std::vector<const CSvgHandler *> walked2D;
  std::vector<const CX3DHandler *> walked3D;
  // Views change only while the worker is parked, so the copy stays valid for the tick.
  for (CQMRView *view : GetViews()) {
    if (view->GetViewType() == 0) {
      IDrawScrollView *window = view->GetDrawScrollView();
      CSvgHandler *page = window != nullptr ? window->GetPage() : nullptr;
      if (page == nullptr || page->GetSvgFileType() != ProjectFileKind::Picture)
        continue;
      if (!page->GetExternalSvgflag() && !window->GetIsRuntimeView() && view != GetActiveView())
        continue;
      if (FirstWalk(walked2D, page))
        page->ExecScriptEvent(page->GetRootObject(), TaskEvent::TaskView);
      if (IDirect2DHandler *engine = window->GetRenderEngine())
        engine->Render();
    } else if (view->GetViewType() == 1) {
      IDraw3DView *window = view->GetDraw3DView();
      CX3DHandler *page = window != nullptr ? window->GetX3DPage() : nullptr;
      if (page == nullptr)
        continue;
      if (FirstWalk(walked3D, page))
        window->RunTaskViewEvents();
      else if (IOpenGLHandler *renderer = window->GetRenderer())
        renderer->RenderFrame();
    }
  }
}
