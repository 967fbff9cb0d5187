/*
 * Exercises the watch windows, the saved-watcher list and the name and save prompts against a test
 * project with live variables and a database. Each test starts from a fixture that registers a
 * host in Registry(), and windows are made through NewWatcher so that they are in
 * Registry().watchers, the list that closing works on. Menu commands, activations and cell edits
 * are mostly sent straight to the handlers; two tests drive simulated mouse and keyboard input
 * instead. Results are read back three ways: as row texts from the table, as bytes behind a
 * variable's pValue, and as rows from the database. Modal dialogs are answered by the two
 * expectation classes, message boxes by a ScriptedAnswerer whose replies are pushed before the
 * command that needs them.
 */
#include "tutorbay/WatcherWindow.h"

#include "sdk/core/StructItem.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/MalfunctionWindowTestSupport.h"
#include "tutorbay/SavedWatchers.h"
#include "tutorbay/Tutorbay.h"
#include "tutorbay/WatchValues.h"

#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace tutorbay {
namespace {

using test::Boxes;
using test::Stored;
using Strings = std::vector<std::string>;

// Each row of the table, depth first, as "label|value|type" with two spaces per level.
Strings RowTexts(CSymbolTableCtrl *table) {
  Strings rows;
  wxTreeListCtrl *tree = table->Tree();
  // GetNextItem walks the tree depth first and also enters folded rows, so the result does not
  // depend on what is expanded.
  for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row)) {
    std::string indent;
    // The depth is the number of ancestors below the invisible root: a top-level row has none and
    // gets no indent, an element of an array member gets two, so four spaces.
    for (wxTreeListItem parent = tree->GetItemParent(row); parent != tree->GetRootItem();
         parent = tree->GetItemParent(parent))
      indent += "  ";
    rows.push_back(indent + tree->GetItemText(row, 0).utf8_string() + "|" +
                   tree->GetItemText(row, 1).utf8_string() + "|" +
                   tree->GetItemText(row, 2).utf8_string());
  }
  return rows;
}

// Gives the first row with the label in depth-first order. When a label occurs twice, as an
// element under its array and as a top-level row, the earlier one wins; TopRow is the way to name
// the top-level one.
wxTreeListItem RowLabelled(CSymbolTableCtrl *table, const char *label) {
  wxTreeListCtrl *tree = table->Tree();
  for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row))
    if (tree->GetItemText(row) == label)
      return row;
  ADD_FAILURE() << "no row " << label;
  return wxTreeListItem();
}

// Types the text into the row's Value through the in-place editor and presses Enter.
void TypeValue(CSymbolTableCtrl *table, wxTreeListItem row, const char *text) {
  table->OnCellDoubleClick(row, 1);
  wxTextCtrl *editor = table->Editor();
  // A failed ASSERT leaves just this helper, not the calling test, which goes on with its own
  // checks.
  ASSERT_NE(editor, nullptr);
  editor->SetValue(wxString::FromUTF8(text));
  wxCommandEvent enter(wxEVT_TEXT_ENTER, editor->GetId());
  enter.SetEventObject(editor);
  // ProcessEvent runs the handlers before it returns, so the edit is already committed and the
  // editor gone at the next line.
  editor->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(table->Editor(), nullptr);
}

// Stands in for the user at the name prompt: within wxTEST_DIALOG the toolkit calls OnInvoked in
// place of showing the dialog, and the value returned there becomes the result of ShowModal.
class NameAnswer : public wxExpectModalBase<DlgAddWindow, NameAnswer> {
public:
  NameAnswer(std::string name, int answer) : m_name(std::move(name)), m_answer(answer) {}

protected:
  int OnInvoked(DlgAddWindow *dialog) const override {
    dialog->Edit()->SetValue(wxString::FromUTF8(m_name));
    // OK is really clicked so that the dialog's own handler takes over the typed text; returning
    // wxID_OK alone would skip that handler. For a cancel the answer is returned without a click.
    if (m_answer == wxID_OK)
      test::Click(dialog, wxID_OK);
    return m_answer;
  }
  wxString GetDefaultDescription() const override { return "name prompt"; }

private:
  std::string m_name;
  int m_answer;
};

