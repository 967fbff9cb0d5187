// The pop-up trend window opened through the C API over the project's database tags: its
// series and refusals, the controls on the chart node, themes, layout, image export and its
// end through the close box or Escape, which leaves neither page nor view.
#include "sdk/dialogs/DlgDBTrend.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBManager.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgDBItemAdd.h"
#include "sdk/dialogs/DlgDBTable.h"
#include "sdk/dialogs/PaletteColourButton.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/view/DrawScrollView.h"
#include "tests/support/DriveItemForm.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/WindowTestSupport.h"
#include "tests/tools/WindowCapture.h"

#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using qm::test::DriveItemForm;
using qm::test::PumpUntil;

// The tag list's window as qmrShowTagList shows it, and its list of tags (null where missing).
struct ShownTagList {
  wxWindow *table = nullptr;
  wxListCtrl *list = nullptr;
};

// The C call returns no handle, so the window is looked for among the shown top-level windows by
// its caption; if several match, the last one wins. Callers assert both pointers, as either may be
// null.
ShownTagList ShowTagList() {
  qmrShowTagList();
  ShownTagList shown;
  for (wxWindow *window : wxTopLevelWindows)
    if (window->IsShown() && window->GetLabel() == "DB TABLE")
      shown.table = window;
  if (shown.table != nullptr)
    shown.list = dynamic_cast<wxListCtrl *>(shown.table->FindWindow(CDlgDBTable::kIdList));
  return shown;
}

// The recorded messages as UTF-8 in the order they were told, so that a test compares the whole
// list at once and an extra or missing message fails too.
std::vector<std::string> Texts(const qm::ScriptedAnswerer &answers) {
  std::vector<std::string> texts;
  for (const auto &message : answers.Messages())
    texts.push_back(Utf8(message.text));
  return texts;
}

// The fixture project with a worker, the library's windows registered, and int tags n0 to n10
// and a string tag s in its database.
struct TrendWindows {
  // The order of these members matters: the factory must exist before its address is registered,
  // and the registration comes before the project is made. The project is declared last, so it
  // never outlives the fixture's files or the factory.
  CDialogWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  qm::test::ProjectFixture fixture;
  std::unique_ptr<CQMRProject> project = std::make_unique<CQMRProject>(nullptr, true);

  // The project is made active before anything else, because the C calls used below take no
  // project argument. The checks are EXPECT ones, as a constructor cannot use gtest's ASSERT
  // macros.
  TrendWindows() {
    SetActiveProject(project.get());
    EXPECT_TRUE(project->LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    CDBManager &db = project->GetDBManager();
    // Eleven tags, n0 to n10: one more than the ten colours the first test compares, so a chart
    // with a series beyond them can be made.
    for (int i = 0; i <= 10; ++i) {
      CString name;
      name.Format(u"n%d", i);
      EXPECT_EQ(db.AddVariable(u"P", u"", u"int", name, u"3", u"", u"false", u""), DB_DONE);
    }
    EXPECT_EQ(db.AddVariable(u"P", u"", u"string", u"s", u"x", u"", u"false", u""), DB_DONE);
  }
  // The order is needed: the project closes its windows while it is still active, then it is
  // deleted, and the pending events run so that windows with a deferred destruction really go.
  // After that the earlier factory is put back, before the member it replaces is destroyed.
  ~TrendWindows() {
    project->CloseActiveProject();
    SetActiveProject(nullptr);
    project.reset();
    qm::test::PumpPending();
    SetViewWindowFactory(previous);
  }
  // Opens through the C API with kind 0, database tags, at 20, 20. The result is null when no
  // window was made, which Open passes on.
  QmrWindow OpenWindow(const char16_t *names, int width = 800, int height = 500) {
    return qmrCreatePopupTrend(0, names, 20, 20, width, height);
  }
  // Both casts are unchecked, so the handle must come from a pop-up trend. The first gives back
  // the interface pointer, the second goes down to the class that holds the dialog.
  static CDlgDBTrend *DialogOf(QmrWindow window) {
    return static_cast<CDBTrendWindow *>(static_cast<IDlgDBTrend *>(window))->GetDialog();
  }
  CDlgDBTrend *Open(const char16_t *names, int width = 800, int height = 500) {
    QmrWindow window = OpenWindow(names, width, height);
    return window != nullptr ? DialogOf(window) : nullptr;
  }
  // Compares addresses and never follows the pointer, so it may be asked about a view that has
  // already been dropped. One variable holds the views, so that begin and end belong to the same
  // container.
  bool HasView(CQMRView *view) const {
    const auto views = project->GetViews();
    return std::find(views.begin(), views.end(), view) != views.end();
  }
  // Looks the page up by name each time instead of keeping a pointer, so after the window's end it
  // gives null rather than a stale page.
  CSvgHandler *Page(const CString &name) const {
    return project->GetExternalPageHandler().GetPageClass(name.GetString());
  }
  // Reads the chart on the worker, which draws it.
  template <typename F> auto Read(F read) {
    // The lambda writes into this local by reference, so the template relies on RunOnWorker coming
    // back after the work has run. The result type must be default constructible, and should be a
    // copy such as a string or an array: a pointer into a node would be read while the worker
    // draws.
    decltype(read()) value{};
    qmr::RunOnWorker(project.get(), [&] { value = read(); });
    return value;
  }
};

// Walks the chart's direct children and keeps those that are series, skipping the graph, axes and
// other nodes. The order is that of the children, which the tests match with the order of the
// accepted names. The pointers stay the chart's and end with it.
std::vector<CSvgNodePgTrendSeries *> SeriesOf(CSvgNodePgTrend *trend) {
  std::vector<CSvgNodePgTrendSeries *> found;
  for (CSvgNodeBase *child = trend->GetFirstChild(); child; child = child->GetNextSibling())
    if (auto *series = NodeCast<CSvgNodePgTrendSeries>(child))
      found.push_back(series);
  return found;
}

// Sends the control's event straight to its handlers, so the window has reacted when this returns
// and no pointer or event loop is needed. The ASSERT ends just this function; the calling test
// goes on after the failure.
void Click(wxWindow *dialog, int id) {
  wxWindow *control = dialog->FindWindow(id);
  ASSERT_NE(control, nullptr) << id;
  if (auto *toggle = dynamic_cast<wxToggleButton *>(control)) {
    // Setting the value in code sends no event, so the toggle is flipped first, as a real press
    // would, and the event then carries the new state. Clicking a toggle that is already down
    // therefore releases it.
    toggle->SetValue(!toggle->GetValue());
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, id);
    event.SetEventObject(toggle);
    event.SetInt(toggle->GetValue());
    toggle->ProcessWindowEvent(event);
    return;
  }
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(control);
  control->ProcessWindowEvent(event);
}

