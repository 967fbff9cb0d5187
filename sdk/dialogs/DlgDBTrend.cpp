/*
 * Shows a live or stored trend of named variables in a pop-up window: it builds an SVG page of its
 * own with one trend node, displays it in a project view inside the dialog, and works it with
 * buttons, fields, a scroll bar and a one-second timer. CDBTrendWindow is the handle around the
 * dialog; it creates the dialog, runs OnInitDialog to make the chart, and calls OnDestroyView
 * before the dialog goes. The worker thread reads and draws the chart, so event handlers change
 * its nodes through OnChart, and building, layout and removal happen while the worker is parked.
 * Without a chart m_pTrend and m_controls are null, and the handlers check for that.
 */
#include "sdk/dialogs/DlgDBTrend.h"

#include "platform/StringNumber.h"
#include "platform/Sync.h"
#include "platform/Ui.h"
#include "platform/WxText.h"
#include "sdk/core/DateTimeText.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgChartSetup.h"
#include "sdk/dialogs/DrawnImages.h"
#include "sdk/dialogs/HostWindow.h"
#include "sdk/dialogs/PaletteColourButton.h"
#include "sdk/dialogs/TrendNames.h"
#include "sdk/dialogs/WorkerPause.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendPart.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/varix/VarixRandom.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <atomic>

namespace {

// In dialog units, which the constructor converts to pixels, so the first size follows the
// dialog's font.
constexpr int kWidthDialogUnits = 513;
constexpr int kHeightDialogUnits = 246;
// The index ties three things together: the seconds here, the caption in kSpanCaptions and the
// button id kIdSpan1m + index. All must keep the same order.
constexpr double kSpanSeconds[CDlgDBTrend::kSpanCount] = {60, 300, 600, 1800, 3600, 10800};
constexpr const char *kSpanCaptions[CDlgDBTrend::kSpanCount] = {"1m",  "5m", "10m",
                                                                "30m", "1h", "3h"};
// The VariableStruct type that AddSeries turns away, because a text has no point on a value axis.
constexpr int kStringType = 4;
const wxColour kTextColour(146, 208, 80);

// Plain bytes instead of wxColour, so the colour tables can be constexpr.
struct Rgb {
  unsigned char r, g, b;
};

// Given out in order to the series that were really added; from the eleventh on, AddSeries draws
// random colours.
constexpr Rgb kSeriesColours[] = {{255, 0, 0},   {0, 255, 0},    {0, 0, 255},   {255, 255, 0},
                                  {255, 0, 255}, {0, 255, 255},  {128, 0, 128}, {0, 128, 0},
                                  {0, 0, 0},     {128, 128, 128}};

// One row per theme: the chart's colours and the window's brushes.
struct Theme {
  // The rows of kThemes are filled by position, so the order of these fields must match them. The
  // last two colour the window and its scroll bar, the others the chart.
  Rgb trendFill, graphFill, graphStroke, axisFont, legendFont, legendStroke, dialog, scroll;
};
// The row index is the theme button's number less one: row 0 belongs to T1. BuildChart starts with
// row 1, so a new window comes up with T2 pressed.
constexpr Theme kThemes[CDlgDBTrend::kThemeCount] = {
    {{38, 38, 38},
     {24, 23, 23},
     {59, 56, 56},
     {255, 255, 255},
     {255, 255, 255},
     {59, 56, 56},
     {38, 38, 38},
     {48, 48, 48}},
    {{38, 38, 38},
     {24, 23, 23},
     {255, 192, 0},
     {146, 208, 80},
     {146, 208, 80},
     {255, 192, 0},
     {38, 38, 38},
     {48, 48, 48}},
    {{255, 255, 255},
     {255, 255, 255},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {255, 255, 255},
     {245, 245, 245}},
    {{80, 80, 80},
     {64, 64, 64},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0},
     {80, 80, 80},
     {90, 90, 90}},
};
// The grid and axis lines have the same colour in all themes.
constexpr Rgb kGridStroke{127, 127, 127};
constexpr Rgb kAxisStroke{59, 56, 56};

// Scales a draw to the range of a colour byte and cuts off the fraction: half the maximum gives
// 127.5 and so 127.
unsigned char RandomComponent() {
  return static_cast<unsigned char>(double(VarixRandomDraw()) / kVarixRandomMax * 255.0);
}

// The series data of a stored history, newest first: " time,value" from the second pair on,
// the time as a file-time number.
CString HistoryData(const CString &json) {
  CJsonBuilder reader;
  reader.Parse(json);
  CString data;
  const auto &pairs = reader.GetPairs();
  // The first pair is skipped. With the pairs p0, p1 and p2 the text becomes " t1,v1 t2,v2", where
  // t1 and t2 are the names turned into file times. With one pair or none it stays empty.
  for (std::size_t i = 1; i < pairs.size(); ++i)
    data.AppendFormat(u" %lld,%s", static_cast<long long>(DateTimeTextToFileTime(pairs[i].name)),
                      pairs[i].value.GetString());
  // Takes off the blank that the format puts before the first point.
  data.Trim();
  return data;
}

