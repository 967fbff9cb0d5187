/*
 * Drives the event-trigger window and its editors through their real controls, then compares the
 * same change in the list rows, the stored trigger_list table and the engine's records. The first
 * fixture opens the window directly and lets tests call the engine by hand, while the derived one
 * goes through the library's entry points with the engine running. Helpers set a control and
 * process its event, so the window's own handlers do the work. The usual path is Open, Create,
 * Enter and then checks. Open must come first, because the other helpers use the window pointer it
 * sets.
 */
#include "tutorbay/MalfunctionWindowTestSupport.h"

#include "tutorbay/InstructorWindows.h"
#include "tutorbay/TriggerWindows.h"
#include "tutorbay/Tutorbay.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <gtest/gtest.h>

namespace tutorbay {
namespace {

using test::Click;
using test::ComboOf;
using test::EditOf;
using test::RowTexts;
using test::Select;
using test::Stored;
using test::TextOf;
using test::Type;
using Strings = std::vector<std::string>;

// Control ids of the window's buttons. Tests reach the controls through these numbers, so they
// have to match the ids the window gives its buttons.
constexpr int kInsert = 10047, kEject = 1038, kActivate = 10027, kCreate = 10026, kModify = 1076,
              kDelete = 10028;
constexpr int kName = 10031, kDescription = 1039, kCondition = 1040, kLeft = 10033, kSymbol = 10035,
              kRight = 10037, kCommandType = 1083, kVariable = 1084, kDelay = 1086,
              kDuration = 1087, kInitial = 1063, kFinal = 1088, kCategory = 1089,
              kMalfunction = 1091;

// The rows come back in insertion order, one string each, with the columns joined by a bar. A NULL
// column reads as a tilde and empty text as nothing, so the expected strings tell the two apart.
const char16_t *kStoredTriggers =
    u"SELECT Name, Description, condition_left, condition_symbol, condition_right, "
    u"command_type, variable, malfunction_category, malfunction_name, delay, duration, "
    u"setvalue, initial, final FROM trigger_list ORDER BY rowid";

// SetSelection changes the combo without sending an event, so the event is built and processed
// here. Without it, the dialog would not react to the new choice.
void Choose(wxWindow *dialog, int id, int item) {
  wxComboBox *combo = ComboOf(dialog, id);
  combo->SetSelection(item);
  wxCommandEvent event(wxEVT_COMBOBOX, id);
  event.SetEventObject(combo);
  combo->GetEventHandler()->ProcessEvent(event);
}

// As with the combo, SetValue sends nothing. The event carries the new state in its integer, which
// is where IsChecked reads it.
void Check(wxWindow *dialog, int id, bool checked) {
  auto *box = static_cast<wxCheckBox *>(dialog->FindWindow(id));
  box->SetValue(checked);
  wxCommandEvent event(wxEVT_CHECKBOX, id);
  event.SetEventObject(box);
  event.SetInt(checked);
  box->GetEventHandler()->ProcessEvent(event);
}

// Holds the window under test. The pointer stays null until a test opens a window, and the
// teardown depends on that to know whether there is anything to close.
class TriggerWindows : public test::MalfunctionWindows {
protected:
  // Editors go first, while the window they report to still exists, and the engine is stopped
  // before its owner is destroyed. The registry's malfunction list is reset because a test may
  // have pointed it at the fixture's own list, which must not stay registered after the base
  // teardown.
  void TearDown() override {
    if (m_window) {
      m_window->CloseTriggerEditors();
      m_window->Engine().Stop();
      m_window->Destroy();
    }
    Registry().malfunctionList = nullptr;
    MalfunctionWindows::TearDown();
  }
  // Rows already in the table must be inserted before this call, since the load happens here.
  // Destroying the window is left to the teardown.
  CDlgEventTrigger *Open() {
    m_window = new CDlgEventTrigger(m_frame);
    m_window->LoadTriggers();
    m_window->Show();
    return m_window;
  }
  // A new editor from Create.
  CDlgAddTrigger *Create() {
    // Finds the new editor by its key, as the click returns nothing. Only keys starting with the
    // ten letters of "addtrigger" count, so an editor opened by Modify, keyed by its trigger's
    // name, is passed over. The last match in map order wins: with addtrigger0 still open, a
    // second call gives addtrigger1. The result is null if no key matches.
    const std::size_t before = m_window->Editors().size();
    Click(m_window, kCreate);
    EXPECT_EQ(m_window->Editors().size(), before + 1);
    CDlgAddTrigger *created = nullptr;
    for (const auto &[key, editor] : m_window->Editors())
      if (key.View().substr(0, 10) == u"addtrigger")
        created = editor;
    return created;
  }
  // Fills and confirms an editor; kind 1, 2 or 3, with "level > 10" as condition when asked.
  void Enter(CDlgAddTrigger *editor, const char *name, int kind, bool condition,
             const char *description = "d") {
    // The box is ticked before the operands are typed, because both fields are locked until then;
    // the symbol keeps its default ">". Combo items count from 0, so kind 2 picks item 1. Kind 3
    // has its variable field locked and skips it. Fields not touched here keep what the test
    // entered earlier, such as a final value.
    Type(editor, kName, name);
    Type(editor, kDescription, description);
    if (condition) {
      Check(editor, kCondition, true);
      Type(editor, kLeft, "level");
      Type(editor, kRight, "10");
    }
    Choose(editor, kCommandType, kind - 1);
    if (kind != 3)
      Type(editor, kVariable, "flow");
    Click(editor, wxID_OK);
  }
  // Selects the row and then sends the selection event with its index, which is what lets the
  // buttons follow the selected trigger.
  void SelectRow(long row) {
    Select(m_window->List(), {row});
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, m_window->List()->GetId());
    event.SetEventObject(m_window->List());
    event.m_itemIndex = row;
    m_window->List()->GetEventHandler()->ProcessEvent(event);
  }

