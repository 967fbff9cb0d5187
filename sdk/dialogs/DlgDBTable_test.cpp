// The tag list as a real window over a database manager with tags of every kind: its rows and
// colours, the value refresh while the runtime runs, the history check boxes, deleting (also a
// delete that fails midway), the table side of adding and modifying, the trend command's names,
// and the window's life through the manager (one at a time, Escape closes).
#include "sdk/dialogs/DlgDBTable.h"

#include "platform/Utf.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgDBItemAdd.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TagDatabase.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using qm::test::ExpectMessageBox;

// The AddVariable arguments that differ between the fixture's tags. The fixture passes the same
// system, "P", and the same remaining arguments for the whole table, so a new kind of tag needs
// just one more row here.
struct TagDefinition {
  const char16_t *type, *variable, *value;
};
// One tag of each kind; "bigger" has more elements than history takes.
const TagDefinition kTags[] = {
    {u"int", u"n", u"3"},        {u"float", u"f", u"1.5"},      {u"bool", u"b", u"true"},
    {u"string", u"s", u"hello"}, {u"struct", u"st", u""},       {u"int", u"v[10]", u""},
    {u"float", u"m[2][3]", u""}, {u"int", u"big[50][50]", u""}, {u"int", u"w[150]", u""},
};

// Sets up a fresh database, an active project and a shown tag window for each test. The helpers
// name a tag by the text in its tag id column, which includes the array dimensions ("@P.v[10]"),
// while the manager is asked for the same tag without them ("@P.v").
class DBTable : public ::testing::Test {
protected:
  // The tags are added before the window is made, so its rows come from the window's own first
  // fill and not from a later patch. The results are checked with EXPECT because gtest's ASSERT
  // macros return from the function, which a constructor does not allow.
  DBTable() {
    for (const TagDefinition &tag : kTags)
      EXPECT_EQ(
          m_manager.AddVariable(u"P", u"", tag.type, tag.variable, tag.value, u"", u"false", u""),
          DB_DONE)
          << Utf8(tag.variable);
    // The refresh test switches the runtime flag of this project, and the window sees the change
    // because the project is the active one.
    SetActiveProject(&m_project);
    m_table = std::make_unique<CDlgDBTable>(m_manager);
    m_table->Show();
  }
  // The window goes first, and its timer with it, so no tick can come once the active project has
  // been cleared.
  ~DBTable() override {
    m_table.reset();
    SetActiveProject(nullptr);
  }
  // Searches the window's rows, not the control. The index found is also used as the item index of
  // the list control, so rows and items must keep the same order. An id without a row gives -1.
  long RowOf(const char16_t *tagId) const {
    const auto &rows = m_table->GetRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].texts[CDlgDBTable::kColTagId] == tagId)
        return long(i);
    return -1;
  }
  std::string Cell(const char16_t *tagId, int column) const {
    const long row = RowOf(tagId);
    return row < 0 ? "<none>" : Utf8(m_table->GetRows()[std::size_t(row)].texts[column]);
  }
  // Replaces the selection: all items are cleared first, so an empty list of ids leaves nothing
  // selected. The ids must have rows, because RowOf's -1 would be passed on to the control.
  void Select(const std::vector<const char16_t *> &tagIds) {
    wxListCtrl *list = m_table->GetList();
    for (long i = 0; i < list->GetItemCount(); ++i)
      list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (const char16_t *id : tagIds)
      list->SetItemState(RowOf(id), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  // A timer tick as the timer sends it.
  void Tick() { m_table->GetTimer()->Notify(); }
  // The user turns the row's check box.
  void Check(const char16_t *tagId, bool checked) {
    // Just the notification is sent and the control itself is not touched. What IsItemChecked
    // answers afterwards is therefore the work of the window's handler, which is what the history
    // test wants to see.
    wxListEvent event(checked ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED,
                      CDlgDBTable::kIdList);
    event.SetEventObject(m_table->GetList());
    event.m_itemIndex = RowOf(tagId);
    m_table->GetList()->ProcessWindowEvent(event);
  }
  // Reads the flag from the manager and not from the window. The tag pointer is used under the tag
  // lock, and the text is converted to a string of its own before the lock is released.
  std::string History(const char16_t *tagId) {
    std::lock_guard lock(m_manager.GetTagLock());
    const DBDataStruct *tag = m_manager.FindTag(tagId);
    return tag != nullptr ? Utf8(tag->history) : "<none>";
  }

  // Declared before m_manager, which is bound to a member of it, and so also destroyed after the
  // members below.
  qm::test::TagDatabase m_db{"qm_dlg_dbtable"};
  CDBManager &m_manager = m_db.manager;
  CQMRProject m_project{nullptr, false};
  std::unique_ptr<CDlgDBTable> m_table;
};

TEST_F(DBTable, EveryTagHasARowWithItsColumns) {
  // The expected cells as the control shows them. The struct tag is the one row expected to be
  // INVALID; "big[50][50]" has no case here and is covered by the row counts alone.
  struct Case {
    const char16_t *tagId;
    const char *type, *variable, *value, *valid;
  };
  const Case cases[] = {
      {u"@P.n", "int", "n", "3", "VALID"},
      {u"@P.f", "float", "f", "1.5", "VALID"},
      {u"@P.b", "bool", "b", "true", "VALID"},
      {u"@P.s", "string", "s", "hello", "VALID"},
      {u"@P.st", "struct", "st", "", "INVALID"},
      {u"@P.v[10]", "int", "v[10]", "", "VALID"},
      {u"@P.m[2][3]", "float", "m[2][3]", "", "VALID"},
      {u"@P.w[150]", "int", "w[150]", "", "VALID"},
  };
  // The window's rows and the control's item count are separate numbers, and both must match the
  // table of tags.
  EXPECT_EQ(m_table->GetRows().size(), std::size(kTags));
  EXPECT_EQ(m_table->GetList()->GetItemCount(), long(std::size(kTags)));
  wxListCtrl *list = m_table->GetList();
  for (const Case &c : cases) {
    const long row = RowOf(c.tagId);
    ASSERT_GE(row, 0) << Utf8(c.tagId);
    // A virtual list stores no texts, so these calls fetch the cells through the window's own
    // callbacks.
    EXPECT_EQ(list->GetItemText(row, CDlgDBTable::kColSystem), "P");
    EXPECT_EQ(list->GetItemText(row, CDlgDBTable::kColType), c.type) << Utf8(c.tagId);
    EXPECT_EQ(list->GetItemText(row, CDlgDBTable::kColVariable), c.variable) << Utf8(c.tagId);
    EXPECT_EQ(list->GetItemText(row, CDlgDBTable::kColValue), c.value) << Utf8(c.tagId);
    EXPECT_EQ(list->GetItemText(row, CDlgDBTable::kColValid), c.valid) << Utf8(c.tagId);
    EXPECT_FALSE(list->IsItemChecked(row));
  }
  EXPECT_EQ(list->GetWindowStyleFlag() & wxLC_VIRTUAL, wxLC_VIRTUAL);
  EXPECT_EQ(list->GetColumnCount(), int(CDlgDBTable::kColumnCount));
  EXPECT_TRUE(m_table->IsRefreshRunning());
}

TEST_F(DBTable, ValuesRefreshOnlyWhileTheRuntimeRuns) {
  // Both values change in the manager while the runtime flag is off. The first tick must leave the
  // old texts, "3" and an empty cell, and the same tick after the flag is set must bring the new
  // ones.
  ASSERT_EQ(m_manager.Setvalue(u"@P.n", u"7"), DB_DONE);
  ASSERT_EQ(m_manager.Setvalue(u"@P.m[0][0]", u"2.5"), DB_DONE);
  Tick();
  EXPECT_EQ(Cell(u"@P.n", CDlgDBTable::kColValue), "3");
  EXPECT_EQ(Cell(u"@P.m[2][3]", CDlgDBTable::kColValue), "");
  m_project.SetRuntimeFlag(true);
  Tick();
  EXPECT_EQ(Cell(u"@P.n", CDlgDBTable::kColValue), "7");
  EXPECT_EQ(Cell(u"@P.s", CDlgDBTable::kColValue), "hello");
  // An rfind from position 0 is a "starts with" test: the cell begins with element [0][0] and its
  // last five characters are ", ...". The decimals in between are left open.
  EXPECT_EQ(Cell(u"@P.m[2][3]", CDlgDBTable::kColValue).rfind("2.5", 0), 0u);
  EXPECT_EQ(Cell(u"@P.m[2][3]", CDlgDBTable::kColValue)
                .substr(Cell(u"@P.m[2][3]", CDlgDBTable::kColValue).size() - 5),
            ", ...");
  // No element of this array was set, so its first one shows as 0.
  EXPECT_EQ(Cell(u"@P.v[10]", CDlgDBTable::kColValue), "0, ...");
  m_project.SetRuntimeFlag(false);
}

TEST_F(DBTable, HistoryBoxesFollowTheUserWithinTheLimits) {
  // No message box is announced here: ten elements are within the limit and turning history on
  // asks nothing. For "big[50][50]" below, 50 * 50 = 2500 elements exceed the 2000 allowed.
  Check(u"@P.v[10]", true);
  EXPECT_EQ(History(u"@P.v"), "true");
  EXPECT_TRUE(m_table->GetList()->IsItemChecked(RowOf(u"@P.v[10]")));

  // More elements than history takes: refused, the box cleared again.
  wxTEST_DIALOG(Check(u"@P.big[50][50]", true),
                ExpectMessageBox("Maximum array size is 2000.", wxID_OK));
  EXPECT_EQ(History(u"@P.big"), "false");
  EXPECT_FALSE(m_table->GetList()->IsItemChecked(RowOf(u"@P.big[50][50]")));

  // Turning history off asks first. The answer No must leave both the manager's flag and the box
  // set, so the same event can be sent again and answered with Yes.
  const std::string question =
      "History unchecked. Exist history table, Do you want continue?\nPrevious history table drop.";
  wxTEST_DIALOG(Check(u"@P.v[10]", false), ExpectMessageBox(question, wxID_NO));
  EXPECT_EQ(History(u"@P.v"), "true");
  EXPECT_TRUE(m_table->GetList()->IsItemChecked(RowOf(u"@P.v[10]")));
  wxTEST_DIALOG(Check(u"@P.v[10]", false), ExpectMessageBox(question, wxID_YES));
  EXPECT_EQ(History(u"@P.v"), "false");
  EXPECT_FALSE(m_table->GetList()->IsItemChecked(RowOf(u"@P.v[10]")));
}

TEST_F(DBTable, DeletingStopsAtTheFirstTagTheManagerDoesNotKnow) {
  // The rows keep the tag map's order.
  Select({u"@P.n", u"@P.f"});
  // The question names the tags in row order, not in the order of selection: n and f are selected,
  // f and n are listed. After No both rows must still be there.
  wxTEST_DIALOG(m_table->OnDelete(),
                ExpectMessageBox("Delete selected item? \n(@P.f,@P.n,)", wxID_NO));
  EXPECT_GE(RowOf(u"@P.n"), 0);
  EXPECT_GE(RowOf(u"@P.f"), 0);

  // The middle tag went behind the window's back.
  ASSERT_EQ(m_manager.DeleteVariable(u"P", u"f"), DB_DONE);
  Select({u"@P.n", u"@P.f", u"@P.b"});
  // The rows are worked through in order: "b" is deleted, "f" is unknown to the manager and ends
  // the run with a message, and "n" is not reached although it was selected.
  wxTEST_DIALOG(m_table->OnDelete(),
                ExpectMessageBox("Delete selected item? \n(@P.b,@P.f,@P.n,)", wxID_YES),
                ExpectMessageBox("@P.f - Could not find tagid from database memory", wxID_OK));
  EXPECT_EQ(RowOf(u"@P.b"), -1);
  EXPECT_EQ(m_manager.FindTag(u"@P.b"), nullptr);
  EXPECT_GE(RowOf(u"@P.f"), 0);
  EXPECT_GE(RowOf(u"@P.n"), 0);
  EXPECT_NE(m_manager.FindTag(u"@P.n"), nullptr);
  // Nine rows less "b" gives eight. The stale row of "f" is still counted, so the list now has one
  // row more than the manager has tags.
  EXPECT_EQ(m_table->GetList()->GetItemCount(), long(std::size(kTags)) - 1);
  // The refresh must be running again even though the delete ended early.
  EXPECT_TRUE(m_table->IsRefreshRunning());
}

TEST_F(DBTable, AddingAndModifyingPatchTheRows) {
  // The history argument is true, so the new row must appear with its box checked.
  EXPECT_EQ(m_table->AddItem(u"P", u"int", u"k[4]", u"1;2", true, u"four"), DB_DONE);
  EXPECT_EQ(Cell(u"@P.k[4]", CDlgDBTable::kColDescription), "four");
  EXPECT_TRUE(m_table->GetList()->IsItemChecked(RowOf(u"@P.k[4]")));
  const std::size_t rows = m_table->GetRows().size();
  // The same variable a second time is refused, and a refused add must not leave a row behind.
  EXPECT_NE(m_table->AddItem(u"P", u"int", u"k[4]", u"", false, u""), DB_DONE);
  EXPECT_EQ(m_table->GetRows().size(), rows);

  // The value as typed and as the row shows it for the type: an int keeps the leading number
  // ("12abc" gives 12), float and double show six decimals, and a string stays as it is.
  struct Case {
    const char16_t *type, *value;
    const char *shown;
  };
  const Case cases[] = {
      {u"int", u"12abc", "12"},
      {u"float", u"0.1", "0.100000"},
      {u"double", u"2.25x", "2.250000"},
      {u"string", u"12abc", "12abc"},
  };
  // The one tag "@P.n" is changed in each round, so it goes from int through float and double to
  // string, and each case starts from the type the round before left.
  for (const Case &c : cases) {
    Select({u"@P.n"});
    ASSERT_EQ(m_table->ModifyItem(u"@P.n", u"P", c.type, u"n", c.value, false, u"d"), DB_DONE)
        << Utf8(c.type);
    EXPECT_EQ(Cell(u"@P.n", CDlgDBTable::kColValue), c.shown) << Utf8(c.type);
    EXPECT_EQ(Cell(u"@P.n", CDlgDBTable::kColType), Utf8(c.type));
  }
}

TEST_F(DBTable, TheChartAsksForASelection) {
  // The empty list clears the selection, so the command has no names to chart and must answer with
  // a message.
  Select({});
  wxTEST_DIALOG(m_table->OnChart(), ExpectMessageBox("Select the list column", wxID_OK));
}

// The add and modify forms as the buttons and a double click open them.
class ExpectItemForm : public wxExpectModalBase<CDlgDBItemAdd, ExpectItemForm> {
public:
  // The tag id is compared in modify mode alone; for the add form the argument has no effect.
  ExpectItemForm(bool modify, std::string tagId) : m_modify(modify), m_tagId(std::move(tagId)) {}

protected:
  // wxWidgets calls this in place of showing the form, and the returned id becomes the result of
  // the modal call. Cancel leaves the tags unchanged, so the steps of the test do not affect one
  // another.
  int OnInvoked(CDlgDBItemAdd *form) const override {
    EXPECT_EQ(form->IsModifyMode(), m_modify);
    if (m_modify) {
      EXPECT_EQ(form->GetTagId()->GetValue().utf8_string(), m_tagId);
    }
    return wxID_CANCEL;
  }

private:
  bool m_modify;
  std::string m_tagId;
};

TEST_F(DBTable, ButtonsAndADoubleClickOpenTheirForms) {
  // Sends the click straight to the button with this id, so neither the mouse nor the focus
  // matters.
  const auto click = [&](int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    m_table->GetWindow()->FindWindow(id)->ProcessWindowEvent(event);
  };
  wxTEST_DIALOG(click(CDlgDBTable::kIdAdd), ExpectItemForm(false, ""));
  Select({u"@P.n"});
  wxTEST_DIALOG(click(CDlgDBTable::kIdModify), ExpectItemForm(true, "@P.n"));
  // A double click reaches the window as an item activation, and the row comes from the event's
  // index. It must open the same form as the Modify button.
  wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, CDlgDBTable::kIdList);
  activated.SetEventObject(m_table->GetList());
  activated.m_itemIndex = RowOf(u"@P.n");
  wxTEST_DIALOG(m_table->GetList()->ProcessWindowEvent(activated), ExpectItemForm(true, "@P.n"));
}