// Answers the save dialog with a category, a name and a button, in the same way as NameAnswer.
class SaveAnswer : public wxExpectModalBase<CDlgSaveWatcher, SaveAnswer> {
public:
  SaveAnswer(std::string category, std::string name, int answer)
      : m_category(std::move(category)), m_name(std::move(name)), m_answer(answer) {}

protected:
  int OnInvoked(CDlgSaveWatcher *dialog) const override {
    EXPECT_EQ(dialog->GetTitle(), "Modify watcher");
    // The category is picked from the list, not typed, so it must already be in the combo; true
    // makes the search case-sensitive.
    dialog->CategoryCombo()->SetSelection(
        dialog->CategoryCombo()->FindString(wxString::FromUTF8(m_category), true));
    dialog->NameEdit()->SetValue(wxString::FromUTF8(m_name));
    if (m_answer == wxID_OK)
      test::Click(dialog, wxID_OK);
    return m_answer;
  }
  wxString GetDefaultDescription() const override { return "save watcher dialog"; }

private:
  std::string m_category;
  std::string m_name;
  int m_answer;
};

// Fixture with a running test project, the int array arr[10] and a host window. The scalars level,
// which starts at 7, and amount, at 0, are already there for the tests to use.
class WatchWindows : public test::InstructorProject {
protected:
  void SetUp() override {
    InstructorProject::SetUp();
    // Values such as 2.5 are typed and compared as text, so the separator is pinned instead of
    // being left to earlier state.
    SetDecimalSeparator('.');
    ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"arr[10]", u"int", u"0", u""));
    m_frame = qm::test::NewTestFrame(wxSize(200, 100));
    Registry().host = new CDlgTutorbay(m_frame);
  }
  void TearDown() override {
    // Watch windows go first, while the host they were created under still exists; the list
    // follows, then the host.
    CloseAllWatcher();
    if (Registry().watcherList)
      Registry().watcherList->Destroy();
    Registry().watcherList = nullptr;
    Registry().host->Destroy();
    Registry().host = nullptr;
    // Deletion of a destroyed top-level window waits for the event loop, so pending work is run
    // before the project underneath is taken down.
    qm::test::PumpPending();
    InstructorProject::TearDown();
  }
  // Creates the window under the host and enters it in Registry().watchers, which is where
  // CloseAllWatcher and the close command look for it.
  CDlgWatcher *NewWatcher(const char16_t *name = u"Watcher_1") {
    auto *window = new CDlgWatcher(Registry().host, name);
    Registry().watchers.push_back(window);
    window->Show();
    return window;
  }
  // Sends the activation event by hand, so the result does not depend on a window manager really
  // giving the window the focus.
  static void Activate(wxWindow *window) {
    wxActivateEvent event(wxEVT_ACTIVATE, true, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame *m_frame = nullptr;
};

TEST_F(WatchWindows, ArraysScalarsAndRepeatsGiveTheirRows) {
  CDlgWatcher *window = NewWatcher();
  WriteVariable(ResolveVariable(u"arr[3]"), u"5");
  qm::ScriptedAnswerer answerer;
  // The bare name gives one row with element 0 and no children, while "arr[10]" gives a parent
  // with a blank value and ten element rows. The keys differ, so both are accepted, and so is the
  // single element arr[3].
  EXPECT_TRUE(window->AddVariableByName(u"arr"));
  EXPECT_TRUE(window->AddVariableByName(u"arr[10]"));
  EXPECT_TRUE(window->AddVariableByName(u"level"));
  EXPECT_TRUE(window->AddVariableByName(u"arr[3]"));
  // A key already held is refused silently; a name that resolves to nothing is refused with a
  // message. That is why just one box is expected from the two failures.
  EXPECT_FALSE(window->AddVariableByName(u"level"));
  EXPECT_FALSE(window->AddVariableByName(u"nosuch"));
  EXPECT_EQ(Boxes(answerer), (Strings{qm::Utf16ToUtf8(kVariableNotFound)}));
  EXPECT_EQ(RowTexts(window->Table()),
            (Strings{"arr|0|int", "arr[10]||int", "  arr[0]|0|int", "  arr[1]|0|int",
                     "  arr[2]|0|int", "  arr[3]|5|int", "  arr[4]|0|int", "  arr[5]|0|int",
                     "  arr[6]|0|int", "  arr[7]|0|int", "  arr[8]|0|int", "  arr[9]|0|int",
                     "level|7|int", "arr[3]|5|int"}));
  Strings keys;
  for (const auto &[key, record] : window->Records())
    keys.push_back(qm::Utf16ToUtf8(key.View()));
  // Records are ordered by name as text, so "arr[10]" comes before "arr[3]", whereas the rows
  // above stand in the order they were added.
  EXPECT_EQ(keys, (Strings{"arr", "arr[10]", "arr[3]", "level"}));
}

TEST_F(WatchWindows, TopRowsFollowTheVariablesWhileRunningAndChildrenKeepTheirValues) {
  CDlgWatcher *window = NewWatcher();
  ASSERT_TRUE(window->AddVariableByName(u"arr[10]"));
  ASSERT_TRUE(window->AddVariableByName(u"level"));
  // Element 0 feeds the array's top row and element 1 just a child row, so the two writes tell
  // refreshed rows from untouched ones.
  WriteVariable(ResolveVariable(u"arr[0]"), u"3");
  WriteVariable(ResolveVariable(u"arr[1]"), u"4");
  WriteVariable(Live(u"level"), u"42");
  // The window's own timer refreshes the top rows.
  ASSERT_TRUE(qm::test::PumpUntil(
      [&] { return window->Table()->GetItemText(window->TopRow(u"level"), 1) == CString(u"42"); }));
  // The array's top row was blank when built; after a refresh it shows element 0, here 3.
  EXPECT_EQ(window->Table()->GetItemText(window->TopRow(u"arr[10]"), 1), CString(u"3"));
  // The live element is 4 by now, but the refresh passes over child rows, so the cell keeps the 0
  // it was built with.
  EXPECT_EQ(window->Table()->GetItemText(RowLabelled(window->Table(), "arr[1]"), 1), CString(u"0"));
  // A refreshed top row is editable; it had been locked as a whole-array row.
  EXPECT_EQ(window->Table()->Record(window->TopRow(u"level"))->rowFlag, 0);
}

TEST_F(WatchWindows, TypedValuesAreWrittenToScalarsMembersAndElements) {
  StructMemberDeclaration members[2] = {};
  // copy writes no terminator; the zeros from the initialiser above end each name, so the counts
  // are the bare text lengths.
  std::u16string(u"float").copy(members[0].typeName, 5);
  std::u16string(u"level[3]").copy(members[0].name, 8);
  std::u16string(u"int").copy(members[1].typeName, 3);
  std::u16string(u"count").copy(members[1].name, 5);
  void *items[] = {&members[0], &members[1]};
  const QmrPtrList list{2, items};
  // Tank is registered before the variable that uses it as a type.
  ASSERT_TRUE(qmrAddGlobalStruct(u"global\\Global.svg", u"Tank", &list));
  ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"tank", u"Tank", u"", u""));
  CDlgWatcher *window = NewWatcher();
  ASSERT_TRUE(window->AddVariableByName(u"level"));
  ASSERT_TRUE(window->AddVariableByName(u"arr[10]"));
  ASSERT_TRUE(window->AddVariableByName(u"tank"));
  EXPECT_EQ(RowTexts(window->Table()).back(), "  count|0|int");
  EXPECT_NE(std::find(RowTexts(window->Table()).begin(), RowTexts(window->Table()).end(),
                      "    level[2]|0|float"),
            RowTexts(window->Table()).end());

  CSymbolTableCtrl *table = window->Table();
  // These four rows cover the different write targets: a variable's own record, an array element,
  // a structure member, and an element of an array member. First-level members carry bare labels,
  // so the row "count" is read back below as "tank.count".
  TypeValue(table, window->TopRow(u"level"), "12");
  TypeValue(table, RowLabelled(table, "arr[4]"), "9");
  TypeValue(table, RowLabelled(table, "count"), "6");
  TypeValue(table, RowLabelled(table, "level[2]"), "2.5");
  EXPECT_EQ(FormatElementValue(Live(u"level").pValue, 0), CString(u"12"));
  EXPECT_EQ(FormatElementValue(ResolveVariable(u"arr[4]").pValue, 0), CString(u"9"));
  EXPECT_EQ(FormatElementValue(ResolveVariable(u"tank.count").pValue, 0), CString(u"6"));
  // The second argument is the type code that chooses how the bytes are read: 0 for int, 1 for
  // float.
  EXPECT_EQ(FormatElementValue(ResolveVariable(u"tank.level[2]").pValue, 1), CString(u"2.5"));
  // The edit itself has to update this cell, since the timer does not refresh child rows.
  EXPECT_EQ(table->GetItemText(RowLabelled(table, "arr[4]"), 1), CString(u"9"));

  // Esc puts the text back and writes nothing.
  table->OnCellDoubleClick(window->TopRow(u"level"), 1);
  ASSERT_NE(table->Editor(), nullptr);
  table->Editor()->SetValue("99");
  table->CancelEdit();
  EXPECT_EQ(table->GetItemText(window->TopRow(u"level"), 1), CString(u"12"));
  EXPECT_EQ(FormatElementValue(Live(u"level").pValue, 0), CString(u"12"));
  // A locked structure row folds instead of editing.
  const wxTreeListItem tankRow = window->TopRow(u"tank");
  // Structure rows are expanded as they are built, so the double-click below has something to
  // fold.
  ASSERT_TRUE(table->Tree()->IsExpanded(tankRow));
  table->OnCellDoubleClick(tankRow, 1);
  EXPECT_EQ(table->Editor(), nullptr);
  EXPECT_FALSE(table->Tree()->IsExpanded(tankRow));
}

