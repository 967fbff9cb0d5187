/*
 * Drives the category window of "pump" through its real controls and menu commands, then checks
 * what the list shows against the engine's records and the stored rows. A test writes its category
 * and definitions to the project database first, then calls Load, which creates the owner window
 * and its engine, and then OpenPump, which double-clicks the category's row. Later changes go
 * through the window or straight into the engine, and how soon the list shows the latter is part
 * of what is tested. The last test also runs the engine, so there values arrive through the
 * window's timer.
 */
#include "tutorbay/MalfunctionWindowTestSupport.h"

#include "tutorbay/MalfunctionEditors.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

namespace tutorbay {
namespace {

using test::Column;
using test::Command;
using test::RowTexts;
using test::Select;
using test::Stored;
using Strings = std::vector<std::string>;

// Zero-based list columns: in the row a, about, flow, 2, 5, 0.000000, 10, 2.5, recover, Eject, the
// live value 2.5 is at 7 and the state at 9.
constexpr int kCurrent = 7, kStatus = 9;

class MalfunctionCategoryWindow : public test::MalfunctionWindows {
protected:
  // Chooses the filter item as its close-up does.
  void Filter(CDlgMalFunction *window, int item) {
    wxComboBox *filter = window->StatusFilter();
    filter->SetSelection(item);
    // Setting the selection in code raises no event in wxWidgets, so the event is sent by hand;
    // without it the list would keep its old rows.
    wxCommandEvent event(wxEVT_COMBOBOX, filter->GetId());
    event.SetEventObject(filter);
    filter->GetEventHandler()->ProcessEvent(event);
  }
  // Usable only after Load(), since m_list is null until then.
  MalfunctionEngine &Engine() { return m_list->Engine(); }
  // Returns a copy, so a record taken earlier does not follow later state changes. The name must
  // exist in "pump", as the result is dereferenced unchecked.
  MalfunctionRecord Definition(const char16_t *name) { return *Engine().Definition(u"pump", name); }
};

TEST_F(MalfunctionCategoryWindow, AnalogRowsShowTheRampAndDigitalRowsOnlyTheFinalValue) {
  Category(u"pump");
  Define(u"a", u"analog", u"flow");
  Define(u"d", u"digital", u"amount");
  // No value is written for this variable, and the row is still expected, with 0 as its current
  // value.
  Define(u"lost", u"analog", u"nowhere");
  WriteVariable(Live(u"flow"), u"2.5");
  WriteVariable(Live(u"amount"), u"7");
  Load();
  CDlgMalFunction *window = OpenPump();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->List()->GetColumnCount(), 10);
  EXPECT_EQ(RowTexts(window->List(), 0),
            (Strings{"a", "about", "flow", "2", "5", "0.000000", "10", "2.5", "recover", "Eject"}));
  // Define stores duration 5 and initial 0 for the digital definition too, but the unfiltered fill
  // leaves both cells blank.
  EXPECT_EQ(RowTexts(window->List(), 1),
            (Strings{"d", "about", "amount", "2", "", "", "10", "7", "recover", "Eject"}));
  EXPECT_EQ(RowTexts(window->List(), 2), (Strings{"lost", "about", "nowhere", "2", "5", "0.000000",
                                                  "10", "0", "recover", "Eject"}));
  EXPECT_EQ(window->StatusFilter()->GetValue(), "All");
  EXPECT_EQ(window->StatusFilter()->GetCount(), 4u);
}

TEST_F(MalfunctionCategoryWindow, FiltersListByStateWithEveryColumnAndRowsAreColouredByState) {
  Category(u"pump");
  for (const char16_t *name : {u"a", u"b", u"c"})
    Define(name, u"analog", u"flow");
  Define(u"d", u"digital", u"amount");
  Load();
  CDlgMalFunction *window = OpenPump();
  Engine().ActivateMalfunction(Definition(u"b"));
  Engine().ActivateMalfunction(Definition(u"d"));
  // The states are now b Insert, d Pause, and a and c still Eject, so each filter below has
  // something to find.
  Engine().PauseMalfunction(Definition(u"d"));

  Filter(window, 2); // Pause
  EXPECT_EQ(Column(window->List(), 0), (Strings{"d"}));
  // A filtered fill writes all columns, so the digital row now has 0 and 0.000000 where the
  // unfiltered fill leaves blanks.
  EXPECT_EQ(RowTexts(window->List(), 0),
            (Strings{"d", "about", "amount", "2", "0", "0.000000", "10", "0", "recover", "Pause"}));
  // A malfunction inserted afterwards appears only when the filter is applied again.
  Engine().ActivateMalfunction(Definition(u"a"));
  Engine().PauseMalfunction(Definition(u"a"));
  EXPECT_EQ(Column(window->List(), 0), (Strings{"d"}));
  Filter(window, 2);
  EXPECT_EQ(Column(window->List(), 0), (Strings{"a", "d"}));
  Filter(window, 1); // Insert
  EXPECT_EQ(Column(window->List(), 0), (Strings{"b"}));
  Filter(window, 3); // Eject
  EXPECT_EQ(Column(window->List(), 0), (Strings{"c"}));
  Filter(window, 0); // All
  EXPECT_EQ(Column(window->List(), 0), (Strings{"a", "b", "c", "d"}));
  EXPECT_EQ(Column(window->List(), kStatus), (Strings{"Pause", "Insert", "Eject", "Pause"}));

  // Paused rows are green, inserted ones orange and ejected ones white; rows 0 and 3 are a and d,
  // both paused.
  const struct {
    long row;
    wxColour colour;
  } colours[] = {{0, wxColour(0, 242, 46)},
                 {1, wxColour(255, 143, 59)},
                 {2, *wxWHITE},
                 {3, wxColour(0, 242, 46)}};
  for (const auto &c : colours)
    EXPECT_EQ(window->List()->GetItemBackgroundColour(c.row), c.colour) << c.row;
}

TEST_F(MalfunctionCategoryWindow, ADefinitionAddedAndFilteredWithEjectIsListed) {
  Category(u"pump");
  Load();
  CDlgMalFunction *window = OpenPump();
  // Only a name and a variable are set here, no state, yet the definition has to match filter item
  // 3, Eject.
  MalfunctionRecord record;
  record.name = u"new";
  record.variable = u"flow";
  window->AddDefinition(record);
  Filter(window, 3);
  EXPECT_EQ(Column(window->List(), 0), (Strings{"new"}));
}

TEST_F(MalfunctionCategoryWindow, ABoolShowsItsDisplayTextsAndAnEmptyTrueTextOnlyInTheFill) {
  // The fill on opening and RefreshValues are checked separately because their texts can differ:
  // in the third case the fill gives TRUE and the refresh does not.
  const struct {
    const char16_t *trueText;
    const char16_t *value;
    const char *filled;
    const char *refreshed;
  } cases[] = {
      {u"ON", u"true", "ON", "ON"}, {u"ON", u"false", "OFF", "OFF"}, {u"", u"true", "TRUE", ""}};
  Category(u"pump");
  Load();
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::Utf16ToUtf8(c.value));
    // The name v is used by each case, so the previous definition goes first and row 0 belongs to
    // the current case. On the first pass there is nothing to remove.
    Engine().RemoveDefinition(u"pump", u"v");
    MalfunctionRecord record;
    record.category = u"pump";
    record.name = u"v";
    record.functionType = 1;
    record.variable = u"valve";
    // The definition goes straight into the engine instead of through Load, so the test supplies
    // the variable's record itself.
    record.variableRecord = Live(u"valve");
    record.trueText = c.trueText;
    record.falseText = u"OFF";
    record.state = u"Eject";
    ASSERT_TRUE(Engine().AddDefinition(record));
    WriteVariable(Live(u"valve"), c.value);
    CDlgMalFunction *window = OpenPump();
    EXPECT_EQ(test::Cell(window->List(), 0, kCurrent), c.filled);
    window->RefreshValues();
    EXPECT_EQ(test::Cell(window->List(), 0, kCurrent), c.refreshed);
    // Closing makes the next OpenPump build a new window, whose first fill is what the next case
    // checks.
    Command(window, kMenuClose);
  }
}

