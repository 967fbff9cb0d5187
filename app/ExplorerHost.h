#pragma once
// What the project explorer asks of the frame that owns it: opening and showing what an item
// names (pages, style files, a task, global variables and structs, style classes), the project
// files of its items, the library symbols of its library items, and the panes that follow them.

#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

class CDlgScriptEditor;
class CObjectToolBar;
class CPropertiesWnd;
class CQMRProject;
class CSvgNodeBase;

class IExplorerHost {
public:
  virtual ~IExplorerHost() = default;

  virtual bool IsProjectLoaded() const = 0;
  virtual CPropertiesWnd *GetPropertiesWnd() const = 0;
  // The symbol pane of that window id (ID_VIEW_HMI_SYMBOLS, ID_VIEW_LOGIC_SYMBOLS), or null.
  virtual CObjectToolBar *GetSymbolPane(int paneId) const = 0;
  // Brings the symbol pane of a kind (HMI or logic) to the front.
  virtual void ShowSymbolPane(ProjectFileKind kind) = 0;
  virtual void ShowLogicLibraryPane(CQMRProject *project) = 0;
  virtual void UpdateRibbonCategories() = 0;

  // What an item names, shown in its view or in the properties pane.
  virtual void SelectNode(CSvgNodeBase *node) = 0;
  virtual bool OpenPageFile(CString fileName) = 0;
  virtual bool LoadStyleFile(const CString &name) = 0;
  virtual void ShowTaskProperties(const CString &task) = 0;
  virtual void ShowVariableProperties(const CString &fileName, const CString &declaration) = 0;
  virtual void ShowStructProperties(const CString &fileName, const CString &structName,
                                    int fileKind) = 0;
  virtual void ShowResourceClassProperties(const CString &fileName, const CString &selector) = 0;
  // The script editor of a node's event: one per node and event.
  virtual CDlgScriptEditor *OpenScriptEditor(CSvgNodeBase *node, const CString &event,
                                             const CString &id, const CString &function,
                                             const CString &language) = 0;

  // The project files of the explorer's items.
  virtual bool SaveProjectFileInPlace(ProjectFileKind kind, const CString &name) = 0;
  virtual bool RemoveProjectFile(ProjectFileKind kind, const CString &name) = 0;
  virtual void RefreshBranch(ProjectFileKind kind) = 0;
  virtual bool CreateStyle(const CString &styleFile) = 0;
  // After a file was renamed on disk: the view showing it takes the new name.
  virtual bool UpdateRenamedPageView(const CString &oldName, const CString &newName) = 0;
  virtual bool UpdateRenamedHmiView(const CString &oldName, const CString &newName) = 0;
  virtual bool UpdateRenamedLogicView(const CString &oldName, const CString &newName) = 0;

  // Symbols of the libraries: HMI libraries named without their folder, logic libraries with it.
  virtual bool OpenLogicSymbol(const CString &library, const CString &symbol) = 0;
  virtual bool OpenHmiSymbol(const CString &library, const CString &symbol) = 0;
  virtual CString CreateLogicNodeSymbol(const CString &library) = 0;
  virtual CString CreateHmiSymbol(const CString &library) = 0;
  virtual bool DeleteLogicSymbol(const CString &library, const CString &symbol) = 0;
  virtual bool DeleteHmiSymbol(const CString &library, const CString &symbol) = 0;
  virtual void DuplicateLogicSymbol(const CString &library, const CString &symbol) = 0;
  virtual void DuplicateHmiSymbol(const CString &library, const CString &symbol) = 0;
  virtual void CloseSymbolViews(const CString &library, ProjectFileKind kind) = 0;
  // A library was saved: the symbol pane of its kind (HMI or logic) renders its icons anew.
  virtual void ShowSymbolLibrary(ProjectFileKind kind, const CString &libraryPath) = 0;
  // The active editor view's connection-pin mode for a logic symbol; false without a view.
  virtual bool SelectConnectionPinSymbol(const CString &library, const CString &symbol) = 0;
};
