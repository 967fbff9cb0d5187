// The project service exports of the C API that open or close windows: page reload, the
// views' table windows, the database's list windows, the equation editor and the transfer
// property dialog.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"

extern "C" {

void qmrReloadPicture(CQMRView *view) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || view == nullptr)
    return;
  // The tables show the page that is about to be read again.
  view->RemoveAllTable();
  project->SendRequest(kRequestReloadPicture, view, nullptr, nullptr, nullptr);
}

void qmrCloseAllTable(void) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  project->Rendezvous(kRequestCloseToolWindows, [] {
    if (CQMRProject *active = GetActiveProject())
      active->CloseAllTable();
  });
}

void qmrShowUserList(void) {
  if (CQMRProject *project = GetActiveProject())
    project->GetDBManager().ShowUserList();
}

void qmrShowTagList(void) {
  if (CQMRProject *project = GetActiveProject())
    project->GetDBManager().ShowTagList();
}

void qmrShowDeviceList(void) {
  if (CQMRProject *project = GetActiveProject())
    project->GetDBManager().ShowDeviceList();
}

void qmrShowEquationEditor(void) {
  if (CQMRProject *project = GetActiveProject())
    project->ShowEquationEditor();
}

void qmrShowTransferProperty(CQMRView *view, CSvgNodeBase *link) {
  if (GetActiveProject() != nullptr && view != nullptr)
    view->ShowTransferProperty(link);
}

} // extern "C"