// Builds structures by hand instead of through the project, to check the member walk, its byte
// offsets and its labels exactly.
TEST_F(WatchWindows, StructureRowsHideObjectMembersAndInvisibleOnes) {
  StructItem pump;
  pump.name = u"Pump";
  pump.derived = true;
  auto member = [](int type, const char16_t *typeName, int elementSize, const char16_t *name,
                   std::vector<std::int32_t> dimensions = {}) {
    StructMemberItem item;
    item.type = type;
    item.typeName = typeName;
    item.elementSize = elementSize;
    item.name = name;
    item.dimensions = dimensions;
    // Starting from 1 makes a scalar one element; {3} of a 4-byte int gives the text "[3]" and a
    // size of 12.
    int count = 1;
    for (int d : dimensions) {
      count *= d;
      item.dimensionText.AppendFormat(u"[%d]", d);
    }
    item.size = elementSize * count;
    return item;
  };
  StructItem motor;
  motor.name = u"Motor";
  motor.members = {member(2, u"double", 8, u"rpm"), member(14, u"short", 2, u"poles")};
  motor.size = 10;
  pump.members = {member(0, u"int", 4, u"id"),      member(3, u"bool", 1, u"enable"),
                  member(1, u"float", 4, u"speed"), member(8, u"char", 1, u"name", {8}),
                  member(0, u"int", 4, u"a", {3}),  member(5, u"Motor", 10, u"m"),
                  member(0, u"int", 4, u"k")};
  pump.members[2].unit = u"rpm";
  pump.members[5].nestedType = &motor;
  pump.members[6].visible = false;
  pump.members[6].color[0] = 255;
  // Members are packed without padding, so the offsets are running sums: id 0, enable 4, speed 5,
  // name 9, a 17, m 29, k 39, 43 bytes in all. Hidden members still take their bytes; dropping one
  // from the sum would shift those after it.
  for (const StructMemberItem &item : pump.members)
    pump.size += item.size;
  // The buffer starts zeroed, which gives enable its FALSE and the unset numbers their 0.
  std::vector<unsigned char> value(static_cast<std::size_t>(pump.size));
  const float speed = 1500;
  // speed starts at offset 5, which is not aligned for a float, so values go in and out by memcpy
  // and not through a cast pointer.
  std::memcpy(value.data() + 5, &speed, 4);
  std::memcpy(value.data() + 9, "pump", 5);
  const int a2 = 7;
  // a begins at 17 and its third element lies 2 * 4 bytes further, at 25.
  std::memcpy(value.data() + 17 + 8, &a2, 4);
  const double rpm = 50;
  std::memcpy(value.data() + 29, &rpm, 8);

  VariableStruct record = EmptyVariable();
  // Type 5 marks a structure, whose layout is then taken from pStructItem.
  record.type = 5;
  record.pValue = value.data();
  record.pStructItem = &pump;
  record.size = pump.size;
  CDlgWatcher *window = NewWatcher();
  ASSERT_TRUE(window->AddRecord(u"p1", record, false));
  // id and k give no rows. The char array is one row of text, the int array a parent with three
  // elements. Members of the nested structure are prefixed with the name of their parent, "m.rpm",
  // while first-level ones are not.
  EXPECT_EQ(RowTexts(window->Table()),
            (Strings{"p1||Pump", "  enable|FALSE|bool", "  speed|1500|float", "  name[8]|pump|char",
                     "  a[3]||int", "    a[0]|0|int", "    a[1]|0|int", "    a[2]|7|int",
                     "  m||Motor", "    m.rpm|50|double", "    m.poles|0|short"}));
  // A member deeper than the first level is written where its row was built.
  TypeValue(window->Table(), RowLabelled(window->Table(), "m.rpm"), "75.5");
  double written = 0;
  std::memcpy(&written, value.data() + 29, 8);
  EXPECT_EQ(written, 75.5);
  // Without a structure the walk names the variable.
  qm::ScriptedAnswerer answerer;
  StructItem hollow;
  hollow.name = u"Hollow";
  // A member of structure type whose nestedType is left unset: the walk stops there with a message
  // naming g, yet the record itself is still added.
  hollow.members = {member(5, u"Gone", 4, u"g")};
  record.pStructItem = &hollow;
  ASSERT_TRUE(window->AddRecord(u"p2", record, false));
  EXPECT_EQ(Boxes(answerer), (Strings{"g - There is no structure information for the variable."}));
}

