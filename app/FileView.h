#pragma once
// The project explorer pane: the open project as a tree of its tasks, global files, libraries
// with their symbols, pages and style files. The tree has no model of its own: every command
// rebuilds the path it needs from the texts of an item and its ancestors.
#include "app/CommandIds.h"
#include "app/ExplorerHost.h"
#include "app/ExplorerPopup.h"

#include "platform/String.h"

#include <wx/panel.h>
#include <wx/treebase.h>

#include <vector>

class CQMRProject;
class CViewTree;
class wxImageList;
class wxContextMenuEvent;
class wxTreeEvent;

// Item data of the explorer's items that are not files.
inline constexpr int kItemDataStruct = 5;
inline constexpr int kItemDataVariable = 6;
inline constexpr int kItemDataStyleClass = 38;

// Rename kinds: what the item being renamed is.
enum class RenameKind {
  None = -1,
  Page,
  HmiLibrary,
  LogicLibrary,
  StyleFile,
  GlobalFile,
  HmiSymbol,
  LogicSymbol
};

class CFileView : public wxPanel {
public:
  // host: the frame that owns the pane (borrowed), or null.
  CFileView(wxWindow *parent, wxWindowID id, IExplorerHost *host);
  ~CFileView() override;

  // Builds the whole tree into the empty tree; a null project does nothing.
  void FillProjectTree(CQMRProject *project);
  // Each rebuilds its branch in place; a missing branch item is told in a message box.
  void FillTaskBranch(CQMRProject *project);
  void FillGlobalBranch(CQMRProject *project);
  void FillHmiBranch(CQMRProject *project);
  void FillLogicBranch(CQMRProject *project);
  void FillPictureBranch(CQMRProject *project);
  void FillStyleBranch(CQMRProject *project);
  // Deletes every item (the project closed or is about to be refilled).
  void DeleteAllItems();

  // Highlights the item of a page or of a library symbol (HMI or logic) and makes it the
  // current and hot item; a missing branch or library, or another kind, changes nothing.
  void SelectFileItem(ProjectFileKind kind, CString path, const CString &symbolName);

  // The modified mark: a marked item is drawn in bold, so the text the commands read stays the
  // file's name. The project's mark set false clears every mark, since a saved project has no
  // modified file; an item's mark lasts until its branch is rebuilt.
  void UpdateModifiedMark(bool modified);
  void UpdateItemModifiedMark(const wxTreeItemId &item, bool modified);
  bool HasModifiedMark(const wxTreeItemId &item) const;

  // Pre-order search from start (depth 0) for exact text at exact depth.
  wxTreeItemId FindItemByText(const wxTreeItemId &start, const CString &text, int depth) const;
  wxTreeItemId FindChildByText(const wxTreeItemId &parent, const CString &text) const;
  int GetSelectedDepth() const;
  int GetDepth(const wxTreeItemId &item) const;
  int GetItemDataValue(const wxTreeItemId &item) const;

  // The click on an item (after the tree took the press): opens or shows what the item is.
  void OnTreeClick();
  // F2: starts renaming the current item when it is a file.
  void BeginRenameByBranch();
  void BeginRename(RenameKind kind);
  // The end of a label edit with the text typed.
  void CommitRename(const wxTreeItemId &item, const CString &typed);

  CViewTree *GetTree() const { return m_pTree; }

  // The item commands that act through the frame's file and symbol operations
  // (app/FileViewCommands.cpp), on the selected item.
  void RunFrameItemCommand(int command);
  // "Add Task" (33132): the task picker, then the task registered under the picked id, module
  // and cycle; the task branch and both symbol panes are refilled when it was added.
  void AddTask();
  // The commands of a task, its libraries and their symbols (app/FileViewTasks.cpp), on the
  // selected item.
  void RemoveTask();
  void NewTaskLibrary();
  void SaveTaskLibrary();
  void RemoveTaskLibrary();
  // A node (or link) symbol named in the name dialog; a name the library refuses adds no item.
  void NewTaskSymbol(bool link);
  void DeleteTaskSymbol();
  wxTreeItemId GetCurrentItem() const { return m_currentItem; }
  const CString &GetCurrentText() const { return m_strCurrentText; }
  RenameKind GetRenameKind() const { return m_renameKind; }
  // The item becomes the current and hot item, as a press on it makes it.
  void MakeCurrent(const wxTreeItemId &item);
  // The popup for a context menu at a point of the tree: the item hit there becomes the
  // selection first (a miss keeps it; wxDefaultPosition hits nothing).
  ExplorerPopup PopupAt(const wxPoint &treePoint);

private:
  wxTreeItemId AppendItem(const wxTreeItemId &parent, const CString &text, int image, int data = 0);
  wxTreeItemId FindBranch(const char16_t *path, const char16_t *message) const;
  // Empties a branch; the texts from below it down to the selection are returned when the
  // selection lay inside it, for SelectAgain to pick the same item once the branch is filled
  // again (or the nearest of its ancestors left).
  std::vector<CString> ClearBranch(const wxTreeItemId &branch);
  void SelectAgain(const wxTreeItemId &branch, const std::vector<CString> &below);
  CString TextOf(const wxTreeItemId &item) const;
  CString ParentText(const wxTreeItemId &item, int generations) const;
  void OnLeftDown(wxMouseEvent &event);
  void OnRightDown(wxMouseEvent &event);
  void OnKeyDown(wxKeyEvent &event);
  void OnContextMenu(wxContextMenuEvent &event);
  void OnPopupItem(wxCommandEvent &event);
  void OnRefreshGlobalItem(wxCommandEvent &event);
  void OnRenameCommand(wxCommandEvent &event);
  void OnDeleteVariable(wxCommandEvent &event);
  void OnDeleteStruct(wxCommandEvent &event);
  // The global file commands that open the variable and struct dialogs (FileViewGlobals.cpp).
  void BindGlobalDialogCommands();
  void OnNewStruct(wxCommandEvent &event);
  void OnAddGlobalVariable(wxCommandEvent &event);
  void OnModifyVariable(wxCommandEvent &event);
  void OnModifyStruct(wxCommandEvent &event);
  void OnAddGlobalFunction(wxCommandEvent &event);
  void BindFrameItemCommands();
  void BindTaskCommands();
  // The end of a symbol's rename: its id and every reference to it follow the typed text.
  void CommitSymbolRename(const wxTreeItemId &item, const CString &oldName, const CString &typed);
  // Shows the symbol pane of that kind (HMI or logic) and refills it with the project's.
  void RefreshSymbolPane(ProjectFileKind kind);
  void OnEndLabelEdit(wxTreeEvent &event);
  void OnItemDeleted(wxTreeEvent &event);

  IExplorerHost *m_pHost;
  CViewTree *m_pTree;
  wxImageList *m_pImages;
  wxTreeItemId m_currentItem;
  CString m_strCurrentText;
  RenameKind m_renameKind = RenameKind::None;
};
