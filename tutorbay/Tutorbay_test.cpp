/*
 * Tests the instructor library at three levels: the symbol table of the built shared object, the
 * calls made before a project exists, and whole projects with their engines running. The project
 * tests build one on a test frame with Instructor_Project_Init, mostly start the engines at a 5 ms
 * period, and pump events until a condition holds before they check variables or windows.
 * Registry, engine period and decimal separator are shared by the whole process, so the fixture
 * closes the project after each test, and tests that shorten the period set it back to 1000.
 */
#include "platform/WindowStacking.h"
#include "tests/support/TreePaths.h"
#include "tests/support/WindowTestSupport.h"

#include "tutorbay/InstructorTestProject.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/Tutorbay.h"
#include "tutorbay/ValueText.h"
#include "tutorbay/WatcherWindow.h"

#include <wx/frame.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace tutorbay {
namespace {

// Lists the library's dynamic symbols with nm and keeps the names of type T, global functions in
// the text section. If the command cannot be run the set stays empty, which fails the comparison
// below instead of passing it.
std::set<std::string> ExportedFunctions() {
  std::set<std::string> names;
  const std::string command =
      "nm -D --defined-only " + qm::test::tree::BinaryDir() + "/tutorbay/libTutorbay.so";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    // The widths in the sscanf pattern are one below the array sizes, leaving room for the closing
    // zero. A line must yield address, type and name to count.
    char address[64], kind[8], name[900];
    if (std::sscanf(line, "%63s %7s %899s", address, kind, name) == 3 && kind[0] == 'T')
      names.insert(name);
  }
  pclose(pipe);
  return names;
}

TEST(TutorbayExports, TheLibraryExportsExactlyItsEighteenFunctions) {
  const std::set<std::string> expected = {"Instructor_Project_Init", "Instructor_Project_Close",
                                          "Instructor_Thread_Start", "Instructor_Thread_Stop",
                                          "CloseAllWatcher",         "ShowWatcher",
                                          "Add_Watcher_Variable",    "Init_project_WatcherList",
                                          "ShowWatcherList",         "ShowEventTrigger",
                                          "ShowMalfunction",         "ShowScenario",
                                          "ShowSnapInstructor",      "ShowResetInstructor",
                                          "ShowBackTrack",           "Exit_Program",
                                          "Change_Refresh_Interval", "SendResetCommand"};
  // Comparing whole sets catches both a missing export and an extra one, such as a C++ symbol that
  // became visible by accident.
  EXPECT_EQ(ExportedFunctions(), expected);
}

// The counter is left out on purpose: closing a project does not reset it, so it may hold any
// number here.
bool RegistryEmpty() {
  const InstructorRegistry &r = Registry();
  return !r.host && !r.eventTrigger && !r.malfunctionList && !r.scenarioList && !r.watcherList &&
         r.watchers.empty() && !r.current;
}

TEST(TutorbayExports, BeforeInitCloseStopAndTheDatabaseOpenersDoNothing) {
  ASSERT_TRUE(RegistryEmpty());
  // Counting top-level windows also catches one that was created but never entered in the
  // registry.
  const std::size_t windows = wxTopLevelWindows.size();
  Instructor_Project_Close();
  Instructor_Thread_Stop();
  Instructor_Thread_Start();
  ShowEventTrigger();
  ShowMalfunction();
  ShowScenario();
  ShowWatcherList();
  ShowSnapInstructor();
  ShowResetInstructor();
  // Without a host no list can be made, hence 0.
  EXPECT_EQ(Init_project_WatcherList(), 0);
  ShowBackTrack();
  Exit_Program();
  Change_Refresh_Interval();
  SendResetCommand(u"reset");
  EXPECT_TRUE(RegistryEmpty());
  EXPECT_EQ(wxTopLevelWindows.size(), windows);
}

