/*
 * Runs a connector against a database file and checks the outcome from outside: return codes, the
 * reports collected by m_project, and the rows and schema left in the file. Schema and log are
 * read through m_peer, a second connection to the same path, so what counts is what really reached
 * the file. Several tests also use m_peer to put the file into a state that the connector itself
 * refuses to create, such as duplicate rows. Most result codes depend on rows left by earlier
 * calls, so the order of calls inside a test matters. The last test needs no database.
 */
#include "sdk/db/DBConnector.h"

#include "platform/File.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so no test sees the connector state of
// another. Protected inheritance is enough, because the test bodies are classes derived from this
// one.
class DBConnectorTest : public ::testing::Test, protected qm::test::DBConnectorTestBase {};

TEST_F(DBConnectorTest, MissingFileIsCreatedWithExactlyTheFiveTables) {
  // An existing file would be opened and not given its tables, so the test stops here if one is in
  // the way.
  ASSERT_FALSE(fs::exists(qm::NativePath(m_path)));
  EXPECT_TRUE(m_connector.Open(m_path));
  EXPECT_TRUE(m_connector.IsOpened());
  m_peer.Open(m_path);
  // Ordering by rowid gives the order of creation, so the list below fixes that order too. Indexes
  // would also appear in sqlite_master, so five rows also mean that no index was made.
  const qm::SqliteTable schema =
      m_peer.GetTable(u"SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
  // SQLite keeps the text of a CREATE TABLE statement as it was written, so the comparison is
  // exact down to blanks and the case of letters.
  const char16_t *const expected[][2] = {
      {u"USER_INFO",
       u"CREATE TABLE USER_INFO (USERID char not null, NAME char, PASSWORD char, ADMIN char)"},
      {u"SLAVE_DEVICE_LIST", u"CREATE TABLE SLAVE_DEVICE_LIST (DEVICE_NAME char not null, "
                             u"DEVICE_KEY char, OWNER char, DESCRIPTION char)"},
      {u"DATA_TABLE",
       u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, MODE char(16), TYPE "
       u"char(16) not null, TAGID char(255) not null, VARIABLE char(255) not null, VALUE char, "
       u"HISTORY char, DESCRIPTION char(255))"},
      {u"LOG_HISTORY", u"CREATE TABLE LOG_HISTORY (TIME DATETIME not null, MESSAGE char)"},
      {u"FAVORITES", u"CREATE TABLE FAVORITES (NAME char not null, TYPE char, CHART_TYPE char, "
                     u"USERID char)"},
  };
  // Stops the test before the loop can ask for rows that are not there.
  ASSERT_EQ(schema.RowCount(), 5);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(schema.GetText(row, 0), u"table");
    EXPECT_EQ(schema.GetText(row, 1), expected[row][0]);
    EXPECT_EQ(schema.GetText(row, 2), expected[row][1]);
  }
  // The setting is in milliseconds: a statement waits up to one minute for a lock held by another
  // connection.
  EXPECT_EQ(Cell(u"PRAGMA busy_timeout"), u"60000");
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorTest, ExistingEmptyFileIsOpenedNotExtended) {
  // Opening and closing the stream leaves a file of zero bytes, which SQLite accepts as a valid
  // database without tables.
  std::ofstream(qm::NativePath(m_path)).close();
  EXPECT_TRUE(m_connector.Open(m_path));
  // The size is still zero after Open, so opening wrote neither a header nor tables.
  EXPECT_EQ(fs::file_size(qm::NativePath(m_path)), 0u);
  m_peer.Open(m_path);
  EXPECT_EQ(Number(u"SELECT count(*) FROM sqlite_master"), 0);
  // Its operations fail with a report instead of creating what is missing.
  EXPECT_EQ(m_connector.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_SYSTEM_ERROR);
  EXPECT_TRUE(m_project.Reported(u"error : no such table: SLAVE_DEVICE_LIST"));
  EXPECT_EQ(Number(u"SELECT count(*) FROM sqlite_master"), 0);
}

