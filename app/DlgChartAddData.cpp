/*
 * Lists the series of a 2D trend chart or a 3D scatter chart and edits the chosen one in a
 * property grid, with the chart kind deciding which branch the handlers take. Setting a chart
 * fills the list; selecting a row finds the series by its id and builds the grid. A grid edit is
 * turned into attribute text, written to the node, and followed by marking the document modified
 * and refilling the list. The dialog remembers both a name and a pointer for the selection, and
 * these can differ after a rename or a plain click.
 */
#include "app/DlgChartAddData.h"

#include "app/ChoiceTextProperty.h"
#include "app/ParkedWork.h"
#include "app/PropertyRowTable.h"
#include "platform/WxText.h"

#include "sdk/dialogs/QmrColourProperty.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Series.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <string_view>
#include <vector>

namespace {

// In pixels: the gap between neighbouring controls and to the dialog's edges in LayOut.
constexpr int kMargin = 7;

// A group of the 2D grid: the properties pane's series rows of these names, in this order.
struct TrendGroup {
  const char16_t *caption;
  std::vector<std::u16string_view> rows;
};
// Names what may appear and in which order. BuildTrendSeriesGrid looks each name up through
// TrendRowSpec and leaves out the rows whose predicate rejects the series.
const TrendGroup kTrendGroups[] = {
    {u"TrendSeries", {u"id"}},
    {u"Variable", {u"variable"}},
    {u"Properties",
     {u"series-type",
      u"histogram-interval",
      u"fill",
      u"fill-opacity",
      u"stroke",
      u"stroke-opacity",
      u"stroke-width",
      u"stroke-linejoin",
      u"stroke-linecap",
      u"symbol-type",
      u"symbol-fill",
      u"symbol-fill-opacity",
      u"symbol-stroke",
      u"symbol-stroke-opacity",
      u"symbol-stroke-width",
      u"symbol-stroke-dasharray",
      u"symbol-size-x",
      u"symbol-size-y",
      u"series-max-size",
      u"data"}},
    {u"Elevation",
     {u"elevation-type", u"color-min", u"color-max", u"color-elevation", u"volume-type",
      u"volume-min", u"volume-max", u"volume-elevation", u"elevation-data"}},
};

// Defined here, so the id row does not depend on the pane's groups; its value is read from the
// node's id.
const PropertyRowSpec kTrendIdRow = {
    u"id", RowKind::Text, {},
    u"id", nullptr,       [](CSvgNodeBase &node) -> RowValue { return CString(node.Get_id()); }};

// The dialog's spec of a 2D row: the pane's, with the dialog's own spin range and description.
PropertyRowSpec TrendRowSpec(std::u16string_view name) {
  // Tested before the search, so this id row wins over one of the same name in the pane.
  if (name == kTrendIdRow.name)
    return kTrendIdRow;
  // The rows are taken by value: the changes below apply to the dialog's copy and leave the pane's
  // shared specs as they are.
  for (const PropertyGroupSpec &group : TrendSeriesGroups())
    for (PropertyRowSpec spec : group.rows) {
      if (name != spec.name)
        continue;
      if (name == u"symbol-size-x" || name == u"symbol-size-y")
        spec.flags = kRowSpin10000;
      if (name == u"stroke-width")
        spec.description = u"";
      return spec;
    }
  // An unknown name yields an empty spec, which the caller does not test for. A name added to
  // kTrendGroups therefore needs a row in TrendSeriesGroups.
  return {};
}

// A row of the 3D grid.
struct ChartRow {
  // The value reader is a plain function pointer, so the lambdas in the table cannot capture
  // anything; what they need must come from the series passed in. The choices are used only when
  // the row that gets built is a ChoiceTextProperty.
  const char16_t *name;
  RowKind kind;
  std::vector<const char16_t *> choices;
  const char16_t *description;
  RowValue (*value)(CX3D_Series &series);
  unsigned flags = 0;
};
struct ChartGroup {
  const char16_t *caption;
  std::vector<ChartRow> rows;
};

// Returning RowValue here lets the text lambdas below omit their return type. The lambdas that
// return a number or a colour must spell it out, or they would not convert to the function
// pointer.
RowValue Text(const char16_t *text) {
  return CString(text);
}

// A row's name is its label in the grid and also the attribute name OnPropertyChanged writes back,
// so renaming a row here changes what is written to the series.
const ChartGroup kChartGroups[] = {
    {u"Series",
     {{u"id", RowKind::Text, {}, u"id", [](CX3D_Series &s) { return Text(s.Get_id()); }}}},
    {u"Series Property",
     {{u"type",
       RowKind::Choice,
       {u"point", u"stem", u"bar"},
       u"series의 종류를 지정합니다.",
       [](CX3D_Series &s) { return Text(s.Get_type()); }},
      {u"symbol",
       RowKind::Choice,
       {u"none", u"point", u"rect", u"triangle"},
       u"series의 symbol을 지정합니다.",
       [](CX3D_Series &s) { return Text(s.Get_symbol()); }},
      {u"symbol-color",
       RowKind::Colour,
       {},
       u"점 모양의 색 지정",
       [](CX3D_Series &s) -> RowValue {
         // Three bytes, in the order red, green, blue.
         const unsigned char *rgb = s.Get_symbol_color();
         return wxColour(rgb[0], rgb[1], rgb[2]);
       }},
      {u"symbol-opacity",
       RowKind::Float,
       {},
       u"심볼 투명도",
       [](CX3D_Series &s) -> RowValue { return s.Get_symbol_opacity(); }},
      {u"symbol-size",
       RowKind::Int,
       {},
       u"심볼 사이즈",
       [](CX3D_Series &s) -> RowValue { return s.Get_symbol_size(); },
       kRowSpin100},
      {u"label-visible",
       RowKind::Choice,
       {u"visible", u"hidden"},
       u"series의 label을 지정합니다.",
       [](CX3D_Series &s) { return Text(s.Get_label_visible() ? u"visible" : u"hidden"); }}}},
    {u"Data",
     {{u"data-format",
       RowKind::Choice,
       {u"xyz", u"xyzw", u"xyzl"},
       u"series의 format을 지정합니다.",
       [](CX3D_Series &s) { return Text(s.Get_data_format()); }},
      {u"data",
       RowKind::Text,
       {},
       u"Data값을 보여줍니다.",
       [](CX3D_Series &s) { return Text(s.Get_data()); }}}},
    {u"Elevation",
     {{u"elevationType",
       RowKind::Choice,
       {u"none", u"color+volume", u"color", u"volume"},
       u"elevation Type",
       [](CX3D_Series &s) { return Text(s.Get_elevationType()); }},
      {u"minElevation",
       RowKind::Float,
       {},
       u"min - elevation",
       [](CX3D_Series &s) -> RowValue { return s.Get_minElevation(); }},
      {u"maxElevation",
       RowKind::Float,
       {},
       u"max - elevation",
       [](CX3D_Series &s) -> RowValue { return s.Get_maxElevation(); }},
      {u"colorElevation",
       RowKind::Text,
       {},
       u"color - Elevation.",
       [](CX3D_Series &s) { return Text(s.Get_colorElevation()); }},
      {u"volumeElevation",
       RowKind::Text,
       {},
       u"volume - Elevation.",
       [](CX3D_Series &s) { return Text(s.Get_volumeElevation()); }}}},
};

// Collects direct children only, in child order; a null trend gives an empty vector. The type test
// comes before the cast, so children of other types are passed over.
std::vector<CSvgNodePgTrendSeries *> TrendSeriesOf(CSvgNodePgTrend *trend) {
  std::vector<CSvgNodePgTrendSeries *> series;
  if (trend != nullptr)
    for (CSvgNodeBase *child = trend->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
        if (auto *one = dynamic_cast<CSvgNodePgTrendSeries *>(child))
          series.push_back(one);
  return series;
}

// The 3D counterpart of TrendSeriesOf, where the node cast alone decides what counts as a series.
std::vector<CX3D_Series *> ChartSeriesOf(CX3D_ScatterChart *chart) {
  std::vector<CX3D_Series *> series;
  if (chart != nullptr)
    for (CX3DNodeBase *child = chart->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      if (auto *one = X3DNodeCast<CX3D_Series>(child))
        series.push_back(one);
  return series;
}

// The first series of that id, exactly; null when none has it.
template <typename Series>
Series *FirstWithId(const std::vector<Series *> &series, const CString &id) {
  // Ids may repeat. With two series called "Series2" this returns the earlier one, whichever list
  // row was picked.
  for (Series *one : series)
    if (id == one->Get_id())
      return one;
  return nullptr;
}

// A group of the grid, before its rows are added under it.
wxPGProperty *AppendGroup(wxPropertyGrid &grid, const wxString &caption) {
  // The caption serves as both label and internal name. The grid takes ownership of the category.
  return grid.Append(new wxPropertyCategory(caption, caption));
}

} // namespace

// Creates the controls without sizers and leaves their placement to LayOut. The size handler is
// bound after the controls exist, because LayOut dereferences them, the OK and Cancel buttons
// included.
CDlgChartAddData::CDlgChartAddData(wxWindow *parent)
    : wxDialog(parent, 347, "Series Setup", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_pSeriesLabel = new wxStaticText(this, wxID_ANY, "Series");
  m_pPropertiesLabel = new wxStaticText(this, wxID_ANY, "Series Properties");
  m_pAdd = new wxButton(this, ID_ADD, "Add");
  m_pRemove = new wxButton(this, ID_REMOVE, "Remove");
  m_pList = new wxListCtrl(this, ID_SERIES_LIST, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL);
  m_pList->InsertColumn(0, "Series Name", wxLIST_FORMAT_LEFT, 200);
  m_pGrid = new wxPropertyGrid(this, ID_GRID, wxDefaultPosition, wxDefaultSize,
                               wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
  m_pGrid->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  auto *ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  new wxButton(this, wxID_CANCEL, "Cancel");

  m_pList->Bind(wxEVT_LIST_ITEM_SELECTED,
                [this](wxListEvent &event) { OnSeriesItemChanged(event.GetIndex()); });
  // The rows are drawn, and clicked, in the list's first child window, in whose coordinates
  // the list tells the row under a point.
  if (wxWindow *rows = GetListRowsWindow())
    rows->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) {
      int flags = 0;
      const long row = m_pList->HitTest(event.GetPosition(), flags);
      // A click below the last row hits no item and leaves the remembered name alone.
      if ((flags & wxLIST_HITTEST_ONITEM) != 0)
        OnSeriesClicked(row);
      // Lets the list handle the click too; without this the row would not become selected and its
      // series would not be shown.
      event.Skip();
    });
  m_pAdd->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnAddSeries(); });
  m_pRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnRemoveSeries(); });
  m_pGrid->Bind(wxEVT_PG_CHANGED,
                [this](wxPropertyGridEvent &event) { OnPropertyChanged(event.GetProperty()); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    LayOut();
    event.Skip();
  });
  // Given in dialog units, so the starting size follows the dialog's font.
  SetClientSize(ConvertDialogToPixels(wxSize(361, 244)));
  LayOut();
}

