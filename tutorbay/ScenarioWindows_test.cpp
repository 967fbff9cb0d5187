/*
 * Drives the scenario list, the command windows and the command editors mostly through their
 * controls, and checks the tree, the list rows, the stored tables and the message boxes. A test
 * first stores rows with the fixture's helpers, then calls Load, which reads them, and then opens
 * a command window, so rows stored after Load would not be seen. Modal dialogs are filled in by
 * the two expectation classes, and message boxes are answered and recorded by a scripted answerer.
 * The fixture keeps the windows in members so that TearDown can stop the engines before it
 * destroys them.
 */
#include "tutorbay/DialogControls.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/MalfunctionWindowTestSupport.h"
#include "tutorbay/ScenarioCommandEditor.h"
#include "tutorbay/ScenarioListWindow.h"
#include "tutorbay/ScenarioWindow.h"

#include <wx/testing.h>
#include <wx/treectrl.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace tutorbay {
namespace {

using test::Boxes;
using test::Click;
using test::Stored;
using Strings = std::vector<std::string>;

constexpr int kOpen = 1119, kCreateCategory = 10036, kCreateScenario = 1118, kDelete = 10044;
// These must equal the ids in ScenarioWindow.cpp, which keeps them in an unnamed namespace; a
// number changed there has to change here too.
constexpr int kRun = 1059, kAdd = 1057, kModify = 1127, kDeleteCommand = 1058, kSave = 1128;
constexpr int kDescription = 1061, kStart = 1129, kType = 1130, kVariable = 1060, kSetType = 1132,
              kDuration = 1064, kInitial = 1065, kFinal = 1066, kTrigger = 1073, kCategory = 1133,
              kFunction = 1071;

// Ordered by rowid, so a comparison also checks the order in which Save wrote the rows.
const char16_t kStoredCommands[] =
    u"SELECT order_num, description, command_type, variable, setvalue_type, duration, initial, "
    u"final FROM command_list ORDER BY rowid";

// Types the name into the category dialog and presses Create; the dialog is ended with the
// answer when Create left it open.
class FillScenarioCategory
    : public wxExpectModalBase<CDlgScenarioCategoryCreate, FillScenarioCategory> {
public:
  explicit FillScenarioCategory(std::string name) : m_name(std::move(name)) {}

protected:
  int OnInvoked(CDlgScenarioCategoryCreate *dialog) const override {
    test::Type(dialog, 1122, m_name.c_str());
    Click(dialog, wxID_OK);
    return wxID_CANCEL;
  }
  wxString GetDefaultDescription() const override { return "scenario category dialog"; }

private:
  std::string m_name;
};

// Fills in the scenario dialog and presses Create. The check on the combo's first entry ties it to
// tests whose first category in sorted order is "a".
class FillScenario : public wxExpectModalBase<CDlgScenarioCreate, FillScenario> {
public:
  FillScenario(std::string category, std::string name, std::string description)
      : m_category(std::move(category)), m_name(std::move(name)),
        m_description(std::move(description)) {}

protected:
  int OnInvoked(CDlgScenarioCreate *dialog) const override {
    // The combo offers the categories and starts on the first.
    EXPECT_EQ(test::ComboOf(dialog, 1125)->GetValue(), "a");
    // Sets the text directly instead of picking an entry, so a test can also name a category that
    // does not exist.
    test::ComboOf(dialog, 1125)->SetValue(wxString::FromUTF8(m_category));
    test::Type(dialog, 1124, m_name.c_str());
    test::Type(dialog, 1126, m_description.c_str());
    Click(dialog, wxID_OK);
    return wxID_CANCEL;
  }
  wxString GetDefaultDescription() const override { return "scenario dialog"; }

private:
  std::string m_category;
  std::string m_name;
  std::string m_description;
};

// Holds raw pointers to the windows a test opens; whatever is put into m_list or m_malfunctions is
// stopped and destroyed in TearDown.
class ScenarioWindows : public test::InstructorProject {
protected:
  void SetUp() override {
    InstructorProject::SetUp();
    // Expected texts such as "2.500000" and "1.25" are written with a point.
    SetDecimalSeparator('.');
    m_frame = qm::test::NewTestFrame(wxSize(200, 100));
  }
  void TearDown() override {
    if (m_list) {
      // The runner stops before the windows close, because it works on the scenarios those windows
      // share with it.
      m_list->Runner().Stop();
      m_list->CloseScenarioWindows();
      m_list->Destroy();
    }
    // Cleared before the list is destroyed, so that a lookup through the registry cannot reach a
    // dying window.
    Registry().malfunctionList = nullptr;
    if (m_malfunctions) {
      m_malfunctions->Engine().Stop();
      m_malfunctions->Destroy();
    }
    // Undoes the short period the colour test sets, which would otherwise carry over into later
    // tests.
    SetEnginePeriod(1000);
    // Destroy on a top-level window is deferred, so pending events are pumped here to let the
    // deletions happen before the base fixture goes down.
    qm::test::PumpPending();
    InstructorProject::TearDown();
  }

