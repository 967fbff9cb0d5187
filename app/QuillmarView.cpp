// The document view of one page: creating, loading and saving an SVG or X3D page, handing the
// canvas to the page engine, and the page's commands that the frame routes to it.
#include "app/QuillmarView.h"

#include "app/ChildFrame.h"
#include "app/EditorViewHost.h"
#include "app/FileView.h"
#include "app/PagePaths.h"
#include "app/ParkedWork.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarDoc.h"
#include "app/RibbonCommandTable.h"
#include "app/ViewContextMenu.h"
#include "platform/File.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <wx/aui/tabmdi.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(CQuillmarView, wxView);

namespace {

void ShowMessage(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK);
}

// The page window zooms on the project's worker: the status bar reads the zoom once the worker
// has handled the turn of the wheel.
void OnPageWheel(float, float, float) {
  if (IEditorViewHost *host = CQuillmarDocManager::ViewHost())
    RunWhileWorkerParked([host] { host->UpdateZoomIndicator(); });
}

bool ProjectPathIsSet() {
  const char16_t *path = qmrGetProjectPath();
  return path != nullptr && path[0] != 0;
}

bool ProjectIsLoaded() {
  const char16_t *name = qmrGetProjectFullName();
  return name != nullptr && name[0] != 0;
}

CFileView *Explorer() {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  return host != nullptr ? host->GetFileView() : nullptr;
}

// Refills one branch of the explorer while a project is loaded.
void RefillBranch(void (CFileView::*fill)(CQMRProject *)) {
  if (CFileView *explorer = Explorer(); explorer != nullptr && ProjectIsLoaded())
    (explorer->*fill)(qmrGetActiveProject());
}

constexpr const char16_t *kNoProjectPath = u"프로젝트 패스가 지정되지 않았습니다.";
constexpr const char16_t *kNoProject = u"프로젝트가 로드되어 있지 않습니다.";

} // namespace

CQuillmarView::~CQuillmarView() {
  ReleaseSdkView();
}

CQuillmarDoc *CQuillmarView::GetQuillmarDoc() const {
  return dynamic_cast<CQuillmarDoc *>(GetDocument());
}

bool CQuillmarView::OnCreate(wxDocument *doc, long flags) {
  if (!wxView::OnCreate(doc, flags))
    return false;
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  if (host == nullptr)
    return false;
  auto *child = new CChildFrame(doc, this, host->GetTabFrame(), doc->GetTitle());
  m_pCanvas = new wxWindow(child, wxID_ANY);
  m_pCanvas->SetBackgroundColour(wxColour(80, 80, 80));
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pCanvas, 1, wxEXPAND);
  child->SetSizer(sizer);
  m_pCanvas->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    OnCanvasSize();
    event.Skip();
  });
  // The page's window is the SDK's, a child of this one: a paint here asks it for a frame.
  m_pCanvas->Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
    wxPaintDC dc(m_pCanvas);
    OnDraw(&dc);
  });
  Bind(wxEVT_MENU, &CQuillmarView::OnCommand, this);
  // The tab's "*" follows the page's modified flag, which every edit sets (on the worker too).
  m_pCanvas->Bind(wxEVT_IDLE, [this](wxIdleEvent &event) {
    RefreshModifiedMark();
    event.Skip();
  });
  Bind(wxEVT_UPDATE_UI, &CQuillmarView::UpdateChartElementState, this, ID_ADD_CHART_ELEMENT);
  // The menu key's menu shows at the pointer; a click's (which the toolkit sends on the press)
  // is left, as the release shows the menu once the page has picked.
  m_pCanvas->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent &event) {
    if (event.GetPosition() != wxDefaultPosition)
      event.Skip();
    else
      ShowContextMenu(wxDefaultPosition);
  });
  for (const int id : {ID_SET_HIDDEN_TRANSFER, ID_TRANSFER_PROPERTY})
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent &event) { event.Enable(SelectedLink() != nullptr); }, id);
  SetFrame(child);
  child->Layout();
  return true;
}

bool CQuillmarView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow))
    return false;
  CloseDataWindow();
  // The page stays loaded: the pane must not go on editing a shape of a page no view shows.
  if (IEditorViewHost *host = CQuillmarDocManager::ViewHost();
      host != nullptr && m_pSdkView != nullptr)
    if (CPropertiesWnd *pane = host->GetPropertiesWnd())
      pane->ForgetX3DPage(qmrGetX3DHandler(m_pSdkView));
  ReleaseSdkView();
  return true;
}