TEST_F(DBConnectorTest, UnopenableFileIsReportedAndLeavesTheConnectorClosed) {
  // SQLite can create a database file but not the directory above it, so the missing folder makes
  // Open fail on every platform.
  const CString path = qm::FromUtf8((m_folder.Path() / "missing" / "data_table.db").string());
  EXPECT_FALSE(m_connector.Open(path));
  EXPECT_FALSE(m_connector.IsOpened());
  EXPECT_TRUE(m_project.Reported(u"error : "));
  // Calls on a closed connector must come back: the log line is dropped, and an operation with a
  // result answers DB_SYSTEM_ERROR.
  m_connector.AddLog(u"x");
  EXPECT_EQ(m_connector.LogoutUser(u"kim"), DB_SYSTEM_ERROR);
}

TEST_F(DBConnectorTest, DatabaseKindFromTheSetting) {
  // Outer blanks and the case of letters do not count, and an empty or unknown name such as
  // "postgres" gives SQLite.
  const struct {
    const char16_t *text;
    int kind;
  } cases[] = {
      {u"sqlite", CDBConnector::kSqlite},   {u"  SQLite \t", CDBConnector::kSqlite},
      {u"", CDBConnector::kSqlite},         {u"postgres", CDBConnector::kSqlite},
      {u"MongoDB", CDBConnector::kMongoDB}, {u" mONGOdb", CDBConnector::kMongoDB},
      {u"MSSQL", CDBConnector::kMsSql},     {u"oracle", CDBConnector::kOracle},
  };
  for (const auto &c : cases) {
    m_connector.SetDatabaseKind(c.text);
    EXPECT_EQ(m_connector.GetDatabaseKind(), c.kind) << qm::ToUtf8(c.text);
  }
}

TEST_F(DBConnectorTest, OtherKindsOpenNothing) {
  // The kind has to be set before Open, which depends on it: for this kind it returns false and
  // does not even create the file.
  m_connector.SetDatabaseKind(u"oracle");
  EXPECT_FALSE(m_connector.Open(m_path));
  EXPECT_FALSE(m_connector.IsOpened());
  EXPECT_FALSE(fs::exists(qm::NativePath(m_path)));
}

