/*
 * Drives the properties pane of a started program over an SVG page of trend charts, and checks
 * which rows a chart or chart part gets, which values they show and where an edit ends up. A test
 * shows a node, looks up a row by group and name, and changes it through the grid. Edits reach the
 * node later, so tests pump events until the node, the rows or the page's modified state reflect
 * them. The round-trip tests then save to the copied page, load it again and look up nodes and
 * rows afresh, since the old ones belong to the page that was dropped.
 */
#include "app/AppTestSupport.h"
#include "app/PaneTestSupport.h"
#include "app/RibbonPalettes.h"
#include "app/SpinRowEditor.h"
#include "sdk/dialogs/QmrColourProperty.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace qm::test {
namespace {

// The started program with two trend charts loaded: T1 with its flow and bar off and a blue
// graph area, T2 with its flow and bar on and no graph area.
class TrendGroups : public testing::Test {
protected:
  // Works on a copy in the program's own folder, so saving a page leaves the fixture that other
  // tests load unchanged. The program must have started before its folder is asked for.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_copy = m_program.Folder() / "trends.svg";
    std::filesystem::copy_file(kPaneFixtures + "trends.svg", m_copy);
    Load();
  }
  void Load() {
    m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
    ASSERT_NE(m_page, nullptr);
  }
  // Drops the loaded page by its path before loading the same path again, so values checked
  // afterwards come from the saved text and not from nodes still in memory. Node pointers taken
  // before this call must be fetched again.
  void Reload() {
    qmrDeleteSvgPageFile(Text(m_copy.string()).c_str());
    Load();
  }

  CPropertiesWnd &Pane() { return *m_program.Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  // Searches from the root of the current m_page at each call, so calling it again after Reload
  // gives the node of the new page.
  CSvgNodeBase *Node(const char16_t *id) {
    return m_page->GetObjectById(m_page->GetRootObject(), id, 0);
  }
  // The cast is unchecked: the id must name a trend chart and not one of its parts.
  CSvgNodePgTrend *Chart(const char16_t *id) { return static_cast<CSvgNodePgTrend *>(Node(id)); }
  // Finds a row with the pane's own lookup, with the name filling both name and level1. Null means
  // the pane does not show such a row, which several tests use to prove that a row is hidden.
  wxPGProperty *Row(const char *group, const char *name) {
    EditedRow row;
    row.group = qm::FromUtf8(group);
    row.name = qm::FromUtf8(name);
    row.level1 = row.name;
    return Pane().FindRow(row);
  }
  std::string Value(const char *group, const char *name) {
    wxPGProperty *row = Row(group, name);
    return row != nullptr ? ToUtf8(CPropertiesWnd::ReadRow(row).value) : "<none>";
  }
  // The names of the group's rows, in order.
  std::vector<std::string> RowNames(const char *group) {
    std::vector<std::string> names;
    // The category is sought among the root's direct children. If none has the label, the list
    // stays empty, so callers read an empty result as a group that is not shown.
    wxPGProperty *category = nullptr;
    for (unsigned i = 0; i < Grid().GetRoot()->GetChildCount(); ++i)
      if (Grid().GetRoot()->Item(i)->GetLabel() == group)
        category = Grid().GetRoot()->Item(i);
    if (category != nullptr)
      for (unsigned i = 0; i < category->GetChildCount(); ++i)
        names.push_back(category->Item(i)->GetLabel().utf8_string());
    return names;
  }
  // ChangePropertyValue runs validation and sends the change event as a user's edit would; setting
  // the value directly would bypass the pane's handler. A null row ends this helper but not the
  // calling test, which goes on to its next wait.
  void Edit(wxPGProperty *row, const wxVariant &value) {
    ASSERT_NE(row, nullptr);
    Grid().ChangePropertyValue(row, value);
  }
  // Writes the page over the copy that Reload reads, then returns the file's text for searching. A
  // failed save is recorded without stopping, because a function that returns a value cannot use
  // the ASSERT macros.
  std::string Saved() {
    EXPECT_TRUE(qmrSaveSvgFile(m_page, Text(m_copy.string()).c_str()));
    return ReadPage(m_copy);
  }
  // A missing button gives an invalid default colour, so a comparison with a real colour fails
  // instead of dereferencing null.
  wxColour Ribbon(int id) {
    CRibbonColourButton *button = m_program.Frame().GetMainRibbon()->FindColourButton(id);
    return button != nullptr ? button->GetColour() : wxColour();
  }

  StartedProgram m_program;
  std::filesystem::path m_copy;
  // Set by Load and replaced on each Reload; nodes found through it last no longer than that page.
  CSvgHandler *m_page = nullptr;
};

// Compares the whole grid as text, so a changed row, value or order in any group shows up as a
// difference from the stored dump.
TEST_F(TrendGroups, ChartsShowTheirFourGroupsAsReviewed) {
  const struct {
    const char16_t *id;
    const char *golden;
  } cases[] = {{u"T1", "trend_flow_off.txt"}, {u"T2", "trend_flow_on.txt"}};
  for (const auto &c : cases) {
    Pane().ShowSvgNode(Node(c.id));
    const std::string dump = DumpGrid(Grid());
    // When the variable is defined, the stored dump is overwritten before the comparison reads it
    // back. Such a run renews the expected text and cannot detect a changed grid.
    if (std::getenv("QM_WRITE_GOLDENS") != nullptr)
      std::ofstream(kPaneFixtures + c.golden, std::ios::binary) << dump;
    EXPECT_EQ(dump, ReadFile(kPaneFixtures + c.golden)) << c.golden;
  }
  // The frame width has a spin control that stops at 0 and 255.
  wxPGProperty *width = Row("Trend Background", "stroke-width");
  // The pane still shows T2, the last chart of the loop, so this is T2's row.
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetEditorClass(), SpinRowEditor::Get());
  EXPECT_EQ(width->GetAttribute(wxPG_ATTR_MIN).GetLong(), 0);
  EXPECT_EQ(width->GetAttribute(wxPG_ATTR_MAX).GetLong(), 255);
}

