/*
 * Exercises the SQLite layer against a real database file in a temporary folder. The fixture opens
 * a fresh database for each test, and the tests write through bound or plain SQL and read back
 * through statements and in-memory tables, so both reading paths are compared with the same kinds
 * of data. Further tests cover error codes and messages, reuse of a statement after a failure,
 * quoting, savepoints, and a database that is closed or cannot be opened.
 */
#include "platform/Sqlite.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using qm::SqliteCodeName;
using qm::SqliteDatabase;
using qm::SqliteException;
using qm::SqliteStatement;
using qm::SqliteTable;

namespace {

class SqliteTest : public ::testing::Test {
protected:
  void SetUp() override { m_db.Open(qm::FromUtf8((m_dir / "test.db").string())); }
  // Closes the file before the members go, and with them the temporary folder that holds it.
  void TearDown() override { m_db.Close(); }

  // Declared before m_dir, which is initialised from it; members are set up in the order of
  // declaration.
  qm::test::TempFolder m_folder{"qm_sqlite"};
  const fs::path m_dir = m_folder.Path();
  SqliteDatabase m_db;
};

TEST_F(SqliteTest, OpenSetsBusyTimeout) {
  EXPECT_EQ(SqliteDatabase::kBusyTimeoutMs, 60000);
  // Asks the connection itself, since the constant alone would not show that Open applied it.
  SqliteTable table = m_db.GetTable(u"PRAGMA busy_timeout");
  ASSERT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.GetText(0, 0), u"60000");
}

TEST_F(SqliteTest, BoundValuesRoundTrip) {
  // The columns have no declared type, so SQLite converts nothing on storing and each value keeps
  // the type it was bound with.
  m_db.Exec(u"CREATE TABLE v (a, b)");
  struct Case {
    const char *name;
    std::function<void(SqliteStatement &)> bind;
    int type;
    std::function<void(const SqliteStatement &)> check;
  };
  // Spliced into the SQL instead of bound, this text would close the string and drop the table.
  const CString hostile = u"x'); DROP TABLE v; --\"";
  // The zero bytes show that the length given is used and that a blob does not end at the first
  // zero.
  const unsigned char blob[] = {0, 1, 0, 255};
  // The 64-bit case is 2 to the power 40, too large for an int. The empty blob passes a null
  // pointer and must still come back as SQLITE_BLOB, not as NULL.
  const Case cases[] = {
      {"int", [](SqliteStatement &s) { s.Bind(1, -7); }, SQLITE_INTEGER,
       [](const SqliteStatement &s) { EXPECT_EQ(s.GetInt(0), -7); }},
      {"int64", [](SqliteStatement &s) { s.Bind(1, std::int64_t{1} << 40); }, SQLITE_INTEGER,
       [](const SqliteStatement &s) { EXPECT_EQ(s.GetInt64(0), std::int64_t{1} << 40); }},
      {"double", [](SqliteStatement &s) { s.Bind(1, 2.5); }, SQLITE_FLOAT,
       [](const SqliteStatement &s) { EXPECT_DOUBLE_EQ(s.GetDouble(0), 2.5); }},
      {"utf16 text", [](SqliteStatement &s) { s.Bind(1, CString(u"캐시 ü")); }, SQLITE_TEXT,
       [](const SqliteStatement &s) { EXPECT_EQ(s.GetText(0), u"캐시 ü"); }},
      {"utf8 text", [](SqliteStatement &s) { s.Bind(1, std::string_view("\xea\xb0\x80z")); },
       SQLITE_TEXT, [](const SqliteStatement &s) { EXPECT_EQ(s.GetText(0), u"가z"); }},
      {"quotes and semicolons stay data", [&](SqliteStatement &s) { s.Bind(1, hostile); },
       SQLITE_TEXT, [&](const SqliteStatement &s) { EXPECT_EQ(s.GetText(0), hostile); }},
      {"blob", [&](SqliteStatement &s) { s.BindBlob(1, blob, sizeof blob); }, SQLITE_BLOB,
       [&](const SqliteStatement &s) {
         EXPECT_EQ(s.GetBlob(0), std::vector<std::uint8_t>(blob, blob + sizeof blob));
       }},
      {"empty blob", [](SqliteStatement &s) { s.BindBlob(1, nullptr, 0); }, SQLITE_BLOB,
       [](const SqliteStatement &s) { EXPECT_TRUE(s.GetBlob(0).empty()); }},
      {"null", [](SqliteStatement &s) { s.BindNull(1); }, SQLITE_NULL,
       [](const SqliteStatement &s) {
         EXPECT_TRUE(s.IsNull(0));
         EXPECT_EQ(s.GetText(0), u"");
       }},
  };
  int row = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SqliteStatement insert = m_db.Prepare(u"INSERT INTO v (a, b) VALUES (?, ?)");
    c.bind(insert);
    insert.Bind(2, ++row);
    EXPECT_EQ(insert.Execute(), 1);
    // The table has no key of its own, so SQLite numbers the rows 1, 2, 3 and so on, in step with
    // the counter.
    EXPECT_EQ(m_db.LastInsertRowId(), row);

    SqliteStatement select = m_db.Prepare(u"SELECT a FROM v WHERE b = ?");
    select.Bind(1, row);
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnType(0), c.type);
    c.check(select);
    // The counter in b is unique, so the row just read is the only one.
    EXPECT_FALSE(select.Step());
  }
  // One row for each of the nine cases; the quoted text has dropped nothing.
  EXPECT_EQ(m_db.GetTable(u"SELECT count(*) FROM v").GetText(0, 0), CString(u"9"));
}