wxWindow *CDlgChartAddData::GetListRowsWindow() const {
  const wxWindowList &children = m_pList->GetChildren();
  // Falls back to the list itself where it has no child window to draw its rows.
  return children.empty() ? m_pList : children.front();
}

// The kind is set before the refill, which chooses its branch by it. A null trend is accepted and
// leaves the list empty.
void CDlgChartAddData::SetTrend(CSvgNodePgTrend *trend) {
  m_nKind = kTrend;
  m_pTrend = trend;
  FillSeriesList();
}

// Works as SetTrend does, for a scatter chart; the kind again has to be in place before the list
// is filled.
void CDlgChartAddData::SetChart3D(CX3D_ScatterChart *chart) {
  m_nKind = kChart3D;
  m_pChart3D = chart;
  FillSeriesList();
}

// Places everything from the client size. For 600 x 400, half is 300, so the grid starts at x 284,
// y 42 and measures 304 x 309. The list runs from x 7 with a width of 270, which leaves a gap of 7
// before the grid, and Add and Remove sit at y 357.
void CDlgChartAddData::LayOut() {
  const wxSize client = GetClientSize();
  const int half = client.x / 2;
  // The grid over the right half, the list over the left, the buttons below both.
  const wxRect grid(half - 16, 42, half + 4, client.y - 91);
  m_pGrid->SetSize(grid);
  m_pList->SetSize(kMargin, grid.y, grid.x - 2 * kMargin, grid.height);
  const int buttonHeight = m_pAdd->GetBestSize().y;
  const int under = grid.GetBottom() + kMargin;
  m_pAdd->SetPosition(wxPoint(kMargin, under));
  m_pRemove->SetPosition(wxPoint(kMargin + m_pAdd->GetSize().x + kMargin, under));
  wxWindow *ok = FindWindow(wxID_OK);
  wxWindow *cancel = FindWindow(wxID_CANCEL);
  const int bottom = client.y - kMargin - buttonHeight;
  // Cancel is placed first, since OK is positioned from Cancel's left edge.
  cancel->SetPosition(wxPoint(client.x - kMargin - cancel->GetSize().x, bottom));
  ok->SetPosition(wxPoint(cancel->GetPosition().x - kMargin - ok->GetSize().x, bottom));
  m_pSeriesLabel->SetPosition(wxPoint(kMargin, grid.y - m_pSeriesLabel->GetSize().y - 4));
  m_pPropertiesLabel->SetPosition(wxPoint(grid.x, grid.y - m_pPropertiesLabel->GetSize().y - 4));
}

