// The main frame: its ribbon, docking panes and status bar, the banner and clock, starting and
// stopping the workspace, and the routes from a selected node to the property pane and the
// script editors. Commands on files, modes, views and symbols are in the other MainFrame files.
#include "app/MainFrame.h"
#include "app/CommandIds.h"

#include "platform/WxText.h"

#include "app/DlgFind.h"
#include "app/DlgLuaScript.h"
#include "app/DlgScriptEditor.h"
#include "app/DlgSystemConfig.h"
#include "app/FileView.h"
#include "app/HostCallbacks.h"
#include "app/ObjectToolBar.h"
#include "app/OutputWnd.h"
#include "app/ParkedWork.h"
#include "app/PresetShapeArt.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarVersion.h"
#include "app/QuillmarView.h"
#include "app/RibbonListButton.h"
#include "app/RibbonPalettes.h"
#include "app/RibbonWindow.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tutorbay/Tutorbay.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textentry.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

// Ctrl+C and Ctrl+V, which the menus name, reach the page wherever the frame has the keyboard
// (a tab just clicked, the explorer), as Ctrl+X does; a text field takes them as its own.
const FrameAccelerator kFrameAccelerators[] = {
    {wxACCEL_CTRL, WXK_INSERT, ID_EDIT_COPY},   {wxACCEL_CTRL, 'C', ID_EDIT_COPY},
    {wxACCEL_SHIFT, WXK_DELETE, ID_EDIT_CUT},   {wxACCEL_CTRL, 'X', ID_EDIT_CUT},
    {wxACCEL_SHIFT, WXK_INSERT, ID_EDIT_PASTE}, {wxACCEL_CTRL, 'V', ID_EDIT_PASTE},
    {wxACCEL_CTRL, 'Z', ID_EDIT_UNDO},          {wxACCEL_CTRL, 'Y', ID_EDIT_REDO},
    {wxACCEL_CTRL, 'A', ID_EDIT_SELECT_ALL},    {wxACCEL_CTRL, 'F', ID_EDIT_FIND},
    {wxACCEL_CTRL, 'L', ID_EDIT_LOCK},          {wxACCEL_CTRL | wxACCEL_ALT, 'L', ID_EDIT_UNLOCK},
    {wxACCEL_CTRL, 'N', ID_FILE_NEW},           {wxACCEL_CTRL, 'O', ID_FILE_OPEN},
    {wxACCEL_CTRL, 'P', ID_FILE_PRINT},         {wxACCEL_CTRL, 'S', ID_FILE_SAVE},
    {wxACCEL_CTRL, 'W', ID_FILE_CLOSE},         {wxACCEL_NORMAL, WXK_F5, ID_RELOAD},
    {wxACCEL_CTRL, 'Q', ID_APP_EXIT},
};
const std::size_t kFrameAcceleratorCount = std::size(kFrameAccelerators);

