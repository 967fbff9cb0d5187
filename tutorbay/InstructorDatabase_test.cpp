/*
 * Tests the instructor database against real files in a fixture project's folder. Each test
 * prepares the "db" folder as its case needs, calls OpenInstructorDatabase, and then examines the
 * result through RunInstructorQuery or the file's bytes. The connection is shared by the whole
 * process, so TearDown closes it before the next test. ExpectedSchema states the tables
 * independently of the SQL that creates them, so a change to the schema has to be made in both
 * places.
 */
#include "tutorbay/InstructorDatabase.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tutorbay {
namespace {

// The library takes UTF-16 paths, while std::filesystem gives UTF-8 text here.
std::u16string PathText(const std::filesystem::path &path) {
  return qm::Utf8ToUtf16(path.string());
}

// The fixture project loaded into an active project; the database closed around each test.
class InstructorDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_project = qmrCreateProject(nullptr);
    // OpenInstructorDatabase takes its folder from the loaded project, so the load has to succeed
    // before any test body runs.
    ASSERT_TRUE(qmrLoadProjectFile(PathText(m_fixture.File()).c_str()));
  }
  void TearDown() override {
    // Closed while the project still exists; the connection is a global and would otherwise stay
    // open into the next test.
    CloseInstructorDatabase();
    qmrDestoryProject(m_project);
  }
  std::filesystem::path DbFile() const { return m_fixture.Folder() / "db" / "instructor.db"; }

  // Tests that check message texts create an answerer of their own and read the messages from that
  // one.
  qm::ScriptedAnswerer m_answerer;
  qm::test::ProjectFixture m_fixture;
  CQMRProject *m_project = nullptr;
};

struct Column {
  const char16_t *name;
  const char16_t *type;
  bool notNull;
};

struct TableSchema {
  const char16_t *table;
  std::vector<Column> columns;
};

std::vector<TableSchema> ExpectedSchema() {
  // Builds columns that are all VARCHAR2, of which the first notNullCount are NOT NULL. For
  // scenario_list the count is 2: category and name get true, description gets false.
  auto text = [](std::initializer_list<const char16_t *> names, int notNullCount) {
    std::vector<Column> columns;
    int i = 0;
    for (const char16_t *name : names)
      columns.push_back({name, u"VARCHAR2", i++ < notNullCount});
    return columns;
  };
  // The two snap tables mix column types, so they are put together by hand instead of through the
  // helper.
  std::vector<Column> snap = {{u"num", u"INTEGER", true}, {u"time", u"DATETEXT", true}};
  for (const char16_t *name :
       {u"description", u"variable1", u"variable2", u"variable3", u"variable4"})
    snap.push_back({name, u"VARCHAR2", false});
  std::vector<Column> configuration = {{u"num", u"INTEGER", true}};
  for (const char16_t *name : {u"variable", u"description"})
    configuration.push_back({name, u"VARCHAR2", false});
  // The order must be that of the CREATE statements, since the test compares the tables by
  // position.
  return {
      {u"trigger_list",
       text({u"Name", u"Description", u"condition_left", u"condition_symbol", u"condition_right",
             u"command_type", u"variable", u"malfunction_category", u"malfunction_name", u"delay",
             u"duration", u"setvalue", u"initial", u"final"},
            1)},
      {u"malfunction_category", text({u"name", u"description"}, 1)},
      {u"scenario_category_list", text({u"category"}, 1)},
      {u"scenario_list", text({u"category", u"name", u"description"}, 2)},
      {u"malfunction_function_list",
       text({u"category", u"name", u"description", u"function_type", u"recover", u"variable",
             u"delay", u"duration", u"setvalue", u"initial", u"final", u"unit", u"min_value",
             u"max_value", u"show_true", u"show_false"},
            2)},
      {u"command_list",
       text({u"category", u"scenario", u"order_num", u"start_time", u"description", u"command_type",
             u"variable", u"setvalue_type", u"setvalue", u"duration", u"initial", u"final",
             u"trigger_name", u"malfunction_category", u"malfunction_function_name"},
            4)},
      {u"snap_reset_configuration", configuration},
      {u"snap_reset_list", snap},
      {u"watcher_category_list", text({u"category"}, 1)},
      {u"watcher_list", text({u"category", u"watcher_name", u"windowpos"}, 1)},
      {u"watcher", text({u"category", u"watcher_name", u"variable_id"}, 1)},
  };
}