  CDlgEventTrigger *m_window = nullptr;
};

TEST_F(TriggerWindows, TheEditorStartsWithItsDefaultsAndLocksFieldsPerCommandType) {
  Open();
  CDlgAddTrigger *editor = Create();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetTitle(), "Create Event Trigger");
  EXPECT_EQ(editor->FindWindow(wxID_OK)->GetLabel(), "Create");
  wxComboBox *symbol = ComboOf(editor, kSymbol);
  ASSERT_EQ(symbol->GetCount(), 6u);
  EXPECT_EQ(symbol->GetValue(), ">");
  EXPECT_EQ(symbol->GetString(5), "!=");
  EXPECT_FALSE(symbol->IsEnabled());
  EXPECT_FALSE(EditOf(editor, kLeft)->IsEditable());
  EXPECT_FALSE(EditOf(editor, kRight)->IsEditable());
  EXPECT_EQ(ComboOf(editor, kCommandType)->GetValue(), "Set Value Analog");
  for (int id : {kDelay, kDuration, kInitial})
    EXPECT_EQ(TextOf(editor, id), "0") << id;
  EXPECT_EQ(TextOf(editor, kFinal), "100");
  Check(editor, kCondition, true);
  EXPECT_TRUE(symbol->IsEnabled());
  EXPECT_TRUE(EditOf(editor, kLeft)->IsEditable());
  Check(editor, kCondition, false);
  EXPECT_FALSE(EditOf(editor, kRight)->IsEditable());

  // The editor starts on type 0, so the table visits 1 and 2 first and returns to 0 last. That
  // proves fields are unlocked again as well as locked. Delay has no column of its own because it
  // follows the variable field.
  const struct {
    int type;
    bool variable, duration, initial, finalValue, lists;
  } fields[] = {{1, true, false, false, true, false},
                {2, false, false, false, false, true},
                {0, true, true, true, true, false}};
  for (const auto &f : fields) {
    SCOPED_TRACE(f.type);
    Choose(editor, kCommandType, f.type);
    EXPECT_EQ(EditOf(editor, kVariable)->IsEditable(), f.variable);
    EXPECT_EQ(EditOf(editor, kDelay)->IsEditable(), f.variable);
    EXPECT_EQ(EditOf(editor, kDuration)->IsEditable(), f.duration);
    EXPECT_EQ(EditOf(editor, kInitial)->IsEditable(), f.initial);
    EXPECT_EQ(EditOf(editor, kFinal)->IsEditable(), f.finalValue);
    EXPECT_EQ(ComboOf(editor, kCategory)->IsEnabled(), f.lists);
    EXPECT_EQ(ComboOf(editor, kMalfunction)->IsEnabled(), f.lists);
  }
}

