/*
 * Tests the malfunction editors through the category window that opens them, using typed text,
 * chosen items and button clicks instead of direct calls to their handlers. All but the creation
 * test write definition rows to the database, load them, open the "pump" category and then open a
 * dialog with a menu command on a selected row. What OK did is read back from the engine's
 * records, the stored rows and the list's cells. Rows have to be written before Load, and the
 * selection made before the menu command.
 */
#include "tutorbay/MalfunctionWindowTestSupport.h"

#include "tutorbay/MalfunctionEditors.h"

#include <gtest/gtest.h>

namespace tutorbay {
namespace {

using test::ComboOf;
using test::Command;
using test::EditOf;
using test::Select;
using test::Stored;
using test::TextOf;
using test::Type;
using Strings = std::vector<std::string>;

class MalfunctionEditors : public test::MalfunctionWindows {
protected:
  void SetUp() override {
    MalfunctionWindows::SetUp();
    Category(u"pump");
  }
  // Chooses the combo box's text as typing and closing it up does.
  static void Choose(wxWindow *dialog, int id, const char *text) {
    wxComboBox *combo = ComboOf(dialog, id);
    // SetValue sends no selection event, so one is made by hand; without it the definition editor
    // would not lock or unlock its duration and initial fields.
    combo->SetValue(wxString::FromUTF8(text));
    wxCommandEvent event(wxEVT_COMBOBOX, id);
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
  }
  // Open dialogs are keyed by malfunction name. The result is null when the command opened no
  // dialog of this kind, so callers assert on it before use.
  CDlgMalfunctionInsert *OpenAnalogInsert(CDlgMalFunction *window, const char16_t *name) {
    Select(window->List(), {FindListRow(window->List(), name)});
    Command(window, kMenuInsert);
    const auto found = window->AnalogInserts().find(name);
    return found == window->AnalogInserts().end() ? nullptr : found->second;
  }
  // Works on a copy of the active map and returns the record by value, so the result stays valid
  // when the engine changes afterwards. An empty result means that the malfunction is not
  // inserted.
  std::optional<MalfunctionRecord> Active(const char16_t *name) {
    const auto active = m_list->Engine().Categories().at(u"pump").active;
    const auto found = active.find(name);
    if (found == active.end())
      return std::nullopt;
    return found->second;
  }
};

TEST_F(MalfunctionEditors, TheAnalogInsertionTakesValuesWithinTheRangeBoundsIncluded) {
  // The third case tests the initial value alone, as its final value of 1 is in range. The two
  // cases with bounds 0 and 0 show that such a range admits only 0 and is not taken as unlimited.
  const struct {
    const char16_t *minimum;
    const char16_t *maximum;
    const char *initial;
    const char *finalValue;
    const char *refusal; // empty: inserted
  } cases[] = {
      {u"0", u"100", "0", "100", ""},
      {u"0", u"100", "0", "100.5", "입력한 Final value 값이 최소값 최대값의 범위를 벗어났습니다."},
      {u"0", u"100", "100.5", "1",
       "입력한 Initial value 값이 최소값 최대값의 범위를 벗어났습니다."},
      {u"0", u"100", "-1", "1", "입력한 Initial value 값이 최소값 최대값의 범위를 벗어났습니다."},
      {u"0", u"0", "0", "0", ""},
      {u"0", u"0", "0", "0.5", "입력한 Final value 값이 최소값 최대값의 범위를 벗어났습니다."},
  };
  int n = 0;
  for (const auto &c : cases) {
    CString name;
    name.Format(u"m%d", n++);
    // The stored delay is 1 and the dialog later enters 3, which tells the inserted record from
    // the definition.
    RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name, function_type, "
                       u"recover, variable, delay, duration, initial, final, min_value, "
                       u"max_value) VALUES ('pump', ?, 'analog', 'recover', 'flow', '1', '4', "
                       u"'0', '0', ?, ?)",
                       {name, CString(c.minimum), CString(c.maximum)});
  }
  Load();
  CDlgMalFunction *window = OpenPump();
  n = 0;
  for (const auto &c : cases) {
    CString name;
    // Both loops number the cases from 0, so the case at index 2 finds its own definition as m2.
    name.Format(u"m%d", n++);
    SCOPED_TRACE(qm::Utf16ToUtf8(name.View()));
    CDlgMalfunctionInsert *dialog = OpenAnalogInsert(window, name);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, 1102, "3");
    Type(dialog, 1104, c.initial);
    Type(dialog, 1105, c.finalValue);
    // Messages pile up over the cases, so a refusal is recognised by one more than before.
    const std::size_t before = m_answerer.Messages().size();
    test::Click(dialog, wxID_OK);
    const Strings boxes = test::Boxes(m_answerer);
    // A refused dialog must stay open and in the window's set with nothing inserted; an accepted
    // one must be gone from the set and destroyed.
    if (*c.refusal) {
      ASSERT_EQ(boxes.size(), before + 1);
      EXPECT_EQ(boxes.back(), c.refusal);
      EXPECT_FALSE(Active(name));
      EXPECT_TRUE(test::Alive(dialog));
      EXPECT_EQ(window->AnalogInserts().count(name), 1u);
      continue;
    }
    EXPECT_EQ(boxes.size(), before);
    const std::optional<MalfunctionRecord> active = Active(name);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->state, CString(u"Insert"));
    EXPECT_EQ(active->delay, 3);
    EXPECT_EQ(active->finalValue, FromWx(wxString::FromUTF8(c.finalValue)));
    EXPECT_FALSE(test::Alive(dialog));
    EXPECT_EQ(window->AnalogInserts().count(name), 0u);
    // The row shows the inserted timing; the definition keeps its own.
    const long row = FindListRow(window->List(), name);
    EXPECT_EQ(test::Cell(window->List(), row, 3), "3");
    EXPECT_EQ(test::Cell(window->List(), row, 6), c.finalValue);
    EXPECT_EQ(m_list->Engine().Definition(u"pump", name)->delay, 1);
  }
}

