#pragma once
// The program's main window: a tabbed MDI frame with the ribbon, the status bar with the clock
// and the zoom controls, and the docking panes (explorer left, output below, one notebook of
// Properties, Logic and HMI right). It owns the library's project and carries the library's
// callbacks onto the user-interface thread. Its panes, editor views and dialogs reach it through
// the host interface of their own need, which it implements and hands to them.
#include "app/CommandHandlers.h"
#include "app/CommandIds.h"
#include "app/EditorViewHost.h"
#include "app/ExplorerHost.h"
#include "app/FindHost.h"
#include "app/FrameNotifications.h"
#include "app/MainRibbon.h"
#include "app/OutputHost.h"
#include "app/PropertiesHost.h"
#include "app/QuillmarDoc.h"
#include "app/RibbonHost.h"
#include "app/SymbolPaneHost.h"

#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"
#include "sdk/render2d/DrawingTool.h"

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/ribbon/bar.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class CQMRProject;
class CSvgNodeBase;
class CX3DNodeBase;
class CX3DHandler;
class CSvgHandler;
class CFileView;
class COutputWnd;
class CPropertiesWnd;
class CObjectToolBar;
class CDlgFind;
class CDlgScriptEditor;
class CQuillmarView;
class wxStatusBar;
class wxSlider;
class wxButton;
class wxComboBox;
class wxConfigBase;

// The text of the status pane before the workspace start-up, and the welcome line after it.
inline constexpr const char16_t *kStatusPlaceholder =
    u"---------------------------------------------";
inline constexpr const char16_t *kWelcomeText =
    u"Welcome to Quillmar..........................................";
inline constexpr const char16_t *kFrameTitle = u"Quillmar for Pellucid";
// The status pane's text when no ribbon element is pointed at.
inline constexpr const char16_t *kIdlePrompt = u"준비";

// One row of the frame's accelerator table.
struct FrameAccelerator {
  int flags; // wxACCEL_*
  int key;
  int command;
};
extern const FrameAccelerator kFrameAccelerators[];
extern const std::size_t kFrameAcceleratorCount;

// The clock text for a project time (a FILETIME count) in the project's time mode: the full
// date for "System Time", hours to milliseconds for every other mode.
CString FormatClockText(std::uint64_t fileTime, const CString &timeMode);
// The status bar's zoom slider (0 to 100) as a zoom percentage: 0 is 10%, 50 is 100%, 100 is
// 400%; and back, the slider position that shows a zoom.
double ZoomFromSlider(int position);
int SliderFromZoom(double percent);
// The zoom pane's text, "%.0f%%".
CString FormatZoomText(double percent);

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