TEST_F(SqliteTest, NamedParametersAndReuse) {
  m_db.Exec(u"CREATE TABLE t (k text, n int)");
  SqliteStatement insert = m_db.Prepare(u"INSERT INTO t VALUES (:k, :n)");
  EXPECT_EQ(insert.ParameterIndex(":n"), 2);
  EXPECT_THROW(insert.ParameterIndex(":missing"), SqliteException);
  for (int n = 1; n <= 3; ++n) {
    insert.Bind(insert.ParameterIndex(":k"), CString(u"key"));
    insert.Bind(insert.ParameterIndex(":n"), n);
    insert.Execute();
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
    // round's Bind would throw without this.
    insert.Reset();
  }
  // Of the values 1, 2 and 3 two are above 1, hence two changed rows.
  EXPECT_EQ(m_db.Exec(u"UPDATE t SET n = n + 10 WHERE n > 1"), 2);
  EXPECT_EQ(m_db.Changes(), 2);
}

TEST_F(SqliteTest, ColumnsByName) {
  m_db.Exec(u"CREATE TABLE t (source text, target text); INSERT INTO t VALUES ('s', 't')");
  SqliteStatement select = m_db.Prepare(u"SELECT source, target FROM t");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnCount(), 2);
  EXPECT_EQ(select.ColumnName(1), u"target");
  // Read in the reverse of the SELECT's order, so a lookup that merely counted along would fail.
  EXPECT_EQ(select.GetText(CString(u"target")), u"t");
  EXPECT_EQ(select.GetText(CString(u"source")), u"s");
  EXPECT_THROW(select.GetText(CString(u"other")), SqliteException);
  // Columns are numbered from 0, so 2 is the first number outside a row of two.
  EXPECT_THROW(select.GetText(2), SqliteException);
}