TEST_F(MalfunctionEditors, ADigitalDefinitionOverAnIntegerRangeChecksItsSetValue) {
  RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name, function_type, "
                     u"recover, variable, delay, final, min_value, max_value) VALUES ('pump', "
                     u"'d', 'digital', 'disable', 'amount', '0', '5', '0', '10')");
  // Written before the dialog opens, because SetRecord reads the current value once.
  WriteVariable(Live(u"amount"), u"4");
  Load();
  CDlgMalFunction *window = OpenPump();
  // Although digital, this definition over the int variable opens the numeric dialog and not the
  // one with display texts.
  CDlgMalfunctionInsert *dialog = OpenAnalogInsert(window, u"d");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog, 1099), "digital");
  EXPECT_EQ(TextOf(dialog, 1095), "disable");
  EXPECT_EQ(TextOf(dialog, 1100), "4");
  EXPECT_EQ(TextOf(dialog, 1107), "0.000000");
  EXPECT_EQ(TextOf(dialog, 1108), "10.000000");
  EXPECT_FALSE(EditOf(dialog, 1103)->IsEditable());
  EXPECT_FALSE(EditOf(dialog, 1104)->IsEditable());
  EXPECT_TRUE(EditOf(dialog, 1105)->IsEditable());
  // The bounds are 0 to 10: 11 is refused and leaves the dialog usable, so the same one then
  // accepts 10, the upper bound.
  Type(dialog, 1105, "11");
  test::Click(dialog, wxID_OK);
  EXPECT_EQ(test::Boxes(m_answerer).back(),
            "입력한 Set value 값이 최소값 최대값의 범위를 벗어났습니다.");
  EXPECT_FALSE(Active(u"d"));
  Type(dialog, 1105, "10");
  test::Click(dialog, wxID_OK);
  ASSERT_TRUE(Active(u"d"));
  EXPECT_EQ(Active(u"d")->finalValue, CString(u"10"));
}

