// Opening the data database, its kinds, reports and the helpers the other sections share.
#include "sdk/db/DBConnector.h"

#include "platform/File.h"
#include "sdk/core/DateTimeText.h"
#include "sdk/db/DBProjectServices.h"

#include <string_view>

namespace {

// These run in one savepoint, and only for a file that did not exist before. None has IF NOT
// EXISTS, so running them on a file that already holds the tables would fail.
const char16_t *const kCreateStatements[] = {
    u"CREATE TABLE USER_INFO (USERID char not null, NAME char, PASSWORD char, ADMIN char);",
    u"CREATE TABLE SLAVE_DEVICE_LIST (DEVICE_NAME char not null, DEVICE_KEY char, OWNER char, "
    u"DESCRIPTION char);",
    u"CREATE TABLE DATA_TABLE (SYSID char not null, PAGENAME char, MODE char(16), TYPE char(16) "
    u"not null, TAGID char(255) not null, VARIABLE char(255) not null, VALUE char, HISTORY char, "
    u"DESCRIPTION char(255));",
    u"CREATE TABLE LOG_HISTORY (TIME DATETIME not null, MESSAGE char);",
    u"CREATE TABLE FAVORITES (NAME char not null, TYPE char, CHART_TYPE char, USERID char);",
};

} // namespace

// The code is the position in kNames, so the order of the names is part of the contract: "bool"
// stands fourth and gives 3.
int TypeCodeFromName(const CString &name) {
  static const char16_t *const kNames[] = {u"int",  u"float",  u"double",
                                           u"bool", u"string", u"struct"};
  for (int code = 0; code < 6; ++code) {
    if (name == kNames[code])
      return code;
  }
  return -1;
}

// The text has fixed-width fields from year down to millisecond, so comparing two stamps as text
// also orders them by time. The BETWEEN and ORDER BY on TIME depend on this.
CString FormatDBTime(std::uint64_t time) {
  return FileTimeToDateTimeText(static_cast<qm::FileTime>(time));
}

// "@Line.a.b" gives "HISTORY_Line_a_b". Two ids can give one table: "@A.b_c" and "@A_b.c" both
// become "HISTORY_A_b_c", which is why callers check for another owner before they create or drop.
CString HistoryTableName(const CString &tagId) {
  CString name = u"HISTORY_" + tagId.Mid(1);
  name.Replace(u'.', u'_');
  return name;
}

CDBConnector::CDBConnector(CDBProjectServices &project) : m_project(project) {}

CDBConnector::~CDBConnector() = default;

void CDBConnector::SetDatabaseKind(const CString &text) {
  CString kind = text;
  kind.Trim();
  kind.MakeLower();
  std::lock_guard lock(m_mutex);
  if (kind == u"mongodb")
    m_kind = kMongoDB;
  else if (kind == u"mssql")
    m_kind = kMsSql;
  else if (kind == u"oracle")
    m_kind = kOracle;
  else
    m_kind = kSqlite;
}

int CDBConnector::GetDatabaseKind() const {
  std::lock_guard lock(m_mutex);
  return m_kind;
}

bool CDBConnector::Open(const CString &path) {
  // GetDatabaseKind and CreateTables each lock m_mutex, which is not recursive, so Open must not
  // hold it while calling them.
  if (GetDatabaseKind() != kSqlite) {
    std::lock_guard lock(m_mutex);
    m_opened = false;
    return false;
  }
  const bool opened = CreateTables(path);
  std::lock_guard lock(m_mutex);
  m_opened = opened;
  return opened;
}

bool CDBConnector::CreateTables(const CString &path) {
  std::lock_guard lock(m_mutex);
  return Guarded(false, [&] {
    // This has to be asked before the open, because opening creates a missing file and the answer
    // would then be true every time.
    const bool exists = qm::FileExists(path);
    m_db.Open(path);
    if (!exists) {
      qm::SqliteSavepoint savepoint(m_db);
      for (const char16_t *statement : kCreateStatements)
        m_db.Exec(statement);
      savepoint.Release();
    }
    return true;
  });
}

bool CDBConnector::IsOpened() const {
  std::lock_guard lock(m_mutex);
  return m_opened;
}

CString CDBConnector::GetResultText() const {
  std::lock_guard lock(m_mutex);
  return m_resultText;
}

std::vector<CString> CDBConnector::GetTableRows() const {
  std::lock_guard lock(m_mutex);
  return m_tableRows;
}

void CDBConnector::ReportError(const qm::SqliteException &error) {
  Report(u"error : " + error.Message());
}

void CDBConnector::Report(const CString &message) {
  m_project.ReportMessage(message, CString());
}

// The name is bound as a value, so it needs no quoting here. The stored spelling comes back, and
// callers quote that for their own statements.
std::optional<CString> CDBConnector::FindTable(const CString &name) {
  qm::SqliteStatement select = m_db.Prepare(
      u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE;");
  select.Bind(1, name);
  if (!select.Step())
    return std::nullopt;
  return select.GetText(0);
}

// SQLite numbers parameters from 1, so the first value goes to index 1. A query that yields no row
// counts as 0.
std::int64_t CDBConnector::Count(const CString &sql, std::initializer_list<CString> values) {
  qm::SqliteStatement count = m_db.Prepare(sql);
  int index = 1;
  for (const CString &value : values)
    count.Bind(index++, value);
  return count.Step() ? count.GetInt64(0) : 0;
}

// Ordering by cid keeps the columns in table order. An unknown table gives an empty list and no
// error.
std::vector<CString> CDBConnector::TableColumns(const CString &table) {
  qm::SqliteStatement select = m_db.Prepare(u"SELECT name FROM pragma_table_info(?) ORDER BY cid;");
  select.Bind(1, table);
  std::vector<CString> columns;
  while (select.Step())
    columns.push_back(select.GetText(0));
  return columns;
}

void CDBConnector::DropTable(const CString &table) {
  // No table is named with a NUL, so such a name has none to drop.
  if (table.View().find(u'\0') != std::u16string_view::npos)
    return;
  // SQLite drops a table's indexes along with it, so the TIME index of a history table needs no
  // statement of its own.
  m_db.Exec(u"DROP TABLE IF EXISTS " + qm::QuoteIdentifier(table) + u";");
}