class TutorbayProject : public test::InstructorProject {
protected:
  void TearDown() override {
    // Closing a project that a test has already closed does nothing, so tests may do it
    // themselves.
    Instructor_Project_Close();
    // wxWidgets deletes destroyed top-level windows later, from event processing; pumping lets
    // that happen before the base fixture is taken down.
    qm::test::PumpPending();
    EXPECT_TRUE(RegistryEmpty());
    InstructorProject::TearDown();
  }
};

TEST_F(TutorbayProject, InitBuildsHiddenOwnersAndStartTwiceRunsOneEngine) {
  // Closed first, so that the open database checked further down can only be the work of
  // Instructor_Project_Init.
  CloseInstructorDatabase();
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 100));
  Instructor_Project_Init(frame);
  InstructorRegistry &r = Registry();
  ASSERT_NE(r.host, nullptr);
  ASSERT_NE(r.malfunctionList, nullptr);
  ASSERT_NE(r.eventTrigger, nullptr);
  ASSERT_NE(r.scenarioList, nullptr);
  EXPECT_FALSE(r.host->IsShown());
  EXPECT_FALSE(r.malfunctionList->IsShown());
  EXPECT_EQ(r.malfunctionList->GetParent(), r.host);
  // Owned by the frame that holds the host, for the window manager: owned by the host, which is
  // never shown, they would stay above every window of the program.
  for (const wxTopLevelWindow *window : {static_cast<wxTopLevelWindow *>(r.malfunctionList),
                                         static_cast<wxTopLevelWindow *>(r.eventTrigger),
                                         static_cast<wxTopLevelWindow *>(r.scenarioList)}) {
    // Names the window in a failure message, as the loop checks three with the same line.
    SCOPED_TRACE(window->GetTitle().utf8_string());
    EXPECT_EQ(qm::StackingOwner(window), frame);
  }
  EXPECT_TRUE(IsInstructorDatabaseOpen());
  SetEnginePeriod(5);
  Instructor_Thread_Start();
  // The second start comes while the engines run; the single stop below must still leave neither
  // of them running.
  Instructor_Thread_Start();
  EXPECT_TRUE(r.malfunctionList->Engine().IsRunning());
  EXPECT_TRUE(r.eventTrigger->Engine().IsRunning());
  Instructor_Thread_Stop();
  EXPECT_FALSE(r.malfunctionList->Engine().IsRunning());
  EXPECT_FALSE(r.eventTrigger->Engine().IsRunning());
  // The engines are left running at the end, so the fixture's close has to cope with live ones.
  Instructor_Thread_Start();
  SetEnginePeriod(1000);
  ShowMalfunction();
  EXPECT_TRUE(r.malfunctionList->IsShown());
  // Close on a list window only hides it: the object stays registered, and its pointer can still
  // be used on the next line.
  r.malfunctionList->Close();
  EXPECT_FALSE(r.malfunctionList->IsShown());
  EXPECT_EQ(Registry().malfunctionList, r.malfunctionList);
}