  static void Category(const char16_t *name) {
    RunInstructorQuery(u"INSERT INTO scenario_category_list (category) VALUES (?)",
                       {CString(name)});
  }
  static void StoreScenario(const char16_t *category, const char16_t *name,
                            const char16_t *description = u"") {
    RunInstructorQuery(u"INSERT INTO scenario_list (category, name, description) VALUES (?, ?, ?)",
                       {CString(category), CString(name), CString(description)});
  }
  // A stored set-value command of drill.leak.
  static void StoreCommand(const char16_t *order, const char16_t *description,
                           const char16_t *setType, const char16_t *variable,
                           const char16_t *initial, const char16_t *finalValue,
                           const char16_t *start = u"0") {
    // The bound values follow the column list, not the parameter list: start comes second and
    // variable stands before setType. Duration is fixed at 4, also for digital commands.
    RunInstructorQuery(u"INSERT INTO command_list (category, scenario, order_num, start_time, "
                       u"description, command_type, variable, setvalue_type, duration, initial, "
                       u"final) VALUES ('drill', 'leak', ?, ?, ?, 'setvalue', ?, ?, '4', ?, ?)",
                       {CString(order), CString(start), CString(description), CString(variable),
                        CString(setType), CString(initial), CString(finalValue)});
  }
  // drill.leak with three analog commands of "flow", 1 to 3.
  static void StoreLeak() {
    Category(u"drill");
    StoreScenario(u"drill", u"leak", u"the leak");
    StoreCommand(u"1", u"one", u"analog", u"flow", u"2.5", u"5");
    StoreCommand(u"2", u"two", u"analog", u"flow", u"0", u"6");
    // A digital command of "valve", unlike the first two; tests use its row to see what a digital
    // command shows and stores.
    StoreCommand(u"3", u"three", u"digital", u"valve", u"0", u"true");
  }

  // Sets m_list, which SelectItem, TreeTexts and OpenLeak use without a check, so a test has to
  // call this before them.
  CDlgScenarioList *Load() {
    m_list = new CDlgScenarioList(m_frame);
    m_list->LoadScenarios();
    m_list->Show();
    return m_list;
  }
  // Selects the tree item of the category, or of its scenario.
  void SelectItem(const char *category, const char *scenario = nullptr) {
    wxTreeCtrl *tree = m_list->Tree();
    // Two cookies, because the loop over scenarios runs inside the loop over categories and would
    // otherwise overwrite its position.
    wxTreeItemIdValue cookie, inner;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
      if (tree->GetItemText(item) != category)
        continue;
      if (!scenario) {
        tree->SelectItem(item);
        return;
      }
      for (wxTreeItemId child = tree->GetFirstChild(item, inner); child.IsOk();
           child = tree->GetNextChild(item, inner))
        if (tree->GetItemText(child) == scenario) {
          tree->SelectItem(child);
          return;
        }
    }
    // Marks the test as failed but lets it go on, with the selection left as it was.
    ADD_FAILURE() << "no tree item " << category << "." << (scenario ? scenario : "");
  }
  // Each root as "category:scenario,scenario".
  Strings TreeTexts() const {
    Strings texts;
    wxTreeCtrl *tree = m_list->Tree();
    wxTreeItemIdValue cookie, inner;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
      // The trailing colon also tells whether a scenario has been added yet: the first one follows
      // it directly, later ones get a comma, as in "a:s1,s2". A category without scenarios stays
      // "a:".
      std::string text = tree->GetItemText(item).utf8_string() + ":";
      for (wxTreeItemId child = tree->GetFirstChild(item, inner); child.IsOk();
           child = tree->GetNextChild(item, inner))
        text += (text.back() == ':' ? "" : ",") + tree->GetItemText(child).utf8_string();
      texts.push_back(text);
    }
    return texts;
  }
  // Goes through the tree and the Open button as a user would. The result can be null, so callers
  // assert it before use.
  CDlgScenarioInfo *OpenLeak() {
    SelectItem("drill", "leak");
    Click(m_list, kOpen);
    return m_list->ScenarioWindow(u"drill.leak");
  }
  // The key is "add0", "add1" and so on for Add editors, counted for each window, and the order
  // number, such as "1", for Modify editors. Gives null when no such editor is open.
  static CDlgAddCommand *Editor(CDlgScenarioInfo *window, const char16_t *key) {
    const auto found = window->Editors().find(key);
    return found == window->Editors().end() ? nullptr : found->second;
  }
  // Picks the entry of the combo as its drop-down does.
  static void CloseUp(wxWindow *dialog, int id, const char *text) {
    wxComboBox *combo = test::ComboOf(dialog, id);
    ASSERT_NE(combo, nullptr) << id;
    const int item = combo->FindString(text);
    ASSERT_NE(item, wxNOT_FOUND) << text;
    // Setting the selection from code sends no event, so the close-up event the editor reacts to
    // is built and sent by hand below. The ASSERTs leave only this helper, not the test that
    // called it.
    combo->SetSelection(item);
    wxCommandEvent event(wxEVT_COMBOBOX_CLOSEUP, id);
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
  }
  // Reads column 0, which has no width on screen but holds each row's key.
  static Strings RowOrderNumbers(CDlgScenarioInfo *window) {
    return test::Column(window->List(), 0);
  }

  wxFrame *m_frame = nullptr;
  CDlgScenarioList *m_list = nullptr;
  CDlgMalFunctionList *m_malfunctions = nullptr;
};