namespace {

CMainFrame *g_pMainFrame = nullptr;

struct BannerLine {
  const char *text;
  int left, top, right, bottom;
};
constexpr BannerLine kBannerLines[] = {
    {"Main features", 100, 120, 300, 300},
    {"- Task model scheduling and control the task model.", 120, 140, 900, 300},
    {"- Design symbol and drawing pictures for simulation and monitoring.", 120, 160, 900, 300},
    {"- Advanced GUI Programming (Flowbased Programming)", 120, 180, 900, 300},
    {"- Extended file format (Scalable Vector Graphics + Lua and java script language).", 120, 200,
     900, 300},
    {"- Versatile software tool to develop and display dynamic graphical user interfaces.", 120,
     220, 900, 300},
    {"- Graphic sdk component toolkit (Easy to development User Application Program).", 120, 240,
     900, 300},
    {"- Making dynamic hmi symbols and logic symbols.", 120, 260, 900, 300},
    {"- Web server and extension module support.", 120, 280, 900, 600},
    {"- IoT(Internet of Things) devices management and control.", 120, 300, 900, 600},
};
const wxColour kBannerBackground(50, 50, 50);
const wxColour kBannerText(128, 128, 128);

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeEpochSeconds = 11644473600LL;

// The frame's panes: the ribbon on top, the pages' tabs in the centre, the explorer left, the
// properties right and the output below.
struct FramePanes {
  wxRibbonBar *ribbon;
  wxWindow *client, *explorer, *properties, *output;
};

void DockPanes(wxAuiManager &dock, const FramePanes &panes) {
  dock.AddPane(panes.ribbon, wxAuiPaneInfo()
                                 .Name("ribbon")
                                 .Top()
                                 .CaptionVisible(false)
                                 .PaneBorder(false)
                                 .Floatable(false)
                                 .Movable(false)
                                 .CloseButton(false)
                                 .Layer(10)
                                 .MinSize(-1, panes.ribbon->GetBestSize().y));
  dock.AddPane(panes.client, wxAuiPaneInfo().Name("client").CenterPane());
  dock.AddPane(panes.explorer, wxAuiPaneInfo()
                                   .Name("fileview")
                                   .Caption("Project Explorer")
                                   .Left()
                                   .BestSize(200, 200)
                                   .CloseButton(false));
  dock.AddPane(panes.properties, wxAuiPaneInfo()
                                     .Name("properties")
                                     .Caption("Properties")
                                     .Right()
                                     .BestSize(200, 200)
                                     .CloseButton(false));
  dock.AddPane(panes.output, wxAuiPaneInfo()
                                 .Name("output")
                                 .Caption(wxString::FromUTF8("출력"))
                                 .Bottom()
                                 .BestSize(100, 100)
                                 .CloseButton(false));
}

} // namespace

CString FormatClockText(std::uint64_t fileTime, const CString &timeMode) {
  const std::int64_t ticks = static_cast<std::int64_t>(fileTime);
  const std::int64_t seconds = ticks / 10000000 - kFileTimeEpochSeconds;
  const int milliseconds = static_cast<int>((ticks / 10000) % 1000);
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm fields{};
  gmtime_r(&when, &fields);
  CString text;
  if (timeMode == u"System Time")
    text.Format(u"System Time : %04d-%02d-%02d %02d:%02d:%02d.%03d", fields.tm_year + 1900,
                fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                milliseconds);
  else
    // Three digits: "%d" would show 5 ms as ".5", which reads as half a second.
    text.Format(u"Simulation Time : %02d:%02d:%02d.%03d", fields.tm_hour, fields.tm_min,
                fields.tm_sec, milliseconds);
  return text;
}

double ZoomFromSlider(int position) {
  position = std::clamp(position, 0, 100);
  if (position < 50)
    return position * 90.0 / 50.0 + 10.0;
  return (position - 50) * 300.0 / 50.0 + 100.0;
}

int SliderFromZoom(double percent) {
  const double position =
      percent < 100.0 ? (percent - 10.0) * 50.0 / 90.0 : (percent - 100.0) * 50.0 / 300.0 + 50.0;
  return std::clamp(static_cast<int>(std::lround(position)), 0, 100);
}

CString FormatZoomText(double percent) {
  CString text;
  text.Format(u"%.0f%%", percent);
  return text;
}

CString FormatFontSize(float size) {
  CString text;
  text.Format(u"%g", static_cast<double>(size));
  return text;
}

bool CMainFrame::ProcessEvent(wxEvent &event) {
  if (event.GetEventType() == wxEVT_MENU)
    if (auto *text = dynamic_cast<wxTextEntry *>(wxWindow::FindFocus());
        text != nullptr && text->IsEditable())
      switch (event.GetId()) {
      case ID_EDIT_SELECT_ALL:
        text->SelectAll();
        return true;
      case ID_EDIT_CUT:
        text->Cut();
        return true;
      case ID_EDIT_COPY:
        text->Copy();
        return true;
      case ID_EDIT_PASTE:
        text->Paste();
        return true;
      case ID_EDIT_UNDO:
        text->Undo();
        return true;
      case ID_EDIT_REDO:
        text->Redo();
        return true;
      default:
        break;
      }
  return CMainFrameBase::ProcessEvent(event);
}

CMainFrame *CMainFrame::Instance() {
  return g_pMainFrame;
}

CMainFrame::CMainFrame() : m_clockTimer(this, ID_TIMER_CLOCK) {
  g_pMainFrame = this;
}

