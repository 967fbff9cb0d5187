/*
 * Drives the snapshot window and its child dialogs through synthetic button clicks, then compares
 * what the list, the record map, the database tables and the live variables hold. The fixture
 * gives three variables known values and a parent frame; the cases build their windows over that
 * frame and destroy them at the end. A click that opens a modal dialog runs inside wxTEST_DIALOG,
 * where a Drive object fills in the dialog and supplies its result. The decimal separator is
 * shared state, so it is set before number text is written or compared.
 */
#include "tests/support/WindowTestSupport.h"

#include "platform/WxText.h"

#include "tutorbay/InstructorTestProject.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/SnapReset.h"
#include "tutorbay/Tutorbay.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace tutorbay {
namespace {

// A modal dialog of type T answered by the test's action, which drives it and gives the result.
template <typename T> class Drive : public wxModalExpectation {
public:
  // The action usually captures locals of the test by reference. That works because it runs inside
  // the ShowModal call, before wxTEST_DIALOG returns.
  explicit Drive(std::function<int(T *)> act) : m_act(std::move(act)) {}
  // Called in place of the modal loop; the value returned becomes the result of ShowModal. A
  // dialog of another type gives wxID_NONE, which wx's testing hook takes as an unmet expectation,
  // so a wrong window fails the test instead of blocking it.
  int Invoke(wxDialog *dialog) const override {
    T *typed = dynamic_cast<T *>(dialog);
    return typed ? m_act(typed) : wxID_NONE;
  }

protected:
  // Only names the expected dialog in a failure message; the spelling of typeid names depends on
  // the compiler.
  wxString GetDefaultDescription() const override { return typeid(T).name(); }

private:
  std::function<int(T *)> m_act;
};

// Sends the button's event directly and returns when its handler is done, including any modal
// dialog answered on the way. Neither visibility nor the enabled state is checked, so a hidden
// button responds as well. A missing id ends only this helper: the failure is recorded and the
// calling test goes on.
void Click(wxWindow *dialog, int id) {
  wxWindow *button = dialog->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  // Command events travel up from the button to its parents, so a handler bound on the dialog is
  // reached too.
  button->GetEventHandler()->ProcessEvent(click);
}

// UTF-8 bytes compare directly with the narrow literals of the tests, Korean text included.
std::string Utf8(const wxString &text) {
  return text.utf8_string();
}

std::vector<std::string> Headings(wxListCtrl *list) {
  std::vector<std::string> headings;
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    wxListItem column;
    // GetColumn fills only the fields named in the mask; without this the heading would come back
    // empty.
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, column);
    headings.push_back(Utf8(column.GetText()));
  }
  return headings;
}

// Cells 0 to 2 are number, time and description, and the recorded values start at cell 3, so the
// fourth variable is cell 6.
std::vector<std::string> Row(wxListCtrl *list, long row) {
  std::vector<std::string> cells;
  for (int c = 0; c < list->GetColumnCount(); ++c)
    cells.push_back(Utf8(list->GetItemText(row, c)));
  return cells;
}

TEST(SnapshotValues, PointerKindsUpToLongLongAreFollowedAndBoolsAndFloatsKeepTheirForms) {
  // The expected "0.125" depends on the separator in force.
  SetDecimalSeparator('.');
  std::int32_t longValue = 77; // "long" values are 32-bit here
  long long longLong = 1234567890123LL;
  bool flag = false;
  float number = 0.125f;
  void *toLong = &longValue;
  void *toLongLong = &longLong;
  void *none = nullptr;
  struct ValueCase {
    int type;
    void *value;
    const char *text;
  };
  // For 33 and 34, pValue is the address of a pointer, so the text lies two steps away: &toLong
  // leads to toLong, then to longValue, giving "77". A pointer that is itself null gives empty
  // text, as does a null pValue. Type -1 gives empty text although its address is valid.
  const ValueCase cases[] = {
      {33, &toLong, "77"},   {34, &toLongLong, "1234567890123"},
      {33, &none, ""},       {3, &flag, "FALSE"},
      {1, &number, "0.125"}, {1, nullptr, ""},
      {-1, &number, ""},
  };
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(c.type);
    VariableStruct variable = EmptyVariable();
    variable.type = c.type;
    variable.pValue = c.value;
    EXPECT_EQ(qm::Utf16ToUtf8(SnapshotValueText(variable).View()), c.text);
  }
}

