#pragma once
// The library's window factory with its dialogs: the view layer's page windows, plus the
// runtime message window and the runtime pop-up frame. Like the page windows, the dialogs are
// made only while a wx application runs and only on its user-interface thread.
#include "sdk/db/DBListWindows.h"
#include "sdk/varix/VarixWindows.h"
#include "sdk/view/ViewWindowFactory.h"

class CDialogWindowFactory : public CViewWindowFactory {
public:
  // A pop-up trend window of the active project, initialised (none without one), owned by
  // the host's window while it is a live window.
  std::unique_ptr<IDlgDBTrend> CreateDBTrend(void *parent, int kind, const CString &names,
                                             CDBManager *db) override;
  std::unique_ptr<IDlgRuntimeDebug> CreateRuntimeDebug() override;
  // The active project's equation editor, not shown yet (none without one), with the host's
  // window as parent while it is a live window.
  std::unique_ptr<IDlgEquationEditor> CreateEquationEditor(void *parent) override;
  // The frame takes no parent: the host's window is not used.
  std::unique_ptr<IPopupDialog> CreatePopupDialog(void *parent) override;
  // The transfer setup of a link, run modally; false for any other node and where windows
  // cannot be made.
  bool ShowTransferPropertyDialog(CSvgNodeBase *link) override;
  // The table window of a use or link on the page window's native window, shown.
  std::unique_ptr<ISymbolTable> CreateSymbolTable(IDrawScrollView *owner, void *window,
                                                  CSvgNodeBase *node, int kind) override;
};

// The list windows of the project database: the tag list, the user list and the device list.
// Made only where windows can be made.
class CDBListDialogFactory : public IDBListWindowFactory {
public:
  std::unique_ptr<IDBListWindow> CreateListWindow(DBListKind kind, CDBManager &owner) override;
};

// The array library's plot and table windows, kept in the project's lists; none is made for
// a call without project or where windows cannot be made.
class CVarixDialogWindows : public IVarixWindows {
public:
  void CreatePlotThread(CQMRProject *project, std::vector<Varix> series,
                        std::vector<CString> styles, VarixPlotKind kind) override;
  void CreateMathTableThread(CQMRProject *project, std::vector<Varix> tables) override;
};
