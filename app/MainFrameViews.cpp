// The main frame's services for the editor views: the new-document command, opening a page's
// view, the active view and the ribbon categories it chooses.
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/FileView.h"
#include "app/ObjectToolBar.h"
#include "app/OutputWnd.h"
#include "app/PagePaths.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarView.h"
#include "app/ViewTree.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/ribbon/page.h>

namespace {

// The editor view of a document, when its window is one of the frame's tabs.
CQuillmarView *EditorViewOf(wxDocument *doc) {
  return doc != nullptr ? dynamic_cast<CQuillmarView *>(doc->GetFirstView()) : nullptr;
}

CChildFrame *ChildFrameOf(CQuillmarView &view) {
  return dynamic_cast<CChildFrame *>(view.GetFrame());
}

} // namespace

// Compares handler pointers, not paths: true when an open editor view shows this very page object.
// Views that have no library view are passed over.
bool CMainFrame::ShowsX3DPage(const CX3DHandler *page) const {
  if (wxDocManager *manager = GetDocumentManager())
    for (wxDocument *doc : manager->GetDocumentsVector())
      if (CQuillmarView *view = EditorViewOf(doc); view != nullptr &&
                                                   view->GetSdkView() != nullptr &&
                                                   qmrGetX3DHandler(view->GetSdkView()) == page)
        return true;
  return false;
}

// Null when no tab is active, or when the active tab or its view is of another type, so callers
// test the result before use.
CQuillmarView *CMainFrame::GetActiveEditorView() const {
  auto *child = dynamic_cast<CChildFrame *>(GetActiveChild());
  return child != nullptr ? dynamic_cast<CQuillmarView *>(child->GetView()) : nullptr;
}

// Takes no arguments: callers fill m_openRequest first. Comparing the active view before and after
// tells whether a new one came up; when none did, the earlier view is not given the keyboard.
void CMainFrame::NewDocumentFromRequest() {
  wxDocManager *manager = GetDocumentManager();
  if (manager == nullptr)
    return;
  const CQuillmarView *before = GetActiveEditorView();
  manager->CreateNewDocument();
  // The view's page window took the keyboard while it was set up, but the notebook activates
  // the new tab after that and gives its tab strip the focus: the keys a person presses next
  // (Delete, the arrows, typing into a text) are meant for the page.
  if (CQuillmarView *view = GetActiveEditorView();
      view != nullptr && view != before && view->GetSdkView() != nullptr)
    qmrActivateView(view->GetSdkView());
}

// Works with two spellings of the page: fileName without the picture folder, for the title and the
// request, and copy with it, for the library's lookups. Main.svg and picture\Main.svg both end as
// fileName Main.svg and copy picture\Main.svg. A path with a drive stays whole in both.
bool CMainFrame::OpenPageFile(CString fileName) {
  CString copy = fileName;
  if (!HoldsDrive(fileName)) {
    if (WithoutFolder(u"picture\\", fileName) == fileName)
      copy = u"picture\\" + fileName;
    else
      fileName = fileName.Mid(8);
  }
  if (wxDocManager *manager = GetDocumentManager()) {
    for (wxDocument *doc : manager->GetDocumentsVector()) {
      CQuillmarView *view = EditorViewOf(doc);
      // Views of other pages, 3D ones too, stay as they are.
      if (view == nullptr || view->GetPageKind() != ProjectFileKind::Picture ||
          view->GetPagePath() != copy)
        continue;
      CChildFrame *child = ChildFrameOf(*view);
      if (child == nullptr)
        return false;
      if (auto *quillmarDoc = view->GetQuillmarDoc())
        quillmarDoc->SetPageTitle(fileName, CString(), qmrGetModifyPage(copy));
      child->Activate();
      // Opening a page that already has a tab goes back to its root node. MovePage only activates
      // the tab, so there the node picked earlier stays picked.
      if (view->GetPageFormat() == 1) {
        if (CX3DHandler *page = qmrGetX3dPageClass(copy))
          ShowX3DNodeProperties(qmrGetX3DRootNode(page));
      } else if (CSvgHandler *page = qmrGetSvgPageClass(copy)) {
        SelectNode(qmrGetObjectRoot(page));
      }
      return true;
    }
  }

  CString extension = qm::SplitPath(copy).extension;
  extension.MakeLower();
  const bool is3D = extension == CString(u".x3d");
  if (!is3D && extension != CString(u".svg"))
    m_pOutputWnd->AddLine(u"error : Open Page File View error.", u"");
  // A page the library does not hold passes on to the request; one it holds without a root node is
  // refused. The pointer is untyped, so the casts depend on the extension having told which
  // handler it is.
  void *page = qmrGetPageClass(copy);
  if (page != nullptr) {
    const bool noRoot = is3D ? qmrGetX3DRootNode(static_cast<CX3DHandler *>(page)) == nullptr
                             : qmrGetObjectRoot(static_cast<CSvgHandler *>(page)) == nullptr;
    if (noRoot)
      return false;
  }
  // The request outlives this call, so the mode is set anew and the symbol name cleared: values
  // left from an earlier request would otherwise go into this opening.
  m_openRequest.is3D = is3D ? 1 : 0;
  m_openRequest.mode = OpenMode::ShowExisting;
  m_openRequest.kind = ProjectFileKind::Picture;
  m_openRequest.fileName = fileName;
  m_openRequest.symbolName = CString();
  NewDocumentFromRequest();
  return true;
}

