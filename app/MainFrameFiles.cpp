// The main frame's commands on the files of a project: creating, importing, saving in place
// and removing picture pages, HMI and logic libraries, style files and global definitions.
#include "app/CommandIds.h"
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/DlgNewFile.h"
#include "app/DlgNewItem.h"
#include "app/DlgPrintPreView.h"
#include "app/DlgRemoveFile.h"
#include "app/FileView.h"
#include "app/ObjectToolBar.h"
#include "app/PagePaths.h"
#include "app/ProjectFiles.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr ProjectFileKind kPicture = ProjectFileKind::Picture;
constexpr ProjectFileKind kHmi = ProjectFileKind::HmiLibrary;
constexpr ProjectFileKind kLogic = ProjectFileKind::LogicLibrary;
constexpr ProjectFileKind kStyle = ProjectFileKind::Style;
constexpr ProjectFileKind kGlobal = ProjectFileKind::Global;

// One row holds all that differs between the kinds of project file: folder, texts, import command
// and library calls. The commands below can then share one body and pick the row by kind.
struct FileKind {
  const char16_t *folder;
  const char16_t *word; // in the import questions
  const char16_t *filter;
  // Written without the dot, unlike NewItemCommand::extension; OnNewFile puts the dot in front
  // itself.
  const char16_t *defaultExtension;
  // This text and the next hold one %s, which ShowNamed fills with the file's path below the
  // project folder.
  const char16_t *saved;
  const char16_t *failed;
  const char16_t *exists; // a new file's name is taken
  int importCommand;
  bool (*saveAs)(const char16_t *, const char16_t *);
  bool (*remove)(const char16_t *);
  // For pictures this loads the SVG form only; ImportProjectFile calls another loader for .x3d.
  CSvgHandler *(*load)(const char16_t *);
};

// BindFileCommands turns a row's index back into a ProjectFileKind, and RowOf does the reverse. A
// row moved or inserted out of the enum's order would send a command to another kind's folder and
// library calls.
const FileKind kKinds[] = {
    {u"picture\\", u"Picture", u"picture(*.svg)|*.svg|picture(*.x3d)|*.x3d||", u"svg",
     u"%s (픽쳐 파일을 저장하였습니다.)", u"%s (픽쳐 파일 저장 오류입니다.)",
     u"동일한 픽쳐 이름이 있습니다.", ID_ADD_EXISTING_PICTURE, qmrSaveAsSvgPageFile,
     qmrDeleteSvgPageFile, qmrLoadSvgPageFile},
    {u"library\\hmi\\", u"Library", u"HMI Library(*.svg)|*.svg", u"svg",
     u"%s (HMI 라이브러리를 저장하였습니다.)", u"%s (HMI 라이브러리 저장 오류입니다.)",
     u"동일한 HMI 라이브러리 파일 이름이 있습니다.", ID_ADD_EXISTING_HMI_LIBRARY,
     qmrSaveAsSvgHmiFile, qmrDeleteSvgHmiFile, qmrLoadSvgHmiFile},
    {u"library\\logic\\", u"Library", u"Logic Library(*.svg)|*.svg", u"svg",
     u"%s (Logic 라이브러리를 저장하였습니다.)", u"%s (Logic 라이브러리 저장 오류입니다.)",
     u"동일한 Logic 라이브러리 파일 이름이 있습니다.", ID_ADD_EXISTING_LOGIC_LIBRARY,
     qmrSaveAsSvgLogicFile, qmrDeleteSvgLogicFile, qmrLoadSvgLogicFile},
    {u"style\\", u"style", u"Style(*.qmrr)|*.qmrr", u"qmrr", u"%s (리소스 파일을 저장하였습니다.)",
     u"%s (리소스 파일 저장 오류입니다.)", u"동일한 스타일 파일 이름이 있습니다.",
     ID_ADD_EXISTING_STYLE, qmrSaveAsSvgResourceFile, qmrDeleteSvgResourceFile,
     qmrLoadSvgResourceFile},
    {u"global\\", u"global", u"Global(*.svg)|*.svg", u"svg", u"%s (Global 파일을 저장하였습니다.)",
     u"%s (Global 파일을 저장 오류입니다.)", u"동일한 Global 파일 이름이 있습니다.",
     ID_ADD_EXISTING_GLOBAL, qmrSaveAsSvgGlobalFile, qmrDeleteSvgGlobalFile, qmrLoadSvgGlobalFile},
};

// The row of a kind: the rows stand in the kinds' order.
const FileKind &RowOf(ProjectFileKind kind) {
  return kKinds[static_cast<int>(kind)];
}

