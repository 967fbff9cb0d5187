/*
 * Builds the concrete windows behind the library's factory interfaces. The factory methods test
 * CanMakeWindows first, and the active project where the window works on one; a failed test gives
 * nullptr or false. Where a method installs the wx host, it does so after these tests, so a
 * refused call installs nothing. The plot and math table calls take another path: they may arrive
 * on the project's worker, so they ask only for a project and a running GUI application, then hand
 * a thread object to the project.
 */
#include "sdk/dialogs/DialogWindowFactory.h"

#include "platform/WxUiHost.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/dialogs/DlgDBTrend.h"
#include "sdk/dialogs/DlgDeviceList.h"
#include "sdk/dialogs/DlgEquationEditor.h"
#include "sdk/dialogs/DlgRuntimeDebug.h"
#include "sdk/dialogs/DlgRuntimeWin.h"
#include "sdk/dialogs/DlgSymbolTable.h"
#include "sdk/dialogs/DlgTransferProperty.h"
#include "sdk/dialogs/DlgUserList.h"
#include "sdk/dialogs/PlotThread.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/app.h>
#include <wx/window.h>

std::unique_ptr<IDlgDBTrend>
CDialogWindowFactory::CreateDBTrend(void *parent, int kind, const CString &names, CDBManager *db) {
  // Read once, so the test below and the window made later see the same project.
  CQMRProject *project = GetActiveProject();
  if (!CanMakeWindows() || project == nullptr)
    return nullptr;
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CDBTrendWindow>(project, parent, kind, names, db);
}

std::unique_ptr<IDlgEquationEditor> CDialogWindowFactory::CreateEquationEditor(void *parent) {
  CQMRProject *project = GetActiveProject();
  if (!CanMakeWindows() || project == nullptr)
    return nullptr;
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CEquationEditorWindow>(project, parent);
}

std::unique_ptr<IDlgRuntimeDebug> CDialogWindowFactory::CreateRuntimeDebug() {
  if (!CanMakeWindows())
    return nullptr;
  // The text thread's appends reach the window through the wx event loop.
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CDlgRuntimeDebug>();
}

bool CDialogWindowFactory::ShowTransferPropertyDialog(CSvgNodeBase *link) {
  if (!CanMakeWindows())
    return false;
  // The leading :: picks the free function; without it the one-argument member of the same name
  // would be found. The link is passed on untested.
  return ::ShowTransferPropertyDialog(nullptr, link);
}

std::unique_ptr<ISymbolTable> CDialogWindowFactory::CreateSymbolTable(IDrawScrollView *owner,
                                                                     void *window,
                                                                     CSvgNodeBase *node, int kind) {
  if (!CanMakeWindows() || node == nullptr || (kind != DEF_NODE_USE && kind != DEF_NODE_PG_LINK))
    return nullptr;
  qm::WxUiHost::InstallIfNone();
  // The static_cast cannot check anything: window must have been a wxWindow pointer when it became
  // void.
  return std::make_unique<CSymbolTableWindow>(owner, static_cast<wxWindow *>(window), node, kind);
}

std::unique_ptr<IPopupDialog> CDialogWindowFactory::CreatePopupDialog(void *) {
  if (!CanMakeWindows())
    return nullptr;
  return std::make_unique<CDlgRuntimeWin>();
}

std::unique_ptr<IDBListWindow> CDBListDialogFactory::CreateListWindow(DBListKind kind,
                                                                      CDBManager &owner) {
  // This class does not derive from CViewWindowFactory, so the test is called by its qualified
  // name.
  if (!CViewWindowFactory::CanMakeWindows())
    return nullptr;
  qm::WxUiHost::InstallIfNone();
  if (kind == DBListKind::UserList)
    return std::make_unique<CDlgUserList>(owner);
  if (kind == DBListKind::DeviceList)
    return std::make_unique<CDlgDeviceList>(owner);
  // Any kind other than the two tested above ends here, including one added to DBListKind later.
  return std::make_unique<CDlgDBTable>(owner);
}

namespace {

// Scripts ask for these windows on the project's worker: the windows themselves are made
// later on the user-interface thread, so only a running wx application is asked for.
bool CanOpenLater(CQMRProject *project) {
  // wxTheApp is null before an application exists, so it is tested before IsGUI is called on it.
  if (project == nullptr || wxTheApp == nullptr || !wxTheApp->IsGUI())
    return false;
  qm::WxUiHost::InstallIfNone();
  return true;
}

} // namespace

void CVarixDialogWindows::CreatePlotThread(CQMRProject *project, std::vector<Varix> series,
                                           std::vector<CString> styles, VarixPlotKind kind) {
  if (!CanOpenLater(project))
    return;
  // The project takes ownership of the thread object. Both vectors are by-value parameters, so
  // they can be moved on without another copy.
  project->CreatePlotThread(
      std::make_unique<CPlotThread>(project, std::move(series), std::move(styles), int(kind)));
}

void CVarixDialogWindows::CreateMathTableThread(CQMRProject *project, std::vector<Varix> tables) {
  if (!CanOpenLater(project))
    return;
  project->CreateMathTableThread(std::make_unique<CMathTableThread>(project, std::move(tables)));
}