void CDlgChartAddData::FillSeriesList() {
  // The ids are copied while the worker is parked, so filling the list afterwards touches no chart
  // node.
  std::vector<CString> ids;
  RunWhileWorkerParked([&] {
    if (m_nKind == kTrend)
      for (CSvgNodePgTrendSeries *series : TrendSeriesOf(m_pTrend))
        ids.emplace_back(series->Get_id());
    else if (m_nKind == kChart3D)
      for (CX3D_Series *series : ChartSeriesOf(m_pChart3D))
        ids.emplace_back(series->Get_id());
  });
  // Restoring the selection below sends a selection event. Without the flag it would rebuild the
  // grid, and this function also runs from inside the grid's own change event.
  m_bFilling = true;
  m_pList->DeleteAllItems();
  bool selected = false;
  for (const CString &id : ids) {
    const long row = m_pList->InsertItem(m_pList->GetItemCount(), ToWx(id));
    // The remembered series stays marked, as far as its name still tells it.
    if (!selected && !m_strSelectedName.IsEmpty() && id == m_strSelectedName) {
      // Only the first row with the name is marked, which suits a single-selection list. After a
      // rename no row may match, and then none is marked.
      m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      selected = true;
    }
  }
  m_bFilling = false;
}

// Looks the series up afresh by the row's text, then builds the grid for the chart's kind. The row
// index only serves to read that text, so rows with equal ids lead to the same series.
void CDlgChartAddData::OnSeriesItemChanged(long row) {
  if (m_bFilling || row < 0 || row >= m_pList->GetItemCount())
    return;
  m_strSelectedName = FromWx(m_pList->GetItemText(row));
  if (m_nKind == kTrend) {
    // The result is null if no child has the id any more; the build that follows then just clears
    // the grid.
    RunWhileWorkerParked(
        [&] { m_pTrendSeries = FirstWithId(TrendSeriesOf(m_pTrend), m_strSelectedName); });
    BuildTrendSeriesGrid();
  } else if (m_nKind == kChart3D) {
    RunWhileWorkerParked(
        [&] { m_p3DSeries = FirstWithId(ChartSeriesOf(m_pChart3D), m_strSelectedName); });
    BuildChartSeriesGrid();
  }
}