// Rows are stored out of order, b before a and s2 before s1, so the expected tree shows that it is
// sorted and does not follow the order of storing.
TEST_F(ScenarioWindows, TheTreeComesFromTheThreeTablesWithoutScenariosOfUnknownCategories) {
  Category(u"b");
  Category(u"a");
  StoreScenario(u"a", u"s2", u"second");
  StoreScenario(u"a", u"s1", u"first");
  StoreScenario(u"b", u"x");
  StoreScenario(u"nowhere", u"lost");
  RunInstructorQuery(u"INSERT INTO command_list (category, scenario, order_num, start_time, "
                     u"description, command_type, variable, setvalue_type, duration, initial, "
                     u"final, trigger_name, malfunction_category, malfunction_function_name) "
                     u"VALUES ('a', 's1', '1', '0', '', 'eventtrigger', '', 'analog', '0', "
                     u"'0', '', 'hot', '', '')");
  Load();
  EXPECT_EQ(TreeTexts(), (Strings{"a:s1,s2", "b:x"}));
  EXPECT_EQ(m_list->Categories().count(u"nowhere"), 0u);
  // The one stored command counts here, although its trigger "hot" is defined nowhere in this
  // test.
  EXPECT_EQ(m_list->Categories().at(u"a").scenarios.at(u"s1").runSequence.size(), 1u);
  SelectItem("a", "s2");
  EXPECT_EQ(m_list->DescriptionEdit()->GetValue(), "second");
  // A category shows no description of its own.
  SelectItem("b");
  EXPECT_EQ(m_list->DescriptionEdit()->GetValue(), "second");
}

TEST_F(ScenarioWindows, AnEmptyDatabaseGivesAnEmptyTree) {
  Load();
  EXPECT_TRUE(TreeTexts().empty());
}

TEST_F(ScenarioWindows, CreateDialogsAddRowsOrNameTheClash) {
  Category(u"a");
  Load();
  qm::ScriptedAnswerer answerer;
  // Five dialogs give three messages. The first repeats category "a"; the second and third
  // succeed; the fourth repeats a scenario name; the fifth names a category that does not exist.
  // The quotes in "it's", "s'1" and "q\"d" must come through into the tables unchanged.
  wxTEST_DIALOG(Click(m_list, kCreateCategory), FillScenarioCategory("a"));
  wxTEST_DIALOG(Click(m_list, kCreateCategory), FillScenarioCategory("it's"));
  wxTEST_DIALOG(Click(m_list, kCreateScenario), FillScenario("it's", "s'1", "q\"d"));
  wxTEST_DIALOG(Click(m_list, kCreateScenario), FillScenario("it's", "s'1", "again"));
  wxTEST_DIALOG(Click(m_list, kCreateScenario), FillScenario("none", "s", ""));
  EXPECT_EQ(Boxes(answerer),
            (Strings{"같은 이름의 카테고리가 존재합니다.",
                     "카테고리가 존재하지않거나 같은 이름의 시나리오가 존재합니다.",
                     "카테고리가 존재하지않거나 같은 이름의 시나리오가 존재합니다."}));
  EXPECT_EQ(TreeTexts(), (Strings{"a:", "it's:s'1"}));
  EXPECT_EQ(Stored(u"SELECT category FROM scenario_category_list ORDER BY rowid"),
            (Strings{"a", "it's"}));
  EXPECT_EQ(Stored(u"SELECT category, name, description FROM scenario_list"),
            (Strings{"it's|s'1|q\"d"}));
}