TEST_F(DBTable, ExportThenImportOfAnotherManagerGivesItsRows) {
  // The file lies in the fixture's own folder, which lives as long as the test.
  const std::string file = (m_db.folder.Path() / "exchange.db").string();
  wxTEST_DIALOG(
      {
        wxCommandEvent event(wxEVT_BUTTON, CDlgDBTable::kIdExport);
        m_table->GetWindow()->FindWindow(CDlgDBTable::kIdExport)->ProcessWindowEvent(event);
      },
      qm::test::ExpectFileChoice(file));
  EXPECT_TRUE(m_table->IsRefreshRunning());

  // A second manager with none of these tags takes them from the file.
  qm::test::TagDatabase other("qm_dlg_dbtable_import");
  CDlgDBTable table(other.manager);
  EXPECT_TRUE(table.GetRows().empty());
  wxTEST_DIALOG(
      {
        wxCommandEvent event(wxEVT_BUTTON, CDlgDBTable::kIdImport);
        table.GetWindow()->FindWindow(CDlgDBTable::kIdImport)->ProcessWindowEvent(event);
      },
      qm::test::ExpectFileChoice(file));
  std::vector<std::string> imported, exported;
  for (const auto &row : table.GetRows())
    imported.push_back(Utf8(row.texts[CDlgDBTable::kColTagId]));
  for (const auto &row : m_table->GetRows())
    exported.push_back(Utf8(row.texts[CDlgDBTable::kColTagId]));
  // Just the set of tags matters, so both lists are sorted before they are compared.
  std::sort(imported.begin(), imported.end());
  std::sort(exported.begin(), exported.end());
  EXPECT_EQ(imported, exported);
  // Two empty lists would also be equal; the count rules that out.
  EXPECT_EQ(imported.size(), std::size(kTags));
  EXPECT_TRUE(table.IsRefreshRunning());
}