// Leaves the current series and the grid untouched. In a 2D chart the name alone is enough for
// OnRemoveSeries, whereas a 3D chart also needs a current series.
void CDlgChartAddData::OnSeriesClicked(long row) {
  if (row < 0 || row >= m_pList->GetItemCount())
    return;
  m_nClickedItem = row;
  m_strSelectedName = FromWx(m_pList->GetItemText(row));
}

void CDlgChartAddData::BuildTrendSeriesGrid() {
  // Cleared before the null test, so losing the current series also empties the grid.
  m_pGrid->Clear();
  if (m_pTrendSeries == nullptr)
    return;
  RunWhileWorkerParked([&] {
    CSvgNodeBase &node = *m_pTrendSeries;
    const RowContext context;
    for (const TrendGroup &group : kTrendGroups) {
      const wxString caption = ToWx(CString(group.caption));
      // Added before its rows are filtered, so a group's heading appears even if none of its rows
      // fits the series.
      wxPGProperty *category = AppendGroup(*m_pGrid, caption);
      for (std::u16string_view name : group.rows) {
        const PropertyRowSpec spec = TrendRowSpec(name);
        // A row without a predicate is shown for every series; otherwise the predicate decides
        // from the node.
        if (spec.present == nullptr || spec.present(node))
          m_pGrid->AppendIn(category, MakeRow(spec, node, context, caption));
      }
    }
  });
}