// Every item of the menu carries an id the toolkit takes for a menu (its check fails for one of
// 0x7fff or more as the item is made) and that the window handles.
TEST_F(WatchWindows, TheMenuItemsCarryValidIdsTheWindowHandles) {
  CDlgWatcher *window = NewWatcher();
  const std::unique_ptr<wxMenu> menu = CDlgWatcher::NewMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 5u);
  for (const wxMenuItem *item : menu->GetMenuItems()) {
    SCOPED_TRACE(item->GetItemLabelText().ToStdString());
    EXPECT_GE(item->GetId(), 0);
    EXPECT_LT(item->GetId(), 0x7fff);
  }
  // Show Trend's item, chosen with nothing marked, reaches the window's Show Trend.
  qm::ScriptedAnswerer answerer;
  // The Show Trend command 32791 is above 0x7fff, which is 32767; less 0x4000 the item carries
  // 16407, and the window must react to that id.
  test::Command(window, menu->FindItemByPosition(0)->GetId());
  EXPECT_EQ(Boxes(answerer), (Strings{"Error : Select the list column"}));
}

TEST_F(WatchWindows, ShowTrendSendsTheMarkedLabelsAndDeleteRemovesRows) {
  CDlgWatcher *window = NewWatcher();
  ASSERT_TRUE(window->AddVariableByName(u"level"));
  ASSERT_TRUE(window->AddVariableByName(u"arr[10]"));
  ASSERT_TRUE(window->AddVariableByName(u"amount"));
  qm::ScriptedAnswerer answerer;
  test::Command(window, kMenuShowTrendItem);
  EXPECT_EQ(Boxes(answerer), (Strings{"Error : Select the list column"}));
  CSymbolTableCtrl *table = window->Table();
  table->MarkRows(
      {window->TopRow(u"level"), RowLabelled(table, "arr[2]"), window->TopRow(u"amount")});
  EXPECT_EQ(table->GetCheckedCount(), 3);
  // Labels follow the visible order of the rows, with a space before the first one too.
  EXPECT_EQ(window->MarkedLabels(), CString(u" level arr[2] amount"));
  // A folded row's marked children are not visible and do not count.
  table->Tree()->Collapse(window->TopRow(u"arr[10]"));
  EXPECT_EQ(window->MarkedLabels(), CString(u" level amount"));

  table->Tree()->Expand(window->TopRow(u"arr[10]"));
  window->SelectRow(RowLabelled(table, "arr[2]"));
  test::Command(window, kMenuDeleteVariable);
  // Deleting a selected child takes away just its row: the three records stay, and nine of the ten
  // element rows are left. Deleting a top-level row, as below, removes its record as well.
  EXPECT_EQ(window->Records().size(), 3u);
  EXPECT_EQ(RowTexts(table).size(), 3u + 9u);
  window->SelectRow(window->TopRow(u"level"));
  test::Command(window, kMenuDeleteVariable);
  EXPECT_EQ(window->Records().count(u"level"), 0u);
}

