// The tree table as a real window: the range, keep-one and children checks, clicks with and
// without modifiers (real input), Up on the first row, the in-place editor's commit, kept and
// silent cases, rows inside collapsed branches, the wheel, and texts shown as typed.
#include "sdk/dialogs/SymbolTableCtrl.h"

#include "platform/Utf.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <pango/pango.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A copy of one notification, taken while its handler runs. The text is turned to UTF-8 so that it
// can be compared with plain literals.
struct Heard {
  int id;
  wxTreeListItem item;
  std::string text;
};

// Each test starts with the display order a, a1, a2, a3, b, c, where a1 to a3 are children of a.
// Lists of names from Checked and Selected come in this same order, whatever the order of the
// clicks or calls that made them.
class SymbolTable : public ::testing::Test {
public:
  SymbolTable() {
    frame = qm::test::NewTestFrame(wxSize(420, 320));
    // The frame is the table's parent, so it is the window the notifications are sent to. They
    // pile up in heard until a test clears it.
    frame->Bind(QM_EVT_SYMBOL_TABLE, [this](CSymbolTableEvent &event) {
      heard.push_back({event.GetId(), event.GetItem(), qm::ToUtf8(event.GetText())});
    });
    table = new CSymbolTableCtrl(frame, 1112);
    table->SetSize(frame->GetClientSize());
    EXPECT_EQ(table->InsertColumn(0, u"Name", 160), 0);
    EXPECT_EQ(table->InsertColumn(1, u"Value", 160), 1);
    a = table->InsertItem(u"a", {});
    a1 = table->InsertItem(u"a1", a);
    a2 = table->InsertItem(u"a2", a);
    a3 = table->InsertItem(u"a3", a);
    b = table->InsertItem(u"b", {});
    c = table->InsertItem(u"c", {});
    // A new cell starts read-only, so the last argument 0 is what lets a double click open the
    // editor on these value cells.
    for (wxTreeListItem row : {a, a1, a2, a3, b, c})
      table->SetItemText(row, u"0", 1, 0, CSymbolTableCtrl::kNoBack, 0);
    // The children must be on screen: their cells are clicked by position, and the counts of
    // checked rows leave out rows in collapsed branches.
    table->GetTree()->Expand(a);
    table->SetMultiSelect(true);
    qm::test::PumpPending();
  }

  // Reads the records, not the tree's selection, and walks the whole tree depth first. A checked
  // row inside a collapsed branch would therefore still be listed, unlike in GetCheckedCount.
  std::vector<std::string> Checked() const {
    std::vector<std::string> names;
    for (wxTreeListItem row = table->GetTree()->GetFirstItem(); row.IsOk();
         row = table->GetTree()->GetNextItem(row))
      if (table->GetRecord(row)->checked)
        names.push_back(qm::ToUtf8(table->GetItemText(row, 0)));
    return names;
  }
  // The centre of a row's cell in the view's client pixels.
  wxPoint CellCentre(wxTreeListItem row, int column) const {
    // The row rectangle is relative to the data view control, while input goes to the window from
    // GetView. Going through screen coordinates keeps the point right even if the two have
    // different origins.
    wxDataViewCtrl *view = table->GetTree()->GetDataView();
    const wxRect cell = view->GetItemRect(wxDataViewItem(row.GetID()), view->GetColumn(column));
    const wxPoint centre = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    return table->GetView()->ScreenToClient(view->ClientToScreen(centre));
  }
  // A real click with the modifier keys held, waiting until the table reported it.
  void Click(wxTreeListItem row, int modifiers = wxMOD_NONE, int button = wxMOUSE_BTN_LEFT) {
    wxUIActionSimulator sim;
    // Taken before the press, so that an earlier notification can't end the wait below.
    const size_t before = heard.size();
    qm::test::MoveMouseTo(table->GetView(), CellCentre(row, 0));
    // The modifiers go down before the button and come up after it, so they are held for both the
    // press and the release.
    if (modifiers & wxMOD_CONTROL)
      sim.KeyDown(WXK_CONTROL);
    if (modifiers & wxMOD_SHIFT)
      sim.KeyDown(WXK_SHIFT);
    qm::test::PressButton(button);
    qm::test::ReleaseButton(button);
    if (modifiers & wxMOD_SHIFT)
      sim.KeyUp(WXK_SHIFT);
    if (modifiers & wxMOD_CONTROL)
      sim.KeyUp(WXK_CONTROL);
    // A failed assertion here leaves Click alone; the calling test records the failure and carries
    // on.
    ASSERT_TRUE(qm::test::PumpUntil([&] { return heard.size() > before; }));
    qm::test::PumpPending();
  }
  std::vector<std::string> Selected() const {
    wxTreeListItems items;
    table->GetTree()->GetSelections(items);
    std::vector<std::string> names;
    // Asks row by row in tree order, so that the result can be compared directly with Checked.
    for (wxTreeListItem row = table->GetTree()->GetFirstItem(); row.IsOk();
         row = table->GetTree()->GetNextItem(row))
      if (table->GetTree()->IsSelected(row))
        names.push_back(qm::ToUtf8(table->GetItemText(row, 0)));
    return names;
  }
  // Double-clicks the value cell and waits twice: first for the editor to exist, as the second
  // wait dereferences it, then for its focus, as typed keys go to the focused window.
  void OpenEditorOn(wxTreeListItem row) {
    qm::test::DoubleClickAt(table->GetView(), CellCentre(row, 1));
    ASSERT_TRUE(qm::test::PumpUntil([&] { return table->GetEditor() != nullptr; }));
    ASSERT_TRUE(qm::test::PumpUntil([&] { return table->GetEditor()->HasFocus(); }));
  }

