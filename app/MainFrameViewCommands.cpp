// The main frame's commands on the active editor view and the windows beside it: the zoom
// slider and its label, previous and next page, the runtime window, pop-up charts and tables,
// the equation editor and the 3D drawing tools.
#include "app/CommandIds.h"
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/DlgNewItem.h"
#include "app/FileView.h"
#include "app/ProjectFiles.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "tutorbay/Tutorbay.h"

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/statusbr.h>

namespace {

// Zero-based field of the status bar, so the third one; OnZoomSlider and UpdateZoomIndicator both
// write the zoom label there.
constexpr int kZoomPane = 2;

struct Tool3DCommand {
  int command;
  int tool;
};
// A row here gives a command both its handler and its check mark, as BindViewCommands walks the
// whole table. The tool numbers differ from row to row, so at most one command stands checked.
constexpr Tool3DCommand kTool3DCommands[] = {
    {ID_3D_SELECT, -1},  {ID_3D_BOX, 21},    {ID_3D_CONE, 22},    {ID_3D_CYLINDER, 23},
    {ID_3D_SPHERE, 24},  {ID_3D_TEXT, 32},   {ID_3D_TERRAIN, 36}, {ID_3D_LINESET, 25},
    {ID_3D_FACESET, 30}, {ID_3D_INLINE, 37}, {ID_3D_CONTOUR, 41}, {ID_3D_SCATTER_CHART, 42},
};

} // namespace

// A command outside the table gives -2, since -1 is already the answer for ID_3D_SELECT: ID_3D_BOX
// gives 21, ID_PREV_PAGE gives -2.
int CMainFrame::Tool3DOfCommand(int command) {
  for (const Tool3DCommand &row : kTool3DCommands)
    if (row.command == command)
      return row.tool;
  return -2;
}

void CMainFrame::BindViewCommands() {
  m_pZoomSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent &) { OnZoomSlider(); });
  m_pZoom100->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnZoom100(); });
  m_commands.Add(ID_STATUSBAR_ZOOM_100, [this](wxCommandEvent &) { OnZoom100(); });
  for (const int command : {ID_PREV_PAGE, ID_NEXT_PAGE}) {
    const bool next = command == ID_NEXT_PAGE;
    m_commands.Add(command, [this, next](wxCommandEvent &) { MovePage(next); });
    // With no active editor view CanMovePage leaves known false, and the rule then leaves the
    // event unanswered instead of disabling the command.
    m_commands.AddRule(command, [this, next](wxUpdateUIEvent &event) {
      bool known = false;
      const bool enabled = CanMovePage(next, known);
      if (known)
        event.Enable(enabled);
    });
  }
  // Undo and redo stand enabled while the active page has a step to take back or again.
  for (const int command : {ID_EDIT_UNDO, ID_EDIT_REDO})
    m_commands.AddRule(command, [this, command](wxUpdateUIEvent &event) {
      const CQuillmarView *view = GetActiveEditorView();
      event.Enable(view != nullptr && view->OffersHistoryStep(command));
    });
  m_commands.Add(ID_POPUP_CHART, [](wxCommandEvent &) { qmrCreatePopupTrend(0, u"", 0, 0, 0, 0); });
  m_commands.Add(ID_EQUATION_EDITOR, [](wxCommandEvent &) { qmrShowEquationEditor(); });
  for (const int command : {ID_POPUP_CHART, ID_EQUATION_EDITOR})
    m_commands.AddRule(command, [this](wxUpdateUIEvent &event) { event.Enable(m_bProjectLoaded); });
  m_commands.Add(ID_CLOSE_ALL_CHART, [](wxCommandEvent &) { qmrDestoryAllPopupTrend(); });
  m_commands.Add(ID_CLOSE_ALL_TABLE, [](wxCommandEvent &) {
    qmrCloseAllTable();
    CloseAllWatcher();
  });
  // The project is saved before the runtime window is asked for. Only when that window shows, and
  // the active view holds a picture page, is the runtime sent to that page.
  m_commands.Add(ID_RUNTIME, [this](wxCommandEvent &) {
    SaveProject();
    if (!qmrShowRuntimeView(nullptr))
      return;
    CQuillmarView *view = GetActiveEditorView();
    if (view != nullptr && view->GetPageKind() == ProjectFileKind::Picture)
      qmrChangePicture(u"", view->GetPagePath());
  });
  m_commands.AddRule(ID_RUNTIME, [](wxUpdateUIEvent &event) { event.Enable(!qmrIsRuntimeView()); });
  m_commands.Add(ID_RUNTIME_CLOSE, [](wxCommandEvent &) { qmrDestoryRuntimeView(); });
  m_commands.AddRule(ID_RUNTIME_CLOSE,
                     [](wxUpdateUIEvent &event) { event.Enable(qmrIsRuntimeView()); });
  m_commands.Add(ID_NEW_3D_PICTURE, [this](wxCommandEvent &) { OnNewX3DPicture(); });
  for (const Tool3DCommand &row : kTool3DCommands) {
    m_commands.Add(row.command, [this, tool = row.tool](wxCommandEvent &) {
      SetCurrent3DTool(tool);
      qmrSetSelect3DToolBar(tool);
    });
    m_commands.AddRule(row.command, [this, tool = row.tool](wxUpdateUIEvent &event) {
      event.Check(GetCurrent3DTool() == tool);
    });
  }
}