CMainFrame::~CMainFrame() {
  StopWorkspace();
  Exit_Program();
  m_dock.UnInit();
  if (auto *views = dynamic_cast<CQuillmarDocManager *>(GetDocumentManager()))
    views->SetHosts(nullptr, nullptr);
  if (g_pMainFrame == this)
    g_pMainFrame = nullptr;
}

bool CMainFrame::Create(wxDocManager *manager) {
  if (auto *views = dynamic_cast<CQuillmarDocManager *>(manager))
    views->SetHosts(this, this);
  // The title never names a document.
  if (!CMainFrameBase::Create(manager, nullptr, wxID_ANY, ToWx(kFrameTitle), wxDefaultPosition,
                              wxSize(1280, 800), wxDEFAULT_FRAME_STYLE))
    return false;
  m_dock.SetManagedWindow(this);

  m_pRibbonBar = new CRibbonWindow<wxRibbonBar>(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxRIBBON_BAR_DEFAULT_STYLE);
  m_pMainRibbon = FillMainRibbon(m_pRibbonBar, PresetShapeArt());
  if (m_pMainRibbon == nullptr)
    return false;
  // The line lists keep the item under the mouse only for an editor view's line commands.
  m_pMainRibbon->SetEditorViewActive([this] { return GetActiveEditorView() != nullptr; });
  m_pMainRibbon->Realise();

  CreateStatusBarParts();
  if (!CreateDockingWindows())
    return false;

  DockPanes(m_dock, {m_pRibbonBar, GetClientWindow(), m_pFileView, m_pRightNotebook, m_pOutputWnd});
  m_dock.Update();
  // The bar's fold button hides or shows its panels: its pane takes the bar's new height, so
  // that the panes below move up into the room the panels leave, or make room for them again.
  // The manager keeps a dock's height once laid out: the pane goes into a dock made anew.
  m_pRibbonBar->Bind(wxEVT_RIBBONBAR_TOGGLED, [this](wxRibbonBarEvent &event) {
    event.Skip();
    m_pRibbonBar->InvalidateBestSize();
    const int height = m_pRibbonBar->GetBestSize().y;
    wxAuiPaneInfo pane = m_dock.GetPane(m_pRibbonBar);
    m_dock.DetachPane(m_pRibbonBar);
    m_dock.Update();
    m_dock.AddPane(m_pRibbonBar, pane.MinSize(-1, height).BestSize(-1, height));
    m_dock.Update();
  });

  std::vector<wxAcceleratorEntry> entries;
  for (const FrameAccelerator &row : kFrameAccelerators)
    entries.emplace_back(row.flags, row.key, row.command);
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));

  // The banner covers the empty client area; the tab area's own windows would hide anything
  // painted on the client itself.
  wxAuiMDIClientWindow *client = GetClientWindow();
  m_pBanner = new wxWindow(client, wxID_ANY);
  m_pBanner->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_pBanner->Bind(wxEVT_PAINT, &CMainFrame::PaintBanner, this);
  client->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    UpdateBanner();
    event.Skip();
  });
  for (const auto &type : {wxEVT_AUINOTEBOOK_PAGE_CHANGED, wxEVT_AUINOTEBOOK_PAGE_CLOSED})
    client->Bind(type, [this](wxAuiNotebookEvent &event) {
      UpdateBanner();
      event.Skip();
    });
  UpdateBanner();
  Bind(wxEVT_THREAD, &CMainFrame::OnNotification, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_TIMER, &CMainFrame::OnTimer, this, ID_TIMER_CLOCK);
  Bind(wxEVT_RIBBON_PROMPT, [this](wxCommandEvent &event) { ShowRibbonPrompt(event.GetInt()); });
  Bind(wxEVT_RIBBON_LIST_HIGHLIGHT, &CMainFrame::OnRibbonListHighlight, this);
  m_commands.Add(ID_EDIT_FIND, [this](wxCommandEvent &) { ShowFindDialog(); });
  m_commands.Add(ID_FILE_NEW, [this](wxCommandEvent &) { NewDocumentFromRequest(); });
  // Ctrl+O: the document manager's own open, its file dialog of the page template's files.
  m_commands.Add(ID_FILE_OPEN, [this](wxCommandEvent &) {
    if (wxDocManager *manager = GetDocumentManager())
      manager->CreateDocument(wxString(), 0);
  });
  // Ctrl+S: the active page's own save, as the ribbon's Save makes it (the documents have no
  // file names of their own, so the document save would ask for one).
  m_commands.Add(ID_FILE_SAVE, [this](wxCommandEvent &) {
    if (CQuillmarView *view = GetActiveEditorView())
      view->SaveFile();
  });
  // Both Exit entries of the application menu and Ctrl+Q: the close that the close box makes,
  // which asks about unsaved work and may be refused.
  m_commands.Add(ID_APP_EXIT, [this](wxCommandEvent &) { Close(); });
  m_commands.Add(ID_SYSTEM_CONFIG, [this](wxCommandEvent &) {
    // A declined change of the time mode leaves the library's; the clock shows that one.
    if (RunSystemConfigCommand(this))
      SetTimeMode(CString(qmrGetConfiguration(u"TimeMode")));
  });
  for (const auto &[id, language] :
       {std::pair{ID_GLOBAL_LUA_SCRIPT, u"lua"}, std::pair{ID_GLOBAL_JAVA_SCRIPT, u"javascript"}})
    m_commands.Add(id, [this, language = language](wxCommandEvent &) {
      CDlgLuaScript dialog(this);
      dialog.SetLanguage(language);
      dialog.ShowModal();
    });

  BindProjectCommands();
  BindModeCommands();
  BindFileCommands();
  BindSymbolCommands();
  BindViewCommands();
  BindServerCommands();

  m_pDlgFind = new CDlgFind(this, this);
  m_pDlgFind->Hide();
  return true;
}