TEST_F(TriggerWindows, CreatedTriggersShowAndStoreTheirCommandsColumns) {
  Category(u"pump");
  Define(u"a", u"analog", u"amount");
  Define(u"b", u"digital", u"valve");
  Load();
  Registry().malfunctionList = m_list;
  WriteVariable(Live(u"flow"), u"1.5");
  Open();
  Enter(Create(), "ramp", 1, true);
  Enter(Create(), "set", 2, false);
  CDlgAddTrigger *editor = Create();
  // The type is chosen here, ahead of Enter, so that the category and malfunction lists are
  // enabled for the choices below. Enter picks the same type again, and the expected row shows
  // that those choices survive it.
  Choose(editor, kCommandType, 2);
  ASSERT_EQ(ComboOf(editor, kCategory)->GetValue(), "pump");
  Choose(editor, kCategory, 0);
  ASSERT_EQ(ComboOf(editor, kMalfunction)->GetCount(), 2u);
  Choose(editor, kMalfunction, 1);
  Enter(editor, "fault", 3, false);
  EXPECT_TRUE(m_window->Editors().empty());

  wxListCtrl *list = m_window->List();
  ASSERT_EQ(list->GetItemCount(), 3);
  // The condition cell joins left, symbol and right with spaces, so a trigger without a condition
  // shows just two spaces. The ninth cell is the live value: 1.5 was written to flow before the
  // window opened.
  EXPECT_EQ(RowTexts(list, 0), (Strings{"ramp", "d", "level > 10", "flow", "0", "0", "0.000000",
                                        "100", "1.5", "Eject", "0"}));
  EXPECT_EQ(RowTexts(list, 1),
            (Strings{"set", "d", "  ", "flow", "0", "", "", "100", "1.5", "Eject", "0"}));
  // Malfunction b supplies the variable shown, valve. The delay 2 and final 10 are not the
  // editor's defaults of 0 and 100, and the stored row below keeps NULL for both.
  EXPECT_EQ(RowTexts(list, 2),
            (Strings{"fault", "d", "  ", "valve", "2", "", "", "10", "FALSE", "Eject", "0"}));
  // Columns a command type does not use are stored as NULL, while an absent condition is stored as
  // three empty texts. The digital trigger therefore has a tilde for duration and initial but a
  // plain 0 for delay.
  EXPECT_EQ(Stored(kStoredTriggers),
            (Strings{"ramp|d|level|>|10|set value analog|flow|~|~|0|0|~|0.000000|100",
                     "set|d||||set value digital|flow|~|~|0|~|~|~|100",
                     "fault|d||||malfunction|~|pump|b|~|~|~|~|~"}));
  // Comparing addresses shows that the names typed in the editor were resolved to the live
  // variables themselves, not merely kept as text.
  const auto records = m_window->Engine().Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records.at(u"ramp").hasCondition);
  EXPECT_EQ(records.at(u"ramp").left.pValue, Live(u"level").pValue);
  EXPECT_EQ(records.at(u"ramp").command.descriptor.pValue, Live(u"flow").pValue);
  EXPECT_EQ(records.at(u"fault").command.malfunctionName, CString(u"b"));
}

