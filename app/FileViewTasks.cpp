// The explorer's commands of the "Task" branch: removing a task, creating, saving and removing
// the logic libraries kept in a task's folder, and adding and deleting their symbols.
#include "app/CommandIds.h"
#include "app/FileView.h"

#include "app/DlgName.h"
#include "app/DlgNewItem.h"
#include "app/DlgRemoveFile.h"
#include "app/PagePaths.h"
#include "app/QuillmarView.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <filesystem>
#include <system_error>

namespace {

// A task library's path relative to the project folder.
CString TaskLibraryPath(const CString &taskId, const CString &library) {
  // Task "pumpctl" and library "Control.svg" give task\pumpctl\Control.svg, the form under which
  // the library calls below know the file.
  return u"task\\" + taskId + u"\\" + library;
}

// The format must hold exactly one %s, which takes the name; GetString passes it as a plain
// character pointer through the variable arguments.
void ShowNamed(const char16_t *format, const CString &name, unsigned flags = qm::MB_OK) {
  CString text;
  text.Format(format, name.GetString());
  qm::MessageBox(text, CString(), flags);
}

} // namespace

void CFileView::BindTaskCommands() {
  // Serves the commands without parameters. The two symbol commands differ in one flag and are
  // bound by hand below.
  const auto bind = [this](int id, void (CFileView::*command)()) {
    Bind(
        wxEVT_MENU, [this, command](wxCommandEvent &) { (this->*command)(); }, id);
  };
  bind(ID_REMOVE_TASK, &CFileView::RemoveTask);
  bind(ID_NEW_TASK_LIBRARY, &CFileView::NewTaskLibrary);
  bind(ID_SAVE_TASK_LIBRARY, &CFileView::SaveTaskLibrary);
  bind(ID_REMOVE_TASK_LIBRARY, &CFileView::RemoveTaskLibrary);
  bind(ID_DELETE_TASK_SYMBOL, &CFileView::DeleteTaskSymbol);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { NewTaskSymbol(false); }, ID_NEW_TASK_NODE);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent &) { NewTaskSymbol(true); }, ID_NEW_TASK_LINK);
}

void CFileView::RemoveTask() {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  const CString task = TextOf(item);
  CString question;
  question.Format(u"Are you want to remove task(%s)?", task.GetString());
  if (qm::MessageBox(question, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) != qm::IDYES)
    return;
  // The library tells the outcome itself; the branch shows what is registered either way.
  qmrRemoveTask(task);
  FillTaskBranch(qmrGetActiveProject());
  RefreshSymbolPane(ProjectFileKind::HmiLibrary);
  RefreshSymbolPane(ProjectFileKind::LogicLibrary);
}

void CFileView::NewTaskLibrary() {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  CDlgNewItem dialog(this, u"New Task Library File", u".svg");
  if (dialog.ShowModal() != wxID_OK)
    return;
  // A null result leaves the tree untouched. On success the new item comes from filling the branch
  // again below, not from an append here.
  if (qmrNewSvgLogicFile(TaskLibraryPath(TextOf(item), dialog.GetItemName()), 1) == nullptr) {
    qm::MessageBox(u"error : Failed to create library file.", CString(), qm::MB_OK);
    return;
  }
  FillTaskBranch(qmrGetActiveProject());
  RefreshSymbolPane(ProjectFileKind::LogicLibrary);
}

void CFileView::SaveTaskLibrary() {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk())
    return;
  const CString path = TaskLibraryPath(ParentText(item, 1), TextOf(item));
  if (qmrSaveAsSvgLogicFile(path, path)) {
    if (IExplorerHost *host = m_pHost)
      host->ShowSymbolLibrary(ProjectFileKind::LogicLibrary, path);
    ShowNamed(u"%s (Logic 라이브러리를 저장하였습니다.)", path);
  } else {
    ShowNamed(u"%s (Logic 라이브러리 저장 오류입니다.)", path);
  }
  UpdateItemModifiedMark(item, false);
}

