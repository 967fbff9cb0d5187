/*
 * Lists the series of a trend chart and edits the selected one in a property grid. Node data is
 * read inside qmr::RunOnWorker lambdas into local values, and the controls are filled from those
 * values outside the lambdas. Choosing a row runs OnSelect and then BuildGrid; an edit runs
 * OnChanged, which writes one attribute and refills the list. m_pSelected and m_szSelected
 * describe the same series and must change together: the grid reads and writes through the
 * pointer, while OnRemove deletes by the id text.
 */
#include "sdk/dialogs/DlgChartSetup.h"

#include "platform/WxText.h"
#include "sdk/dialogs/DrawnImages.h"
#include "sdk/dialogs/QmrColourProperty.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/stattext.h>

#include <array>
#include <vector>

namespace {

// The constructor converts these dialog units to pixels, so the window's size follows its font.
constexpr int kWidthDialogUnits = 361;
constexpr int kHeightDialogUnits = 244;
constexpr int kImageSide = 16;
// Codes as Get_type returns them; BuildGrid offers a type row only for these two.
constexpr int kTypeLine = 1;
constexpr int kTypeScatter = 4;

// One row of a drop-down list. The label is shown and is also the text OnChanged writes to the
// series, so it must be a word SetAttribute understands; the code is what the series' getter
// returns.
struct Choice {
  const char *label;
  int code;
};
constexpr Choice kSeriesTypes[] = {{"line", kTypeLine}, {"scatter", kTypeScatter}};
constexpr Choice kLineCaps[] = {{"butt", 0x200}, {"round", 0}, {"square", 0x100}};
// The series stores "none" as 5; a code without a name (0) shows as "none" too, the first row.
constexpr Choice kSymbolTypes[] = {{"none", 5}, {"circle", 3}, {"triangle", 2}, {"rect", 1}};

// What the grid shows of a series, read on the worker.
struct SeriesValues {
  // Copies only, with no pointer into the node, so the grid can be filled from them after the
  // worker has gone on.
  CString id, variable, dash, data;
  int type = 0, cap = 0, symbol = 0;
  std::array<unsigned char, 3> stroke{}, symbolFill{}, symbolStroke{};
  double strokeOpacity = 0, strokeWidth = 0, symbolFillOpacity = 0, symbolStrokeOpacity = 0,
         symbolStrokeWidth = 0;
  int sizeX = 0, sizeY = 0;
  unsigned maxSize = 0;
};

// Copies the bytes while the caller is still on the worker. The pointer must lead to at least
// three bytes; null is not tested.
std::array<unsigned char, 3> Rgb(const unsigned char *c) {
  return {c[0], c[1], c[2]};
}

// Runs inside RunOnWorker, so it must not touch a control.
SeriesValues Read(CSvgNodePgTrendSeries &s) {
  SeriesValues v;
  v.id = s.Get_id();
  v.variable = s.Get_variable();
  v.type = s.Get_type();
  v.stroke = Rgb(s.Get_stroke());
  v.strokeOpacity = s.Get_stroke_opacity();
  v.strokeWidth = s.Get_stroke_width();
  v.cap = s.Get_stroke_linecap();
  v.symbol = s.Get_symbol_type();
  v.symbolFill = Rgb(s.Get_symbol_fill());
  v.symbolFillOpacity = s.Get_symbol_fill_opacity();
  v.symbolStroke = Rgb(s.Get_symbol_stroke());
  v.symbolStrokeOpacity = s.Get_symbol_stroke_opacity();
  v.symbolStrokeWidth = s.Get_symbol_stroke_width();
  v.dash = s.Get_symbol_stroke_dasharray();
  v.sizeX = static_cast<int>(s.Get_symbol_size_x());
  v.sizeY = static_cast<int>(s.Get_symbol_size_y());
  v.maxSize = s.Get_series_max_size();
  v.data = s.Get_Data();
  return v;
}

// A list without free text showing the row of code (the first row for an unknown code).
template <std::size_t N>
wxEnumProperty *ListProperty(const char *name, const Choice (&choices)[N], int code) {
  wxPGChoices labels;
  // The property's value is the row number, not the code. In kSymbolTypes, code 3 is found at i =
  // 1 and shows "circle"; code 0 matches no row, so index stays 0 and "none" shows.
  int index = 0;
  for (std::size_t i = 0; i < N; ++i) {
    labels.Add(choices[i].label, int(i));
    if (choices[i].code == code)
      index = int(i);
  }
  return new wxEnumProperty(name, name, labels, index);
}

// Hands the property back so that it can be wrapped inside an AppendIn call; the grid takes
// ownership there.
wxPGProperty *Described(wxPGProperty *property, const char *help) {
  if (help != nullptr)
    property->SetHelpString(wxString::FromUTF8(help));
  return property;
}

// With the automatic entry "기본값" and "기타..." for the colour dialog.
wxPGProperty *ColourProperty(const char *name, const std::array<unsigned char, 3> &rgb) {
  return new QmrColourProperty(name, name, wxColour(rgb[0], rgb[1], rgb[2]));
}

wxPGProperty *SizeProperty(const char *name, int value) {
  auto *property = new wxIntProperty(name, name, value);
  property->SetEditor(wxPGEditor_SpinCtrl);
  // The limits bind what a user enters: both symbol sizes run from 1 to 100.
  property->SetAttribute(wxPG_ATTR_MIN, 1);
  property->SetAttribute(wxPG_ATTR_MAX, 100);
  return property;
}

// Keeps child order, which becomes the row order of the list. The trend must not be null, and the
// callers run this on the worker. The pointers are borrowed from the tree and end with their
// series.
std::vector<CSvgNodePgTrendSeries *> SeriesOf(CSvgNodePgTrend *trend) {
  std::vector<CSvgNodePgTrendSeries *> found;
  for (CSvgNodeBase *child = trend->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
      if (auto *series = NodeCast<CSvgNodePgTrendSeries>(child))
        found.push_back(series);
  return found;
}

} // namespace

CDlgChartSetup::CDlgChartSetup(CViewProjectServices *project, CSvgNodePgTrend *trend)
    : wxDialog(nullptr, wxID_ANY, "Chart Setup", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_pProject(project), m_pTrend(trend) {
  // Set first, because the positions and sizes below are worked out from the resulting client
  // area.
  SetClientSize(ConvertDialogToPixels(wxSize(kWidthDialogUnits, kHeightDialogUnits)));
  const wxSize client = GetClientSize();
  new wxStaticText(this, wxID_ANY, "Series", wxPoint(10, 20));
  new wxStaticText(this, wxID_ANY, "Series Properties", wxPoint(client.x / 2 - 16, 20));
  auto *add = new wxButton(this, kIdAdd, "Add", wxPoint(60, 12));
  auto *remove = new wxButton(this, kIdRemove, "Remove", wxPoint(150, 12));
  add->SetBitmap(PlusMinusImage(true, kImageSide));
  remove->SetBitmap(PlusMinusImage(false, kImageSide));
  // Two spare buttons stay hidden and do nothing.
  (new wxButton(this, kIdSpare1, ""))->Hide();
  (new wxButton(this, kIdSpare2, ""))->Hide();
  m_pList = new wxListCtrl(this, kIdList, wxPoint(10, 42), wxSize(client.x / 2 - 36, client.y - 91),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
  m_pList->InsertColumn(0, "Series Name", wxLIST_FORMAT_LEFT, 200);
  // The spin editor used by SizeProperty exists only after this call, so it must come before a
  // grid with size rows is built.
  wxPropertyGrid::RegisterAdditionalEditors();
  m_pGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
  new wxButton(this, wxID_OK, "OK", wxPoint(client.x - 180, client.y - 40));
  new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(client.x - 90, client.y - 40));
  add->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAdd(); });
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnRemove(); });
  m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, &CDlgChartSetup::OnSelect, this);
  m_pGrid->Bind(wxEVT_PG_CHANGED, &CDlgChartSetup::OnChanged, this);
  // Bound only once m_pGrid is set, since OnSize uses it without a null test; an earlier size
  // event would otherwise reach a null grid.
  Bind(wxEVT_SIZE, &CDlgChartSetup::OnSize, this);
  // Same formula as in OnSize, so the first resize does not make the grid jump. For a client area
  // of 700 by 500 the grid starts at x = 334 with width 354 and ends at 688; its height of 409
  // from y = 42 ends at 451, above the buttons at 460.
  m_pGrid->SetSize(client.x / 2 - 16, 42, client.x / 2 + 4, client.y - 91);
  FillList();
  BuildGrid();
}

