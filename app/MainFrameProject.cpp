// The main frame's project: opening one (from the menu, a new project or the command line),
// the second pass over its file, saving, closing, and the order of the shut-down.
#include "app/CommandIds.h"
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/DlgNewProject.h"
#include "app/DlgScriptEditor.h"
#include "app/FileView.h"
#include "app/ObjectToolBar.h"
#include "app/OutputWnd.h"
#include "app/ProjectFiles.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarView.h"
#include "app/ScreenFit.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "tutorbay/Tutorbay.h"

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>

namespace {

// The profile's group of the recent projects.
constexpr const char *kRecentGroup = "/Recent File List";
// Task mode 0 with one scheduler cycle of steps, waiting for the worker.
constexpr int kStepCount = 24;

CString ProjectFullName() {
  return CString(qmrGetProjectFullName());
}

// Asks whether to save the open project, then closes it; nothing when none is open.
void SaveAndCloseOpenProject(CMainFrame &frame) {
  const CString open = ProjectFullName();
  if (!open.IsEmpty()) {
    CString text;
    text.Format(u"%s - 프로젝트가 열려 있습니다. \n프로젝트를 저장하시겠습니까?", open.GetString());
    if (qm::MessageBox(text, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) == qm::IDYES)
      frame.SaveProject();
  }
  frame.CloseProject();
}

// Saves every modified file of one list through its document.
void SaveModified(const QmrPtrList *files, bool (*modified)(const char16_t *),
                  CSvgHandler *(*document)(const char16_t *)) {
  for (int i = 0; files != nullptr && i < files->count; ++i) {
    const char16_t *name = static_cast<const QmrSvgFileStruct *>(files->items[i])->szFileName;
    if (modified(name))
      if (CSvgHandler *handler = document(name))
        qmrSaveSvgFile(handler, u"");
  }
}

// True when a file of one list (records of type File) is modified.
template <typename File = QmrSvgFileStruct>
bool AnyModified(const QmrPtrList *files, bool (*modified)(const char16_t *)) {
  for (int i = 0; files != nullptr && i < files->count; ++i)
    if (modified(static_cast<const File *>(files->items[i])->szFileName))
      return true;
  return false;
}

} // namespace

void CMainFrame::BindProjectCommands() {
  m_commands.Add(ID_OPEN_PROJECT, [this](wxCommandEvent &) { OnOpenProject(); });
  m_commands.Add(ID_NEW_PROJECT, [this](wxCommandEvent &) { NewProject(); });
  m_commands.Add(ID_SAVE_PROJECT, [this](wxCommandEvent &) { SaveProject(); });
  m_commands.Add(ID_CLOSE_PROJECT, [this](wxCommandEvent &) { OnCloseProject(); });
  // Also under the ids the application menu gives them.
  for (int id : {ID_SAVE_PROJECT, ID_CLOSE_PROJECT, ribbon::MenuItemId(ID_SAVE_PROJECT),
                 ribbon::MenuItemId(ID_CLOSE_PROJECT)})
    m_commands.AddRule(id, [this](wxUpdateUIEvent &event) { event.Enable(m_bProjectLoaded); });
  // The entries of "Recent Documents" (the history numbers its items from wxID_FILE1).
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent &event) {
        const wxFileHistory &history = m_pMainRibbon->GetFileHistory();
        const size_t at = static_cast<size_t>(event.GetId() - wxID_FILE1);
        if (at < history.GetCount())
          OpenChosenProject(FromWx(history.GetHistoryFile(at)));
      },
      wxID_FILE1, wxID_FILE9);
}

void CMainFrame::OpenProject(const CString &path) {
  m_pOutputWnd->Clear();
  Instructor_Project_Close();
  m_pLastActiveView = nullptr;
  wxFileHistory &history = m_pMainRibbon->GetFileHistory();
  if (!qmrLoadProjectFile(path)) {
    qm::MessageBox(u"프로젝트를 로드하지 못하였습니다.", CString(), qm::MB_OK);
    m_bProjectLoaded = false;
    // A project that cannot be opened leaves the recent list.
    for (size_t at = 0; at < history.GetCount(); ++at)
      if (history.GetHistoryFile(at) == ToWx(path))
        history.RemoveFileFromHistory(at--);
    StoreRecentProjects();
    return;
  }
  // A project restored from its "~" copies holds work that no save has kept yet.
  const bool restored = qmrGetModifyProject();
  history.AddFileToHistory(ToWx(path));
  StoreRecentProjects();
  m_dock.GetPane(m_pFileView).Show();
  m_dock.Update();
  m_pFileView->DeleteAllItems();
  m_pFileView->FillProjectTree(m_pProject);
  m_pHmiPane->FillHmiLibraries(true);
  m_pLogicPane->FillLogicLibraries(true);
  qmrSetModifyProject(restored);
  // The pages and the project file's list of them go to their "~" copies every few minutes, so
  // a crash loses at most those minutes of work; the next load offers the copies.
  qmrSetAutoSaveMode(true);
  m_strTimeMode = CString(qmrGetConfiguration(u"TimeMode"));
  RestoreProjectViews(path);
  m_bProjectLoaded = true;
  SetTitle(wxString::FromUTF8(qm::NativePath(path).string()));
  Instructor_Project_Init(static_cast<wxWindow *>(this));
}