TEST_F(TriggerWindows, TheButtonsFollowTheSelectedTriggersCondition) {
  Open();
  Enter(Create(), "cond", 2, true);
  Enter(Create(), "free", 2, false);
  wxWindow *insert = m_window->FindWindow(kInsert);
  wxWindow *eject = m_window->FindWindow(kEject);
  wxWindow *activate = m_window->FindWindow(kActivate);
  EXPECT_TRUE(insert->IsShown());
  EXPECT_FALSE(activate->IsShown());
  // Row 1 is visited twice so that the buttons are seen to swap in both directions. A trigger with
  // a condition offers Insert and Eject; one without offers Activate in their place.
  const struct {
    long row;
    bool condition;
  } cases[] = {{1, false}, {0, true}, {1, false}};
  for (const auto &c : cases) {
    SelectRow(c.row);
    EXPECT_EQ(insert->IsShown(), c.condition) << c.row;
    EXPECT_EQ(eject->IsShown(), c.condition) << c.row;
    EXPECT_EQ(activate->IsShown(), !c.condition) << c.row;
  }
  Click(m_window, kActivate);
  EXPECT_EQ(test::Cell(m_window->List(), 1, 9), "Insert");
  EXPECT_TRUE(m_window->Engine().Records().at(u"free").inserted);
  // The row colour tells the states apart: this one for an active trigger without a condition,
  // another for an inserted one with a condition, and grey once ejected.
  EXPECT_EQ(m_window->List()->GetItemBackgroundColour(1), wxColour(129, 200, 97));
  SelectRow(0);
  Click(m_window, kInsert);
  EXPECT_EQ(m_window->List()->GetItemBackgroundColour(0), wxColour(255, 192, 0));
  Click(m_window, kEject);
  EXPECT_EQ(test::Cell(m_window->List(), 0, 9), "Eject");
  EXPECT_FALSE(m_window->Engine().Records().at(u"cond").inserted);
  EXPECT_EQ(m_window->List()->GetItemBackgroundColour(0), wxColour(160, 160, 160));

  // With nothing selected, each of these buttons must raise exactly one message and change
  // nothing, so both rows are still listed at the end, even after Delete.
  Select(m_window->List(), {});
  for (int button : {kInsert, kEject, kActivate, kDelete}) {
    const std::size_t before = m_answerer.Messages().size();
    Click(m_window, button);
    ASSERT_EQ(m_answerer.Messages().size(), before + 1) << button;
    EXPECT_EQ(test::Boxes(m_answerer).back(), "No items were selected");
  }
  EXPECT_EQ(m_window->List()->GetItemCount(), 2);
}

TEST_F(TriggerWindows, TheStatusFilterListsTheMatchingTriggersWhenChosen) {
  Open();
  Enter(Create(), "c", 2, true);
  Enter(Create(), "a", 2, true);
  Enter(Create(), "b", 2, false);
  m_window->Engine().Activate(u"a");
  // Item 1 lists inserted triggers, item 2 ejected ones, item 3 those without a condition, and
  // item 0 all of them. Trigger b is ejected and has no condition, so it appears under both 2 and
  // 3. Choosing an item refills the list in name order, although the triggers were created as c,
  // a, b.
  const struct {
    int item;
    Strings names;
  } cases[] = {{2, {"b", "c"}}, {1, {"a"}}, {3, {"b"}}, {0, {"a", "b", "c"}}};
  for (const auto &c : cases) {
    Choose(m_window, 1082, c.item);
    EXPECT_EQ(test::Column(m_window->List(), 0), c.names) << c.item;
  }
  // The filter is applied at the moment of choice. Trigger b becomes active afterwards, yet it
  // stays in the ejected listing until an item is chosen again.
  Choose(m_window, 1082, 2);
  m_window->Engine().Activate(u"b");
  EXPECT_EQ(test::Column(m_window->List(), 0), (Strings{"b", "c"}));
}

TEST_F(TriggerWindows, ARepeatedNameKeepsTheFirstRecordAndDeleteRemovesEveryStoredRow) {
  RunInstructorQuery(u"INSERT INTO trigger_list (Name, command_type, variable, final) VALUES "
                     u"('other', 'set value digital', 'flow', '1')");
  Open();
  EXPECT_EQ(test::Column(m_window->List(), 9), (Strings{"Eject"}));
  // Both confirmations add a list row and a stored row, but the engine's table holds one record
  // per name and keeps the first.
  Enter(Create(), "hot", 2, false, "first");
  Enter(Create(), "hot", 1, false, "second");
  EXPECT_EQ(test::Column(m_window->List(), 0), (Strings{"other", "hot", "hot"}));
  EXPECT_EQ(Stored(u"SELECT Name, Description FROM trigger_list ORDER BY rowid"),
            (Strings{"other|~", "hot|first", "hot|second"}));
  EXPECT_EQ(m_window->Engine().Records().at(u"hot").description, CString(u"first"));

  // Delete works by name in the table and the engine, so both stored "hot" rows and the record go.
  // In the list only the selected row is removed, which leaves the second "hot" row.
  SelectRow(1);
  Click(m_window, kDelete);
  EXPECT_EQ(test::Column(m_window->List(), 0), (Strings{"other", "hot"}));
  EXPECT_EQ(Stored(u"SELECT Name FROM trigger_list"), (Strings{"other"}));
  EXPECT_EQ(m_window->Engine().Records().count(u"hot"), 0u);
}