// The cast is unchecked and a missing control is not caught, so the id must be that of a span or
// theme button.
bool Toggled(wxWindow *dialog, int id) {
  return static_cast<wxToggleButton *>(dialog->FindWindow(id))->GetValue();
}

// Enter typed into a y field: the text with its line feed.
void Type(wxWindow *dialog, int id, const char *text) {
  // SetValue sends a text event, which ChangeValue would not, so the field's handler sees the line
  // feed and acts before this returns.
  static_cast<wxTextCtrl *>(dialog->FindWindow(id))->SetValue(wxString(text) + "\n");
}

// Thirteen names go in, one unknown and one of a string tag, and eleven series must come out. The
// refused names stand in the middle of the list, so the test also shows that they leave no gap in
// series or colours.
TEST(DlgDBTrendTest, ElevenNamesGiveSeriesWithTheTableColoursAndRefusalsAreTold) {
  TrendWindows f;
  qm::ScriptedAnswerer answers;
  CDlgDBTrend *trend =
      f.Open(u"@P.n0 @P.n1 @P.n2 @P.n3 @P.n4 @P.n5 @P.nope @P.n6 @P.n7 @P.n8 @P.s @P.n9 @P.n10");
  ASSERT_NE(trend, nullptr);
  // The refusals come in the order of the names. The texts are compared letter by letter, so their
  // wording here must stay that of the program.
  EXPECT_EQ(Texts(answers),
            (std::vector<std::string>{"@P.nope - error : Could not find Tag Data Struct.",
                                      "String variable is not supprot in trend."}));
  ASSERT_NE(trend->GetTrend(), nullptr);
  EXPECT_TRUE(trend->IsShown());
  // The caption keeps the names as they were given, the two refused ones included.
  EXPECT_EQ(trend->GetTitle(),
            "@P.n0 @P.n1 @P.n2 @P.n3 @P.n4 @P.n5 @P.nope @P.n6 @P.n7 @P.n8 @P.s @P.n9 @P.n10");
  EXPECT_TRUE(trend->GetPageName().Left(13) == u"DB_Trend_page");
  CSvgHandler *page = f.Page(trend->GetPageName());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->GetExternalSvgflag());
  EXPECT_TRUE(f.HasView(trend->GetView()));
  EXPECT_EQ(trend->GetView()->GetSvgPageHandler(), page);
  EXPECT_FALSE(trend->GetView()->GetEditOperationMode());

  const auto series = SeriesOf(trend->GetTrend());
  ASSERT_EQ(series.size(), 11u);
  // The colours go by the accepted series, not by the position of the name: @P.n6 is the eighth
  // name but the seventh series, and so has {128, 0, 128}. The eleventh series lies past this
  // table and its colour is not compared.
  const std::array<std::array<int, 3>, 10> colours = {{{255, 0, 0},
                                                       {0, 255, 0},
                                                       {0, 0, 255},
                                                       {255, 255, 0},
                                                       {255, 0, 255},
                                                       {0, 255, 255},
                                                       {128, 0, 128},
                                                       {0, 128, 0},
                                                       {0, 0, 0},
                                                       {128, 128, 128}}};
  // The worker draws the series meanwhile: they are read there.
  for (std::size_t i = 0; i < colours.size(); ++i)
    EXPECT_EQ(f.Read([&] {
      // The three bytes are copied into an array on the worker, so the comparison afterwards does
      // not touch the node.
      const unsigned char *stroke = series[i]->Get_stroke();
      return std::array<int, 3>{stroke[0], stroke[1], stroke[2]};
    }),
              colours[i])
        << i;
  // Index 10 is the thirteenth name, since @P.nope and @P.s took no place. The next check asks
  // that the series is bound to a value and does not just carry the name.
  EXPECT_EQ(f.Read([&] { return Utf8(series[10]->GetBoundVariable().name); }), "@P.n10");
  EXPECT_TRUE(f.Read([&] { return series[10]->GetBoundVariable().pValue != nullptr; }));
  ASSERT_EQ(trend->GetVariables().size(), 11u);

  // The chart starts as the window's: flowing, auto-scaled, 60 s, y 0 to 100 in the fields.
  CSvgNodePgTrend *node = trend->GetTrend();
  EXPECT_TRUE(f.Read([&] { return node->Get_trend_flow(); }));
  EXPECT_TRUE(f.Read([&] { return node->Get_auto_scale(); }));
  EXPECT_EQ(f.Read([&] { return node->Get_duration(); }), 60);
  // The fields are window controls and are read directly here, unlike the chart's nodes, which go
  // through Read.
  EXPECT_EQ(static_cast<wxTextCtrl *>(trend->FindWindow(CDlgDBTrend::kIdYMaxEdit))->GetValue(),
            "100.0000");
  EXPECT_EQ(static_cast<wxTextCtrl *>(trend->FindWindow(CDlgDBTrend::kIdYMinEdit))->GetValue(),
            "0.0000");
  // The checked buttons must agree with the chart: "1m" with its duration of 60 s, and T2 as the
  // theme a new window starts with.
  EXPECT_TRUE(Toggled(trend, CDlgDBTrend::kIdSpan1m));
  EXPECT_TRUE(Toggled(trend, CDlgDBTrend::kIdTheme1 + 1));
}

