// The explorer's item commands that the main frame carries out: saving, removing and opening
// the project's files, opening, adding, deleting and duplicating library symbols, and adding a
// task.
#include "app/CommandIds.h"
#include "app/FileView.h"

#include "app/DlgAddTask.h"
#include "app/DlgProjectProperties.h"
#include "app/ObjectToolBar.h"
#include "app/PropertiesWnd.h"
#include "app/ViewTree.h"

#include "platform/File.h"
#include "sdk/quillmar/QmrApi.h"

namespace {

// Several command ids share one action and differ only in the kind their row carries, so
// RunFrameItemCommand needs one case per action. A new action needs a case there as well as its
// row.
enum class Act {
  Save,
  Remove,
  OpenPicture,
  OpenStyle,
  OpenSymbol,
  OpenTaskSymbol,
  SymbolProperties,
  DeleteSymbol,
  Duplicate,
  AddSymbol,
  AddStyle,
  ConnectionPin
};

struct ItemCommand {
  int command;
  Act act;
  ProjectFileKind kind;
};

constexpr ProjectFileKind kPicture = ProjectFileKind::Picture;
constexpr ProjectFileKind kHmi = ProjectFileKind::HmiLibrary;
constexpr ProjectFileKind kLogic = ProjectFileKind::LogicLibrary;
constexpr ProjectFileKind kStyle = ProjectFileKind::Style;
constexpr ProjectFileKind kGlobal = ProjectFileKind::Global;

// The library of an HMI or logic symbol item, from its library item's text.
CString SymbolLibraryPath(ProjectFileKind kind, const CString &library) {
  // For kHmi and "Hmi.svg" this gives library\hmi\Hmi.svg. Every kind other than kHmi falls to the
  // logic folder, so only the two library kinds may be passed.
  return (kind == kHmi ? u"library\\hmi\\" : u"library\\logic\\") + library;
}

// The table serves twice: BindFrameItemCommands binds a handler for each row, and
// RunFrameItemCommand looks up the action and kind by id. Keep the ids unique, since a second row
// with the same id would hide the first in that lookup.
constexpr ItemCommand kItemCommands[] = {
    {ID_SAVE_PICTURE, Act::Save, kPicture},
    {ID_SAVE_HMI_LIBRARY, Act::Save, kHmi},
    {ID_SAVE_LOGIC_LIBRARY, Act::Save, kLogic},
    {ID_SAVE_STYLE, Act::Save, kStyle},
    {ID_SAVE_GLOBAL, Act::Save, kGlobal},
    {ID_REMOVE_PICTURE, Act::Remove, kPicture},
    {ID_REMOVE_HMI_LIBRARY, Act::Remove, kHmi},
    {ID_REMOVE_LOGIC_LIBRARY, Act::Remove, kLogic},
    {ID_REMOVE_STYLE, Act::Remove, kStyle},
    {ID_REMOVE_GLOBAL, Act::Remove, kGlobal},
    {ID_OPEN_PICTURE, Act::OpenPicture, kPicture},
    {ID_OPEN_STYLE, Act::OpenStyle, kStyle},
    {ID_OPEN_HMI_SYMBOL, Act::OpenSymbol, kHmi},
    {ID_OPEN_LOGIC_SYMBOL, Act::OpenSymbol, kLogic},
    {ID_OPEN_TASK_SYMBOL, Act::OpenTaskSymbol, kLogic},
    {ID_HMI_SYMBOL_PROPERTIES, Act::SymbolProperties, kHmi},
    {ID_LOGIC_SYMBOL_PROPERTIES, Act::SymbolProperties, kLogic},
    {ID_DELETE_HMI_SYMBOL, Act::DeleteSymbol, kHmi},
    {ID_DELETE_LOGIC_SYMBOL, Act::DeleteSymbol, kLogic},
    {ID_DUPLICATE_HMI_SYMBOL, Act::Duplicate, kHmi},
    {ID_DUPLICATE_LOGIC_SYMBOL, Act::Duplicate, kLogic},
    {ID_ADD_HMI_SYMBOL, Act::AddSymbol, kHmi},
    {ID_ADD_LOGIC_NODE, Act::AddSymbol, kLogic},
    {ID_ADD_STYLE, Act::AddStyle, kStyle},
    {ID_ADD_LOGIC_CONNECTION_PIN, Act::ConnectionPin, kLogic},
};

} // namespace

// The handlers pass on the id the event carries instead of capturing their row, so they all lead
// to the same lookup.
void CFileView::BindFrameItemCommands() {
  for (const ItemCommand &row : kItemCommands)
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &event) { RunFrameItemCommand(event.GetId()); },
        row.command);
  // These two commands stay out of the table because they work without a selected item, while
  // RunFrameItemCommand returns early when nothing is selected.
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { AddTask(); }, ID_ADD_TASK);
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent &) {
        CDlgProjectProperties dialog(this);
        dialog.ShowModal();
      },
      ID_PROJECT_PROPERTIES);
}

void CFileView::RefreshSymbolPane(ProjectFileKind kind) {
  IExplorerHost *host = m_pHost;
  if (host == nullptr)
    return;
  host->ShowSymbolPane(kind);
  CObjectToolBar *pane =
      host->GetSymbolPane(kind == kHmi ? ID_VIEW_HMI_SYMBOLS : ID_VIEW_LOGIC_SYMBOLS);
  if (kind == kHmi)
    pane->FillHmiLibraries(host->IsProjectLoaded());
  else
    pane->FillLogicLibraries(host->IsProjectLoaded());
  // The symbol pane shown and filled again takes the keyboard with it; it stays with the
  // explorer the command came from, where the frame's keys work.
  m_pTree->SetFocus();
}

