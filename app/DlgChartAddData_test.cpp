/*
 * Checks the series dialog against real chart nodes: which rows the grid shows, how edits reach
 * the nodes and the saved files, and what adding and removing do with repeated or changed ids. The
 * helpers work through m_current, which points to the dialog opened by the fixture or to the modal
 * one being run. Rows are selected through the list's own state and values changed through the
 * grid's change event, while Add and Remove are called directly.
 */
#include "app/DlgChartAddData.h"

#include "app/ChartProjectFixture.h"
#include "app/ChoiceTextProperty.h"

#include "sdk/dialogs/QmrColourProperty.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/x3d/X3D_Series.h"

#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/testing.h>
#include <wx/windowptr.h>

namespace qm::test {
namespace {

// Opens the dialog without a modal loop, so a test can act on it step by step and compare the list
// and grid with the chart's nodes.
class SeriesSetup : public ChartProject {
protected:
  // Ends the dialog here, before the destruction of the fixture begins, instead of leaving it to
  // the member's destructor.
  void TearDown() override { m_dialog.reset(); }

  CSvgNodePgTrend *Trend(const char16_t *id) { return Svg<CSvgNodePgTrend>(id); }
  // Reads the ids from the chart's children, not from the dialog's list, so a test can tell a
  // change in the chart from one in the display.
  std::vector<std::string> SeriesIds(CX3D_ScatterChart *chart) {
    std::vector<std::string> ids;
    for (CX3DNodeBase *child = chart->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      ids.push_back(ToUtf8(CString(child->Get_id())));
    return ids;
  }
  // The same for a trend, whose children may include nodes that are not series; the type test
  // leaves those out.
  std::vector<std::string> SeriesIds(CSvgNodePgTrend *trend) {
    std::vector<std::string> ids;
    for (CSvgNodeBase *child = qmrGetObjectFirstChild(trend); child != nullptr;
         child = qmrGetObjectNext(child))
      if (child->Get_pg_type() == 28)
        ids.push_back(ToUtf8(CString(child->Get_id())));
    return ids;
  }
  // Opening another dialog replaces the one held before, so one test can move from the 2D chart to
  // the 3D one. The chart is set before Show, as the dialog expects.
  CDlgChartAddData *OpenOn(CSvgNodePgTrend *trend) {
    m_dialog = new CDlgChartAddData(&Frame());
    m_current = m_dialog.get();
    m_current->SetTrend(trend);
    m_current->Show();
    return m_current;
  }
  CDlgChartAddData *OpenOn(CX3D_ScatterChart *chart) {
    m_dialog = new CDlgChartAddData(&Frame());
    m_current = m_dialog.get();
    m_current->SetChart3D(chart);
    m_current->Show();
    return m_current;
  }
  // What the user sees in the list, in row order.
  std::vector<std::string> ListedIds() {
    std::vector<std::string> ids;
    for (long row = 0; row < m_current->GetSeriesList()->GetItemCount(); ++row)
      ids.push_back(m_current->GetSeriesList()->GetItemText(row).utf8_string());
    return ids;
  }
  // Selects the row as a click in the list does.
  void Select(long row) {
    // Changing the state sends the selection event that picks the series and builds the grid. The
    // direct call after it stands in for the mouse handler, which a state change does not reach.
    m_current->GetSeriesList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_current->OnSeriesClicked(row);
  }
  // "group: row row ..." for each group of the grid.
  std::vector<std::string> GridRows() {
    // The root's children are the group headings and their children the rows, which gives lines
    // such as "Data: data-format data".
    std::vector<std::string> groups;
    wxPropertyGrid *grid = m_current->GetGrid();
    for (unsigned i = 0; i < grid->GetRoot()->GetChildCount(); ++i) {
      wxPGProperty *group = grid->GetRoot()->Item(i);
      std::string line = group->GetLabel().utf8_string() + ":";
      for (unsigned j = 0; j < group->GetChildCount(); ++j)
        line += " " + group->Item(j)->GetLabel().utf8_string();
      groups.push_back(line);
    }
    return groups;
  }
  wxPGProperty *Row(const char *name) {
    wxPropertyGrid *grid = m_current->GetGrid();
    for (unsigned i = 0; i < grid->GetRoot()->GetChildCount(); ++i) {
      wxPGProperty *group = grid->GetRoot()->Item(i);
      for (unsigned j = 0; j < group->GetChildCount(); ++j)
        if (group->Item(j)->GetLabel() == name)
          return group->Item(j);
    }
    // Records the failure and returns null, so Change can stop at its own assertion.
    ADD_FAILURE() << "no row " << name;
    return nullptr;
  }
  // Changes the row's value as the user's edit does, with the grid's change event.
  void Change(const char *name, wxVariant value) {
    // A failed assertion leaves this helper only; the calling test carries on.
    wxPGProperty *row = Row(name);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(m_current->GetGrid()->ChangePropertyValue(row, value)) << name;
  }
  wxWindowPtr<CDlgChartAddData> m_dialog;
  // The dialog the helpers act on: the one opened here or the modal one of a command.
  CDlgChartAddData *m_current = nullptr;
};

TEST_F(SeriesSetup, TheGridShowsTheRowsOfTheSeriesKind) {
  // The first two groups do not vary with the series kind. They are joined with "|" below to be
  // compared in one go.
  const std::string common = "TrendSeries: id|Variable: variable";
  const std::string elevation = "Elevation: elevation-type color-min color-max color-elevation "
                                "volume-type volume-min volume-max volume-elevation elevation-data";
  const std::string symbol = " symbol-fill symbol-fill-opacity symbol-stroke "
                             "symbol-stroke-opacity symbol-stroke-width symbol-stroke-dasharray "
                             "symbol-size-x symbol-size-y series-max-size data";
  // Pairs a list row with the "Properties" line expected for it. Only the bar series has the fill
  // rows and stroke-linejoin, and only the histogram has histogram-interval.
  const struct {
    long row;
    std::string properties;
  } cases[] = {
      {0, "Properties: series-type stroke stroke-opacity stroke-width stroke-linecap symbol-type" +
              symbol},
      {1, "Properties: fill fill-opacity stroke stroke-opacity stroke-width stroke-linejoin "
          "stroke-linecap symbol-type" +
              symbol},
      {2, "Properties: series-type histogram-interval stroke stroke-opacity stroke-width "
          "stroke-linecap symbol-type" +
              symbol},
  };
  OpenOn(Trend(u"T1"));
  ASSERT_EQ(ListedIds(), (std::vector<std::string>{"line", "bar", "hist"}));
  // Filling the list selects nothing, since no name is remembered yet.
  EXPECT_EQ(m_current->GetGrid()->GetRoot()->GetChildCount(), 0u) << "empty until a selection";
  for (const auto &c : cases) {
    Select(c.row);
    const std::vector<std::string> rows = GridRows();
    ASSERT_EQ(rows.size(), 4u) << c.row;
    EXPECT_EQ(rows[0] + "|" + rows[1], common);
    EXPECT_EQ(rows[2], c.properties) << c.row;
    EXPECT_EQ(rows[3], elevation);
  }
  Select(1);
  EXPECT_EQ(Row("stroke-linejoin")->GetValueAsString(), "round");
  EXPECT_EQ(Row("symbol-type")->GetValueAsString(), "rect");
  // Shows the dialog's own spin range for the symbol size, set in TrendRowSpec.
  EXPECT_EQ(Row("symbol-size-x")->GetAttribute(wxPG_ATTR_MAX).GetLong(), 10000);
  EXPECT_FALSE(static_cast<ChoiceTextProperty *>(Row("stroke-linecap"))->IsEditAllowed());
  EXPECT_EQ(Row("symbol-fill")->GetHelpString().utf8_string(), "점 모양의 색 지정");

  OpenOn(Chart());
  ASSERT_EQ(ListedIds(), (std::vector<std::string>{"stems", "bars"}));
  Select(1);
  EXPECT_EQ(GridRows(), (std::vector<std::string>{
                            "Series: id",
                            "Series Property: type symbol symbol-color symbol-opacity symbol-size "
                            "label-visible",
                            "Data: data-format data",
                            "Elevation: elevationType minElevation maxElevation colorElevation "
                            "volumeElevation"}));
  EXPECT_EQ(Row("type")->GetValueAsString(), "bar");
  EXPECT_EQ(Row("label-visible")->GetValueAsString(), "hidden");
  // The row's own text has no "#"; the dialog adds it when it writes the attribute.
  EXPECT_EQ(static_cast<QmrColourProperty *>(Row("symbol-color"))->GetText(), "ffff00");
  EXPECT_EQ(Row("symbol-size")->GetAttribute(wxPG_ATTR_MAX).GetLong(), 100);

  // A click on a row shows its series.
  wxWindow *rows = m_current->GetListRowsWindow();
  // The click is a real one on screen, so the window has to be visible there first.
  ASSERT_TRUE(PumpUntil([&] { return rows->IsShownOnScreen(); }));
  // The list tells the row's place in its own coordinates, the rows' window's in its.
  wxRect first;
  ASSERT_TRUE(m_current->GetSeriesList()->GetItemRect(0, first));
  // If the row lies at (0, 24) in the list with a height of 20, and the rows' window also starts
  // at (0, 24), the click lands at (10, 10) in that window.
  ClickAt(rows, first.GetPosition() - rows->GetPosition() + wxPoint(10, first.height / 2));
  // "bars" was selected before, so the name changes only once the click has been handled.
  ASSERT_TRUE(PumpUntil([&] { return m_current->GetSelectedName() == u"stems"; }));
  ASSERT_TRUE(PumpUntil([&] { return m_current->GetCurrent3DSeries() != nullptr; }));
  EXPECT_EQ(Row("type")->GetValueAsString(), "stem");
}

TEST_F(SeriesSetup, AnEditIsWrittenAtOnceInItsTextFormAndMarksThePage) {
  OpenOn(Trend(u"T1"));
  Select(0);
  CSvgNodePgTrendSeries *line = m_current->GetCurrentTrendSeries();
  ASSERT_NE(line, nullptr);
  // Cleared after the selection, so the check below can be met only by the edits.
  Page()->SetModify(false);
  // The four edits cover a colour, a fraction, a whole number and plain text. Reading them back
  // through the node's typed getters shows that the attribute text was parsed as intended.
  Change("stroke", WXVARIANT(wxColour(255, 0, 0)));
  Change("stroke-width", WXVARIANT(2.0));
  Change("symbol-size-x", WXVARIANT(7L));
  Change("color-elevation", WXVARIANT(wxString("rgb(1,2,3);rgb(4,5,6)")));
  EXPECT_TRUE(Page()->GetModify());
  const unsigned char *stroke = line->Get_stroke();
  EXPECT_EQ((std::vector<int>{stroke[0], stroke[1], stroke[2]}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(line->Get_stroke_width(), 2.0f);
  EXPECT_EQ(line->Get_symbol_size_x(), 7.0);
  EXPECT_EQ(CString(line->Get_color_elevation()), u"rgb(1,2,3);rgb(4,5,6)");

  // A new kind brings its own rows once the change is over.
  Change("series-type", WXVARIANT(wxString("histogram")));
  // The rebuild is queued with CallAfter, so the new row appears only after the event loop has
  // run.
  ASSERT_TRUE(PumpUntil(
      [&] { return m_current->GetGrid()->GetPropertyByLabel("histogram-interval") != nullptr; }));
  EXPECT_EQ(line->Get_type(), 5);

  OpenOn(Chart());
  Select(0);
  CX3D_Series *stems = m_current->GetCurrent3DSeries();
  // As on the page, the flag is reset first so that the 3D edits alone can set it.
  Scene()->SetModify(false);
  Change("symbol-color", WXVARIANT(wxColour(255, 128, 0)));
  Change("symbol-opacity", WXVARIANT(0.5));
  Change("label-visible", WXVARIANT(wxString("hidden")));
  EXPECT_TRUE(Scene()->GetModify());
  const unsigned char *colour = stems->Get_symbol_color();
  EXPECT_EQ((std::vector<int>{colour[0], colour[1], colour[2]}), (std::vector<int>{255, 128, 0}));
  EXPECT_FLOAT_EQ(stems->Get_symbol_opacity(), 0.5f);
  // The grid offers "visible" and "hidden", while the node answers with a boolean.
  EXPECT_FALSE(stems->Get_label_visible());
}

TEST_F(SeriesSetup, AddNamesTheSeriesByTheRowCountEvenWhenThatNameIsTaken) {
  CSvgNodePgTrend *empty = Trend(u"T2");
  OpenOn(empty);
  EXPECT_TRUE(ListedIds().empty());
  m_current->OnAddSeries();
  // The list is empty, so the count of 0 plus one gives "Series1"; the next addition gives
  // "Series2".
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"Series1"}));
  EXPECT_EQ(GridRows().size(), 4u) << "the new series is shown";
  m_current->OnAddSeries();
  // The first removed, the next addition takes the name of the one left.
  Select(0);
  m_current->OnRemoveSeries();
  EXPECT_TRUE(m_current->GetSelectedName().IsEmpty());
  EXPECT_EQ(GridRows().size(), 0u);
  // One row is left, "Series2", and the count of 1 plus one gives that same name again.
  m_current->OnAddSeries();
  EXPECT_EQ(SeriesIds(empty), (std::vector<std::string>{"Series2", "Series2"}));
  CSvgNodePgTrendSeries *added = m_current->GetCurrentTrendSeries();
  Select(1);
  // The added series is the second child, but selecting its row searches by id and stops at the
  // first "Series2".
  EXPECT_NE(m_current->GetCurrentTrendSeries(), added) << "either row picks the first of the id";