// Runs the part with the worker parked and running or stepping task threads frozen: the logic
// task walks the trend nodes of every page, which making and deleting the chart's page changes.
void RunWithTasksStill(CQMRProject &project, int code, const std::function<void()> &part) {
  CTaskManager &tasks = project.GetTaskManager();
  // Remembered before the freeze, so that ResumeTasks is called just when this function froze the
  // tasks itself.
  const bool running = CTaskManager::ThreadsRunIn(tasks.GetMode());
  if (running)
    tasks.FreezeTasks(true);
  // The tasks are frozen before the worker is parked and resumed after it runs again, so none of
  // them can walk the pages while the part changes them.
  RunParked(project, code, part);
  if (running)
    tasks.ResumeTasks(false);
}

} // namespace

// Makes the window and its controls but no chart. OnInitDialog must follow, and CDBTrendWindow
// calls it right after construction.
CDlgDBTrend::CDlgDBTrend(CQMRProject *project, IDlgDBTrend *owner, wxWindow *parent, int kind,
                         const CString &names, CDBManager *db)
    : wxDialog(parent, wxID_ANY, "TREND", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxCLOSE_BOX),
      m_pProject(project), m_pOwner(owner), m_nKind(kind), m_szNames(names), m_pDB(db),
      m_timer(this, kTimerId) {
  SetSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  MakeControls();
  Bind(wxEVT_CLOSE_WINDOW, &CDlgDBTrend::OnClose, this);
  Bind(wxEVT_SIZE, &CDlgDBTrend::OnSize, this);
  Bind(wxEVT_TIMER, &CDlgDBTrend::OnTimer, this, kTimerId);
  // Escape acts as the close box: the window has no Cancel button for the dialog's own Escape
  // handling to press.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
    // Escape with a modifier key is passed on like any other key. Close() leads to OnClose, so the
    // key and the close box take the same way out.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      Close();
    else
      event.Skip();
  });
}

// After CDBTrendWindow's destructor this second call of OnDestroyView finds nothing left and
// returns early; it matters when the dialog is destroyed without that handle.
CDlgDBTrend::~CDlgDBTrend() {
  m_timer.Stop();
  OnDestroyView();
}