void CQuillmarView::OnDraw(wxDC *) {
  if (GetDocument() != nullptr && m_pSdkView != nullptr)
    qmrUpdateScreen(m_pSdkView);
}

void CQuillmarView::OnChangeFilename() {
  if (wxWindow *frame = GetFrame(); frame != nullptr && GetDocument() != nullptr)
    frame->SetLabel(GetDocument()->GetTitle());
}

void CQuillmarView::NewSvgPage(const CString &pageName, ProjectFileKind kind) {
  m_strPagePath = pageName;
  m_nPageKind = kind;
  m_nPageFormat = 0;
  if (kind != ProjectFileKind::Picture) {
    ShowMessage(u"뷰의 파일 NEW의 생성은 PICTURE에서만 가능합니다.");
    return;
  }
  qmrNewSvgPageFile(pageName);
}

void CQuillmarView::CreateNewFile(const CString &pagePath, ProjectFileKind kind) {
  m_strPagePath = pagePath;
  m_nPageKind = kind;
  m_nPageFormat = 0;
  CSvgHandler *page = nullptr;
  switch (kind) {
  case ProjectFileKind::Picture:
    page = qmrNewSvgPageFile(pagePath);
    break;
  case ProjectFileKind::HmiLibrary:
    page = qmrNewSvgHmiFile(pagePath);
    break;
  case ProjectFileKind::LogicLibrary:
    page = qmrNewSvgLogicFile(pagePath, 0);
    break;
  default:
    return;
  }
  if (!ProjectPathIsSet()) {
    ShowMessage(kNoProjectPath);
    return;
  }
  qmrSaveSvgFile(page, u"");
  m_bPageBound = true;
  if (kind == ProjectFileKind::LogicLibrary)
    RefillBranch(&CFileView::FillLogicBranch);
  else
    RefreshExplorerBranch();
}

void CQuillmarView::PrepareSvgView(const CString &pagePath, ProjectFileKind kind,
                                   const CString &symbolName) {
  m_nPageFormat = 0;
  m_strPagePath = pagePath;
  m_nPageKind = kind;
  m_strSymbolName = symbolName;
  m_bPageBound = kind == ProjectFileKind::Picture || IsSymbolLibrary(kind);
  if (!m_bPageBound)
    ShowMessage(u"그래픽 객체의 연결 이벤트가 아닙니다.");
}

void CQuillmarView::LoadSvgPage(const CString &path) {
  m_nPageFormat = 0;
  m_nPageKind = ProjectFileKind::Picture;
  m_strPagePath = path;
  qmrLoadSvgPageFile(path);
  RefillBranch(&CFileView::FillPictureBranch);
}

void CQuillmarView::CreateX3DPage(const CString &pagePath, ProjectFileKind kind) {
  m_nPageFormat = 1;
  m_strPagePath = pagePath;
  m_nPageKind = kind;
  if (kind != ProjectFileKind::Picture)
    return;
  CX3DHandler *page = qmrNewX3DPageFile(pagePath);
  if (!ProjectPathIsSet()) {
    ShowMessage(kNoProjectPath);
    return;
  }
  qmrSaveX3DFile(page, u"");
  m_bPageBound = true;
  RefillBranch(&CFileView::FillPictureBranch);
}

void CQuillmarView::PrepareX3DView(const CString &pagePath, ProjectFileKind kind,
                                   const CString &symbolName) {
  m_nPageFormat = 1;
  m_strPagePath = pagePath;
  m_nPageKind = kind;
  m_strSymbolName = symbolName;
  m_bPageBound = kind == ProjectFileKind::Picture;
}