  OpenOn(Chart());
  m_current->OnAddSeries();
  // The chart starts with two series, so the new one is number three, although the others are not
  // named by number.
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"stems", "bars", "Series3"}));
  EXPECT_EQ(GridRows().size(), 4u);
  EXPECT_EQ(SeriesIds(Chart()).back(), "Series3");
}

TEST_F(SeriesSetup, RemoveAfterARenameDeletesNothingIn2DAndTheCurrentSeriesIn3D) {
  CSvgNodePgTrend *trend = Trend(u"T1");
  OpenOn(trend);
  Select(1);
  Change("id", WXVARIANT(wxString("renamed")));
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"line", "renamed", "hist"}));
  // The rename changed the node's id while the dialog still remembers "bar". The 2D deletion goes
  // by that name and finds no series.
  m_current->OnRemoveSeries();
  EXPECT_EQ(SeriesIds(trend), (std::vector<std::string>{"line", "renamed", "hist"}));
  // The grid and the current series are reset even though nothing was deleted.
  EXPECT_EQ(GridRows().size(), 0u);
  EXPECT_EQ(m_current->GetCurrentTrendSeries(), nullptr);
  // Selecting a row takes its present text as the name, so this removal finds its series.
  Select(2);
  m_current->OnRemoveSeries();
  EXPECT_EQ(SeriesIds(trend), (std::vector<std::string>{"line", "renamed"}));

  OpenOn(Chart());
  Select(0);
  Change("id", WXVARIANT(wxString("moved")));
  // In 3D the node is deleted through its pointer, so the new id makes no difference.
  m_current->OnRemoveSeries();
  EXPECT_EQ(SeriesIds(Chart()), (std::vector<std::string>{"bars"}));
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{"bars"}));
  // Without a current series there is nothing to remove.
  m_current->OnSeriesClicked(0);
  // The click set a name, but the removal before it reset the current series, so the call returns
  // early.
  m_current->OnRemoveSeries();
  EXPECT_EQ(SeriesIds(Chart()), (std::vector<std::string>{"bars"}));
}