// Unlike the 2D grid, this one has no predicates: every row in kChartGroups is shown whatever the
// series type.
void CDlgChartAddData::BuildChartSeriesGrid() {
  m_pGrid->Clear();
  if (m_p3DSeries == nullptr)
    return;
  RunWhileWorkerParked([&] {
    for (const ChartGroup &group : kChartGroups) {
      const wxString caption = ToWx(CString(group.caption));
      wxPGProperty *category = AppendGroup(*m_pGrid, caption);
      for (const ChartRow &spec : group.rows) {
        const wxString label = ToWx(CString(spec.name));
        // The group caption is put in front to form the internal name, as in "Data.data-format".
        // The label stays the bare attribute name, which is what OnPropertyChanged reads.
        wxPGProperty *row = MakeValueRow(spec.kind, spec.flags, spec.value(*m_p3DSeries), label,
                                         caption + "." + label);
        // Rows of other kinds fail this cast and get no options.
        if (auto *choices = dynamic_cast<ChoiceTextProperty *>(row))
          for (const char16_t *choice : spec.choices)
            choices->AddOption(ToWx(CString(choice)));
        row->SetHelpString(ToWx(CString(spec.description)));
        m_pGrid->AppendIn(category, row);
      }
    }
  });
}

// Turns the edited row into an attribute name and text. The label gives the name, and categories
// are skipped because they stand for no attribute.
void CDlgChartAddData::OnPropertyChanged(wxPGProperty *row) {
  if (row == nullptr || row->IsCategory())
    return;
  const CString name = FromWx(row->GetLabel());
  CString text = RowValueText(row);
  // Colour rows need a leading "#": a text of "ffff00" is written as "#ffff00".
  if (dynamic_cast<QmrColourProperty *>(row) != nullptr)
    text = u"#" + text;
  if (m_nKind == kTrend)
    ApplyTrendSeriesProperty(name, text);
  else if (m_nKind == kChart3D)
    ApplyChartSeriesProperty(name, text);
}

