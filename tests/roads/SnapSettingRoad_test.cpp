// The snapshot settings road: the instructor station's Snap window opened from its ribbon
// category, its Setting window filled from the keyboard and accepted, opened a second time and
// closed; the Snap window opened again, its settings found in their edits (one name changed,
// the rest kept on OK), a snapshot taken and its description changed in the modify window of a
// double click; the Reset window's Setting answering too. The settings and the snapshot are
// checked in the project's instructor database.
// The watch road, on the example project: a watch window opened from the ribbon takes the
// global "flow" from its menu of a right click and a value typed into its Value cell; snapshots
// record the values typed; a reset, with the tasks frozen, writes the first snapshot's value
// back, which the next snapshot records; the Reset window opens at one place over the frame.
#include "tests/roads/ProgramRoad.h"
#include "tests/support/TreePaths.h"

#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::road {
namespace {

constexpr int kSnapInstructor = 33210;
constexpr int kResetInstructor = 33211;
constexpr int kPopupWatcher = 33170;
constexpr const char *kSettingTitle = "Snap / Reset Setting";

using Rows = std::vector<std::vector<std::string>>;

// The rows of a query of the database file, every column as text; none when the file cannot
// be read.
Rows StoredRows(const std::filesystem::path &file, const char *query) {
  Rows rows;
  sqlite3 *database = nullptr;
  if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, query, -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
          const unsigned char *value = sqlite3_column_text(statement, column);
          row.emplace_back(value ? reinterpret_cast<const char *>(value) : "");
        }
        rows.push_back(std::move(row));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(database);
  return rows;
}

constexpr const char *kSettingsQuery =
    "SELECT num, variable, description FROM snap_reset_configuration ORDER BY num";
constexpr const char *kSnapshotsQuery = "SELECT num, description FROM snap_reset_list";
constexpr const char *kSnapshotValuesQuery =
    "SELECT num, variable1 FROM snap_reset_list ORDER BY num";
// The watch table's columns: Name 200 pixels wide, then Value; the table sits 3 pixels inside
// the window.
constexpr int kValueColumnX = 3 + 200 + 30;

// The window's area is in the middle of the other's, up to its border and title bar.
bool Centred(const Rect &window, const Rect &over) {
  return std::abs(window.CenterX() - over.CenterX()) <= 10 &&
         std::abs(window.CenterY() - over.CenterY()) <= 40;
}

class SnapSettingRoad : public ProgramRoad {
protected:
  // A window of the program appears with the title and takes the keyboard.
  XWindow WaitForDialog(const std::string &title) {
    const XWindow window = m_x->WaitForWindow(title);
    EXPECT_NE(window, 0u) << "no window \"" << title << "\"\n" << m_program->Stderr();
    if (window != 0) {
      EXPECT_TRUE(m_x->WaitForFocus(window)) << "\"" << title << "\" takes no keyboard";
    }
    return window;
  }
  void Tabs(int count) {
    for (int i = 0; i < count; ++i)
      m_x->Keys({XK_Tab});
  }
  // "Setting", past the list and the mode's Snap or Reset and Delete: the settings window.
  XWindow OpenSetting() {
    Tabs(3);
    m_x->Keys({XK_space});
    return WaitForDialog(kSettingTitle);
  }
  // The rows of the project's instructor database that the query reads, waited for.
  bool WaitForStored(const char *query, const Rows &expected) {
    const std::filesystem::path folder = m_projectFile.parent_path() / "db";
    return m_x->WaitUntil([&] { return StoredRows(folder / "instructor.db", query) == expected; },
                          folder.string());
  }
  // A snapshot taken in the Snap window, whose Snap button has the keyboard: number, an empty
  // password, a description and Create.
  void TakeSnapshot(const std::string &number, const std::string &description) {
    m_x->Keys({XK_space});
    ASSERT_NE(WaitForDialog("Create Snap"), 0u);
    m_x->Type(number);
    Tabs(2);
    m_x->Type(description);
    Tabs(1);
    m_x->Keys({XK_space});
    ASSERT_TRUE(m_x->WaitForNoWindow("Create Snap"));
  }
  // The watch window's value cell of the row double clicked, the value typed over the text and
  // Enter. The editor is the white box over the cell of the row, which the click selected.
  void TypeWatchValue(XWindow watcher, int rowY, const std::string &value) {
    const Rect area = m_x->Area(watcher);
    // Brought forward by its title bar: a click inside the table just before would make the
    // toolkit count the double click's first click as a second one.
    ASSERT_TRUE(m_x->FocusClick(area.CenterX(), area.y - 8));
    ASSERT_TRUE(m_x->WaitForFocus(watcher));
    const int nameX = area.x + 150, editorX = area.x + kValueColumnX + 50;
    const auto editing = [&](const Screenshot &shot) {
      return shot.At(nameX, rowY) != 0xFFFFFF && shot.At(editorX, rowY) == 0xFFFFFF;
    };
    m_x->DoubleClick(area.x + kValueColumnX, rowY);
    ASSERT_TRUE(m_x->WaitForScreen(editing, nullptr)) << "no editor on the value cell";
    m_x->Keys({XK_Control_L, XK_a});
    m_x->Type(value);
    m_x->Keys({XK_Return});
    ASSERT_TRUE(m_x->WaitForScreen([&](const Screenshot &shot) { return !editing(shot); }, nullptr))
        << "the edit of " << value << " did not end";
  }
};