  wxFrame *frame;
  CSymbolTableCtrl *table;
  wxTreeListItem a, a1, a2, a3, b, c;
  std::vector<Heard> heard;
};

using Names = std::vector<std::string>;

// Compares both the records and the tree's selection after every case, since a range or children
// check has to change the two together.
TEST_F(SymbolTable, RangeKeepOneAndChildrenChecksFollowTheRows) {
  struct Case {
    const char *what;
    std::function<void(SymbolTable &)> act;
    Names checked;
  };
  // With positions a=0, a1=1, a2=2, a3=3, b=4, c=5, the backwards range from b to a2 covers 2 to 4
  // and gives a2, a3, b. The range from a to a2 covers 0 to 2, but a has children and stays
  // unchecked, which leaves a1 and a2.
  const Case cases[] = {
      {"range from a1 to b",
       [](SymbolTable &t) { t.table->CheckRange(t.a1, t.b); },
       {"a1", "a2", "a3", "b"}},
      {"range given backwards",
       [](SymbolTable &t) { t.table->CheckRange(t.b, t.a2); },
       {"a2", "a3", "b"}},
      {"range over a parent keeps its state",
       [](SymbolTable &t) { t.table->CheckRange(t.a, t.a2); },
       {"a1", "a2"}},
      {"one-row range", [](SymbolTable &t) { t.table->CheckRange(t.c, t.c); }, {"c"}},
      {"range unchecks rows outside it",
       [](SymbolTable &t) {
         // Row c is at position 5, outside the range 1 to 2 that follows, so its check has to go.
         t.table->SetChecked(t.c, true);
         t.table->CheckRange(t.a1, t.a2);
       },
       {"a1", "a2"}},
      {"keep one, children included",
       [](SymbolTable &t) {
         // Checks five rows, a1 to c. The invalid start then makes the clearing begin at the top,
         // and a2 survives although it is a child row.
         t.table->CheckRange(t.a1, t.c);
         t.table->UncheckAllExcept(t.a2, {});
       },
       {"a2"}},
      {"keep one from a start row leaves earlier rows",
       [](SymbolTable &t) {
         // Starting at b, the walk clears b and keeps c; a1, a2 and a3 come before the start and
         // keep their checks.
         t.table->CheckRange(t.a1, t.c);
         t.table->UncheckAllExcept(t.c, t.b);
       },
       {"a1", "a2", "a3", "c"}},
      {"children of a", [](SymbolTable &t) { t.table->CheckChildren(t.a); }, {"a1", "a2", "a3"}},
  };
  for (const Case &test : cases) {
    // No row equals an invalid item, so this clears every check. The cases share one fixture and
    // would otherwise inherit each other's checks.
    table->UncheckAllExcept({}, {});
    test.act(*this);
    EXPECT_EQ(Checked(), test.checked) << test.what;
    EXPECT_EQ(Selected(), test.checked) << test.what << ": the selection shows the checks";
  }
}