// Controls without a fixed position get one from LayoutFor. ApplyTheme and LayoutFor use the
// control pointers without a check, so the controls must all exist before either of them runs.
void CDlgDBTrend::MakeControls() {
  const auto button = [this](int id, const char *caption) {
    auto *made = new wxButton(this, id, caption, wxDefaultPosition, wxSize(30, 30), wxBORDER_NONE);
    SetCaptionImages(*made, false);
    return made;
  };
  const auto toggle = [this](int id, const wxString &caption, wxPoint at) {
    auto *made = new wxToggleButton(this, id, caption, at, wxSize(40, 30), wxBORDER_NONE);
    SetCaptionImages(*made, true);
    return made;
  };
  m_pAutoScale = new wxCheckBox(this, kIdAutoScale, "Auto Scale", wxPoint(60, 10));
  m_pAutoScale->SetValue(true);
  m_pAutoScale->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &event) {
    // The state is read from the event first; the worker then gets a plain bool and does not touch
    // the event.
    const bool on = event.IsChecked();
    OnChart([&](CDBTrendControls &) { m_pTrend->Set_auto_scale(on, false); });
  });
  for (int i = 0; i < kSpanCount; ++i) {
    m_spans[i] = toggle(kIdSpan1m + i, kSpanCaptions[i], wxPoint(160 + 44 * i, 5));
    m_spans[i]->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent &) { OnSpan(i); });
  }
  // Matches the 0 to 60 view that BuildChart sets. SetValue sends no event, so OnSpan does not run
  // here, when there is no chart yet.
  m_spans[0]->SetValue(true);
  m_pYMaxUp = button(kIdYMaxUp, "u");
  m_pYMaxDown = button(kIdYMaxDown, "d");
  m_pYMinUp = button(kIdYMinUp, "u");
  m_pYMinDown = button(kIdYMinDown, "d");
  m_pSetup = button(kIdSetup, "s");
  m_pResume = button(kIdResume, "R");
  m_pZoomIn = button(kIdZoomIn, "I");
  m_pZoomOut = button(kIdZoomOut, "O");
  m_pSave = button(kIdSave, "S");
  // Wraps a step of the controls into a button handler. The step runs on the worker and hands back
  // a refusal text or null; the message and the fields are then handled on the window's own
  // thread. The fields are read anew in either case, so they show the bounds in force. The step is
  // captured by value because the handler outlives this function.
  const auto tell = [this](auto step) {
    return [this, step](wxCommandEvent &) {
      const char16_t *refusal = nullptr;
      if (OnChart([&](CDBTrendControls &controls) { refusal = step(controls); })) {
        TellRefusal(refusal);
        ShowFieldBounds();
      }
    };
  };
  m_pYMaxUp->Bind(wxEVT_BUTTON, tell([](CDBTrendControls &c) { return c.StepYMax(true); }));
  m_pYMaxDown->Bind(wxEVT_BUTTON, tell([](CDBTrendControls &c) { return c.StepYMax(false); }));
  m_pYMinUp->Bind(wxEVT_BUTTON, tell([](CDBTrendControls &c) { return c.StepYMin(true); }));
  m_pYMinDown->Bind(wxEVT_BUTTON, tell([](CDBTrendControls &c) { return c.StepYMin(false); }));
  m_pResume->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
    OnChart([](CDBTrendControls &controls) { controls.Resume(); });
  });
  const auto zoom = [this](bool in) {
    return [this, in](wxCommandEvent &) {
      if (!OnChart([in](CDBTrendControls &controls) { controls.Zoom(in); }))
        return;
      // After a zoom the visible span need not be one of the presets, so no span button stays
      // pressed.
      for (wxToggleButton *span : m_spans)
        span->SetValue(false);
      Redraw();
    };
  };
  m_pZoomIn->Bind(wxEVT_BUTTON, zoom(true));
  m_pZoomOut->Bind(wxEVT_BUTTON, zoom(false));
  m_pSave->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnSave(); });
  m_pSetup->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
    if (m_pTrend == nullptr)
      return;
    CDlgChartSetup setup(m_pProject, m_pTrend);
    setup.ShowModal();
    // The setup dialog works on the trend directly, so the view is asked to draw again once it
    // closes.
    Redraw();
  });
  // Multi-line although one line is wanted: Enter then puts a line break into the text, and
  // OnYField takes that break as the sign that the number is complete.
  m_pYMax = new wxTextCtrl(this, kIdYMaxEdit, "", wxDefaultPosition, wxSize(50, 24),
                           wxTE_MULTILINE | wxTE_NO_VSCROLL);
  m_pYMin = new wxTextCtrl(this, kIdYMinEdit, "", wxDefaultPosition, wxSize(50, 24),
                           wxTE_MULTILINE | wxTE_NO_VSCROLL);
  m_pYMax->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnYField(m_pYMax, true); });
  m_pYMin->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnYField(m_pYMin, false); });
  m_pScroll = new wxScrollBar(this, kIdScroll, wxDefaultPosition, wxSize(100, 18), wxSB_HORIZONTAL);
  // With a range of 101 and a thumb of 1 the positions run from 0 to 100, so the thumb starts at
  // the right end.
  m_pScroll->SetScrollbar(100, 1, 101, 1);
  m_pScroll->Bind(wxEVT_SCROLL_LINEUP, &CDlgDBTrend::OnScroll, this);
  m_pScroll->Bind(wxEVT_SCROLL_LINEDOWN, &CDlgDBTrend::OnScroll, this);
  m_pScroll->Bind(wxEVT_SCROLL_PAGEUP, &CDlgDBTrend::OnScroll, this);
  m_pScroll->Bind(wxEVT_SCROLL_PAGEDOWN, &CDlgDBTrend::OnScroll, this);
  m_pScroll->Bind(wxEVT_SCROLL_THUMBTRACK, &CDlgDBTrend::OnScroll, this);
  new wxStaticText(this, wxID_ANY, "BG Color", wxPoint(500, 10));
  m_pBackColour = new CPaletteColourButton(this, kIdBackColour, wxColour(30, 30, 30),
                                           HalftonePalette(), kPaletteColumns, wxPoint(560, 5));
  new wxStaticText(this, wxID_ANY, "In Color", wxPoint(620, 10));
  m_pInColour = new CPaletteColourButton(this, kIdInColour, wxColour(30, 30, 30), HalftonePalette(),
                                         kPaletteColumns, wxPoint(680, 5));
  // The flag tells OnColour which fill to change: false for the whole trend, true for the graph
  // area inside it.
  m_pBackColour->Bind(wxEVT_COLOURPICKER_CHANGED,
                      [this](wxColourPickerEvent &event) { OnColour(false, event.GetColour()); });
  m_pInColour->Bind(wxEVT_COLOURPICKER_CHANGED,
                    [this](wxColourPickerEvent &event) { OnColour(true, event.GetColour()); });
  for (int i = 0; i < kThemeCount; ++i) {
    m_themes[i] = toggle(kIdTheme1 + i, wxString::Format("T%d", i + 1), wxDefaultPosition);
    m_themes[i]->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent &) { OnTheme(i); });
  }
}

