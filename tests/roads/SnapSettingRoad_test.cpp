// The snapshot settings road: the instructor station's Snap window opened from its ribbon
// category, its Setting window filled from the keyboard and accepted, opened a second time and
// closed; the Snap window opened again, its settings found in their edits (one name changed,
// the rest kept on OK), a snapshot taken and its description changed in the modify window of a
// double click; the Reset window's Setting answering too. The settings and the snapshot are
// checked in the project's instructor database.
#include "tests/roads/ProgramRoad.h"

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

namespace qm::road {
namespace {

constexpr int kSnapInstructor = 33210;
constexpr int kResetInstructor = 33211;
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

INSTANTIATE_TEST_SUITE_P(Sizes, SnapSettingRoad, ::testing::Values(ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