// Works without the fixture, because here the manager makes and owns the window through the
// installed factory.
TEST(DBTableWindow, OneAtATimeAndEscapeClosesIt) {
  qm::test::TagDatabase db("qm_dlg_dbtable_window");
  CDBManager &manager = db.manager;
  CDBListDialogFactory factory;
  // The factory is a local object, so the previous one is put back at the end, after the windows
  // are closed.
  IDBListWindowFactory *previous = SetDBListWindowFactory(&factory);
  int made = 0;
  // Counts by title and visibility, so a window that is hidden but not yet deleted does not count.
  const auto shownTables = [&] {
    made = 0;
    for (wxWindow *window : wxTopLevelWindows)
      if (window->IsShown() && window->GetLabel() == "DB TABLE")
        ++made;
    return made;
  };
  manager.ShowTagList();
  // The second request must not bring up a second window.
  manager.ShowTagList();
  EXPECT_TRUE(manager.HasListWindow(DBListKind::TagList));
  EXPECT_EQ(shownTables(), 1);
  wxDialog *first = nullptr;
  for (wxWindow *window : wxTopLevelWindows)
    if (window->IsShown() && window->GetLabel() == "DB TABLE")
      first = dynamic_cast<wxDialog *>(window);
  ASSERT_NE(first, nullptr);
  // The image buttons: their captions drawn on their faces, normal and hot, and their tooltips.
  const std::pair<int, const char *> buttons[] = {
      {CDlgDBTable::kIdHistoryTables, "Create History Table."},
      {CDlgDBTable::kIdGenerate, "Create DB Table."},
      {CDlgDBTable::kIdAdd, "Add DB Item."},
      {CDlgDBTable::kIdDelete, "Delete DB Item.."},
      {CDlgDBTable::kIdModify, "Modify DB Item.."},
      {CDlgDBTable::kIdImport, "Import DB Item.."},
      {CDlgDBTable::kIdExport, "Export DB Item.."},
      {CDlgDBTable::kIdChart, "Show Chart."},
      {CDlgDBTable::kIdHistoryList, "Show List."}};
  // The captions are painted into the bitmaps, so the label must be empty and the bitmap must fill
  // the button. The history tables button exists but stays hidden.
  for (const auto &[id, tooltip] : buttons) {
    auto *button = dynamic_cast<wxButton *>(first->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->GetLabel().empty()) << id;
    EXPECT_EQ(button->GetBitmap().GetSize(), button->GetSize()) << id;
    EXPECT_TRUE(button->GetBitmapCurrent().IsOk()) << id;
    EXPECT_EQ(button->GetToolTipText(), tooltip) << id;
    EXPECT_EQ(button->IsShown(), id != CDlgDBTable::kIdHistoryTables) << id;
  }
  // Enter goes through the same key hook and must leave the window open.
  wxKeyEvent enter(wxEVT_CHAR_HOOK);
  enter.m_keyCode = WXK_RETURN;
  first->ProcessWindowEvent(enter);
  EXPECT_TRUE(manager.HasListWindow(DBListKind::TagList));
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  first->ProcessWindowEvent(escape);
  // The manager forgets the window at once, while the window itself may go later, when events are
  // processed; hence the wait for it.
  EXPECT_FALSE(manager.HasListWindow(DBListKind::TagList));
  EXPECT_TRUE(qm::test::PumpUntil([&] { return shownTables() == 0; }));
  // After closing, a new request must make a window again.
  manager.ShowTagList();
  EXPECT_TRUE(manager.HasListWindow(DBListKind::TagList));
  EXPECT_EQ(shownTables(), 1);
  manager.CloseListWindows();
  SetDBListWindowFactory(previous);
}

} // namespace