struct NewItemCommand {
  int command;
  ProjectFileKind kind;
  const char16_t *title;
  const char16_t *extension;
};
// Looked up by command id, so the order of these rows is free, unlike that of kKinds.
constexpr NewItemCommand kNewItemCommands[] = {
    {ID_ADD_NEW_GLOBAL, kGlobal, u"New Global File", u".svg"},
    {ID_ADD_NEW_PICTURE, kPicture, u"New Picture File", u".svg"},
    {ID_ADD_NEW_STYLE, kStyle, u"New Style File", u".qmrr"},
    {ID_ADD_NEW_HMI_LIBRARY, kHmi, u"New HMI Library File", u".svg"},
    {ID_ADD_NEW_LOGIC_LIBRARY, kLogic, u"New Logic Library File", u".svg"},
};

constexpr const char16_t *kNoProject = u"프로젝트가 로드되어 있지 않습니다.";
constexpr const char16_t *kNoProjectPath = u"프로젝트 패스가 지정되지 않았습니다.";

// Puts the kind's folder before a name: Style.qmrr of the style kind becomes style\Style.qmrr. The
// result can still hold a drive, so callers check HoldsDrive before they put the project folder in
// front.
CString Relative(ProjectFileKind kind, const CString &name) {
  return WithFolder(RowOf(kind).folder, name);
}

// The extension comes back with its dot and in lower case, so Page.SVG gives .svg and comparisons
// must include the dot.
CString LowerExtension(const CString &name) {
  CString extension = qm::SplitPath(name).extension;
  extension.MakeLower();
  return extension;
}

void ShowNamed(const char16_t *format, const CString &name, unsigned flags = qm::MB_OK) {
  CString text;
  text.Format(format, name.GetString());
  qm::MessageBox(text, CString(), flags);
}

} // namespace

// Registers the handlers in m_commands. The import and new-item handlers come from the two tables,
// so a further row there needs no code here.
void CMainFrame::BindFileCommands() {
  for (int index = 0; index < int(std::size(kKinds)); ++index)
    m_commands.Add(kKinds[index].importCommand, [this, index](wxCommandEvent &) {
      ImportProjectFile(static_cast<ProjectFileKind>(index));
    });
  m_commands.Add(ID_NEW_FILE, [this](wxCommandEvent &) { OnNewFile(); });
  // The row is not captured: the handler passes on the event's id and OnNewItemCommand finds the
  // row again.
  for (const NewItemCommand &row : kNewItemCommands)
    m_commands.Add(row.command, [this](wxCommandEvent &event) { OnNewItemCommand(event.GetId()); });
  // Close File closes the active tab's document as the document manager closes one: it asks
  // about unsaved changes first and may be refused.
  m_commands.Add(ID_FILE_CLOSE, [this](wxCommandEvent &) {
    // Without an active editor view the command does nothing. The menu entry is disabled then, but
    // the command can also arrive by another way.
    if (CQuillmarView *view = GetActiveEditorView())
      GetDocumentManager()->CloseDocument(view->GetDocument());
  });
  m_commands.Add(ID_FILE_SAVE_AS, [this](wxCommandEvent &) {
    if (CQuillmarView *view = GetActiveEditorView())
      if (CQuillmarDoc *doc = view->GetQuillmarDoc())
        doc->SaveAsFromMenu();
  });
  // The application menu's entries that need an open page are shown disabled without one; the
  // menu carries its commands under its own ids.
  for (int id : {ribbon::MenuItemId(ID_FILE_CLOSE), ribbon::MenuItemId(ID_FILE_SAVE_AS),
                 ribbon::MenuItemId(ID_FILE_PRINT_PREVIEW), ribbon::MenuItemId(ID_SAVE_FILE)})
    m_commands.AddRule(
        id, [this](wxUpdateUIEvent &event) { event.Enable(GetActiveEditorView() != nullptr); });
}

// Returns the project path ending in a separator, so callers can append a relative path directly:
// C:\Demo becomes C:\Demo\. An empty path stays empty, which ShowLibraryFilePath uses to detect
// that no path is set.
CString CMainFrame::ProjectFolder() const {
  CString folder(qmrGetProjectPath());
  // The empty check has to come first, because the index of the last character would otherwise be
  // -1.
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\' &&
      folder[folder.GetLength() - 1] != u'/')
    folder += u"\\";
  return folder;
}