TEST(DlgDBTrendTest, ATagsSeriesStartsWithItsStoredHistoryWithoutTheNewest) {
  // Declared before the project so that the clock is already fixed when the project starts and is
  // still there when it ends. Time then moves only by the advances below, which makes the expected
  // stamps exact.
  qm::ManualClock clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  TrendWindows f;
  // The expected stamps are taken from qm::FileTimeNow, so the project has to run on system time
  // and not on a counter of its own.
  f.project->SetTimeMode(ProjectTimeMode::System);
  CDBManager &db = f.project->GetDBManager();
  ASSERT_EQ(db.AddVariable(u"P", u"", u"int", u"h", u"5", u"", u"true", u""), DB_DONE);
  // The rows the passes write only: the project's recorder would add the tag's value at the
  // time it was set when its own period fell before the pass (seen under ASan).
  db.SetRecording(false);
  // The clock moves before the rows are written, so no two passes share a stamp. Since it then
  // stands still, reading the time after a pass gives the stamp of the row just written.
  const auto pass = [&] {
    clock.AdvanceMilliseconds(1000);
    db.WriteHistory(false);
  };
  pass(); // outside the last 300 seconds by the time the window opens
  clock.AdvanceMilliseconds(400 * 1000);
  // With the start as 0 s, the value 5 is written at 1 s and the values 1, 2 and 3 at 402, 403 and
  // 404 s. The window opens at 404 s, when the first row is 403 s old and the others at most 2 s.
  std::vector<qm::FileTime> times;
  for (const char16_t *value : {u"1", u"2", u"3"}) {
    ASSERT_EQ(db.Setvalue(u"@P.h", value), DB_DONE);
    pass();
    times.push_back(qm::FileTimeNow());
  }
  CDlgDBTrend *trend = f.Open(u"@P.h");
  ASSERT_NE(trend, nullptr);
  const auto series = SeriesOf(trend->GetTrend());
  ASSERT_EQ(series.size(), 1u);
  const std::string data = f.Read([&] { return Utf8(series[0]->Get_Data()); });
  // The newest row comes first, as pairs of stamp and value parted by a space. The value 3 at
  // times[2] is left out as the newest row, and 5 as too old, so 2 and 1 remain.
  EXPECT_EQ(data, std::to_string(times[1]) + ",2 " + std::to_string(times[0]) + ",1");
  EXPECT_EQ(f.Read([&] { return Utf8(series[0]->GetBoundVariable().name); }), "@P.h");
}

// Goes the way a user does: select the array's row in the tag list, press its chart button, and
// check which tag and which rows the trend gets. The inner block ends the project before the list
// factory is put back.
TEST(DlgDBTrendTest, TheTagListsChartOpensATrendOfTheFirstElementWithItsHistory) {
  qm::ManualClock clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  CDBListDialogFactory lists;
  IDBListWindowFactory *previousLists = SetDBListWindowFactory(&lists);
  {
    TrendWindows f;
    f.project->SetTimeMode(ProjectTimeMode::System);
    CDBManager &db = f.project->GetDBManager();
    // An array tag with six elements and history on. It has one row in the list, named with its
    // dimensions, while the trend has to pick a single element.
    ASSERT_EQ(db.AddVariable(u"P", u"", u"float", u"m[2][3]", u"", u"", u"true", u""), DB_DONE);
    // Three rows a second apart for the first element. The newest, 3.5, is expected to be missing
    // from the series, as in the test before.
    for (const char16_t *value : {u"1.5", u"2.5", u"3.5"}) {
      ASSERT_EQ(db.Setvalue(u"@P.m[0][0]", value), DB_DONE);
      clock.AdvanceMilliseconds(1000);
      db.WriteHistory(false);
    }
    const ShownTagList shown = ShowTagList();
    ASSERT_NE(shown.table, nullptr);
    ASSERT_NE(shown.list, nullptr);
    wxWindow *table = shown.table;
    wxListCtrl *list = shown.list;
    // Stays -1 when no row has the tag's id, which the assertion below turns into a failure before
    // the list is asked to select it.
    long row = -1;
    for (long i = 0; i < list->GetItemCount(); ++i)
      if (list->GetItemText(i, CDlgDBTable::kColTagId) == "@P.m[2][3]")
        row = i;
    ASSERT_GE(row, 0);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent chart(wxEVT_BUTTON, CDlgDBTable::kIdChart);
    table->FindWindow(CDlgDBTable::kIdChart)->ProcessWindowEvent(chart);

    ASSERT_EQ(f.project->GetPopupTrendList().size(), 1u);
    CDlgDBTrend *trend = TrendWindows::DialogOf(f.project->GetPopupTrendList()[0]->pWindow.get());
    EXPECT_EQ(trend->GetTitle(), "@P.m[0][0]");
    EXPECT_TRUE(trend->IsShown());
    const auto series = SeriesOf(trend->GetTrend());
    ASSERT_EQ(series.size(), 1u);
    const std::string data = f.Read([&] { return Utf8(series[0]->Get_Data()); });
    // The comma before the number ties the match to the start of a value, so digits inside a time
    // stamp cannot satisfy it.
    EXPECT_NE(data.find(",2.5"), std::string::npos) << data;
    EXPECT_NE(data.find(",1.5"), std::string::npos) << data;
    EXPECT_EQ(data.find(",3.5"), std::string::npos) << data;

    // The close box leaves no page and no view.
    const CString page = trend->GetPageName();
    // The view's address and the page's name are taken before the close, because the dialog should
    // not be asked for them afterwards.
    CQMRView *view = trend->GetView();
    trend->Close();
    EXPECT_TRUE(f.project->GetPopupTrendList().empty());
    EXPECT_EQ(f.Page(page), nullptr);
    EXPECT_FALSE(f.HasView(view));
    // The tag list is closed while the project and its database are still there; the fixture's
    // destructor runs at the end of this block.
    db.CloseListWindows();
  }
  // Has to come before the end of the function, where the local factory is destroyed and a
  // registered pointer to it would dangle.
  SetDBListWindowFactory(previousLists);
}