TEST_F(WatchWindows, AddVariableAsksForANameAndActivationMakesAWindowCurrent) {
  CDlgWatcher *first = NewWatcher();
  CDlgWatcher *second = NewWatcher(u"Watcher_2");
  wxTEST_DIALOG(test::Command(first, kMenuAddVariable), NameAnswer("level", wxID_OK));
  wxTEST_DIALOG(test::Command(first, kMenuAddVariable), NameAnswer("flow", wxID_CANCEL));
  // The cancelled prompt added nothing, so just level is held.
  EXPECT_EQ(first->Records().size(), 1u);
  // "level" typed as 12 reads back through the variable services.
  TypeValue(first->Table(), first->TopRow(u"level"), "12");
  EXPECT_EQ(*static_cast<const int *>(ResolveVariable(u"level").pValue), 12);

  Activate(first);
  EXPECT_EQ(Registry().current, first);
  // The current window is told apart by its background; when another one is activated, the former
  // turns grey again.
  EXPECT_EQ(first->GetBackgroundColour(), wxColour(255, 191, 40));
  Activate(second);
  EXPECT_EQ(Registry().current, second);
  EXPECT_FALSE(first->Current());
  EXPECT_EQ(first->GetBackgroundColour(), wxColour(200, 200, 200));
  // Closing goes through the host, which forgets the current window.
  test::Command(second, kMenuCloseWatcher);
  EXPECT_EQ(Registry().current, nullptr);
  EXPECT_EQ(Registry().watchers.size(), 1u);
}