TEST_F(TutorbayProject, WatchWindowsAreNumberedOnAndAClosedCurrentOneIsCleared) {
  CloseInstructorDatabase();
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 100));
  Instructor_Project_Init(frame);
  InstructorRegistry &r = Registry();
  // Earlier tests may have raised the counter, so the expected names are worked out from its
  // present value.
  const unsigned first = r.counter;
  ShowWatcher();
  ASSERT_EQ(r.watchers.size(), 1u);
  CString expected;
  expected.Format(u"Watcher_%d", first);
  EXPECT_EQ(r.watchers[0]->Name(), expected);
  // ShowWatcher registers a window without making it current, which is why the first added
  // variable below opens a second one.
  EXPECT_EQ(r.current, nullptr);
  // The window's parent is the hidden host, yet for stacking it must count as owned by the visible
  // frame.
  EXPECT_EQ(qm::StackingOwner(r.watchers[0]), frame);
  ShowWatcherList();
  ASSERT_NE(r.watcherList, nullptr);
  EXPECT_EQ(qm::StackingOwner(r.watcherList), frame);

  // Without a node nothing resolves: the windows are made and numbered all the same.
  Add_Watcher_Variable(nullptr, u"level", frame);
  ASSERT_EQ(r.watchers.size(), 2u);
  CDlgWatcher *added = r.watchers[1];
  EXPECT_EQ(r.current, added);
  EXPECT_EQ(added->GetParent(), frame);
  EXPECT_EQ(qm::StackingOwner(added), frame);
  Add_Watcher_Variable(nullptr, u"flow", frame);
  // The second variable went to the current window, so the count stays at 2.
  EXPECT_EQ(r.watchers.size(), 2u);
  EXPECT_TRUE(added->Records().empty());

  added->Close();
  // The entry may be cleared only once events are handled, so the test waits for it before it
  // counts the windows.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return r.current == nullptr; }));
  EXPECT_EQ(r.watchers.size(), 1u);

  CloseAllWatcher();
  EXPECT_TRUE(r.watchers.empty());
  ShowWatcher();
  // Two names are used up by now and closing does not give them back: with first at 4, Watcher_4
  // and Watcher_5 are gone and this one is Watcher_6.
  expected.Format(u"Watcher_%d", first + 2);
  ASSERT_EQ(r.watchers.size(), 1u);
  EXPECT_EQ(r.watchers[0]->Name(), expected);
  CloseWatcherByName(expected);
  EXPECT_TRUE(r.watchers.empty());
}

} // namespace
} // namespace tutorbay

namespace tutorbay {
namespace {

// The trigger "hot" (level > 10 ramps "flow" 0 to 20 over 2 s) and the malfunction pump.m (its
// variable ramps 0 to 3 over 3 s and is held), with the decimal point '.'.
void InsertEngineRows(const char16_t *malfunctionVariable) {
  // Fixed here so that reading and printing the numbers does not depend on the locale of the
  // machine running the test.
  SetDecimalSeparator('.');
  RunInstructorQuery(u"INSERT INTO trigger_list (Name, condition_left, condition_symbol, "
                     u"condition_right, command_type, variable, delay, duration, initial, final) "
                     u"VALUES ('hot', 'level', '>', '10', 'set value analog', 'flow', '0', '2', "
                     u"'0', '20')");
  RunInstructorQuery(u"INSERT INTO malfunction_category (name) VALUES ('pump')");
  // The variable is a bound parameter because the tests ramp different ones, "amount" in one and
  // "pressure" in the other.
  RunInstructorQuery(u"INSERT INTO malfunction_function_list (category, name, function_type, "
                     u"recover, variable, delay, duration, initial, final) VALUES ('pump', 'm', "
                     u"'analog', 'disable', ?, '0', '3', '0', '3')",
                     {CString(malfunctionVariable)});
}

TEST_F(TutorbayProject, RunningEnginesRampAndHoldTheirVariablesAndCloseEndsThem) {
  InsertEngineRows(u"amount");
  CloseInstructorDatabase();
  // 11 already meets the trigger's condition level > 10, so "hot" can fire as soon as the engine
  // checks it.
  WriteVariable(Live(u"level"), u"11");
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 100));
  Instructor_Project_Init(frame);
  InstructorRegistry &r = Registry();
  TriggerEngine &triggers = r.eventTrigger->Engine();
  MalfunctionEngine &malfunctions = r.malfunctionList->Engine();
  SetEnginePeriod(5);
  // Both are armed before the engines start, and nothing has to be timed against a running thread.
  InsertMalfunction(u"pump", u"m");
  ActivateTrigger(u"hot");
  Instructor_Thread_Start();
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    // The map is copied once, so count and at look at the same state; the count test comes first
    // because at throws on a missing key.
    const auto active = malfunctions.Categories().at(u"pump").active;
    return triggers.Records().at(u"hot").activateCount >= 1 && active.count(u"m") &&
           active.at(u"m").hold;
  }));
  // Stopped before the values are read, so no engine writes to them during the checks.
  Instructor_Thread_Stop();
  // The last argument is the type code: "flow" is printed as a float and "amount" as an int, each
  // at its ramp's final value.
  EXPECT_EQ(FormatElementValue(Live(u"flow").pValue, 1), CString(u"20"));
  EXPECT_EQ(FormatElementValue(Live(u"amount").pValue, 0), CString(u"3"));

  Instructor_Thread_Start();
  Instructor_Project_Close();
  // These references were reached through windows that Close has passed to Destroy. Since
  // wxWidgets deletes top-level windows later, from the event loop, no events may be pumped before
  // the two checks.
  EXPECT_FALSE(triggers.IsRunning());
  EXPECT_FALSE(malfunctions.IsRunning());
  SetEnginePeriod(1000);
}

} // namespace
} // namespace tutorbay

