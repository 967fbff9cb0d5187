// The pop-up trend exports of the C API: rendezvous, so that the windows are made and
// destroyed on the caller's thread while the worker waits.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"

extern "C" {

QmrWindow qmrCreatePopupTrend(int kind, const char16_t *variables, int x, int y, int width,
                              int height) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return nullptr;
  const CString text(variables != nullptr ? variables : u"");
  IDlgDBTrend *window = nullptr;
  project->Rendezvous(kRequestCreatePopupTrend, [&] {
    if (CQMRProject *active = GetActiveProject())
      window = active->CreateDBTrendWindow(kind, text, x, y, width, height);
  });
  return window;
}

void qmrDestoryPopupTrend(QmrWindow trend) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  project->Rendezvous(kRequestCloseToolWindows, [trend] {
    if (CQMRProject *active = GetActiveProject())
      active->DestroyDBTrendWindow(static_cast<IDlgDBTrend *>(trend));
  });
}

void qmrDestoryAllPopupTrend(void) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  project->Rendezvous(kRequestCloseToolWindows, [] {
    if (CQMRProject *active = GetActiveProject())
      active->DestroyAllDBTrendWindows();
  });
}

} // extern "C"