// Supplies a boolean, a fractional and a whole-number variable, which together show the text forms
// a snapshot has to keep and restore.
class SnapshotWindow : public test::InstructorProject {
protected:
  // The separator is reset before the writes because "2.5" is parsed under it, and an earlier case
  // may have left a comma in force.
  void SetUp() override {
    InstructorProject::SetUp();
    SetDecimalSeparator('.');
    WriteVariable(Live(u"valve"), u"true");
    WriteVariable(Live(u"flow"), u"2.5");
    WriteVariable(Live(u"amount"), u"42");
    m_frame = qm::test::NewTestFrame(wxSize(200, 100));
  }

  // Opens the settings through "Setting" (they run modally above the window: beside a modal
  // window no other gets input), types the four names and headings and accepts them.
  static void Configure(CDlgSnapReset *window, const FourTexts &names, const FourTexts &headings) {
    wxTEST_DIALOG(Click(window, 1136),
                  Drive<CDlgSnapResetSetting>([&](CDlgSnapResetSetting *settings) {
                    EXPECT_EQ(settings->GetParent(), window);
                    for (int k = 0; k < 4; ++k) {
                      settings->VariableEdit(k)->SetValue(ToWx(names[k]));
                      settings->DescriptionEdit(k)->SetValue(ToWx(headings[k]));
                    }
                    Click(settings, wxID_OK);
                    return wxID_OK;
                  }));
    // Accepting hides the settings window but does not destroy it, so the pointer must still be
    // set afterwards.
    ASSERT_NE(window->Settings(), nullptr);
    EXPECT_FALSE(window->Settings()->IsShown());
  }

  // Opens the settings through "Setting", finds the names and headings in their edits and
  // cancels.
  static void ExpectSettings(CDlgSnapReset *window, const FourTexts &names,
                             const FourTexts &headings) {
    wxTEST_DIALOG(Click(window, 1136),
                  Drive<CDlgSnapResetSetting>([&](CDlgSnapResetSetting *settings) {
                    for (int k = 0; k < 4; ++k) {
                      SCOPED_TRACE(k);
                      EXPECT_EQ(settings->VariableEdit(k)->GetValue(), ToWx(names[k]));
                      EXPECT_EQ(settings->DescriptionEdit(k)->GetValue(), ToWx(headings[k]));
                    }
                    // Leaving through Cancel keeps this check from going through the accept path
                    // and storing the settings again.
                    Click(settings, wxID_CANCEL);
                    return wxID_CANCEL;
                  }));
  }

  // "Snap" with the create window filled in and accepted.
  static void Snap(CDlgSnapReset *window, const char *number, const char *description) {
    // The button with id 1134 opens the create window. The assignments must come before the OK
    // click, since accepting reads the edits.
    wxTEST_DIALOG(Click(window, 1134), Drive<CDlgCreateSnap>([&](CDlgCreateSnap *create) {
                    EXPECT_EQ(Utf8(create->GetTitle()), "Create Snap");
                    EXPECT_TRUE(create->PasswordEdit()->HasFlag(wxTE_PASSWORD));
                    create->NumberEdit()->SetValue(wxString::FromUTF8(number));
                    // All snapshots get this same password, so the cases can look for the literal
                    // in the stored rows and in the record map.
                    create->PasswordEdit()->SetValue(wxString::FromUTF8("s3cret"));
                    create->DescriptionEdit()->SetValue(wxString::FromUTF8(description));
                    Click(create, wxID_OK);
                    return wxID_OK;
                  }));
  }

  // Parent of the windows the cases build; it outlives them, so one case can open several windows
  // in turn.
  wxFrame *m_frame = nullptr;
};