// The rows of a tag's recorded history.
std::size_t HistoryRows(CDBManager &db, const char16_t *tagId) {
  // Counts the "TIME" keys in the JSON text, taking one for each row, without parsing it. The
  // search goes on one character after each hit, so a key is counted once, and a text without the
  // key gives 0.
  const std::string json = Utf8(db.GetHistoryData(tagId));
  std::size_t rows = 0;
  for (std::size_t at = json.find("\"TIME\""); at != std::string::npos;
       at = json.find("\"TIME\"", at + 1))
    ++rows;
  return rows;
}

// The tag list edits a running project as the program wires it ("+" and MOD open the tag item
// form, CHA the pop-up trend): the tasks go on running, and with them the project clock, the
// pages and history recording, so a tag made with History checked is recorded and the trend of
// a changed tag follows its new value.
TEST(DlgDBTrendTest, TheTagListChangesARunningProjectWhoseTrendAndHistoryGoOn) {
  CDBListDialogFactory lists;
  IDBListWindowFactory *previousLists = SetDBListWindowFactory(&lists);
  {
    TrendWindows f;
    CDBManager &db = f.project->GetDBManager();
    ASSERT_EQ(db.AddVariable(u"P", u"", u"float", u"level", u"12.5", u"", u"true", u""), DB_DONE);
    // Mode 3 is asked for again after each form, so a form that stopped or changed the running
    // tasks would be noticed.
    qmrSetTaskOperationMode(3, 24, true);
    const ShownTagList shown = ShowTagList();
    ASSERT_NE(shown.table, nullptr);
    ASSERT_NE(shown.list, nullptr);
    wxWindow *table = shown.table;
    wxListCtrl *list = shown.list;
    // Sets the state of each row, clearing the others as well as marking the wanted one. A row
    // left selected by an earlier step would otherwise be acted on too.
    const auto select = [&](const char *tagId) {
      for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(
            i, list->GetItemText(i, CDlgDBTable::kColTagId) == tagId ? wxLIST_STATE_SELECTED : 0,
            wxLIST_STATE_SELECTED);
    };

    // "+": a tag with History checked.
    wxTEST_DIALOG(Click(table, CDlgDBTable::kIdAdd), DriveItemForm([](CDlgDBItemAdd &form) {
                    // The form is modal, so the click does not return until it has closed. The
                    // expected dialogs are answered in the order given: this form first, then the
                    // message box that reports the new tag.
                    form.GetSystem()->SetValue("P");
                    form.GetVariable()->SetValue("made");
                    // The search is case sensitive, so only an entry spelled exactly "int" is
                    // chosen.
                    form.GetType()->SetSelection(form.GetType()->FindString("int", true));
                    form.GetValue()->SetValue("7");
                    form.GetHistory()->SetValue(true);
                    form.OnOK();
                  }),
                  qm::test::ExpectMessageBox("Add variable complete.", wxID_OK));
    EXPECT_EQ(qmrGetTaskOperationMode(), 3);
    EXPECT_TRUE(PumpUntil([&] { return HistoryRows(db, u"@P.made") >= 1; }))
        << "the made tag has no history";
    // The value changes after the first row has been seen, so the second row wanted below stands
    // for the change. The counts are tested with >= because the running recorder may add rows in
    // between.
    ASSERT_EQ(db.Setvalue(u"@P.made", u"8"), DB_DONE);
    EXPECT_TRUE(PumpUntil([&] { return HistoryRows(db, u"@P.made") >= 2; }))
        << "the made tag's change is not recorded";

    // CHA: the trend of the level follows it.
    select("@P.level");
    Click(table, CDlgDBTable::kIdChart);
    ASSERT_EQ(f.project->GetPopupTrendList().size(), 1u);
    CDlgDBTrend *trend = TrendWindows::DialogOf(f.project->GetPopupTrendList()[0]->pWindow.get());
    const auto series = SeriesOf(trend->GetTrend());
    ASSERT_EQ(series.size(), 1u);
    // Waits until the old value has arrived, so that 55 later is a real change seen by the series.
    // Both 12.5 and 55 have an exact binary form, which makes the comparison with == sound.
    ASSERT_TRUE(PumpUntil([&] { return series[0]->Get_current_value() == 12.5; }));

    // MOD: the level becomes 55.
    wxTEST_DIALOG(Click(table, CDlgDBTable::kIdModify), DriveItemForm([](CDlgDBItemAdd &form) {
                    ASSERT_TRUE(form.IsModifyMode());
                    form.GetValue()->SetValue("55");
                    form.OnOK();
                  }));
    EXPECT_EQ(qmrGetTaskOperationMode(), 3);
    // Taken after the form has closed: a later, larger value shows that the clock goes on after
    // the edit and not merely that it ran before.
    const std::uint64_t changed = f.project->GetCurrentTime();
    EXPECT_TRUE(PumpUntil([&] { return f.project->GetCurrentTime() > changed; }))
        << "the project clock stands";
    // The same series pointer is used as before the edit, so the open trend itself has to follow
    // the changed tag.
    EXPECT_TRUE(PumpUntil([&] { return series[0]->Get_current_value() == 55.0; }))
        << "the trend stays at " << series[0]->Get_current_value();
    trend->Close();
    db.CloseListWindows();
  }
  SetDBListWindowFactory(previousLists);
}