void CDlgChartAddData::ApplyTrendSeriesProperty(const CString &name, const CString &text) {
  if (m_pTrendSeries == nullptr)
    return;
  // The write comes first, since the refill reads the ids back from the nodes and the edited
  // attribute may be the id.
  RunWhileWorkerParked([&] { m_pTrendSeries->SetAttribute(name, text); });
  MarkModified();
  FillSeriesList();
  // The rows depend on the series kind; the grid is rebuilt once its change event is over.
  if (name == u"series-type")
    CallAfter([this] { BuildTrendSeriesGrid(); });
}

// No rebuild follows here, because the set of 3D rows is the same for every series type.
void CDlgChartAddData::ApplyChartSeriesProperty(const CString &name, const CString &text) {
  if (m_p3DSeries == nullptr)
    return;
  RunWhileWorkerParked([&] { m_p3DSeries->SetAttribute(name, text); });
  MarkModified();
  FillSeriesList();
}

// The flag belongs to the page or scene, reached through the chart node. A chart without a handler
// is left alone.
void CDlgChartAddData::MarkModified() {
  RunWhileWorkerParked([&] {
    if (m_nKind == kTrend && m_pTrend != nullptr && m_pTrend->GetSvgHandler() != nullptr)
      m_pTrend->GetSvgHandler()->SetModify(true);
    else if (m_nKind == kChart3D && m_pChart3D != nullptr && m_pChart3D->GetX3DHandler() != nullptr)
      m_pChart3D->GetX3DHandler()->SetModify(true);
  });
}

// The number is the row count plus one: two listed series give "Series3". Existing ids are not
// consulted, so the name may already be in use after a removal.
void CDlgChartAddData::OnAddSeries() {
  CString name;
  name.Format(u"Series%d", m_pList->GetItemCount() + 1);
  if (m_nKind == kTrend && m_pTrend != nullptr) {
    if (CSvgHandler *page = m_pTrend->GetSvgHandler()) {
      // The current series is taken from the call's result, not searched by id, so the grid shows
      // the new series even if an older one shares its name.
      m_pTrendSeries =
          dynamic_cast<CSvgNodePgTrendSeries *>(qmrAddTrendSeriesByNode(page, m_pTrend, name));
      FillSeriesList();
      BuildTrendSeriesGrid();
      MarkModified();
    }
  } else if (m_nKind == kChart3D && m_pChart3D != nullptr) {
    if (CX3DHandler *scene = m_pChart3D->GetX3DHandler()) {
      m_p3DSeries = X3DNodeCast<CX3D_Series>(qmrAdd3DSeriesByNode(scene, m_pChart3D, name));
      FillSeriesList();
      BuildChartSeriesGrid();
      MarkModified();
    }
  }
}

// A 2D series is deleted by the remembered name, a 3D series by the current pointer. Both paths
// then drop the pointer, forget the name, and clear the list mark and the grid.
void CDlgChartAddData::OnRemoveSeries() {
  if (m_strSelectedName.IsEmpty())
    return;
  if (m_nKind == kTrend) {
    CSvgHandler *page = m_pTrend != nullptr ? m_pTrend->GetSvgHandler() : nullptr;
    if (page == nullptr)
      return;
    RunWhileWorkerParked([&] { page->DeleteTrendSeries(m_pTrend, m_strSelectedName); });
    // The current series may be gone with the deleted one.
    m_pTrendSeries = nullptr;
  } else if (m_nKind == kChart3D) {
    CX3DHandler *scene = m_pChart3D != nullptr ? m_pChart3D->GetX3DHandler() : nullptr;
    // In 3D a name without a current series is not enough, as after a plain click on a row.
    if (scene == nullptr || m_p3DSeries == nullptr)
      return;
    RunWhileWorkerParked([&] { scene->DeleteObjectWithChild(m_p3DSeries); });
    // The node has just been deleted, so the pointer must not be used again.
    m_p3DSeries = nullptr;
  } else {
    return;
  }
  // Emptied before the refill, so that no remaining row with the same name gets marked.
  m_strSelectedName.Empty();
  FillSeriesList();
  m_pGrid->Clear();
  MarkModified();
}