// Refills the tree branch of one kind from the loaded project. Without a project nothing is
// filled, and for every kind but pictures a message says so.
void CMainFrame::RefreshBranch(ProjectFileKind kind) {
  if (!m_bProjectLoaded) {
    if (kind != kPicture)
      qm::MessageBox(kNoProject, CString(), qm::MB_OK);
    return;
  }
  switch (kind) {
  case kPicture:
    m_pFileView->FillPictureBranch(m_pProject);
    break;
  case kHmi:
    m_pFileView->FillHmiBranch(m_pProject);
    break;
  case kLogic:
    m_pFileView->FillLogicBranch(m_pProject);
    break;
  case kStyle:
    m_pFileView->FillStyleBranch(m_pProject);
    break;
  case kGlobal:
    m_pFileView->FillGlobalBranch(m_pProject);
    break;
  }
}

// Refuses a name already on the disk, then makes the file in the way its kind needs: a picture as
// a new document, a library in the SDK only, a style or global file saved at once. Callers set
// m_openRequest.mode themselves where it matters, since this method leaves it alone.
bool CMainFrame::CreateProjectFile(ProjectFileKind kind, const CString &name) {
  m_openRequest.fileName = name;
  m_openRequest.kind = kind;
  // A new file is a page of its own, not the symbol the last library view showed.
  m_openRequest.symbolName = CString();
  const FileKind &row = RowOf(kind);
  // The check needs a full path: picture\Main.svg is looked up below the project folder, while a
  // name that holds a drive is taken as it is.
  const CString relative = Relative(kind, name);
  // A new file never takes the place of one on the disk.
  if (qm::FileExists(HoldsDrive(relative) ? relative : ProjectFolder() + relative)) {
    qm::MessageBox(row.exists, CString(), qm::MB_OK);
    return false;
  }
  // NewDocumentFromRequest works from m_openRequest, so the name, kind and cleared symbol set
  // above must be in place before this call.
  if (kind == kPicture) {
    m_openRequest.is3D = 0;
    NewDocumentFromRequest();
    return true;
  }
  // A new library is not written to the disk here. The modified mark is set, and both the tree and
  // the pane of its kind are filled again, because each keeps its own list.
  if (kind == kHmi || kind == kLogic) {
    CSvgHandler *made = kind == kHmi ? qmrNewSvgHmiFile(relative) : qmrNewSvgLogicFile(relative, 0);
    if (made == nullptr) {
      qm::MessageBox(u"라이브러리 파일을 생성하지 못하였습니다.", CString(), qm::MB_OK);
      return false;
    }
    RefreshBranch(kind);
    m_pFileView->UpdateModifiedMark(true);
    if (kind == kHmi)
      m_pHmiPane->FillHmiLibraries(m_bProjectLoaded);
    else
      m_pLogicPane->FillLogicLibraries(m_bProjectLoaded);
    return true;
  }
  CSvgHandler *made =
      kind == kStyle ? qmrNewSvgResourceFile(relative) : qmrNewSvgGlobalFile(relative);
  if (CString(qmrGetProjectPath()).IsEmpty()) {
    qm::MessageBox(kNoProjectPath, CString(), qm::MB_OK);
    return false;
  }
  // The null check stands first so that a failed creation is never handed to the save call. Either
  // failure returns false without a message.
  if (made == nullptr || !qmrSaveSvgFile(made, u""))
    return false;
  RefreshBranch(kind);
  if (kind == kGlobal)
    m_pFileView->UpdateModifiedMark(true);
  return true;
}

