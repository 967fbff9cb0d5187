// The history list as a real window over a database manager with recorded history on a manual
// clock: the stored rows newest first without the newest, one live row per project-time step
// while the runtime runs, the value texts of scalars and array elements, the element columns'
// limit, a refused dimension text, following, and the tag list's LIST command.
#include "sdk/dialogs/DlgDBList.h"

#include "platform/Time.h"
#include "platform/Utf.h"
#include "platform/WindowStacking.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBDataStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/project/QMRProject.h"
#include "tests/support/TagDatabase.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <string>
#include <vector>

namespace {

using qm::test::ExpectMessageBox;

// Runs the window on a clock that moves only when a test moves it. Ticks are made by notifying the
// window's timer directly, so rows and times come out exactly.
class DBList : public ::testing::Test {
protected:
  // Tick takes its time and run state from the active project, and does nothing without one.
  DBList() {
    m_project.SetTimeMode(ProjectTimeMode::System);
    SetActiveProject(&m_project);
  }
  ~DBList() override { SetActiveProject(nullptr); }
  // History is on unless a test turns it off. Tests that look at live rows alone turn it off, so
  // that no stored rows come before them.
  void Add(const char16_t *type, const char16_t *variable, const char16_t *value,
           const char16_t *history = u"true") {
    ASSERT_EQ(m_manager.AddVariable(u"P", u"", type, variable, value, u"", history, u""), DB_DONE)
        << qm::ToUtf8(CString(variable));
  }
  void Set(const char16_t *path, const char16_t *value) {
    ASSERT_EQ(m_manager.Setvalue(path, value), DB_DONE);
  }
  // A history pass a second later.
  void Pass() {
    // The clock moves before the write, so each pass stores its values under a time of its own.
    m_clock.AdvanceMilliseconds(1000);
    m_manager.WriteHistory(false);
  }
  // The texts of one column from the top row down; column 0 holds the times.
  static std::vector<std::string> Column(wxListCtrl *list, int column) {
    std::vector<std::string> texts;
    for (long row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemText(row, column).utf8_string());
    return texts;
  }

  // The fields follow the SYSTEMTIME order, with the weekday third: Tuesday, 2026-12-15
  // 10:20:30.400. The clock is declared before the database, so it is there first and goes last.
  qm::ManualClock m_clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  qm::test::TagDatabase m_db{"qm_dlg_dblist"};
  CDBManager &m_manager = m_db.manager;
  CQMRProject m_project{nullptr, false};
};

TEST_F(DBList, StoredRowsNewestFirstWithoutTheNewestThenARowPerTimeStep) {
  Add(u"int", u"x", u"5");
  Pass(); // outside the last 300 seconds by the time the window opens
  // The first pass was at 10:20:31.400, so this jump leads to 10:27:11.400. The three passes below
  // then fall at 12.400, 13.400 and 14.400 seconds, well over 300 seconds after the first.
  m_clock.AdvanceMilliseconds(400 * 1000);
  for (const char16_t *value : {u"1", u"2", u"3"}) {
    Set(u"@P.x", value);
    Pass();
  }
  wxFrame *main = qm::test::NewTestFrame(wxSize(300, 200));
  wxWindow *previousMain = wxTheApp->GetTopWindow();
  // The constructor stacks the window over the main window, so the test's frame only has to be the
  // top window while it runs and the previous one is put back right after.
  wxTheApp->SetTopWindow(main);
  auto *window = new CDlgDBList(m_manager, u"@P.x");
  wxTheApp->SetTopWindow(previousMain);
  wxListCtrl *list = window->GetList();
  EXPECT_EQ(window->GetTitle(), "@P.x");
  EXPECT_EQ(qm::StackingOwner(window), main) << "the main window owns it, as the tag list";
  ASSERT_EQ(list->GetColumnCount(), 2);
  // The newest pair, 3 at 10:27:14.400, is left out, which leaves 2 at 13.400 and 1 at 12.400.
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(list->GetItemText(0, 0), "2026-12-15 10:27:13.400");

  window->GetTimer()->Notify();
  EXPECT_EQ(list->GetItemCount(), 2) << "no live row while the runtime is stopped";
  m_project.SetRuntimeFlag(true);
  window->GetTimer()->Notify();
  // The clock hasn't moved since the last tick, so Tick finds the time it already showed and adds
  // nothing.
  window->GetTimer()->Notify();
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2", "1", "3"}))
      << "one row for one project time";
  Set(u"@P.x", u"4");
  m_clock.AdvanceMilliseconds(500);
  window->GetTimer()->Notify();
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"2", "1", "3", "4"}));
  // Half a second after the last pass at 10:27:14.400.
  EXPECT_EQ(list->GetItemText(3, 0), "2026-12-15 10:27:14.900");
  m_project.SetRuntimeFlag(false);
  window->Destroy();
}