void CMainFrame::LayoutRibbon() {
  m_pMainRibbon->Realise();
  m_dock.GetPane(m_pRibbonBar).MinSize(-1, m_pRibbonBar->GetBestSize().y);
  m_dock.Update();
}

bool CMainFrame::CreateDockingWindows() {
  m_pFileView = new CFileView(this, ID_VIEW_FILEVIEW, this);
  m_pOutputWnd = new COutputWnd(this, ID_VIEW_OUTPUTWND, this);
  m_pRightNotebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(200, 200),
                                       wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                           wxAUI_NB_SCROLL_BUTTONS);
  m_pPropertiesWnd = new CPropertiesWnd(m_pRightNotebook, ID_VIEW_PROPERTIESWND, this);
  m_pLogicPane = new CObjectToolBar(m_pRightNotebook, ID_VIEW_LOGIC_SYMBOLS,
                                    ProjectFileKind::LogicLibrary, this);
  m_pHmiPane =
      new CObjectToolBar(m_pRightNotebook, ID_VIEW_HMI_SYMBOLS, ProjectFileKind::HmiLibrary, this);
  // Each added tab becomes the active one: HMI is active after start-up.
  m_pRightNotebook->AddPage(m_pPropertiesWnd, "Properties", true);
  m_pRightNotebook->AddPage(m_pLogicPane, "Logic", true);
  m_pRightNotebook->AddPage(m_pHmiPane, "HMI", true);
  // The pane's own page events end here: passed up, the frame would hand them to its MDI
  // client window, which would take them for its own tabs.
  for (const auto &type : {wxEVT_AUINOTEBOOK_PAGE_CHANGING, wxEVT_AUINOTEBOOK_PAGE_CHANGED})
    m_pRightNotebook->Bind(
        type, [](wxAuiNotebookEvent &) {}, m_pRightNotebook->GetId());
  return true;
}

void CMainFrame::CreateStatusBarParts() {
  m_pStatusBar = CreateStatusBar(4, wxSTB_DEFAULT_STYLE);
  const int widths[] = {-1, 160, 60, 110};
  m_pStatusBar->SetMinHeight(30);
  m_pStatusBar->SetStatusWidths(4, widths);
  m_pStatusBar->SetStatusText(ToWx(kStatusPlaceholder), 0);
  m_pStatusBar->SetStatusText("100%", 2);
  m_pZoomSlider = new wxSlider(m_pStatusBar, wxID_ANY, 50, 0, 100);
  m_pZoom100 = new wxButton(m_pStatusBar, wxID_ANY, "Zoom 100%", wxDefaultPosition, wxDefaultSize,
                            wxBU_EXACTFIT);
  m_pStatusBar->Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    LayoutStatusBarParts();
    event.Skip();
  });
  LayoutStatusBarParts();
}