// Makes the view, the page, the trend and its series, and returns false when a step fails.
// Whatever was made by then stays in the members, where OnDestroyView finds it. The timer starts
// on success alone.
bool CDlgDBTrend::OnInitDialog() {
  // The outer size is used here, the client size later in OnSize. The chart leaves 60 pixels on
  // the left and 50 on the right, hence w - 110, and 50 above and 50 below, hence h - 100.
  const wxSize outer = GetSize();
  const int w = outer.x, h = outer.y;
  // Collected during the parked part and shown after it, so an open message box does not hold up
  // the worker and the tasks.
  std::vector<CString> messages;
  bool made = false;
  RunWithTasksStill(*m_pProject, kRequestCreateView, [&] {
    // Numbers the pop-up trends of the process: page "DB_Trend_page%d", node "Trend_%d".
    static std::atomic<int> trendCounter{0};
    const int number = ++trendCounter;
    // The name must be unique in the process, because OnDestroyView deletes the page by it. The
    // counter is raised before use, so the first window gets "DB_Trend_page1" and "Trend_1".
    m_szPageName.Format(u"DB_Trend_page%d", number);
    m_pView = m_pProject->CreateView(static_cast<wxWindow *>(this), 0);
    CSvgHandler *page = m_pProject->GetExternalPageHandler().NewPageFile(m_szPageName.GetString());
    if (page == nullptr)
      return;
    page->SetExternalSvgflag(true);
    // Stored before the steps that can still fail, so that OnDestroyView removes the page after an
    // early return too.
    m_pPage = page;
    if (m_pView == nullptr || m_pView->GetViewType() != 0 || !m_pView->SetSvgPageHandler(page))
      return;
    CString id;
    id.Format(u"Trend_%d", number);
    m_pTrend = page->CreateTrend(nullptr, id.GetString(), 0, 0, float(w - 110), float(h - 100), 0,
                                 0, 0, nullptr, 1.0f, nullptr, 0.0f, 0, 0, nullptr);
    if (m_pTrend == nullptr)
      return;
    // Must come before BuildChart, which reads the span from the controls.
    m_controls = std::make_unique<CDBTrendControls>(*m_pTrend);
    BuildChart();
    m_pView->SetWindowPos(60, 50, w - 110, h - 100);
    m_pView->SetCanvasSize(float(w - 110), float(h - 100));
    m_pView->SetEditOperationMode(false);
    m_pView->UpdateScreen();
    if (m_pTrend->GetSvgHandler() == nullptr) {
      messages.push_back(u"error : Could not find svg handle");
      return;
    }
    // Without names or a database the window still opens, with an empty chart.
    if (!m_szNames.IsEmpty() && m_pDB != nullptr) {
      TrendNames resolved;
      {
        // The database worker changes the tag maps: they are read under the tag lock.
        qm::ScopedLock lock(m_pDB->GetTagLock());
        // Kind 0 looks the names up in the database, any other kind in the project.
        resolved = ResolveTrendNames(m_nKind, m_szNames,
                                     [this](const CString &name, VariableStruct *variable) {
                                       if (m_nKind == 0)
                                         m_pDB->GetTagVariablePointer(name, variable);
                                       else
                                         m_pProject->GetVariablePointer(name, variable);
                                     });
      }
      messages = resolved.errors;
      // Called after the lock is released: AddSeries takes the tag lock itself, for the history of
      // one series at a time.
      AddSeries(resolved.variables, messages);
    }
    made = true;
  });
  for (const CString &message : messages)
    qm::MessageBox(message, CString(), qm::MB_OK | qm::MB_TOPMOST);
  if (!made)
    return false;
  SetTitle(ToWx(m_szNames));
  LayoutFor(w, h);
  // Started after the message boxes and the layout. A message box runs its own event loop, and a
  // timer started earlier could tick inside it before the window is ready.
  m_timer.Start(1000);
  ShowFieldBounds();
  return true;
}

