/*
 * Builds page, 3D and runtime views, with or without a window as one test of the application and
 * the calling thread decides. Where windows can be made, the wx host is installed before the view
 * is constructed. The caller owns the view returned.
 */
#include "sdk/view/ViewWindowFactory.h"

#include "platform/WxUiHost.h"
#include "sdk/view/Draw3DView.h"
#include "sdk/view/DrawScrollView.h"
#include "sdk/view/RuntimView.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/window.h>

bool CViewWindowFactory::CanMakeWindows() {
  // The null test comes first because IsGUI() is called through the pointer.
  return wxTheApp != nullptr && wxIsMainThread() && wxTheApp->IsGUI();
}

std::unique_ptr<IDrawScrollView> CViewWindowFactory::CreateDrawScrollView(void *window) {
  if (!CanMakeWindows())
    return std::make_unique<CDrawScrollView>(nullptr);
  // Frames and posted window calls reach the window through the wx event loop.
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CDrawScrollView>(static_cast<wxWindow *>(window));
}

std::unique_ptr<IDraw3DView> CViewWindowFactory::CreateDraw3DView(void *window) {
  if (!CanMakeWindows())
    return std::make_unique<CDraw3DView>(nullptr);
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CDraw3DView>(static_cast<wxWindow *>(window));
}

std::unique_ptr<IRuntimView> CViewWindowFactory::CreateRuntimeView(CViewProjectServices *project,
                                                                   void *parent) {
  // Asked once, so the host installation and the choice of constructor follow the same answer.
  const bool windows = CanMakeWindows();
  if (windows)
    qm::WxUiHost::InstallIfNone();
  auto view = windows ? std::make_unique<CRuntimView>(project, static_cast<wxWindow *>(parent))
                      : std::make_unique<CRuntimView>(project, CRuntimView::kWindowless);
  // Runs for the windowless view too.
  view->OnInitDialog();
  return view;
}