void CMainFrame::LayoutStatusBarParts() {
  // A status bar narrower than its fixed fields (as it is made, before the frame's layout)
  // gives them negative sizes, which GTK refuses: the controls wait for the real ones.
  wxRect rect;
  if (m_pStatusBar->GetFieldRect(1, rect) && !rect.IsEmpty())
    m_pZoomSlider->SetSize(rect);
  if (m_pStatusBar->GetFieldRect(3, rect) && !rect.IsEmpty())
    m_pZoom100->SetSize(rect);
}

CObjectToolBar *CMainFrame::GetSymbolPane(int paneId) const {
  if (paneId == ID_VIEW_LOGIC_SYMBOLS)
    return m_pLogicPane;
  if (paneId == ID_VIEW_HMI_SYMBOLS)
    return m_pHmiPane;
  return nullptr;
}

void CMainFrame::UpdateBanner() {
  wxAuiMDIClientWindow *client = GetClientWindow();
  const bool empty = client->GetPageCount() == 0;
  m_pBanner->Show(empty);
  if (!empty)
    return;
  m_pBanner->SetSize(client->GetClientSize());
  m_pBanner->Raise();
  m_pBanner->Refresh();
}

void CMainFrame::PaintBanner(wxPaintEvent &) {
  wxPaintDC dc(m_pBanner);
  dc.SetBackground(wxBrush(kBannerBackground));
  dc.Clear();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(kBannerText);
  dc.SetFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
  for (const BannerLine &line : kBannerLines) {
    dc.SetClippingRegion(line.left, line.top, line.right - line.left, line.bottom - line.top);
    dc.DrawText(wxString::FromUTF8(line.text), line.left, line.top);
    dc.DestroyClippingRegion();
  }
}

void CMainFrame::InitializeWorkspace() {
  int major = m_nMajorVersion;
  GetFileVersionText(wxStandardPaths::Get().GetExecutablePath(), major);
  m_nMajorVersion = major;

  m_pProject = qmrCreateProject(static_cast<wxWindow *>(this));
  RegisterHostCallbacks(*this);

  m_notifications.Start([this](std::unique_ptr<FrameNotification> record) {
    auto *event = new wxThreadEvent(wxEVT_THREAD, record->messageId);
    event->SetPayload(std::shared_ptr<FrameNotification>(std::move(record)));
    wxQueueEvent(this, event);
  });

  m_clockPaneReady = true;
  m_pStatusBar->SetStatusText(ToWx(kWelcomeText), 0);
  m_clockTimer.Start(1000);
}

void CMainFrame::StopWorkspace() {
  m_clockTimer.Stop();
  m_notifications.Stop();
  // The pages go with the project: the pane lets go of their nodes first.
  if (m_pPropertiesWnd != nullptr)
    m_pPropertiesWnd->OnPageClosed(nullptr);
  if (m_pProject != nullptr) {
    RegisterHostCallbacks(*this, false);
    CQMRProject *project = m_pProject;
    m_pProject = nullptr;
    qmrDestoryProject(project);
  }
}

void CMainFrame::OnTimer(wxTimerEvent &event) {
  ShowClock(qmrGetCurrentTime());
  event.Skip();
}

void CMainFrame::ShowRibbonPrompt(int command) {
  // The prompt shares the pane with the clock, which writes it again on its next tick.
  const wxString text =
      command == -1 ? ToWx(kIdlePrompt) : wxString::FromUTF8(ribbon::StatusPrompt(command));
  m_pStatusBar->SetStatusText(text, 0);
}

void CMainFrame::ShowClock(std::uint64_t fileTime) {
  if (!m_clockPaneReady)
    return;
  m_pStatusBar->SetStatusText(ToWx(FormatClockText(fileTime, m_strTimeMode)), 0);
}