TEST_F(DBConnectorTest, MongoDBAnswersFailureAndWritesNothing) {
  // The file is opened while the kind is still SQLite, so that all tables exist and a write
  // slipping through after the switch would show up in the counts below.
  OpenBoth();
  m_connector.SetDatabaseKind(u"MongoDB");
  UserLoginInfo info;
  const struct {
    const char *name;
    // Each call is wrapped in a function so that it runs in the loop, next to its name in the
    // failure text, and not while the table is being built. The operations answer 5 and the
    // selecting ones 0. SetFavorite answers 1, the same number as a successful AddUser, although
    // nothing is stored.
    std::function<int()> run;
    int expected;
  } cases[] = {
      {"add user", [&] { return m_connector.AddUser(u"kim", u"Kim", u"pw", u"user"); }, 5},
      {"delete user", [&] { return m_connector.DeleteUser(u"kim", u"pw", true); }, 5},
      {"login", [&] { return m_connector.LoginUser(u"kim", u"pw", info); }, 5},
      {"logout", [&] { return m_connector.LogoutUser(u"kim"); }, 5},
      {"add device", [&] { return m_connector.AddSlaveDevice(u"kim", u"d", u"K1", u""); }, 5},
      {"delete device", [&] { return m_connector.DeleteSlaveDevice(u"kim", u"K1"); }, 5},
      {"add tag",
       [&] { return m_connector.AddTagRow(u"K1", u"", u"int", u"a", u"1", u"", u"true", u""); }, 5},
      {"delete tag", [&] { return m_connector.DeleteTagRow(u"K1", u"a"); }, 5},
      {"modify tag",
       [&] {
         return m_connector.ModifyTagRow(u"@K1.a", u"K1", u"", u"int", u"a", u"1", u"", u"true",
                                         u"");
       },
       5},
      {"select table", [&] { return m_connector.SelectTable(u"DATA_TABLE"); }, 0},
      {"select rows", [&] { return m_connector.SelectUserTable(u"kim", u"DATA_TABLE", u""); }, 0},
      {"delete rows", [&] { return m_connector.DeleteTableRow(u"kim", u"DATA_TABLE", u""); }, 0},
      {"table list", [&] { return m_connector.GetTableList(u"kim", false); }, 0},
      {"favourite", [&] { return m_connector.SetFavorite(u"kim", u"@K1.a", u"t", u"c"); }, 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.run(), c.expected) << c.name;
  // These calls have no result that is compared here; the row and schema counts below are what
  // shows that they did nothing.
  m_connector.AddLog(u"line");
  DBDataStruct record;
  record.tagId = u"@K1.a";
  record.history = u"true";
  m_connector.SetTagHistory(&record);
  m_connector.InsertHistoryValue(u"HISTORY_K1_a", 1, u"1");
  EXPECT_EQ(m_connector.ReadHistoryRange(u"HISTORY_K1_a", u"VALUE", u"", u"9"), u"");
  EXPECT_EQ(m_connector.GetResultText(), u"");
  for (const char16_t *table :
       {u"USER_INFO", u"SLAVE_DEVICE_LIST", u"DATA_TABLE", u"LOG_HISTORY", u"FAVORITES"})
    EXPECT_EQ(Number(u"SELECT count(*) FROM " + CString(table)), 0) << qm::ToUtf8(table);
  // Still the five tables of a new file: neither the tag with history "true" nor
  // InsertHistoryValue created a history table.
  EXPECT_EQ(Number(u"SELECT count(*) FROM sqlite_master"), 5);
  EXPECT_TRUE(m_project.Reports().empty());
}

// Every result code of the user, device and tag operations, in one sequence on one file.
TEST_F(DBConnectorTest, ResultCodesOfUserDeviceAndTagOperations) {
  OpenBoth();
  UserLoginInfo info;
  // The steps run from top to bottom on the same rows, so moving one changes the codes of others.
  // For example "register again" gets 8 only because "register" has stored kim, and "delete
  // foreign device" gets 12 because kim added K1.
  const struct {
    const char *name;
    std::function<int()> run;
    int expected;
  } steps[] = {
      {"register", [&] { return m_connector.AddUser(u"kim", u"Kim", u"secret", u"user"); }, 1},
      {"register again", [&] { return m_connector.AddUser(u"kim", u"K", u"x", u"admin"); }, 8},
      {"login unknown", [&] { return m_connector.LoginUser(u"lee", u"secret", info); }, 2},
      {"login wrong password", [&] { return m_connector.LoginUser(u"kim", u"Secret", info); }, 4},
      {"login", [&] { return m_connector.LoginUser(u"kim", u"secret", info); }, 1},
      {"logout unknown", [&] { return m_connector.LogoutUser(u"lee"); }, 2},
      {"withdraw wrong password", [&] { return m_connector.DeleteUser(u"kim", u"x", false); }, 4},
      {"add device", [&] { return m_connector.AddSlaveDevice(u"kim", u"pump", u"K1", u""); }, 1},
      {"add device again", [&] { return m_connector.AddSlaveDevice(u"lee", u"other", u"K1", u""); },
       10},
      {"delete unknown device", [&] { return m_connector.DeleteSlaveDevice(u"kim", u"K2"); }, 11},
      {"delete foreign device", [&] { return m_connector.DeleteSlaveDevice(u"lee", u"K1"); }, 12},
      {"add tag",
       [&] {
         // Stores the tag id "@K1.level", which the steps below look for.
         return m_connector.AddTagRow(u"K1", u"", u"int", u"level", u"1", u"", u"false", u"");
       },
       1},
      {"add tag again",
       [&] {
         // The dimension is not part of the tag id: "level[2]" also gives "@K1.level", which is
         // taken, so the answer is 13.
         return m_connector.AddTagRow(u"K1", u"", u"int", u"level[2]", u"", u"", u"false", u"");
       },
       13},
      {"delete unknown tag", [&] { return m_connector.DeleteTagRow(u"K1", u"flow"); }, 14},
      {"delete by a tag id no row has",
       [&] {
         // The row now has system id K9 but keeps the tag id "@K1.level". Deleting K9 and "level"
         // looks for "@K9.level" and finds nothing, hence 14. The next step does find the row by
         // "@K1.level", but its system id is not K1, hence 15.
         m_peer.Exec(u"UPDATE DATA_TABLE SET SYSID = 'K9' WHERE TAGID = '@K1.level'");
         return m_connector.DeleteTagRow(u"K9", u"level");
       },
       14},
      {"delete tag with a foreign system id",
       [&] { return m_connector.DeleteTagRow(u"K1", u"level"); }, 15},
      {"modify unknown tag",
       [&] {
         // No step has added "@K1.flow", so there is no row to modify.
         return m_connector.ModifyTagRow(u"@K1.flow", u"K1", u"", u"int", u"flow", u"", u"",
                                         u"false", u"");
       },
       14},
      {"duplicated user",
       [&] {
         // AddUser refuses a second kim with 8, so the duplicate has to come in through the peer.
         // From here on even the right password gets 5.
         m_peer.Exec(u"INSERT INTO USER_INFO (USERID) VALUES ('kim')");
         return m_connector.LoginUser(u"kim", u"secret", info);
       },
       5},
      {"duplicated device",
       [&] {
         // A second row with key K1, which AddSlaveDevice would refuse with 10. Kim owns both
         // rows, so the 5 comes from the duplicate and not from the owner.
         m_peer.Exec(u"INSERT INTO SLAVE_DEVICE_LIST (DEVICE_NAME, DEVICE_KEY, OWNER) "
                     u"VALUES ('x', 'K1', 'kim')");
         return m_connector.DeleteSlaveDevice(u"kim", u"K1");
       },
       5},
      {"duplicated tag",
       [&] {
         // With one row of a foreign system id the same call gave 15; with two rows of the tag id
         // it gives 5, so the number of rows decides first.
         m_peer.Exec(u"INSERT INTO DATA_TABLE (SYSID, TYPE, TAGID, VARIABLE) "
                     u"VALUES ('K9', 'int', '@K1.level', 'level')");
         return m_connector.DeleteTagRow(u"K1", u"level");
       },
       5},
      {"modify duplicated tag",
       [&] {
         // ModifyTagRow answers 14 for a duplicated tag as well as for a missing one, so its
         // callers cannot tell the two apart by the code.
         return m_connector.ModifyTagRow(u"@K1.level", u"K1", u"", u"int", u"level", u"", u"",
                                         u"false", u"");
       },
       14},
  };
  // EXPECT lets the remaining steps run after a mismatch; since they build on each other, the
  // first name reported is the one to look at.
  for (const auto &step : steps)
    EXPECT_EQ(step.run(), step.expected) << step.name;
  // Both duplicates are still there: the refused deletions removed neither of them.
  EXPECT_EQ(Number(u"SELECT count(*) FROM DATA_TABLE WHERE TAGID = '@K1.level'"), 2);
  EXPECT_EQ(Number(u"SELECT count(*) FROM SLAVE_DEVICE_LIST"), 2);
  // Refusals are told by their code alone; none of the steps above leaves an error report.
  EXPECT_TRUE(m_project.Reports().empty());
}

TEST_F(DBConnectorTest, LogLinesCarryTheProjectTimeInOrder) {
  OpenBoth();
  // Adding the user and the device leaves no log line, as the count of five further down shows.
  ASSERT_EQ(m_connector.AddUser(u"kim", u"Kim", u"pw", u"user"), DB_DONE);
  ASSERT_EQ(m_connector.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  // The test clock moves only when it is advanced, so this is also the time of the login line.
  const qm::FileTime start = qm::FileTimeNow();
  UserLoginInfo info;
  EXPECT_EQ(m_connector.LoginUser(u"kim", u"pw", info), DB_DONE);
  m_clock.AdvanceMilliseconds(5);
  EXPECT_EQ(m_connector.LogoutUser(u"kim"), DB_DONE);
  m_clock.AdvanceMilliseconds(1000);
  EXPECT_EQ(m_connector.DeleteSlaveDevice(u"kim", u"K1"), DB_DONE);
  m_clock.AdvanceMilliseconds(60000);
  m_connector.AddLog(u"free text");
  m_clock.AdvanceMilliseconds(1);
  // The password is empty although the user has "pw": with true as the last argument it is not
  // compared, while with false a wrong one gives 4.
  EXPECT_EQ(m_connector.DeleteUser(u"kim", u"", true), DB_DONE);
  const qm::SqliteTable log =
      m_peer.GetTable(u"SELECT TIME, MESSAGE FROM LOG_HISTORY ORDER BY rowid");
  // The times follow from the advances: 30.400 plus 5 ms is 30.405, plus 1000 ms is 31.405, plus
  // 60000 ms is one minute later, and plus 1 ms ends in .406.
  const struct {
    const char16_t *time;
    const char16_t *message;
  } expected[] = {
      {u"2026-12-15 10:20:30.400", u"LOGIN : USER(kim)"},
      {u"2026-12-15 10:20:30.405", u"LOGOUT : USER(kim)"},
      {u"2026-12-15 10:20:31.405", u"DELETE : DEVICE(kim=>K1)"},
      {u"2026-12-15 10:21:31.405", u"free text"},
      {u"2026-12-15 10:21:31.406", u"DELETE : USER(kim)"},
  };
  EXPECT_EQ(FormatDBTime(static_cast<std::uint64_t>(start)), expected[0].time);
  ASSERT_EQ(log.RowCount(), 5);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(log.GetText(row, 0), expected[row].time);
    EXPECT_EQ(log.GetText(row, 1), expected[row].message);
  }
  // The time texts have a fixed width and run from year to millisecond, so sorting them as text
  // sorts them by time. The result matches the order of insertion.
  EXPECT_EQ(Cell(u"SELECT group_concat(MESSAGE, '|') FROM (SELECT MESSAGE FROM LOG_HISTORY ORDER "
                 u"BY TIME)"),
            u"LOGIN : USER(kim)|LOGOUT : USER(kim)|DELETE : DEVICE(kim=>K1)|free text|"
            u"DELETE : USER(kim)");
}

TEST_F(DBConnectorTest, ARefusedStatementRollsTheWholeOperationBack) {
  OpenBoth();
  ASSERT_EQ(m_connector.AddSlaveDevice(u"kim", u"pump", u"K1", u""), DB_DONE);
  // The device row could still be deleted without this table, but the log line that belongs to it
  // is now refused.
  m_peer.Exec(u"DROP TABLE LOG_HISTORY");
  // The device row and its log line go together: without the log the device stays.
  EXPECT_EQ(m_connector.DeleteSlaveDevice(u"kim", u"K1"), DB_SYSTEM_ERROR);
  EXPECT_TRUE(m_project.Reported(u"error : no such table: LOG_HISTORY"));
  EXPECT_EQ(Number(u"SELECT count(*) FROM SLAVE_DEVICE_LIST"), 1);
  // A tag row and its history table go together: a table in the way of its index keeps both
  // out.
  m_peer.Exec(u"CREATE TABLE IDX_HISTORY_K1_level (x)");
  // SQLite keeps tables and indexes under one set of names, so the table just made stops the index
  // of the same name. The history argument "true" is what makes AddTagRow create a history table
  // and its index at all.
  EXPECT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"level", u"1", u"", u"true", u""),
            DB_SYSTEM_ERROR);
  EXPECT_EQ(Number(u"SELECT count(*) FROM DATA_TABLE"), 0);
  // Creating a table is part of the transaction in SQLite, so the rollback takes the history table
  // away together with the tag row.
  EXPECT_FALSE(TableExists(u"HISTORY_K1_level"));
  // The connector goes on working.
  m_peer.Exec(u"DROP TABLE IDX_HISTORY_K1_level");
  // The same call succeeds once the obstacle is gone, so the failed one left no open transaction
  // and no half-made tag behind.
  EXPECT_EQ(m_connector.AddTagRow(u"K1", u"", u"int", u"level", u"1", u"", u"true", u""), DB_DONE);
  EXPECT_TRUE(TableExists(u"HISTORY_K1_level"));
}

