// The web server's table queries and favourites.
#include "sdk/core/JsonBuilder.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBWebClause.h"

namespace {

// ResolveWebTable returns these spellings, and the exact comparisons with table names further down
// rely on them.
const char16_t *const kFixedTables[] = {u"USER_INFO", u"SLAVE_DEVICE_LIST", u"DATA_TABLE",
                                        u"LOG_HISTORY", u"FAVORITES"};

// The prefix has eight characters. A shorter name is compared whole and does not match.
bool IsHistoryTable(const CString &name) {
  return qm::SameIdentifier(name.Left(8), u"HISTORY_");
}

// The names in double quotes, joined by commas.
CString QuotedList(const std::vector<CString> &names) {
  // For TIME and MESSAGE the result is "TIME","MESSAGE": the inside of a JSON array without its
  // brackets. No names give an empty text.
  CString list;
  for (const CString &name : names) {
    if (!list.IsEmpty())
      list += u',';
    list += u'"' + CJsonBuilder::Escape(name) + u'"';
  }
  return list;
}

} // namespace

// Admits the fixed tables and those named HISTORY_..., and returns the stored spelling whatever
// case the request used. Other names, sqlite_master among them, give nullopt and so never reach an
// SQL text.
std::optional<CString> CDBConnector::ResolveWebTable(const CString &name) {
  for (const char16_t *fixed : kFixedTables) {
    if (qm::SameIdentifier(name, fixed))
      return CString(fixed);
  }
  if (!IsHistoryTable(name))
    return std::nullopt;
  return FindTable(name);
}

std::vector<CString> CDBConnector::WebColumns(const CString &table) {
  // Expects a name that has been through ResolveWebTable. The comparison below is exact, so
  // "user_info" passed in directly would keep its PASSWORD column.
  std::vector<CString> columns = TableColumns(table);
  // Password hashes are never shown, counted or searched.
  if (table == u"USER_INFO")
    std::erase_if(columns, [](const CString &column) { return column == u"PASSWORD"; });
  return columns;
}

// Levels are 1 for "admin", 2 for "user" and 3 for everyone else, including unknown ids. Takes no
// lock; the callers hold m_mutex, which guards the two members set here.
int CDBConnector::LookUpLevel(const CString &userId) {
  m_lastUserId = userId;
  // Set before the query, so that a missing row, another text or a failing query leaves the lowest
  // level and not that of the previous user.
  m_userLevel = 3;
  if (userId == u"none")
    return m_userLevel;
  qm::SqliteStatement select = m_db.Prepare(u"SELECT ADMIN FROM USER_INFO WHERE USERID = ?;");
  select.Bind(1, userId);
  if (select.Step()) {
    const CString level = select.GetText(0);
    if (level == u"admin")
      m_userLevel = 1;
    else if (level == u"user")
      m_userLevel = 2;
  }
  return m_userLevel;
}

// Returns nothing; the level is fetched with GetLastUserLevel. SelectUserTable, DeleteTableRow and
// GetTableList can change it in between, since they look up levels too.
void CDBConnector::GetUserLevel(const CString &userId) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] { LookUpLevel(userId); });
}

int CDBConnector::GetLastUserLevel() const {
  std::lock_guard lock(m_mutex);
  return m_userLevel;
}

// Appends to names; an unknown table adds nothing and is not reported.
void CDBConnector::GetColumnNames(std::vector<CString> &names, const CString &table) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    if (const std::optional<CString> stored = ResolveWebTable(table)) {
      const std::vector<CString> columns = WebColumns(*stored);
      names.insert(names.end(), columns.begin(), columns.end());
    }
  });
}

// Leaves the column list in m_resultText. An unknown table still returns 1, with an empty text.
int CDBConnector::SelectTable(const CString &table) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return 0;
  return Guarded(0, [&] {
    const std::optional<CString> stored = ResolveWebTable(table);
    m_resultText = stored ? QuotedList(WebColumns(*stored)) : CString();
    return 1;
  });
}

