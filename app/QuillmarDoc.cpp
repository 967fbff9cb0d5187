#include "app/QuillmarDoc.h"

#include "app/EditorViewHost.h"
#include "app/PagePaths.h"
#include "app/QuillmarView.h"
#include "app/ScreenFit.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/aui/tabmdi.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(CQuillmarDoc, wxDocument);

namespace {

void ShowMessage(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The library's modified state of a page or library file of a kind.
bool IsModifiedInLibrary(ProjectFileKind kind, const CString &path) {
  switch (kind) {
  case ProjectFileKind::Picture:
    return qmrGetModifyPage(path);
  case ProjectFileKind::HmiLibrary:
    return qmrGetModifyHmi(path);
  case ProjectFileKind::LogicLibrary:
    return qmrGetModifyLogic(path);
  case ProjectFileKind::Style:
  case ProjectFileKind::Global:
    break;
  }
  return false;
}

// A logic library keeps its name as given; pictures and HMI libraries get their folder.
CString PrefixedPath(ProjectFileKind kind, const CString &fileName) {
  if (kind == ProjectFileKind::Picture)
    return WithFolder(u"picture\\", fileName);
  if (kind == ProjectFileKind::HmiLibrary)
    return WithFolder(u"library\\hmi\\", fileName);
  return fileName;
}

} // namespace

CString FormatPageTitle(const CString &fileName, const CString &symbolName, bool modified) {
  // The project keeps its paths with backslashes; the tab shows them as this system writes
  // paths, as the window title does.
  CString title = fileName;
  title.Replace(u'\\', u'/');
  if (!symbolName.IsEmpty())
    title += u"(" + symbolName + u")";
  if (modified)
    title += u"*";
  return title;
}

CQuillmarView *CQuillmarDoc::GetEditorView() const {
  return dynamic_cast<CQuillmarView *>(GetFirstView());
}

bool CQuillmarDoc::OnNewDocument() {
  if (!wxDocument::OnNewDocument())
    return false;
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  CQuillmarView *view = GetEditorView();
  if (host == nullptr || view == nullptr)
    return false;
  const OpenRequest &request = host->GetOpenRequest();
  // A bare new-document command (Ctrl+N) repeats the last request: a create with no name (the
  // frame's first request) would make a page of the picture folder itself, and a create of a
  // page made since would write a blank page over it.
  if (request.mode == OpenMode::CreateNamed && request.kind == ProjectFileKind::Picture) {
    if (request.fileName.IsEmpty())
      return false;
    const CString path = PrefixedPath(request.kind, request.fileName);
    if (qm::FileExists(HoldsDrive(path) ? path : host->ProjectFolder() + path)) {
      ShowMessage(u"동일한 픽쳐 이름이 있습니다.");
      return false;
    }
  }
  if (!PrepareView(request, *view))
    return false;
  view->OnInitialUpdate();
  return true;
}

bool CQuillmarDoc::PrepareView(const OpenRequest &request, CQuillmarView &view) {
  const ProjectFileKind kind = request.kind;
  const CString &fileName = request.fileName;
  const bool knownKind = kind == ProjectFileKind::Picture || IsSymbolLibrary(kind);
  const CString pagePath = knownKind ? PrefixedPath(kind, fileName) : fileName;
  const auto title = [&] {
    SetPageTitle(fileName, request.symbolName, IsModifiedInLibrary(kind, pagePath));
  };

  if (request.is3D == 0) {
    if (request.mode == OpenMode::NewUntitled) {
      CString pageName = FromWx(GetTitle());
      if (kind != ProjectFileKind::Picture)
        ShowMessage(u"파일뷰의 DOC 생성은 픽쳐에서만 가능합니다.");
      else
        pageName = u"page_" + pageName;
      view.NewSvgPage(pageName, kind);
      SetPageTitle(pageName, CString(), true);
      Modify(true);
      return true;
    }
    if (kind == ProjectFileKind::Style) {
      ShowMessage(u"리소스 생성 이벤트 : DOC");
      return false;
    }
    if (kind == ProjectFileKind::Global) {
      ShowMessage(u"글로벌 파일 생성 이벤트 입니다: error");
      return false;
    }
    if (knownKind)
      title();
    if (request.mode == OpenMode::CreateNamed)
      view.CreateNewFile(pagePath, kind);
    else
      view.PrepareSvgView(pagePath, kind, request.symbolName);
    Modify(false);
    return true;
  }

  if (request.mode == OpenMode::NewUntitled)
    return true;
  const CString path3D = kind == ProjectFileKind::Picture ? pagePath : fileName;
  if (kind == ProjectFileKind::Picture)
    title();
  if (request.mode == OpenMode::CreateNamed)
    view.CreateX3DPage(path3D, kind);
  else
    view.PrepareX3DView(path3D, kind, request.symbolName);
  Modify(false);
  return true;
}

bool CQuillmarDoc::OnOpenDocument(const wxString &path) {
  if (!wxDocument::OnOpenDocument(path))
    return false;
  CQuillmarView *view = GetEditorView();
  if (view == nullptr)
    return false;
  view->LoadSvgPage(FromWx(path));
  view->OnInitialUpdate();
  return true;
}

bool CQuillmarDoc::OnSaveDocument(const wxString &path) {
  CQuillmarView *view = GetEditorView();
  // The library's answer: a save that failed leaves the document modified.
  if (view == nullptr || !view->SavePageAs(FromWx(path)))
    return false;
  Modify(false);
  SetDocumentSaved(true);
  UpdateTitle(false);
  return true;
}

bool CQuillmarDoc::OnSaveModified() {
  // An edit marks the page in the library, 2D and 3D alike; the document's own mark is that of
  // a page without a file of its own. A "No" holds for the rest of the close.
  CQuillmarView *view = GetEditorView();
  const bool pageModified = !m_bChangesKept && view != nullptr && view->GetSdkView() != nullptr &&
                            qmrIsModifyPage(view->GetSdkView());
  if (!IsModified() && !pageModified)
    return true;
  CString text;
  text.Format(u"Save changes to %s?", FromWx(GetTitle()).operator const char16_t *());
  switch (qm::MessageBox(text, u"Quillmar", qm::MB_YESNOCANCEL | qm::MB_ICONQUESTION)) {
  case qm::IDYES:
    // A page of the project is written by its view, as Save File writes it.
    return IsModified() ? Save() : view->SaveFile();
  case qm::IDNO:
    Modify(false);
    m_bChangesKept = true;
    return true;
  default:
    return false;
  }
}

bool CQuillmarDoc::SaveAsFromMenu() {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  CQuillmarView *view = GetEditorView();
  if (host == nullptr || view == nullptr)
    return false;
  const CString extension = ExtensionOf(view->GetPagePath());
  wxString filter;
  if (extension == CString(u"svg"))
    filter = "SVG(*.svg)|*.svg";
  else if (extension == CString(u"x3d"))
    filter = "X3D(*.x3d)|*.x3d";
  const wxFileName initial(
      wxString(qm::NativePath(host->ProjectFolder() + view->GetPagePath()).string()));
  // The name is offered without its extension, which the filter shows and the save adds: a
  // name typed over the offered one does not end up with the extension twice.
  wxFileDialog dialog(host->GetTabFrame(), "Save As", initial.GetPath(),
                      extension.IsEmpty() ? initial.GetFullName() : initial.GetName(), filter,
                      wxFD_SAVE);
  // Its name field is at its top: it must not open above the screen's edge.
  qm::FitWithinScreen(dialog);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  // The kind's extension when none was typed.
  wxFileName chosen(dialog.GetPath());
  if (!chosen.HasExt() && !extension.IsEmpty())
    chosen.SetExt(ToWx(extension));
  if (!view->SavePageAs(FromWx(chosen.GetFullPath())))
    return false;
  // The tab names the page it now shows.
  Modify(false);
  if (view->GetPageKind() == ProjectFileKind::Picture)
    SetPageTitle(FromWx(chosen.GetFullName()), CString(), false);
  return true;
}

void CQuillmarDoc::SetPageTitle(const CString &fileName, const CString &symbolName, bool modified) {
  m_strPageFileName = fileName;
  m_strSymbolName = symbolName;
  UpdateTitle(modified);
}

void CQuillmarDoc::UpdateTitle(bool modified) {
  SetTitle(ToWx(FormatPageTitle(m_strPageFileName, m_strSymbolName, modified)));
  if (wxView *view = GetFirstView())
    view->OnChangeFilename();
}

CQuillmarDocManager::CQuillmarDocManager() : wxDocManager() {
  new wxDocTemplate(this, "Quillmar Files", "*.svg", "", "svg", "Quillmar Doc", "Quillmar View",
                    CLASSINFO(CQuillmarDoc), CLASSINFO(CQuillmarView));
}

wxString CQuillmarDocManager::MakeNewDocumentName() {
  return wxString::Format("Quillmar%d", m_defaultDocumentNameCounter++);
}

CQuillmarDocManager *CQuillmarDocManager::ProcessManager() {
  return dynamic_cast<CQuillmarDocManager *>(wxDocManager::GetDocumentManager());
}

IEditorViewHost *CQuillmarDocManager::ViewHost() {
  CQuillmarDocManager *manager = ProcessManager();
  return manager != nullptr ? manager->m_pViewHost : nullptr;
}

IRibbonHost *CQuillmarDocManager::RibbonHost() {
  CQuillmarDocManager *manager = ProcessManager();
  return manager != nullptr ? manager->m_pRibbonHost : nullptr;
}
