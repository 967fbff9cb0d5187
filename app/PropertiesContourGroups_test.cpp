/*
 * Drives the property pane of the started program with contour charts and edit boxes, and checks
 * their rows. A test shows a node, reads rows by group and name, edits some as a user would, and
 * then looks at the node or the rows again. Edits take effect through the event loop, so tests
 * wait with PumpUntil before they check a result. The fixture holds the program and the loaded
 * page, and restores the one process-wide setting that a test changes.
 */
#include "app/AppTestSupport.h"
#include "app/PaneTestSupport.h"
#include "app/RibbonPalettes.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <filesystem>
#include <vector>

namespace qm::test {
namespace {

// The started program with two contour charts and two edit boxes loaded.
class ContourGroups : public testing::Test {
protected:
  // A fatal failure here, also one inside Load, keeps the test body from running, so the tests use
  // m_page without checking it. The page is loaded from a copy, so the shared fixture file is not
  // the one in use.
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_copy = m_program.Folder() / "contour.svg";
    std::filesystem::copy_file(kPaneFixtures + "contour.svg", m_copy);
    Load();
  }
  // The setting is global to the process; restoring it here also covers a test that stops at an
  // ASSERT while it is false.
  void TearDown() override { CPropertiesWnd::SetWindows8OrLater(true); }
  void Load() {
    m_page = qmrLoadSvgPageFile(Text(m_copy.string()).c_str());
    ASSERT_NE(m_page, nullptr);
  }
  CPropertiesWnd &Pane() { return *m_program.Frame().GetPropertiesWnd(); }
  wxPropertyGrid &Grid() { return *Pane().GetGrid(); }
  CSvgNodeBase *Node(const char16_t *id) {
    return m_page->GetObjectById(m_page->GetRootObject(), id, 0);
  }
  // A top-level row is addressed by its own name in level1 as well. The result is null when the
  // pane has no such row, which tests use to check for hidden rows.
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
  // The groups are the direct children of the grid's root, matched by caption. A group that does
  // not exist gives an empty list.
  std::vector<std::string> RowNames(const char *group) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < Grid().GetRoot()->GetChildCount(); ++i)
      if (wxPGProperty *category = Grid().GetRoot()->Item(i); category->GetLabel() == group)
        for (unsigned j = 0; j < category->GetChildCount(); ++j)
          names.push_back(category->Item(j)->GetLabel().utf8_string());
    return names;
  }
  // Empty both for a missing row and for a row without choices.
  std::vector<std::string> Choices(const char *group, const char *name) {
    std::vector<std::string> choices;
    wxPGProperty *row = Row(group, name);
    if (row != nullptr && row->GetChoices().IsOk())
      for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
        choices.push_back(row->GetChoices().GetLabel(i).utf8_string());
    return choices;
  }
  // ChangePropertyValue acts as if the user had made the change, so the pane's own handling runs.
  // The ASSERT leaves only this helper; the calling test goes on.
  void Edit(wxPGProperty *row, const wxVariant &value) {
    ASSERT_NE(row, nullptr);
    Grid().ChangePropertyValue(row, value);
  }

  StartedProgram m_program;
  std::filesystem::path m_copy;
  CSvgHandler *m_page = nullptr;
};

// C1 is drawn "solid" with values in engineering units, so it has solidType but no decimals row.
// C2 is the reverse: its format is number, and its draw type differs from "solid" by case.
TEST_F(ContourGroups, RowsFollowTheValueFormatAndTheDrawType) {
  Pane().ShowSvgNode(Node(u"C1"));
  EXPECT_EQ(RowNames("Contour Properties").size(), 9u);
  EXPECT_EQ(RowNames("Contour font Properties").size(), 10u) << "engineering unit";
  EXPECT_EQ(RowNames("Contour gui Properties").size(), 5u);
  EXPECT_EQ(Value("Contour gui Properties", "grid_visible"), "hidden");
  EXPECT_EQ(RowNames("Elevation Properties"),
            (std::vector<std::string>{"DrawType", "solidType", "minElevation", "maxElevation",
                                      "colorElevation"}));
  EXPECT_EQ(Choices("Elevation Properties", "DrawType"),
            (std::vector<std::string>{"contour", "solid"}));
  Pane().ShowSvgNode(Node(u"C2"));
  EXPECT_EQ(RowNames("Contour font Properties").size(), 11u) << "number";
  EXPECT_EQ(Value("Contour font Properties", "value-decimal-point"), "3");
  EXPECT_EQ(Row("Elevation Properties", "solidType"), nullptr) << "\"Solid\" is not \"solid\"";
  // A chart without data or labels shows empty texts.
  EXPECT_EQ(Value("Data Properties", "data"), "");
  EXPECT_EQ(Value("Data Properties", "label"), "");

  // An older system offers only the solid draw type.
  CPropertiesWnd::SetWindows8OrLater(false);
  // Showing the node again builds its rows anew, now with the changed setting.
  Pane().ShowSvgNode(Node(u"C1"));
  EXPECT_EQ(Choices("Elevation Properties", "DrawType"), (std::vector<std::string>{"solid"}));
  CPropertiesWnd::SetWindows8OrLater(true);

  // The row was built with "solid" as its only choice, yet as an editable choice it accepts
  // another text.
  Edit(Row("Elevation Properties", "DrawType"), wxVariant("contour"));
  // The change of draw type hides solidType only once the rows are rebuilt, which happens later.
  // The row is looked up on each try, as a pointer kept from before could be gone by then.
  ASSERT_TRUE(PumpUntil([&] { return Row("Elevation Properties", "solidType") == nullptr; }));
  EXPECT_EQ(Value("Elevation Properties", "DrawType"), "contour");
}

