// Tag rows of DATA_TABLE, each with its history table.
#include "sdk/core/Dimension.h"
#include "sdk/db/DBConnector.h"

#include <memory>

namespace {

// A variable text split at its first "[" when that stands after the first character.
struct SplitVariable {
  // The text before the first bracket, or the whole text when there is no bracket or it comes
  // first.
  CString name;
  // Keeps the brackets, as in "[2][3]".
  CString dimension;
  int count = 0; // 0 without a dimension text
};

// "level[2][3]" has its bracket at 5 and gives "level", "[2][3]" and 6. "[x][2]" has it at 0, so
// the whole text becomes the name with count 0; cutting there would leave an empty name.
SplitVariable Split(const CString &variable) {
  const int bracket = variable.Find(u'[');
  if (bracket <= 0)
    return {variable, CString(), 0};
  const CString dimension = variable.Mid(bracket);
  return {variable.Left(bracket), dimension, CountArrayElements(dimension)};
}

// The id is built from the name without its dimension, so "level[2]" and "level[3]" of K1 both
// become "@K1.level" and cannot be two tags.
CString TagId(const CString &sysId, const CString &name) {
  CString tagId;
  tagId.Format(u"@%s.%s", sysId, name);
  return tagId;
}

// A tag id given with an element index names the whole tag.
CString WholeTagId(const CString &tagId) {
  // "@K1.level[3]" becomes "@K1.level"; an id without a bracket comes back unchanged.
  const int bracket = tagId.Find(u'[');
  return bracket > 0 ? tagId.Left(bracket) : tagId;
}

} // namespace

// Returns all matching rows rather than the first, because callers use the row count to tell a
// missing id from a duplicated one.
qm::SqliteTable CDBConnector::TagRows(const CString &tagId) {
  qm::SqliteStatement select = m_db.Prepare(u"SELECT * FROM DATA_TABLE WHERE TAGID = ?;");
  select.Bind(1, tagId);
  return m_db.GetTable(select);
}

// Adds to the map without clearing it, so an id that is already in it counts as a duplicate. Rows
// are walked by rowid, which makes the oldest row win both a repeated id and a shared history
// table.
void CDBConnector::LoadDataTable(DBDataMap &tags) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    // Read whole first: the walk creates indexes, which must not change the schema under a
    // running query.
    const qm::SqliteTable rows = m_db.GetTable(u"SELECT * FROM DATA_TABLE ORDER BY rowid;");
    // History table names already given to earlier tags of this load. Two different tag ids can
    // lead to the same table identifier; the later tag then loads with recording off.
    std::vector<CString> claimed;
    for (int row = 0; row < rows.RowCount(); ++row) {
      auto record = std::make_unique<DBDataStruct>();
      record->tagId = rows.GetText(row, u"TAGID");
      const CString variable = rows.GetText(row, u"VARIABLE");
      const SplitVariable split = Split(variable);
      record->sysId = rows.GetText(row, u"SYSID");
      // The key keeps the dimension text, "P.level[2][2]", while the variable field below holds
      // just "level".
      record->key = record->sysId + u"." + variable;
      record->variable = split.name;
      record->value = rows.GetText(row, u"VALUE");
      record->pageName = rows.GetText(row, u"PAGENAME");
      record->history = rows.GetText(row, u"HISTORY");
      record->description = rows.GetText(row, u"DESCRIPTION");
      record->type = TypeCodeFromName(rows.GetText(row, u"TYPE"));
      record->count = split.count;
      record->dimension = split.dimension;
      // Both calls get nothing but the record, so type, count, dimension and value have to be
      // filled in before them.
      CreateVariable(record.get());
      CreateOldVariable(record.get());
      // A duplicate is reported and its record freed by the unique_ptr on the way to the next row.
      if (tags.count(record->tagId) != 0) {
        Report(u"error : Exist Object TagId ; " + record->tagId);
        continue;
      }
      // The map now owns the record and the local pointer is empty, so the remaining steps go
      // through this reference.
      DBDataStruct &tag = *tags.emplace(record->tagId, std::move(record)).first->second;
      // The comparison is exact: a stored "TRUE" skips the table check and stays as it is.
      if (tag.history != u"true")
        continue;
      const CString table = HistoryTableName(tag.tagId);
      bool taken = false;
      for (const CString &name : claimed)
        taken = taken || qm::SameIdentifier(name, table);
      // A taken table is treated like a missing one, so both end in the same warning.
      const std::optional<CString> stored = taken ? std::nullopt : FindTable(table);
      if (!stored) {
        // Changes the record in memory; the row in DATA_TABLE keeps its "true".
        tag.history = u"false";
        Report(u"warning : history table set true " + tag.tagId +
               u", but history table not exist.");
        continue;
      }
      claimed.push_back(table);
      // Tables made before they had an index get it now; a table whose columns are not those
      // of a history table is reported and loads without one.
      Guarded([&] {
        // IF NOT EXISTS turns this into a no-op on later loads.
        m_db.Exec(u"CREATE INDEX IF NOT EXISTS " + qm::QuoteIdentifier(u"IDX_" + *stored) +
                  u" ON " + qm::QuoteIdentifier(*stored) + u" (TIME);");
      });
    }
  });
}

