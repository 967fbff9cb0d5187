// The explorer's item commands that the main frame carries out: saving, removing and opening
// the project's files, opening, adding, deleting and duplicating library symbols, and adding a
// task.
#include "app/FileView.h"

#include "app/DlgAddTask.h"
#include "app/DlgProjectProperties.h"
#include "app/MainFrame.h"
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
constexpr int ID_ADD_TASK = 33132;
constexpr int ID_PROJECT_PROPERTIES = 32829;

// The library of an HMI (1) or logic (2) symbol item, from its library item's text.
CString SymbolLibraryPath(int kind, const CString &library) {
  return (kind == 1 ? u"library\\hmi\\" : u"library\\logic\\") + library;
}

constexpr ItemCommand kItemCommands[] = {
    {32927, Act::Save, 0},
    {32894, Act::Save, 1},
    {32896, Act::Save, 2},
    {33035, Act::Save, 3},
    {32932, Act::Save, 4},
    {32872, Act::Remove, 0},
    {32876, Act::Remove, 1},
    {32878, Act::Remove, 2},
    {32874, Act::Remove, 3},
    {32870, Act::Remove, 4},
    {32880, Act::OpenPicture, 0},
    {33036, Act::OpenStyle, 3},
    {ID_OPEN_HMI_SYMBOL, Act::OpenSymbol, 1},
    {ID_OPEN_LOGIC_SYMBOL, Act::OpenSymbol, 2},
    {ID_OPEN_TASK_SYMBOL, Act::OpenTaskSymbol, 2},
    {32922, Act::SymbolProperties, 1},
    {32917, Act::SymbolProperties, 2},
    {32923, Act::DeleteSymbol, 1},
    {32916, Act::DeleteSymbol, 2},
    {33141, Act::Duplicate, 1},
    {33140, Act::Duplicate, 2},
    {32903, Act::AddSymbol, 1},
    {32899, Act::AddSymbol, 2},
    {33034, Act::AddStyle, 3},
    {32943, Act::ConnectionPin, 2},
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
  CMainFrame *frame = CMainFrame::Instance();
  if (frame == nullptr)
    return;
  frame->ShowSymbolPane(kind);
  CObjectToolBar *pane =
      frame->GetSymbolPane(kind == 1 ? ID_VIEW_HMI_SYMBOLS : ID_VIEW_LOGIC_SYMBOLS);
  if (kind == 1)
    pane->FillHmiLibraries(frame->IsProjectLoaded());
  else
    pane->FillLogicLibraries(frame->IsProjectLoaded());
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
  CMainFrame *frame = CMainFrame::Instance();
  const wxTreeItemId item = m_pTree->GetSelection();
  if (row == nullptr || frame == nullptr || !item.IsOk())
    return;
  const CString text = TextOf(item);
  const CString parent = ParentText(item, 1);
  switch (row->act) {
  case Act::Save:
    frame->SaveProjectFileInPlace(static_cast<ProjectFileKind>(row->kind), text);
    UpdateItemModifiedMark(item, false);
    break;
  case Act::Remove:
    if (!frame->RemoveProjectFile(static_cast<ProjectFileKind>(row->kind), text))
      break;
    if (row->kind == 1 || row->kind == 2) {
      m_pTree->Delete(item);
      RefreshSymbolPane(row->kind);
    } else {
      frame->RefreshBranch(static_cast<ProjectFileKind>(row->kind));
    }
    break;
  case Act::OpenPicture:
    frame->OpenPageFile(text);
    frame->UpdateRibbonCategories();
    break;
  case Act::OpenStyle:
    frame->LoadStyleFile(text);
    break;
  case Act::OpenSymbol: {
    const CString path = SymbolLibraryPath(row->kind, parent);
    if (row->kind == 1)
      frame->OpenHmiSymbol(path, text);
    else
      frame->OpenLogicSymbol(path, text);
    frame->GetPropertiesWnd()->ShowSymbol(path, text, row->kind);
    break;
  }
  case Act::OpenTaskSymbol: {
    // The task's library: its folder from the task item, the library item's text after it.
    const CString path = u"task\\" + ParentText(item, 2) + u"\\" + parent;
    frame->OpenLogicSymbol(path, text);
    frame->GetPropertiesWnd()->ShowSymbol(path, text, row->kind);
    break;
  }
  case Act::SymbolProperties:
    frame->GetPropertiesWnd()->ShowSymbol(SymbolLibraryPath(row->kind, parent), text, row->kind);
    break;
  case Act::DeleteSymbol: {
    const bool deleted =
        row->kind == 1 ? frame->DeleteHmiSymbol(parent, text)
                       : frame->DeleteLogicSymbol(CString(u"library\\logic\\") + parent, text);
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
      frame->DuplicateHmiSymbol(parent, text);
    else
      frame->DuplicateLogicSymbol(parent, text);
    break;
  case Act::AddSymbol: {
    const CString name =
        row->kind == 1 ? frame->CreateHmiSymbol(text) : frame->CreateLogicNodeSymbol(text);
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
    if (frame->CreateStyle(text))
      frame->RefreshBranch(ProjectFileKind::Style);
    break;
  case Act::ConnectionPin:
    frame->SelectConnectionPinSymbol(parent, text);
    break;
  }
}