void CDlgChartSetup::FillList() {
  std::vector<CString> ids;
  // The lambda fills ids by reference and the rows are added from it afterwards, so the code
  // relies on RunOnWorker returning only when the lambda is done.
  if (m_pTrend != nullptr)
    qmr::RunOnWorker(m_pProject, [&] {
      for (CSvgNodePgTrendSeries *series : SeriesOf(m_pTrend))
        ids.push_back(series->Get_id());
    });
  // Refilling drops the highlighted row but leaves m_pSelected alone, so the grid goes on editing
  // the same series.
  m_pList->DeleteAllItems();
  for (const CString &id : ids)
    m_pList->InsertItem(m_pList->GetItemCount(), ToWx(id));
}

void CDlgChartSetup::BuildGrid() {
  // Cleared before the test, so the grid is left empty when no series is selected.
  m_pGrid->Clear();
  if (m_pSelected == nullptr)
    return;
  SeriesValues v;
  // One worker call reads everything, so the rows show a single state of the series.
  qmr::RunOnWorker(m_pProject, [&] { v = Read(*m_pSelected); });
  // The first string of each row is its label and the second its name. OnChanged passes the name
  // to SetAttribute, so renaming a row changes which attribute an edit writes.
  wxPGProperty *top = m_pGrid->Append(new wxPropertyCategory("TrendSeries"));
  m_pGrid->AppendIn(top, Described(new wxStringProperty("id", "id", ToWx(v.id)), "variable"));
  wxPGProperty *variable = m_pGrid->Append(new wxPropertyCategory("TrendSeries Variable"));
  m_pGrid->AppendIn(
      variable,
      Described(new wxStringProperty("variable", "variable", ToWx(v.variable)), "variable"));
  wxPGProperty *p = m_pGrid->Append(new wxPropertyCategory("TrendSeries Properties"));
  // Another type, such as a histogram, gets no type row: ListProperty would not find its code and
  // would wrongly show "line".
  if (v.type == kTypeLine || v.type == kTypeScatter)
    m_pGrid->AppendIn(p, Described(ListProperty("series-type", kSeriesTypes, v.type),
                                   "series의 종류를 지정합니다."));
  m_pGrid->AppendIn(p, Described(ColourProperty("stroke", v.stroke), "선 색상을 지정합니다."));
  m_pGrid->AppendIn(
      p, Described(new wxFloatProperty("stroke-opacity", "stroke-opacity", float(v.strokeOpacity)),
                   "선 투명도"));
  m_pGrid->AppendIn(p, new wxFloatProperty("stroke-width", "stroke-width", float(v.strokeWidth)));
  // Zero is a real code here: it is found at row 1 and shows "round", while an unknown code falls
  // back to "butt".
  m_pGrid->AppendIn(p, Described(ListProperty("stroke-linecap", kLineCaps, v.cap),
                                 "butt, round, 또는 square 중 하나를 지정합니다."));
  m_pGrid->AppendIn(
      p, Described(ListProperty("symbol-type", kSymbolTypes, v.symbol), "점의 모양 지정"));
  m_pGrid->AppendIn(p, Described(ColourProperty("symbol-fill", v.symbolFill), "점 모양의 색 지정"));
  m_pGrid->AppendIn(p, Described(new wxFloatProperty("symbol-fill-opacity", "symbol-fill-opacity",
                                                     float(v.symbolFillOpacity)),
                                 "점 모양의 투명도"));
  m_pGrid->AppendIn(
      p, Described(ColourProperty("symbol-stroke", v.symbolStroke), "점 모양의 테두리색 지정"));
  m_pGrid->AppendIn(p,
                    Described(new wxFloatProperty("symbol-stroke-opacity", "symbol-stroke-opacity",
                                                  float(v.symbolStrokeOpacity)),
                              "점 모양의 테두리색 투명도"));
  m_pGrid->AppendIn(p, Described(new wxFloatProperty("symbol-stroke-width", "symbol-stroke-width",
                                                     float(v.symbolStrokeWidth)),
                                 "점 모양 테두리 굵기"));
  m_pGrid->AppendIn(p, Described(new wxStringProperty("symbol-stroke-dasharray",
                                                      "symbol-stroke-dasharray", ToWx(v.dash)),
                                 "점 모양 테두리의 스타일"));
  m_pGrid->AppendIn(p, Described(SizeProperty("symbol-size-x", v.sizeX), "점 모양의 크기 지정"));
  m_pGrid->AppendIn(p, Described(SizeProperty("symbol-size-y", v.sizeY), "점 모양의 크기 지정"));
  m_pGrid->AppendIn(p, Described(new wxIntProperty("series-max-size", "series-max-size",
                                                   static_cast<long>(v.maxSize)),
                                 "series의 최대 크기"));
  m_pGrid->AppendIn(
      p, Described(new wxStringProperty("data", "data", ToWx(v.data)), "Data값을 보여줍니다."));
}