void CMainFrame::SetRecentProjectsStore(wxConfigBase *profile) {
  m_pRecentStore = profile;
  if (profile == nullptr)
    return;
  const wxString previous = profile->GetPath();
  profile->SetPath(kRecentGroup);
  m_pMainRibbon->GetFileHistory().Load(*profile);
  profile->SetPath(previous);
}

void CMainFrame::StoreRecentProjects() {
  if (m_pRecentStore == nullptr)
    return;
  const wxString previous = m_pRecentStore->GetPath();
  m_pRecentStore->DeleteGroup(kRecentGroup);
  m_pRecentStore->SetPath(kRecentGroup);
  m_pMainRibbon->GetFileHistory().Save(*m_pRecentStore);
  m_pRecentStore->SetPath(previous);
  m_pRecentStore->Flush();
}

void CMainFrame::RestoreProjectViews(const CString &path) {
  ProjectViews views;
  CString error;
  if (!ReadProjectViews(path, views, error)) {
    m_pOutputWnd->AddLine(error, u"");
    return;
  }
  if (!views.startPage.IsEmpty())
    OpenPageFile(views.startPage);
  for (const PopupTrendEntry &trend : views.popupTrends)
    qmrCreatePopupTrend(trend.type, trend.variables, static_cast<int>(trend.x),
                        static_cast<int>(trend.y), static_cast<int>(trend.width),
                        static_cast<int>(trend.height));
}