TEST_F(SqliteTest, ResultTableHoldsAllRows) {
  m_db.Exec(u"CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'one'), (2, NULL), (3.5, 'three')");
  SqliteTable table = m_db.GetTable(u"SELECT a, b FROM t ORDER BY a");
  ASSERT_EQ(table.RowCount(), 3);
  ASSERT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.ColumnName(1), u"b");
  EXPECT_EQ(table.ColumnIndex(CString(u"b")), 1);
  EXPECT_EQ(table.ColumnIndex(CString(u"c")), -1);
  EXPECT_EQ(table.GetText(0, 1), u"one");
  EXPECT_TRUE(table.IsNull(1, 1));
  // A null cell reads as empty text, which is why IsNull is checked separately.
  EXPECT_EQ(table.GetText(1, CString(u"b")), u"");
  EXPECT_EQ(table.GetText(2, 0), u"3.5");
  EXPECT_THROW(table.GetText(3, 0), SqliteException);
  EXPECT_THROW(table.GetText(0, CString(u"c")), SqliteException);

  // A query without rows still reports its column.
  SqliteTable empty = m_db.GetTable(u"SELECT a FROM t WHERE a > 10");
  EXPECT_EQ(empty.RowCount(), 0);
  EXPECT_EQ(empty.ColumnCount(), 1);
}

TEST_F(SqliteTest, FailuresCarryCodeAndMessage) {
  m_db.Exec(u"CREATE TABLE u (k text primary key)");
  m_db.Exec(u"INSERT INTO u VALUES ('a')");
  struct Case {
    const char *name;
    std::function<void()> run;
    int primaryCode;
    const char *message;
  };
  // The cases fail at different stages: compiling, running a text, stepping and binding. SELECT ?
  // has a single parameter, so binding number 2 is out of range.
  const Case cases[] = {
      {"syntax error in prepare", [&] { m_db.Prepare(u"SELEC k FROM u"); }, SQLITE_ERROR,
       "syntax error"},
      {"syntax error in exec", [&] { m_db.Exec(u"CREATE TABLE ("); }, SQLITE_ERROR, "syntax error"},
      {"missing table", [&] { m_db.GetTable(u"SELECT * FROM nowhere"); }, SQLITE_ERROR,
       "no such table: nowhere"},
      {"constraint in step", [&] { m_db.Prepare(u"INSERT INTO u VALUES ('a')").Execute(); },
       SQLITE_CONSTRAINT, "UNIQUE constraint failed: u.k"},
      {"bind out of range", [&] { m_db.Prepare(u"SELECT ?").Bind(2, 1); }, SQLITE_RANGE,
       "column index out of range"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run();
      // Records a failure without throwing, so the handler below cannot swallow it.
      ADD_FAILURE() << "no exception";
    } catch (const SqliteException &e) {
      // The codes may be extended. The duplicate key gives SQLITE_CONSTRAINT_PRIMARYKEY, 1555, and
      // 1555 & 0xFF = 19, which is SQLITE_CONSTRAINT.
      EXPECT_EQ(e.Code() & 0xFF, c.primaryCode);
      EXPECT_NE(e.Message().Find(qm::FromUtf8(c.message)), -1) << e.what();
    }
  }
}