void CDlgDBTrend::BuildChart() {
  CSvgNodePgTrend &trend = *m_pTrend;
  // Done first, because the loop below looks for the trend's parts among its children.
  trend.Set_TrendComponentInit(false, true);
  trend.Set_Extended_flag(true);
  trend.Set_TitleVisible(false, false);
  trend.Set_XaxisVisible(true, false);
  trend.Set_YaxisVisible(true, false);
  trend.Set_LegendVisible(true, false);
  trend.Set_xview_min(0, false);
  trend.Set_xview_max(60, false);
  // The duration comes from the controls, so that node and controls start with the same span.
  trend.Set_duration(m_controls->GetSpan(), false);
  trend.Set_yview_max(100, false);
  trend.Set_yview_min(0, false);
  trend.Set_trend_flow(true, false);
  trend.Set_auto_scale(true, false);
  trend.Set_fill(30, 30, 30, false);
  // The theme applied further down sets these same colours again on the parts the loop finds, so a
  // lasting change of the look belongs in kThemes.
  static constexpr const char16_t *kColours[][2] = {
      {u"xaxis.font-color", u"#00af54"}, {u"xaxis.stroke", u"#ffbf28"},
      {u"yaxis.font-color", u"#00af54"}, {u"yaxis.stroke", u"#ffbf28"},
      {u"graph.stroke", u"#ffbf28"},     {u"graph.grid-stroke", u"#c0d899"},
      {u"legend.stroke", u"#808080"},    {u"legend.font-color", u"#00af54"},
  };
  for (const auto &[name, value] : kColours)
    trend.SetAttribute(name, value);
  // Remembers the first child of each wanted kind; later ones of the same kind are passed over. A
  // part that is not found stays null, and the code that themes, colours and lays out the chart
  // checks for that.
  for (CSvgNodeBase *child = trend.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (auto *graph = NodeCast<CSvgNodePgTrendGraph>(child); graph && !m_pGraph)
      m_pGraph = graph;
    else if (child->Get_pg_type() == DEF_NODE_PG_TRENDLEGEND && !m_pLegend)
      m_pLegend = NodeCast<CSvgNodePgTrendBox>(child);
    else if (auto *x = NodeCast<CSvgNodePgTrendXaxis>(child); x && !m_pXaxis)
      m_pXaxis = x;
    else if (auto *y = NodeCast<CSvgNodePgTrendYaxis>(child); y && !m_pYaxis)
      m_pYaxis = y;
  }
  if (m_pGraph != nullptr)
    m_pGraph->Set_stroke_width(4, false);
  if (m_pLegend != nullptr)
    m_pLegend->Set_stroke_width(2, false);
  // Runs after the loop, because it colours the parts through the pointers found there. It also
  // presses the button of the theme.
  ApplyTheme(1);
  m_pBackColour->SetColour(wxColour(30, 30, 30));
  m_pInColour->SetColour(wxColour(30, 30, 30));
}

// Adds one series for each variable that can be drawn. A string variable leaves a message and is
// skipped, and a series the page does not make is skipped silently.
void CDlgDBTrend::AddSeries(const std::vector<VariableStruct> &variables,
                            std::vector<CString> &messages) {
  std::size_t index = 0;
  for (const VariableStruct &variable : variables) {
    if (variable.type == kStringType) {
      messages.push_back(u"String variable is not supprot in trend.");
      continue;
    }
    const CString name(variable.name);
    CSvgNodePgTrendSeries *series = m_pPage->AddTrendSeries(m_pTrend, name.GetString());
    if (series == nullptr)
      continue;
    if (index < std::size(kSeriesColours)) {
      const Rgb c = kSeriesColours[index];
      series->Set_stroke(c.r, c.g, c.b, false);
    } else {
      // Drawn in three statements because the order in which function arguments are evaluated is
      // not fixed; this way the draws go to red, green and blue in that order.
      const unsigned char r = RandomComponent();
      const unsigned char g = RandomComponent();
      const unsigned char b = RandomComponent();
      series->Set_stroke(r, g, b, false);
    }
    // Raised just for a series that was made, so skipped variables use up no colour: an int, a
    // string and a float get red, nothing and green.
    ++index;
    if (m_nKind == 0) {
      CString history;
      {
        // The lock covers the fetch alone; turning the history into series data happens after it
        // is released.
        qm::ScopedLock lock(m_pDB->GetTagLock());
        history = m_pDB->GetHistoryData(name);
      }
      series->SetAttribute(u"data", HistoryData(history).GetString());
    }
    series->SetVariableStruct(variable);
    m_variables.push_back(variable);
  }
}

// Takes the chart down and can be called again: with no view and no page left it returns at once.
// The project is still needed here, so this must run before the project goes.
void CDlgDBTrend::OnDestroyView() {
  m_timer.Stop();
  if (m_pView == nullptr && m_pPage == nullptr)
    return;
  // The view is removed before the page it shows. Both happen with the tasks frozen, because the
  // logic task walks the trend nodes of the pages.
  RunWithTasksStill(*m_pProject, kRequestDestroyView, [&] {
    if (m_pView != nullptr)
      m_pProject->RemoveView(m_pView);
    if (m_pPage != nullptr)
      m_pProject->GetExternalPageHandler().DeletePageFile(m_szPageName.GetString());
  });
  // The trend and its parts were nodes of the deleted page, and the controls refer to the trend.
  // Clearing them all makes later events, such as a resize, return early.
  m_pView = nullptr;
  m_pPage = nullptr;
  m_pTrend = nullptr;
  m_pGraph = nullptr;
  m_pLegend = nullptr;
  m_pXaxis = nullptr;
  m_pYaxis = nullptr;
  m_controls.reset();
}