// Refuses an id that is already stored, then writes the row and, for history "true", an empty
// history table sized by the element count.
int CDBConnector::AddTagRow(const CString &sysId, const CString &pageName, const CString &type,
                            const CString &variable, const CString &value, const CString &mode,
                            const CString &history, const CString &description) {
  return RunCoded([&] {
    const SplitVariable split = Split(variable);
    const CString tagId = TagId(sysId, split.name);
    if (Count(u"SELECT count(*) FROM DATA_TABLE WHERE TAGID = ?;", {tagId}) > 0)
      return DB_EXIST_TAG;
    // Holds the row and its history table together; Release comes after both are done.
    qm::SqliteSavepoint savepoint(m_db);
    qm::SqliteStatement insert =
        m_db.Prepare(u"INSERT INTO DATA_TABLE (SYSID, PAGENAME, TYPE, TAGID, VARIABLE, VALUE, "
                     u"MODE, HISTORY, DESCRIPTION) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);");
    // The order has to match the column list of the INSERT, since values are bound by position.
    const CString values[] = {sysId, pageName, type,    tagId,      variable,
                              value, mode,     history, description};
    for (int i = 0; i < 9; ++i)
      insert.Bind(i + 1, values[i]);
    insert.Execute();
    if (history == u"true") {
      if (MayRecord(tagId, split.count)) {
        const CString table = HistoryTableName(tagId);
        // A table left under this name may have other columns or old rows, so it is dropped
        // instead of reused.
        DropTable(table);
        CreateHistoryTable(table, split.count);
      } else {
        // The row was just inserted with "true", so it has to be corrected when no table is made.
        StoreHistoryOff(tagId);
      }
    }
    savepoint.Release();
    return DB_DONE;
  });
}

int CDBConnector::DeleteTagRow(const CString &sysId, const CString &variable) {
  return RunCoded([&] {
    const CString tagId = TagId(sysId, Split(variable).name);
    const qm::SqliteTable rows = TagRows(tagId);
    if (rows.RowCount() == 0)
      return DB_TAG_NOT_FOUND;
    // With several rows of one id it is unclear which is meant, so none is deleted.
    if (rows.RowCount() > 1)
      return DB_SYSTEM_ERROR;
    // Equal ids do not prove equal systems: "A" with "B.c" and "A.B" with "c" both give "@A.B.c".
    if (rows.GetText(0, u"SYSID") != sysId)
      return DB_WRONG_SYSTEM_ID;
    qm::SqliteSavepoint savepoint(m_db);
    const CString table = HistoryTableName(tagId);
    // Asked while the row still exists; the answer decides after the delete whether the table goes
    // too.
    const bool ownTable = !HistoryTableOwner(table, tagId);
    qm::SqliteStatement remove = m_db.Prepare(u"DELETE FROM DATA_TABLE WHERE TAGID = ?;");
    remove.Bind(1, tagId);
    remove.Execute();
    if (ownTable)
      DropTable(table);
    savepoint.Release();
    return DB_DONE;
  });
}