TEST_F(WatchWindows, ADoubleClickOnAValueOpensTheEditorAndEnterOrAClickElsewhereWritesIt) {
  CDlgWatcher *window = NewWatcher();
  ASSERT_TRUE(window->AddVariableByName(u"level"));
  window->SetSize(wxSize(680, 360));
  window->Raise();
  // Simulated clicks land at screen positions, so the window must really be shown and its pending
  // layout done before the cell is measured.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return window->IsShownOnScreen(); }));
  qm::test::PumpPending();
  CSymbolTableCtrl *table = window->Table();
  wxDataViewCtrl *view = table->Tree()->GetDataView();
  const wxRect cell =
      view->GetItemRect(wxDataViewItem(window->TopRow(u"level").GetID()), view->GetColumn(1));
  // An empty rectangle would mean that the row is not displayed, and the click would go elsewhere.
  ASSERT_FALSE(cell.IsEmpty());
  qm::test::DoubleClickAt(view, cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->Editor() != nullptr; }));
  EXPECT_EQ(table->Editor()->GetValue(), "7");
  table->Editor()->SetValue("12");
  table->Editor()->SetFocus();
  // The key press goes to whatever holds the focus, so the test waits until the editor has it.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->Editor()->HasFocus(); }));
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->Editor() == nullptr; }));
  EXPECT_EQ(*static_cast<const int *>(ResolveVariable(u"level").pValue), 12);

  // A click elsewhere in the table commits too.
  const wxPoint value = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
  qm::test::DoubleClickAt(view, value);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->Editor() != nullptr; }));
  table->Editor()->SetValue("13");
  table->Editor()->SetFocus();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->Editor()->HasFocus(); }));
  // Twenty pixels left of the Value cell, at the same height, is still inside the table but
  // outside the editor.
  qm::test::ClickAt(view, wxPoint(cell.GetLeft() - 20, value.y));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->Editor() == nullptr; }));
  EXPECT_EQ(*static_cast<const int *>(ResolveVariable(u"level").pValue), 13);
  qm::test::ParkPointer();
}