TEST_F(DBList, OnTheRunTimeTheTimesAreRunTimesNotDates) {
  // The database and the window on the run time: 1 h 1 min 52.176 s, then a second more per
  // pass.
  m_project.SetTimeMode(ProjectTimeMode::Elapsed);
  // The project's time mode decides how the window shows times, while this switch sets the time
  // the database records with. Both have to be on the run time for the rows to agree.
  m_db.services.m_systemTime = false;
  // Moves both clocks together: the project counts milliseconds and the database 100 ns units,
  // hence the factor of 10000.
  const auto at = [&](std::uint64_t milliseconds) {
    m_project.SetProjectTimeCounter(milliseconds);
    m_db.services.m_fixedTime = milliseconds * 10000;
  };
  Add(u"int", u"x", u"5");
  at(3712176);
  m_manager.WriteHistory(true);
  // Stores 1 at 01:01:53.176 and 2 at 01:01:54.176, after the 5 at 01:01:52.176. The 2 is the
  // newest and is missing from the window's stored rows.
  for (const char16_t *value : {u"1", u"2"}) {
    Set(u"@P.x", value);
    at(m_project.GetProjectTimeCounter() + 1000);
    m_manager.WriteHistory(false);
  }
  auto *window = new CDlgDBList(m_manager, u"@P.x");
  wxListCtrl *list = window->GetList();
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"01:01:53.176", "01:01:52.176"}));
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"1", "5"}));
  m_project.SetRuntimeFlag(true);
  // Five milliseconds are enough of a step for a live row: 54.176 becomes 54.181, and the value is
  // still the 2 set last.
  at(m_project.GetProjectTimeCounter() + 5);
  window->GetTimer()->Notify();
  EXPECT_EQ(list->GetItemText(2, 0), "01:01:54.181");
  EXPECT_EQ(list->GetItemText(2, 1), "2");
  m_project.SetRuntimeFlag(false);
  window->Destroy();
}

TEST_F(DBList, LiveValueTextsOfScalarsAndElements) {
  struct Case {
    const char16_t *type, *variable, *value, *tagId;
    std::vector<std::string> shown; // the live row after the time column
  };
  // A single bool shows in lower case but the elements of a bool array in upper case. A float
  // shows six decimals, and the 2 by 2 array gets one column for each of its four elements in
  // stored order.
  const std::vector<Case> cases = {
      {u"bool", u"b", u"true", u"@P.b", {"true"}},
      {u"bool", u"bb[3]", u"1;0;1", u"@P.bb", {"TRUE", "FALSE", "TRUE"}},
      {u"float", u"f", u"1.5", u"@P.f", {"1.500000"}},
      {u"string", u"s", u"hi", u"@P.s", {"hi"}},
      {u"int", u"m[2][2]", u"1;2;3;4", u"@P.m", {"1", "2", "3", "4"}},
  };
  m_project.SetRuntimeFlag(true);
  for (const Case &c : cases) {
    Add(c.type, c.variable, c.value, u"false");
    auto *window = new CDlgDBList(m_manager, c.tagId);
    m_clock.AdvanceMilliseconds(500);
    window->GetTimer()->Notify();
    wxListCtrl *list = window->GetList();
    ASSERT_EQ(list->GetItemCount(), 1) << qm::ToUtf8(CString(c.tagId));
    // One more than the values, for the time column.
    ASSERT_EQ(list->GetColumnCount(), int(c.shown.size()) + 1);
    for (std::size_t i = 0; i < c.shown.size(); ++i)
      EXPECT_EQ(list->GetItemText(0, int(i) + 1), c.shown[i]) << qm::ToUtf8(CString(c.tagId));
    window->Destroy();
  }
  m_project.SetRuntimeFlag(false);
}

TEST_F(DBList, AnArrayShowsAtMostAHundredElementColumns) {
  // No initial value is given; the elements show as 0 below.
  Add(u"int", u"w[150]", u"", u"false");
  auto *window = new CDlgDBList(m_manager, u"@P.w");
  wxListCtrl *list = window->GetList();
  EXPECT_EQ(window->GetTitle(), "@P.w[150]");
  ASSERT_EQ(list->GetColumnCount(), CDlgDBList::kMaxElementColumns + 1);
  wxListItem header;
  header.SetMask(wxLIST_MASK_TEXT);
  // Column 0 is the time, so column 100 holds the hundredth element, whose index is 99.
  list->GetColumn(100, header);
  EXPECT_EQ(header.GetText(), "@P.w[99]");
  m_project.SetRuntimeFlag(true);
  // The clock needn't move first: a new window has shown no time yet, so its first tick while
  // running counts as a step.
  window->GetTimer()->Notify();
  m_project.SetRuntimeFlag(false);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 100), "0");
  window->Destroy();
}