TEST(DlgDBTrendTest, ControlsChangeTheChartOnTheWorker) {
  TrendWindows f;
  qm::ScriptedAnswerer answers;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  ASSERT_NE(trend->GetTrend(), nullptr);
  CSvgNodePgTrend *node = trend->GetTrend();

  // "5m" after "1m": only "5m" stays checked.
  Click(trend, CDlgDBTrend::kIdSpan1m + 1);
  // The six spans act as one choice although they are separate toggles: pressing one must release
  // the others. The second one stands for 5 * 60 = 300 s.
  for (int i = 0; i < CDlgDBTrend::kSpanCount; ++i)
    EXPECT_EQ(Toggled(trend, CDlgDBTrend::kIdSpan1m + i), i == 1) << i;
  EXPECT_EQ(f.Read([&] { return node->Get_duration(); }), 300);

  // The y fields act on Enter: 150 sets the maximum and clears "Auto Scale"; a maximum below
  // the minimum is refused; a value equal to the other bound changes nothing.
  Type(trend, CDlgDBTrend::kIdYMaxEdit, "150");
  EXPECT_EQ(f.Read([&] { return node->Get_yview_max(); }), 150);
  EXPECT_FALSE(f.Read([&] { return node->Get_auto_scale(); }));
  EXPECT_FALSE(static_cast<wxCheckBox *>(trend->FindWindow(CDlgDBTrend::kIdAutoScale))->GetValue());
  // The window has written the field anew: the line feed that stood for Enter is gone.
  EXPECT_EQ(static_cast<wxTextCtrl *>(trend->FindWindow(CDlgDBTrend::kIdYMaxEdit))->GetValue(),
            "150");
  // With the minimum at 0, -5 is refused and 150 stays. Next, 150 as the minimum equals the
  // maximum and is dropped without a word, while 20 lies below it and is taken.
  Type(trend, CDlgDBTrend::kIdYMaxEdit, "-5");
  EXPECT_EQ(f.Read([&] { return node->Get_yview_max(); }), 150);
  Type(trend, CDlgDBTrend::kIdYMinEdit, "150");
  EXPECT_EQ(f.Read([&] { return node->Get_yview_min(); }), 0);
  Type(trend, CDlgDBTrend::kIdYMinEdit, "20");
  EXPECT_EQ(f.Read([&] { return node->Get_yview_min(); }), 20);
  // Exactly one message for the four entries: the maximum below the minimum is told, the equal
  // bound is not.
  EXPECT_EQ(Texts(answers), (std::vector<std::string>{"Y축 최대값이 Y축 최소값보다 작습니다."}));

  // "I" twice: 3/5, then 9/25 of the visible time.
  qmr::RunOnWorker(f.project.get(), [&] {
    // Following is switched off first, or the running chart would move the view away from the
    // range set here. The range is in units of 100 ns, so 1000e7 is 1000 s, and two zooms give 600
    // s and 360 s.
    node->Set_trend_flow(false, false);
    node->Set_xview_minmax(0, 1000e7);
  });
  Click(trend, CDlgDBTrend::kIdZoomIn);
  EXPECT_DOUBLE_EQ(f.Read([&] { return node->Get_xview_max() - node->Get_xview_min(); }), 600e7);
  Click(trend, CDlgDBTrend::kIdZoomIn);
  EXPECT_DOUBLE_EQ(f.Read([&] { return node->Get_xview_max() - node->Get_xview_min(); }), 360e7);
  // The controls keep the span in seconds. As 360 s is none of the six offered spans, no span
  // button may stay down.
  EXPECT_DOUBLE_EQ(trend->GetControls()->GetSpan(), 360);
  for (int i = 0; i < CDlgDBTrend::kSpanCount; ++i)
    EXPECT_FALSE(Toggled(trend, CDlgDBTrend::kIdSpan1m + i)) << i;
}

