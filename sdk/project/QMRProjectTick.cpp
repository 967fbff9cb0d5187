// The runtime tick: the visible pages follow the project's variables.
#include "sdk/project/QMRProject.h"

#include "sdk/project/QMRView.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgHandler.h"

void CQMRProject::RuntimeTick() {
  // Views change only while the worker is parked, so the copy stays valid for the tick.
  for (CQMRView *view : GetViews()) {
    if (view->GetViewType() == 0) {
      IDrawScrollView *window = view->GetDrawScrollView();
      CSvgHandler *page = window != nullptr ? window->GetPage() : nullptr;
      if (page == nullptr || page->GetSvgFileType() != 0)
        continue;
      if (!page->GetExternalSvgflag() && !window->GetIsRuntimeView() && view != GetActiveView())
        continue;
      page->ExecScriptEvent(page->GetRootObject(), 0);
      if (IDirect2DHandler *engine = window->GetRenderEngine())
        engine->Render();
    } else if (view->GetViewType() == 1) {
      IDraw3DView *window = view->GetDraw3DView();
      if (window != nullptr && window->GetX3DPage() != nullptr)
        window->RunTaskViewEvents();
    }
  }
}
