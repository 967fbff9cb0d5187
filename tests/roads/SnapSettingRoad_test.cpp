// The snapshot settings road: the instructor station's Snap window opened from its ribbon
// category, its Setting window filled from the keyboard and accepted, opened a second time and
// closed; the Snap window opened again, its settings found in their edits (one name changed,
// the rest kept on OK), and the Reset window's Setting answering too. The settings are checked
// in the project's instructor database.
#include "tests/roads/ProgramRoad.h"

#include <sqlite3.h>

#include <string>
#include <tuple>
#include <vector>

namespace qm::road {
namespace {

constexpr int kSnapInstructor = 33210;
constexpr int kResetInstructor = 33211;
constexpr const char *kSettingTitle = "Snap / Reset Setting";

using ConfigurationRow = std::tuple<int, std::string, std::string>;

// The rows of the settings table, in number order; none when the file cannot be read.
std::vector<ConfigurationRow> StoredSettings(const std::filesystem::path &file) {
  std::vector<ConfigurationRow> rows;
  sqlite3 *database = nullptr;
  if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database,
                           "SELECT num, variable, description FROM snap_reset_configuration "
                           "ORDER BY num",
                           -1, &statement, nullptr) == SQLITE_OK) {
      const auto text = [&](int column) {
        const unsigned char *value = sqlite3_column_text(statement, column);
        return value ? std::string(reinterpret_cast<const char *>(value)) : std::string();
      };
      while (sqlite3_step(statement) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int(statement, 0), text(1), text(2));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(database);
  return rows;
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
  // The settings stored in the project's instructor database, waited for.
  bool WaitForStored(const std::vector<ConfigurationRow> &expected) {
    const std::filesystem::path folder = m_projectFile.parent_path() / "db";
    return m_x->WaitUntil([&] { return StoredSettings(folder / "instructor.db") == expected; },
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
  std::vector<ConfigurationRow> stored;
  for (std::size_t k = 0; k < names.size(); ++k)
    stored.emplace_back(static_cast<int>(k) + 1, names[k], headings[k]);
  ASSERT_TRUE(WaitForStored(stored)) << "the settings were not stored";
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
  std::get<1>(stored[0]) = "amount";
  ASSERT_TRUE(WaitForStored(stored)) << "the reopened settings did not hold the stored ones";
  ASSERT_TRUE(m_x->WaitForFocus(snap));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Snap Event"));

  // The Reset window's Setting answers as well.
  ClickTool(WaitForTool(kResetInstructor, "Reset", "Instructor Station", m_ribbon));
  const XWindow reset = WaitForDialog("Reset Event");
  ASSERT_NE(reset, 0u);
  Snap("13-reset");
  ASSERT_NE(OpenSetting(), 0u);
  Snap("14-reset-setting");
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow(kSettingTitle));
  ASSERT_TRUE(m_x->WaitForFocus(reset));
  m_x->Keys({XK_Escape});
  ASSERT_TRUE(m_x->WaitForNoWindow("Reset Event"));
  EXPECT_EQ(StoredSettings(m_projectFile.parent_path() / "db" / "instructor.db"), stored);

  const std::optional<int> status = QuitSavingChanges();
  ASSERT_TRUE(status) << "Ctrl+Q did not end the program";
  EXPECT_EQ(*status, 0) << m_program->Stderr();
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SnapSettingRoad, ::testing::Values(ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