TEST_F(SeriesSetup, WithoutAChartNothingIsListedOrChanged) {
  m_dialog = new CDlgChartAddData(&Frame());
  m_current = m_dialog.get();
  // The kind becomes 2D with no chart behind it. Adding stops at the null chart, and removing
  // stops earlier because no name is remembered.
  m_current->SetTrend(nullptr);
  m_current->OnAddSeries();
  m_current->OnRemoveSeries();
  EXPECT_TRUE(ListedIds().empty());
  EXPECT_EQ(GridRows().size(), 0u);
}

// Edits through the grid of the modal dialog, then Cancel.
class EditThenCancel : public wxExpectModalBase<CDlgChartAddData> {
public:
  // Takes the edit as a callable, so that one class serves both the 2D and the 3D case.
  explicit EditThenCancel(std::function<void(CDlgChartAddData *)> edit) : m_edit(std::move(edit)) {}

protected:
  // Called in place of a user once the modal dialog is up. The edit has to come first, as pressing
  // Cancel ends the dialog.
  int OnInvoked(CDlgChartAddData *dialog) const override {
    m_edit(dialog);
    return PressDialogButton(dialog, wxID_CANCEL);
  }

private:
  std::function<void(CDlgChartAddData *)> m_edit;
};

// The view's "Add Data" opens the dialog on the trend clicked in the page; Cancel keeps the
// edits, which the saved page holds. The same on a 3D chart, whose saved scene holds them.
TEST_F(SeriesSetup, TheViewOpensItOnTheSelectedTrendAndCancelKeepsTheEdits) {
  CQuillmarView *view = OpenView(u"Second.svg");
  // The command works on the page's selection, so the trend is picked with a click beforehand.
  ASSERT_TRUE(SelectByClick(view, wxPoint(140, 100), Trend(u"T1")));
  auto stroke = [this](CDlgChartAddData *dialog) {
    // This dialog is created by the view, so the helpers must be pointed at it before Select and
    // Change are used.
    m_current = dialog;
    EXPECT_EQ(dialog->GetKind(), CDlgChartAddData::kTrend);
    Select(0);
    Change("stroke", WXVARIANT(wxColour(0, 128, 0)));
  };
  wxTEST_DIALOG(view->RunCommand(33054), EditThenCancel(stroke));
  // Saved after Cancel, so finding the new stroke in the file shows that closing took nothing
  // back.
  ASSERT_TRUE(view->SaveFile());
  EXPECT_NE(Saved("Second.svg").find(R"x(id="line" stroke="rgb(0,128,0)")x"), std::string::npos)
      << Saved("Second.svg");

  // Without a 3D chart picked "Object Property" opens nothing.
  CQuillmarView *scene = OpenView(u"Scene.x3d");
  {
    // With no expected dialogs, the hook turns any modal dialog into a test failure. The inner
    // block ends it before the next dialog is expected.
    wxTestingModalHook noDialog;
    EXPECT_TRUE(scene->RunCommand(33161));
    noDialog.CheckUnmetExpectations();
  }
  auto type = [this](CDlgChartAddData *dialog) {
    m_current = dialog;
    Select(1);
    Change("type", WXVARIANT(wxString("point")));
  };
  auto run = [this] {
    // A local variable will do here, since ShowModal returns before the dialog goes out of scope.
    CDlgChartAddData dialog(&Frame());
    dialog.SetChart3D(Chart());
    dialog.ShowModal();
  };
  wxTEST_DIALOG(run(), EditThenCancel(type));
  ASSERT_TRUE(scene->SaveFile());
  const std::string saved = Saved("Scene.x3d");
  const std::size_t bars = saved.find(R"(id="bars")");
  ASSERT_NE(bars, std::string::npos) << saved;
  // Both searches start at the bars' id. Ending at the same place means that the first type
  // attribute after it holds the new value, not one further on.
  EXPECT_EQ(saved.find("type=", bars), saved.find(R"(type="point")", bars)) << saved;

  // Another selection opens nothing.
  ASSERT_TRUE(OpenView(u"Second.svg") == view);
  ASSERT_TRUE(SelectByClick(view, wxPoint(120, 275), Svg<CSvgNodeBase>(u"C1")));
  wxTestingModalHook noDialog;
  // The command still reports true although no dialog opens for this selection.
  EXPECT_TRUE(view->RunCommand(33054));
  noDialog.CheckUnmetExpectations();
}

} // namespace
} // namespace qm::test