// Chooses the categories by the active view's page format: 0 gets the home category, 1 the 3D one.
// With another format, or with no library view in place, the ribbon stays as it is.
void CMainFrame::UpdateRibbonCategories() {
  CQuillmarView *view = GetActiveEditorView();
  CMainRibbon *ribbon = GetMainRibbon();
  if (view == nullptr || view->GetSdkView() == nullptr || ribbon == nullptr)
    return;
  // Laying the ribbon out again costs every shown category's layout: only a change asks for it.
  bool changed = false;
  const auto show = [&](ribbon::Category category, bool visible) {
    // ShowCategory stands left of the || so that it runs for each category. The other way round,
    // the first change would make changed true and the later calls would be skipped.
    changed = ribbon->ShowCategory(category, visible) || changed;
  };
  if (view->GetPageFormat() == 0) {
    show(ribbon::kHome, true);
    show(ribbon::kSystemDatabase, true);
    show(ribbon::kInstructor, true);
    show(ribbon::kHome3D, false);
    // Within format 0 the page layout category is touched only when the page kind differs from the
    // last one noted, so a move between two pictures leaves it as it stands.
    if (view->GetPageKind() != m_nLastPageKind) {
      if (view->GetPageKind() == ProjectFileKind::Picture)
        show(ribbon::kPageLayout, true);
      else if (view->ShowsSymbolLibrary())
        show(ribbon::kPageLayout, false);
    }
    m_nLastPageKind = view->GetPageKind();
  } else if (view->GetPageFormat() == 1) {
    show(ribbon::kHome, false);
    show(ribbon::kSystemDatabase, true);
    show(ribbon::kHome3D, true);
    show(ribbon::kInstructor, true);
    show(ribbon::kPageLayout, true);
  } else {
    return;
  }
  show(ribbon::kDesign, false);
  show(ribbon::kContourRect, false);
  show(ribbon::kContourCircle, false);
  if (changed)
    ribbon->Realise();
  ribbon->ActivateCategory(view->GetPageFormat() == 0 ? ribbon::kHome : ribbon::kHome3D);
}

void CMainFrame::SelectExplorerItem(ProjectFileKind kind, const CString &pagePath,
                                    const CString &symbolName) {
  m_pFileView->SelectFileItem(kind, pagePath, symbolName);
}

// Like the three methods after it, shows the pane first and then fills it for the chosen item.
void CMainFrame::ShowVariableProperties(const CString &fileName, const CString &declaration) {
  ShowPropertiesPane();
  m_pPropertiesWnd->ShowGlobalVariable(fileName, declaration);
}