// Finds the command's row, asks for a name, and creates the file of that row's kind. An unknown
// command, a cancelled dialog or a name with a folder in it ends the method before anything is
// changed.
void CMainFrame::OnNewItemCommand(int command) {
  const NewItemCommand *row = nullptr;
  for (const NewItemCommand &candidate : kNewItemCommands)
    if (candidate.command == command)
      row = &candidate;
  if (row == nullptr)
    return;
  CDlgNewItem dialog(this, row->title, row->extension);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const CString name = dialog.GetItemName();
  // The name becomes a file of the kind's folder: no folder of its own.
  if (!IsPlainProjectName(name)) {
    ShowNamed(u"%s : the name must be a plain file name.", name, qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  switch (row->kind) {
  case kGlobal:
    qmrSaveProjectFile();
    CreateGlobalFile(name);
    break;
  case kPicture:
    // The mode is set before the picture is created, because the new document is made from
    // m_openRequest during that call.
    m_openRequest.mode = OpenMode::CreateNamed;
    CreatePictureFile(name);
    qmrSaveProjectFile();
    m_pFileView->UpdateModifiedMark(true);
    break;
  case kStyle:
    CreateStyleFile(name);
    qmrSaveProjectFile();
    m_pFileView->UpdateModifiedMark(true);
    break;
  case kHmi:
  case kLogic:
    m_openRequest.mode = OpenMode::CreateNamed;
    CreateProjectFile(row->kind, name);
    qmrSaveProjectFile();
    break;
  }
}

// The dialog has two forms. With a project open it gives a kind and a name for a file in the
// project; without one it gives only a kind, for an untitled document.
void CMainFrame::OnNewFile() {
  CDlgNewFile dialog(this, m_bProjectLoaded ? CDlgNewFile::Mode::ProjectOpen
                                            : CDlgNewFile::Mode::NoProject);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const std::optional<ProjectFileKind> chosen = dialog.GetSelectedType();
  if (!chosen)
    return;
  const ProjectFileKind kind = *chosen;
  if (!m_bProjectLoaded) {
    // The file and symbol names are cleared so that the untitled document does not inherit those
    // of the last request.
    m_openRequest.mode = OpenMode::NewUntitled;
    m_openRequest.fileName = CString();
    m_openRequest.symbolName = CString();
    m_openRequest.kind = kind;
    // Only pictures and symbol libraries have a page to open untitled; for other kinds nothing
    // happens without a project.
    if (kind == kPicture || IsSymbolLibrary(kind))
      NewDocumentFromRequest();
    return;
  }
  // Blanks become "_", and the kind's extension is added when the name lacks it.
  CString name = dialog.GetFileName();
  // Trimming comes before the replacements, or blanks at the ends would turn into underscores. For
  // a picture, " my page " becomes my_page.svg.
  name.Trim();
  name.Replace(u' ', u'_');
  name.Replace(u'\t', u'_');
  const CString extension = CString(u".") + RowOf(kind).defaultExtension;
  // Another extension is kept and the kind's own is put behind it: Fresh.svg as a style becomes
  // Fresh.svg.qmrr. An empty name gets no extension, so it cannot turn into a file called just
  // .svg.
  if (!name.IsEmpty() && LowerExtension(name) != extension)
    name += extension;
  // The name becomes a file of the kind's folder: no folder of its own.
  if (!IsPlainProjectName(name)) {
    ShowNamed(u"%s : the name must be a plain file name.", name, qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  m_openRequest.mode = OpenMode::CreateNamed;
  m_openRequest.kind = kind;
  m_openRequest.fileName = name;
  CreateProjectFile(kind, name);
}

// Copies a chosen file into the kind's folder, loads it into the library, saves the project and
// refreshes what lists it. A cancelled chooser, a refused question or a failed copy ends it before
// the library is touched.
void CMainFrame::ImportProjectFile(ProjectFileKind kind) {
  const FileKind &row = RowOf(kind);
  const CString chosen = ChooseFileToOpen(row.filter, row.defaultExtension, ProjectFolder());
  if (chosen.IsEmpty())
    return;
  const qm::PathParts parts = qm::SplitPath(chosen);
  const CString fileName = parts.name + parts.extension;
  const CString extension = LowerExtension(fileName);
  // Compared in lower case, so Page.SVG passes. Only pictures are checked, as they have two
  // accepted extensions with a loader each.
  if (kind == kPicture && extension != CString(u".svg") && extension != CString(u".x3d")) {
    qm::MessageBox(u"Unknown file extention type.", CString(), qm::MB_OK);
    return;
  }
  const CString relative = CString(row.folder) + fileName;
  const CString target = ProjectFolder() + relative;
  // Has to be asked before the copy; afterwards the target would exist in every case.
  const bool overwrite = qm::FileExists(target);
  if (!CopyIntoProjectFolder(chosen, target, row.word))
    return;
  if (kind == kPicture && extension == CString(u".x3d"))
    qmrLoadX3DPageFile(relative);
  else
    row.load(relative);
  qmrSaveProjectFile();
  RefreshBranch(kind);
  m_pFileView->UpdateModifiedMark(true);
  if (kind == kHmi)
    m_pHmiPane->FillHmiLibraries(m_bProjectLoaded);
  else if (kind == kLogic)
    m_pLogicPane->FillLogicLibraries(m_bProjectLoaded);
  // Only a picture that replaced an existing one is opened. A freshly added picture just appears
  // in the tree.
  if (kind == kPicture && overwrite) {
    SelectExplorerItem(kPicture, fileName, CString());
    OpenPageFile(fileName);
  }
}

// Saves the file under its own path and reports the outcome in a message. The result is true even
// when the save failed, so callers cannot learn of a failure from it.
bool CMainFrame::SaveProjectFileInPlace(ProjectFileKind kind, const CString &name) {
  const FileKind &row = RowOf(kind);
  const CString relative = Relative(kind, name);
  const bool saved = row.saveAs(relative, relative);
  ShowNamed(saved ? row.saved : row.failed, relative, qm::MB_OK | qm::MB_ICONINFORMATION);
  // After a good save the library is shown again. The two kinds are named differently: an HMI
  // library without its folder, as Hmi.svg, a logic library with it, as library\logic\Logic.svg.
  if (saved && (kind == kHmi || kind == kLogic))
    ShowSymbolLibrary(kind, kind == kHmi ? WithoutFolder(row.folder, relative) : relative);
  return true;
}

// Remove takes the file out of the project, and Delete also erases it from the disk. Open pages of
// the file are closed first, then the library drops it, the project is saved, and the disk file
// goes last. Returns false if nothing was removed.
bool CMainFrame::RemoveProjectFile(ProjectFileKind kind, const CString &name) {
  const FileKind &row = RowOf(kind);
  const CString relative = Relative(kind, name);
  CDlgRemoveFile dialog(this, name);
  dialog.ShowModal();
  const int answer = dialog.GetChoice();
  if (answer != CDlgRemoveFile::kRemove && answer != CDlgRemoveFile::kDelete)
    return false;
  // This is the path that would be erased. It can leave the project even without a drive, as
  // global\..\..\import\Keep.svg does, so the whole path is checked and not the name. The check
  // runs before any page is closed, so a refusal changes nothing.
  const CString onDisk = HoldsDrive(relative) ? relative : ProjectFolder() + relative;
  // Names come from the project file: a file outside the project folder is not deleted.
  if (answer == CDlgRemoveFile::kDelete && !IsInsideFolder(onDisk, ProjectFolder())) {
    ShowNamed(u"%s : the file is outside the project folder and is not deleted.", onDisk,
              qm::MB_OK | qm::MB_ICONERROR);
    return false;
  }
  if (kind == kPicture || IsSymbolLibrary(kind)) {
    if (wxDocManager *manager = GetDocumentManager())
      for (wxDocument *doc : manager->GetDocumentsVector()) {
        auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
        // A view may name its page with or without the folder, so both forms are compared.
        if (view == nullptr || view->GetPageKind() != kind ||
            (view->GetPagePath() != relative && view->GetPagePath() != name))
          continue;
        if (auto *child = dynamic_cast<CChildFrame *>(view->GetFrame())) {
          // The SDK view is released while the page still exists in the library, which drops it
          // further down. Clearing the modified flag keeps the close from asking about changes to
          // a page that is going away.
          view->ReleaseSdkView();
          doc->Modify(false);
          child->Close(true);
        }
        break;
      }
    // The remembered view may be the one just closed, so the pointer is dropped.
    m_pLastActiveView = nullptr;
  }
  if (kind == kPicture) {
    // The table's remove call covers SVG pages only, so pictures choose by extension here and do
    // not use the row.
    const CString extension = LowerExtension(relative);
    if (extension == CString(u".x3d")) {
      qmrDeleteX3dPageFile(relative);
    } else {
      if (extension != CString(u".svg"))
        qm::MessageBox(u"error : Open Page File View error.", CString(), qm::MB_OK);
      qmrDeleteSvgPageFile(relative);
    }
  } else {
    row.remove(relative);
  }
  qmrSaveProjectFile();
  if (answer == CDlgRemoveFile::kDelete) {
    // With an error code passed in, remove does not throw when the file is locked or cannot be
    // deleted.
    std::error_code failed;
    std::filesystem::remove(qm::NativePath(onDisk), failed);
  }
  return true;
}

bool CMainFrame::LoadStyleFile(const CString &name) {
  qmrGetResourceClass(Relative(kStyle, name));
  return true;
}

// Shows where a library file lies on the disk. Each path returns false; the message box is the
// whole effect.
bool CMainFrame::ShowLibraryFilePath(ProjectFileKind kind, const CString &name) {
  if (kind != kHmi && kind != kLogic)
    return false;
  // A name with a drive is already a full path and is shown without the project folder.
  if (HoldsDrive(name)) {
    qm::MessageBox(name, CString(), qm::MB_OK);
    return false;
  }
  if (ProjectFolder().IsEmpty()) {
    qm::MessageBox(kNoProjectPath, CString(), qm::MB_OK);
    return false;
  }
  qm::MessageBox(ProjectFolder() + RowOf(kind).folder + name, CString(), qm::MB_OK);
  return false;
}