TEST_F(SymbolTable, ClicksCheckRowsByTheirModifiers) {
  Click(a2);
  EXPECT_EQ(Checked(), (Names{"a2"}));
  EXPECT_EQ(heard.back().id, kTableLeftDown);
  EXPECT_EQ(heard.back().item, a2);
  Click(b, wxMOD_CONTROL);
  EXPECT_EQ(Checked(), (Names{"a2", "b"}));
  // Control toggles: a2 was checked by the first click and is unchecked now, while b is left
  // alone.
  Click(a2, wxMOD_CONTROL);
  EXPECT_EQ(Checked(), (Names{"b"}));
  // Shift on a leaf: the range from the anchor (the last plain click's row).
  Click(a1);
  Click(c, wxMOD_SHIFT);
  EXPECT_EQ(Checked(), (Names{"a1", "a2", "a3", "b", "c"}));
  // Shift on a parent: its children only.
  Click(a, wxMOD_SHIFT);
  EXPECT_EQ(Checked(), (Names{"a1", "a2", "a3"}));
  // Leaves b as the single check, so the next click can show that Control with Shift adds the
  // children of a to it, where Shift alone would have dropped b.
  Click(b);
  Click(a, wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(Checked(), (Names{"a1", "a2", "a3", "b"}));
  EXPECT_EQ(Selected(), Checked());
  // A right click keeps several checks, moves a single one and checks on none.
  Click(c, wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  EXPECT_EQ(heard.back().id, kTableRightDown);
  EXPECT_EQ(Checked(), (Names{"a1", "a2", "a3", "b"}));
  // Back to one check, because a right click moves the check only when a single row has it.
  Click(b);
  Click(c, wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  EXPECT_EQ(Checked(), (Names{"c"}));
  table->UncheckAllExcept({}, {});
  Click(a3, wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  EXPECT_EQ(Checked(), (Names{"a3"}));
  EXPECT_EQ(Selected(), Checked());
}

TEST_F(SymbolTable, UpOnTheFirstRowChangesNothingAndDownMovesTheCheck) {
  Click(c);
  // Puts the current row at the top while two rows are checked, so a change made by Up would have
  // something to disturb.
  Click(a, wxMOD_CONTROL);
  ASSERT_EQ(Checked(), (Names{"a", "c"}));
  wxUIActionSimulator sim;
  // Up leaves nothing to wait for, so Down is sent after it and its effect is awaited. Down goes
  // from a to a1 and drops the check on c.
  sim.Char(WXK_UP);
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return Checked() != Names{"a", "c"}; }));
  // Up did nothing at all; Down moved the single check to the next row.
  EXPECT_EQ(Checked(), (Names{"a1"}));
  EXPECT_EQ(Selected(), Checked());
}

TEST_F(SymbolTable, AnEditCommitsWithOneCheckedRowStaysWithTwoAndEscapeIsSilent) {
  Click(b);
  OpenEditorOn(b);
  EXPECT_TRUE(table->IsEditing());
  EXPECT_EQ(table->GetEditor()->GetValue(), "0");
  // Forgets the reports of the clicks that opened the editor, so the count of one below covers the
  // commit alone.
  heard.clear();
  // The value becomes "7", not "07" or "70", only if the old "0" is selected when the editor
  // opens.
  qm::test::TypeText("7");
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->GetEditor()->GetValue() == "7"; }))
      << table->GetEditor()->GetValue();
  qm::test::PressKey(WXK_RETURN);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->GetEditor() == nullptr; }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].id, kTableTextChanged);
  EXPECT_EQ(heard[0].item, b);
  EXPECT_EQ(heard[0].text, "7");
  EXPECT_EQ(table->GetItemText(b, 1), u"7");
  EXPECT_FALSE(table->IsEditing());

  // Two checked rows: Enter keeps the editor, Escape closes it without a word.
  OpenEditorOn(c);
  // The second check is what stops EndEdit from committing, as it needs exactly one visible
  // checked row.
  table->SetChecked(a1, true);
  heard.clear();
  table->EndEdit();
  EXPECT_NE(table->GetEditor(), nullptr);
  EXPECT_TRUE(heard.empty());
  table->GetEditor()->SetFocus();
  // Makes the editor differ from the cell, so the "0" found after Escape proves that the typed
  // text was dropped.
  qm::test::TypeText("9");
  qm::test::PressKey(WXK_ESCAPE);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->GetEditor() == nullptr; }));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(table->GetItemText(c, 1), u"0");
  EXPECT_FALSE(table->IsEditing());
}

TEST_F(SymbolTable, AClickDuringAnEditOnlyCommitsIt) {
  Click(b);
  OpenEditorOn(b);
  // ChangeValue sets the text without sending a text event, unlike SetValue.
  table->GetEditor()->ChangeValue("5");
  heard.clear();
  qm::test::ClickAt(table->GetView(), CellCentre(c, 0));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return table->GetEditor() == nullptr; }));
  // Handles what is still queued, so that a late left-down report would show up in the count.
  qm::test::PumpPending();
  ASSERT_EQ(heard.size(), 1u) << "no left-down report: the click only committed";
  EXPECT_EQ(heard[0].id, kTableTextChanged);
  EXPECT_EQ(heard[0].text, "5");
  EXPECT_EQ(Checked(), (Names{"b"}));
}

// Its own suite, so its own process: after the clicks of the tests before it in one process,
// the double click is at times not taken as one.
class SymbolTableDoubleClick : public SymbolTable {};