void CMainFrame::OnNotification(wxThreadEvent &event) {
  auto record = event.GetPayload<std::shared_ptr<FrameNotification>>();
  switch (event.GetId()) {
  case WM_FRAME_SELECT_NODE: {
    auto *node = static_cast<CSvgNodeBase *>(record->node);
    // The node may have gone between the queuing and now; a new node at the same address has
    // another serial number. The worker stays parked from the check until the node is shown:
    // a command queued after the selection (an ungroup) must not delete it meanwhile.
    RunWhileWorkerParked([&] {
      if (node == nullptr ||
          (CSvgNodeBase::IsLiveNode(node) && node->GetSystemID() == record->nodeSerial))
        SelectNode(node);
    });
    break;
  }
  case WM_FRAME_SELECT_NODE_3D:
    // A pick queued before its page's view closed arrives after the pane let that page go: the
    // pane would show a node of a page no view shows.
    if (record->node != nullptr &&
        (record->page == nullptr || ShowsX3DPage(static_cast<const CX3DHandler *>(record->page))))
      ShowX3DNodeProperties(static_cast<CX3DNodeBase *>(record->node));
    break;
  case WM_FRAME_SCRIPT_EDITOR_CLOSED:
    OnScriptEditorClosed(static_cast<CDlgScriptEditor *>(record->node));
    break;
  case WM_FRAME_DEBUG_MESSAGE:
    m_pOutputWnd->AddLine(record->text, record->source);
    break;
  case WM_FRAME_ACTIVATE_HOME: {
    ActivateHome();
    // Editors of the deleted node are unbound, then closed.
    std::vector<CDlgScriptEditor *> bound;
    for (CDlgScriptEditor *editor : m_scriptEditors)
      if (!editor->Is3D() && editor->GetNode() == record->node && record->node != nullptr)
        bound.push_back(editor);
    for (CDlgScriptEditor *editor : bound) {
      editor->Unbind();
      OnScriptEditorClosed(editor);
    }
    break;
  }
  default:
    break;
  }
}

void CMainFrame::ShowPropertiesPane() {
  const int page = m_pRightNotebook->GetPageIndex(m_pPropertiesWnd);
  if (page == wxNOT_FOUND)
    return;
  // The notebook hands the keyboard focus to the page it shows; the properties of a selection
  // are shown while the keys stay with the window that made it (the page canvas, whose Delete,
  // arrows and typed text would go to the notebook otherwise).
  wxWindow *focus = wxWindow::FindFocus();
  // Choosing a page, even the one shown, gives the notebook the focus, and GTK raises this
  // frame to hand it over: a selection made in another top-level window (the runtime window)
  // would bury that window under the frame.
  if (m_pRightNotebook->GetSelection() == page ||
      (focus != nullptr && wxGetTopLevelParent(focus) != this))
    return;
  m_pRightNotebook->SetSelection(static_cast<size_t>(page));
  if (focus != nullptr && focus != wxWindow::FindFocus() && !m_pRightNotebook->IsDescendant(focus))
    focus->SetFocus();
}

void CMainFrame::SelectNode(CSvgNodeBase *node) {
  m_pSelectedNode = node;
  ShowPropertiesPane();
  m_pPropertiesWnd->ShowSvgNode(node);
  if (node == nullptr)
    return;
  CSvgHandler *page = node->GetSvgHandler();
  if (page != nullptr && page->GetExternalSvgflag())
    return;
  UpdateRibbonForNode(node);
}

void CMainFrame::UpdateRibbonForNode(CSvgNodeBase *node) {
  if (m_pMainRibbon == nullptr)
    return;
  CMainRibbon &ribbon = *m_pMainRibbon;
  const int code = node->Get_pg_type();
  if (code == DEF_NODE_PG_TREND) {
    ribbon.ShowCategory(ribbon::kDesign, true);
    ribbon.ShowCategory(ribbon::kContourRect, false);
    ribbon.ShowCategory(ribbon::kContourCircle, false);
    ribbon.ActivateCategory(ribbon::kDesign);
  } else if (code == DEF_NODE_PG_CONTOUR || code == DEF_NODE_PG_CONTOUR2) {
    ShowContourCategory(node);
    return;
  } else {
    // Another layout of the ribbon only where a category went: most nodes hide none.
    bool changed = ribbon.ShowCategory(ribbon::kDesign, false);
    changed = ribbon.ShowCategory(ribbon::kContourRect, false) || changed;
    changed = ribbon.ShowCategory(ribbon::kContourCircle, false) || changed;
    if (!changed)
      return;
  }
  ribbon.Realise();
}