TEST_F(ScenarioWindows, AScenarioOpensOnceAndDeletingItClosesItsWindowAndRows) {
  StoreLeak();
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTitle(), "Scenario command list - leak");
  SelectItem("drill", "leak");
  Click(m_list, kOpen);
  EXPECT_EQ(m_list->ScenarioWindowCount(), 1u);
  EXPECT_EQ(m_list->ScenarioWindow(u"drill.leak"), window);

  qm::ScriptedAnswerer answerer;
  // The first answer refuses, and the window and the three stored commands must stay. Only the
  // second, confirmed delete removes them, while the category itself remains as "drill:".
  answerer.Push(qm::IDCANCEL);
  Click(m_list, kDelete);
  EXPECT_EQ(m_list->ScenarioWindowCount(), 1u);
  EXPECT_EQ(Stored(u"SELECT count(*) FROM command_list"), (Strings{"3"}));
  answerer.Push(qm::IDOK);
  Click(m_list, kDelete);
  EXPECT_EQ(Boxes(answerer).back(),
            "선택한 시나리오를 삭제하시겠습니까?\n(시나리오의 내용이 모두 지워집니다.)");
  EXPECT_EQ(m_list->ScenarioWindowCount(), 0u);
  EXPECT_FALSE(test::Alive(window));
  EXPECT_EQ(TreeTexts(), (Strings{"drill:"}));
  EXPECT_TRUE(Stored(u"SELECT * FROM command_list").empty());
  EXPECT_TRUE(Stored(u"SELECT * FROM scenario_list").empty());
}

TEST_F(ScenarioWindows, SavingAfterTheCategoryWasDeletedFailsAndLeavesNoRows) {
  StoreLeak();
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  SelectItem("drill");
  qm::ScriptedAnswerer answerer;
  // No answer is pushed, so the test counts on the answerer's default to confirm the question.
  Click(m_list, kDelete);
  EXPECT_EQ(Boxes(answerer),
            (Strings{"선택한 카테고리를 삭제하시겠습니까?\n(카테고리내의 시나리오가 모두 "
                     "지워집니다.)"}));
  for (const char16_t *table : {u"SELECT * FROM scenario_category_list",
                                u"SELECT * FROM scenario_list", u"SELECT * FROM command_list"})
    EXPECT_TRUE(Stored(table).empty()) << qm::Utf16ToUtf8(table);
  // Its command window stays open, and its save finds no scenario to save into.
  ASSERT_TRUE(test::Alive(window));
  // The window still holds its three commands, but the owner no longer knows the scenario, so
  // OnSave takes its failure path and writes none of them back.
  Click(window, kSave);
  EXPECT_EQ(Boxes(answerer).back(), "저장에 실패 했습니다.");
  EXPECT_TRUE(Stored(u"SELECT * FROM command_list").empty());
}