void CQuillmarView::OnInitialUpdate() {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  if (host == nullptr || m_pCanvas == nullptr)
    return;
  if (m_nPageFormat == 0) {
    m_pSdkView = qmrCreateView(static_cast<wxWindow *>(m_pCanvas));
    const wxSize size = m_pCanvas->GetClientSize();
    qmrSetWindowPos(m_pSdkView, 0, 0, size.x, size.y);
    qmrSetCanvasSize(m_pSdkView, 1920.0f, 1080.0f);
    qmrSetWindowColor(m_pSdkView, 80, 80, 80);
    qmrSetMouseWheelCallBack(m_pSdkView, &OnPageWheel);
    if (m_bPageBound) {
      CSvgHandler *page = nullptr;
      if (m_nPageKind == ProjectFileKind::Picture) {
        if (qmrSetSvgPageView(m_pSdkView, m_strPagePath))
          page = qmrGetSvgPageClass(m_strPagePath);
      } else if (ShowsSymbolLibrary()) {
        const bool hmi = m_nPageKind == ProjectFileKind::HmiLibrary;
        if (m_strSymbolName.IsEmpty()) {
          // Without its symbol a library view shows nothing and is not activated.
          ShowMessage(hmi ? u"HMI 라이브러리 보기에서 심볼 파라미터가 없습니다."
                          : u"LOGIC 라이브러리 보기에서 심볼 파라미터가 없습니다.");
          return;
        }
        if (hmi ? qmrSetHmiComponent(m_pSdkView, m_strPagePath, m_strSymbolName)
                : qmrSetLogicComponent(m_pSdkView, m_strPagePath, m_strSymbolName))
          page = hmi ? qmrGetHmiClass(m_strPagePath) : qmrGetLogicClass(m_strPagePath);
      }
      if (page != nullptr)
        host->SelectNode(qmrGetObjectRoot(page));
    }
  } else {
    m_pSdkView = qmrCreate3DView(static_cast<wxWindow *>(m_pCanvas));
    const wxSize size = m_pCanvas->GetClientSize();
    qmrSetWindowPos(m_pSdkView, 0, 0, size.x, size.y);
    if (m_bPageBound && m_nPageKind == ProjectFileKind::Picture &&
        qmrSetX3dPageView(m_pSdkView, m_strPagePath))
      if (CX3DHandler *page = qmrGetX3dPageClass(m_strPagePath))
        host->ShowX3DNodeProperties(qmrGetX3DRootNode(page));
  }
  // The page window picks what is under the pointer on the right button's press and tells the
  // release to its callback; the menu follows once the release has been handled.
  for (wxWindow *page : m_pCanvas->GetChildren())
    page->Bind(wxEVT_RIGHT_UP, [this, page](wxMouseEvent &event) {
      event.Skip();
      const wxPoint screen = page->ClientToScreen(event.GetPosition());
      // Queued on the view, so that a view gone meanwhile drops it.
      CallAfter([this, screen] { ShowContextMenu(screen); });
    });
  qmrActivateView(m_pSdkView);
}

void CQuillmarView::OnActivateView(bool activate, wxView *activeView, wxView *deactiveView) {
  auto *activated = dynamic_cast<CQuillmarView *>(activeView);
  if (activeView != nullptr && activated == nullptr)
    return;
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  if (activate && host != nullptr && activated != host->GetLastActiveEditorView()) {
    if (activated == nullptr)
      return;
    if (CQuillmarView *last = host->GetLastActiveEditorView()) {
      qmrDeactivateView(last->GetSdkView());
      if (activated->m_pSdkView != nullptr)
        qmrActivateView(activated->m_pSdkView);
      host->SetActivePagePath(activated->m_strPagePath);
      if (activated->m_nPageKind)
        host->SelectExplorerItem(*activated->m_nPageKind, activated->m_strPagePath,
                                 activated->m_strSymbolName);
    }
    host->SetLastActiveEditorView(activated);
    // The properties follow the page now shown (Prev, Next, a tab or the explorer), not the
    // node of the page before: the node it shows picked, else its root, read and shown with
    // the worker parked.
    if (activated->m_nPageFormat == 0 && activated->m_pSdkView != nullptr)
      if (CSvgHandler *page = qmrGetSvgHandler(activated->m_pSdkView))
        RunWhileWorkerParked([&] {
          CSvgNodeBase *picked = qmrGetSelectOnlyObject(activated->m_pSdkView);
          host->SelectNode(picked != nullptr ? picked : qmrGetObjectRoot(page));
        });
    // A page's tab and a library symbol's differ in their categories (Page Layout, 3D Home).
    host->UpdateRibbonCategories();
  }
  wxView::OnActivateView(activate, activeView, deactiveView);
}

void CQuillmarView::OnCanvasSize() {
  if (m_pSdkView == nullptr)
    return;
  const wxSize size = m_pCanvas->GetClientSize();
  qmrSetWindowPos(m_pSdkView, 0, 0, size.x, size.y);
  if (ShowsSymbolLibrary() && !m_strSymbolName.IsEmpty())
    qmrSetWindowCenter(m_pSdkView);
  m_pCanvas->Refresh(false);
}