TEST_F(DBConnectorTest, ThreadsAddingOneTagStoreOneRow) {
  OpenBoth();
  constexpr int kThreads = 8;
  std::atomic<int> done{0};
  // Counts every result other than DB_DONE, so the two counters add up to 160 whatever happens;
  // their split and the rows in the file are the real check.
  std::atomic<int> exists{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // All threads go through v0 to v19 in the same order, which makes them compete for the same
      // tag. If looking for the tag and inserting it could be interleaved, two threads would both
      // store it.
      for (int i = 0; i < 20; ++i) {
        CString variable;
        variable.Format(u"v%d", i);
        const int result =
            m_connector.AddTagRow(u"K1", u"", u"int", variable, u"0", u"", u"false", u"");
        (result == DB_DONE ? done : exists)++;
      }
    });
  }
  // The threads use the counters and the connector by reference, so they must have ended before
  // the totals are read and before the test returns.
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(done.load(), 20);
  // Each of the 20 names is stored by one thread and refused to the other seven: 20 * 7 = 140.
  EXPECT_EQ(exists.load(), 20 * (kThreads - 1));
  EXPECT_EQ(Number(u"SELECT count(*) FROM DATA_TABLE"), 20);
  // As many distinct tag ids as rows means that no tag was stored twice.
  EXPECT_EQ(Number(u"SELECT count(DISTINCT TAGID) FROM DATA_TABLE"), 20);
}