TEST_F(MalfunctionCategoryWindow, DeletingThreeSelectedDefinitionsLeavesTheOthers) {
  Category(u"pump");
  Category(u"other");
  for (const char16_t *name : {u"a", u"b", u"c", u"d", u"e"})
    Define(name, u"analog", u"flow");
  // Shares the name b with a definition of "pump", so a delete matching on the name alone would
  // remove this row as well.
  RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name) VALUES ('other', "
                     u"'b')");
  Load();
  CDlgMalFunction *window = OpenPump();
  // Opens an editor for a, which the deletion below has to close along with removing the row.
  Select(window->List(), {0});
  Command(window, kMenuModify);
  ASSERT_EQ(window->DefinitionEditors().count(u"a"), 1u);
  // Rows 0, 1 and 3 are a, b and d. Row numbers shift as rows go: deleting by these numbers in
  // ascending order would remove a, then c, then nothing, leaving b, d and e instead of c and e.
  Select(window->List(), {0, 1, 3});
  Command(window, kMenuDelete);
  EXPECT_EQ(Column(window->List(), 0), (Strings{"c", "e"}));
  EXPECT_EQ(Stored(u"SELECT category, name FROM malfunction_function_list ORDER BY category, name"),
            (Strings{"other|b", "pump|c", "pump|e"}));
  const auto definitions = Engine().FindCategory(u"pump");
  ASSERT_TRUE(definitions);
  EXPECT_EQ(definitions->size(), 2u);
  EXPECT_TRUE(window->DefinitionEditors().empty());
}