void CMainFrame::OnZoomSlider() {
  CQuillmarView *view = GetActiveEditorView();
  if (view == nullptr || view->GetSdkView() == nullptr)
    return;
  // The slider's position is not the percentage: ZoomFromSlider turns 50 into 100 and 100 into
  // 400. The library takes a factor, so 400 is passed as 4.0, while the label is made from the
  // percentage.
  const double zoom = ZoomFromSlider(m_pZoomSlider->GetValue());
  qmrSetZoomScale(view->GetSdkView(), static_cast<float>(zoom / 100.0));
  m_pStatusBar->SetStatusText(ToWx(FormatZoomText(zoom)), kZoomPane);
}

// Changes the view first and then lets UpdateZoomIndicator read the scale back, so that slider and
// label show what the view has: position 50 and "100%".
void CMainFrame::OnZoom100() {
  CQuillmarView *view = GetActiveEditorView();
  if (view == nullptr || view->GetSdkView() == nullptr)
    return;
  qmrSetZoomScale(view->GetSdkView(), 1.0f);
  qmrSetMoveCanvas(view->GetSdkView(), 0, 0);
  UpdateZoomIndicator();
  UpdateRibbonCategories();
}

// The reverse of OnZoomSlider, for a zoom that changed elsewhere: the factor 2.5 becomes 250 and
// slider position 75. Setting the slider from code sends no slider event, so this does not run
// OnZoomSlider and scale the view again.
void CMainFrame::UpdateZoomIndicator() {
  CQuillmarView *view = GetActiveEditorView();
  if (view == nullptr || view->GetSdkView() == nullptr)
    return;
  const double zoom = qmrGetZoomScale(view->GetSdkView()) * 100.0;
  m_pZoomSlider->SetValue(SliderFromZoom(zoom));
  m_pStatusBar->SetStatusText(ToWx(FormatZoomText(zoom)), kZoomPane);
}

// known tells only whether an editor view is active; the result tells whether there is a page in
// that direction. A library view gives known true and the result false, which disables the
// command.
bool CMainFrame::CanMovePage(bool next, bool &known) const {
  CQuillmarView *view = GetActiveEditorView();
  known = view != nullptr;
  if (view == nullptr || view->GetPageKind() != ProjectFileKind::Picture)
    return false;
  const CString name(next ? qmrGetNextPageName(view->GetPagePath())
                          : qmrGetPrevPageName(view->GetPagePath()));
  return !name.IsEmpty();
}

// Prefers a tab that already shows the neighbour page. The search must come before OpenPageFile,
// which compares paths by exact case: a view at picture\SECOND.svg would be missed there for
// picture\Second.svg, and the page would get a second tab.
void CMainFrame::MovePage(bool next) {
  CQuillmarView *active = GetActiveEditorView();
  if (active == nullptr || active->GetPageKind() != ProjectFileKind::Picture)
    return;
  CString name(next ? qmrGetNextPageName(active->GetPagePath())
                    : qmrGetPrevPageName(active->GetPagePath()));
  if (name.IsEmpty())
    return;
  // An open view of the page is found whatever the case of its name; the page itself opens
  // by the name the library keeps.
  if (wxDocManager *manager = GetDocumentManager())
    for (wxDocument *doc : manager->GetDocumentsVector()) {
      auto *view = dynamic_cast<CQuillmarView *>(doc->GetFirstView());
      if (view == nullptr)
        continue;
      auto *child = dynamic_cast<CChildFrame *>(view->GetFrame());
      if (child == nullptr)
        return;
      if (view->GetPageKind() == ProjectFileKind::Picture &&
          view->GetPagePath().CompareNoCase(name) == 0) {
        child->Activate();
        return;
      }
    }
  // The prefix is 8 characters long, so picture\Second.svg becomes Second.svg. OpenPageFile puts
  // the folder back for its own lookups.
  if (name.Left(8).CompareNoCase(u"picture\\") == 0)
    name = name.Mid(8);
  OpenPageFile(name);
}

// The name carries its extension but no folder. The caller sets m_openRequest.mode beforehand, as
// this method does not. When the picture folder already has a file of that name, a message is
// shown and no document is made.
bool CMainFrame::CreateX3DPicture(const CString &name) {
  m_openRequest.fileName = name;
  m_openRequest.kind = ProjectFileKind::Picture;
  m_openRequest.is3D = 1;
  if (qm::FileExists(ProjectFolder() + u"picture\\" + name)) {
    qm::MessageBox(u"동일한 픽쳐 이름이 있습니다.", CString(), qm::MB_OK);
    return false;
  }
  NewDocumentFromRequest();
  return true;
}

void CMainFrame::OnNewX3DPicture() {
  CDlgNewItem dialog(this, u"New 3D Picture File", u".x3d");
  if (dialog.ShowModal() != wxID_OK)
    return;
  const CString name = dialog.GetItemName();
  // The name becomes a file of the picture folder: no folder of its own.
  if (!IsPlainProjectName(name)) {
    CString text;
    text.Format(u"%s : the name must be a plain file name.", name.GetString());
    qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_ICONERROR);
    return;
  }
  m_openRequest.mode = OpenMode::CreateNamed;
  CreateX3DPicture(name);
  m_pFileView->UpdateModifiedMark(true);
}