TEST_F(WatchWindows, AWindowOnItsWayOutNeverBecomesCurrent) {
  CDlgWatcher *window = NewWatcher();
  Activate(window);
  ASSERT_EQ(Registry().current, window);
  // Destroyed while current, then activated before its deletion: no dangling current window.
  Registry().watchers.clear();
  // Destroy merely queues a dialog for deletion, so the pointer is still usable for the activation
  // below; PumpPending then deletes it. The registry was emptied first so that TearDown does not
  // meet the deleted window.
  window->Destroy();
  Activate(window);
  qm::test::PumpPending();
  EXPECT_EQ(Registry().current, nullptr);
  CDlgWatcher *other = NewWatcher(u"Watcher_2");
  Activate(other);
  EXPECT_EQ(Registry().current, other);
}

TEST_F(WatchWindows, WindowPositionsReadTheirFirstFourNumbers) {
  struct Case {
    const char16_t *text;
    WatchRect rect;
  };
  // An empty field is skipped, so in "10,,30,40" the later numbers move up and bottom stays 0. A
  // field that is not a number keeps its place as 0, and a fifth number is ignored.
  const Case cases[] = {{u"1,2,3,4", {1, 2, 3, 4}},
                        {u"10,,30,40", {10, 30, 40, 0}},
                        {u"5,6", {5, 6, 0, 0}},
                        {u"x,7,8,9,10", {0, 7, 8, 9}},
                        {u"", {0, 0, 0, 0}}};
  for (const Case &c : cases) {
    const WatchRect rect = ParseWindowPosition(c.text);
    // The fields are compared as arrays, with the text of the case as the failure message.
    EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}),
              (std::array{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << qm::Utf16ToUtf8(c.text);
  }
  EXPECT_EQ(WindowPositionText({1, -2, 3, 4}), CString(u"1,-2,3,4"));
}

TEST_F(WatchWindows, SavedWatchersAreSavedReopenedAndTheWindowTakesTheSavedName) {
  // The single quote in the category and the double quote in the name below check that such
  // characters survive the trip through SQL.
  RunInstructorQuery(u"INSERT INTO watcher_category_list (category) VALUES ('it''s')");
  CDlgWatcher *window = NewWatcher();
  window->SetRect({10, 20, 310, 220});
  ASSERT_TRUE(window->AddVariableByName(u"level"));
  ASSERT_TRUE(window->AddVariableByName(u"arr[10]"));
  qm::ScriptedAnswerer answerer;
  wxTEST_DIALOG(test::Command(window, kMenuSaveWatcher), SaveAnswer("it's", "w\"1", wxID_CANCEL));
  EXPECT_EQ(Boxes(answerer), (Strings{"저장 취소되었습니다."}));
  wxTEST_DIALOG(test::Command(window, kMenuSaveWatcher), SaveAnswer("it's", "w\"1", wxID_OK));
  EXPECT_EQ(Stored(u"SELECT * FROM watcher_list"), (Strings{"it's|w\"1|10,20,310,220"}));
  // Variables are stored in key order, although level was added first.
  EXPECT_EQ(Stored(u"SELECT * FROM watcher ORDER BY rowid"),
            (Strings{"it's|w\"1|arr[10]", "it's|w\"1|level"}));
  // The window is the saved watcher now: the next save updates its row.
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(window->Category(), CString(u"it's"));
  EXPECT_EQ(window->Name(), CString(u"w\"1"));
  EXPECT_EQ(window->GetTitle(), "w\"1");
  window->SetRect({1, 2, 3, 4});
  ASSERT_TRUE(window->AddVariableByName(u"amount"));
  // The window is loaded now, so saving asks a question first. No leads to an update under the
  // present name, without the save dialog, so no SaveAnswer is set up here.
  answerer.Push(qm::IDNO);
  test::Command(window, kMenuSaveWatcher);
  EXPECT_EQ(Stored(u"SELECT * FROM watcher_list"), (Strings{"it's|w\"1|1,2,3,4"}));
  // amount comes first by rowid although it was added last: the stored list is replaced as a
  // whole, not appended to.
  EXPECT_EQ(Stored(u"SELECT variable_id FROM watcher ORDER BY rowid"),
            (Strings{"amount", "arr[10]", "level"}));
  EXPECT_EQ(Boxes(answerer).back(), "저장되었습니다.");

  // Opened from the list: rows in key order, the stored rectangle kept, the window current.
  Registry().watcherList = new CDlgWatcherList(Registry().host);
  CDlgWatcherList *list = Registry().watcherList;
  wxTreeCtrl *tree = list->Tree();
  wxTreeItemIdValue cookie;
  wxTreeItemId category = tree->GetFirstChild(tree->GetRootItem(), cookie);
  EXPECT_EQ(tree->GetItemText(category), "default");
  category = tree->GetNextChild(tree->GetRootItem(), cookie);
  ASSERT_EQ(tree->GetItemText(category), "it's");
  wxTreeItemIdValue inner;
  tree->SelectItem(tree->GetFirstChild(category, inner));
  test::Click(list, 10001);
  // Opening makes a second window even though one with the same category and name is already open.
  ASSERT_EQ(Registry().watchers.size(), 2u);
  CDlgWatcher *opened = Registry().watchers.back();
  EXPECT_EQ(Registry().current, opened);
  // The stored text "1,2,3,4" puts 3 in right.
  EXPECT_EQ(opened->Rect().right, 3);
  EXPECT_EQ(opened->GetTitle(), "w\"1");
  EXPECT_EQ(RowTexts(opened->Table()).front(), "amount|0|int");
  EXPECT_EQ(opened->Table()->Tree()->GetItemText(opened->TopRow(u"level")), "level");

  // Deleting the saved watcher closes the first window of its name and its rows.
  answerer.Push(qm::IDOK);
  test::Click(list, 10005);
  EXPECT_EQ(Registry().watchers.size(), 1u);
  EXPECT_TRUE(Stored(u"SELECT * FROM watcher_list").empty());
  EXPECT_TRUE(Stored(u"SELECT * FROM watcher").empty());
}