TEST_F(MalfunctionCategoryWindow, ActionsWithoutASelectedRowSayNothingIsSelected) {
  Category(u"pump");
  Define(u"a", u"analog", u"flow");
  Load();
  CDlgMalFunction *window = OpenPump();
  Select(window->List(), {});
  for (int command : {kMenuInsert, kMenuPause, kMenuEject, kMenuDelete}) {
    SCOPED_TRACE(command);
    // Counting from here shows that each command adds exactly one message box, not merely that the
    // text appeared at some time.
    const std::size_t before = m_answerer.Messages().size();
    Command(window, command);
    const Strings boxes = test::Boxes(m_answerer);
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back(), "No items were selected");
  }
  EXPECT_EQ(window->List()->GetItemCount(), 1);
  EXPECT_TRUE(window->AnalogInserts().empty());
}

TEST_F(MalfunctionCategoryWindow, TheMenuGraysRowCommandsWithoutASelection) {
  Category(u"pump");
  Define(u"a", u"analog", u"flow");
  Load();
  CDlgMalFunction *window = OpenPump();
  for (bool selected : {false, true}) {
    Select(window->List(), selected ? std::vector<long>{0} : std::vector<long>{});
    // Built anew for each selection, because the enabled state is settled when the menu is
    // created. Add and Close need no row and stay enabled.
    std::unique_ptr<wxMenu> menu(window->CreateContextMenu());
    EXPECT_EQ(menu->GetTitle(), "MalFunction");
    for (int id : {kMenuInsert, kMenuPause, kMenuEject, kMenuModify, kMenuDelete})
      EXPECT_EQ(menu->IsEnabled(id), selected) << id;
    for (int id : {kMenuAdd, kMenuClose})
      EXPECT_TRUE(menu->IsEnabled(id)) << id;
  }
}

