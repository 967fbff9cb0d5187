// The main frame's symbol operations for the explorer and the properties pane: creating,
// opening, deleting, duplicating and renaming the symbols of HMI and logic libraries, the styles
// of style files, and showing the two symbol panes.
#include "app/CommandIds.h"
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/DlgName.h"
#include "app/ObjectToolBar.h"
#include "app/PagePaths.h"
#include "app/ProjectFiles.h"
#include "app/QuillmarView.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/aui/auibook.h>

namespace {

// Both end in a backslash, so a library's file name can be appended directly.
constexpr const char16_t *kHmiFolder = u"library\\hmi\\";
constexpr const char16_t *kLogicFolder = u"library\\logic\\";

// A library's name without its kind's folder; callers name HMI libraries either way.
CString BareName(ProjectFileKind kind, const CString &library) {
  // Every kind other than HmiLibrary is treated as logic, so callers pass one of the two library
  // kinds.
  return WithoutFolder(kind == ProjectFileKind::HmiLibrary ? kHmiFolder : kLogicFolder, library);
}

// An HMI library's path for the library: its folder once.
CString HmiPath(const CString &library) {
  // Stripping before adding makes both spellings equal: "Hmi.svg" and "library\hmi\Hmi.svg" both
  // give "library\hmi\Hmi.svg".
  return WithFolder(kHmiFolder, BareName(ProjectFileKind::HmiLibrary, library));
}

// Whether a symbol view of that kind shows the library, named with or without its folder.
bool ShowsLibrary(const CQuillmarView &view, ProjectFileKind kind, const CString &library) {
  // The kind is compared as well, since an HMI and a logic library may have the same bare name.
  return view.GetPageKind() == kind &&
         BareName(kind, view.GetPagePath()) == BareName(kind, library);
}

// The name the user enters in the name dialog; empty when cancelled.
CString AskName(wxWindow *parent, const char16_t *prompt) {
  CDlgName dialog(parent, prompt);
  if (dialog.ShowModal() != wxID_OK)
    return CString();
  return dialog.GetEnteredName();
}

} // namespace

void CMainFrame::BindSymbolCommands() {
  m_commands.Add(ID_SHOW_HMI_PANE,
                 [this](wxCommandEvent &) { ShowSymbolPane(ProjectFileKind::HmiLibrary); });
  m_commands.Add(ID_SHOW_LOGIC_PANE,
                 [this](wxCommandEvent &) { ShowSymbolPane(ProjectFileKind::LogicLibrary); });
}

// Brings the right notebook into view and then selects the pane's page in it. The dock shows the
// change only after Update, and a pane that is not in the notebook leaves the selection alone.
void CMainFrame::ShowSymbolPane(ProjectFileKind kind) {
  wxWindow *pane =
      kind == ProjectFileKind::HmiLibrary ? static_cast<wxWindow *>(m_pHmiPane) : m_pLogicPane;
  m_dock.GetPane(m_pRightNotebook).Show();
  m_dock.Update();
  const int page = m_pRightNotebook->GetPageIndex(pane);
  if (page != wxNOT_FOUND)
    m_pRightNotebook->SetSelection(static_cast<size_t>(page));
}

// The project argument is not used; the list is filled according to the frame's own loaded flag.
void CMainFrame::ShowLogicLibraryPane(CQMRProject *) {
  ShowSymbolPane(ProjectFileKind::LogicLibrary);
  m_pLogicPane->FillLogicLibraries(m_bProjectLoaded);
}

// An empty result means the dialog was cancelled or left blank, and nothing was created. The
// symbol is created before it is opened because OpenLogicSymbol looks up its type in the library.
CString CMainFrame::CreateLogicNodeSymbol(const CString &library) {
  const CString name = AskName(this, u"Node Name :");
  if (name.IsEmpty())
    return CString();
  const CString path = WithFolder(kLogicFolder, library);
  qmrLogicCreateSymbolNode(path, name);
  OpenLogicSymbol(path, name);
  m_pLogicPane->FillLogicLibraries(m_bProjectLoaded);
  return name;
}

// Works like CreateLogicNodeSymbol, but only the library call needs the full path: OpenHmiSymbol
// accepts the library with or without its folder.
CString CMainFrame::CreateHmiSymbol(const CString &library) {
  const CString name = AskName(this, u"Symbol Name :");
  if (name.IsEmpty())
    return CString();
  qmrHmiCreateSymbol(HmiPath(library), name);
  OpenHmiSymbol(library, name);
  m_pHmiPane->FillHmiLibraries(m_bProjectLoaded);
  return name;
}

bool CMainFrame::CreateStyle(const CString &styleFile) {
  const CString name = AskName(this, u"Style Name :");
  if (name.IsEmpty())
    return false;
  qmrResourceCreateStyle(WithFolder(u"style\\", styleFile), name);
  return true;
}