TEST_P(SnapSettingRoad, TheSettingsAreKeptAndEverySettingWindowAnswers) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});

  // The Instructor Station category: the last tab.
  const std::vector<Rect> tabs = TabLabels(m_x->Shot(), appButton);
  ASSERT_GE(tabs.size(), 2u) << "no tab labels beside the application button";
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  const Rect snapTool = WaitForTool(kSnapInstructor, "Snap", "Instructor Station", m_ribbon);
  ClickTool(snapTool);
  XWindow snap = WaitForDialog("Snap Event");
  ASSERT_NE(snap, 0u);
  Snap("08-snap");

  // The four names and headings typed in their edits, then OK past the last heading.
  ASSERT_NE(OpenSetting(), 0u);
  Snap("09-setting");
  const std::vector<std::string> names{"level", "flow", "valve", "count"};
  const std::vector<std::string> headings{"Lv", "Fl", "Va", "Ct"};
  for (std::size_t k = 0; k < names.size(); ++k) {
    m_x->Type(names[k]);
    Tabs(1);
    m_x->Type(headings[k]);
    Tabs(1);
  }
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitForNoWindow(kSettingTitle)) << "OK left the settings open";
  Rows stored;
  for (std::size_t k = 0; k < names.size(); ++k)
    stored.push_back({std::to_string(k + 1), names[k], headings[k]});
  ASSERT_TRUE(WaitForStored(kSettingsQuery, stored)) << "the settings were not stored";
  Snap("10-accepted");

  // The second opening: the keyboard is back on Setting.
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_space});
  ASSERT_NE(WaitForDialog(kSettingTitle), 0u) << "the second opening does not answer";
  Snap("11-second");
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow(kSettingTitle));
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Snap Event"));

  // A new Snap window reads the settings into its edits: the first name replaced, OK past the
  // seven other edits keeps the rest.
  ClickTool(snapTool);
  snap = WaitForDialog("Snap Event");
  ASSERT_NE(snap, 0u);
  ASSERT_NE(OpenSetting(), 0u);
  Snap("12-reopened");
  m_x->Keys({XK_Control_L, XK_a});
  m_x->Type("amount");
  Tabs(8);
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitForNoWindow(kSettingTitle));
  stored[0][1] = "amount";
  ASSERT_TRUE(WaitForStored(kSettingsQuery, stored))
      << "the reopened settings did not hold the stored ones";

  // A snapshot, past Delete back to Snap: number, password, description and Create.
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Shift_L, XK_Tab});
  m_x->Keys({XK_Shift_L, XK_Tab});
  m_x->Keys({XK_space});
  ASSERT_NE(WaitForDialog("Create Snap"), 0u);
  for (const char *text : {"7", "pw", "first"}) {
    m_x->Type(text);
    Tabs(1);
  }
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitForNoWindow("Create Snap"));
  ASSERT_TRUE(WaitForStored(kSnapshotsQuery, {{"7", "first"}})) << "no snapshot stored";
  // Its row chosen in the list and activated: the modify window answers, past the number and
  // the password to the description, and Modify.
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Shift_L, XK_Tab});
  m_x->Keys({XK_space});
  m_x->Keys({XK_Return});
  ASSERT_NE(WaitForDialog("Modify Snap"), 0u);
  Snap("13-modify");
  Tabs(2);
  m_x->Keys({XK_Control_L, XK_a});
  m_x->Type("second");
  Tabs(1);
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitForNoWindow("Modify Snap")) << "Modify left the window open";
  ASSERT_TRUE(WaitForStored(kSnapshotsQuery, {{"7", "second"}})) << "the change was not stored";
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Snap Event"));

  // The Reset window's Setting answers as well.
  ClickTool(WaitForTool(kResetInstructor, "Reset", "Instructor Station", m_ribbon));
  const XWindow reset = WaitForDialog("Reset Event");
  ASSERT_NE(reset, 0u);
  Snap("14-reset");
  ASSERT_NE(OpenSetting(), 0u);
  Snap("15-reset-setting");
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow(kSettingTitle));
  ASSERT_TRUE(m_x->WaitForFocus(reset));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Reset Event"));
  EXPECT_EQ(StoredRows(m_projectFile.parent_path() / "db" / "instructor.db", kSettingsQuery),
            stored);

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