// The order of the two charts matters. T1 sets all four buttons; T2 then changes 33177 and 33178,
// while 33185 and 33186 must still hold T1's blue and green because T2 has nothing to replace them
// with.
TEST_F(TrendGroups, TheRibbonShowsTheChartColoursAndKeepsTheGraphOnesWithoutAGraphArea) {
  Pane().ShowSvgNode(Node(u"T1"));
  EXPECT_EQ(Ribbon(33177), wxColour(255, 255, 255));
  EXPECT_EQ(Ribbon(33178), wxColour(10, 20, 30));
  EXPECT_EQ(Ribbon(33185), wxColour(0, 0, 255));
  EXPECT_EQ(Ribbon(33186), wxColour(0, 255, 0));
  Pane().ShowSvgNode(Node(u"T2"));
  EXPECT_EQ(Ribbon(33177), wxColour(200, 200, 200));
  EXPECT_EQ(Ribbon(33178), wxColour(0, 0, 0));
  EXPECT_EQ(Ribbon(33185), wxColour(0, 0, 255)) << "T2 has no graph area";
  EXPECT_EQ(Ribbon(33186), wxColour(0, 255, 0));
}

// Turning the flow or the bar on adds rows that were absent before. The rows are rebuilt after the
// edit's event, so the test waits for the new row to appear and looks rows up again instead of
// keeping pointers.
TEST_F(TrendGroups, FlowAndBarEditsRebuildTheirRows) {
  Pane().ShowSvgNode(Node(u"T1"));
  EXPECT_EQ(Row("Trend Properties", "trend-cycle"), nullptr);
  EXPECT_EQ(Row("Trend Properties", "bar-position"), nullptr);
  Edit(Row("Trend Properties", "trend-flow"), wxVariant("on"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Trend Properties", "trend-cycle") != nullptr; }));
  EXPECT_TRUE(Chart(u"T1")->Get_trend_flow());
  // With the flow on, the time span comes from the duration, so both x limits are locked while the
  // y limit can still be edited.
  EXPECT_TRUE(Row("Trend AxisProperties", "duration")->IsEnabled());
  EXPECT_FALSE(Row("Trend AxisProperties", "xview-min")->IsEnabled());
  EXPECT_FALSE(Row("Trend AxisProperties", "xview-max")->IsEnabled());
  EXPECT_TRUE(Row("Trend AxisProperties", "yview-min")->IsEnabled());

  Edit(Row("Trend Properties", "bar-visible"), wxVariant("visible"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Trend Properties", "bar-position") != nullptr; }));
  // The edit only made the bar visible; the position shown here is not one the test entered.
  EXPECT_EQ(Value("Trend Properties", "bar-position"), "150.000000");
  const std::string saved = Saved();
  EXPECT_NE(saved.find("trend-flow=\"on\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("bar-visible=\"visible\""), std::string::npos) << saved;
}

// One edit and its expected result. The variant has the type the row takes: text, double, long or
// colour. The shown text is the pane's form of it, so 2.25 becomes "2.250000" and the colour (0,
// 128, 255) becomes "0080ff".
struct ChartEdit {
  const char16_t *chart;
  const char *group;
  const char *row;
  wxVariant value;
  const char *shown; // the row after the page was saved and loaded again
};

// Each case starts from the page the previous one saved, so the edits pile up in one file.
TEST_F(TrendGroups, EveryKindOfChartRowRoundTripsThroughTheSavedPage) {
  // The chart is picked so that the row can be edited: T2 has its flow and bar on and therefore
  // offers trend-cycle and bar-position, while T1 has its flow off, which leaves xview-max
  // unlocked.
  const ChartEdit cases[] = {
      {u"T2", "Trend Properties", "trend-cycle", wxVariant("12"), "12"},
      {u"T1", "Trend Properties", "title-visible", wxVariant("hidden"), "hidden"},
      {u"T2", "Trend Properties", "bar-position", wxVariant(2.25), "2.250000"},
      {u"T1", "Trend Background", "fill", ColourValueOf(wxColour(0, 128, 255)), "0080ff"},
      {u"T1", "Trend Background", "fill-opacity", wxVariant(0.75), "0.750000"},
      {u"T1", "Trend Background", "stroke-width", wxVariant(7L), "7"},
      {u"T1", "Trend Background", "stroke-linejoin", wxVariant("round"), "round"},
      {u"T1", "Trend Background", "stroke-dasharray", wxVariant("5,5"), "5,5"},
      {u"T1", "Trend BandProperties", "band-visible", wxVariant("visible"), "visible"},
      {u"T1", "Trend BandProperties", "band-low-fill", ColourValueOf(wxColour(255, 0, 0)),
       "ff0000"},
      {u"T1", "Trend BandProperties", "band-highlimit", wxVariant(90.0), "90.000000"},
      {u"T2", "Trend AxisProperties", "duration", wxVariant(60.0), "60.000000"},
      {u"T1", "Trend AxisProperties", "xview-max", wxVariant(400.0), "400.000000"},
      {u"T1", "Trend AxisProperties", "auto-scale", wxVariant("on"), "on"},
  };
  for (const ChartEdit &c : cases) {
    Pane().ShowSvgNode(Node(c.chart));
    Edit(Row(c.group, c.row), c.value);
    // The updater runs after the grid's event; the page is modified once it has.
    ASSERT_TRUE(PumpUntil([&] { return qmrGetModifyPage(Text(m_copy.string()).c_str()); }))
        << c.row;
    // Save must come before Reload, or the edit would be lost with the dropped page. A modified
    // state left over from this edit would also end the next round's wait at once.
    Saved();
    Reload();
    Pane().ShowSvgNode(Node(c.chart));
    EXPECT_EQ(Value(c.group, c.row), c.shown) << c.row;
  }
}

// The chart remembers a picked part, and showing the chart then puts that part in the pane. The
// current node becomes the part too, so the edit below changes the legend and not T1.
TEST_F(TrendGroups, APickedPartIsShownInsteadOfItsChart) {
  Chart(u"T1")->Set_TrendComponent_Node(Node(u"legend"));
  Pane().ShowSvgNode(Node(u"T1"));
  EXPECT_TRUE(RowNames("Trend Properties").empty());
  EXPECT_EQ(Pane().GetCurrentNode(), Node(u"legend"));
  EXPECT_EQ(Value("TrendLegend Properties", "position"), "righttop");
  Edit(Row("TrendLegend Properties", "position"), wxVariant("bottom"));
  ASSERT_TRUE(PumpUntil([&] { return qmrGetModifyPage(Text(m_copy.string()).c_str()); }));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("position=\"bottom\""), std::string::npos) << saved;

  // Clearing the picked part is not enough by itself for this check; the chart is shown again so
  // that the pane builds the chart's groups.
  Chart(u"T1")->Set_TrendComponent_Node(nullptr);
  Pane().ShowSvgNode(Node(u"T1"));
  EXPECT_FALSE(RowNames("Trend Properties").empty());
  EXPECT_TRUE(RowNames("TrendLegend Properties").empty());
}

// A title with a known position gets 20 rows and the other gets 19, one fewer, which matches its
// missing position row.
TEST_F(TrendGroups, TitleRowsFollowThePositionCode) {
  Pane().ShowSvgNode(Node(u"title"));
  const std::vector<std::string> top = RowNames("TrendTitle Properties");
  EXPECT_EQ(top.size(), 20u);
  EXPECT_EQ(Value("TrendTitle Properties", "position"), "top");
  EXPECT_EQ(Value("TrendTitle Properties", "font-style"), "italic");
  EXPECT_EQ(Row("TrendTitle Properties", "y")->GetHelpString(), wxString::FromUTF8("x 좌표"));
  Pane().ShowSvgNode(Node(u"title2"));
  const std::vector<std::string> byDefault = RowNames("TrendTitle Properties");
  EXPECT_EQ(byDefault.size(), 19u);
  EXPECT_EQ(Row("TrendTitle Properties", "position"), nullptr);
  // The font family offers the installed families and takes no typing.
  auto *family = dynamic_cast<ChoiceTextProperty *>(Row("TrendTitle Properties", "font-family"));
  ASSERT_NE(family, nullptr);
  EXPECT_FALSE(family->IsEditAllowed());
  // The expected count is taken from the machine's installed fonts, so the test does not depend on
  // a fixed font list.
  EXPECT_EQ(family->GetChoices().GetCount(), InstalledFontFamilies().size());
  // Weights, unlike families, may be typed; the legend and axis tests enter 550 this way.
  EXPECT_TRUE(dynamic_cast<ChoiceTextProperty *>(Row("TrendTitle Properties", "font-weight"))
                  ->IsEditAllowed());
}

// A refused edit leaves the node unchanged, so the test waits for the message instead. The
// answerer is created before the first edit so that it is there to collect it.
TEST_F(TrendGroups, ANegativeTitleCoordinateIsRefusedAndAPositiveOneMarkedAndWritten) {
  qm::ScriptedAnswerer answers;
  auto *title = static_cast<CSvgNodePgTrendTitle *>(Node(u"title"));
  Pane().ShowSvgNode(title);
  Edit(Row("TrendTitle Properties", "x"), wxVariant(-1.0));
  ASSERT_TRUE(PumpUntil([&] { return answers.Messages().size() == 1; }));
  EXPECT_EQ(ToUtf8(answers.Messages().back().text), "Values less than 0 can not be entered.");
  // The old coordinate stays and its flag stays clear: a refused value must not mark the attribute
  // as set.
  EXPECT_FLOAT_EQ(title->Get_x(), 30.0f);
  EXPECT_FALSE(title->Get_x_flag());
  Edit(Row("TrendTitle Properties", "x"), wxVariant(12.0));
  // The exact comparison is sound because 12 has an exact float form. Waiting for it first ensures
  // the edit was handled before the message count is checked to be still one.
  ASSERT_TRUE(PumpUntil([&] { return title->Get_x() == 12.0f; }));
  EXPECT_TRUE(title->Get_x_flag());
  EXPECT_EQ(answers.Messages().size(), 1u);
}

// The decimal row exists only while the value type is one that uses it: absent at first, it
// appears right after current-value-type once that is "number".
TEST_F(TrendGroups, LegendValueTypeDecidesTheDecimalRowAndTypedWeightsAreWritten) {
  Pane().ShowSvgNode(Node(u"legend"));
  EXPECT_EQ(Row("TrendLegend Properties", "current-value-decimal-point"), nullptr);
  // The cast also checks the kind of row; a plain text row would give null and stop the test.
  auto *position = dynamic_cast<ChoiceTextProperty *>(Row("TrendLegend Properties", "position"));
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->GetChoices().Index("custom"), wxNOT_FOUND);
  EXPECT_EQ(Value("TrendLegend Properties", "gap-series"), "3.000000");
  EXPECT_EQ(Row("TrendLegend Properties", "gap-series")->GetHelpString(),
            wxString::FromUTF8("symbol과 text의 여백의 값."));

  Edit(Row("TrendLegend Properties", "current-value-type"), wxVariant("number"));
  ASSERT_TRUE(PumpUntil(
      [&] { return Row("TrendLegend Properties", "current-value-decimal-point") != nullptr; }));
  const std::vector<std::string> names = RowNames("TrendLegend Properties");
  // Guards the fixed indexes below, which would read past the end of a shorter list.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[2], "current-value-type");
  EXPECT_EQ(names[3], "current-value-decimal-point");

  Edit(Row("TrendLegend Properties", "font-weight"), wxVariant("550"));
  Edit(Row("TrendLegend Properties", "font-color"), ColourValueOf(wxColour(0, 255, 0)));
  // Both edits are waited for separately, since saving before either reached the node would write
  // a page without it. The node is looked up anew at each poll.
  ASSERT_TRUE(PumpUntil([&] {
    return CString(static_cast<CSvgNodePgTrendLegend *>(Node(u"legend"))->Get_font_weight()) ==
           u"550";
  }));
  ASSERT_TRUE(PumpUntil([&] {
    const unsigned char *rgb =
        static_cast<CSvgNodePgTrendLegend *>(Node(u"legend"))->Get_font_color();
    return rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 0;
  }));
  Saved();
  Reload();
  Pane().ShowSvgNode(Node(u"legend"));
  EXPECT_EQ(Value("TrendLegend Properties", "font-weight"), "550");
  EXPECT_EQ(Value("TrendLegend Properties", "font-color"), "00ff00");
  EXPECT_EQ(Value("TrendLegend Properties", "current-value-type"), "number");
  // A node of another trend part gets neither group.
  Pane().ShowSvgNode(Node(u"graph"));
  EXPECT_TRUE(RowNames("TrendLegend Properties").empty());
  EXPECT_TRUE(RowNames("TrendTitle Properties").empty());
}

// An axis with both a position and a decimal row has 17 rows. A time format drops the decimal row,
// giving 16 for xaxis2; yaxis lacks the position row as well, giving 15.
TEST_F(TrendGroups, AxisRowsFollowPositionAndLabelFormat) {
  const struct {
    const char16_t *id;
    const char *group;
    std::size_t rows;
    const char *position;
    const char *format;
    const char *decimals;
  } cases[] = {
      {u"xaxis2", "TrendXaxis Properties", 16, "bottom", "hh:mm:ss", "<none>"},
      {u"xaxis", "TrendXaxis Properties", 17, "top", "number", "3"},
      {u"yaxis2", "TrendYaxis Properties", 17, "left", "number", "0"},
      {u"yaxis", "TrendYaxis Properties", 15, "<none>", "engineering unit", "<none>"},
  };
  // A position code that is none of the axis's own: the file cannot give it a y axis.
  RunWhileWorkerParked(
      [&] { static_cast<CSvgNodePgTrendAxis *>(Node(u"yaxis"))->Set_position(3, true); });
  for (const auto &c : cases) {
    Pane().ShowSvgNode(Node(c.id));
    const std::vector<std::string> names = RowNames(c.group);
    EXPECT_EQ(names.size(), c.rows) << c.group;
    EXPECT_EQ(Value(c.group, "position"), c.position) << c.group;
    EXPECT_EQ(Value(c.group, "label-format"), c.format) << c.group;
    EXPECT_EQ(Value(c.group, "decimal-point"), c.decimals) << c.group;
    const auto format = std::find(names.begin(), names.end(), "label-format");
    ASSERT_NE(format, names.end());
    // Checks the place of the decimal row, directly after label-format; without it font-family
    // moves up. One side is made a std::string so that the texts are compared and not the
    // pointers.
    EXPECT_EQ(*(format + 1), c.decimals == std::string("<none>") ? "font-family" : "decimal-point");
  }
  Pane().ShowSvgNode(Node(u"xaxis"));
  EXPECT_EQ(Value("TrendXaxis Properties", "font-style"), "oblique");
  Edit(Row("TrendXaxis Properties", "label-format"), wxVariant("yyyy-mm-dd"));
  // Going from "number" to a date format removes a row, so here the wait is for its disappearance.
  ASSERT_TRUE(PumpUntil([&] { return Row("TrendXaxis Properties", "decimal-point") == nullptr; }));
  Edit(Row("TrendXaxis Properties", "stroke"), ColourValueOf(wxColour(0, 0, 255)));
  Edit(Row("TrendXaxis Properties", "font-weight"), wxVariant("550"));
  // Only the last edit is waited for; the stroke check after the reload counts on the earlier edit
  // having been applied by then.
  ASSERT_TRUE(PumpUntil([&] {
    return CString(static_cast<CSvgNodePgTrendAxis *>(Node(u"xaxis"))->Get_font_weight()) == u"550";
  }));
  Saved();
  Reload();
  Pane().ShowSvgNode(Node(u"xaxis"));
  EXPECT_EQ(Value("TrendXaxis Properties", "label-format"), "yyyy-mm-dd");
  EXPECT_EQ(Value("TrendXaxis Properties", "stroke"), "0000ff");
  EXPECT_EQ(Value("TrendXaxis Properties", "font-weight"), "550");
}

TEST_F(TrendGroups, TheGraphShowsItsRowsAndColoursAndRefusesANegativeSize) {
  qm::ScriptedAnswerer answers;
  // Gives the button a colour that the page does not supply, so that an untouched button can be
  // told from one set again. Showing a series must leave it; showing the graph must replace it
  // with blue.
  m_program.Frame().SetRibbonColorButton(33185, wxColour(1, 2, 3));
  Pane().ShowSvgNode(Node(u"first"));
  EXPECT_EQ(Ribbon(33185), wxColour(1, 2, 3)) << "a series leaves the graph's button";
  Pane().ShowSvgNode(Node(u"graph"));
  EXPECT_EQ(Ribbon(33185), wxColour(0, 0, 255));
  EXPECT_EQ(Ribbon(33186), wxColour(0, 255, 0));
  EXPECT_EQ(RowNames("TrendGraph Properties").size(), 18u);
  EXPECT_EQ(Value("TrendGraph Properties", "grid-stroke-width"), "1");
  EXPECT_EQ(Value("TrendGraph Properties", "xaxis-count"), "10");
  // These counts and widths start at 1, unlike the chart's frame width, which may be 0.
  const struct {
    const char *row;
    long min;
    long max;
  } spins[] = {{"xaxis-count", 1, 50}, {"stroke-width", 1, 5}, {"grid-stroke-width", 1, 5}};
  for (const auto &spin : spins) {
    wxPGProperty *row = Row("TrendGraph Properties", spin.row);
    ASSERT_NE(row, nullptr) << spin.row;
    EXPECT_EQ(row->GetEditorClass(), SpinRowEditor::Get()) << spin.row;
    EXPECT_EQ(row->GetAttribute(wxPG_ATTR_MIN).GetLong(), spin.min) << spin.row;
    EXPECT_EQ(row->GetAttribute(wxPG_ATTR_MAX).GetLong(), spin.max) << spin.row;
  }

  // Good until Reload below; after that the values are read through the pane instead.
  auto *graph = static_cast<CSvgNodePgTrendGraph *>(Node(u"graph"));
  Edit(Row("TrendGraph Properties", "width"), wxVariant(-1.0));
  ASSERT_TRUE(PumpUntil([&] { return answers.Messages().size() == 1; }));
  EXPECT_EQ(ToUtf8(answers.Messages().back().text), "Values less than 0 can not be entered.");
  EXPECT_FALSE(graph->Get_width_flag());
  EXPECT_DOUBLE_EQ(graph->Get_width(), 200.0);
  // Zero is the smallest accepted size, since only values below it are refused. The wait is on the
  // flag, which the refused -1 left clear.
  Edit(Row("TrendGraph Properties", "width"), wxVariant(0.0));
  ASSERT_TRUE(PumpUntil([&] { return graph->Get_width_flag(); }));
  EXPECT_EQ(answers.Messages().size(), 1u);
  Edit(Row("TrendGraph Properties", "grid-stroke"), ColourValueOf(wxColour(255, 0, 0)));
  ASSERT_TRUE(PumpUntil([&] { return graph->Get_grid_stroke()[0] == 255; }));
  Saved();
  Reload();
  Pane().ShowSvgNode(Node(u"graph"));
  EXPECT_EQ(Value("TrendGraph Properties", "width"), "0.000000");
  EXPECT_EQ(Value("TrendGraph Properties", "grid-stroke"), "ff0000");
}

// The full ordered lists show what each kind changes. A histogram adds its interval after
// series-type; "bars" has no series-type but gains fill, fill-opacity and stroke-linejoin;
// "starry" leaves out symbol-type. The symbol's other rows stay in all four.
TEST_F(TrendGroups, SeriesRowsFollowTheSeriesAndSymbolKinds) {
  const struct {
    const char16_t *id;
    std::vector<std::string> rows; // of "TrendSeries Properties"
  } cases[] = {
      {u"first",
       {"series-type", "stroke", "stroke-opacity", "stroke-width", "stroke-linecap",
        "stroke-dasharray", "symbol-type", "symbol-fill", "symbol-fill-opacity", "symbol-stroke",
        "symbol-stroke-opacity", "symbol-stroke-width", "symbol-stroke-dasharray", "symbol-size-x",
        "symbol-size-y", "series-max-size", "data"}},
      {u"histo",
       {"series-type", "histogram-interval", "stroke", "stroke-opacity", "stroke-width",
        "stroke-linecap", "stroke-dasharray", "symbol-type", "symbol-fill", "symbol-fill-opacity",
        "symbol-stroke", "symbol-stroke-opacity", "symbol-stroke-width", "symbol-stroke-dasharray",
        "symbol-size-x", "symbol-size-y", "series-max-size", "data"}},
      {u"bars",
       {"fill", "fill-opacity", "stroke", "stroke-opacity", "stroke-width", "stroke-linejoin",
        "stroke-linecap", "stroke-dasharray", "symbol-type", "symbol-fill", "symbol-fill-opacity",
        "symbol-stroke", "symbol-stroke-opacity", "symbol-stroke-width", "symbol-stroke-dasharray",
        "symbol-size-x", "symbol-size-y", "series-max-size", "data"}},
      {u"starry",
       {"series-type", "stroke", "stroke-opacity", "stroke-width", "stroke-linecap",
        "stroke-dasharray", "symbol-fill", "symbol-fill-opacity", "symbol-stroke",
        "symbol-stroke-opacity", "symbol-stroke-width", "symbol-stroke-dasharray", "symbol-size-x",
        "symbol-size-y", "series-max-size", "data"}},
  };
  for (const auto &c : cases) {
    Pane().ShowSvgNode(Node(c.id));
    // The variable and elevation groups keep the same size for all four series, whatever their
    // kind.
    EXPECT_EQ(RowNames("TrendSeries Variable").size(), 1u);
    EXPECT_EQ(RowNames("TrendSeries Properties"), c.rows) << ToUtf8(CString(c.id));
    EXPECT_EQ(RowNames("Elevation").size(), 9u);
  }
  EXPECT_EQ(Value("TrendSeries Properties", "symbol-size-x"), "2");
  EXPECT_EQ(Value("TrendSeries Properties", "stroke-dasharray"), "4,2");
  EXPECT_EQ(Value("TrendSeries Properties", "symbol-stroke-dasharray"), "");
  Pane().ShowSvgNode(Node(u"histo"));
  EXPECT_EQ(Value("TrendSeries Properties", "series-type"), "histogram");
  EXPECT_EQ(Value("TrendSeries Properties", "histogram-interval"), "2.000000");
  EXPECT_EQ(Value("TrendSeries Properties", "symbol-type"), "circle");

  // A new variable is written and the groups are built again from the page.
  Edit(Row("TrendSeries Variable", "variable"), wxVariant("tank.level"));
  // The rows used next are looked up after this wait, because the rebuild may have replaced those
  // found earlier.
  ASSERT_TRUE(PumpUntil([&] {
    return CString(static_cast<CSvgNodePgTrendSeries *>(Node(u"histo"))->Get_variable()) ==
           u"tank.level";
  }));
  Edit(Row("TrendSeries Properties", "series-type"), wxVariant("stair"));
  Edit(Row("Elevation", "elevation-type"), wxVariant("color"));
  ASSERT_TRUE(PumpUntil([&] {
    return CString(static_cast<CSvgNodePgTrendSeries *>(Node(u"histo"))->Get_elevation_type()) ==
           u"color";
  }));
  Saved();
  Reload();
  Pane().ShowSvgNode(Node(u"histo"));
  EXPECT_EQ(Value("TrendSeries Variable", "variable"), "tank.level");
  EXPECT_EQ(Value("TrendSeries Properties", "series-type"), "stair");
  // As a stair the series has no use for an interval, so the row that was there for the histogram
  // must be gone after the reload.
  EXPECT_EQ(Row("TrendSeries Properties", "histogram-interval"), nullptr);
  EXPECT_EQ(Value("Elevation", "elevation-type"), "color");
}

} // namespace
} // namespace qm::test