TEST_F(SnapshotWindow, EmptySettingsShowVariableHeadingsAndSettingWritesFourRows) {
  CDlgSnapReset *window = new CDlgSnapReset(m_frame, kSnapMode);
  // With no configuration rows the value columns fall back to variable1 to variable4.
  EXPECT_EQ(Headings(window->List()),
            (std::vector<std::string>{"Num", "Time", "Description", "variable1", "variable2",
                                      "variable3", "variable4"}));
  EXPECT_EQ(Utf8(window->GetTitle()), "Snap Event");
  EXPECT_FALSE(window->FindWindow(1135)->IsShown());
  // Building the window only reads the configuration; the table stays empty until the settings are
  // opened.
  EXPECT_EQ(RunInstructorQuery(u"SELECT * FROM snap_reset_configuration").RowCount(), 0);
  // The action returns without clicking anything, so the four rows found next cannot come from the
  // accept handler.
  wxTEST_DIALOG(Click(window, 1136),
                Drive<CDlgSnapResetSetting>([](CDlgSnapResetSetting *) { return wxID_CANCEL; }));
  const qm::SqliteTable rows =
      RunInstructorQuery(u"SELECT num, variable, description FROM snap_reset_configuration "
                         u"ORDER BY num");
  ASSERT_EQ(rows.RowCount(), 4);
  for (int r = 0; r < 4; ++r) {
    CString number;
    // The num column counts from 1 while the rows count from 0: row 0 holds num 1 and row 3 holds
    // num 4.
    number.Format(u"%d", r + 1);
    EXPECT_EQ(rows.GetText(r, 0), number);
    // Unset names are stored as empty text, not as NULL.
    EXPECT_FALSE(rows.IsNull(r, 1));
    EXPECT_TRUE(rows.GetText(r, 1).IsEmpty());
  }
  window->Destroy();
}