TEST_F(MalfunctionCategoryWindow, InsertOpensTheDialogByTheVariablesTypeNotTheFunctionType) {
  const struct {
    const char16_t *type;
    const char16_t *variable;
    bool digitalDialog;
  } cases[] = {{u"analog", u"valve", true},
               {u"digital", u"valve", true},
               {u"analog", u"flow", false},
               {u"digital", u"amount", false}};
  Category(u"pump");
  int n = 0;
  for (const auto &c : cases) {
    CString name;
    // Numbering the names m0 to m3 ties each definition to its entry in cases, which the checks
    // below look up by the same index.
    name.Format(u"m%d", n++);
    Define(name, c.type, c.variable);
  }
  Load();
  CDlgMalFunction *window = OpenPump();
  Select(window->List(), {0, 1, 2, 3});
  Command(window, kMenuInsert);
  for (int i = 0; i < 4; ++i) {
    CString name;
    name.Format(u"m%d", i);
    // Each name must be in one map and missing from the other: m0 is an analog function on valve,
    // yet belongs to the digital dialogs.
    EXPECT_EQ(window->DigitalInserts().count(name), cases[i].digitalDialog ? 1u : 0u) << i;
    EXPECT_EQ(window->AnalogInserts().count(name), cases[i].digitalDialog ? 0u : 1u) << i;
  }
  // A double click opens the row's dialog as Insert does.
  Command(window, kMenuClose);
  // The old pointer must not be used after the close. The new window starts without insert
  // dialogs, so the single one counted below comes from the double click.
  window = OpenPump();
  test::Activate(window->List(), 2);
  EXPECT_EQ(window->AnalogInserts().size(), 1u);
  EXPECT_EQ(window->AnalogInserts().count(u"m2"), 1u);
}

TEST_F(MalfunctionCategoryWindow, OpeningAnOpenEditorAgainBringsTheFirstForward) {
  Category(u"pump");
  Define(u"a", u"analog", u"flow");
  Define(u"b", u"digital", u"valve");
  Load();
  CDlgMalFunction *window = OpenPump();
  // Editors are children of the window, so this count of its own controls is the base: one Modify
  // editor and two insert dialogs must make it before + 3, even after each command is repeated.
  const std::size_t before = window->GetChildren().size();
  Select(window->List(), {0});
  Command(window, kMenuModify);
  ASSERT_EQ(window->DefinitionEditors().size(), 1u);
  CDlgMalFunctionInfo *modify = window->DefinitionEditors().at(u"a");
  // Hidden first, so that being shown afterwards proves the second Modify brought this same editor
  // back.
  modify->Hide();
  Command(window, kMenuModify);
  EXPECT_EQ(window->DefinitionEditors().size(), 1u);
  EXPECT_EQ(window->DefinitionEditors().at(u"a"), modify);
  EXPECT_TRUE(modify->IsShown());

  Select(window->List(), {0, 1});
  Command(window, kMenuInsert);
  wxWindow *analog = window->AnalogInserts().at(u"a");
  wxWindow *digital = window->DigitalInserts().at(u"b");
  Command(window, kMenuInsert);
  EXPECT_EQ(window->AnalogInserts().at(u"a"), analog);
  EXPECT_EQ(window->DigitalInserts().at(u"b"), digital);
  // Every editor made is one the window keeps: no second, unregistered one.
  EXPECT_EQ(window->GetChildren().size(), before + 3);

  // A new definition has no name to register its editor under, so each Add opens another one under
  // a numbered key, info0 and then info1.
  Command(window, kMenuAdd);
  Command(window, kMenuAdd);
  EXPECT_EQ(window->DefinitionEditors().count(u"info0"), 1u);
  EXPECT_EQ(window->DefinitionEditors().count(u"info1"), 1u);

  // The editors' Close buttons close them through their closing messages.
  test::Click(modify, wxID_CANCEL);
  test::Click(analog, wxID_CANCEL);
  test::Click(digital, wxID_CANCEL);
  // Alive only compares the pointer with wxWidgets' window lists, so it can be asked about a
  // dialog already destroyed or waiting for deletion.
  EXPECT_FALSE(test::Alive(modify));
  EXPECT_FALSE(test::Alive(analog));
  // The two left are info0 and info1 from Add.
  EXPECT_EQ(window->DefinitionEditors().size(), 2u);
  EXPECT_TRUE(window->AnalogInserts().empty());
  EXPECT_TRUE(window->DigitalInserts().empty());
  // Closing the window closes the rest.
  window->Close();
  EXPECT_EQ(m_list->CategoryWindow(u"pump"), nullptr);
}