void CMainFrame::ShowStructProperties(const CString &fileName, const CString &structName,
                                      int fileKind) {
  ShowPropertiesPane();
  m_pPropertiesWnd->ShowStructDeclaration(fileName, structName, fileKind);
}

void CMainFrame::ShowTaskProperties(const CString &task) {
  ShowPropertiesPane();
  m_pPropertiesWnd->ShowTask(task);
}

void CMainFrame::ShowResourceClassProperties(const CString &fileName, const CString &selector) {
  ShowPropertiesPane();
  m_pPropertiesWnd->ShowResourceClass(fileName, selector);
}

// A picture kind matches neither branch and loads nothing.
void CMainFrame::ShowSymbolLibrary(ProjectFileKind kind, const CString &libraryPath) {
  if (kind == ProjectFileKind::HmiLibrary)
    m_pHmiPane->LoadLibrarySymbols(libraryPath);
  else if (kind == ProjectFileKind::LogicLibrary)
    m_pLogicPane->LoadLibrarySymbols(libraryPath);
}

bool CMainFrame::UpdateRenamedPageView(const CString &oldName, const CString &newName) {
  return UpdateRenamedView(ProjectFileKind::Picture, oldName, newName);
}

bool CMainFrame::UpdateRenamedHmiView(const CString &oldName, const CString &newName) {
  return UpdateRenamedView(ProjectFileKind::HmiLibrary, oldName, newName);
}

bool CMainFrame::UpdateRenamedLogicView(const CString &oldName, const CString &newName) {
  return UpdateRenamedView(ProjectFileKind::LogicLibrary, oldName, newName);
}

// Carries a rename over to an open tab. At most one view is changed, the first whose kind and old
// path both match. The result is true also when no view shows the old path, as there is nothing to
// update; it is false only when the matching view has no tab.
bool CMainFrame::UpdateRenamedView(ProjectFileKind kind, const CString &oldName,
                                   const CString &newName) {
  struct KindRow {
    const char16_t *folder;
    bool (*modified)(const char16_t *);
  };
  // A row for each kind with views, in the kinds' order.
  static constexpr KindRow kRows[] = {{u"picture\\", &qmrGetModifyPage},
                                      {u"library\\hmi\\", &qmrGetModifyHmi},
                                      {u"library\\logic\\", &qmrGetModifyLogic}};
  // The kind's number is the row index and is not range-checked, so a new kind needs a row here
  // before it may be passed in. The three callers above pass picture, HMI and logic.
  const KindRow &row = kRows[static_cast<int>(kind)];
  const CString oldPath = WithFolder(row.folder, oldName);
  const CString newPath = WithFolder(row.folder, newName);
  wxDocManager *manager = GetDocumentManager();
  if (manager == nullptr)
    return true;
  for (wxDocument *doc : manager->GetDocumentsVector()) {
    CQuillmarView *view = EditorViewOf(doc);
    if (view == nullptr || view->GetPageKind() != kind || view->GetPagePath() != oldPath)
      continue;
    CChildFrame *child = ChildFrameOf(*view);
    if (child == nullptr)
      return false;
    // The view takes the new path before its title is made, and the changed mark is asked for
    // under that new path, so the library has to know the new name by the time this runs.
    view->SetPagePath(newPath);
    if (auto *quillmarDoc = view->GetQuillmarDoc())
      quillmarDoc->SetPageTitle(newName, view->GetSymbolName(), row.modified(newPath));
    child->Activate();
    return true;
  }
  return true;
}

// Releases the library view of each editor view and closes no document itself. The last active
// view is forgotten too, so the frame keeps no pointer to a view from before the release.
void CMainFrame::ReleaseEditorViews() {
  if (wxDocManager *manager = GetDocumentManager())
    for (wxDocument *doc : manager->GetDocumentsVector())
      if (CQuillmarView *view = EditorViewOf(doc))
        view->ReleaseSdkView();
  m_pLastActiveView = nullptr;
}
