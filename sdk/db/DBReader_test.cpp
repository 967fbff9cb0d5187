/*
 * Checks the history reader against a small file whose rows were chosen for their edge cases: a
 * backslash, quotes, a NULL and an array table. The file is filled through a separate connection
 * that closes before the reader opens it. Expected lines carry JSON escapes inside C++ escapes, so
 * each backslash in the output appears doubled in the source. Later tests cover the accepted
 * tails, then the inputs that must throw and leave both list and tables alone.
 */
#include "sdk/db/DBReader.h"

#include "platform/Sqlite.h"
#include "platform/Utf.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DBReaderTest : public ::testing::Test {
protected:
  CString PathOf(const char *name) const {
    return CString((m_folder.Path() / name).u16string().c_str());
  }
  // A file with a log, a single-value history table and an array history table.
  CString MakeHistoryFile() {
    const CString path = PathOf("data_table.db");
    qm::SqliteDatabase db;
    db.Open(path);
    // DATA_TABLE has two columns here, unlike the one the reader creates, and USER_INFO is absent.
    // Tests use both differences to tell that an existing file was left as it was.
    db.Exec(u"CREATE TABLE LOG_HISTORY (TIME DATETIME not null, MESSAGE char);"
            u"CREATE TABLE DATA_TABLE (TAGID char, VALUE char);"
            u"CREATE TABLE HISTORY_level (TIME DATETIME not null, VALUE char);"
            u"CREATE TABLE HISTORY_arr (TIME DATETIME not null, VALUE_0 char, VALUE_1 char);"
            u"INSERT INTO LOG_HISTORY VALUES ('2026-01-01 10:00:00.000', 'started');"
            u"INSERT INTO LOG_HISTORY VALUES ('2026-01-01 11:00:00.000', 'path C:\\data');"
            u"INSERT INTO LOG_HISTORY VALUES ('2026-01-01 12:00:00.000', NULL);"
            u"INSERT INTO LOG_HISTORY VALUES ('2026-01-01 13:00:00.000', 'say \"hi\"');"
            u"INSERT INTO HISTORY_level VALUES ('2026-01-01 10:00:00.000', '1.5');"
            u"INSERT INTO HISTORY_level VALUES ('2026-01-01 11:00:00.000', '2.5');"
            u"INSERT INTO HISTORY_arr VALUES ('2026-01-01 11:00:00.000', '7', '8');");
    return path;
  }

  qm::test::TempFolder m_folder{"qm_dbreader"};
};

TEST_F(DBReaderTest, OpeningAMissingFileMakesTheFourTables) {
  const CString path = PathOf("new.db");
  {
    // The scope closes the reader before the file is inspected through another connection.
    CDBReader reader(path);
    EXPECT_TRUE(reader.IsOpen());
  }
  qm::SqliteDatabase db;
  db.Open(path);
  const qm::SqliteTable tables =
      db.GetTable(u"SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid;");
  ASSERT_EQ(tables.RowCount(), 4);
  EXPECT_EQ(tables.GetText(0, 0), u"USER_INFO");
  EXPECT_EQ(tables.GetText(0, 1), u"CREATE TABLE USER_INFO (USERID char not null, NAME char, "
                                  u"PASSWORD char)");
  EXPECT_EQ(tables.GetText(1, 0), u"SLAVE_DEVICE_LIST");
  EXPECT_EQ(tables.GetText(2, 0), u"DATA_TABLE");
  EXPECT_EQ(tables.GetText(3, 1),
            u"CREATE TABLE LOG_HISTORY (TIME DATETIME not null, MESSAGE char)");

  // An existing file is only opened.
  const CString existing = MakeHistoryFile();
  CDBReader again(existing);
  EXPECT_TRUE(again.IsOpen());
  EXPECT_EQ(db.GetTable(u"SELECT 1").RowCount(), 1);
  qm::SqliteDatabase check;
  // USER_INFO would be here if the create statements had run on a file that already existed.
  check.Open(existing);
  EXPECT_EQ(check.GetTable(u"SELECT name FROM sqlite_master WHERE name = 'USER_INFO'").RowCount(),
            0);
}

TEST_F(DBReaderTest, AFileThatCannotBeOpenedLeavesTheReaderClosed) {
  // SQLite creates a missing file but not missing folders, so this open fails.
  CDBReader reader(PathOf("no/such/folder/x.db"));
  EXPECT_FALSE(reader.IsOpen());
  std::vector<CString> lines;
  // Written as try and catch because the code matters too: 1000 marks a closed reader, unlike the
  // code of a refused query.
  try {
    reader.SelectSince(u"LOG_HISTORY", u"2000-01-01", u"", lines);
    FAIL() << "a closed reader ran a query";
  } catch (const qm::SqliteException &e) {
    EXPECT_EQ(e.Code(), 1000);
  }
}