TEST(SqliteCodeName, NamesThePrimaryCodeOfPrimaryAndExtendedCodes) {
  // SQLITE_NOTICE is 27, the first number past the table's last entry, 26; SQLITE_ROW is 100, and
  // -1 is masked to 255.
  const struct {
    int code;
    const char *name;
  } cases[] = {
      {SQLITE_OK, "SQLITE_OK"},
      {SQLITE_BUSY, "SQLITE_BUSY"},
      {SQLITE_CONSTRAINT_UNIQUE, "SQLITE_CONSTRAINT"},
      {SQLITE_IOERR_READ, "SQLITE_IOERR"},
      {SQLITE_NOTADB, "SQLITE_NOTADB"},
      {SQLITE_NOTICE, "UNKNOWN_ERROR"},
      {SQLITE_ROW, "UNKNOWN_ERROR"},
      {-1, "UNKNOWN_ERROR"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(SqliteCodeName(c.code), c.name) << c.code;
}

TEST_F(SqliteTest, StatementRunsAgainAfterFailedStep) {
  m_db.Exec(u"CREATE TABLE u (k text primary key)");
  SqliteStatement insert = m_db.Prepare(u"INSERT INTO u VALUES (?)");
  insert.Bind(1, CString(u"a"));
  insert.Execute();
  insert.Reset();
  // Reset kept the binding, so this inserts 'a' a second time and breaks the key.
  EXPECT_THROW(insert.Execute(), SqliteException);
  // No Reset comes before this on purpose: the failed Step has already reset the statement,
  // otherwise this bind would be refused.
  insert.Bind(1, CString(u"b"));
  EXPECT_EQ(insert.Execute(), 1);
}

TEST_F(SqliteTest, TextIsUtf8BothWays) {
  m_db.Exec(u"CREATE TABLE t (n int, a text)");
  // Bytes another program stored: a stray continuation byte, a truncated sequence and an
  // overlong form each read as one replacement character.
  m_db.Exec(u"INSERT INTO t VALUES (1, CAST(X'41BF42' AS TEXT)), (2, CAST(X'41E0A0' AS TEXT)),"
            u" (3, CAST(X'C0AF' AS TEXT)), (4, CAST(X'EAB080' AS TEXT))");
  SqliteTable table = m_db.GetTable(u"SELECT a FROM t ORDER BY n");
  ASSERT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.GetText(0, 0), u"A\uFFFDB");
  EXPECT_EQ(table.GetText(1, 0), u"A\uFFFD");
  // Only the first character is compared, so the check does not depend on how many replacement
  // characters the two bytes give.
  EXPECT_EQ(table.GetText(2, 0).Left(1), u"\uFFFD");
  EXPECT_EQ(table.GetText(3, 0), u"가");
  // The same row again through a statement, since GetTable and GetText are separate ways to the
  // text.
  SqliteStatement select = m_db.Prepare(u"SELECT a FROM t WHERE n = 1");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.GetText(0), u"A\uFFFDB");

  // What is bound is stored as UTF-8: a lone surrogate becomes U+FFFD, text the SQL names.
  SqliteStatement insert = m_db.Prepare(u"INSERT INTO t VALUES (5, ?)");
  // 0xD800 is the first half of a surrogate pair, and y cannot be its second half.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  insert.Bind(1, CString(lone));
  insert.Execute();
  SqliteTable bytes = m_db.GetTable(u"SELECT hex(a) FROM t WHERE n = 5 AND a = 'x\uFFFDy'");
  ASSERT_EQ(bytes.RowCount(), 1);
  // 78 is x, EFBFBD is U+FFFD in UTF-8 and 79 is y.
  EXPECT_EQ(bytes.GetText(0, 0), u"78EFBFBD79");
}

TEST_F(SqliteTest, QuotedIdentifiersNameExactlyThemselves) {
  const CString names[] = {
      u"plain",     u"two words", u"quote\"inside", u"select", u"x\"); DROP TABLE t; --",
      u"[bracket]", u"가나"};
  for (const CString &name : names) {
    SCOPED_TRACE(qm::ToUtf8(name));
    const CString quoted = qm::QuoteIdentifier(name);
    m_db.Exec(u"CREATE TABLE " + quoted + u" (" + quoted + u" text)");
    SqliteStatement select =
        m_db.Prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
    select.Bind(1, name);
    EXPECT_TRUE(select.Step());
    SqliteStatement columns = m_db.Prepare(u"SELECT " + quoted + u" FROM " + quoted);
    // SQLite may take a double-quoted name that matches no column as a string, so compiling alone
    // proves little; the reported name shows that the column itself was found.
    EXPECT_EQ(columns.ColumnName(0), name);
  }
  // One table for each of the seven names, so the name containing DROP TABLE ran nothing.
  EXPECT_EQ(m_db.GetTable(u"SELECT count(*) FROM sqlite_master").GetText(0, 0), u"7");
  EXPECT_EQ(qm::QuoteIdentifier(u"a\"b"), u"\"a\"\"b\"");
  // SQLite folds ASCII letters only: the table made as "plain" answers to "PLAIN", "가나" to
  // nothing but itself, and SameIdentifier agrees.
  EXPECT_THROW(m_db.Exec(u"CREATE TABLE \"PLAIN\" (x)"), SqliteException);
  m_db.Exec(u"CREATE TABLE \"Ä\" (x); CREATE TABLE \"ä\" (x); DROP TABLE \"Ä\"; DROP TABLE \"ä\"");
  EXPECT_TRUE(qm::SameIdentifier(u"History_P_x", u"HISTORY_p_X"));
  EXPECT_FALSE(qm::SameIdentifier(u"Ä", u"ä"));
  EXPECT_FALSE(qm::SameIdentifier(u"ab", u"abc"));
  // The length 3 is passed along below, because a string read up to its terminator would end after
  // the a.
  const char16_t withNul[] = {u'a', 0, u'b'};
  EXPECT_THROW(qm::QuoteIdentifier(CString(withNul, 3)), SqliteException);
}