void CDlgChartSetup::OnAdd() {
  // A trend without a handler is not on a page, so there is nothing to add to.
  if (m_pTrend == nullptr || m_pTrend->GetSvgHandler() == nullptr)
    return;
  CString name;
  // Three rows give "Series4".
  name.Format(u"Series%d", m_pList->GetItemCount() + 1);
  qmrAddTrendSeriesByNode(m_pTrend->GetSvgHandler(), m_pTrend, name.GetString());
  // The new series appears as a row but is not selected; the grid keeps its present content.
  FillList();
}

void CDlgChartSetup::OnRemove() {
  if (m_pTrend == nullptr || m_pTrend->GetSvgHandler() == nullptr || m_szSelected.IsEmpty())
    return;
  // The worker draws the series the page deletes.
  qmr::RunOnWorker(m_pProject, [&] {
    // Deletes by id text, which is why OnChanged must keep m_szSelected in step with a renamed
    // series.
    m_pTrend->GetSvgHandler()->DeleteTrendSeries(m_pTrend, m_szSelected.GetString());
  });
  FillList();
  // The pointer may now lead to a deleted series, so both selection members are emptied before a
  // later edit or removal can use them.
  m_szSelected.Empty();
  m_pSelected = nullptr;
  m_pGrid->Clear();
}

