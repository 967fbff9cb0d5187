#include "sdk/dialogs/DialogWindowFactory.h"

#include "platform/WxUiHost.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/dialogs/DlgRuntimeDebug.h"
#include "sdk/dialogs/DlgRuntimeWin.h"

std::unique_ptr<IDlgRuntimeDebug> CDialogWindowFactory::CreateRuntimeDebug() {
  if (!CanMakeWindows())
    return nullptr;
  // The text thread's appends reach the window through the wx event loop.
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CDlgRuntimeDebug>();
}

std::unique_ptr<IPopupDialog> CDialogWindowFactory::CreatePopupDialog(void *) {
  if (!CanMakeWindows())
    return nullptr;
  return std::make_unique<CDlgRuntimeWin>();
}

std::unique_ptr<IDBListWindow> CDBListDialogFactory::CreateListWindow(DBListKind kind,
                                                                      CDBManager &owner) {
  if (kind != DBListKind::TagList || !CViewWindowFactory::CanMakeWindows())
    return nullptr;
  qm::WxUiHost::InstallIfNone();
  return std::make_unique<CDlgDBTable>(owner);
}