TEST_F(MalfunctionEditors, TheBoolInsertionChoosesADisplayTextOrKeepsTheFinalValue) {
  // Only the exact display texts replace the final value. "maybe" and "on" match neither ON nor
  // OFF, so the stored "off" goes in, in its own lower case.
  const struct {
    const char *chosen;
    const char16_t *inserted;
  } cases[] = {{"ON", u"ON"}, {"OFF", u"OFF"}, {"maybe", u"off"}, {"on", u"off"}};
  RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name, function_type, "
                     u"recover, variable, delay, final, show_true, show_false) VALUES ('pump', "
                     u"'v', 'digital', 'recover', 'valve', '0', 'off', 'ON', 'OFF')");
  WriteVariable(Live(u"valve"), u"true");
  Load();
  CDlgMalFunction *window = OpenPump();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.chosen);
    Select(window->List(), {0});
    Command(window, kMenuInsert);
    ASSERT_EQ(window->DigitalInserts().size(), 1u);
    CDlgMalfunctionboolinsert *dialog = window->DigitalInserts().begin()->second;
    wxComboBox *set = ComboOf(dialog, 1115);
    ASSERT_EQ(set->GetCount(), 2u);
    EXPECT_EQ(set->GetString(0), "ON");
    EXPECT_EQ(set->GetString(1), "OFF");
    // The final value "off" selects the item that begins with it, ignoring case.
    EXPECT_EQ(set->GetSelection(), 1);
    EXPECT_EQ(TextOf(dialog, 1114), "ON");
    EXPECT_EQ(TextOf(dialog, 1116), "ON");
    EXPECT_EQ(TextOf(dialog, 1117), "OFF");
    Type(dialog, 1113, "2");
    Choose(dialog, 1115, c.chosen);
    test::Click(dialog, wxID_OK);
    EXPECT_TRUE(window->DigitalInserts().empty());
    const std::optional<MalfunctionRecord> active = Active(u"v");
    ASSERT_TRUE(active);
    EXPECT_EQ(active->finalValue, CString(c.inserted));
    EXPECT_EQ(active->delay, 2);
    // Taken out again so that the next round inserts the same malfunction afresh.
    m_list->Engine().EjectMalfunction(*active);
  }
}

TEST_F(MalfunctionEditors, CreateThroughTheEditorStoresEachFunctionTypesColumns) {
  // A type that is neither keeps the new record's analog type with its ramp at 0.
  const struct {
    const char *name;
    const char *variable;
    const char *type;
    const char *recover;
    // Each case types the same 5, 1.5 and 9 for duration, initial and final value. Analog stores
    // all three, digital only the final value, and "neither" none of them.
    const char *stored;
  } cases[] = {
      {"a", "flow", "ANALOG", "Disable",
       "pump|a|about|analog|disable|flow|2|5|1.500000|9|bar|0.000000|10.000000|ON|OFF"},
      {"d", "valve", "Digital", "Recover",
       "pump|d|about|digital|recover|valve|2|~|~|9|bar|||ON|OFF"},
      {"n", "valve", "neither", "Recover",
       "pump|n|about|analog|recover|valve|2|0|0.000000||bar|0.000000|10.000000|ON|OFF"},
  };
  Load();
  CDlgMalFunction *window = OpenPump();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    Command(window, kMenuAdd);
    ASSERT_EQ(window->DefinitionEditors().size(), 1u);
    CDlgMalFunctionInfo *editor = window->DefinitionEditors().begin()->second;
    EXPECT_EQ(editor->GetTitle(), "Create MalFunction");
    EXPECT_EQ(editor->FindWindow(wxID_OK)->GetLabel(), "Create");
    EXPECT_EQ(ComboOf(editor, 1093)->GetValue(), "Analog");
    EXPECT_EQ(ComboOf(editor, 1091)->GetValue(), "Recover");
    Type(editor, 1031, c.name);
    Type(editor, 1032, "about");
    Type(editor, 1033, c.variable);
    Type(editor, 1037, "2");
    Type(editor, 1034, "5");
    Type(editor, 1036, "1.5");
    Type(editor, 1035, "9");
    Type(editor, 1092, "bar");
    Type(editor, 1038, "0");
    Type(editor, 1039, "10");
    Type(editor, 1040, "ON");
    Type(editor, 1041, "OFF");
    // Chosen after the numbers are typed, so the digital case has text in the two fields at the
    // moment they are locked, and the stored row shows that it is ignored.
    Choose(editor, 1093, c.type);
    Choose(editor, 1091, c.recover);
    // The type "neither" leaves the two fields as they were built, so they are still editable.
    const bool digital = std::string(c.type) == "Digital";
    EXPECT_EQ(EditOf(editor, 1034)->IsEditable(), !digital);
    EXPECT_EQ(EditOf(editor, 1036)->IsEditable(), !digital);
    test::Click(editor, wxID_OK);
    EXPECT_TRUE(window->DefinitionEditors().empty());
    EXPECT_FALSE(test::Alive(editor));
  }
  EXPECT_EQ(Stored(test::kStoredDefinitions),
            (Strings{cases[0].stored, cases[1].stored, cases[2].stored}));
  EXPECT_EQ(test::Column(window->List(), 0), (Strings{"a", "d", "n"}));
  EXPECT_EQ(test::Column(window->List(), 9), (Strings{"Eject", "Eject", "Eject"}));
  const MalfunctionRecord added = *m_list->Engine().Definition(u"pump", u"a");
  EXPECT_EQ(added.recoveryMode, 1);
  // The new record must point at the live variable itself, which OnOk resolves from the typed
  // name.
  EXPECT_EQ(added.variableRecord.pValue, Live(u"flow").pValue);
}