// Finds the row by its former id, refuses a clash with another tag, then updates the row and
// keeps, drops or rebuilds the history table.
int CDBConnector::ModifyTagRow(const CString &formerTagId, const CString &sysId,
                               const CString &pageName, const CString &type,
                               const CString &variable, const CString &value, const CString &mode,
                               const CString &history, const CString &description) {
  return RunCoded([&] {
    const CString former = WholeTagId(formerTagId);
    const qm::SqliteTable rows = TagRows(former);
    if (rows.RowCount() != 1)
      return DB_TAG_NOT_FOUND;
    const SplitVariable split = Split(variable);
    const CString tagId = TagId(sysId, split.name);
    // A rename onto another tag's id would leave two tags of one id.
    if (tagId != former &&
        Count(u"SELECT count(*) FROM DATA_TABLE WHERE TAGID = ?;", {tagId}) > 0) {
      Report(u"error : Exist Object TagId ; " + tagId);
      return DB_EXIST_TAG;
    }
    const CString formerTable = HistoryTableName(former);
    const CString table = HistoryTableName(tagId);
    // A change of description, value, page or mode keeps the recorded rows.
    const bool keepsHistory = tagId == former && type == rows.GetText(0, u"TYPE") &&
                              split.count == Split(rows.GetText(0, u"VARIABLE")).count &&
                              history == u"true" && rows.GetText(0, u"HISTORY") == u"true";
    qm::SqliteSavepoint savepoint(m_db);
    // Changing "int" to "float" drops the table here and makes an empty one below. Changing
    // "level[3]" to "level[1][3]" leaves the count at 3 and keeps the rows.
    if (!keepsHistory && !HistoryTableOwner(formerTable, former))
      DropTable(formerTable);
    qm::SqliteStatement update =
        m_db.Prepare(u"UPDATE DATA_TABLE SET SYSID = ?, PAGENAME = ?, TYPE = ?, TAGID = ?, "
                     u"VARIABLE = ?, VALUE = ?, MODE = ?, HISTORY = ?, DESCRIPTION = ? "
                     u"WHERE TAGID = ?;");
    // The tenth value fills the WHERE clause: the row is still stored under the former id while
    // TAGID receives the new one.
    const CString values[] = {sysId, pageName, type,    tagId,       variable,
                              value, mode,     history, description, former};
    for (int i = 0; i < 10; ++i)
      update.Bind(i + 1, values[i]);
    update.Execute();
    if (history == u"true") {
      if (!MayRecord(tagId, split.count)) {
        StoreHistoryOff(tagId);
      } else if (!keepsHistory || !FindTable(table)) {
        // Reached when the history is not kept, or when it should be but its table is gone.
        DropTable(table);
        CreateHistoryTable(table, split.count);
      }
    }
    savepoint.Release();
    return DB_DONE;
  });
}

// Deletes the tags whose SYSID is the project name and that belong to a page; tags without a page
// name stay.
void CDBConnector::DeleteProjectTags(const CString &projectName) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    const qm::SqliteTable rows =
        m_db.GetTable(u"SELECT rowid, SYSID, PAGENAME, TAGID, HISTORY FROM DATA_TABLE "
                      u"ORDER BY rowid;");
    // Ids and tables are collected first, so the ownership questions are asked before a row is
    // gone.
    std::vector<CString> tagIds;
    std::vector<CString> tables;
    for (int row = 0; row < rows.RowCount(); ++row) {
      if (rows.GetText(row, 1) != projectName || rows.GetText(row, 2).IsEmpty())
        continue;
      const CString tagId = rows.GetText(row, 3);
      tagIds.push_back(tagId);
      // Lower-casing lets a stored "TRUE" count as recording, so its table is dropped as well.
      CString history = rows.GetText(row, 4);
      if (history.MakeLower() == u"true" && !HistoryTableOwner(HistoryTableName(tagId), tagId))
        tables.push_back(HistoryTableName(tagId));
    }
    qm::SqliteSavepoint savepoint(m_db);
    qm::SqliteStatement remove = m_db.Prepare(u"DELETE FROM DATA_TABLE WHERE TAGID = ?;");
    for (const CString &tagId : tagIds) {
      remove.Bind(1, tagId);
      remove.Execute();
      // SQLite does not accept new bindings on a statement that has been stepped until it is
      // reset.
      remove.Reset();
    }
    for (const CString &table : tables)
      DropTable(table);
    savepoint.Release();
  });
}

// Appends to the caller's list in rowid order, with the dimension text as stored.
void CDBConnector::GetDeviceVariables(const CString &sysId, std::vector<CString> &variables) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    qm::SqliteStatement select =
        m_db.Prepare(u"SELECT VARIABLE FROM DATA_TABLE WHERE SYSID = ? ORDER BY rowid;");
    select.Bind(1, sysId);
    while (select.Step())
      variables.push_back(select.GetText(0));
  });
}

// Gives the stored text unchanged, or an empty string when no row has exactly this id; an element
// index is not cut off here.
CString CDBConnector::GetStoredHistory(const CString &tagId) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return CString();
  return Guarded(CString(), [&] {
    qm::SqliteStatement select = m_db.Prepare(u"SELECT HISTORY FROM DATA_TABLE WHERE TAGID = ?;");
    select.Bind(1, tagId);
    return select.Step() ? select.GetText(0) : CString();
  });
}