TEST_F(DBList, MoreDimensionsThanTheWindowTakesAreRefusedOnce) {
  // The leading 2 makes the tag an array of two elements, since a count of 1 would be shown as a
  // scalar and its dimensions never read. The loop adds 20 sizes of 1, which makes 21, one more
  // than the window takes.
  CString variable = u"d[2]";
  for (std::size_t i = 1; i < CDlgDBList::kMaxDimensions + 1; ++i)
    variable += u"[1]";
  Add(u"int", variable.GetString(), u"", u"false");
  CDlgDBList *window = nullptr;
  // The message comes from within the constructor, so the construction itself has to run inside
  // the dialog check.
  wxTEST_DIALOG(window = new CDlgDBList(m_manager, u"@P.d"),
                ExpectMessageBox("Array Information Wrong value - @P.d", wxID_OK));
  ASSERT_NE(window, nullptr);
  // The time column is added before the dimensions are judged, so it is the only one.
  EXPECT_EQ(window->GetList()->GetColumnCount(), 1);
  m_project.SetRuntimeFlag(true);
  window->GetTimer()->Notify();
  m_project.SetRuntimeFlag(false);
  // With no element columns the live row carries just its time, and the tick shows no second
  // message.
  EXPECT_EQ(window->GetList()->GetItemCount(), 1);
  window->Destroy();
}

TEST_F(DBList, ScrolledToTheEndItFollowsNewRows) {
  Add(u"int", u"x", u"5", u"false");
  auto *window = new CDlgDBList(m_manager, u"@P.x");
  window->Show();
  m_project.SetRuntimeFlag(true);
  wxListCtrl *list = window->GetList();
  // Each step moves the clock, so each tick adds a row, enough of them for the list to need
  // scrolling.
  for (int i = 0; i < 80; ++i) {
    m_clock.AdvanceMilliseconds(500);
    window->GetTimer()->Notify();
  }
  ASSERT_EQ(list->GetItemCount(), 80);
  // The scroll range is only there once pending window events have been handled.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return list->GetScrollRange(wxVERTICAL) > 0; }));
  list->EnsureVisible(79);
  qm::test::PumpPending();
  // Called directly because EnsureVisible stands in for the user's scrolling here, and the test
  // doesn't rely on scroll events reaching the handler.
  window->UpdateFollow();
  EXPECT_TRUE(window->GetFollow());
  m_clock.AdvanceMilliseconds(500);
  // While following, this tick also scrolls towards the new end; the jump to row 0 then has to
  // switch following off again.
  window->GetTimer()->Notify();
  list->EnsureVisible(0);
  qm::test::PumpPending();
  window->UpdateFollow();
  EXPECT_FALSE(window->GetFollow());
  m_project.SetRuntimeFlag(false);
  window->Destroy();
}

TEST_F(DBList, AnUnknownTagLeavesTheWindowEmpty) {
  auto *window = new CDlgDBList(m_manager, u"@P.nobody");
  // The caption is set only for a tag that was found, so the title given at construction stays.
  EXPECT_EQ(window->GetTitle(), "History Table");
  EXPECT_EQ(window->GetList()->GetColumnCount(), 0);
  m_project.SetRuntimeFlag(true);
  // The runtime runs and the time is new, so it is the missing tag alone that keeps the tick from
  // adding a row.
  window->GetTimer()->Notify();
  m_project.SetRuntimeFlag(false);
  EXPECT_EQ(window->GetList()->GetItemCount(), 0);
  window->Destroy();
}

TEST_F(DBList, TheTagListOpensOneWindowPerPressAndClosedOnesGo) {
  Add(u"int", u"x", u"5", u"false");
  Add(u"int", u"y", u"6", u"false");
  CDlgDBTable table(m_manager);
  wxListCtrl *rows = table.GetList();
  rows->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  rows->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // Two selected rows are refused just as none would be: the command needs exactly one.
  wxTEST_DIALOG(table.OnHistoryList(), ExpectMessageBox("Select the list column", wxID_OK));
  EXPECT_TRUE(table.GetHistoryLists().empty());
  rows->SetItemState(1, 0, wxLIST_STATE_SELECTED);
  // Two presses on the same row give two separate windows for the same tag.
  table.OnHistoryList();
  table.OnHistoryList();
  ASSERT_EQ(table.GetHistoryLists().size(), 2u);
  CDlgDBList *first = table.GetHistoryLists()[0];
  CDlgDBList *second = table.GetHistoryLists()[1];
  ASSERT_NE(first, second);
  EXPECT_TRUE(first->IsShown());
  EXPECT_EQ(first->GetTitle(), "@P.x");
  first->Close();
  // Closing leads to Destroy, which for a top level window takes effect only when events are
  // handled, hence the pumping. The entry then tests false but keeps its place, so the second
  // window is still at index 1.
  EXPECT_TRUE(qm::test::PumpUntil([&] { return !table.GetHistoryLists()[0]; }));
  EXPECT_TRUE(table.GetHistoryLists()[1]);
}

} // namespace