// Leaves the rows in m_tableRows and the number of columns in m_resultText. The order is: resolve
// the table, decide which rows the user may see, parse the option, then build, bind and run one
// SELECT.
int CDBConnector::SelectUserTable(const CString &userId, const CString &table,
                                  const CString &option) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return 0;
  return Guarded(0, [&] {
    // Emptied first, so that a refused request does not leave the rows of an earlier one behind.
    m_tableRows.clear();
    m_resultText = u"0";
    const std::optional<CString> stored = ResolveWebTable(table);
    if (!stored)
      return 0;
    const std::vector<CString> columns = WebColumns(*stored);
    m_resultText.Format(u"%d", static_cast<int>(columns.size()));
    // The rows the user may see: a condition bound to the user id, and whether the option
    // applies.
    CString userColumn;
    bool applyOption = true;
    if (*stored == u"SLAVE_DEVICE_LIST") {
      // Level 1 sees all devices, level 2 those it owns, and level 3 is refused.
      const int level = LookUpLevel(userId);
      if (level == 3)
        return 0;
      if (level == 2)
        userColumn = u"OWNER";
      applyOption = false;
    } else if (*stored == u"USER_INFO") {
      if (LookUpLevel(userId) != 1)
        return 0;
    } else if (*stored == u"FAVORITES") {
      // Favourites are narrowed to the user whatever the level, so an administrator also gets just
      // their own.
      userColumn = u"USERID";
    }
    // The device list answers by owner alone, whatever the option holds.
    CDBWebClause clause;
    // The option may name the columns passed here and no others; as PASSWORD is not among them, a
    // condition on it is refused.
    if (applyOption && !clause.Parse(option, columns, CDBWebClause::Form::Query))
      return 0;
    CString sql = u"SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
      sql += (i == 0 ? u"" : u", ") + qm::QuoteIdentifier(columns[i]);
    sql += u" FROM " + qm::QuoteIdentifier(*stored);
    // The user's condition comes first, so its placeholder is number 1. For FAVORITES the text
    // starts with WHERE USERID = ?, and the option's conditions follow after AND.
    CString where = userColumn.IsEmpty() ? CString() : userColumn + u" = ?";
    if (applyOption && !clause.Conditions().IsEmpty())
      where += (where.IsEmpty() ? u"" : u" AND ") + clause.Conditions();
    if (!where.IsEmpty())
      sql += u" WHERE " + where;
    if (applyOption)
      sql += clause.Tail();
    qm::SqliteStatement select = m_db.Prepare(sql + u";");
    // Follows the order of the placeholders: with a user condition the id takes 1 and the option's
    // values start at 2, without one they start at 1.
    int next = 1;
    if (!userColumn.IsEmpty())
      select.Bind(next++, userId);
    if (applyOption)
      clause.Bind(select, next);
    // Collected here and moved over at the end, so a query that fails halfway leaves m_tableRows
    // empty.
    std::vector<CString> rows;
    while (select.Step()) {
      CString row;
      for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        if (column > 0)
          row += u',';
        row += u'"' + CJsonBuilder::Escape(select.GetText(column)) + u'"';
      }
      rows.push_back(row);
    }
    m_tableRows = std::move(rows);
    return 1;
  });
}

// Needs level 1, looked up anew for each call. The result 1 says that the statement ran, not that
// a row matched.
int CDBConnector::DeleteTableRow(const CString &userId, const CString &table,
                                 const CString &condition) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite || userId.IsEmpty())
    return 0;
  return Guarded(0, [&] {
    if (LookUpLevel(userId) != 1)
      return 0;
    const std::optional<CString> stored = ResolveWebTable(table);
    if (!stored)
      return 0;
    CDBWebClause clause;
    // The Deletion form differs from the Query form used for selecting: a LIMIT, for example, is
    // refused here, and no Tail is appended below.
    if (!clause.Parse(condition, WebColumns(*stored), CDBWebClause::Form::Deletion))
      return 0;
    CString sql = u"DELETE FROM " + qm::QuoteIdentifier(*stored);
    if (!clause.Conditions().IsEmpty())
      sql += u" WHERE " + clause.Conditions();
    qm::SqliteStatement remove = m_db.Prepare(sql + u";");
    clause.Bind(remove, 1);
    remove.Execute();
    return 1;
  });
}

// Leaves the names in m_resultText. The history list does not depend on the level; the other one
// does, and level 3 gets an empty list with the result 1.
int CDBConnector::GetTableList(const CString &userId, bool history) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite || userId.IsEmpty())
    return 0;
  return Guarded(0, [&] {
    std::vector<CString> tables;
    if (history) {
      qm::SqliteStatement select =
          m_db.Prepare(u"SELECT name FROM sqlite_master WHERE type = 'table';");
      while (select.Step()) {
        const CString name = select.GetText(0);
        if (IsHistoryTable(name))
          tables.push_back(name);
      }
    } else {
      const int level = LookUpLevel(userId);
      if (level == 1)
        tables.emplace_back(u"USER_INFO");
      if (level == 1 || level == 2) {
        tables.emplace_back(u"SLAVE_DEVICE_LIST");
        tables.emplace_back(u"DATA_TABLE");
        tables.emplace_back(u"LOG_HISTORY");
      }
    }
    m_resultText = QuotedList(tables);
    return 1;
  });
}

// Keeps one row per item and user: storing an item again changes its type and chart type. Without
// SQLite the answer is 1, unlike the 0 of the other calls here.
int CDBConnector::SetFavorite(const CString &userId, const CString &item, const CString &type,
                              const CString &chartType) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return 1;
  if (userId.IsEmpty())
    return 0;
  return Guarded(0, [&] {
    const bool stored =
        Count(u"SELECT count(*) FROM FAVORITES WHERE NAME = ? AND USERID = ?;", {item, userId}) > 0;
    // Both statements have their placeholders in the order type, chart type, name, user id, so the
    // four binds below serve either. Keep that order when changing one of them.
    qm::SqliteStatement store =
        m_db.Prepare(!stored ? u"INSERT INTO FAVORITES (TYPE, CHART_TYPE, NAME, USERID) "
                               u"VALUES (?, ?, ?, ?);"
                             : u"UPDATE FAVORITES SET TYPE = ?, CHART_TYPE = ? "
                               u"WHERE NAME = ? AND USERID = ?;");
    store.Bind(1, type);
    store.Bind(2, chartType);
    store.Bind(3, item);
    store.Bind(4, userId);
    store.Execute();
    return 1;
  });
}