// Drives project time, chart updates and timer events by hand, so the positions on the bar can be
// worked out exactly. The bar counts seconds from the first update at 1000 s, while the chart's
// view counts units of 100 ns.
TEST(DlgDBTrendTest, ScrollingBackStopsFollowingAndRResumesAtTheNextTick) {
  TrendWindows f;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  CSvgNodePgTrend *node = trend->GetTrend();
  ASSERT_NE(node, nullptr);
  // The runtime tick updates the chart at project times (counter time, in milliseconds).
  const auto update = [&](std::uint64_t seconds) {
    // The counter takes milliseconds, the view 100 ns units: 1300 s is 1300000 here and 1300e7 in
    // the checks below.
    f.project->SetProjectTimeCounter(seconds * 1000);
    qmr::RunOnWorker(f.project.get(), [&] { node->UpdateInterface(); });
  };
  qmr::RunOnWorker(f.project.get(), [&] { node->Set_trend_cycle(1); });
  // Hands the dialog a timer event directly, so the bar is brought up to date at a known point
  // instead of when the timer next fires.
  const auto tick = [&] {
    wxTimerEvent event(trend->GetTimer());
    trend->ProcessWindowEvent(event);
  };
  update(1000);
  update(1600);
  tick();
  // Following: the bar spans the 600 s from the first update to the last, at its end.
  EXPECT_EQ(trend->GetScrollBar()->GetRange(), 601);
  EXPECT_EQ(trend->GetScrollBar()->GetThumbPosition(), 600);
  EXPECT_TRUE(trend->GetControls()->IsFollowing());

  // Dragging to 300 s shows the minute before 1300 s and stops following.
  wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, CDlgDBTrend::kIdScroll, 300, wxHORIZONTAL);
  drag.SetEventObject(trend->GetScrollBar());
  trend->GetScrollBar()->ProcessWindowEvent(drag);
  EXPECT_FALSE(trend->GetControls()->IsFollowing());
  EXPECT_FALSE(f.Read([&] { return node->Get_trend_flow(); }));
  // The bar's position is the right edge of the view: 1000 + 300 = 1300 s. The left edge is the 60
  // s span before it, 1240 s.
  EXPECT_DOUBLE_EQ(f.Read([&] { return node->Get_xview_max(); }), 1300e7);
  EXPECT_DOUBLE_EQ(f.Read([&] { return node->Get_xview_min(); }), 1240e7);
  // A line left goes back a fifth of the span.
  wxScrollEvent line(wxEVT_SCROLL_LINEUP, CDlgDBTrend::kIdScroll, 0, wxHORIZONTAL);
  line.SetEventObject(trend->GetScrollBar());
  trend->GetScrollBar()->ProcessWindowEvent(line);
  // The event itself carries position 0, so the step must be counted from where the bar stood: 300
  // - 60 / 5 = 288, which puts the right edge at 1288 s.
  EXPECT_EQ(trend->GetScrollBar()->GetThumbPosition(), 288);
  EXPECT_DOUBLE_EQ(f.Read([&] { return node->Get_xview_max(); }), 1288e7);

  // While not following the tick and the timer leave the bar and the view alone.
  update(1700);
  tick();
  EXPECT_EQ(trend->GetScrollBar()->GetThumbPosition(), 288);
  EXPECT_DOUBLE_EQ(f.Read([&] { return node->Get_xview_max(); }), 1288e7);

  // "R" resumes; the next timer tick puts the bar at its right end again.
  Click(trend, CDlgDBTrend::kIdResume);
  // Following is back at once, but the bar is checked only after the next update and tick: 1800 -
  // 1000 = 800, with a range of 801.
  EXPECT_TRUE(trend->GetControls()->IsFollowing());
  EXPECT_TRUE(f.Read([&] { return node->Get_trend_flow(); }));
  update(1800);
  tick();
  EXPECT_EQ(trend->GetScrollBar()->GetThumbPosition(), 800);
  EXPECT_EQ(trend->GetScrollBar()->GetRange(), 801);
}

TEST(DlgDBTrendTest, ThemesColourTheChartAndTheWindow) {
  TrendWindows f;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  struct Case {
    int theme;
    std::array<int, 3> trendFill, graphFill, dialog, scroll;
  };
  // T2 stands last because a new window already has it checked, and a click then would release it.
  // T1 and T2 expect the same colours here, so T3 and T4 between them make sure that the colours
  // really change back.
  const Case cases[] = {
      {0, {38, 38, 38}, {24, 23, 23}, {38, 38, 38}, {48, 48, 48}},
      {2, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {245, 245, 245}},
      {3, {80, 80, 80}, {64, 64, 64}, {80, 80, 80}, {90, 90, 90}},
      {1, {38, 38, 38}, {24, 23, 23}, {38, 38, 38}, {48, 48, 48}},
  };
  const auto rgb = [](const unsigned char *c) { return std::array<int, 3>{c[0], c[1], c[2]}; };
  const auto wx = [](const wxColour &c) {
    return std::array<int, 3>{c.Red(), c.Green(), c.Blue()};
  };
  for (const Case &c : cases) {
    Click(trend, CDlgDBTrend::kIdTheme1 + c.theme);
    for (int i = 0; i < CDlgDBTrend::kThemeCount; ++i)
      EXPECT_EQ(Toggled(trend, CDlgDBTrend::kIdTheme1 + i), i == c.theme) << c.theme;
    // The fills belong to the chart's nodes and are read on the worker; the backgrounds below
    // belong to windows and are read here.
    EXPECT_EQ(f.Read([&] { return rgb(trend->GetTrend()->Get_fill()); }), c.trendFill) << c.theme;
    EXPECT_EQ(f.Read([&] { return rgb(trend->GetGraph()->Get_fill()); }), c.graphFill) << c.theme;
    EXPECT_EQ(wx(trend->GetBackgroundColour()), c.dialog) << c.theme;
    EXPECT_EQ(wx(trend->GetScrollBar()->GetBackgroundColour()), c.scroll) << c.theme;
  }
}

