/*
 * Wraps SQLite's C calls so that a failing open, prepare, bind or step becomes a SqliteException
 * and text travels as UTF-8. A database hands its connection to the statements it prepares; a
 * statement is bound, stepped, read by column and reset before new values are bound. GetTable runs
 * the steps itself and copies the rows, so its result outlives statement and connection.
 * Statements keep the raw connection pointer for error messages and change counts, which works
 * after Close because SQLite keeps the connection until the last of them is finalised. The
 * savepoint guard is plain SQL on the same connection.
 */
#include "platform/Sqlite.h"

#include "platform/File.h"

#include <sqlite3.h>

#include <iterator>
#include <utility>

namespace qm {

namespace {

// The connection's message describes its most recent failure, so this has to run before any other
// call on it. Without a connection only the general text for the code is available.
[[noreturn]] void ThrowFrom(sqlite3 *db, int rc) {
  const char *message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw SqliteException(rc, message != nullptr ? message : "");
}

[[noreturn]] void ThrowMisuse(const char *message) {
  throw SqliteException(SQLITE_MISUSE, message);
}

// Read as UTF-8 and decoded here: SQLite's own conversion to UTF-16 passes some invalid bytes
// through as characters, ours makes each invalid sequence U+FFFD.
CString ColumnTextOf(sqlite3_stmt *stmt, int column) {
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
  if (text == nullptr)
    return CString();
  // Asked for after the text: sqlite3_column_text may convert the value, and the count is then
  // that of the converted form.
  const int bytes = sqlite3_column_bytes(stmt, column);
  return FromUtf8(std::string_view(text, static_cast<std::size_t>(bytes)));
}

} // namespace

const char *SqliteCodeName(int code) {
  static constexpr const char *kNames[] = {
      "SQLITE_OK",       "SQLITE_ERROR",     "SQLITE_INTERNAL", "SQLITE_PERM",
      "SQLITE_ABORT",    "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",
      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",    "SQLITE_CORRUPT",
      "SQLITE_NOTFOUND", "SQLITE_FULL",      "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
      "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
      "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",    "SQLITE_AUTH",
      "SQLITE_FORMAT",   "SQLITE_RANGE",     "SQLITE_NOTADB"};
  // The table is indexed by the codes themselves.
  static_assert(SQLITE_NOTADB == 26 && std::size(kNames) == 27);
  // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff = 19, the entry SQLITE_CONSTRAINT. The mask also turns a negative code into 0 to
  // 255, so -1 becomes 255, past the table, and cannot index before it.
  const int primary = code & 0xff;
  return primary < static_cast<int>(std::size(kNames)) ? kNames[primary] : "UNKNOWN_ERROR";
}

SqliteException::SqliteException(int code, const std::string &message)
    : std::runtime_error(message), m_code(code) {}

CString SqliteException::Message() const {
  return FromUtf8(what());
}

// The source is left with null pointers, so exactly one object finalises the statement. A
// moved-from statement has no columns and throws on Step.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept {
  // Self-assignment would otherwise finalise the statement and then keep the dead pointer.
  if (this != &other) {
    sqlite3_finalize(m_stmt);
    m_db = std::exchange(other.m_db, nullptr);
    m_stmt = std::exchange(other.m_stmt, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(m_stmt);
}

// On a moved-from statement SQLite answers a bind with SQLITE_MISUSE; m_db is null then, and
// ThrowFrom uses the general text.
void SqliteStatement::CheckBind(int rc) const {
  if (rc != SQLITE_OK)
    ThrowFrom(m_db, rc);
}

void SqliteStatement::CheckColumn(int column) const {
  if (m_stmt == nullptr)
    ThrowMisuse("statement is not prepared");
  // The width is known from compiling, so this passes before the first Step too; it does not tell
  // whether a row is ready.
  if (column < 0 || column >= sqlite3_column_count(m_stmt))
    throw SqliteException(SQLITE_RANGE, "column index out of range");
}

void SqliteStatement::Bind(int index, int value) {
  CheckBind(sqlite3_bind_int(m_stmt, index, value));
}

void SqliteStatement::Bind(int index, std::int64_t value) {
  CheckBind(sqlite3_bind_int64(m_stmt, index, value));
}

void SqliteStatement::Bind(int index, double value) {
  CheckBind(sqlite3_bind_double(m_stmt, index, value));
}

void SqliteStatement::Bind(int index, const CString &value) {
  // The UTF-8 text is a temporary that ends with this statement. SQLITE_TRANSIENT in the overload
  // called makes SQLite take its own copy.
  Bind(index, std::string_view(ToUtf8(value)));
}

void SqliteStatement::Bind(int index, std::string_view utf8) {
  CheckBind(
      sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::BindBlob(int index, const void *data, std::size_t size) {
  // A null pointer would bind NULL; an empty blob stays an empty blob.
  static const char empty = 0;
  CheckBind(
      sqlite3_bind_blob64(m_stmt, index, data != nullptr ? data : &empty, size, SQLITE_TRANSIENT));
}

void SqliteStatement::BindNull(int index) {
  CheckBind(sqlite3_bind_null(m_stmt, index));
}

int SqliteStatement::ParameterIndex(const char *name) const {
  const int index = sqlite3_bind_parameter_index(m_stmt, name);
  // Parameters are numbered from 1, which leaves 0 to mean that the name is unknown.
  if (index == 0)
    throw SqliteException(SQLITE_RANGE, std::string("no such parameter: ") + name);
  return index;
}

bool SqliteStatement::Step() {
  if (m_stmt == nullptr)
    ThrowMisuse("statement is not prepared");
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  // The step's error is also kept by the statement until reset; report it, then reset so the
  // statement can be run again.
  const std::string message = sqlite3_errmsg(m_db);
  // Read before the reset along with the message, since both belong to the connection and later
  // calls on it may replace them.
  const int code = sqlite3_extended_errcode(m_db);
  sqlite3_reset(m_stmt);
  throw SqliteException(code, message);
}

int SqliteStatement::Execute() {
  while (Step()) {
  }
  // The count belongs to the connection and is set by INSERT, UPDATE and DELETE; after any other
  // statement it is still that of an earlier one.
  return sqlite3_changes(m_db);
}

void SqliteStatement::Reset() {
  // The code sqlite3_reset returns only repeats a failure of the last step, which Step has already
  // thrown.
  if (m_stmt != nullptr)
    sqlite3_reset(m_stmt);
}

void SqliteStatement::ClearBindings() {
  // SQLite treats an unbound parameter as NULL, so after this a parameter left out no longer
  // carries the value of the run before.
  if (m_stmt != nullptr)
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::ColumnCount() const {
  return m_stmt != nullptr ? sqlite3_column_count(m_stmt) : 0;
}

CString SqliteStatement::ColumnName(int column) const {
  CheckColumn(column);
  return CString(static_cast<const char16_t *>(sqlite3_column_name16(m_stmt, column)));
}

int SqliteStatement::ColumnIndex(const CString &name) const {
  const int count = ColumnCount();
  for (int column = 0; column < count; ++column) {
    // The first match wins: for SELECT 1 AS a, 2 AS a the name a gives column 0.
    if (name == static_cast<const char16_t *>(sqlite3_column_name16(m_stmt, column)))
      return column;
  }
  throw SqliteException(SQLITE_RANGE, "no such column: " + ToUtf8(name));
}

int SqliteStatement::ColumnType(int column) const {
  CheckColumn(column);
  // Ask for the type before reading the value as another one: after a conversion SQLite no longer
  // vouches for the type it reports.
  return sqlite3_column_type(m_stmt, column);
}

bool SqliteStatement::IsNull(int column) const {
  return ColumnType(column) == SQLITE_NULL;
}

int SqliteStatement::GetInt(int column) const {
  CheckColumn(column);
  return sqlite3_column_int(m_stmt, column);
}

std::int64_t SqliteStatement::GetInt64(int column) const {
  CheckColumn(column);
  return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::GetDouble(int column) const {
  CheckColumn(column);
  return sqlite3_column_double(m_stmt, column);
}

CString SqliteStatement::GetText(int column) const {
  CheckColumn(column);
  return ColumnTextOf(m_stmt, column);
}

std::vector<std::uint8_t> SqliteStatement::GetBlob(int column) const {
  CheckColumn(column);
  const auto *data = static_cast<const std::uint8_t *>(sqlite3_column_blob(m_stmt, column));
  const int size = sqlite3_column_bytes(m_stmt, column);
  // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both come back
  // empty; IsNull tells them apart.
  if (data == nullptr)
    return {};
  return std::vector<std::uint8_t>(data, data + size);
}

const CString &SqliteTable::ColumnName(int column) const {
  if (column < 0 || column >= ColumnCount())
    throw SqliteException(SQLITE_RANGE, "column index out of range");
  return m_columns[column];
}

int SqliteTable::ColumnIndex(const CString &name) const {
  for (int column = 0; column < ColumnCount(); ++column) {
    if (m_columns[column] == name)
      return column;
  }
  return -1;
}

const std::optional<CString> &SqliteTable::Cell(int row, int column) const {
  // The range check behind IsNull and GetText. The reference returned points into m_rows and lasts
  // no longer than the table.
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
    throw SqliteException(SQLITE_RANGE, "cell out of range");
  return m_rows[row][column];
}

bool SqliteTable::IsNull(int row, int column) const {
  return !Cell(row, column).has_value();
}

CString SqliteTable::GetText(int row, int column) const {
  const std::optional<CString> &cell = Cell(row, column);
  return cell ? *cell : CString();
}

CString SqliteTable::GetText(int row, const CString &column) const {
  const int index = ColumnIndex(column);
  // The table's ColumnIndex answers -1 where the statement's throws, so the miss becomes an
  // exception here, with the column's name in it.
  if (index < 0)
    throw SqliteException(SQLITE_RANGE, "no such column: " + ToUtf8(column));
  return GetText(row, index);
}

SqliteDatabase::~SqliteDatabase() {
  Close();
}

void SqliteDatabase::Open(const CString &path) {
  // Closed first, so a failed Open leaves no connection at all rather than the earlier one.
  Close();
  sqlite3 *db = nullptr;
  const std::string file = NativePath(path).string();
  const int rc =
      sqlite3_open_v2(file.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // A failed open usually still yields a handle. It holds the message, which is copied before the
  // handle is closed.
  if (rc != SQLITE_OK) {
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw SqliteException(rc, message);
  }
  // Codes from binding and preparing are extended from here on, so a caller comparing with a
  // primary code has to mask with 0xff.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  m_db = db;
}

void SqliteDatabase::Close() {
  if (m_db != nullptr) {
    // Statements still alive keep the connection until they are finalised.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
}

sqlite3 *SqliteDatabase::Handle() const {
  if (m_db == nullptr)
    ThrowMisuse("database is not open");
  return m_db;
}

int SqliteDatabase::Exec(const CString &sql) {
  sqlite3 *db = Handle();
  const std::string text = ToUtf8(sql);
  char *error = nullptr;
  // Stops at the first statement that fails; those before it stay in effect unless a transaction
  // or savepoint covers them.
  const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // SQLite allocated this text, so it is copied before being freed.
    const std::string message = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw SqliteException(sqlite3_extended_errcode(db), message);
  }
  return sqlite3_changes(db);
}

SqliteStatement SqliteDatabase::Prepare(const CString &sql) {
  sqlite3 *db = Handle();
  sqlite3_stmt *stmt = nullptr;
  const std::string text = ToUtf8(sql);
  // The length includes the terminating NUL, which spares SQLite a copy of the text. No tail is
  // asked for, so text after the first statement is ignored.
  const int rc =
      sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()) + 1, &stmt, nullptr);
  if (rc != SQLITE_OK)
    ThrowFrom(db, rc);
  // Blank text or a lone comment compiles without an error but yields no statement.
  if (stmt == nullptr)
    throw SqliteException(SQLITE_MISUSE, "empty statement");
  return SqliteStatement(db, stmt);
}

SqliteTable SqliteDatabase::GetTable(const CString &sql) {
  SqliteStatement statement = Prepare(sql);
  return GetTable(statement);
}

SqliteTable SqliteDatabase::GetTable(SqliteStatement &statement) {
  SqliteTable table;
  // Names are read before the first Step, so a query without rows still gives a table with its
  // columns.
  const int count = statement.ColumnCount();
  for (int column = 0; column < count; ++column)
    table.m_columns.push_back(statement.ColumnName(column));
  while (statement.Step()) {
    std::vector<std::optional<CString>> row;
    row.reserve(count);
    for (int column = 0; column < count; ++column) {
      // The type is tested before ColumnTextOf can convert the value. NULL becomes an empty
      // optional, distinct from empty text.
      if (sqlite3_column_type(statement.m_stmt, column) == SQLITE_NULL)
        row.emplace_back();
      else
        row.emplace_back(ColumnTextOf(statement.m_stmt, column));
    }
    table.m_rows.push_back(std::move(row));
  }
  return table;
}

std::int64_t SqliteDatabase::LastInsertRowId() const {
  return sqlite3_last_insert_rowid(Handle());
}

int SqliteDatabase::Changes() const {
  return sqlite3_changes(Handle());
}

CString QuoteIdentifier(const CString &name) {
  if (name.View().find(u'\0') != std::u16string_view::npos)
    ThrowMisuse("an identifier cannot hold a NUL character");
  CString quoted = name;
  quoted.Replace(u"\"", u"\"\"");
  return u'"' + quoted + u'"';
}

bool SameIdentifier(const CString &a, const CString &b) {
  if (a.GetLength() != b.GetLength())
    return false;
  auto fold = [](char16_t c) {
    // Only a to z are shifted, q (113) to Q (81) for instance, so ä and Ä stay different.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  };
  for (int i = 0; i < a.GetLength(); ++i) {
    if (fold(a[i]) != fold(b[i]))
      return false;
  }
  return true;
}

SqliteSavepoint::SqliteSavepoint(SqliteDatabase &db) : m_db(db) {
  // Nested guards share this name: SQLite resolves it to the newest savepoint, so guards must end
  // in the reverse of their order of creation, as nested scopes do. Outside a transaction the
  // savepoint starts one.
  m_db.Exec(u"SAVEPOINT qm_savepoint");
}

SqliteSavepoint::~SqliteSavepoint() {
  if (m_released)
    return;
  try {
    // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it and, for
    // an outermost one, ends the transaction.
    m_db.Exec(u"ROLLBACK TO qm_savepoint; RELEASE qm_savepoint");
  } catch (const SqliteException &) {
    // A destructor cannot report; SQLite has already rolled the transaction back when it
    // refuses the rollback (an I/O error or a closed connection).
  }
}

void SqliteSavepoint::Release() {
  m_db.Exec(u"RELEASE qm_savepoint");
  // Set only once RELEASE has succeeded; if it throws, the destructor still rolls back.
  m_released = true;
}

} // namespace qm