void CMainFrame::ShowX3DNodeProperties(CX3DNodeBase *node) {
  ShowPropertiesPane();
  m_pPropertiesWnd->ShowX3DNode(node);
}

void CMainFrame::ActivateHome() {
  if (m_pMainRibbon == nullptr)
    return;
  m_pMainRibbon->ActivateCategory(ribbon::kHome);
  m_pMainRibbon->Realise();
}

void CMainFrame::PostDeleteObjectNotification(CSvgHandler *, void *deletedNode) {
  // Only posted: the deleting thread may be one the user-interface thread waits for, so it
  // must not wait for that thread in turn. The editor view's 0x81BD comes with the views.
  auto *event = new wxThreadEvent(wxEVT_THREAD, WM_FRAME_ACTIVATE_HOME);
  auto record = std::make_shared<FrameNotification>();
  record->messageId = WM_FRAME_ACTIVATE_HOME;
  record->node = deletedNode;
  event->SetPayload(record);
  wxQueueEvent(this, event);
}

CDlgScriptEditor *CMainFrame::OpenScriptEditor(CSvgNodeBase *node, const CString &event,
                                               const CString &id, const CString &function,
                                               const CString &language) {
  for (CDlgScriptEditor *editor : m_scriptEditors)
    if (!editor->Is3D() && editor->GetNode() == node && editor->GetEventName() == event) {
      editor->Raise();
      return editor;
    }
  auto *editor = new CDlgScriptEditor(this, node, false, event, id, function, language);
  editor->Show();
  m_scriptEditors.push_back(editor);
  return editor;
}

void CMainFrame::OpenX3DScriptEditor(CX3DNodeBase *node, const CString &event, const CString &id,
                                     const CString &function, const CString &language) {
  auto *editor = new CDlgScriptEditor(this, node, true, event, id, function, language);
  editor->Show();
  m_scriptEditors.push_back(editor);
}

void CMainFrame::OnScriptEditorClosed(CDlgScriptEditor *editor) {
  const auto found = std::find(m_scriptEditors.begin(), m_scriptEditors.end(), editor);
  if (found == m_scriptEditors.end())
    m_pOutputWnd->AddLine(u"error : Cound not find Script Editor handle.", u"");
  else
    m_scriptEditors.erase(found);
  editor->Destroy();
}

void CMainFrame::ShowFindDialog() {
  m_pDlgFind->FillScopeList(GetClientWindow()->GetPageCount() > 0);
  m_pDlgFind->Show();
  m_pDlgFind->Raise();
}

void CMainFrame::SetRibbonFontSize(float size) {
  wxComboBox *box = m_pMainRibbon ? m_pMainRibbon->GetFontSizeCombo() : nullptr;
  if (box == nullptr || !box->IsShownOnScreen())
    return;
  m_fontSize = size;
  box->ChangeValue(ToWx(FormatFontSize(size)));
}

void CMainFrame::SetRibbonColorButton(int id, const wxColour &colour) {
  CRibbonColourButton *button = m_pMainRibbon ? m_pMainRibbon->FindColourButton(id) : nullptr;
  if (button == nullptr)
    return;
  button->SetColour(colour);
  if (m_pRibbonBar != nullptr)
    m_pRibbonBar->Refresh();
}

void CMainFrame::SetRibbonFontName(const CString &name) {
  wxComboBox *box = m_pMainRibbon ? m_pMainRibbon->GetFontCombo() : nullptr;
  if (box == nullptr || !box->IsShownOnScreen())
    return;
  const wxString wanted = ToWx(name);
  if (box->FindString(wanted) == wxNOT_FOUND) {
    CString text;
    text.Format(u"The font '%s' is not available on your system!",
                name.operator const char16_t *());
    qm::MessageBox(text, CString(), qm::MB_ICONWARNING);
    box->ChangeValue(ToWx(m_fontName));
    return;
  }
  m_fontName = name;
  box->ChangeValue(wanted);
}
