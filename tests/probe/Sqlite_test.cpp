// SQLite 3: a database file in a temporary folder, bound values written and read back.
#include <sqlite3.h>

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SqliteProbe : public ::testing::Test {
protected:
  // Also runs after a failed ASSERT has left the test early, and before the members are destroyed,
  // so the database is closed while temp still exists.
  void TearDown() override {
    if (db)
      sqlite3_close(db);
  }

  // Declared before folder, which is initialized from it.
  qm::test::TempFolder temp{"qm_probe_sqlite"};
  const std::filesystem::path folder = temp.Path();
  sqlite3 *db = nullptr;
};

TEST_F(SqliteProbe, InsertsBoundValuesAndReadsThemBack) {
  const std::string file = (folder / "probe.db").string();
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  char *error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE tags (name TEXT PRIMARY KEY, value REAL, raw BLOB)",
                         nullptr, nullptr, &error),
            SQLITE_OK)
      << error;

  struct Row {
    std::string name;
    double value;
    std::vector<unsigned char> raw;
  };
  // The second name would end the statement if it were pasted into the SQL; as a bound value it is
  // only data. Its empty blob covers the case of no bytes.
  const std::vector<Row> rows = {
      {"온도", 21.5, {0x00, 0xFF, 0x10}},
      {"Robert'); DROP TABLE tags;--", -3.25, {}},
      {"pressure", 1e300, {0x7F}},
  };
  sqlite3_stmt *insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO tags VALUES (?1, ?2, ?3)", -1, &insert, nullptr),
            SQLITE_OK);
  for (const Row &row : rows) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the row need not outlive
    // it.
    sqlite3_bind_text(insert, 1, row.name.c_str(), static_cast<int>(row.name.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, row.value);
    sqlite3_bind_blob(insert, 3, row.raw.data(), static_cast<int>(row.raw.size()),
                      SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
    // The statement must be reset before it can be bound and run again. A reset keeps the old
    // values, so they are cleared separately.
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  // The name is already in the table, so the primary key refuses it. A literal lives for the whole
  // program, so SQLITE_STATIC can skip the copy.
  sqlite3_bind_text(insert, 1, "pressure", -1, SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(insert), SQLITE_CONSTRAINT);
  // Finalized first because sqlite3_close refuses to close while a statement is open. The null
  // then keeps TearDown from closing the same handle twice, should the reopening fail early.
  sqlite3_finalize(insert);
  sqlite3_close(db);
  db = nullptr;

  // Reopened, so the rows come from the file.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt *select = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT value, raw FROM tags WHERE name = ?", -1, &select, nullptr),
      SQLITE_OK);
  for (const Row &row : rows) {
    sqlite3_bind_text(select, 1, row.name.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW) << row.name;
    EXPECT_EQ(sqlite3_column_double(select, 0), row.value);
    // The pointer is valid only until the next step or reset, so the bytes are copied into a
    // vector before that. For the row without bytes it may be null, with size 0, which gives an
    // empty vector.
    const auto *raw = static_cast<const unsigned char *>(sqlite3_column_blob(select, 1));
    const int size = sqlite3_column_bytes(select, 1);
    EXPECT_EQ(std::vector<unsigned char>(raw, raw + size), row.raw) << row.name;
    // The name is the primary key, so a second step finds no further row.
    EXPECT_EQ(sqlite3_step(select), SQLITE_DONE);
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);

  sqlite3_stmt *count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM tags", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // Three rows: the refused duplicate left nothing behind.
  EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(rows.size()));
  sqlite3_finalize(count);
}

} // namespace