namespace tutorbay {
namespace {

TEST_F(TutorbayProject, AScenarioSetsActivatesAndInsertsWhileTheEnginesRun) {
  // The malfunction drives this extra float, which leaves "amount" free for the "long" scenario.
  ASSERT_TRUE(qmrAddGlobalVariable(u"global\\Global.svg", u"pressure", u"float", u"0", u""));
  InsertEngineRows(u"pressure");
  RunInstructorQuery(u"INSERT INTO scenario_category_list (category) VALUES ('drill')");
  RunInstructorQuery(u"INSERT INTO scenario_list (category, name) VALUES ('drill', 'leak')");
  RunInstructorQuery(u"INSERT INTO scenario_list (category, name) VALUES ('drill', 'long')");
  // "leak" sets level to 11, activates "hot" and inserts pump.m, so one run touches all three
  // command types. "long" has a duration of 100000 and cannot finish while the test is running.
  RunInstructorQuery(
      u"INSERT INTO command_list (category, scenario, order_num, start_time, command_type, "
      u"variable, setvalue_type, duration, initial, final, trigger_name, malfunction_category, "
      u"malfunction_function_name) VALUES ('drill', 'leak', '1', '0', 'setvalue', 'level', "
      u"'digital', '0', '0', '11', '', '', ''), ('drill', 'leak', '2', '1', 'eventtrigger', '', "
      u"'analog', '0', '0', '', 'hot', '', ''), ('drill', 'leak', '3', '0', 'malfunction', '', "
      u"'analog', '0', '0', '', '', 'pump', 'm'), ('drill', 'long', '1', '0', 'setvalue', "
      u"'amount', 'analog', '100000', '0', '100000', '', '', '')");
  CloseInstructorDatabase();
  // Below the trigger's limit of 10, so "hot" cannot fire until the scenario has written 11.
  WriteVariable(Live(u"level"), u"0");
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 100));
  Instructor_Project_Init(frame);
  InstructorRegistry &r = Registry();
  TriggerEngine &triggers = r.eventTrigger->Engine();
  MalfunctionEngine &malfunctions = r.malfunctionList->Engine();
  ScenarioRunner &runner = r.scenarioList->Runner();
  const Scenario &stored = r.scenarioList->Categories().at(u"drill").scenarios.at(u"leak");
  ASSERT_EQ(stored.runSequence.size(), 3u);
  SetEnginePeriod(5);
  Instructor_Thread_Start();
  // The run gets its own copy of the scenario; the progress check on the stored one below depends
  // on that.
  runner.Run(std::make_shared<Scenario>(stored), 5);
  // Besides the trigger and the held malfunction, the runner itself must have ended, so all its
  // commands are through.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    const auto active = malfunctions.Categories().at(u"pump").active;
    return triggers.Records().at(u"hot").activateCount >= 1 && active.count(u"m") &&
           active.at(u"m").hold && !runner.IsRunning();
  }));
  Instructor_Thread_Stop();
  EXPECT_EQ(FormatElementValue(Live(u"level").pValue, 0), CString(u"11"));
  EXPECT_EQ(FormatElementValue(Live(u"flow").pValue, 1), CString(u"20"));
  EXPECT_EQ(FormatElementValue(Live(u"pressure").pValue, 1), CString(u"3"));
  // The stored sequence still reads "wait", which shows that the run marked its progress on the
  // copy only.
  EXPECT_EQ(stored.runSequence[0].progress, CString(u"wait"));

  Instructor_Thread_Start();
  runner.Run(
      std::make_shared<Scenario>(r.scenarioList->Categories().at(u"drill").scenarios.at(u"long")),
      5);
  // One tick proves that the run is under way, so the close below really interrupts it.
  ASSERT_TRUE(qm::test::PumpUntil([&] { return runner.Schedule().Tick() >= 1; }));
  Instructor_Project_Close();
  EXPECT_FALSE(triggers.IsRunning());
  EXPECT_FALSE(malfunctions.IsRunning());
  EXPECT_FALSE(runner.IsRunning());
  SetEnginePeriod(1000);
}

} // namespace
} // namespace tutorbay