void CQuillmarView::ShowSymbol(const CString &symbolName) {
  if (m_nPageKind == ProjectFileKind::HmiLibrary) {
    m_strSymbolName = symbolName;
    qmrSetHmiComponent(m_pSdkView, m_strPagePath, symbolName);
  } else if (m_nPageKind == ProjectFileKind::LogicLibrary) {
    m_strSymbolName = symbolName;
    qmrSetLogicComponent(m_pSdkView, m_strPagePath, symbolName);
  }
}

bool CQuillmarView::InsertImage(const CString &imagePath) {
  CSvgHandler *page = nullptr;
  const char16_t *missing = nullptr;
  if (!m_nPageKind)
    return false;
  switch (*m_nPageKind) {
  case ProjectFileKind::Picture:
    page = qmrGetSvgPageClass(m_strPagePath);
    missing = u"연결된 픽쳐파일을 찾지 못하였습니다.";
    break;
  case ProjectFileKind::HmiLibrary:
    page = qmrGetHmiClass(m_strPagePath);
    missing = u"연결된 HMI 파일을 찾지 못하였습니다.";
    break;
  case ProjectFileKind::LogicLibrary:
    page = qmrGetLogicClass(m_strPagePath);
    missing = u"연결된 LOGIC 파일을 찾지 못하였습니다.";
    break;
  default:
    return false;
  }
  if (page == nullptr) {
    ShowMessage(missing);
    return false;
  }
  qmrCreateImageAtView(m_pSdkView, u"", 0, 0, 0, 0, imagePath, 0, 0);
  return true;
}

bool CQuillmarView::SelectConnectionPin() {
  return qmrSelConnectionPin(m_pSdkView);
}

bool CQuillmarView::SavePageAs(const CString &newPath) {
  // A 3D page is written as a scene; the SVG writer would give it the wrong format.
  const bool saved = m_nPageFormat == 1 ? qmrSaveAsX3DPageFile(newPath, m_strPagePath)
                                        : qmrSaveAsSvgPageFile(newPath, m_strPagePath);
  if (!saved)
    return false;
  // Named as the project names it from now on, below its folder where it lies there, so that
  // the page's next save finds it under that name.
  m_strPagePath = qm::PathBelowFolder(newPath, qmrGetProjectPath());
  RefreshExplorerBranch();
  return true;
}

bool CQuillmarView::SaveFile() {
  CString text;
  bool saved = false;
  if (!m_nPageKind)
    return false;
  switch (*m_nPageKind) {
  case ProjectFileKind::Picture: {
    const CString extension = ExtensionOf(m_strPagePath);
    if (extension == CString(u"svg"))
      saved = qmrSaveAsSvgPageFile(m_strPagePath, m_strPagePath);
    else if (extension == CString(u"x3d"))
      saved = qmrSaveAsX3DPageFile(m_strPagePath, m_strPagePath);
    else
      return false;
    if (!saved)
      text.Format(u"%s (Could not save picture file.)", m_strPagePath.operator const char16_t *());
    break;
  }
  case ProjectFileKind::HmiLibrary:
  case ProjectFileKind::LogicLibrary: {
    const bool hmi = m_nPageKind == ProjectFileKind::HmiLibrary;
    saved = hmi ? qmrSaveAsSvgHmiFile(m_strPagePath, m_strPagePath)
                : qmrSaveAsSvgLogicFile(m_strPagePath, m_strPagePath);
    if (saved) {
      if (IEditorViewHost *host = CQuillmarDocManager::ViewHost())
        host->ShowSymbolLibrary(*m_nPageKind, m_strPagePath);
    } else {
      text.Format(hmi ? u"%s (Could not save hmi library file.)"
                      : u"%s (Could not save logic library file.)",
                  m_strPagePath.operator const char16_t *());
    }
    break;
  }
  default:
    return false;
  }
  if (!saved)
    ShowMessage(text);
  if (CQuillmarDoc *doc = GetQuillmarDoc())
    doc->UpdateTitle(m_pSdkView != nullptr && qmrIsModifyPage(m_pSdkView));
  if (saved)
    if (IEditorViewHost *host = CQuillmarDocManager::ViewHost())
      host->OnFileSaved();
  return saved;
}

void CQuillmarView::RefreshModifiedMark() {
  CQuillmarDoc *doc = GetQuillmarDoc();
  if (doc == nullptr || m_pSdkView == nullptr)
    return;
  // A document made without a page file of its own is modified from the start.
  const bool modified = qmrIsModifyPage(m_pSdkView) || doc->IsModified();
  if (doc->GetTitle().EndsWith("*") != modified)
    doc->UpdateTitle(modified);
}