// The library goes to the type lookup as given, so callers pass it with its folder. A symbol
// without a type is unknown and gives false silently; a type other than node, macro or link gives
// false after a message.
bool CMainFrame::OpenLogicSymbol(const CString &library, const CString &symbol) {
  m_openRequest.is3D = 0;
  const CString type(qmrLogicGetSymbolType(library, symbol));
  if (type.IsEmpty())
    return false;
  if (type == CString(u"node") || type == CString(u"macro") || type == CString(u"link")) {
    OpenLogicLibraryView(library, symbol);
    return true;
  }
  CString text;
  text.Format(u"%s - 알수없는 심볼의 타입 정보입니다", type.GetString());
  qm::MessageBox(text, CString(), qm::MB_OK);
  return false;
}

bool CMainFrame::OpenHmiSymbol(const CString &library, const CString &symbol) {
  m_openRequest.is3D = 0;
  OpenHmiLibraryView(library, symbol);
  return true;
}

bool CMainFrame::OpenHmiLibraryView(const CString &library, const CString &symbol) {
  return OpenLibraryView(ProjectFileKind::HmiLibrary, library, symbol);
}

bool CMainFrame::OpenLogicLibraryView(const CString &library, const CString &symbol) {
  return OpenLibraryView(ProjectFileKind::LogicLibrary, library, symbol);
}

// Keeps one view per library: opening "Other" while "Lamp" of the same library is shown switches
// that view, and a new document is made only when no view shows the library. False comes back only
// when the matching view has no CChildFrame around it.
bool CMainFrame::OpenLibraryView(ProjectFileKind kind, const CString &library,
                                 const CString &symbol) {
  if (wxDocManager *manager = GetDocumentManager())
    for (wxDocument *doc : manager->GetDocumentsVector()) {
      auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
      if (view == nullptr || !ShowsLibrary(*view, kind, library))
        continue;
      auto *child = dynamic_cast<CChildFrame *>(view->GetFrame());
      if (child == nullptr)
        return false;
      // The modified state belongs to the whole library, so the title keeps its mark when the view
      // switches to another symbol.
      const bool modified = kind == ProjectFileKind::HmiLibrary
                                ? qmrGetModifyHmi(view->GetPagePath())
                                : qmrGetModifyLogic(view->GetPagePath());
      if (CQuillmarDoc *quillmarDoc = view->GetQuillmarDoc())
        quillmarDoc->SetPageTitle(library, symbol, modified);
      view->ShowSymbol(symbol);
      child->Activate();
      return true;
    }
  // NewDocumentFromRequest takes no arguments and works from m_openRequest, so every field it
  // needs is set before the call.
  m_openRequest.mode = OpenMode::ShowExisting;
  m_openRequest.kind = kind;
  // The document puts an HMI library's folder in front itself.
  m_openRequest.fileName = kind == ProjectFileKind::HmiLibrary ? BareName(kind, library) : library;
  m_openRequest.symbolName = symbol;
  m_openRequest.is3D = 0;
  NewDocumentFromRequest();
  return true;
}

// Closes the first view that shows the library, whichever of its symbols is on display, and then
// stops. OpenLibraryView reuses an open view, so one is what it expects to find.
void CMainFrame::CloseSymbolViews(const CString &library, ProjectFileKind kind) {
  wxDocManager *manager = GetDocumentManager();
  if (manager == nullptr)
    return;
  for (wxDocument *doc : manager->GetDocumentsVector()) {
    auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
    if (view == nullptr || !ShowsLibrary(*view, kind, library))
      continue;
    if (auto *child = dynamic_cast<CChildFrame *>(view->GetFrame())) {
      // Cleared before the close so that the frame keeps no pointer to a view about to be
      // destroyed.
      if (m_pLastActiveView == view)
        m_pLastActiveView = nullptr;
      // The library's view is released while its window still exists. Clearing the modified flag
      // then keeps the close from asking to save, and Close(true) cannot be vetoed.
      view->ReleaseSdkView();
      doc->Modify(false);
      child->Close(true);
    }
    return;
  }
}

// The view goes first because it may be showing the symbol about to be deleted. The result is the
// library's alone; having had no view to close does not matter.
bool CMainFrame::DeleteLogicSymbol(const CString &library, const CString &symbol) {
  CloseSymbolViews(library, ProjectFileKind::LogicLibrary);
  return qmrDeleteLogicSymbol(library, symbol);
}

bool CMainFrame::DeleteHmiSymbol(const CString &library, const CString &symbol) {
  CloseSymbolViews(library, ProjectFileKind::HmiLibrary);
  return qmrDeleteHmiSymbol(HmiPath(library), symbol);
}

// A null result means nothing was duplicated, so the explorer branch and the pane are refreshed
// only after success.
void CMainFrame::DuplicateLogicSymbol(const CString &library, const CString &symbol) {
  if (qmrDuplicateLogicSymbol(WithFolder(kLogicFolder, library), symbol) == nullptr) {
    qm::MessageBox(u"Could not duplicate symbol.", CString(), qm::MB_OK);
    return;
  }
  RefreshLogicBranch();
  m_pLogicPane->FillLogicLibraries(m_bProjectLoaded);
}