TEST_F(WatchWindows, CategoriesAreCreatedOnceAndDefaultStays) {
  Registry().watcherList = new CDlgWatcherList(Registry().host);
  CDlgWatcherList *list = Registry().watcherList;
  qm::ScriptedAnswerer answerer;
  wxTEST_DIALOG(test::Click(list, 1140), NameAnswer("plant", wxID_OK));
  // Cancel answers the message about the existing name and ends the attempt; a renewed prompt
  // would meet no expectation and fail the test.
  answerer.Push(qm::IDCANCEL);
  wxTEST_DIALOG(test::Click(list, 1140), NameAnswer("plant", wxID_OK));
  EXPECT_EQ(Boxes(answerer), (Strings{"존재하는 카테고리 이름입니다. 다시 입력 해주세요."}));
  EXPECT_EQ(Stored(u"SELECT category FROM watcher_category_list ORDER BY rowid"),
            (Strings{"default", "plant"}));
  wxTreeCtrl *tree = list->Tree();
  wxTreeItemIdValue cookie;
  // default is the first child of the root; the same cookie then leads on to plant.
  tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
  test::Click(list, 10005);
  EXPECT_EQ(Boxes(answerer).back(), "default 카테고리는 지울 수 없습니다.");
  tree->SelectItem(tree->GetNextChild(tree->GetRootItem(), cookie));
  test::Click(list, 10005);
  EXPECT_EQ(Stored(u"SELECT category FROM watcher_category_list"), (Strings{"default"}));
}

} // namespace
TEST_F(WatchWindows, EscapeClosesTheWindowThroughTheHostAsItsCloseBox) {
  CDlgWatcher *window = NewWatcher();
  wxWindow *tree = window->Table()->Tree()->GetDataView();
  // The keys go where the pointer is: no window manager hands the new window the focus.
  qm::test::MoveMouseTo(tree, wxPoint(5, 5));
  tree->SetFocus();
  // Focus may land on the tree or on a child of it, so the check is on the top-level window around
  // the focused one.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return wxWindow::FindFocus() != nullptr && wxGetTopLevelParent(wxWindow::FindFocus()) == window;
  }));
  qm::test::PressKey(WXK_ESCAPE);
  // An empty registry shows that the host took the window off its list, which hiding the dialog
  // alone would not do.
  EXPECT_TRUE(qm::test::PumpUntil([&] { return Registry().watchers.empty(); }));
}

} // namespace tutorbay