TEST_F(TriggerWindows, LoadedTriggersAreListedEjectedInStoredOrderARepeatedNameOnce) {
  // The names are stored out of alphabetical order, so listing zeta before alpha proves that the
  // stored order is used. The second zeta is dropped and the first description kept.
  for (const char16_t *row : {u"('zeta', 'first')", u"('alpha', 'a')", u"('zeta', 'second')"})
    RunInstructorQuery(CString(u"INSERT INTO trigger_list (Name, Description) VALUES ") + row);
  Open();
  EXPECT_EQ(test::Column(m_window->List(), 0), (Strings{"zeta", "alpha"}));
  EXPECT_EQ(test::Column(m_window->List(), 1), (Strings{"first", "a"}));
  EXPECT_EQ(test::Column(m_window->List(), 9), (Strings{"Eject", "Eject"}));
}

TEST_F(TriggerWindows, ModifyShowsTheTriggerEjectsItAndKeepsItsCount) {
  RunInstructorQuery(u"INSERT INTO trigger_list (Name, Description, condition_left, "
                     u"condition_symbol, condition_right, command_type, variable, delay, final) "
                     u"VALUES ('hot', 'old', 'level', '>=', '10', 'set value digital', 'flow', "
                     u"'0', '5')");
  // 11 meets the condition "level >= 10", so the trigger can fire. Passes are run by hand in the
  // loop below because this test does not start the engine's thread.
  WriteVariable(Live(u"level"), u"11");
  Open();
  m_window->Engine().Activate(u"hot");
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    m_window->Engine().RunPass();
    return m_window->Engine().Records().at(u"hot").activateCount == 1;
  }));
  m_window->Engine().Activate(u"hot");
  // Updates the count and value cells at once, without waiting for the window's timer. The value
  // is 5 because the fired trigger wrote its final value to flow.
  m_window->RefreshList();
  EXPECT_EQ(test::Cell(m_window->List(), 0, 10), "1");
  EXPECT_EQ(test::Cell(m_window->List(), 0, 8), "5");

  SelectRow(0);
  Click(m_window, kModify);
  // A Modify editor is keyed by the trigger's name, which is how a second Modify finds the one
  // already open.
  ASSERT_EQ(m_window->Editors().count(u"hot"), 1u);
  CDlgAddTrigger *editor = m_window->Editors().at(u"hot");
  EXPECT_EQ(editor->GetTitle(), "Modify trigger - hot");
  EXPECT_EQ(editor->FindWindow(wxID_OK)->GetLabel(), "Modify");
  EXPECT_FALSE(EditOf(editor, kName)->IsEditable());
  EXPECT_TRUE(static_cast<wxCheckBox *>(editor->FindWindow(kCondition))->GetValue());
  EXPECT_EQ(ComboOf(editor, kSymbol)->GetValue(), ">=");
  EXPECT_EQ(ComboOf(editor, kCommandType)->GetValue(), "Set Value Digital");
  EXPECT_EQ(TextOf(editor, kFinal), "5");
  EXPECT_FALSE(EditOf(editor, kDuration)->IsEditable());

  // A second Modify brings the open editor forward.
  editor->Hide();
  // The editor was hidden first, so finding it shown afterwards proves that this click brought it
  // back and did not create another.
  Click(m_window, kModify);
  EXPECT_EQ(m_window->Editors().size(), 1u);
  EXPECT_EQ(m_window->Editors().at(u"hot"), editor);
  EXPECT_TRUE(editor->IsShown());

  Type(editor, kDescription, "new");
  // Going from digital to analog unlocks the duration field, so the type has to change before the
  // duration is typed.
  Choose(editor, kCommandType, 0);
  Type(editor, kDuration, "3");
  Click(editor, wxID_OK);
  EXPECT_TRUE(m_window->Editors().empty());
  // Modifying replaces the description and command but carries the activation count over, and
  // leaves the trigger ejected.
  const TriggerRecord record = m_window->Engine().Records().at(u"hot");
  EXPECT_FALSE(record.inserted);
  EXPECT_EQ(record.activateCount, 1);
  EXPECT_EQ(record.command.kind, 1);
  EXPECT_EQ(RowTexts(m_window->List(), 0), (Strings{"hot", "new", "level >= 10", "flow", "0", "3",
                                                    "0.000000", "5", "5", "Eject", "1"}));
  // The stored row is updated in place, so there is still one. Its category and malfunction name
  // are now empty text, where a newly created trigger has NULL.
  EXPECT_EQ(Stored(kStoredTriggers),
            (Strings{"hot|new|level|>=|10|set value analog|flow|||0|3|~|0.000000|5"}));
}