TEST_F(SnapshotWindow, SnapshotsRecordTheConfiguredValuesInBothRadixes) {
  struct RadixCase {
    char separator;
    const char *flow;
  };
  for (const RadixCase &c : {RadixCase{'.', "2.5"}, RadixCase{',', "2,5"}}) {
    SCOPED_TRACE(c.separator);
    SetDecimalSeparator(c.separator);
    // The window fills its list when it is built, so the rows of the previous pass must go first;
    // otherwise the count of one below would fail on the second pass.
    RunInstructorQuery(u"DELETE FROM snap_reset_list");
    CDlgSnapReset *window = new CDlgSnapReset(m_frame, kSnapMode);
    // The empty third name checks that an unused slot keeps its column: amount must stay in the
    // fourth value column and not move up into the third.
    Configure(window, {u"valve", u"flow", u"", u"amount"}, {u"밸브", u"F", u"G", u"A"});
    EXPECT_EQ(Headings(window->List()),
              (std::vector<std::string>{"Num", "Time", "Description", "밸브", "F", "G", "A"}));
    // Both kinds of quote and Korean text must pass through the SQL statement unchanged.
    const char *description = "say \"hi\" it's 좋아";
    Snap(window, "7", description);
    ASSERT_EQ(window->List()->GetItemCount(), 1);
    const std::vector<std::string> row = Row(window->List(), 0);
    EXPECT_EQ(row[0], "7");
    // The list shows the date with slashes, while the table stores it with dashes, as the second
    // pattern below checks.
    EXPECT_TRUE(std::regex_match(row[1], std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << row[1];
    EXPECT_EQ(row[2], description);
    // The boolean was written as "true" but reads back as "TRUE"; the fraction follows the
    // separator of the pass, so it is "2,5" under a comma.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 3, row.end()),
              (std::vector<std::string>{"TRUE", c.flow, "", "42"}));
    const qm::SqliteTable stored = RunInstructorQuery(u"SELECT * FROM snap_reset_list");
    ASSERT_EQ(stored.RowCount(), 1);
    EXPECT_EQ(stored.GetText(0, u"num"), CString(u"7"));
    EXPECT_EQ(qm::Utf16ToUtf8(stored.GetText(0, u"description").View()), description);
    EXPECT_TRUE(std::regex_match(qm::Utf16ToUtf8(stored.GetText(0, u"time").View()),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(qm::Utf16ToUtf8(stored.GetText(0, u"variable2").View()), c.flow);
    EXPECT_TRUE(stored.GetText(0, u"variable3").IsEmpty());
    // Searches every stored column, so the password would be noticed wherever it was written.
    for (int column = 0; column < stored.ColumnCount(); ++column)
      EXPECT_EQ(stored.GetText(0, column).Find(u"s3cret"), -1);
    EXPECT_EQ(window->Records().at(u"7").password, CString(u"s3cret"));
    window->Destroy();
  }
  // A new window lists what was stored, headed by the stored descriptions.
  CDlgSnapReset *again = new CDlgSnapReset(m_frame, kSnapMode);
  EXPECT_EQ(Headings(again->List())[3], "밸브");
  ASSERT_EQ(again->List()->GetItemCount(), 1);
  EXPECT_EQ(Row(again->List(), 0)[6], "42");
  // The new window builds its records from the database, which holds no password, so the one typed
  // earlier is gone.
  EXPECT_TRUE(again->Records().at(u"7").password.IsEmpty());
  again->Destroy();
}

TEST_F(SnapshotWindow, TheSettingsComeBackInTheirEditsHeadingsAndValueColumnsInBothModes) {
  const FourTexts names{u"valve", u"flow", u"", u"amount"};
  const FourTexts headings{u"밸브", u"F", u"", u"A"};
  // The third heading stays empty here: its configuration row exists with an empty description, so
  // the variable3 fallback does not apply.
  const std::vector<std::string> headed{"Num", "Time", "Description", "밸브", "F", "", "A"};
  CDlgSnapReset *first = new CDlgSnapReset(m_frame, kSnapMode);
  Configure(first, names, headings);
  // The second opening of the same window's settings.
  ExpectSettings(first, names, headings);
  first->Destroy();
  // The project opened again reads the settings from its database file.
  CloseInstructorDatabase();
  OpenInstructorDatabase();
  ASSERT_TRUE(IsInstructorDatabaseOpen());
  // The order of the modes matters: the snap pass takes the only snapshot, and the reset pass
  // finds it already listed. Both therefore expect exactly one row.
  for (const int mode : {kSnapMode, kResetMode}) {
    SCOPED_TRACE(mode);
    CDlgSnapReset *window = new CDlgSnapReset(m_frame, mode);
    EXPECT_EQ(Headings(window->List()), headed);
    ExpectSettings(window, names, headings);
    if (mode == kSnapMode)
      Snap(window, "4", "after the reopen");
    ASSERT_EQ(window->List()->GetItemCount(), 1);
    const std::vector<std::string> row = Row(window->List(), 0);
    EXPECT_EQ(std::vector<std::string>(row.begin() + 3, row.end()),
              (std::vector<std::string>{"TRUE", "2.5", "", "42"}));
    window->Destroy();
  }
}

TEST_F(SnapshotWindow, OtherConfigurationNumbersHeadTheirColumnsByPosition) {
  // Inserted before the window is built, because the window reads the configuration in its
  // constructor.
  RunInstructorQuery(u"INSERT INTO snap_reset_configuration (num, variable, description) VALUES "
                     u"(1, 'amount', 'A'), (9, 'flow', 'ignored')");
  CDlgSnapReset *window = new CDlgSnapReset(m_frame, kSnapMode);
  // Two rows make two value columns. The first finds num 1 and is headed "A"; the second looks for
  // num 2, finds only 9 and falls back to variable2, so 'ignored' never shows.
  EXPECT_EQ(Headings(window->List()),
            (std::vector<std::string>{"Num", "Time", "Description", "A", "variable2"}));
  Snap(window, "1", "two columns");
  ASSERT_EQ(window->List()->GetItemCount(), 1);
  EXPECT_EQ(Row(window->List(), 0)[3], "42");
  EXPECT_EQ(RunInstructorQuery(u"SELECT variable1 FROM snap_reset_list").GetText(0, 0),
            CString(u"42"));
  // Four texts are given for two value columns: "B" and "C" replace the headings, "D" and "E" have
  // no column, and none is added.
  window->SetSnapshotDescriptions({u"B", u"C", u"D", u"E"});
  EXPECT_EQ(Headings(window->List()),
            (std::vector<std::string>{"Num", "Time", "Description", "B", "C"}));
  window->Destroy();
}

TEST_F(SnapshotWindow, ARepeatedNumberListsTwiceAndDeleteRemovesBothStoredRows) {
  CDlgSnapReset *window = new CDlgSnapReset(m_frame, kSnapMode);
  // An empty name and a name with no matching variable both record empty text; only the third slot
  // yields a value.
  Configure(window, {u"", u"missing", u"flow", u""}, {u"a", u"b", u"c", u"d"});
  Snap(window, "3", "first");
  Snap(window, "3", "second");
  ASSERT_EQ(window->List()->GetItemCount(), 2);
  // The time cannot be predicted, so the row's own time cell stands in the expected list and
  // matches itself.
  EXPECT_EQ(Row(window->List(), 1), (std::vector<std::string>{"3", Row(window->List(), 1)[1],
                                                              "second", "", "", "2.5", ""}));
  // The map is keyed by number and keeps the first record under a repeated one, while the list and
  // the table each hold two entries.
  EXPECT_EQ(window->Records().size(), 1u);
  EXPECT_EQ(window->Records().at(u"3").description, CString(u"first"));
  EXPECT_EQ(RunInstructorQuery(u"SELECT * FROM snap_reset_list WHERE num = 3").RowCount(), 2);

  // Delete takes the selected row out of the list but goes by number in the map and the table.
  // Deleting "second" therefore leaves "first" listed, with no record and no stored row behind it.
  window->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  Click(window, 1138);
  EXPECT_EQ(window->List()->GetItemCount(), 1);
  EXPECT_EQ(Row(window->List(), 0)[2], "first");
  EXPECT_TRUE(window->Records().empty());
  EXPECT_EQ(RunInstructorQuery(u"SELECT * FROM snap_reset_list").RowCount(), 0);
  // With nothing selected, Delete does nothing.
  window->List()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
  Click(window, 1138);
  EXPECT_EQ(window->List()->GetItemCount(), 1);
  window->Destroy();
}

// In each pass amount is 42 at the first snapshot, 7 at the second and 100 before the resets;
// resetting to row 0 must give 42, and to row 1 must give 7. The third name matches no variable,
// so a reset has to pass over it without disturbing the others.
TEST_F(SnapshotWindow, ResetWritesTheSelectedSnapshotsValuesBackInBothRadixes) {
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    SetDecimalSeparator(separator);
    RunInstructorQuery(u"DELETE FROM snap_reset_list");
    WriteVariable(Live(u"valve"), u"true");
    // The text must use the separator in force, since writing a variable parses it.
    WriteVariable(Live(u"flow"), separator == '.' ? u"2.5" : u"2,5");
    WriteVariable(Live(u"amount"), u"42");
    CDlgSnapReset *snap = new CDlgSnapReset(m_frame, kSnapMode);
    Configure(snap, {u"valve", u"flow", u"missing", u"amount"}, {u"a", u"b", u"c", u"d"});
    Snap(snap, "1", "start");
    WriteVariable(Live(u"amount"), u"7");
    Snap(snap, "2", "later");
    snap->Destroy();

    // The values change after the snapshots; the reset window, opened anew, lists both.
    WriteVariable(Live(u"valve"), u"false");
    // "9" has no fraction, so the same text serves both separators.
    WriteVariable(Live(u"flow"), u"9");
    WriteVariable(Live(u"amount"), u"100");
    CDlgSnapReset *reset = new CDlgSnapReset(m_frame, kResetMode);
    ASSERT_EQ(reset->List()->GetItemCount(), 2);
    // Reset with no row selected changes nothing.
    Click(reset, 1135);
    EXPECT_EQ(SnapshotValueText(Live(u"amount")), CString(u"100"));
    reset->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Click(reset, 1135);
    EXPECT_EQ(SnapshotValueText(Live(u"valve")), CString(u"TRUE"));
    // Compared as a number, because its text differs between the passes; 2.5 is exact in binary,
    // so equality holds.
    EXPECT_EQ(*static_cast<const float *>(Live(u"flow").pValue), 2.5f);
    EXPECT_EQ(SnapshotValueText(Live(u"amount")), CString(u"42"));
    // Row 0 is deselected first so that row 1 is the only selection when Reset runs.
    reset->List()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    reset->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Click(reset, 1135);
    EXPECT_EQ(SnapshotValueText(Live(u"amount")), CString(u"7"));
    reset->Destroy();
  }
}

TEST_F(SnapshotWindow, ADoubleClickedSnapshotChangesItsDescription) {
  CDlgSnapReset *window = new CDlgSnapReset(m_frame, kSnapMode);
  Snap(window, "5", "old");
  Snap(window, "6", "other");
  window->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // The hand-made event carries no row index, so the selection set above tells the window which
  // snapshot is meant.
  wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, window->List()->GetId());
  activated.SetEventObject(window->List());
  // The modify window runs modally above the window: beside a modal window no other gets input.
  wxTEST_DIALOG(window->List()->GetEventHandler()->ProcessEvent(activated),
                Drive<CDlgCreateSnap>([&](CDlgCreateSnap *modify) {
                  EXPECT_EQ(modify->GetParent(), window);
                  EXPECT_EQ(Utf8(modify->GetTitle()), "Modify Snap");
                  EXPECT_EQ(Utf8(modify->FindWindow(wxID_OK)->GetLabel()), "Modify");
                  EXPECT_EQ(Utf8(modify->NumberEdit()->GetValue()), "5");
                  EXPECT_FALSE(modify->NumberEdit()->IsEditable());
                  // The password comes from the record in memory, where taking the snapshot in
                  // this same window put it.
                  EXPECT_EQ(Utf8(modify->PasswordEdit()->GetValue()), "s3cret");
                  modify->DescriptionEdit()->SetValue(wxString::FromUTF8("new 'one'"));
                  Click(modify, wxID_OK);
                  return wxID_OK;
                }));
  EXPECT_EQ(Row(window->List(), 0)[2], "new 'one'");
  // The change goes by number, so snapshot "6" must keep its description.
  EXPECT_EQ(Row(window->List(), 1)[2], "other");
  EXPECT_EQ(window->Records().at(u"5").description, CString(u"new 'one'"));
  EXPECT_EQ(
      RunInstructorQuery(u"SELECT description FROM snap_reset_list WHERE num = 5").GetText(0, 0),
      CString(u"new 'one'"));
  window->Destroy();
}

TEST_F(SnapshotWindow, TheExportsRunTheWindowInItsModeOverTheFrameThatHoldsTheHost) {
  // The fixture's database is closed before Instructor_Project_Init runs, so the project is
  // started through its exported entry point.
  CloseInstructorDatabase();
  // A large frame away from the screen's corner gives the centring check a definite target: its
  // middle is about (620, 430). Pumping lets the new size take effect before it is read.
  m_frame->SetSize(120, 80, 1000, 700);
  qm::test::PumpPending();
  Instructor_Project_Init(m_frame);
  struct ModeCase {
    void (*show)();
    const char *title;
    int shown;
    int hidden;
  };
  for (const ModeCase &c : {ModeCase{ShowSnapInstructor, "Snap Event", 1134, 1135},
                            ModeCase{ShowResetInstructor, "Reset Event", 1135, 1134}}) {
    SCOPED_TRACE(c.title);
    wxTEST_DIALOG(c.show(), Drive<CDlgSnapReset>([&](CDlgSnapReset *window) {
                    EXPECT_EQ(Utf8(window->GetTitle()), c.title);
                    // Opened from the frame that holds the hidden host, which is never shown.
                    EXPECT_EQ(window->GetParent(), m_frame);
                    // Over the middle of the frame that holds the hidden host.
                    const wxRect frame = m_frame->GetScreenRect();
                    const wxRect placed = window->GetScreenRect();
                    // Halving odd sizes in integers can shift a middle by one pixel, hence the
                    // tolerance of 1.
                    EXPECT_NEAR(placed.x + placed.width / 2, frame.x + frame.width / 2, 1);
                    EXPECT_NEAR(placed.y + placed.height / 2, frame.y + frame.height / 2, 1);
                    // IsShown reports the button's own flag, so it is meaningful even if the
                    // dialog itself is not yet on screen.
                    EXPECT_TRUE(window->FindWindow(c.shown)->IsShown());
                    EXPECT_FALSE(window->FindWindow(c.hidden)->IsShown());
                    return wxID_CANCEL;
                  }));
  }
  // Pairs with Instructor_Project_Init; pumping then handles the events still queued before the
  // fixture is taken down.
  Instructor_Project_Close();
  qm::test::PumpPending();
}

} // namespace
} // namespace tutorbay