TEST_F(SqliteTest, SavepointKeepsOrRollsBackTogether) {
  m_db.Exec(u"CREATE TABLE t (k text primary key)");
  auto count = [&] { return m_db.GetTable(u"SELECT count(*) FROM t").GetText(0, 0); };
  {
    qm::SqliteSavepoint savepoint(m_db);
    m_db.Exec(u"INSERT INTO t VALUES ('a')");
    m_db.Exec(u"INSERT INTO t VALUES ('b')");
    savepoint.Release();
  }
  EXPECT_EQ(count(), u"2");
  try {
    qm::SqliteSavepoint savepoint(m_db);
    m_db.Exec(u"INSERT INTO t VALUES ('c')");
    m_db.Exec(u"INSERT INTO t VALUES ('a')"); // fails: the key exists
    savepoint.Release();
    ADD_FAILURE() << "no exception";
  } catch (const SqliteException &) {
  }
  // The row 'c' went in without an error but is gone as well: the exception left the scope before
  // Release.
  EXPECT_EQ(count(), u"2");
  {
    qm::SqliteSavepoint outer(m_db);
    m_db.Exec(u"INSERT INTO t VALUES ('d')");
    {
      // This guard ends without Release, so only 'e' is undone; 'd' belongs to the outer savepoint
      // and stays.
      qm::SqliteSavepoint inner(m_db);
      m_db.Exec(u"INSERT INTO t VALUES ('e')");
    }
    outer.Release();
  }
  EXPECT_EQ(m_db.GetTable(u"SELECT group_concat(k, '') FROM t").GetText(0, 0), u"abd");
  // Nothing is left open: a new transaction can begin.
  m_db.Exec(u"BEGIN; COMMIT");
}

TEST(SqliteDatabaseTest, ClosedDatabaseAndBadPathThrow) {
  SqliteDatabase db;
  EXPECT_FALSE(db.IsOpen());
  try {
    db.Exec(u"SELECT 1");
    ADD_FAILURE() << "no exception";
  } catch (const SqliteException &e) {
    // Compared without a mask: the layer throws this plain code itself, before SQLite is called.
    EXPECT_EQ(e.Code(), SQLITE_MISUSE);
  }
  const qm::test::TempFolder folder("qm_sqlite_missing_dir");
  // SQLite creates a missing database file but not missing folders, so the open has to fail.
  const fs::path dir = folder.Path() / "missing" / "sub";
  try {
    db.Open(qm::FromUtf8((dir / "x.db").string()));
    ADD_FAILURE() << "no exception";
  } catch (const SqliteException &e) {
    EXPECT_EQ(e.Code() & 0xFF, SQLITE_CANTOPEN);
  }
  // The failed Open must not leave a half-open connection behind.
  EXPECT_FALSE(db.IsOpen());
}

} // namespace