// Checks the palette's contents first, then for both buttons the popup's geometry and the effect
// of a chosen cell, using real pointer clicks.
TEST(DlgDBTrendTest, TheColourButtonsOfferTheHalftonePaletteInTwentyColumns) {
  const std::vector<wxColour> halftone = HalftonePalette();
  ASSERT_EQ(halftone.size(), 236u);
  // The first 216 entries are a cube of six levels per channel, indexed 36 * red + 6 * green +
  // blue. So 5 is full blue, 180 = 36 * 5 full red and 215 white; twenty further colours start at
  // 216.
  EXPECT_EQ(halftone[0], wxColour(0, 0, 0));
  EXPECT_EQ(halftone[5], wxColour(0, 0, 255));
  EXPECT_EQ(halftone[180], wxColour(255, 0, 0));
  EXPECT_EQ(halftone[215], wxColour(255, 255, 255));
  EXPECT_EQ(halftone[216], wxColour(10, 10, 10));
  // Packing each colour into one number lets the set drop duplicates: equal sizes mean that no
  // colour is offered twice.
  std::set<unsigned long> distinct;
  for (const wxColour &c : halftone)
    distinct.insert(c.GetRGB());
  EXPECT_EQ(distinct.size(), halftone.size());

  TrendWindows f;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  const auto rgb = [](const unsigned char *c) { return std::array<int, 3>{c[0], c[1], c[2]}; };
  struct Case {
    bool graph;
    int index;
    std::array<int, 3> fill;
  } cases[] = {{false, 5, {0, 0, 255}}, {true, 180, {255, 0, 0}}};
  for (const Case &c : cases) {
    CPaletteColourButton *button = trend->GetColourButton(c.graph);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetId(), c.graph ? CDlgDBTrend::kIdInColour : CDlgDBTrend::kIdBackColour);
    EXPECT_EQ(button->GetColour(), wxColour(30, 30, 30));
    EXPECT_EQ(button->GetColumns(), 20);
    EXPECT_EQ(button->GetPalette(), halftone);

    // A press opens the palette: twenty to a row, and nothing but the palette's colours.
    qm::test::ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    // The popup is a child of the button and appears some time after the press, so the children
    // are searched until one is on the screen.
    CColourPalettePopup *palette = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      for (wxWindow *child : button->GetChildren())
        if (auto *popup = dynamic_cast<CColourPalettePopup *>(child);
            popup && popup->IsShownOnScreen())
          palette = popup;
      return palette != nullptr;
    }));
    // Cell 20 lies directly under cell 0, and cell 19 still in the first row. Index 236 is one
    // past the last colour and has no area, and a point just below the last cell hits nothing,
    // although the unfinished row has room there.
    EXPECT_EQ(palette->CellRect(20).x, palette->CellRect(0).x);
    EXPECT_EQ(palette->CellRect(20).y, palette->CellRect(0).GetBottom() + 1);
    EXPECT_EQ(palette->CellRect(19).y, palette->CellRect(0).y);
    EXPECT_TRUE(palette->CellRect(236).IsEmpty());
    EXPECT_EQ(palette->HitTest(palette->CellRect(235).GetBottomRight() + wxPoint(0, 2)), -1);
    // 236 colours at twenty to a row need 12 rows, the last with 16 cells, plus a margin above and
    // below.
    EXPECT_EQ(palette->GetClientSize().y,
              2 * CColourPalettePopup::kMargin + 12 * CColourPalettePopup::kCell);

    // A clicked colour colours the chart's part and the button, and the palette goes.
    wxWeakRef<wxWindow> alive = palette;
    // The rectangle is copied before the click, because the popup is destroyed by it; the weak
    // reference turns null at that moment and ends the wait.
    const wxRect cell = palette->CellRect(c.index);
    EXPECT_EQ(palette->HitTest(cell.GetPosition() + wxPoint(3, 3)), c.index);
    qm::test::ClickAt(palette, cell.GetPosition() + cell.GetSize() / 2);
    ASSERT_TRUE(PumpUntil([&] { return !alive; }));
    qm::test::ParkPointer();
    EXPECT_EQ(button->GetColour(), halftone[c.index]);
    EXPECT_EQ(f.Read([&] {
      return rgb(c.graph ? trend->GetGraph()->Get_fill() : trend->GetTrend()->Get_fill());
    }),
              c.fill);
  }
}

TEST(DlgDBTrendTest, TheChartAndControlsFollowTheWindowSize) {
  TrendWindows f;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  for (const wxSize size : {wxSize(700, 400), wxSize(900, 600)}) {
    // The client size is set, not the outer one, so the expected numbers do not depend on the
    // frame and caption.
    trend->SetClientSize(size);
    const int w = size.x, h = size.y;
    // The window's size event lays it out.
    ASSERT_TRUE(PumpUntil([&] {
      return trend->FindWindow(CDlgDBTrend::kIdResume)->GetPosition() == wxPoint(w - 50, h - 50);
    }));
    // At 700 x 400 the chart is 590 x 300 with a graph 240 high; at 900 x 600 it is 790 x 500 with
    // a graph 440 high.
    EXPECT_EQ(f.Read([&] { return trend->GetTrend()->Get_width(); }), w - 110) << w;
    EXPECT_EQ(f.Read([&] { return trend->GetTrend()->Get_height(); }), h - 100) << w;
    EXPECT_EQ(f.Read([&] { return trend->GetGraph()->Get_height(); }), h - 160) << w;
    // The page takes the chart's size, so no scroll bar takes from the window.
    const auto canvas = [&] {
      // The lambda is called inside Read, so the page's root is looked up and measured on the
      // worker.
      return static_cast<CSvgNodeSvg *>(f.Page(trend->GetPageName())->GetRootObject());
    };
    EXPECT_EQ(f.Read([&] { return canvas()->Get_width(); }), w - 110) << w;
    EXPECT_EQ(f.Read([&] { return canvas()->Get_height(); }), h - 100) << w;
    EXPECT_EQ(trend->FindWindow(CDlgDBTrend::kIdResume)->GetPosition(), wxPoint(w - 50, h - 50));
    EXPECT_EQ(trend->FindWindow(CDlgDBTrend::kIdYMinEdit)->GetPosition(), wxPoint(5, h - 130));
    // The bar has the chart's width, w - 110, and starts 50 pixels above the bottom edge: at 700 x
    // 400 it is (60, 350, 590, 18).
    EXPECT_EQ(trend->GetScrollBar()->GetRect(), wxRect(60, h - 50, w - 110, 18));
  }
}

