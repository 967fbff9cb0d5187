// The project's side of its views: the runtime window that a view is named after.
#include "sdk/project/QMRProject.h"

#include "sdk/svg/SvgNodePgWindow.h"

CSvgNodePgWindow *CQMRProject::FindRuntimeWindow(const CString &id) {
  std::lock_guard lock(m_runtimeWindowMutex);
  for (const auto &window : m_runtimeWindows)
    if (CString(window->Get_id()) == id)
      return window.get();
  return nullptr;
}