// The data is shown in the shortest form that reads back as the same double, which is why exact
// comparisons are right below.
TEST_F(ContourGroups, DataKeepsEveryDigitAndLabelsTheirEmptyEnd) {
  auto *contour = static_cast<CSvgNodePgTrendContour *>(Node(u"C1"));
  Pane().ShowSvgNode(contour);
  EXPECT_EQ(Value("Data Properties", "data"), "1.23456789,2");
  EXPECT_EQ(Value("Data Properties", "label"), "a,");
  // The shown data written back as it stands changes no value.
  Edit(Row("Data Properties", "data"), wxVariant("1.23456789,2.5"));
  // Only the second value was altered in the text; the first must come back unchanged to the last
  // bit.
  ASSERT_TRUE(PumpUntil([&] { return contour->GetDatas()[1] == 2.5; }));
  EXPECT_EQ(contour->GetDatas()[0], 1.23456789);
  Edit(Row("Contour font Properties", "value-font-color"), ColourValueOf(wxColour(0, 255, 0)));
  // Index 1 is green, so this waits for the new colour to arrive; red at index 0 must then be 0.
  ASSERT_TRUE(PumpUntil([&] { return contour->Get_value_font_color()[1] == 255; }));
  EXPECT_EQ(contour->Get_value_font_color()[0], 0);
}

TEST_F(ContourGroups, AnEditBoxShowsItsRowsAndPutsItsFontOnTheRibbon) {
  qm::ScriptedAnswerer answers;
  Pane().ShowSvgNode(Node(u"E2"));
  // The variable row shows only once the box is bound.
  EXPECT_EQ(RowNames("Edit Box").size(), 22u);
  EXPECT_EQ(Row("Edit Box", "variable"), nullptr);
  // Expected texts for a box that is not bound: the size has six decimals, and a weight that is
  // not set stays empty and does not turn into "normal".
  const struct {
    const char *row;
    const char *value;
  } defaults[] = {
      {"interface", "false"},   {"font-family", "Arial"},     {"font-size", "20.000000"},
      {"font-style", "normal"}, {"font-weight", ""},          {"text", ""},
      {"text-color", "000000"}, {"horizontal-align", "left"}, {"vertical-align", "top"},
      {"border", "true"},       {"multiline", "false"},       {"vertical-scroll", "false"}};
  for (const auto &row : defaults)
    EXPECT_EQ(Value("Edit Box", row.row), row.value) << row.row;

  Pane().ShowSvgNode(Node(u"E1"));
  EXPECT_EQ(Value("Edit Box", "vertical-align"), "middle");
  // Showing the box is enough to colour this button, as AddEditBoxGroup passes the text colour on
  // to the ribbon.
  CRibbonColourButton *colour = m_program.Frame().GetMainRibbon()->FindColourButton(33000);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetColour(), wxColour(255, 0, 0));
  Edit(Row("Edit Box", "read-only"), wxVariant("true"));
  auto *box = static_cast<CSvgNodePgEditBox *>(Node(u"E1"));
  ASSERT_TRUE(PumpUntil([&] { return box->Get_read_only(); }));
  // No other row depends on read-only, so its row must still be there after the edit.
  EXPECT_NE(Row("Edit Box", "read-only"), nullptr) << "no rebuild";
}

// A box is bound as a text is: interface on brings the variable row, which takes the name.
TEST_F(ContourGroups, AnEditBoxIsBoundToAVariableFromItsRows) {
  auto *box = static_cast<CSvgNodePgEditBox *>(Node(u"E2"));
  Pane().ShowSvgNode(box);
  Edit(Row("Edit Box", "interface"), wxVariant("true"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Edit Box", "variable") != nullptr; }));
  EXPECT_TRUE(box->Get_interface());
  Edit(Row("Edit Box", "variable"), wxVariant("#speed"));
  ASSERT_TRUE(PumpUntil([&] { return box->Get_variable() == u"#speed"; }));
  // A second wait, because the node and the row that shows it need not change at the same moment.
  ASSERT_TRUE(PumpUntil([&] { return Value("Edit Box", "variable") == "#speed"; }));
  // Turning the interface off does more than hide the row: the variable's name must be cleared
  // from the box too.
  Edit(Row("Edit Box", "interface"), wxVariant("false"));
  ASSERT_TRUE(PumpUntil([&] { return Row("Edit Box", "variable") == nullptr; }));
  EXPECT_TRUE(box->Get_variable().IsEmpty());
}

} // namespace
} // namespace qm::test