TEST_F(ScenarioWindows, SaveRenumbersWhileTheWindowKeepsItsNumbersAndTheNextAddGetsTheNext) {
  StoreLeak();
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(RowOrderNumbers(window), (Strings{"1", "2", "3"}));
  // Row 1 is the command with order number 2, so deleting it leaves a gap between 1 and 3.
  test::Select(window->List(), {1});
  Click(window, kDeleteCommand);
  EXPECT_TRUE(window->Modified());
  qm::ScriptedAnswerer answerer;
  Click(window, kSave);
  EXPECT_EQ(Boxes(answerer), (Strings{"저장되었습니다."}));
  EXPECT_FALSE(window->Modified());
  // The gap is closed in the table: command 3 is stored as 2. Its duration was stored as 4 but is
  // saved as 0, since a digital command is loaded without one.
  EXPECT_EQ(Stored(kStoredCommands), (Strings{"1|one|setvalue|flow|analog|4|2.500000|5",
                                              "2|three|setvalue|valve|digital|0|0.000000|true"}));
  EXPECT_EQ(RowOrderNumbers(window), (Strings{"1", "3"}));
  // The owner's copy is taken from the window and not from the table, so it has the numbers 1 and
  // 3 where the rows have 1 and 2.
  const Scenario &copy = m_list->Categories().at(u"drill").scenarios.at(u"leak");
  ASSERT_EQ(copy.commandIndex.size(), 2u);
  EXPECT_EQ(copy.commandIndex.begin()->first, 1);
  EXPECT_EQ(copy.commandIndex.rbegin()->first, 3);

  Click(window, kAdd);
  CDlgAddCommand *editor = Editor(window, u"add0");
  ASSERT_NE(editor, nullptr);
  test::Type(editor, kDescription, "four");
  test::Type(editor, kVariable, "amount");
  test::Type(editor, kFinal, "8");
  Click(editor, wxID_OK);
  EXPECT_TRUE(window->Editors().empty());
  // The new command follows the highest number loaded, 3, and so gets 4, although the table now
  // ends at 2.
  EXPECT_EQ(RowOrderNumbers(window), (Strings{"1", "3", "4"}));
  EXPECT_EQ(window->Working().runSequence.back().orderNumber, 4);
  EXPECT_TRUE(window->Modified());
}

TEST_F(ScenarioWindows, LoadedRowsShowTheInitialValueAsGAndChangedRowsAsF) {
  StoreLeak();
  Load();
  // Written before the window opens, so the value is already in the Current column when the row is
  // first filled, without waiting for a timer tick.
  WriteVariable(Live(u"flow"), u"1.25");
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  // order, start, description, variable, delay, duration, initial, final, current
  EXPECT_EQ(test::RowTexts(window->List(), 0),
            (Strings{"1", "0", "one", "flow", "", "4", "2.5", "5", "1.25"}));
  // Duration shows 0 although the row was stored with 4. Current is formatted from the live
  // variable, hence "FALSE", while Final repeats the stored text "true".
  EXPECT_EQ(test::RowTexts(window->List(), 2),
            (Strings{"3", "0", "three", "valve", "", "0", "0", "true", "FALSE"}));

  test::Select(window->List(), {0});
  Click(window, kModify);
  // The second click finds the editor for key "1" already open and must not add another.
  Click(window, kModify);
  ASSERT_EQ(window->Editors().size(), 1u);
  CDlgAddCommand *editor = Editor(window, u"1");
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->ModifyMode());
  EXPECT_EQ(editor->FindWindow(wxID_OK)->GetLabel(), "Modify");
  EXPECT_EQ(test::TextOf(editor, kInitial), "2.500000");
  EXPECT_EQ(test::TextOf(editor, kDuration), "4");
  Click(editor, wxID_OK);
  // Nothing was edited, yet the initial value now reads "2.500000" instead of "2.5": the row has
  // been refilled as a changed one.
  EXPECT_EQ(test::RowTexts(window->List(), 0),
            (Strings{"1", "0", "one", "flow", "", "4", "2.500000", "5", "1.25"}));
  // A changed digital command shows neither duration nor initial value.
  test::Select(window->List(), {2});
  Click(window, kModify);
  editor = Editor(window, u"3");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(test::ComboOf(editor, kSetType)->GetValue(), "digital");
  Click(editor, wxID_OK);
  EXPECT_EQ(test::RowTexts(window->List(), 2),
            (Strings{"3", "0", "three", "valve", "", "", "", "true", "FALSE"}));
}