// The way for event handlers to reach the chart. It returns false when there is no chart or the
// worker did not run the work, and callers then leave out their follow-up steps. The work captures
// locals by reference and its results are read right after the call, so it must be finished by the
// time RunOnWorker returns.
bool CDlgDBTrend::OnChart(const std::function<void(CDBTrendControls &)> &work) {
  if (m_controls == nullptr)
    return false;
  // The worker reads and draws the chart: its nodes change there.
  return qmr::RunOnWorker(m_pProject, [&] { work(*m_controls); });
}

// Colours the chart on the worker and the window on the calling thread. Without a trend the
// window's part is still done. The index must be a valid row of kThemes; it is not checked.
void CDlgDBTrend::ApplyTheme(int theme) {
  const Theme &t = kThemes[theme];
  if (m_pTrend != nullptr)
    qmr::RunOnWorker(m_pProject, [&] {
      m_pTrend->Set_fill(t.trendFill.r, t.trendFill.g, t.trendFill.b, false);
      if (m_pGraph != nullptr) {
        m_pGraph->Set_fill(t.graphFill.r, t.graphFill.g, t.graphFill.b, false);
        m_pGraph->Set_fill_opacity(1.0, false);
        m_pGraph->Set_stroke(t.graphStroke.r, t.graphStroke.g, t.graphStroke.b, false);
        m_pGraph->Set_grid_stroke(kGridStroke.r, kGridStroke.g, kGridStroke.b, false);
      }
      // Both axes take the same colours through their base class. An axis that was not found stays
      // null through the cast and is skipped.
      for (CSvgNodePgTrendAxis *axis : {static_cast<CSvgNodePgTrendAxis *>(m_pXaxis),
                                        static_cast<CSvgNodePgTrendAxis *>(m_pYaxis)})
        if (axis != nullptr) {
          axis->Set_stroke(kAxisStroke.r, kAxisStroke.g, kAxisStroke.b, false);
          axis->Set_font_color(t.axisFont.r, t.axisFont.g, t.axisFont.b, false);
        }
      if (m_pLegend != nullptr) {
        m_pLegend->Set_font_color(t.legendFont.r, t.legendFont.g, t.legendFont.b, false);
        m_pLegend->Set_stroke(t.legendStroke.r, t.legendStroke.g, t.legendStroke.b, false);
      }
    });
  // Makes the toggle buttons act as a group with one pressed. SetValue sends no event, so this
  // does not lead back into OnTheme.
  for (int i = 0; i < kThemeCount; ++i)
    m_themes[i]->SetValue(i == theme);
  m_dialogColour = wxColour(t.dialog.r, t.dialog.g, t.dialog.b);
  m_scrollColour = wxColour(t.scroll.r, t.scroll.g, t.scroll.b);
  SetBackgroundColour(m_dialogColour);
  for (wxWindow *child : GetChildren())
    child->SetForegroundColour(kTextColour);
  m_pScroll->SetBackgroundColour(m_scrollColour);
  Refresh();
  Redraw();
}

// Places the controls and the chart for the given size. The left column starts at 5, the right one
// at w - 50, and the scroll bar fits exactly under the chart.
void CDlgDBTrend::LayoutFor(int w, int h) {
  // A window not yet given its size is smaller than the margins: the chart is then empty.
  const int cw = std::max(0, w - 110), ch = std::max(0, h - 100);
  m_pYMaxUp->Move(5, 50);
  m_pYMaxDown->Move(5, 83);
  m_pYMinUp->Move(5, h - 100);
  m_pYMinDown->Move(5, h - 67);
  m_pYMax->Move(5, 121);
  m_pYMin->Move(5, h - 130);
  m_pResume->Move(w - 50, h - 50);
  m_pZoomIn->Move(w - 50, 5);
  m_pZoomOut->Move(w - 50, 43);
  m_pSave->Move(w - 50, 81);
  m_pSetup->Move(w - 50, 119);
  // Carries on the right column's step of 38 pixels: 5, 43, 81 and 119 are taken by the buttons
  // above, so the themes follow at 157, 195 and so on.
  for (int i = 0; i < kThemeCount; ++i)
    m_themes[i]->Move(w - 50, 157 + 38 * i);
  m_pScroll->SetSize(60, h - 50, cw, 18);
  m_pScroll->Show();
  if (m_pTrend == nullptr)
    return;
  RunParked(*m_pProject, kRequestSetWindowPos, [&] {
    m_pTrend->Set_x(0, false);
    m_pTrend->Set_y(0, false);
    m_pTrend->Set_width(cw, false);
    m_pTrend->Set_height(ch, false);
    if (m_pGraph != nullptr) {
      // The legend's width is taken from the graph. For w = 800 and h = 500 the chart is 690 by
      // 400; with a legend 100 wide the graph gets 690 - 100 - 80 = 510 by 400 - 60 = 340.
      const double legend = m_pLegend != nullptr ? m_pLegend->Get_width() : 0.0;
      m_pGraph->Set_x(60, false);
      m_pGraph->Set_y(20, false);
      m_pGraph->Set_width(cw - legend - 80, false);
      m_pGraph->Set_height(ch - 60, false);
    }
    m_pView->SetWindowPos(60, 50, cw, ch);
    // The page follows the window: one left at an older size would show scroll bars. Set on
    // the root itself: the view's canvas size would also record an undo step, copying the page
    // (the chart among it) while the logic task updates the chart.
    if (auto *root =
            m_pPage != nullptr ? NodeCast<CSvgNodeSvg>(m_pPage->GetRootObject()) : nullptr) {
      root->Set_width(cw, true);
      root->Set_height(ch, true);
    }
  });
  Refresh();
  Redraw();
}