namespace tutorbay {
namespace {

// Stands in for the user at the modal name prompt: wxTEST_DIALOG calls OnInvoked where the dialog
// would otherwise wait for input.
class EnterName : public wxExpectModalBase<DlgAddWindow, EnterName> {
protected:
  int OnInvoked(DlgAddWindow *dialog) const override {
    EXPECT_EQ(dialog->GetTitle(), "Add variable");
    dialog->Edit()->SetValue("level");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // Sent through the OK button's own event handler, so the dialog's handling of the button runs
    // as it would for a click.
    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    return wxID_OK;
  }
  wxString GetDefaultDescription() const override { return "name prompt"; }
};

TEST_F(TutorbayProject, AWatchedVariableTypedWhileTheEnginesRunReadsBackThroughTheProject) {
  CloseInstructorDatabase();
  wxFrame *frame = qm::test::NewTestFrame(wxSize(200, 100));
  Instructor_Project_Init(frame);
  SetEnginePeriod(5);
  Instructor_Thread_Start();
  ShowWatcher();
  InstructorRegistry &r = Registry();
  ASSERT_EQ(r.watchers.size(), 1u);
  CDlgWatcher *window = r.watchers[0];
  wxCommandEvent add(wxEVT_MENU, kMenuAddVariable);
  // The menu command opens the prompt while it is being processed, so the expected dialog has to
  // be in place around the whole call.
  wxTEST_DIALOG(window->GetEventHandler()->ProcessEvent(add), EnterName());
  const wxTreeListItem row = window->TopRow(u"level");
  ASSERT_TRUE(row.IsOk());
  EXPECT_EQ(window->Table()->GetItemText(row, 1), CString(u"7"));

  CSymbolTableCtrl *table = window->Table();
  // Column 1 holds the value; the handler is called directly instead of simulating mouse input.
  table->OnCellDoubleClick(row, 1);
  ASSERT_NE(table->Editor(), nullptr);
  table->Editor()->SetValue("12");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, table->Editor()->GetId());
  // An event built by hand carries no sender, so the editor is set as its source.
  enter.SetEventObject(table->Editor());
  table->Editor()->GetEventHandler()->ProcessEvent(enter);
  // Looked up afresh by name, so the check reads the project's memory and not what the window
  // displays.
  VariableStruct level = EmptyVariable();
  qmrGetVariablePointer(nullptr, u"level", &level);
  ASSERT_NE(level.pValue, nullptr);
  EXPECT_EQ(*static_cast<const int *>(level.pValue), 12);
  // The running project's refresh shows the written value.
  WriteVariable(level, u"13");
  // The cell follows only with a later refresh, so the test pumps events until 13 appears.
  ASSERT_TRUE(
      qm::test::PumpUntil([&] { return window->Table()->GetItemText(row, 1) == CString(u"13"); }));
  Instructor_Thread_Stop();
  Instructor_Project_Close();
  SetEnginePeriod(1000);
}

} // namespace
} // namespace tutorbay