TEST_F(ScenarioWindows, RowsTakeTheColoursOfTheirCommandsProgressAsTheRunnerGoes) {
  struct Case {
    const char16_t *progress;
    std::optional<wxColour> text, back;
  };
  // An empty optional stands for "no colours". The last case differs from "done" only in its
  // capital letter, so it checks that the comparison is exact.
  const Case cases[] = {
      {u"wait", wxColour(33, 89, 104), wxColour(220, 220, 220)},
      {u"progress", wxColour(255, 0, 0), wxColour(255, 192, 0)},
      {u"done", wxColour(0, 0, 0), wxColour(129, 200, 97)},
      {u"Done", std::nullopt, std::nullopt},
  };
  for (const Case &c : cases) {
    const auto colours = ColoursOfProgress(c.progress);
    ASSERT_EQ(colours.has_value(), c.text.has_value()) << qm::Utf16ToUtf8(c.progress);
    if (colours) {
      EXPECT_EQ(colours->text, *c.text);
      EXPECT_EQ(colours->back, *c.back);
    }
  }

  // A digital set at once, then a ramp that starts a tick later.
  Category(u"drill");
  StoreScenario(u"drill", u"leak");
  StoreCommand(u"1", u"set", u"digital", u"valve", u"0", u"true");
  // The last argument is the start time, 1, while the command above uses the default of 0.
  StoreCommand(u"2", u"ramp", u"analog", u"flow", u"0", u"8", u"1");
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  // Holds right after opening, because the constructor colours the rows itself and does not leave
  // that to the first timer tick.
  EXPECT_EQ(window->List()->GetItemBackgroundColour(0), wxColour(220, 220, 220));
  EXPECT_EQ(window->List()->GetItemTextColour(1), wxColour(33, 89, 104));
  // Has to come before the click on Run, which reads the period and passes it to the runner.
  SetEnginePeriod(5);
  Click(window, kRun);
  // The window's own timer follows the runner: done rows green, the running ramp amber.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return window->List()->GetItemBackgroundColour(0) == wxColour(129, 200, 97) &&
           window->List()->GetItemBackgroundColour(1) == wxColour(129, 200, 97);
  }));
  EXPECT_EQ(window->Working().runSequence[1].progress, CString(u"done"));
  // A separate wait, because a tick writes the values before the colours: a run that ends in
  // between shows green rows with older values until the next tick. It also depends on the runtime
  // counting as running, since the values are not refreshed otherwise.
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    return test::Cell(window->List(), 1, 8) == "8" && test::Cell(window->List(), 0, 8) == "TRUE";
  }));
}

TEST_F(ScenarioWindows, ClosingWithUnsavedChangesAsksFirst) {
  StoreLeak();
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  qm::ScriptedAnswerer answerer;
  // Delete without a selected row still counts as a change.
  Click(window, kDeleteCommand);
  answerer.Push(qm::IDCANCEL);
  // Closes as the title bar would, while the second attempt uses the Close button; both must ask
  // the same question.
  window->Close();
  EXPECT_EQ(Boxes(answerer), (Strings{"저장되지 않은 내용이 있습니다.\n창을 닫으시겠습니까?"}));
  EXPECT_EQ(m_list->ScenarioWindowCount(), 1u);
  answerer.Push(qm::IDOK);
  Click(window, wxID_CANCEL);
  EXPECT_EQ(m_list->ScenarioWindowCount(), 0u);
  EXPECT_FALSE(test::Alive(window));
  // An unchanged window closes without a question.
  window = OpenLeak();
  ASSERT_NE(window, nullptr);
  window->Close();
  // Still the two questions from before, so the third close added none.
  EXPECT_EQ(Boxes(answerer).size(), 2u);
  EXPECT_EQ(m_list->ScenarioWindowCount(), 0u);
}

TEST_F(ScenarioWindows, SaveStoresMoreCommandsThanOneStatementTakesParameters) {
  Category(u"drill");
  StoreScenario(u"drill", u"leak");
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  // Fourteen values a row: past SQLite's 32766 parameters of one statement.
  constexpr int kCommands = 2400;
  // Added directly through AddCommand, as an editor would do it, because opening 2400 editors
  // would take far too long.
  ScenarioCommand command;
  command.commandType = kCommandTrigger;
  // At fourteen values each, 2400 rows need 33600 parameters, 834 more than the limit.
  for (int i = 0; i < kCommands; ++i) {
    command.description = IntegerText(i);
    window->AddCommand(command);
  }
  qm::ScriptedAnswerer answerer;
  Click(window, kSave);
  EXPECT_EQ(Boxes(answerer), (Strings{"저장되었습니다."}));
  // The order numbers are stored as text, so they are cast first; compared as text, "999" would be
  // the largest.
  EXPECT_EQ(Stored(u"SELECT count(*), min(CAST(order_num AS INTEGER)), "
                   u"max(CAST(order_num AS INTEGER)) FROM command_list"),
            (Strings{"2400|1|2400"}));
  // Descriptions count from 0 and order numbers from 1, so the last command, 2400, carries "2399".
  EXPECT_EQ(Stored(u"SELECT description FROM command_list WHERE order_num = '2400'"),
            (Strings{"2399"}));
}

