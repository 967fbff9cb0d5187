/*
 * Keeps the one connection to the instructor database and runs every statement on it.
 * OpenInstructorDatabase builds the path, has the file created if needed, stores the path in
 * g_path and opens it. Queries and statement groups first check that the connection is open, and a
 * failure travels up as SqliteException until WithInstructorDatabase turns it into a message box.
 * The connection and the path are globals without a lock of their own.
 */
#include "tutorbay/InstructorDatabase.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "sdk/quillmar/QmrApi.h"

#include <filesystem>
#include <string>

namespace tutorbay {

namespace {

qm::SqliteDatabase g_database;
CString g_path;

// The tables in the order they are made; the seed row goes in after watcher_category_list.
const char16_t *const kSchema[] = {
    u"CREATE TABLE trigger_list (Name VARCHAR2 NOT NULL, Description VARCHAR2, "
    u"condition_left VARCHAR2, condition_symbol VARCHAR2, condition_right VARCHAR2, "
    u"command_type VARCHAR2, variable VARCHAR2, malfunction_category VARCHAR2, "
    u"malfunction_name VARCHAR2, delay VARCHAR2, duration VARCHAR2, setvalue VARCHAR2, "
    u"initial VARCHAR2, final VARCHAR2)",
    u"CREATE TABLE malfunction_category (name VARCHAR2 NOT NULL, description VARCHAR2)",
    u"CREATE TABLE scenario_category_list (category VARCHAR2 NOT NULL)",
    u"CREATE TABLE scenario_list (category VARCHAR2 NOT NULL, name VARCHAR2 NOT NULL, "
    u"description VARCHAR2)",
    u"CREATE TABLE malfunction_function_list (category VARCHAR2 NOT NULL, name VARCHAR2 NOT "
    u"NULL, description VARCHAR2, function_type VARCHAR2, recover VARCHAR2, variable VARCHAR2, "
    u"delay VARCHAR2, duration VARCHAR2, setvalue VARCHAR2, initial VARCHAR2, final VARCHAR2, "
    u"unit VARCHAR2, min_value VARCHAR2, max_value VARCHAR2, show_true VARCHAR2, show_false "
    u"VARCHAR2)",
    u"CREATE TABLE command_list (category VARCHAR2 NOT NULL, scenario VARCHAR2 NOT NULL, "
    u"order_num VARCHAR2 NOT NULL, start_time VARCHAR2 NOT NULL, description VARCHAR2, "
    u"command_type VARCHAR2, variable VARCHAR2, setvalue_type VARCHAR2, setvalue VARCHAR2, "
    u"duration VARCHAR2, initial VARCHAR2, final VARCHAR2, trigger_name VARCHAR2, "
    u"malfunction_category VARCHAR2, malfunction_function_name VARCHAR2)",
    u"CREATE TABLE snap_reset_configuration (num INTEGER NOT NULL, variable VARCHAR2, "
    u"description VARCHAR2)",
    u"CREATE TABLE snap_reset_list (num INTEGER NOT NULL, time DATETEXT NOT NULL DEFAULT "
    u"(DATETIME('NOW', 'LOCALTIME')), description VARCHAR2, variable1 VARCHAR2, variable2 "
    u"VARCHAR2, variable3 VARCHAR2, variable4 VARCHAR2)",
    u"CREATE TABLE watcher_category_list (category VARCHAR2 NOT NULL)",
    u"INSERT INTO watcher_category_list (category) VALUES ('default')",
    u"CREATE TABLE watcher_list (category VARCHAR2 NOT NULL, watcher_name VARCHAR2, windowpos "
    u"VARCHAR2)",
    u"CREATE TABLE watcher (category VARCHAR2 NOT NULL, watcher_name VARCHAR2, variable_id "
    u"VARCHAR2)",
};

// The project's path as this system names it: its separators are backslashes.
std::filesystem::path LocalPath(const CString &path) {
  // With backslashes left in, "db\instructor.db" would be a single file name here, and parent_path
  // would not give the "db" folder.
  std::string text = qm::Utf16ToUtf8(path.View());
  for (char &c : text)
    if (c == '\\')
      c = '/';
  return std::filesystem::path(text);
}

bool FileExists(const CString &path) {
  // The error_code overload makes an unreadable or missing path count as no file instead of
  // throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(LocalPath(path), error);
}

void RequireOpen() {
  if (!g_database.IsOpen())
    throw qm::SqliteException(kDatabaseNotOpen, "Database not open");
}

// SQLite's primary result code: the messages name the kind of failure, not its variant.
int PrimaryCode(int code) {
  // The low byte of an extended code is its primary code: 1299 & 0xff gives 19. The code 1000 is
  // not SQLite's and must skip the mask, which would turn it into 232.
  return code == kDatabaseNotOpen ? code : code & 0xff;
}

const char *ErrorCodeName(int code) {
  return code == kDatabaseNotOpen ? "CPPSQLITE_ERROR" : qm::SqliteCodeName(code);
}

} // namespace

void OpenInstructorDatabase() {
  CString path;
  // No separator is added before "db", so the project path has to end with one.
  path.Format(u"%sdb\\instructor.db", qmrGetProjectPath());
  std::error_code error;
  // Creation is tried only if the folder exists; without it OpenDatabaseFile finds no file and
  // leaves the connection closed.
  if (!FileExists(path) && std::filesystem::is_directory(LocalPath(path).parent_path(), error))
    CreateInstructorDatabase(path);
  // The path is stored even when no file was made, and OpenDatabaseFile reads it from here.
  g_path = path;
  OpenDatabaseFile();
}

bool CreateInstructorDatabase(const CString &path) {
  std::error_code error;
  if (std::filesystem::exists(LocalPath(path), error))
    return false;
  g_database.Open(path);
  // The whole schema and its seed row form one unit, which takes effect with Release; a statement
  // that throws leaves before that.
  qm::SqliteSavepoint savepoint(g_database);
  for (const char16_t *statement : kSchema)
    g_database.Exec(statement);
  savepoint.Release();
  return true;
}

bool OpenDatabaseFile() {
  // This check has to come first, because opening a missing path would make a new file without the
  // schema, as CreateInstructorDatabase relies on Open to make its file.
  if (!FileExists(g_path)) {
    g_database.Close();
    return false;
  }
  g_database.Open(g_path);
  return true;
}

void CloseInstructorDatabase() {
  g_database.Close();
}

bool IsInstructorDatabaseOpen() {
  return g_database.IsOpen();
}

const CString &InstructorDatabasePath() {
  return g_path;
}

qm::SqliteTable RunInstructorQuery(const CString &sql, const std::vector<CString> &values) {
  // Checked before Prepare, so a closed connection gives code 1000 and its own message.
  RequireOpen();
  qm::SqliteStatement statement = g_database.Prepare(sql);
  // SQLite numbers its parameters from 1, so values[0] goes to the first question mark.
  for (std::size_t i = 0; i < values.size(); ++i)
    statement.Bind(static_cast<int>(i) + 1, values[i]);
  return g_database.GetTable(statement);
}

void RunInstructorStatements(const std::vector<InstructorStatement> &statements) {
  RequireOpen();
  qm::SqliteSavepoint savepoint(g_database);
  // The rows of each statement are dropped. The first one that throws skips Release, and the
  // earlier ones are undone with it.
  for (const InstructorStatement &statement : statements)
    RunInstructorQuery(statement.sql, statement.values);
  savepoint.Release();
}

CString DatabaseErrorText(const qm::SqliteException &error) {
  CString text;
  // The name and the number both come from the primary code, while the message is SQLite's own
  // text for the exact failure.
  const int code = PrimaryCode(error.Code());
  text.Format(u"error : %s[%d]: %s", CString(qm::Utf8ToUtf16(ErrorCodeName(code))), code,
              error.Message());
  return text;
}

// Only SqliteException is handled; any other exception from work passes through to the caller.
bool WithInstructorDatabase(const std::function<void()> &work) {
  try {
    work();
    return true;
  } catch (const qm::SqliteException &error) {
    qm::MessageBox(DatabaseErrorText(error));
    return false;
  }
}

} // namespace tutorbay
