#pragma once
// A thin class layer over SQLite 3: a database connection, prepared statements with bound
// parameters and column access, a result table held in memory, a savepoint guard, quoted
// identifiers and an exception carrying SQLite's result code and message. Every failure SQLite
// reports is thrown as SqliteException. Text goes to SQLite as UTF-8 and comes back from UTF-8;
// invalid bytes stored by other programs read as U+FFFD.
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm {

class SqliteException : public std::runtime_error {
public:
  // The message is UTF-8, as SQLite gives it.
  SqliteException(int code, const std::string &message);

  // SQLite's primary or extended result code (SQLITE_ERROR, SQLITE_CONSTRAINT...).
  int Code() const { return m_code; }
  // SQLite's message.
  CString Message() const;

private:
  int m_code;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
class SqliteStatement {
public:
  SqliteStatement(const SqliteStatement &) = delete;
  SqliteStatement &operator=(const SqliteStatement &) = delete;
  SqliteStatement(SqliteStatement &&other) noexcept;
  SqliteStatement &operator=(SqliteStatement &&other) noexcept;
  ~SqliteStatement();

  void Bind(int index, int value);
  void Bind(int index, std::int64_t value);
  void Bind(int index, double value);
  void Bind(int index, const CString &value);
  void Bind(int index, std::string_view utf8);
  void BindBlob(int index, const void *data, std::size_t size);
  void BindNull(int index);
  // The number of a named parameter (":name", "@name", "$name"); throws when unknown.
  int ParameterIndex(const char *name) const;

  // Runs to the next row: true when a row is ready, false when the statement is done.
  bool Step();
  // Runs the statement to its end, discarding rows; returns the rows changed.
  int Execute();
  // Makes the statement ready to run again; bindings are kept.
  void Reset();
  void ClearBindings();

  int ColumnCount() const;
  CString ColumnName(int column) const;
  // The column of that name in the current result; throws when there is none.
  int ColumnIndex(const CString &name) const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL of the current row.
  int ColumnType(int column) const;
  bool IsNull(int column) const;
  int GetInt(int column) const;
  std::int64_t GetInt64(int column) const;
  double GetDouble(int column) const;
  // The column as text; empty for null.
  CString GetText(int column) const;
  std::vector<std::uint8_t> GetBlob(int column) const;

  bool IsNull(const CString &name) const { return IsNull(ColumnIndex(name)); }
  int GetInt(const CString &name) const { return GetInt(ColumnIndex(name)); }
  std::int64_t GetInt64(const CString &name) const { return GetInt64(ColumnIndex(name)); }
  double GetDouble(const CString &name) const { return GetDouble(ColumnIndex(name)); }
  CString GetText(const CString &name) const { return GetText(ColumnIndex(name)); }

private:
  friend class SqliteDatabase;
  SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
  void CheckBind(int rc) const;
  void CheckColumn(int column) const;

  sqlite3 *m_db;
  sqlite3_stmt *m_stmt;
};

// Every row of a query, read into memory; cells are text (or null) as SQLite converts them.
class SqliteTable {
public:
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  const CString &ColumnName(int column) const;
  // The column of that name; -1 when there is none.
  int ColumnIndex(const CString &name) const;
  bool IsNull(int row, int column) const;
  // The cell's text; empty for null. Throws SqliteException (SQLITE_RANGE) outside the table.
  CString GetText(int row, int column) const;
  CString GetText(int row, const CString &column) const;

private:
  friend class SqliteDatabase;
  const std::optional<CString> &Cell(int row, int column) const;

  std::vector<CString> m_columns;
  std::vector<std::vector<std::optional<CString>>> m_rows;
};

class SqliteDatabase {
public:
  // Busy handlers wait this long for a lock held by another connection.
  static constexpr int kBusyTimeoutMs = 60000;

  SqliteDatabase() = default;
  SqliteDatabase(const SqliteDatabase &) = delete;
  SqliteDatabase &operator=(const SqliteDatabase &) = delete;
  ~SqliteDatabase();

  // Opens (creating when missing) the database file at a system path (see File.h) and sets
  // the busy time-out. Closes a connection opened before.
  void Open(const CString &path);
  void Close();
  bool IsOpen() const { return m_db != nullptr; }

  // Runs every statement of the text, discarding rows; returns the rows changed by the last.
  int Exec(const CString &sql);
  // Compiles the first statement of the text.
  SqliteStatement Prepare(const CString &sql);
  // Runs a query and reads all its rows.
  SqliteTable GetTable(const CString &sql);
  SqliteTable GetTable(SqliteStatement &statement);

  std::int64_t LastInsertRowId() const;
  // Rows changed by the most recent statement.
  int Changes() const;

private:
  sqlite3 *Handle() const;

  sqlite3 *m_db = nullptr;
};

// SQLite's name of the primary result code of a result code, as SQLite's own headers spell it
// ("SQLITE_BUSY" for SQLITE_BUSY and its extended codes); "UNKNOWN_ERROR" for other numbers.
const char *SqliteCodeName(int code);

// The name as an SQL identifier: in double quotes, each quote doubled, so that any text names
// exactly itself. Throws SqliteException (SQLITE_MISUSE) for a name holding a NUL character,
// which SQLite would cut short.
CString QuoteIdentifier(const CString &name);
// Whether SQLite takes the two names for one table or column: equal but for the letter case of
// ASCII letters.
bool SameIdentifier(const CString &a, const CString &b);

// A savepoint for the guard's lifetime: the statements run meanwhile take effect together when
// Release is called, and are rolled back when the guard goes without it (an exception left the
// scope). Savepoints nest.
class SqliteSavepoint {
public:
  explicit SqliteSavepoint(SqliteDatabase &db);
  SqliteSavepoint(const SqliteSavepoint &) = delete;
  SqliteSavepoint &operator=(const SqliteSavepoint &) = delete;
  ~SqliteSavepoint();

  // Keeps the work of the savepoint; throws when SQLite cannot.
  void Release();

private:
  SqliteDatabase &m_db;
  bool m_released = false;
};

} // namespace qm