TEST_F(ScenarioWindows, ARefusedRowLeavesTheStoredCommandsAsTheyWere) {
  StoreLeak();
  RunInstructorQuery(u"CREATE TRIGGER refuse BEFORE INSERT ON command_list WHEN "
                     u"NEW.description = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Taken before the window changes anything, as the state a failed save has to leave behind.
  const Strings before = Stored(kStoredCommands);
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  // Deleting command 1 and adding "boom" makes the working commands differ from the stored ones at
  // both ends, so a save that stopped halfway would show in the table.
  test::Select(window->List(), {0});
  Click(window, kDeleteCommand);
  ScenarioCommand command;
  command.description = u"boom";
  window->AddCommand(command);
  qm::ScriptedAnswerer answerer;
  Click(window, kSave);
  const Strings boxes = Boxes(answerer);
  // Exactly one box: the error, and no message that the scenario was saved. The rfind at position
  // 0 below checks that the text starts with "error : ".
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("error : ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("refused"), std::string::npos) << boxes[0];
  EXPECT_EQ(Stored(kStoredCommands), before);
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(m_list->Categories().at(u"drill").scenarios.at(u"leak").commandIndex.size(), 3u);
}

TEST_F(ScenarioWindows, TheEditorLocksTheControlsOfTheOtherCommandTypes) {
  Category(u"drill");
  StoreScenario(u"drill", u"leak");
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  Click(window, kAdd);
  CDlgAddCommand *editor = Editor(window, u"add0");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->FindWindow(wxID_OK)->GetLabel(), "Add");
  // The editor locks its text fields by making them read-only and its combos by disabling them, so
  // each kind is asked in its own way.
  auto open = [&](int id) {
    wxWindow *control = editor->FindWindow(id);
    if (auto *edit = wxDynamicCast(control, wxTextCtrl))
      return edit->IsEditable();
    return control->IsEnabled();
  };
  struct Case {
    const char *type;
    const char *setType;
    // variable, set type, duration, initial, final, trigger, category, function
    std::array<bool, 8> open;
  };
  // The cases run in this order on one editor, each starting from the state the last one left. The
  // first changes nothing and checks a new editor; the last two set only the set type and rely on
  // "setvalue" chosen just before them.
  const Case cases[] = {
      {nullptr, nullptr, {true, true, true, true, true, false, false, false}},
      {"eventtrigger", nullptr, {false, false, false, false, false, true, false, false}},
      {"malfunction", nullptr, {false, false, false, false, false, false, true, true}},
      {"setvalue", nullptr, {true, true, true, true, true, false, false, false}},
      {nullptr, "digital", {true, true, false, false, true, false, false, false}},
      {nullptr, "analog", {true, true, true, true, true, false, false, false}},
  };
  // In the same order as the flags in Case, since the loop below pairs them by index.
  const int ids[] = {kVariable, kSetType, kDuration, kInitial,
                     kFinal,    kTrigger, kCategory, kFunction};
  for (const Case &c : cases) {
    if (c.type)
      CloseUp(editor, kType, c.type);
    if (c.setType)
      CloseUp(editor, kSetType, c.setType);
    for (std::size_t i = 0; i < 8; ++i)
      EXPECT_EQ(open(ids[i]), c.open[i])
          << (c.type ? c.type : "") << (c.setType ? c.setType : "") << " control " << ids[i];
  }

  // Digital takes only the final value; the start time reads its leading digits.
  CloseUp(editor, kSetType, "digital");
  test::Type(editor, kStart, "7s");
  test::Type(editor, kVariable, "valve");
  // Duration and initial value are typed although digital locks both controls; the added command
  // must still hold 0 for each.
  test::Type(editor, kDuration, "9");
  test::Type(editor, kInitial, "3");
  test::Type(editor, kFinal, "true");
  Click(editor, wxID_OK);
  const ScenarioCommand added = window->Working().runSequence.at(0);
  EXPECT_EQ(added.setValueType, kSetDigital);
  EXPECT_EQ(added.startTime, 7);
  EXPECT_EQ(added.duration, 0);
  EXPECT_EQ(added.initial, 0);
  EXPECT_EQ(added.finalValue, CString(u"true"));
  EXPECT_EQ(added.variableRecord.pValue, Live(u"valve").pValue);

  // A trigger command with no triggers defined names none; an unknown variable adds a command
  // whose current value is empty.
  Click(window, kAdd);
  // The window's counter goes on after an editor closes, so the second Add has the key "add1" and
  // not "add0" again.
  editor = Editor(window, u"add1");
  ASSERT_NE(editor, nullptr);
  CloseUp(editor, kType, "eventtrigger");
  Click(editor, wxID_OK);
  Click(window, kAdd);
  editor = Editor(window, u"add2");
  ASSERT_NE(editor, nullptr);
  test::Type(editor, kVariable, "nothing_here");
  Click(editor, wxID_OK);
  const Scenario working = window->Working();
  ASSERT_EQ(working.runSequence.size(), 3u);
  EXPECT_EQ(working.runSequence[1].commandType, kCommandTrigger);
  EXPECT_TRUE(working.runSequence[1].triggerName.IsEmpty());
  EXPECT_EQ(working.runSequence[2].variableRecord.pValue, nullptr);
  // Without an address there is no value to read, so the cell is empty instead of showing 0.
  EXPECT_EQ(test::Cell(window->List(), 2, 8), "");
  // What remains of the pattern for an added trigger row, "(T)name; description", when both name
  // and description are empty.
  EXPECT_EQ(test::Cell(window->List(), 1, 2), "(T); ");
}

TEST_F(ScenarioWindows, TheMalfunctionCategoryRefillsTheFunctionNames) {
  for (const char16_t *category : {u"pump", u"valves"})
    RunInstructorQuery(u"INSERT INTO malfunction_category (name) VALUES (?)", {CString(category)});
  for (const char16_t *row :
       {u"('pump', 'seal')", u"('pump', 'bearing')", u"('valves', 'stuck')"}) {
    CString sql = u"INSERT INTO malfunction_function_list (category, name) VALUES ";
    sql += row;
    RunInstructorQuery(sql);
  }
  m_malfunctions = new CDlgMalFunctionList(m_frame);
  m_malfunctions->LoadMalfunctions();
  // The command window looks definitions up through this entry, which is why the list is
  // registered before the window opens.
  Registry().malfunctionList = m_malfunctions;
  Category(u"drill");
  StoreScenario(u"drill", u"leak");
  Load();
  CDlgScenarioInfo *window = OpenLeak();
  ASSERT_NE(window, nullptr);
  Click(window, kAdd);
  CDlgAddCommand *editor = Editor(window, u"add0");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(test::ComboOf(editor, kCategory)->GetValue(), "pump");
  // "seal" was stored first, so the combo offers the function names sorted and starts on the first
  // of them.
  EXPECT_EQ(test::ComboOf(editor, kFunction)->GetValue(), "bearing");
  CloseUp(editor, kType, "malfunction");
  CloseUp(editor, kCategory, "valves");
  // The two names of "pump" are gone, and the only one of "valves" is already chosen.
  EXPECT_EQ(test::ComboOf(editor, kFunction)->GetCount(), 1u);
  EXPECT_EQ(test::ComboOf(editor, kFunction)->GetValue(), "stuck");
  Click(editor, wxID_OK);
  // No space after "(M)", which marks an added row; a loaded one would read "(M) valves.stuck; ".
  EXPECT_EQ(test::Cell(window->List(), 0, 2), "(M)valves.stuck; ");

  // Modify shows the stored category and name again.
  test::Select(window->List(), {0});
  Click(window, kModify);
  editor = Editor(window, u"1");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(test::ComboOf(editor, kCategory)->GetValue(), "valves");
  EXPECT_EQ(test::ComboOf(editor, kFunction)->GetValue(), "stuck");
  EXPECT_TRUE(test::ComboOf(editor, kFunction)->IsEnabled());
  // Loading a malfunction command locks the set-value controls at once, without the user choosing
  // the type again.
  EXPECT_FALSE(test::EditOf(editor, kVariable)->IsEditable());
  // Cancel closes it; a new Modify opens a new one.
  Click(editor, wxID_CANCEL);
  EXPECT_TRUE(window->Editors().empty());
  // Works on the row still selected from before. An editor opens only because Cancel removed the
  // key "1"; had it stayed in the map, OnModify would have returned early.
  Click(window, kModify);
  EXPECT_NE(Editor(window, u"1"), nullptr);
}

} // namespace
} // namespace tutorbay