// Takes a task's library out of the project and, on request, deletes its file. The order matters:
// the path is checked first, then the views are closed, the library is unregistered, the file is
// deleted, and the tree item goes last.
void CFileView::RemoveTaskLibrary() {
  const wxTreeItemId item = m_pTree->GetSelection();
  IExplorerHost *host = m_pHost;
  if (!item.IsOk() || host == nullptr)
    return;
  const CString path = TaskLibraryPath(ParentText(item, 1), TextOf(item));
  CDlgRemoveFile dialog(this, path);
  if (dialog.ShowModal() != wxID_OK || dialog.GetChoice() == CDlgRemoveFile::kNothing)
    return;
  // The parts are joined without a separator, so the project path has to end with one.
  const CString onDisk = CString(qmrGetProjectPath()) + path;
  // The path is made of the tree's texts: a file outside the project folder is not deleted.
  if (dialog.GetChoice() == CDlgRemoveFile::kDelete &&
      !IsInsideFolder(onDisk, CString(qmrGetProjectPath()))) {
    ShowNamed(u"%s : the file is outside the project folder and is not deleted.", onDisk,
              qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  // A view of the library would go on drawing a document the project no longer holds.
  host->CloseSymbolViews(path, ProjectFileKind::LogicLibrary);
  // When the library call fails, the file and the tree item stay as they are, though the views are
  // closed by then.
  if (!qmrDeleteSvgLogicFile(path))
    return;
  if (dialog.GetChoice() == CDlgRemoveFile::kDelete) {
    std::error_code failed;
    std::filesystem::remove(qm::NativePath(onDisk), failed);
  }
  // The mark is set through the item, so this has to come before the item is deleted.
  UpdateItemModifiedMark(item, true);
  m_pTree->Delete(item);
  host->ShowLogicLibraryPane(qmrGetActiveProject());
  ShowNamed(u"%s (Logic 라이브러리를 제거하였습니다.)", path);
}

// Adds a link or a node symbol to the selected library. The flag picks the prompt, the creating
// call and the image, 8 for a link and 7 for a node.
void CFileView::NewTaskSymbol(bool link) {
  const wxTreeItemId item = m_pTree->GetSelection();
  IExplorerHost *host = m_pHost;
  if (!item.IsOk() || host == nullptr)
    return;
  const CString path = TaskLibraryPath(ParentText(item, 1), TextOf(item));
  CDlgName dialog(this, link ? u"Link Name :" : u"Node Name :");
  if (dialog.ShowModal() != wxID_OK)
    return;
  const CString name = dialog.GetEnteredName();
  // A name the library refuses makes no symbol, so it gets no item either.
  if (!(link ? qmrLogicCreateSymbolLink(path, name) : qmrLogicCreateSymbolNode(path, name)))
    return;
  host->OpenLogicSymbol(path, name);
  UpdateItemModifiedMark(item, true);
  const wxTreeItemId added = AppendItem(item, name, link ? 8 : 7);
  // An empty library can be expanded once it has a child, so this follows the append.
  m_pTree->Expand(item);
  m_pTree->SetHotItem(added);
  // Sorting moves the new item among its siblings; its id stays valid, so the hot item is still
  // the right one.
  m_pTree->SortChildren(item);
  RefreshSymbolPane(ProjectFileKind::LogicLibrary);
}

void CFileView::DeleteTaskSymbol() {
  const wxTreeItemId item = m_pTree->GetSelection();
  IExplorerHost *host = m_pHost;
  if (!item.IsOk() || host == nullptr)
    return;
  // From a symbol the task is two levels up and the library one.
  const CString path = TaskLibraryPath(ParentText(item, 2), ParentText(item, 1));
  if (!host->DeleteLogicSymbol(path, TextOf(item)))
    return;
  // The parent is fetched before the delete, as a deleted item can no longer be asked for it.
  const wxTreeItemId library = m_pTree->GetItemParent(item);
  m_pTree->Delete(item);
  UpdateItemModifiedMark(library, true);
  RefreshSymbolPane(ProjectFileKind::LogicLibrary);
}