class WatchResetRoad : public SnapSettingRoad {};

TEST_P(WatchResetRoad, AWatchWindowTakesATagAndAResetRestoresTheSnapshot) {
  namespace fs = std::filesystem;
  const fs::path copy = m_folder / "projects" / "plant";
  fs::copy(fs::path(QM_SOURCE_DIR) / "examples" / "plant", copy, fs::copy_options::recursive);
  m_projectFile = copy / "plant.qmrp";
  Start({m_projectFile.string()});
  m_frame = m_x->WaitForWindow("plant.qmrp");
  ASSERT_NE(m_frame, 0u) << m_program->Stderr();
  ASSERT_TRUE(m_x->WaitForFocus(m_frame));
  m_area = m_x->Area(m_frame);
  const Rect appButton = WaitForIcon(0, "Quillmar", 16, {m_area.x, m_area.y, 120, 80});
  // No page is open (the overview's script would change "flow"): the ribbon is the band of
  // the frame's top above the panes.
  m_ribbon = {m_area.x, m_area.y, m_area.width, appButton.y - m_area.y + 130};

  // The tasks run; the simulation time at the frame's foot moves.
  const Rect clock{m_area.x, m_area.y + m_area.height - 30, m_area.width / 3, 30};
  const std::optional<Rect> run = TaskTool(kTaskRun, "Run");
  ASSERT_TRUE(run);
  Screenshot before = m_x->Shot();
  ClickTool(*run);
  ASSERT_TRUE(WaitForChange(before, clock)) << "the tasks do not run";

  // The Instructor Station category, its Popup Watcher: an empty watch window.
  const std::vector<Rect> tabs = TabLabels(m_x->Shot(), appButton);
  ASSERT_GE(tabs.size(), 2u) << "no tab labels beside the application button";
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  ClickTool(WaitForTool(kPopupWatcher, "Popup Watcher", "Analysis Monitoring", m_ribbon));
  const XWindow watcher = WaitForDialog("Watcher_1");
  ASSERT_NE(watcher, 0u);
  // It settles in the middle of the screen (its title bar above).
  Rect watch;
  ASSERT_TRUE(m_x->WaitUntil([&] {
    watch = m_x->Area(watcher);
    return Centred(watch, {0, 0, m_x->Width(), m_x->Height()});
  })) << "the watch window is not in the middle of the screen";
  const Rect rows{watch.x + 6, watch.y + 30, watch.width - 12, watch.height - 36};
  Snap("16-watcher");

  // A right click on the empty table: its menu, whose second entry asks for a variable.
  m_x->Click(watch.CenterX(), watch.CenterY(), 3);
  before = m_x->Shot();
  m_x->Keys({XK_Down});
  ASSERT_TRUE(WaitForChange(before, {watch.CenterX(), watch.CenterY(), 200, 150}))
      << "no menu on a right click in the table";
  Snap("17-watch-menu");
  m_x->Keys({XK_Down});
  m_x->Keys({XK_Return});
  ASSERT_NE(WaitForDialog("Add variable"), 0u);
  m_x->Type("flow");
  before = m_x->Shot();
  m_x->Keys({XK_Return});
  ASSERT_TRUE(m_x->WaitForNoWindow("Add variable"));
  // The row's name in the Name column: the middle of its ink.
  const Rect names{rows.x, rows.y, 150, rows.height};
  int rowY = -1;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &shot) {
        int top = -1, bottom = -1;
        for (int y = names.y; y < names.y + names.height; ++y)
          for (int x = names.x; x < names.x + names.width; ++x)
            if (Ink(shot.At(x, y))) {
              top = top < 0 ? y : top;
              bottom = y;
            }
        rowY = (top + bottom) / 2;
        return top >= 0;
      },
      nullptr))
      << "the watch window shows no row";
  Snap("18-watching");
  ASSERT_NO_FATAL_FAILURE(TypeWatchValue(watcher, rowY, "5"));

  // The Snap window records "flow": 5 in snapshot 1.
  const Rect snapTool = WaitForTool(kSnapInstructor, "Snap", "Instructor Station", m_ribbon);
  ClickTool(snapTool);
  XWindow snap = WaitForDialog("Snap Event");
  ASSERT_NE(snap, 0u);
  ASSERT_NE(OpenSetting(), 0u);
  m_x->Type("flow");
  Tabs(1);
  m_x->Type("Fl");
  Tabs(7);
  m_x->Keys({XK_space});
  ASSERT_TRUE(m_x->WaitForNoWindow(kSettingTitle));
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Shift_L, XK_Tab});
  m_x->Keys({XK_Shift_L, XK_Tab});
  ASSERT_NO_FATAL_FAILURE(TakeSnapshot("1", "start"));
  ASSERT_TRUE(WaitForStored(kSnapshotValuesQuery, {{"1", "5"}}))
      << "the snapshot did not record the value typed in the watch window";
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Snap Event"));

  // 9 typed in the watch window, recorded by snapshot 2.
  ASSERT_NO_FATAL_FAILURE(TypeWatchValue(watcher, rowY, "9"));
  ClickTool(snapTool);
  snap = WaitForDialog("Snap Event");
  ASSERT_NE(snap, 0u);
  // Past the list to Snap.
  Tabs(1);
  ASSERT_NO_FATAL_FAILURE(TakeSnapshot("2", "later"));
  ASSERT_TRUE(WaitForStored(kSnapshotValuesQuery, {{"1", "5"}, {"2", "9"}}));
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Snap Event"));

  // The tasks frozen: the freeze is reported in the output pane above the clock.
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.front()));
  const std::optional<Rect> freeze = TaskTool(kTaskFreeze, "Freeze");
  ASSERT_TRUE(freeze);
  const Rect output{m_area.x, m_area.y + m_area.height * 3 / 4, m_area.width / 2,
                    m_area.height / 4 - 40};
  before = m_x->Shot();
  ClickTool(*freeze);
  ASSERT_TRUE(WaitForChange(before, output)) << "no report of the freeze";

  // Reset Event: snapshot 1, the list's first row, chosen and Reset pressed past the list.
  ASSERT_NO_FATAL_FAILURE(ClickTab(tabs.back()));
  const Rect resetTool = WaitForTool(kResetInstructor, "Reset", "Instructor Station", m_ribbon);
  ClickTool(resetTool);
  XWindow reset = WaitForDialog("Reset Event");
  ASSERT_NE(reset, 0u);
  // It settles over the middle of the frame.
  Rect first;
  ASSERT_TRUE(m_x->WaitUntil([&] {
    first = m_x->Area(reset);
    return Centred(first, m_area);
  })) << "the Reset window is not over the middle of the frame";
  m_x->Keys({XK_space});
  Snap("19-reset");
  Tabs(1);
  m_x->Keys({XK_space});
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Reset Event"));
  // Opened again, it is where it was.
  ClickTool(resetTool);
  reset = WaitForDialog("Reset Event");
  ASSERT_NE(reset, 0u);
  Rect second;
  EXPECT_TRUE(m_x->WaitUntil([&] {
    second = m_x->Area(reset);
    return second.x == first.x && second.y == first.y;
  })) << "the Reset window opened at "
      << second.x << "," << second.y << ", before at " << first.x << "," << first.y;
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Reset Event"));

  // Snapshot 3 records the value that the reset restored.
  ClickTool(snapTool);
  snap = WaitForDialog("Snap Event");
  ASSERT_NE(snap, 0u);
  Tabs(1);
  ASSERT_NO_FATAL_FAILURE(TakeSnapshot("3", "after"));
  ASSERT_TRUE(WaitForStored(kSnapshotValuesQuery, {{"1", "5"}, {"2", "9"}, {"3", "5"}}))
      << "the reset did not restore snapshot 1's value";
  Snap("20-restored");
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Snap Event"));

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SnapSettingRoad, ::testing::Values(ScreenSize{1920, 1080}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, WatchResetRoad, ::testing::Values(ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