void CMainFrame::DuplicateHmiSymbol(const CString &library, const CString &symbol) {
  if (qmrDuplicateHmiSymbol(HmiPath(library), symbol) == nullptr) {
    qm::MessageBox(u"Could not duplicate symbol.", CString(), qm::MB_OK);
    return;
  }
  RefreshHmiBranch();
  m_pHmiPane->FillHmiLibraries(m_bProjectLoaded);
}

// Brings open views in line with a new symbol name and makes no library call itself. The search
// goes on after a match, and each matching view gets a title marked as modified. After "Made" has
// become "Renamed", a second call for "Made" finds nothing and returns false.
bool CMainFrame::RenameSymbolView(const CString &oldName, const CString &newName) {
  wxDocManager *manager = GetDocumentManager();
  if (manager == nullptr)
    return false;
  bool found = false;
  for (wxDocument *doc : manager->GetDocumentsVector()) {
    auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
    if (view == nullptr || !view->ShowsSymbolLibrary() || view->GetSymbolName() != oldName)
      continue;
    auto *child = dynamic_cast<CChildFrame *>(view->GetFrame());
    if (child == nullptr)
      return false;
    if (CQuillmarDoc *quillmarDoc = view->GetQuillmarDoc())
      quillmarDoc->SetPageTitle(view->GetPagePath(), newName, true);
    view->SetSymbolName(newName);
    child->Activate();
    found = true;
  }
  return found;
}

bool CMainFrame::SelectConnectionPinSymbol(const CString &, const CString &) {
  // The pin mode belongs to the page window: the library call takes the view alone.
  CQuillmarView *view = GetActiveEditorView();
  return view != nullptr && view->SelectConnectionPin();
}

// A view can be open before its SDK view is bound, so both are checked; until then the call does
// nothing.
void CMainFrame::RefreshActiveView() {
  CQuillmarView *view = GetActiveEditorView();
  if (view != nullptr && view->GetSdkView() != nullptr)
    qmrUpdateScreen(view->GetSdkView());
}

void CMainFrame::GiveKeysToActiveView() {
  CQuillmarView *view = GetActiveEditorView();
  if (view != nullptr && view->GetSdkView() != nullptr)
    qmrActivateView(view->GetSdkView());
}

bool CMainFrame::InsertImageIntoActiveView(const CString &image) {
  CQuillmarView *view = GetActiveEditorView();
  return view != nullptr && view->InsertImage(image);
}

// Places a picture by a reference relative to the project. A file already under the resource
// folder is referenced where it lies; any other is first copied there by CopyIntoProjectFolder.
void CMainFrame::InsertImageFromFile() {
  const CString chosen = ChooseFileToOpen(
      u"Image (*.BMP, *.GIF, *.JPG, *.PNG) | *.BMP;*.GIF;*.JPG;*.PNG; | All Files(*.*)|*.*||",
      CString());
  if (chosen.IsEmpty())
    return;
  // Without a project path the folder would be the working folder's.
  if (ProjectFolder().IsEmpty()) {
    qm::MessageBox(u"프로젝트 패스가 지정되지 않았습니다.", CString(), qm::MB_OK);
    return;
  }
  const CString folder = ProjectFolder() + u"resource\\";
  if (!qm::FolderExists(folder))
    qm::MakeFolderPath(folder);
  // Compared as the disk names them, without regard to case.
  CString chosenPath = qm::FromUtf8(qm::NativePath(chosen).lexically_normal().generic_string());
  // The normal form turns both paths to forward slashes and keeps the folder's closing slash, so a
  // neighbour such as "resources/" does not pass as "resource/".
  CString folderPath = qm::FromUtf8(qm::NativePath(folder).lexically_normal().generic_string());
  CString lowerChosen = chosenPath;
  lowerChosen.MakeLower();
  folderPath.MakeLower();
  // Only position 0 counts, as the folder has to be the start of the path. With "c:/p/resource/"
  // of 14 characters, "C:/P/resource/sub/In.png" leaves "sub/In.png", cut from the path that was
  // not lowered so the reference keeps its case.
  if (lowerChosen.Find(folderPath) == 0) {
    // A picture in a sub-folder keeps its folder in the reference.
    CString inside = chosenPath.Mid(folderPath.GetLength());
    inside.Replace(u"/", u"\\");
    InsertImageIntoActiveView(CString(u"\\resource\\") + inside);
    return;
  }
  // Only the name and extension are kept, so a copied file lands directly in the resource folder.
  const qm::PathParts parts = qm::SplitPath(chosen);
  const CString fileName = parts.name + parts.extension;
  // A declined or failed copy returns false, and the page stays as it was.
  if (CopyIntoProjectFolder(chosen, folder + fileName, u"resource"))
    InsertImageIntoActiveView(CString(u"\\resource\\") + fileName);
}