class CMainFrame : public CMainFrameBase,
                   public IFindHost,
                   public IPropertiesHost,
                   public IEditorViewHost,
                   public IExplorerHost,
                   public IOutputHost,
                   public ISymbolPaneHost,
                   public IRibbonHost {
public:
  CMainFrame();
  ~CMainFrame() override;

  // Builds the window and its parts; false when a part could not be made.
  bool Create(wxDocManager *manager);

  // Lays the ribbon out again once the frame is shown: before, its texts measure nothing and
  // its panels collapse to slivers.
  void LayoutRibbon();

  // The workspace start-up, once, after the frame is shown: project, callbacks, notification
  // worker, welcome line and clock timer.
  void InitializeWorkspace();

  // The process's main frame, or null; read by the library's callbacks on any thread.
  static CMainFrame *Instance();

  CQMRProject *GetProject() const { return m_pProject; }
  // The commands the frame's parts, and the application's About, answer on the frame.
  CCommandHandlers &GetCommandHandlers() { return m_commands; }
  const CCommandHandlers &GetCommandHandlers() const { return m_commands; }
  CFrameNotificationQueue &Notifications() { return m_notifications; }
  bool AcceptsReports() const { return m_acceptReports.load(); }
  void SetAcceptReports(bool accept) { m_acceptReports.store(accept); }

  int GetCurrentTool() const { return m_currentTool.load(); }
  void SetCurrentTool(int tool) { m_currentTool.store(tool); }
  int GetCurrent3DTool() const { return m_current3DTool.load(); }
  void SetCurrent3DTool(int tool) { m_current3DTool.store(tool); }

  // Property display: each shows the properties pane first.
  void SelectNode(CSvgNodeBase *node) override;
  void ShowX3DNodeProperties(CX3DNodeBase *node) override;
  CSvgNodeBase *GetSelectedNode() const override { return m_pSelectedNode; }

  // A deletion reported by the library on any thread: only posts to this frame.
  void PostDeleteObjectNotification(CSvgHandler *page, void *deletedNode);

  // Script editors of page nodes: one per node and event; the frame closes them on 0x8134.
  CDlgScriptEditor *OpenScriptEditor(CSvgNodeBase *node, const CString &event, const CString &id,
                                     const CString &function, const CString &language) override;
  void OpenX3DScriptEditor(CX3DNodeBase *node, const CString &event, const CString &id,
                           const CString &function, const CString &language) override;
  void OnScriptEditorClosed(CDlgScriptEditor *editor);
  const std::list<CDlgScriptEditor *> &GetScriptEditors() const { return m_scriptEditors; }

  void ShowClock(std::uint64_t fileTime);
  // The status pane shows the prompt of the ribbon command pointed at, the idle text for -1.
  void ShowRibbonPrompt(int command);
  void SetTimeMode(const CString &mode) { m_strTimeMode = mode; }
  const CString &GetTimeMode() const { return m_strTimeMode; }

  // Frame services of the ribbon's font controls.
  void SetRibbonFontSize(float size) override;
  void SetRibbonFontName(const CString &name) override;
  // Shows the colour on the ribbon's colour button of that command; no such button: nothing.
  void SetRibbonColorButton(int id, const wxColour &colour) override;
  // The "Shape Fill" button's colour.
  void SetRibbonFillColor(const wxColour &colour) override {
    SetRibbonColorButton(ID_SHAPE_FILL, colour);
  }
  float GetRibbonFontSize() const override { return m_fontSize; }
  // The elevation boxes of the contour category shown (0 when none is or the text is no number).
  float GetRibbonMinElevation() const override;
  float GetRibbonMaxElevation() const override;
  const CString &GetRibbonFontName() const override { return m_fontName; }

  // Parts the tests and the neighbouring windows reach.
  wxAuiManager &GetDockManager() { return m_dock; }
  wxRibbonBar *GetRibbonBar() const { return m_pRibbonBar; }
  // The ribbon's content: its categories and font boxes; null until the bar is filled.
  CMainRibbon *GetMainRibbon() const override { return m_pMainRibbon.get(); }
  wxStatusBar *GetFrameStatusBar() const { return m_pStatusBar; }
  wxTimer &GetClockTimer() { return m_clockTimer; }
  CFileView *GetFileView() const override { return m_pFileView; }
  COutputWnd *GetOutputWnd() const { return m_pOutputWnd; }
  CPropertiesWnd *GetPropertiesWnd() const override { return m_pPropertiesWnd; }
  CObjectToolBar *GetSymbolPane(int paneId) const override;
  wxAuiNotebook *GetRightNotebook() const { return m_pRightNotebook; }
  wxWindow *GetBanner() const { return m_pBanner; }
  CDlgFind *GetFindDialog() const override { return m_pDlgFind; }
  int GetMajorVersion() const { return m_nMajorVersion; }

  // The find command: refills the scope list and shows the find dialog.
  void ShowFindDialog() override;

  // Editor views (app/MainFrameViews.cpp). The open request is what the next new document
  // shows; the last active editor view is borrowed and cleared by the view when it goes.
  wxAuiMDIParentFrame *GetTabFrame() override { return this; }
  OpenRequest &GetOpenRequest() override { return m_openRequest; }
  CQuillmarView *GetLastActiveEditorView() const override { return m_pLastActiveView; }
  void SetLastActiveEditorView(CQuillmarView *view) override { m_pLastActiveView = view; }
  const CString &GetActivePagePath() const { return m_strActivePagePath; }
  void SetActivePagePath(const CString &path) override { m_strActivePagePath = path; }
  // The view of the active tab, or null.
  CQuillmarView *GetActiveEditorView() const override;
  // Whether one of the frame's tabs shows the 3D page.
  bool ShowsX3DPage(const CX3DHandler *page) const;
  // Makes a document and view for the open request (ID_FILE_NEW).
  void NewDocumentFromRequest();
  // Activates the view of a picture page, or asks for a new one; false when the page cannot
  // be shown.
  bool OpenPageFile(CString fileName) override;
  // A symbol of a logic or HMI library in an editor view of its own.
  // A global variable, a struct, a style class or a task: the properties pane shows it in its
  // mode.
  void ShowVariableProperties(const CString &fileName, const CString &declaration) override;
  void ShowStructProperties(const CString &fileName, const CString &structName,
                            int fileKind) override;
  void ShowResourceClassProperties(const CString &fileName, const CString &selector) override;
  void ShowTaskProperties(const CString &task) override;
  // Shows the ribbon's categories for the active editor view.
  void UpdateRibbonCategories() override;
  void SelectExplorerItem(ProjectFileKind kind, const CString &pagePath,
                          const CString &symbolName) override;
  // A library was saved: the symbol pane of its kind (HMI or logic) renders its icons anew.
  void ShowSymbolLibrary(ProjectFileKind kind, const CString &libraryPath) override;
  // After a page or library file was renamed: the view showing it takes the new path and title
  // and becomes active. False only when that view is not in a child frame.
  bool UpdateRenamedPageView(const CString &oldName, const CString &newName) override;
  bool UpdateRenamedHmiView(const CString &oldName, const CString &newName) override;
  bool UpdateRenamedLogicView(const CString &oldName, const CString &newName) override;
  // Every editor view gives its library view up, before the project goes.
  void ReleaseEditorViews();
  // The banner covers the client area while no tab is open.
  void UpdateBanner() override;

  // The project (app/MainFrameProject.cpp): opening, the second pass over its file, saving
  // and closing, and the commands that run them.
  void OpenProject(const CString &path);
  void RestoreProjectViews(const CString &path);
  void OnOpenProject();
  // Opens a project picked by the user (open command, recent list); the open one is offered
  // for saving and closed first; nothing when it is the one already open.
  void OpenChosenProject(const CString &path);
  // The profile that keeps the recent projects across starts: the list is read from it now
  // and written back whenever it changes.
  void SetRecentProjectsStore(wxConfigBase *profile);
  void NewProject();
  void SaveProject();
  void SaveAllModifiedFiles();
  // A file was saved in place: when no file of the project is left modified, the project file
  // is saved as well, which leaves the project unmodified.
  void OnFileSaved() override;
  void OnCloseProject();
  void CloseProject();
  bool IsProjectLoaded() const override { return m_bProjectLoaded; }
  // The file-open dialog of the frame's commands: the chosen path, empty when cancelled. A
  // chooser put in place answers instead of the dialog (it gets the filter).
  using FileChooser = std::function<CString(const CString &filter)>;
  CString ChooseFileToOpen(const CString &filter, const CString &defaultExtension,
                           const CString &folder = CString());
  void SetFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
  // The folder whose web pages a new project copies; beside the program unless set.
  void SetWebPagesSource(const CString &folder) { m_strWebPagesSource = folder; }

  // Project files of the five kinds (app/MainFrameFiles.cpp). Names without a drive are relative
  // to the project folder and get the kind's folder put in front.
  bool CreateProjectFile(ProjectFileKind kind, const CString &name);
  bool CreatePictureFile(const CString &name) {
    return CreateProjectFile(ProjectFileKind::Picture, name);
  }
  bool CreateHmiLibraryFile(const CString &name) {
    return CreateProjectFile(ProjectFileKind::HmiLibrary, name);
  }
  bool CreateLogicLibraryFile(const CString &name) {
    return CreateProjectFile(ProjectFileKind::LogicLibrary, name);
  }
  bool CreateStyleFile(const CString &name) {
    return CreateProjectFile(ProjectFileKind::Style, name);
  }
  bool CreateGlobalFile(const CString &name) {
    return CreateProjectFile(ProjectFileKind::Global, name);
  }
  // The import command of a kind: choose a file, copy it into the project folder and load it.
  void ImportProjectFile(ProjectFileKind kind);
  // New File (ID_NEW_FILE): a file of a chosen kind in the project, or an untitled page or library
  // view without one.
  void OnNewFile();
  // The "Add New" commands (ID_ADD_NEW_GLOBAL and the four beside it).
  void OnNewItemCommand(int command);
  // Saves a file in place and says how it went; true.
  bool SaveProjectFileInPlace(ProjectFileKind kind, const CString &name) override;
  // Asks whether to remove the file from the project or delete it too; false when cancelled
  // or refused.
  bool RemoveProjectFile(ProjectFileKind kind, const CString &name) override;
  bool LoadStyleFile(const CString &name) override;
  // Shows a library's full path (HMI or logic library); false.
  bool ShowLibraryFilePath(ProjectFileKind kind, const CString &name);
  // Refills the explorer branch of a kind.
  void RefreshBranch(ProjectFileKind kind) override;
  // The project folder with a separator at its end; empty without a project path.
  CString ProjectFolder() const override;

  // Symbols of the HMI and logic libraries and styles of style files (app/MainFrameSymbols.cpp).
  // HMI libraries are named without their folder, logic libraries with it.
  CString CreateLogicNodeSymbol(const CString &library) override;
  CString CreateHmiSymbol(const CString &library) override;
  bool CreateStyle(const CString &styleFile) override;
  bool OpenLogicSymbol(const CString &library, const CString &symbol) override;
  bool OpenHmiSymbol(const CString &library, const CString &symbol) override;
  bool OpenHmiLibraryView(const CString &library, const CString &symbol);
  bool OpenLogicLibraryView(const CString &library, const CString &symbol);
  bool DeleteLogicSymbol(const CString &library, const CString &symbol) override;
  bool DeleteHmiSymbol(const CString &library, const CString &symbol) override;
  void CloseSymbolViews(const CString &library, ProjectFileKind kind) override;
  void DuplicateLogicSymbol(const CString &library, const CString &symbol) override;
  void DuplicateHmiSymbol(const CString &library, const CString &symbol) override;
  bool RenameSymbolView(const CString &oldName, const CString &newName) override;
  void RefreshHmiBranch() override { RefreshBranch(ProjectFileKind::HmiLibrary); }
  void RefreshLogicBranch() override { RefreshBranch(ProjectFileKind::LogicLibrary); }
  void ShowLogicLibraryPane(CQMRProject *project) override;
  // The active editor view's connection-pin mode, armed for a logic symbol picked in the
  // explorer; false without an editor view.
  bool SelectConnectionPinSymbol(const CString &library, const CString &symbol) override;
  // Redraws the active editor view's page.
  void RefreshActiveView() override;
  void GiveKeysToActiveView() override;
  // An image of that reference on the active editor view's page; false without an editor view.
  bool InsertImageIntoActiveView(const CString &image);
  // The image tool's file choice: a picture inside the project's resource folder is placed as
  // it is, one outside it is copied there first, when the user agrees.
  void InsertImageFromFile();
  // Brings the symbol pane of a kind (HMI or logic) to the front.
  void ShowSymbolPane(ProjectFileKind kind) override;

  // Commands on the active editor view and the windows beside it
  // (app/MainFrameViewCommands.cpp): zoom, previous and next page, runtime, charts and tables,
  // the 3D tools.
  void OnZoomSlider();
  void OnZoom100();
  void UpdateZoomIndicator() override;
  // Opens or activates the page before (or after) the active view's page.
  void MovePage(bool next);
  // Whether Prev or Next is enabled; false in known when no editor view is active.
  bool CanMovePage(bool next, bool &known) const;
  static int Tool3DOfCommand(int command);
  // Asks for a new 3D picture page's view; false when the name is taken in the picture folder.
  bool CreateX3DPicture(const CString &name);
  // The "Add 3D Picture Item..." command: asks for the name, then CreateX3DPicture.
  void OnNewX3DPicture();
  wxSlider *GetZoomSlider() const { return m_pZoomSlider; }
  wxButton *GetZoom100Button() const { return m_pZoom100; }

  // Server, list, instructor and condition commands (app/MainFrameServerCommands.cpp).
  // The address of the web start page from the configured web server address and port.
  static CString WebStartPageAddress(const CString &address, const CString &port);
  // Opens the web start page; the opener a test puts in place gets the address instead of the
  // desktop's browser.
  void OpenWebStartPage();
  void SetBrowserOpener(std::function<void(const CString &)> opener) {
    m_browserOpener = std::move(opener);
  }
  // Takes (reset false) or restores a snapshot of the initial conditions.
  void TakeSnapshot(bool reset);

  // Drawing tools and operation modes (app/MainFrameModes.cpp): a tool command's tool number
  // (-1 for Select), or -2 when the id is no tool command; and whether a tool or mode button
  // is checked now.
  static int ToolOfCommand(int command);
  void OnToolCommand(int command);
  void OnModeCommand(int command);
  bool IsCommandChecked(int command) const;

  // The edit commands of the frame's keys (Ctrl+A, Ctrl+Z, Ctrl+Y, Ctrl+X, Shift+Del, Ctrl+Ins,
  // Shift+Ins) act on the editable text field that has the focus, not on the page: the frame's
  // accelerators see those keys before the field does, and the tabs send commands to the
  // active page first.
  bool ProcessEvent(wxEvent &event) override;

private:
  // kind: a picture or a library.
  bool UpdateRenamedView(ProjectFileKind kind, const CString &oldName, const CString &newName);
  bool CreateDockingWindows();
  void CreateStatusBarParts();
  void LayoutStatusBarParts();
  void ShowPropertiesPane();
  void ActivateHome();
  void UpdateRibbonForNode(CSvgNodeBase *node);
  // A contour chart selected (app/MainFrameCharts.cpp): the active view takes its shape, draw
  // type and custom layout and palette, the category of its shape shows its elevations and
  // presets, and the view's data window follows the chart.
  void ShowContourCategory(CSvgNodeBase *node);
  float RibbonElevation(int id) const;
  // The ribbon's list and gallery highlight: line items are kept, contour presets previewed.
  void OnRibbonListHighlight(wxCommandEvent &event);
  void PaintBanner(wxPaintEvent &event);
  void OnNotification(wxThreadEvent &event);
  void OnClose(wxCloseEvent &event);
  void OnTimer(wxTimerEvent &event);
  void StopWorkspace();
  void BindProjectCommands();
  void BindModeCommands();
  void BindFileCommands();
  void BindSymbolCommands();
  void BindViewCommands();
  void BindServerCommands();
  bool OpenLibraryView(ProjectFileKind kind, const CString &library, const CString &symbol);
  void StoreRecentProjects();

  wxAuiManager m_dock;
  CCommandHandlers m_commands{*this};
  wxRibbonBar *m_pRibbonBar = nullptr;
  wxWindow *m_pBanner = nullptr;
  std::unique_ptr<CMainRibbon> m_pMainRibbon;
  wxStatusBar *m_pStatusBar = nullptr;
  wxSlider *m_pZoomSlider = nullptr;
  wxButton *m_pZoom100 = nullptr;
  CFileView *m_pFileView = nullptr;
  COutputWnd *m_pOutputWnd = nullptr;
  CPropertiesWnd *m_pPropertiesWnd = nullptr;
  CObjectToolBar *m_pLogicPane = nullptr;
  CObjectToolBar *m_pHmiPane = nullptr;
  wxAuiNotebook *m_pRightNotebook = nullptr;
  CDlgFind *m_pDlgFind = nullptr;
  wxTimer m_clockTimer;
  bool m_clockPaneReady = false;

  CQMRProject *m_pProject = nullptr;
  CString m_strTimeMode;
  int m_nMajorVersion = 0;
  float m_fontSize = 10.0f;
  CString m_fontName;
  std::atomic<int> m_currentTool{DrawingTool::kSelect};
  std::atomic<int> m_current3DTool{-1};
  CSvgNodeBase *m_pSelectedNode = nullptr;
  std::list<CDlgScriptEditor *> m_scriptEditors;

  CFrameNotificationQueue m_notifications;
  std::atomic<bool> m_acceptReports{true};

  OpenRequest m_openRequest;
  CQuillmarView *m_pLastActiveView = nullptr;
  CString m_strActivePagePath;
  std::optional<ProjectFileKind> m_nLastPageKind = ProjectFileKind::Picture;
  bool m_bProjectLoaded = false;
  CString m_strWebPagesSource;
  FileChooser m_fileChooser;
  wxConfigBase *m_pRecentStore = nullptr;
  std::function<void(const CString &)> m_browserOpener;
};