TEST(DlgDBTrendTest, ButtonsShowTheirCaptionsOnDrawnFacesAndCheckButtonsACheckedFace) {
  TrendWindows f;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  std::vector<std::pair<int, bool>> buttons; // id, whether it is a check button
  for (int i = 0; i < CDlgDBTrend::kSpanCount; ++i)
    buttons.push_back({CDlgDBTrend::kIdSpan1m + i, true});
  for (int i = 0; i < CDlgDBTrend::kThemeCount; ++i)
    buttons.push_back({CDlgDBTrend::kIdTheme1 + i, true});
  // Runs through consecutive ids, so it relies on the enum keeping the nine push buttons together
  // from kIdYMaxUp to kIdSave.
  for (int id = CDlgDBTrend::kIdYMaxUp; id <= CDlgDBTrend::kIdSave; ++id)
    buttons.push_back({id, false});
  for (const auto &[id, checkable] : buttons) {
    auto *button = dynamic_cast<wxAnyButton *>(trend->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    // The caption is part of the bitmap, which fills the whole button, so a text label would be
    // shown a second time. A face for the pressed state exists just for the toggles, which have to
    // show that they are down.
    EXPECT_TRUE(button->GetLabel().empty()) << id;
    EXPECT_EQ(button->GetBitmap().GetSize(), button->GetSize()) << id;
    EXPECT_TRUE(button->GetBitmapCurrent().IsOk()) << id;
    EXPECT_EQ(button->GetBitmapPressed().IsOk(), checkable) << id;
  }
}

TEST(DlgDBTrendTest, TheSaveButtonWritesThePngTheViewShows) {
  TrendWindows f;
  CDlgDBTrend *trend = f.Open(u"@P.n0");
  ASSERT_NE(trend, nullptr);
  // The view hands out an interface; the cast reaches the class whose window and frame counters
  // are used to wait for the picture.
  auto *window = dynamic_cast<CDrawScrollView *>(trend->GetView()->GetDrawScrollView());
  ASSERT_NE(window, nullptr);
  // The window's last size event has laid the chart out, and a frame drawn after that is
  // shown.
  trend->Raise();
  ASSERT_TRUE(PumpUntil([&] {
    const wxSize client = trend->GetClientSize();
    const wxSize chart(client.x - 110, client.y - 100);
    return window->GetWindow()->GetClientSize() == chart &&
           f.Read([&] { return trend->GetTrend()->Get_width(); }) == chart.x &&
           f.Read([&] { return trend->GetTrend()->Get_height(); }) == chart.y;
  }));
  // The count is taken before the request, so the wait needs a frame finished after it. The
  // painted frame must also have caught up, or the screen would still show an older picture than
  // the file.
  const std::uint64_t before = window->GetFinishedFrames();
  window->RequestRender();
  ASSERT_TRUE(PumpUntil([&] {
    return window->GetFinishedFrames() > before &&
           window->GetPaintedFrame() == window->GetFinishedFrames();
  }));
  const std::filesystem::path path = f.fixture.Folder() / "chart_image.png";
  // The file dialog is modal, so its answer is set up around the click, and the image has been
  // written when this line is done.
  wxTEST_DIALOG(Click(trend, CDlgDBTrend::kIdSave), qm::test::ExpectFileChoice(path.string()));
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(qm::test::ReadBytes(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  const qm::test::Frame saved = qm::test::ReadPng(path.string());
  const qm::test::Frame shown = qm::test::CaptureClient(window->GetWindow());
  ASSERT_EQ(saved.size.width, shown.size.width);
  ASSERT_EQ(saved.size.height, shown.size.height);
  // Counts the pixels that differ from the screen by more than a tolerance of 3.
  std::size_t off = 0;
  for (std::uint32_t y = 0; y < shown.size.height; ++y)
    for (std::uint32_t x = 0; x < shown.size.width; ++x)
      off += !qm::test::Near(saved.At(int(x), int(y)), shown.At(int(x), int(y)), 3);
  // At most one pixel in a thousand may be off: for 590 x 300 = 177000 pixels that is 177.
  // Multiplying the count avoids the rounding of an integer division.
  EXPECT_LE(off * 1000, std::size_t(shown.size.width) * shown.size.height) << off;
}

// Runs both ways of closing against a fresh project each, and expects the same end: no list entry,
// page, view or dialog, and no message.
TEST(DlgDBTrendTest, CloseBoxAndEscapeEndTheWindowWithItsPageAndView) {
  for (const bool escape : {false, true}) {
    TrendWindows f;
    qm::ScriptedAnswerer answers;
    CDlgDBTrend *trend = f.Open(u"@P.n0");
    ASSERT_NE(trend, nullptr);
    const CString page = trend->GetPageName();
    CQMRView *view = trend->GetView();
    ASSERT_EQ(f.project->GetPopupTrendList().size(), 1u);
    if (escape) {
      // The key as a person presses it, on a control of the window: it has no Cancel button.
      // The keys go where the pointer is: no window manager hands the new window the focus.
      wxWindow *control = trend->GetChildren().GetFirst()->GetData();
      qm::test::MoveMouseTo(control, wxPoint(5, 5));
      control->SetFocus();
      ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }));
      qm::test::PressKey(WXK_ESCAPE);
      // The key travels through the event queue, so the end of the window has to be waited for,
      // whereas Close in the other branch has done its work on return.
      ASSERT_TRUE(PumpUntil([&] { return f.project->GetPopupTrendList().empty(); }));
    } else {
      trend->Close();
    }
    EXPECT_TRUE(f.project->GetPopupTrendList().empty()) << escape;
    EXPECT_EQ(f.Page(page), nullptr) << escape;
    EXPECT_FALSE(f.HasView(view)) << escape;
    ASSERT_TRUE(PumpUntil([&] {
      // The dialog object outlives the handler that closed it and is deleted later, so the
      // top-level windows are watched until none of this class is left.
      return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                          [](wxWindow *w) { return dynamic_cast<CDlgDBTrend *>(w) != nullptr; });
    }));
    EXPECT_TRUE(Texts(answers).empty()) << escape;
  }
}

} // namespace