void CQuillmarView::OnCommand(wxCommandEvent &event) {
  const int id = event.GetId();
  // Undo and redo are offered only with a step to take (the frame's rule shows them so); a key
  // does not run them otherwise either.
  if ((id == ID_EDIT_UNDO || id == ID_EDIT_REDO) && !OffersHistoryStep(id))
    return;
  if (m_pSdkView == nullptr || !RunCommand(id, event.GetInt()))
    event.Skip();
}

bool CQuillmarView::OffersHistoryStep(int id) const {
  if (m_pSdkView == nullptr)
    return false;
  return id == ID_EDIT_UNDO ? qmrIsEditUndo(m_pSdkView) : qmrIsEditRedo(m_pSdkView);
}

void CQuillmarView::RefreshExplorerBranch() {
  if (!m_nPageKind)
    return;
  switch (*m_nPageKind) {
  case ProjectFileKind::Picture:
    RefillBranch(&CFileView::FillPictureBranch);
    break;
  case ProjectFileKind::HmiLibrary:
  case ProjectFileKind::LogicLibrary:
    if (!ProjectIsLoaded()) {
      ShowMessage(kNoProject);
      break;
    }
    RefillBranch(m_nPageKind == ProjectFileKind::HmiLibrary ? &CFileView::FillHmiBranch
                                                            : &CFileView::FillLogicBranch);
    break;
  default:
    break;
  }
}

void CQuillmarView::ReleaseSdkView() {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  if (host != nullptr && host->GetLastActiveEditorView() == this)
    host->SetLastActiveEditorView(nullptr);
  if (m_pSdkView == nullptr)
    return;
  qmrDestoryView(m_pSdkView);
  m_pSdkView = nullptr;
  if (ProjectIsLoaded())
    return;
  // A page of no project lives only as long as its window.
  if (m_nPageFormat == 0)
    qmrDeleteSvgPageFile(m_strPagePath);
  else
    qmrDeleteX3dPageFile(m_strPagePath);
  if (host != nullptr)
    host->GetPropertiesWnd()->Reset();
}

CSvgNodeBase *CQuillmarView::SelectedLink() const {
  if (m_pSdkView == nullptr || m_nPageFormat != 0)
    return nullptr;
  CSvgNodeBase *link = nullptr;
  RunWhileWorkerParked([&] {
    auto *line = static_cast<CSvgNodeBase *>(qmrGetSelectSingleObject(m_pSdkView));
    CSvgNodeBase *first = line != nullptr && line->Get_pg_type() == DEF_NODE_POLYLINE
                              ? line->GetFirstChild()
                              : nullptr;
    if (first != nullptr && first->Get_pg_type() == DEF_NODE_PG_LINK)
      link = first;
  });
  return link;
}

void CQuillmarView::ShowContextMenu(const wxPoint &screen) {
  IEditorViewHost *host = CQuillmarDocManager::ViewHost();
  if (host == nullptr || m_pSdkView == nullptr || m_pCanvas == nullptr)
    return;
  wxEvtHandler *frame = host->GetTabFrame()->GetEventHandler();
  std::unique_ptr<wxMenu> menu = NewViewContextMenu(m_nPageFormat);
  // The frame's rules decide each command's state, as they do for its ribbon button.
  const auto update = [frame](wxMenu &items, const auto &self) -> void {
    for (wxMenuItem *item : items.GetMenuItems()) {
      if (item->IsSubMenu()) {
        self(*item->GetSubMenu(), self);
        continue;
      }
      wxUpdateUIEvent rule(ribbon::CommandOfMenuItem(item->GetId()));
      if (frame->ProcessEvent(rule) && rule.GetSetEnabled())
        item->Enable(rule.GetEnabled());
    }
  };
  update(*menu, update);
  const wxPoint at = screen == wxDefaultPosition ? screen : m_pCanvas->ScreenToClient(screen);
  const int chosen = m_pCanvas->GetPopupMenuSelectionFromUser(*menu, at);
  if (chosen == wxID_NONE)
    return;
  wxCommandEvent command(wxEVT_MENU, ribbon::CommandOfMenuItem(chosen));
  command.SetEventObject(m_pCanvas);
  frame->ProcessEvent(command);
}