// These are free functions, so a plain TEST without the database fixture is enough.
TEST(DBConnectorNames, TypeCodesTableNamesAndTimeTexts) {
  // Type names are compared with their case: "int" is 0 but "Int" is -1, the code of any unknown
  // name.
  const struct {
    const char16_t *name;
    int code;
  } types[] = {{u"int", 0},    {u"float", 1}, {u"double", 2}, {u"bool", 3}, {u"string", 4},
               {u"struct", 5}, {u"Int", -1},  {u"long", -1},  {u"", -1}};
  for (const auto &type : types)
    EXPECT_EQ(TypeCodeFromName(type.name), type.code) << qm::ToUtf8(type.name);
  // The leading "@" is dropped and each dot becomes an underscore, also those inside the variable
  // name.
  EXPECT_EQ(HistoryTableName(u"@Plant.level"), u"HISTORY_Plant_level");
  EXPECT_EQ(HistoryTableName(u"@Line.a.b"), u"HISTORY_Line_a_b");
  // The number counts steps of 100 nanoseconds from the start of 1601: 52500000 of them are 5.25
  // seconds.
  EXPECT_EQ(FormatDBTime(52500000), u"1601-01-01 00:00:05.250");
  EXPECT_EQ(FormatDBTime(0), u"1601-01-01 00:00:00.000");
}

} // namespace
