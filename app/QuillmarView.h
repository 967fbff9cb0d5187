#pragma once
// The editor window of one page: a view owning one library view handle, whose page window lives
// on this view's canvas. It decides which page the library view shows, keeps the page window
// sized to the canvas, tells the library which view is active and gives the handle up when the
// window closes. The view holds no page data.
#include "app/ChartPresets.h"
#include "app/CommandIds.h"

#include "platform/String.h"
#include "sdk/page/ProjectFileKind.h"

#include <wx/docview.h>

#include <functional>
#include <optional>
#include <span>

class CQMRView;
class CQuillmarDoc;
class CRibbonColourButton;
class CSvgNodeBase;
class CSvgNodePgTrendContour;
class DlgDataCtrl;
class wxThreadEvent;
class wxColour;
class wxWindow;

// A colour as the library reads it: "#0a80ff", or "0a80ff" for 3D materials.
CString FormatColourText(const wxColour &colour, bool hash);

class CQuillmarView : public wxView {
public:
  CQuillmarView() = default;
  ~CQuillmarView() override;

  bool OnCreate(wxDocument *doc, long flags) override;
  bool OnClose(bool deleteWindow) override;
  void OnDraw(wxDC *dc) override;
  void OnActivateView(bool activate, wxView *activeView, wxView *deactiveView) override;
  // The window title is the document's title as it stands; it carries its own mark.
  void OnChangeFilename() override;

  // Preparation before the initial update (see the document).
  void NewSvgPage(const CString &pageName, ProjectFileKind kind);
  void CreateNewFile(const CString &pagePath, ProjectFileKind kind);
  void PrepareSvgView(const CString &pagePath, ProjectFileKind kind, const CString &symbolName);
  void LoadSvgPage(const CString &path);
  void CreateX3DPage(const CString &pagePath, ProjectFileKind kind);
  void PrepareX3DView(const CString &pagePath, ProjectFileKind kind, const CString &symbolName);

  // Creates the library view on the canvas and binds the prepared page.
  void OnInitialUpdate();

  void ShowSymbol(const CString &symbolName);
  // Places an image of that reference on the view's page; false, after a message, when the
  // library does not know the page, and false without one for a view of no page kind.
  bool InsertImage(const CString &imagePath);
  // Switches the page window into connection-pin mode; the library's result.
  bool SelectConnectionPin();
  // Saves the page under a new path, which becomes the view's page path; false when the
  // library could not save it (the path is kept then).
  bool SavePageAs(const CString &newPath);
  // The view's own save (ID_SAVE_FILE): false when it failed, after the message.
  bool SaveFile();
  void RefreshExplorerBranch();
  // An editing command of the ribbon, a menu or a key; false when the view has none of that id.
  // item is the line list item picked (-1: none).
  bool RunCommand(int id, int item = -1);
  // The chart and contour commands on the single selected chart; false for another id.
  bool RunChartCommand(int id);
  // Whether RunCommand (or RunChartCommand) has a row for the command.
  static bool RunsCommand(int id);
  static bool RunsChartCommand(int id);
  // Whether undo (ID_EDIT_UNDO) or redo (ID_EDIT_REDO) has a step to take on the view's page:
  // never on a 3D page, which keeps no history.
  bool OffersHistoryStep(int id) const;
  // Add Chart Element is enabled while the single selected object is a trend chart, and left as
  // it is while nothing single is selected.
  void UpdateChartElementState(wxUpdateUIEvent &event);
  // Shows the data window, if the view has one, on the contour chart and reloads it.
  void UpdateContourDataWindow(CSvgNodeBase *node);
  // The data window has closed: destroyed and forgotten; 0, or -1 when there was none.
  int CloseDataWindow();
  // Gives the library view up; once released a later close does nothing more.
  void ReleaseSdkView();