TEST_F(MalfunctionCategoryWindow, PauseAndEjectShowTheDefinitionsState) {
  Category(u"pump");
  Define(u"a", u"analog", u"flow");
  Load();
  CDlgMalFunction *window = OpenPump();
  // Activated in the engine, not through an insert dialog, so the test depends only on the
  // window's Pause and Eject commands.
  Engine().ActivateMalfunction(Definition(u"a"));
  Select(window->List(), {0});
  Command(window, kMenuPause);
  EXPECT_EQ(test::Cell(window->List(), 0, kStatus), "Pause");
  EXPECT_EQ(window->List()->GetItemBackgroundColour(0), wxColour(0, 242, 46));
  Command(window, kMenuEject);
  EXPECT_EQ(test::Cell(window->List(), 0, kStatus), "Eject");
  EXPECT_TRUE(Engine().Categories().at(u"pump").active.empty());
}

} // namespace
} // namespace tutorbay

namespace tutorbay {
namespace {

using MalfunctionCategoryWindowRunning = MalfunctionCategoryWindow;

// The alias gives this test a suite name of its own while keeping the same fixture.
TEST_F(MalfunctionCategoryWindowRunning, TheTimerShowsTheEnginesValuesAndStopShowsTheEnd) {
  Category(u"pump");
  RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name, function_type, "
                     u"recover, variable, delay, duration, initial, final, min_value, max_value) "
                     u"VALUES ('pump', 'r', 'analog', 'recover', 'amount', '0', '0', '0', '7', "
                     u"'0', '10')");
  // Starts at 1, so the 7 awaited below can only come from the malfunction, which has delay 0,
  // duration 0 and final value 7.
  WriteVariable(Live(u"amount"), u"1");
  Load();
  CDlgMalFunction *window = OpenPump();
  Select(window->List(), {0});
  Command(window, kMenuInsert);
  ASSERT_EQ(window->AnalogInserts().size(), 1u);
  test::Click(window->AnalogInserts().begin()->second, wxID_OK);
  // Checked before Start: with no delay or duration the malfunction ends soon after the engine
  // runs, and its state returns to Eject.
  EXPECT_EQ(m_list->Engine().Definition(u"pump", u"r")->state, CString(u"Insert"));
  ASSERT_TRUE(m_list->Engine().Start(5));
  // The window's own timer brings the final value up while the runtime runs.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    // The wait pumps events, without which the window's timer could not fire, and holds until
    // value and state are both up to date.
    return test::Cell(window->List(), 0, kCurrent) == "7" &&
           test::Cell(window->List(), 0, kStatus) == "Eject";
  }));
  // The ended malfunction writes no more; its definition paused, then the engine stopped: the
  // window shows the end.
  m_list->Engine().PauseMalfunction(*m_list->Engine().Definition(u"pump", u"r"));
  // The pause went to the engine directly, so the list is refilled here to show it at once.
  window->FillList();
  EXPECT_EQ(test::Cell(window->List(), 0, kStatus), "Pause");
  // Stopped through the owner window, not the engine, and with no FillList afterwards: this call
  // itself must turn the shown Pause into Eject.
  m_list->StopMalfunctionThread();
  EXPECT_FALSE(m_list->Engine().IsRunning());
  EXPECT_EQ(test::Cell(window->List(), 0, kStatus), "Eject");
  EXPECT_TRUE(m_list->Engine().Categories().at(u"pump").active.empty());
}

} // namespace
} // namespace tutorbay