void CDlgDBTrend::ShowFieldBounds() {
  if (m_pTrend == nullptr)
    return;
  double max = 0, min = 0;
  // The bounds are copied into locals on the worker, and the fields are filled from them
  // afterwards on the window's thread.
  qmr::RunOnWorker(m_pProject, [&] {
    max = m_pTrend->Get_yview_max();
    min = m_pTrend->Get_yview_min();
  });
  // ChangeValue sends no text event, so OnYField does not take this for typing. FromCDouble writes
  // a decimal point in any locale: 100 becomes "100.0000".
  m_pYMax->ChangeValue(wxString::FromCDouble(max, 4));
  m_pYMin->ChangeValue(wxString::FromCDouble(min, 4));
}

void CDlgDBTrend::TellRefusal(const char16_t *message) {
  // Null means that the step was accepted and there is nothing to tell.
  if (message != nullptr)
    qm::MessageBox(message);
}

void CDlgDBTrend::Redraw() {
  // ApplyTheme and LayoutFor also come here, so the view may be missing or have no drawing window
  // yet; the request is then dropped.
  if (m_pView != nullptr && m_pView->GetDrawScrollView() != nullptr)
    m_pView->GetDrawScrollView()->RequestRender();
}

void CDlgDBTrend::OnClose(wxCloseEvent &event) {
  // Without an owner the event goes on to the default handling. With one it is not skipped,
  // because closing then goes through the project, which knows this window by its owner's handle.
  if (m_pOwner == nullptr) {
    event.Skip();
    return;
  }
  // The project drops its handle, which destroys this window after the handler.
  qmrDestoryPopupTrend(static_cast<QmrWindow>(m_pOwner));
}

void CDlgDBTrend::OnSize(wxSizeEvent &event) {
  // Skipped first so that the default size handling still runs. Sizes that arrive before the chart
  // is made are ignored; OnInitDialog does the first layout itself.
  event.Skip();
  if (m_pTrend == nullptr)
    return;
  const wxSize client = GetClientSize();
  LayoutFor(client.x, client.y);
}

void CDlgDBTrend::OnTimer(wxTimerEvent &) {
  if (m_pTrend == nullptr)
    return;
  bool following = false;
  OnChart([&](CDBTrendControls &controls) {
    // Follow tells whether the view is moving along with the running trend. If it is not, the
    // scroll bar is left where the user put it.
    following = controls.Follow(m_pTrend->Get_Starttrend(), m_pTrend->Get_Runtrend());
  });
  if (!following)
    return;
  // Puts the thumb at the right end of a range as long as the trend. If start and end are 90
  // apart, the range is 91 and the thumb stands at 90, the last position.
  const int end = static_cast<int>(m_controls->GetEnd() - m_controls->GetStart());
  m_pScroll->SetScrollbar(end, 1, end + 1, 1);
}

void CDlgDBTrend::OnScroll(wxScrollEvent &event) {
  // Translates the wx event into the controls' own action; the five types tested are the ones
  // bound in MakeControls.
  CDBTrendControls::Scroll action = CDBTrendControls::Scroll::Other;
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLL_LINEUP)
    action = CDBTrendControls::Scroll::LineLeft;
  else if (type == wxEVT_SCROLL_LINEDOWN)
    action = CDBTrendControls::Scroll::LineRight;
  else if (type == wxEVT_SCROLL_PAGEUP)
    action = CDBTrendControls::Scroll::PageLeft;
  else if (type == wxEVT_SCROLL_PAGEDOWN)
    action = CDBTrendControls::Scroll::PageRight;
  else if (type == wxEVT_SCROLL_THUMBTRACK)
    action = CDBTrendControls::Scroll::ThumbTrack;
  const int thumb = event.GetPosition();
  if (!OnChart([&](CDBTrendControls &controls) { controls.ScrollTo(action, thumb); }))
    return;
  if (action == CDBTrendControls::Scroll::Other)
    return;
  // The controls work out the new position, the scroll bar takes it as a whole number within its
  // range, and the value it really took is given back to the controls. Without this round trip
  // thumb and chart could drift apart.
  m_pScroll->SetThumbPosition(static_cast<int>(m_controls->GetPosition()));
  const int position = m_pScroll->GetThumbPosition();
  OnChart([&](CDBTrendControls &controls) { controls.SetPosition(position); });
  Redraw();
}