  const CString &GetPagePath() const { return m_strPagePath; }
  void SetPagePath(const CString &path) { m_strPagePath = path; }
  // The kind of file the view was prepared for; none before.
  std::optional<ProjectFileKind> GetPageKind() const { return m_nPageKind; }
  // Whether the view was prepared for a symbol of an HMI or logic library.
  bool ShowsSymbolLibrary() const { return m_nPageKind && IsSymbolLibrary(*m_nPageKind); }
  int GetPageFormat() const { return m_nPageFormat; }
  const CString &GetSymbolName() const { return m_strSymbolName; }
  void SetSymbolName(const CString &name) { m_strSymbolName = name; }
  bool IsPageBound() const { return m_bPageBound; }
  CQMRView *GetSdkView() const { return m_pSdkView; }
  wxWindow *GetCanvas() const { return m_pCanvas; }
  CQuillmarDoc *GetQuillmarDoc() const;
  DlgDataCtrl *GetDataWindow() const { return m_pDataWindow; }
  // The custom contour layout (grid, outline, label, value) of the last accepted layout dialog.
  bool GetCustomContourFlag(int group) const { return m_bCustomContour[group]; }
  ContourLayout GetCustomContourLayout() const;
  void SetCustomContourLayout(const ContourLayout &layout);
  const CString &GetCustomPaletteText() const { return m_strCustomPalette; }
  void SetCustomPaletteText(const CString &text) { m_strCustomPalette = text; }
  // The contour chart's shape (1 rect, 0 circle) and draw type (1 solid, 0 contour) the
  // ribbon's buttons show pressed; -1 before any.
  int GetContourShapeCheck() const { return m_nContourShapeCheck; }
  void SetContourShapeCheck(int check) { m_nContourShapeCheck = check; }
  int GetDrawTypeCheck() const { return m_nDrawTypeCheck; }
  void SetDrawTypeCheck(int check) { m_nDrawTypeCheck = check; }
  // A layout (0 to 11) or palette (0 to 35) preset on the selected contour chart, -1 the
  // custom one; then a redraw, which is all any other number does.
  void ApplyContourLayoutPreset(int preset);
  void ApplyContourPalettePreset(int preset);

  // The canvas's context menu at a point of the screen (wxDefaultPosition: at the pointer): the
  // picture page's edit menu or the 3D page's object menu, its items in the states the frame's
  // rules give them; the item chosen goes to the frame as its ribbon button's command does.
  void ShowContextMenu(const wxPoint &screen);
  // The link of the single selected line that carries one, or null.
  CSvgNodeBase *SelectedLink() const;

private:
  void OnCanvasSize();
  void OnCommand(wxCommandEvent &event);
  // Gives the document's title the page's modified mark when it lacks it, or takes it away.
  void RefreshModifiedMark();
  // One row per command of the view that is more than a single library call; run gets the
  // command and the line list item picked.
  struct CommandRow {
    int id;
    void (*run)(CQuillmarView &view, int id, int item);
  };
  static std::span<const CommandRow> CommandRows();
  static std::span<const CommandRow> ChartCommandRows();
  // The handler of a command, bound to its table row, for the run and for the question whether
  // the view has one; empty for a command of no row. The chart lookup holds only the chart
  // rows, the other all of them.
  using CommandHandler = std::function<void(CQuillmarView &view, int item)>;
  static CommandHandler FindCommand(int id);
  static CommandHandler FindChartCommand(int id);
  // The ribbon's colour button of that command, null without one.
  static CRibbonColourButton *RibbonColourButton(int id);
  // The font face or size typed into the ribbon's box, on the selection.
  void ApplyFontName();
  void ApplyFontSize();
  void OnDataWindowClosed(wxThreadEvent &event);
  void OpenContourDataWindow(CSvgNodeBase *node);
  void EditContourLayout(CSvgNodeBase *node);
  void EditContourPalette(CSvgNodeBase *node);
  // A styling command (act: a StyleAct) on the trend or the graph area of the selected chart.
  void StyleTrend(bool graphTarget, int act, int id);
  void SetContourStyle(CSvgNodePgTrendContour &chart, int id);
  // "Canvas Size": the dialog over the page's (or the symbol's) size, applied on OK.
  void EditCanvasSize();
  // The page's (or the symbol's) background and border, written back as its style text.
  void SetPageStyle(int id, const wxColour &colour, int item);

  CString m_strPagePath;
  CString m_strSymbolName;
  bool m_bPageBound = false;
  std::optional<ProjectFileKind> m_nPageKind;
  int m_nPageFormat = 0;
  CQMRView *m_pSdkView = nullptr;
  wxWindow *m_pCanvas = nullptr;
  DlgDataCtrl *m_pDataWindow = nullptr;
  bool m_bCustomContour[4] = {};
  CString m_strCustomPalette;
  int m_nContourShapeCheck = -1;
  int m_nDrawTypeCheck = -1;

  wxDECLARE_DYNAMIC_CLASS(CQuillmarView);
};