void CDlgChartSetup::OnSelect(wxListEvent &event) {
  // The row's text is the only link from the list to the node. A row exists only if FillList had a
  // trend, so m_pTrend is not tested again here.
  const CString text = FromWx(m_pList->GetItemText(event.GetIndex()));
  qmr::RunOnWorker(m_pProject, [&] {
    for (CSvgNodePgTrendSeries *series : SeriesOf(m_pTrend))
      if (CString(series->Get_id()) == text) {
        // The first series with this id wins. If none matches, the earlier selection stays and
        // BuildGrid shows that one again.
        m_pSelected = series;
        m_szSelected = text;
        break;
      }
  });
  BuildGrid();
}

void CDlgChartSetup::OnChanged(wxPropertyGridEvent &event) {
  wxPGProperty *property = event.GetProperty();
  if (property == nullptr || m_pSelected == nullptr)
    return;
  const wxString name = property->GetName();
  // For a list row this is the label, for example "scatter", not the row number.
  wxString value = property->GetValueAsString();
  // GetText gives six digits without a prefix, so red, "ff0000", is written as "#ff0000". The cast
  // picks out the colour rows; other rows keep their plain text.
  if (auto *colour = dynamic_cast<QmrColourProperty *>(property))
    value = "#" + colour->GetText();
  const CString key = FromWx(name), text = FromWx(value);
  qmr::RunOnWorker(m_pProject, [&] {
    m_pSelected->SetAttribute(key.GetString(), text.GetString());
    // Read back from the series and not taken from the typed text, so OnRemove looks for the id
    // the series really holds.
    if (key == u"id")
      m_szSelected = m_pSelected->Get_id();
  });
  FillList();
  // The properties shown depend on the type; the grid is not rebuilt inside its own event.
  if (name == "series-type")
    CallAfter([this] { BuildGrid(); });
}

void CDlgChartSetup::OnSize(wxSizeEvent &event) {
  // Lets the standard size handling run as well.
  event.Skip();
  const wxSize client = GetClientSize();
  m_pGrid->SetSize(client.x / 2 - 16, 42, client.x / 2 + 4, client.y - 91);
}