void CDlgDBTrend::OnSpan(int index) {
  // A click on a span that is already pressed would release it. Setting all of them again keeps
  // exactly the chosen one pressed.
  for (int i = 0; i < kSpanCount; ++i)
    m_spans[i]->SetValue(i == index);
  OnChart([index](CDBTrendControls &controls) { controls.SetSpan(kSpanSeconds[index]); });
}

void CDlgDBTrend::OnTheme(int index) {
  ApplyTheme(index);
}

// Runs on each change of the text but acts only once it holds a line break, that is, after Enter.
// "12.5" followed by Enter gives the value 12.5, and anything after the break is dropped.
void CDlgDBTrend::OnYField(wxTextCtrl *field, bool maximum) {
  const wxString text = field->GetValue();
  const size_t end = text.find_first_of("\r\n");
  if (end == wxString::npos)
    return;
  const wxString before = text.substr(0, end);
  const double value = qm::ReadDouble(FromWx(before).GetString());
  const char16_t *refusal = nullptr;
  if (!OnChart([&](CDBTrendControls &controls) {
        // The opposite bound is read on the worker too. A value equal to it would leave an empty
        // range, so it is not passed on.
        const double other = maximum ? m_pTrend->Get_yview_min() : m_pTrend->Get_yview_max();
        if (value != other)
          refusal = maximum ? controls.SetYMax(value) : controls.SetYMin(value);
        // Typing a bound ends auto scaling, also when the value was equal to the opposite bound;
        // the check box is cleared to match after the work.
        m_pTrend->Set_auto_scale(false, false);
      }))
    return;
  // Puts the text back without the line break. ChangeValue sends no event, so this does not call
  // OnYField again.
  field->ChangeValue(before);
  m_pAutoScale->SetValue(false);
  TellRefusal(refusal);
  Redraw();
}

void CDlgDBTrend::OnSave() {
  if (m_pView == nullptr)
    return;
  wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, ToWx(m_pProject->GetProjectPath()),
                      "chart_image", "image(*.png)|*.png", wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK)
    return;
  wxString path = dialog.GetPath();
  // A chooser that gave no file writes nothing (an empty name would save ".png" anywhere).
  if (wxFileName(path).GetName().empty())
    return;
  // The default extension.
  if (wxFileName(path).GetExt().empty())
    path += ".png";
  qmrSaveImageToFile(m_pView, FromWx(path).GetString(), u"png");
}

void CDlgDBTrend::OnColour(bool graph, const wxColour &colour) {
  // Copied out of the wx colour before the work goes to the worker, which then handles plain bytes
  // alone.
  const unsigned char r = colour.Red(), g = colour.Green(), b = colour.Blue();
  if (!OnChart([&](CDBTrendControls &) {
        if (!graph)
          m_pTrend->Set_fill(r, g, b, false);
        else if (m_pGraph != nullptr)
          m_pGraph->Set_fill(r, g, b, false);
      }))
    return;
  Redraw();
}

// Passes itself to the dialog as owner, and OnClose uses that pointer as the window's handle. The
// dialog stays hidden until PlaceWindow.
CDBTrendWindow::CDBTrendWindow(CQMRProject *project, void *parent, int kind, const CString &names,
                               CDBManager *db)
    : m_pDialog(new CDlgDBTrend(project, this, LiveWindow(parent), kind, names, db)),
      m_szNames(names) {
  m_pDialog->OnInitDialog();
}

CDBTrendWindow::~CDBTrendWindow() {
  // The chart goes now, while the project is still there. The dialog itself is deleted later, and
  // its destructor then finds no view or page and does not touch the project.
  m_pDialog->OnDestroyView();
  // Destroyed once the running handler (the close box's) has returned.
  m_pDialog->Hide();
  m_pDialog->Destroy();
}

WindowRect CDBTrendWindow::GetScreenRect() const {
  const wxRect r = m_pDialog->GetScreenRect();
  // wxRect's right and bottom are the last pixels inside, while the returned rectangle ends one
  // past them: a window at 10 with a width of 100 has GetRight() 109 and gives 110.
  return {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1};
}

CString CDBTrendWindow::GetVariables() const {
  return m_szNames;
}

void CDBTrendWindow::PlaceWindow(int x, int y, int width, int height) {
  // The new size reaches the chart through OnSize. It is set before Show, so the window appears in
  // its place at once.
  m_pDialog->SetSize(x, y, width, height);
  m_pDialog->Show();
  m_pDialog->Raise();
}