TEST_F(TriggerWindows, EditorsAreKeyedAndTheirCancelClosesThem) {
  Open();
  CDlgAddTrigger *first = Create();
  CDlgAddTrigger *second = Create();
  EXPECT_EQ(first->Key(), CString(u"addtrigger0"));
  EXPECT_EQ(second->Key(), CString(u"addtrigger1"));
  // Cancel and Close must both take the editor out of the map. After this click the first pointer
  // is used only to ask whether that window is still alive.
  Click(first, wxID_CANCEL);
  EXPECT_EQ(m_window->Editors().size(), 1u);
  EXPECT_FALSE(test::Alive(first));
  EXPECT_EQ(m_window->List()->GetItemCount(), 0);
  second->Close();
  EXPECT_TRUE(m_window->Editors().empty());
  // Cancel on the main window only hides it. The teardown still uses the pointer, so the window
  // has to outlive this click.
  Click(m_window, wxID_CANCEL);
  EXPECT_FALSE(m_window->IsShown());
}

} // namespace
} // namespace tutorbay

namespace tutorbay {
namespace {

// The project's own event-trigger window, from the library's entry points, engines running.
class TriggerEndToEnd : public TriggerWindows {
protected:
  // The pointer is cleared first because this window came from the registry, not from Open; the
  // base teardown then leaves it alone. The project is closed before that teardown runs, and the
  // engine period is raised again from the 5 used by the test.
  void TearDown() override {
    m_window = nullptr;
    Instructor_Project_Close();
    SetEnginePeriod(1000);
    TriggerWindows::TearDown();
  }
};

TEST_F(TriggerEndToEnd, ACreatedAndInsertedTriggerFiresAndItsRowShowsIt) {
  CloseInstructorDatabase();
  // Starting at 0 keeps "level > 10" false while the trigger is created and inserted.
  WriteVariable(Live(u"level"), u"0");
  Instructor_Project_Init(m_frame);
  ShowEventTrigger();
  m_window = Registry().eventTrigger;
  ASSERT_NE(m_window, nullptr);
  ASSERT_TRUE(m_window->IsShown());
  CDlgAddTrigger *editor = Create();
  ASSERT_NE(editor, nullptr);
  // Enter does not touch the final value or the delay, so what is typed here reaches the stored
  // row and later the variable.
  Type(editor, kFinal, "12");
  Type(editor, kDelay, "0");
  Enter(editor, "e2e", 2, true);
  EXPECT_EQ(Stored(u"SELECT Name, command_type, variable, final FROM trigger_list"),
            (Strings{"e2e|set value digital|flow|12"}));
  SelectRow(0);
  Click(m_window, kInsert);
  // The condition holds before the engine runs: the test writes no variable the engine reads.
  WriteVariable(Live(u"level"), u"11");
  SetEnginePeriod(5);
  Instructor_Thread_Start();
  // The window's timer shows the fired trigger: its count, state and the value it set.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return test::Cell(m_window->List(), 0, 10) == "1" && test::Cell(m_window->List(), 0, 8) == "12";
  }));
  EXPECT_EQ(test::Cell(m_window->List(), 0, 9), "Insert");
  // Reads the variable itself, so the test does not rest on the list cell alone.
  EXPECT_EQ(FormatElementValue(Live(u"flow").pValue, 1), CString(u"12"));
  // Nothing is pumped between the stop and the check, so the row must already show the ejected
  // state when this call returns.
  Instructor_Thread_Stop();
  EXPECT_EQ(test::Cell(m_window->List(), 0, 9), "Eject");
}

} // namespace
} // namespace tutorbay