void CFileView::AddTask() {
  CDlgAddTask dialog(this, qm::ExecutableFolder() + u"plugin\\");
  if (dialog.ShowModal() != wxID_OK)
    return;
  // A cancelled dialog and a refused task both leave without a message and before any refill, so
  // the tree and the panes stay as they were.
  if (!qmrAddTask(dialog.GetTaskId(), dialog.GetModule(), dialog.GetCycle(), -1,
                  u"THREAD_PRIORITY_NORMAL"))
    return;
  FillTaskBranch(qmrGetActiveProject());
  RefreshSymbolPane(kHmi);
  RefreshSymbolPane(kLogic);
}

void CFileView::RunFrameItemCommand(int command) {
  const ItemCommand *row = nullptr;
  // The search runs through the whole table, so the last matching row wins; an unknown id leaves
  // row null and the command does nothing.
  for (const ItemCommand &candidate : kItemCommands)
    if (candidate.command == command)
      row = &candidate;
  IExplorerHost *host = m_pHost;
  const wxTreeItemId item = m_pTree->GetSelection();
  if (row == nullptr || host == nullptr || !item.IsOk())
    return;
  // Both texts are taken before the action runs, because deleting the item or refilling its branch
  // ends the life of the item id. For a symbol, parent is its library's text.
  const CString text = TextOf(item);
  const CString parent = ParentText(item, 1);
  switch (row->act) {
  case Act::Save:
    host->SaveProjectFileInPlace(row->kind, text);
    UpdateItemModifiedMark(item, false);
    break;
  case Act::Remove:
    // A false result leaves the tree untouched.
    if (!host->RemoveProjectFile(row->kind, text))
      break;
    // Deleting a library item takes its symbol items with it, and the symbol pane is then refilled
    // to match. For the other kinds the host refreshes the branch.
    if (IsSymbolLibrary(row->kind)) {
      m_pTree->Delete(item);
      RefreshSymbolPane(row->kind);
    } else {
      host->RefreshBranch(row->kind);
    }
    break;
  case Act::OpenPicture:
    host->OpenPageFile(text);
    host->UpdateRibbonCategories();
    break;
  case Act::OpenStyle:
    host->LoadStyleFile(text);
    break;
  case Act::OpenSymbol: {
    // For Lamp under Hmi.svg the path is library\hmi\Hmi.svg and the symbol is Lamp; the
    // properties pane gets the same pair as the editor.
    const CString path = SymbolLibraryPath(row->kind, parent);
    if (row->kind == kHmi)
      host->OpenHmiSymbol(path, text);
    else
      host->OpenLogicSymbol(path, text);
    host->GetPropertiesWnd()->ShowSymbol(path, text, row->kind);
    break;
  }
  // A symbol under Lib.svg of a task item Task1 gives task\Task1\Lib.svg. The row's kind is
  // kLogic, so the properties pane treats it as a logic symbol.
  case Act::OpenTaskSymbol: {
    // The task's library: its folder from the task item, the library item's text after it.
    const CString path = u"task\\" + ParentText(item, 2) + u"\\" + parent;
    host->OpenLogicSymbol(path, text);
    host->GetPropertiesWnd()->ShowSymbol(path, text, row->kind);
    break;
  }
  case Act::SymbolProperties:
    host->GetPropertiesWnd()->ShowSymbol(SymbolLibraryPath(row->kind, parent), text, row->kind);
    break;
  case Act::DeleteSymbol: {
    // The two deletes take the library in different forms: the HMI one gets the bare text, such as
    // Hmi.svg, the logic one the path, such as library\logic\Logic.svg.
    const bool deleted = row->kind == kHmi
                             ? host->DeleteHmiSymbol(parent, text)
                             : host->DeleteLogicSymbol(CString(u"library\\logic\\") + parent, text);
    if (!deleted)
      break;
    // The library is fetched before the delete, since a deleted item can no longer be asked for
    // its parent. The mark goes on the library because that is the file that changed.
    const wxTreeItemId library = m_pTree->GetItemParent(item);
    m_pTree->Delete(item);
    UpdateItemModifiedMark(library, true);
    RefreshSymbolPane(row->kind);
    break;
  }
  case Act::Duplicate:
    if (row->kind == kHmi)
      host->DuplicateHmiSymbol(parent, text);
    else
      host->DuplicateLogicSymbol(parent, text);
    break;
  case Act::AddSymbol: {
    const CString name =
        row->kind == kHmi ? host->CreateHmiSymbol(text) : host->CreateLogicNodeSymbol(text);
    // An empty name means no symbol was made, so nothing is marked or added.
    if (name.IsEmpty())
      break;
    UpdateItemModifiedMark(item, true);
    const wxTreeItemId added = AppendItem(item, name, row->kind == kHmi ? 9 : 7);
    m_pTree->Expand(item);
    // Sorting moves the items but keeps their ids, so added still names the new symbol when it is
    // selected.
    m_pTree->SortChildren(item);
    m_pTree->SelectItem(added);
    break;
  }
  case Act::AddStyle:
    if (host->CreateStyle(text))
      host->RefreshBranch(kStyle);
    break;
  case Act::ConnectionPin:
    host->SelectConnectionPinSymbol(parent, text);
    break;
  }
}