TEST_F(SymbolTableDoubleClick, ADoubleClickOnAReadOnlyCellFoldsTheRow) {
  // Overrides the fixture's editable cell with a read-only one. The row starts expanded, so
  // folding it is a visible result.
  table->SetItemText(a, u"", 1, 0, CSymbolTableCtrl::kNoBack, 1);
  qm::test::DoubleClickAt(table->GetView(), CellCentre(a, 1));
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !table->GetTree()->IsExpanded(a); }));
  EXPECT_EQ(table->GetEditor(), nullptr);
  EXPECT_EQ(heard.back().id, kTableDoubleClick);
}

TEST_F(SymbolTable, RowsInsideCollapsedBranchesAreNotCounted) {
  table->CheckRange(a1, c);
  EXPECT_EQ(table->GetCheckedCount(), 5);
  EXPECT_EQ(table->GetNextCheckedItem({}), a1);
  // Hides three of the five checked rows, so the count falls to 2 and the search for the next
  // check starts at b.
  table->GetTree()->Collapse(a);
  EXPECT_EQ(table->GetCheckedCount(), 2);
  EXPECT_EQ(table->GetNextCheckedItem({}), b);
  EXPECT_EQ(table->GetNextCheckedItem(b), c);
  EXPECT_FALSE(table->GetNextCheckedItem(c).IsOk());
  // The visible rows are now a, b, c, which puts c at 2; with a expanded it would be 5.
  EXPECT_EQ(table->GetVisibleRowIndex(c), 2);
  // Positions among siblings and child counts don't depend on expansion: a2 is still second under
  // a. Row b is itself top-level, so it has no such position.
  EXPECT_EQ(table->GetIndexUnderTopLevel(a2), 1);
  EXPECT_EQ(table->GetIndexUnderTopLevel(b), -1);
  EXPECT_EQ(table->GetChildCount(a), 3);
  EXPECT_EQ(table->GetChildText(a, 2), u"a3");
}

TEST_F(SymbolTable, TheWheelNeverScrollsTheTree) {
  // Makes the rows taller than the window. With nothing to scroll, the wheel would leave the tree
  // in place anyway.
  for (int i = 0; i < 60; ++i)
    table->InsertItem(qm::FromUtf8("r" + std::to_string(i)), {});
  qm::test::PumpPending();
  wxTreeListItem top;
  int column = 0;
  // This pixel is fixed before the wheel turns and tested again afterwards; a scrolled tree would
  // have another row under it.
  const wxPoint firstRow = CellCentre(a, 0);
  ASSERT_TRUE(table->HitTest(firstRow, top, column));
  ASSERT_EQ(top, a);
  qm::test::TurnWheel(table->GetView(), firstRow, -5);
  // A click after the wheel: once it is heard the wheel's events were handled too.
  Click(a, wxMOD_CONTROL);
  ASSERT_TRUE(table->HitTest(firstRow, top, column));
  EXPECT_EQ(top, a);
}

TEST_F(SymbolTable, TextsAreShownAsTypedAndTheColumnsStopAtSixteen) {
  // Colours have red in the low byte, so 0x0000FF is red and must appear as #ff0000 in the markup,
  // with the bytes in the opposite order.
  table->SetItemText(b, u"a<b&c", 1, 0x0000FF, 0x00FF00, 0);
  table->SetItemRecord(c, u"x'\"y>", 0xFF0000);
  for (const auto &[row, column, typed] : {std::tuple{b, 1, "a<b&c"}, std::tuple{c, 0, "x'\"y>"}}) {
    // Read from the tree itself, this is the markup it displays, not the stored text that the
    // table's own GetItemText returns.
    const std::string markup = table->GetTree()->GetItemText(row, column).utf8_string();
    char *plain = nullptr;
    GError *error = nullptr;
    // Parsing fails on a bare < or & from the typed text, and the plain result must match what was
    // typed. The -1 means the string ends at its null.
    ASSERT_TRUE(pango_parse_markup(markup.c_str(), -1, 0, nullptr, &plain, nullptr, &error))
        << markup;
    EXPECT_STREQ(plain, typed);
    // Pango allocates the plain text and the caller has to free it.
    g_free(plain);
    EXPECT_EQ(qm::ToUtf8(table->GetItemText(row, column)), typed);
  }
  EXPECT_NE(table->GetTree()->GetItemText(b, 1).Find("#ff0000"), wxNOT_FOUND)
      << "the cell's red text colour";

  // Two columns exist already, so indexes 2 to 15 fill the table to sixteen and index 16 is
  // refused.
  for (int i = 2; i < CSymbolTableCtrl::kMaxColumns; ++i)
    EXPECT_EQ(table->InsertColumn(i, u"c", 40), i);
  EXPECT_EQ(table->InsertColumn(CSymbolTableCtrl::kMaxColumns, u"c", 40), -1);
  EXPECT_EQ(table->GetColumnCount(), CSymbolTableCtrl::kMaxColumns);
}

} // namespace