TEST_F(DBReaderTest, ReadsTheRowsNewerThanATime) {
  CDBReader reader(MakeHistoryFile());
  std::vector<CString> lines;
  // The time lies between the first two rows, so three of the four are newer. The blank before the
  // table name must be trimmed away.
  reader.SelectSince(u" LOG_HISTORY", u"2026-01-01 10:30:00.000", u"", lines);
  // Backslashes and quotes escaped as in JSON; NULL as the empty text.
  EXPECT_EQ(lines,
            (std::vector<CString>{u"\"path C:\\\\data\",", u"\"\",", u"\"say \\\"hi\\\"\","}));

  lines.clear();
  // The time equals the stamp of the first row, which must be left out: the comparison is strictly
  // later. The table name also differs in case from the stored one.
  reader.SelectSince(u"history_LEVEL", u"2026-01-01 10:00:00.000", u"", lines);
  EXPECT_EQ(lines, (std::vector<CString>{u"\"2.5\","}));
  // An array table gives its first element.
  reader.SelectSince(u"HISTORY_arr", u"2026-01-01", u"", lines);
  // The list was not cleared before this call, so the earlier line stays in front. A date without
  // a time sorts before every stamp of that day, so the 11:00 row counts as newer.
  EXPECT_EQ(lines, (std::vector<CString>{u"\"2.5\",", u"\"7\","}));
}

TEST_F(DBReaderTest, NoNewerRowLeavesTheListAsItWas) {
  CDBReader reader(MakeHistoryFile());
  std::vector<CString> lines{u"kept"};
  reader.SelectSince(u"LOG_HISTORY", u"2027-01-01 00:00:00.000", u"ORDER BY TIME DESC", lines);
  EXPECT_EQ(lines, (std::vector<CString>{u"kept"}));
}

TEST_F(DBReaderTest, TailsOrderAndLimitTheRows) {
  CDBReader reader(MakeHistoryFile());
  // The start time used below precedes all four rows, so the differences between cases come from
  // the tail alone. LIMIT 0 is valid and gives no lines, whereas a negative limit is refused in
  // the next test.
  const struct {
    const char16_t *tail;
    std::vector<CString> lines;
  } cases[] = {
      {u"ORDER BY TIME",
       {u"\"started\",", u"\"path C:\\\\data\",", u"\"\",", u"\"say \\\"hi\\\"\","}},
      {u"order by time desc",
       {u"\"say \\\"hi\\\"\",", u"\"\",", u"\"path C:\\\\data\",", u"\"started\","}},
      {u"LIMIT 1", {u"\"started\","}},
      {u"  ORDER BY TIME DESC LIMIT 2 ", {u"\"say \\\"hi\\\"\",", u"\"\","}},
      {u"LIMIT 0", {}},
  };
  for (const auto &c : cases) {
    std::vector<CString> lines;
    reader.SelectSince(u"LOG_HISTORY", u"2000-01-01", c.tail, lines);
    EXPECT_EQ(lines, c.lines) << qm::Utf16ToUtf8(c.tail);
  }
}

TEST_F(DBReaderTest, InjectionInTableTimeOrTailIsRefused) {
  const CString path = MakeHistoryFile();
  CDBReader reader(path);
  // The entries fail at different steps. DATA_TABLE and sqlite_master are not history names;
  // HISTORY_missing has the right prefix but is not in the file; "TIME;" is not the word TIME;
  // "LIMIT 1 OFFSET 1" leaves tokens over.
  const struct {
    const char16_t *table, *tail;
  } refused[] = {
      {u"LOG_HISTORY; DROP TABLE DATA_TABLE", u""},
      {u"LOG_HISTORY WHERE 1=1 --", u""},
      {u"DATA_TABLE", u""},
      {u"HISTORY_missing", u""},
      {u"sqlite_master", u""},
      {u"LOG_HISTORY", u"; DROP TABLE DATA_TABLE"},
      {u"LOG_HISTORY", u"OR 1=1"},
      {u"LOG_HISTORY", u"ORDER BY MESSAGE"},
      {u"LOG_HISTORY", u"ORDER BY TIME; DROP TABLE DATA_TABLE"},
      {u"LOG_HISTORY", u"LIMIT 1; DROP TABLE DATA_TABLE"},
      {u"LOG_HISTORY", u"LIMIT -1"},
      {u"LOG_HISTORY", u"LIMIT 1 OFFSET 1"},
      {u"LOG_HISTORY", u"LIMIT (SELECT 1)"},
      {u"LOG_HISTORY", u"UNION SELECT PASSWORD FROM USER_INFO"},
  };
  for (const auto &c : refused) {
    std::vector<CString> lines;
    EXPECT_THROW(reader.SelectSince(c.table, u"2000-01-01", c.tail, lines), qm::SqliteException)
        << qm::Utf16ToUtf8(c.table) << " / " << qm::Utf16ToUtf8(c.tail);
    // The checks come before the first row is read, so a refusal must not leave part of a result
    // behind.
    EXPECT_TRUE(lines.empty());
  }
  // The time is a value: a quote in it matches no row and runs nothing else.
  std::vector<CString> lines;
  // Bound as one text, it sorts after every 2026 stamp. As part of the SQL, its OR would have
  // matched all rows.
  reader.SelectSince(u"LOG_HISTORY", u"2099' OR '1'='1", u"", lines);
  EXPECT_TRUE(lines.empty());
  qm::SqliteDatabase check;
  check.Open(path);
  // Two columns show that the table is still there in the shape MakeHistoryFile gave it.
  EXPECT_EQ(check.GetTable(u"SELECT * FROM DATA_TABLE").ColumnCount(), 2);
}

} // namespace
