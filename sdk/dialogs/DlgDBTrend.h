#pragma once
// The pop-up trend window ("TREND", captioned with its names): a trend chart of database tags
// (kind 0) or project variables (kind 1) on an external page of its own ("DB_Trend_page%d"),
// shown through a view of the project and fed by the runtime tick. Around the chart: span,
// zoom and y-range buttons and fields, a scroll bar back in time, colour themes and buttons,
// and image export. The chart's nodes are changed on the project's worker; view, page and
// chart are made and dropped while the worker is parked.
#include "platform/String.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/dialogs/DBTrendControls.h"
#include "sdk/project/ViewWindows.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDBManager;
class CPaletteColourButton;
class CQMRProject;
class CQMRView;
class CSvgHandler;
class CSvgNodePgTrend;
class CSvgNodePgTrendGraph;
class CSvgNodePgTrendBox;
class CSvgNodePgTrendXaxis;
class CSvgNodePgTrendYaxis;
class wxCheckBox;
class wxCommandEvent;
class wxScrollBar;
class wxScrollEvent;
class wxTextCtrl;
class wxToggleButton;
class wxButton;

class CDlgDBTrend : public wxDialog {
public:
  // Control ids.
  enum Id {
    kIdAutoScale = 1028,
    kIdSpan1m = 1029, // to kIdSpan1m + 5: 1m, 5m, 10m, 30m, 1h, 3h
    kIdYMaxUp = 1035,
    kIdYMaxDown = 1036,
    kIdYMinUp = 1037,
    kIdYMinDown = 1038,
    kIdSetup = 1039,
    kIdResume = 1040,
    kIdZoomIn = 1041,
    kIdZoomOut = 1042,
    kIdSave = 1043,
    kIdScroll = 1077,
    kIdBackColour = 1087,
    kIdTheme1 = 1088, // to kIdTheme1 + 3: T1 to T4
    kIdInColour = 1092,
    kIdYMaxEdit = 1096,
    kIdYMinEdit = 1097,
  };
  static constexpr int kSpanCount = 6;
  static constexpr int kThemeCount = 4;
  static constexpr int kTimerId = 1;
  static constexpr int kPaletteColumns = 20;

  // The window of names (separated by single spaces) of that kind, owned by parent (may be
  // null); nothing is made yet.
  CDlgDBTrend(CQMRProject *project, IDlgDBTrend *owner, wxWindow *parent, int kind,
              const CString &names, CDBManager *db);
  ~CDlgDBTrend() override;

  // Makes view, page and chart, resolves the names into series (kind 0 with their stored
  // history) and starts the timer. False, the window left empty, when page or view cannot
  // be set up. The refusals of names are shown after the worker is free again.
  bool OnInitDialog();
  // Drops view and page at the worker's pause; the other handlers then do nothing.
  void OnDestroyView();

  // A theme (0 to 3: T1 to T4): the chart's colours, the window's and the scroll bar's.
  void ApplyTheme(int theme);
  // Lays the controls and the chart out for a window of w x h pixels.
  void LayoutFor(int w, int h);

  CQMRView *GetView() const { return m_pView; }
  CSvgHandler *GetPage() const { return m_pPage; }
  CSvgNodePgTrend *GetTrend() const { return m_pTrend; }
  CSvgNodePgTrendGraph *GetGraph() const { return m_pGraph; }
  const CString &GetPageName() const { return m_szPageName; }
  const CString &GetNames() const { return m_szNames; }
  const std::vector<VariableStruct> &GetVariables() const { return m_variables; }
  const CDBTrendControls *GetControls() const { return m_controls.get(); }
  wxTimer &GetTimer() { return m_timer; }
  wxScrollBar *GetScrollBar() const { return m_pScroll; }
  // "In Color" (the graph's) or "BG Color".
  CPaletteColourButton *GetColourButton(bool graph) const {
    return graph ? m_pInColour : m_pBackColour;
  }
  // The dialog's and the scroll bar's background colours of the current theme.
  wxColour GetDialogColour() const { return m_dialogColour; }
  wxColour GetScrollColour() const { return m_scrollColour; }

private:
  void MakeControls();
  void BuildChart();
  void AddSeries(const std::vector<VariableStruct> &variables, std::vector<CString> &messages);
  void ShowFieldBounds();
  void TellRefusal(const char16_t *message);
  void Redraw();
  // Runs the control's work on the project's worker; false when the chart is not there.
  bool OnChart(const std::function<void(CDBTrendControls &)> &work);

  void OnClose(wxCloseEvent &event);
  void OnSize(wxSizeEvent &event);
  void OnTimer(wxTimerEvent &event);
  void OnScroll(wxScrollEvent &event);
  void OnSpan(int index);
  void OnTheme(int index);
  void OnYField(wxTextCtrl *field, bool maximum);
  void OnSave();
  void OnColour(bool graph, const wxColour &colour);

  CQMRProject *m_pProject;
  IDlgDBTrend *m_pOwner;
  int m_nKind;
  CString m_szNames;
  CDBManager *m_pDB;
  std::vector<VariableStruct> m_variables;
  CQMRView *m_pView = nullptr;
  CSvgHandler *m_pPage = nullptr;
  CString m_szPageName;
  CSvgNodePgTrend *m_pTrend = nullptr;
  CSvgNodePgTrendGraph *m_pGraph = nullptr;
  CSvgNodePgTrendBox *m_pLegend = nullptr;
  CSvgNodePgTrendXaxis *m_pXaxis = nullptr;
  CSvgNodePgTrendYaxis *m_pYaxis = nullptr;
  std::unique_ptr<CDBTrendControls> m_controls;
  wxTimer m_timer;
  wxColour m_dialogColour{80, 80, 80};
  wxColour m_scrollColour{50, 50, 50};

  wxCheckBox *m_pAutoScale = nullptr;
  std::array<wxToggleButton *, kSpanCount> m_spans{};
  std::array<wxToggleButton *, kThemeCount> m_themes{};
  wxButton *m_pYMaxUp = nullptr, *m_pYMaxDown = nullptr, *m_pYMinUp = nullptr,
           *m_pYMinDown = nullptr, *m_pSetup = nullptr, *m_pResume = nullptr, *m_pZoomIn = nullptr,
           *m_pZoomOut = nullptr, *m_pSave = nullptr;
  wxTextCtrl *m_pYMax = nullptr, *m_pYMin = nullptr;
  wxScrollBar *m_pScroll = nullptr;
  CPaletteColourButton *m_pBackColour = nullptr, *m_pInColour = nullptr;
};

// The project's handle of a pop-up trend window: it makes and initialises the window, places
// it, and on its end drops view and page and destroys the window after the running handler.
class CDBTrendWindow : public IDlgDBTrend {
public:
  CDBTrendWindow(CQMRProject *project, void *parent, int kind, const CString &names,
                 CDBManager *db);
  ~CDBTrendWindow() override;

  WindowRect GetScreenRect() const override;
  CString GetVariables() const override;
  void PlaceWindow(int x, int y, int width, int height) override;

  CDlgDBTrend *GetDialog() const { return m_pDialog; }

private:
  CDlgDBTrend *m_pDialog;
  CString m_szNames;
};