TEST_F(MalfunctionEditors, ModifyShowsTheDefinitionAndKeepsItsRecoveryMode) {
  Define(u"m", u"analog", u"flow", u"ON", u"disable");
  Define(u"v", u"digital", u"valve", u"ON", u"recover");
  Load();
  CDlgMalFunction *window = OpenPump();
  Select(window->List(), {0});
  Command(window, kMenuModify);
  CDlgMalFunctionInfo *editor = window->DefinitionEditors().at(u"m");
  EXPECT_EQ(editor->GetTitle(), "Modify function - m");
  EXPECT_EQ(editor->FindWindow(wxID_OK)->GetLabel(), "Modify");
  EXPECT_FALSE(EditOf(editor, 1031)->IsEditable());
  // Initial value and bounds are shown with %g, so 100 appears bare here but as 100.000000 in the
  // stored row.
  const struct {
    int id;
    const char *text;
  } shown[] = {{1031, "m"}, {1032, "about"}, {1033, "flow"}, {1037, "2"},
               {1034, "5"}, {1036, "0"},     {1035, "10"},   {1092, "bar"},
               {1038, "0"}, {1039, "100"},   {1040, "ON"},   {1041, "OFF"}};
  for (const auto &s : shown)
    EXPECT_EQ(TextOf(editor, s.id), s.text) << s.id;
  EXPECT_EQ(ComboOf(editor, 1093)->GetValue(), "Analog");
  EXPECT_EQ(ComboOf(editor, 1091)->GetValue(), "Disable");
  Type(editor, 1032, "changed");
  test::Click(editor, wxID_OK);
  EXPECT_TRUE(window->DefinitionEditors().empty());
  // Only the description was edited, so mode 1 shows that Disable survived being shown as an item
  // and read back by its text.
  EXPECT_EQ(m_list->Engine().Definition(u"pump", u"m")->recoveryMode, 1);
  EXPECT_EQ(m_list->Engine().Definition(u"pump", u"m")->description, CString(u"changed"));
  EXPECT_EQ(Stored(test::kStoredDefinitions)[0],
            "pump|m|changed|analog|disable|flow|2|5|0.000000|10|bar|0.000000|100.000000|ON|OFF");
  EXPECT_EQ(test::Cell(window->List(), 0, 1), "changed");
  EXPECT_EQ(test::Cell(window->List(), 0, 8), "disable");

  // A digital definition: duration and initial locked, stored empty, its range as numbers.
  Select(window->List(), {1});
  Command(window, kMenuModify);
  editor = window->DefinitionEditors().at(u"v");
  EXPECT_EQ(ComboOf(editor, 1093)->GetValue(), "Digital");
  EXPECT_FALSE(EditOf(editor, 1034)->IsEditable());
  EXPECT_FALSE(EditOf(editor, 1036)->IsEditable());
  EXPECT_EQ(TextOf(editor, 1034), "");
  // Nothing is edited before OK, so the stored row shows what merely opening and confirming writes
  // back.
  test::Click(editor, wxID_OK);
  EXPECT_EQ(Stored(test::kStoredDefinitions)[1],
            "pump|v|about|digital|recover|valve|2|||10|bar|0.000000|100.000000|ON|OFF");
}

TEST_F(MalfunctionEditors, AModifyEditorWhoseDefinitionIsGoneChangesNothingAndCloses) {
  Define(u"m", u"analog", u"flow");
  Load();
  CDlgMalFunction *window = OpenPump();
  Select(window->List(), {0});
  Command(window, kMenuModify);
  CDlgMalFunctionInfo *editor = window->DefinitionEditors().at(u"m");
  // Removed from the engine alone, behind the open editor. The stored row and the list's cell
  // still exist, which is how the test can tell that the update did not write "changed".
  m_list->Engine().RemoveDefinition(u"pump", u"m");
  Type(editor, 1032, "changed");
  // The editor closes whether or not the update found its definition, since OnOk sends the closing
  // message in either case.
  test::Click(editor, wxID_OK);
  EXPECT_TRUE(window->DefinitionEditors().empty());
  EXPECT_EQ(Stored(u"SELECT description FROM malfunction_function_list"), (Strings{"about"}));
  EXPECT_EQ(test::Cell(window->List(), 0, 1), "about");
}

} // namespace
} // namespace tutorbay