CString CMainFrame::ChooseFileToOpen(const CString &filter, const CString &defaultExtension,
                                     const CString &folder) {
  if (m_fileChooser)
    return m_fileChooser(filter);
  // The filter's pairs end with "||"; wx takes them without the empty last pair.
  CString wildcard = filter;
  while (wildcard.GetLength() > 0 && wildcard[wildcard.GetLength() - 1] == u'|')
    wildcard = wildcard.Left(wildcard.GetLength() - 1);
  wxFileDialog dialog(this, "Open", ToWx(folder), ToWx(defaultExtension), ToWx(wildcard),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  qm::FitWithinScreen(dialog);
  if (dialog.ShowModal() != wxID_OK)
    return CString();
  return FromWx(dialog.GetPath());
}

void CMainFrame::OnOpenProject() {
  const CString path = ChooseFileToOpen(u"project(*.qmrp)|*.qmrp||", u"qmrp");
  if (!path.IsEmpty())
    OpenChosenProject(path);
}

void CMainFrame::OpenChosenProject(const CString &path) {
  if (path == ProjectFullName()) {
    qm::MessageBox(u"이미 프로젝트가 열려 있습니다.", CString(), qm::MB_OK);
    return;
  }
  SaveAndCloseOpenProject(*this);
  OpenProject(path);
}

void CMainFrame::NewProject() {
  CString source = m_strWebPagesSource;
  if (source.IsEmpty())
    source = qm::ExecutableFolder() + u"www";
  source.TrimRight(u"\\/");

  CDlgNewProject dialog(this);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const CString name = dialog.GetSolutionName();
  CString folder = dialog.GetLocation();
  folder.TrimRight(u"\\/");
  // The name becomes a folder and a file: anything else is refused before the open project
  // is touched.
  if (!IsPlainProjectName(name) || folder.IsEmpty()) {
    CString text;
    text.Format(u"%s : the project needs a plain file name and a folder.", name.GetString());
    qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  SaveAndCloseOpenProject(*this);
  CString error;
  const CString projectFile = CreateNewProject(folder, name, source, error);
  if (projectFile.IsEmpty()) {
    qm::MessageBox(error, CString(), qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  OpenProject(projectFile);
}

void CMainFrame::SaveProject() {
  if (!m_bProjectLoaded)
    return;
  if (CString(qmrGetProjectPath()).IsEmpty()) {
    qm::MessageBox(u"프로젝트 패스가 지정되지 않았습니다.", CString(), qm::MB_OK);
    return;
  }
  SaveAllModifiedFiles();
  qmrSaveProjectFile();
  m_pFileView->UpdateModifiedMark(false);
  wxDocManager *manager = GetDocumentManager();
  if (manager == nullptr)
    return;
  for (wxDocument *doc : manager->GetDocumentsVector()) {
    auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
    if (view == nullptr || dynamic_cast<CChildFrame *>(view->GetFrame()) == nullptr)
      continue;
    if (CQuillmarDoc *quillmarDoc = view->GetQuillmarDoc())
      quillmarDoc->UpdateTitle(false);
  }
}

void CMainFrame::OnFileSaved() {
  if (!m_bProjectLoaded || !qmrGetModifyProject() || CString(qmrGetProjectPath()).IsEmpty())
    return;
  if (AnyModified<QmrPageFileStruct>(qmrGetPageList(), qmrGetModifyPage) ||
      AnyModified(qmrGetHmiList(), qmrGetModifyHmi) ||
      AnyModified(qmrGetLogicList(), qmrGetModifyLogic) ||
      AnyModified(qmrGetResourceList(), qmrGetModifyResource) ||
      AnyModified(qmrGetGlobalList(), qmrGetModifyGlobal))
    return;
  // The project's flag is set with every page edit and no page save clears it: with every file
  // saved, the project file is written too, so nothing is left to ask about at the close.
  if (qmrSaveProjectFile())
    m_pFileView->UpdateModifiedMark(false);
}

void CMainFrame::SaveAllModifiedFiles() {
  const QmrPtrList *pages = qmrGetPageList();
  for (int i = 0; pages != nullptr && i < pages->count; ++i) {
    const auto *page = static_cast<const QmrPageFileStruct *>(pages->items[i]);
    // 3D pages are saved by their own views.
    if (page->pSvgHandler != nullptr && qmrGetModifyPage(page->szFileName))
      qmrSaveSvgFile(page->pSvgHandler, u"");
  }
  SaveModified(qmrGetHmiList(), qmrGetModifyHmi, qmrGetHmiClass);
  SaveModified(qmrGetLogicList(), qmrGetModifyLogic, qmrGetLogicClass);
  SaveModified(qmrGetResourceList(), qmrGetModifyResource, qmrGetResourceClass);
  SaveModified(qmrGetGlobalList(), qmrGetModifyGlobal, qmrGetGlobalClass);
}

void CMainFrame::OnCloseProject() {
  qmrSetTaskOperationMode(QMR_MODE_EDIT, kStepCount, true);
  if (qmrGetModifyProject()) {
    CString text;
    text.Format(u"%s의 솔루션이 저장되지 않았습니다. 모두 저장하시겠습니까?", qmrGetProjectName());
    if (qm::MessageBox(text, CString(), qm::MB_YESNO | qm::MB_ICONQUESTION) == qm::IDYES)
      SaveProject();
  }
  CloseProject();
}

void CMainFrame::CloseProject() {
  Instructor_Project_Close();
  for (CDlgScriptEditor *editor : m_scriptEditors)
    editor->Destroy();
  m_scriptEditors.clear();
  if (wxDocManager *manager = GetDocumentManager()) {
    for (wxDocument *doc : manager->GetDocumentsVector()) {
      auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
      auto *child = view != nullptr ? dynamic_cast<CChildFrame *>(view->GetFrame()) : nullptr;
      if (child == nullptr)
        break;
      view->ReleaseSdkView();
      // The project's own question has been asked: the tab does not ask again.
      doc->Modify(false);
      child->Close(true);
    }
  }
  if (m_bProjectLoaded) {
    m_pLastActiveView = nullptr;
    qmrCloseProjectFile();
    m_bProjectLoaded = false;
    // The program's own title again: an empty one shows as "Unnamed Window", or some window
    // managers keep the closed project's path.
    SetTitle(ToWx(kFrameTitle));
  }
  m_pOutputWnd->Clear();
  m_pHmiPane->FillHmiLibraries(false);
  m_pLogicPane->FillLogicLibraries(false);
  m_pFileView->DeleteAllItems();
  m_pPropertiesWnd->Reset();
}

void CMainFrame::OnClose(wxCloseEvent &event) {
  // Reports raised from here on are not shown, unless the user stays.
  m_acceptReports.store(false);
  if (m_pProject != nullptr) {
    qmrSetTaskOperationMode(QMR_MODE_EDIT, kStepCount, true);
    // A forced close (not the user's) cannot be refused and asks nothing.
    if (event.CanVeto() && qmrGetModifyProject()) {
      CString text;
      text.Format(u"%s Modified, Save all Solution?", qmrGetProjectName());
      switch (qm::MessageBox(text, CString(), qm::MB_YESNOCANCEL | qm::MB_ICONQUESTION)) {
      case qm::IDCANCEL:
        m_acceptReports.store(true);
        event.Veto();
        return;
      case qm::IDYES:
        SaveProject();
        break;
      default:
        break;
      }
    }
  }
  Instructor_Project_Close();
  m_notifications.Stop();
  CloseProject();
  StopWorkspace();
  event.Skip();
}