TEST_F(InstructorDatabaseTest, NewFileHoldsElevenTablesAndTheDefaultCategory) {
  // The folder must exist first, because opening creates a missing file but not a missing folder.
  std::filesystem::create_directory(m_fixture.Folder() / "db");
  OpenInstructorDatabase();
  ASSERT_TRUE(IsInstructorDatabaseOpen());
  ASSERT_TRUE(std::filesystem::exists(DbFile()));

  // Rows of sqlite_master ordered by rowid come in the order the tables were made, which lines
  // them up with the expected list.
  const qm::SqliteTable tables =
      RunInstructorQuery(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
  const std::vector<TableSchema> expected = ExpectedSchema();
  // An ASSERT, because the loop below uses the same index for both lists.
  ASSERT_EQ(tables.RowCount(), static_cast<int>(expected.size()));
  for (std::size_t t = 0; t < expected.size(); ++t) {
    SCOPED_TRACE(qm::Utf16ToUtf8(expected[t].table));
    EXPECT_EQ(tables.GetText(static_cast<int>(t), 0), CString(expected[t].table));
    CString pragma;
    pragma.Format(u"PRAGMA table_info(%s)", expected[t].table);
    const qm::SqliteTable info = RunInstructorQuery(pragma);
    ASSERT_EQ(info.RowCount(), static_cast<int>(expected[t].columns.size()));
    for (int c = 0; c < info.RowCount(); ++c) {
      const Column &column = expected[t].columns[c];
      EXPECT_EQ(info.GetText(c, u"name"), CString(column.name));
      EXPECT_EQ(info.GetText(c, u"type"), CString(column.type));
      EXPECT_EQ(info.GetText(c, u"notnull"), CString(column.notNull ? u"1" : u"0"));
      // Only the time column has a default. SQLite reports the expression without its outer
      // parentheses, and a column without a default reads as empty text.
      const bool isTime = CString(column.name) == CString(u"time");
      EXPECT_EQ(info.GetText(c, u"dflt_value"),
                CString(isTime ? u"DATETIME('NOW', 'LOCALTIME')" : u""));
    }
  }
  const qm::SqliteTable seed = RunInstructorQuery(u"SELECT category FROM watcher_category_list");
  ASSERT_EQ(seed.RowCount(), 1);
  EXPECT_EQ(seed.GetText(0, 0), CString(u"default"));
  // Counts cannot be negative, so a sum of 0 proves that each of the four tables is empty.
  const qm::SqliteTable rows = RunInstructorQuery(
      u"SELECT (SELECT COUNT(*) FROM trigger_list) + (SELECT COUNT(*) FROM watcher_list) + "
      u"(SELECT COUNT(*) FROM malfunction_function_list) + (SELECT COUNT(*) FROM command_list)");
  EXPECT_EQ(rows.GetText(0, 0), CString(u"0"));
}

TEST_F(InstructorDatabaseTest, ExistingFileIsOpenedUnchanged) {
  std::filesystem::create_directory(m_fixture.Folder() / "db");
  {
    // A table that differs from the real schema, so that adding or replacing anything would show.
    // The scope ends this connection before the bytes are read.
    qm::SqliteDatabase other;
    other.Open(CString(PathText(DbFile())));
    other.Exec(u"CREATE TABLE trigger_list (Name TEXT)");
  }
  const std::string before = qm::test::ReadBytes(DbFile());
  OpenInstructorDatabase();
  ASSERT_TRUE(IsInstructorDatabaseOpen());
  const qm::SqliteTable tables = RunInstructorQuery(u"SELECT name FROM sqlite_master");
  ASSERT_EQ(tables.RowCount(), 1);
  // Closed before the file is read again, so the comparison covers whatever closing might write.
  CloseInstructorDatabase();
  EXPECT_EQ(qm::test::ReadBytes(DbFile()), before);
}

TEST_F(InstructorDatabaseTest, WithoutDbFolderNothingIsMadeAndStatementsFailNotOpen) {
  // Does nothing if the fixture has no such folder, so the case holds either way.
  std::filesystem::remove_all(m_fixture.Folder() / "db");
  OpenInstructorDatabase();
  EXPECT_FALSE(IsInstructorDatabaseOpen());
  EXPECT_FALSE(std::filesystem::exists(m_fixture.Folder() / "db"));
  try {
    RunInstructorQuery(u"SELECT 1");
    // Reached only if the query did not throw; FAIL then ends the test.
    FAIL() << "a closed connection ran a statement";
  } catch (const qm::SqliteException &error) {
    EXPECT_EQ(error.Code(), kDatabaseNotOpen);
    EXPECT_EQ(DatabaseErrorText(error),
              CString(u"error : CPPSQLITE_ERROR[1000]: Database not open"));
  }
  // The same failure again, now through the wrapper, which must show exactly one box and return
  // false.
  qm::ScriptedAnswerer answerer;
  EXPECT_FALSE(WithInstructorDatabase([] { RunInstructorQuery(u"SELECT 1"); }));
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(answerer.Messages()[0].text,
            CString(u"error : CPPSQLITE_ERROR[1000]: Database not open"));
}

TEST_F(InstructorDatabaseTest, BoundValuesRoundTripAndFailuresRollBackTogether) {
  std::filesystem::create_directory(m_fixture.Folder() / "db");
  OpenInstructorDatabase();
  // Both kinds of quote and Korean letters: put straight into the SQL text, the apostrophe would
  // end the literal, but as a bound value it needs no escaping.
  const CString name(u"it's \"밸브\" 1");
  RunInstructorQuery(u"INSERT INTO malfunction_category (name, description) VALUES (?, ?)",
                     {name, CString(u"설명")});
  qm::SqliteTable back =
      RunInstructorQuery(u"SELECT description FROM malfunction_category WHERE name = ?", {name});
  ASSERT_EQ(back.RowCount(), 1);
  EXPECT_EQ(back.GetText(0, 0), CString(u"설명"));

  qm::ScriptedAnswerer answerer;
  EXPECT_FALSE(WithInstructorDatabase([] {
    // The DELETE succeeds by itself; the NULL then breaks the NOT NULL rule of name, so the DELETE
    // has to be undone with it.
    RunInstructorStatements({{u"DELETE FROM malfunction_category", {}},
                             {u"INSERT INTO malfunction_category (name) VALUES (NULL)", {}}});
  }));
  ASSERT_EQ(answerer.Messages().size(), 1u);
  // The first 31 characters are the fixed part: 8 for "error : ", 17 for the name, 4 for "[19]"
  // and 2 for ": ". SQLite's own wording follows and is not compared.
  EXPECT_EQ(answerer.Messages()[0].text.Left(31), CString(u"error : SQLITE_CONSTRAINT[19]: "))
      << qm::Utf16ToUtf8(answerer.Messages()[0].text.View());
  back = RunInstructorQuery(u"SELECT COUNT(*) FROM malfunction_category");
  // The row inserted at the start is still there, so the DELETE did not take effect.
  EXPECT_EQ(back.GetText(0, 0), CString(u"1"));
}

TEST_F(InstructorDatabaseTest, SnapshotTimeIsTheLocalTimeOfTheInsert) {
  std::filesystem::create_directory(m_fixture.Folder() / "db");
  OpenInstructorDatabase();
  // A zone nine hours east of UTC, so local time and UTC differ.
  const char *zone = std::getenv("TZ");
  // Copied because setenv may invalidate the text that getenv returned.
  const std::string saved = zone ? zone : "";
  // POSIX counts zone offsets westward, so "XST-9" means nine hours ahead of UTC. The tzset call
  // makes the C library take up the change.
  setenv("TZ", "XST-9", 1);
  tzset();
  RunInstructorQuery(u"INSERT INTO snap_reset_list (num, description) VALUES (1, 'a')");
  // 'NOW' is UTC, so adding nine hours gives the expected local time without using the zone
  // setting under test.
  const qm::SqliteTable row =
      RunInstructorQuery(u"SELECT time, DATETIME('NOW', '+9 hours') FROM snap_reset_list");
  // The zone is put back before the checks, because a failing ASSERT returns at once and would
  // leave it changed for later tests.
  if (zone)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  ASSERT_EQ(row.RowCount(), 1);
  const CString stored = row.GetText(0, 0);
  // "YYYY-MM-DD HH:MM:SS" has 19 characters, and its first 13 end with the hour.
  EXPECT_EQ(stored.GetLength(), 19);
  // The same hour unless the test ran across its end.
  EXPECT_EQ(stored.Left(13), row.GetText(0, 1).Left(13));
}

} // namespace
} // namespace tutorbay
