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
#include "sdk/project/QmrApi.h"

namespace {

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
  int kind; // a ProjectFileKind: 0 picture, 1 HMI, 2 logic, 3 style, 4 global
};

// The library of an HMI (1) or logic (2) symbol item, from its library item's text.
CString SymbolLibraryPath(int kind, const CString &library) {
  return (kind == 1 ? u"library\\hmi\\" : u"library\\logic\\") + library;
}

constexpr ItemCommand kItemCommands[] = {
    {ID_SAVE_PICTURE, Act::Save, 0},
    {ID_SAVE_HMI_LIBRARY, Act::Save, 1},
    {ID_SAVE_LOGIC_LIBRARY, Act::Save, 2},
    {ID_SAVE_STYLE, Act::Save, 3},
    {ID_SAVE_GLOBAL, Act::Save, 4},
    {ID_REMOVE_PICTURE, Act::Remove, 0},
    {ID_REMOVE_HMI_LIBRARY, Act::Remove, 1},
    {ID_REMOVE_LOGIC_LIBRARY, Act::Remove, 2},
    {ID_REMOVE_STYLE, Act::Remove, 3},
    {ID_REMOVE_GLOBAL, Act::Remove, 4},
    {ID_OPEN_PICTURE, Act::OpenPicture, 0},
    {ID_OPEN_STYLE, Act::OpenStyle, 3},
    {ID_OPEN_HMI_SYMBOL, Act::OpenSymbol, 1},
    {ID_OPEN_LOGIC_SYMBOL, Act::OpenSymbol, 2},
    {ID_OPEN_TASK_SYMBOL, Act::OpenTaskSymbol, 2},
    {ID_HMI_SYMBOL_PROPERTIES, Act::SymbolProperties, 1},
    {ID_LOGIC_SYMBOL_PROPERTIES, Act::SymbolProperties, 2},
    {ID_DELETE_HMI_SYMBOL, Act::DeleteSymbol, 1},
    {ID_DELETE_LOGIC_SYMBOL, Act::DeleteSymbol, 2},
    {ID_DUPLICATE_HMI_SYMBOL, Act::Duplicate, 1},
    {ID_DUPLICATE_LOGIC_SYMBOL, Act::Duplicate, 2},
    {ID_ADD_HMI_SYMBOL, Act::AddSymbol, 1},
    {ID_ADD_LOGIC_NODE, Act::AddSymbol, 2},
    {ID_ADD_STYLE, Act::AddStyle, 3},
    {ID_ADD_LOGIC_CONNECTION_PIN, Act::ConnectionPin, 2},
};

} // namespace

void CFileView::BindFrameItemCommands() {
  for (const ItemCommand &row : kItemCommands)
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &event) { RunFrameItemCommand(event.GetId()); },
        row.command);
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

void CFileView::RefreshSymbolPane(int kind) {
  IExplorerHost *host = m_pHost;
  if (host == nullptr)
    return;
  host->ShowSymbolPane(kind);
  CObjectToolBar *pane =
      host->GetSymbolPane(kind == 1 ? ID_VIEW_HMI_SYMBOLS : ID_VIEW_LOGIC_SYMBOLS);
  if (kind == 1)
    pane->FillHmiLibraries(host->IsProjectLoaded());
  else
    pane->FillLogicLibraries(host->IsProjectLoaded());
}

void CFileView::AddTask() {
  CDlgAddTask dialog(this, qm::ExecutableFolder() + u"plugin\\");
  if (dialog.ShowModal() != wxID_OK)
    return;
  if (!qmrAddTask(dialog.GetTaskId(), dialog.GetModule(), dialog.GetCycle(), -1,
                  u"THREAD_PRIORITY_NORMAL"))
    return;
  FillTaskBranch(qmrGetActiveProject());
  RefreshSymbolPane(1);
  RefreshSymbolPane(2);
}

void CFileView::RunFrameItemCommand(int command) {
  const ItemCommand *row = nullptr;
  for (const ItemCommand &candidate : kItemCommands)
    if (candidate.command == command)
      row = &candidate;
  IExplorerHost *host = m_pHost;
  const wxTreeItemId item = m_pTree->GetSelection();
  if (row == nullptr || host == nullptr || !item.IsOk())
    return;
  const CString text = TextOf(item);
  const CString parent = ParentText(item, 1);
  switch (row->act) {
  case Act::Save:
    host->SaveProjectFileInPlace(static_cast<ProjectFileKind>(row->kind), text);
    UpdateItemModifiedMark(item, false);
    break;
  case Act::Remove:
    if (!host->RemoveProjectFile(static_cast<ProjectFileKind>(row->kind), text))
      break;
    if (row->kind == 1 || row->kind == 2) {
      m_pTree->Delete(item);
      RefreshSymbolPane(row->kind);
    } else {
      host->RefreshBranch(static_cast<ProjectFileKind>(row->kind));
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
    const CString path = SymbolLibraryPath(row->kind, parent);
    if (row->kind == 1)
      host->OpenHmiSymbol(path, text);
    else
      host->OpenLogicSymbol(path, text);
    host->GetPropertiesWnd()->ShowSymbol(path, text, row->kind);
    break;
  }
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
    const bool deleted = row->kind == 1
                             ? host->DeleteHmiSymbol(parent, text)
                             : host->DeleteLogicSymbol(CString(u"library\\logic\\") + parent, text);
    if (!deleted)
      break;
    const wxTreeItemId library = m_pTree->GetItemParent(item);
    m_pTree->Delete(item);
    UpdateItemModifiedMark(library, true);
    RefreshSymbolPane(row->kind);
    break;
  }
  case Act::Duplicate:
    if (row->kind == 1)
      host->DuplicateHmiSymbol(parent, text);
    else
      host->DuplicateLogicSymbol(parent, text);
    break;
  case Act::AddSymbol: {
    const CString name =
        row->kind == 1 ? host->CreateHmiSymbol(text) : host->CreateLogicNodeSymbol(text);
    if (name.IsEmpty())
      break;
    UpdateItemModifiedMark(item, true);
    const wxTreeItemId added = AppendItem(item, name, row->kind == 1 ? 9 : 7);
    m_pTree->Expand(item);
    m_pTree->SortChildren(item);
    m_pTree->SelectItem(added);
    break;
  }
  case Act::AddStyle:
    if (host->CreateStyle(text))
      host->RefreshBranch(ProjectFileKind::Style);
    break;
  case Act::ConnectionPin:
    host->SelectConnectionPinSymbol(parent, text);
    break;
  }
}
