// History tables: one per recording tag, with TIME and one value column per element.
#include "sdk/core/JsonBuilder.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/TagValueText.h"

#include <cmath>
#include <cstring>

namespace {

// The value column of element i: "VALUE" in a single-value table, else "VALUE_%d".
CString HistoryColumn(int count, int i) {
  // Counts 0 and 1 both mean a single value. A count of 3 gives VALUE_0, VALUE_1 and VALUE_2.
  // Creating and inserting both take their names from here, so they agree as long as the count is
  // the same.
  if (count < 2)
    return CString(u"VALUE");
  CString name;
  name.Format(u"VALUE_%d", i);
  return name;
}

CString LargeArrayRefusal(const CString &tagId) {
  CString message;
  message.Format(u"error : history of %s is not recorded : an array records history up to %d "
                 u"elements.",
                 tagId, kMaxHistoryArrayElements);
  return message;
}

CString TakenTableRefusal(const CString &tagId, const CString &owner) {
  CString message;
  message.Format(u"error : history of %s is not recorded : its table %s is the table of %s.", tagId,
                 HistoryTableName(tagId), owner);
  return message;
}

CString HistoryIndexName(const CString &table) {
  return u"IDX_" + table;
}

// The bytes are copied out because the block is untyped memory, and memcpy asks nothing of its
// alignment. Element 3 of a 32-bit type starts at byte 12.
template <typename T> T Load(const void *block, int i) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char *>(block) + std::int64_t(i) * sizeof(T),
              sizeof(T));
  return value;
}

} // namespace

// Both blocks must be there and hold more than i elements, as nothing is checked here.
// InsertHistoryArray tests the pointers before it calls.
bool TagElementChanged(const DBDataStruct &record, int i) {
  const void *now = record.pValue;
  const void *before = record.pOldValue;
  switch (record.type) {
  case DEF_INT:
    return Load<std::int32_t>(now, i) != Load<std::int32_t>(before, i);
  case DEF_FLOAT:
    // A NaN equals nothing, not even itself, so the negated equality reports a change for it even
    // when both blocks hold the same bytes. Zero and minus zero compare equal and give no change.
    return !(Load<float>(now, i) == Load<float>(before, i));
  case DEF_DOUBLE:
    return !(Load<double>(now, i) == Load<double>(before, i));
  case DEF_BOOL:
    return Load<std::uint8_t>(now, i) != Load<std::uint8_t>(before, i);
  case DEF_STRING: {
    const auto *slots = static_cast<const unsigned char *>(now);
    const auto *oldSlots = static_cast<const unsigned char *>(before);
    // String elements are slots of sizeof(CString) bytes, read through GetStringSlot so that the
    // texts are compared and not the slots' bytes.
    return GetStringSlot(slots + std::int64_t(i) * sizeof(CString)) !=
           GetStringSlot(oldSlots + std::int64_t(i) * sizeof(CString));
  }
  default:
    return false;
  }
}

// The table must not exist yet, and a count above kMaxHistoryArrayElements must have been refused
// before. A count of 1999 gives 2000 columns with TIME, exactly the limit.
void CDBConnector::CreateHistoryTable(const CString &table, int count) {
  CString sql = u"CREATE TABLE " + qm::QuoteIdentifier(table) + u" (TIME DATETIME not null";
  const int columns = count < 2 ? 1 : count;
  for (int i = 0; i < columns; ++i)
    sql += u", " + HistoryColumn(count, i) + u" char";
  sql += u");";
  m_db.Exec(sql);
  // With the index, a range read can find its TIME window and walk it newest first without sorting
  // the rows.
  m_db.Exec(u"CREATE INDEX " + qm::QuoteIdentifier(HistoryIndexName(table)) + u" ON " +
            qm::QuoteIdentifier(table) + u" (TIME);");
}

// The tag whose row comes first owns a shared table name. A tag that has no row yet stands behind
// all existing rows, so the scan then covers every recording tag.
std::optional<CString> CDBConnector::HistoryTableOwner(const CString &table, const CString &tagId) {
  const bool hasRow = Count(u"SELECT count(*) FROM DATA_TABLE WHERE TAGID = ?;", {tagId}) > 0;
  // The lowest rowid is taken in case the tag id has several rows. The 0 for "no row" is only a
  // filler, since hasRow decides whether ownRow is used.
  const std::int64_t ownRow =
      Count(u"SELECT ifnull(min(rowid), 0) FROM DATA_TABLE WHERE TAGID = ?;", {tagId});
  qm::SqliteStatement select =
      m_db.Prepare(u"SELECT rowid, TAGID FROM DATA_TABLE WHERE HISTORY = 'true' ORDER BY rowid;");
  while (select.Step()) {
    // Rows arrive in rising rowid order, so from the tag's own row onward nobody can have an
    // earlier claim.
    if (hasRow && select.GetInt64(0) >= ownRow)
      break;
    const CString other = select.GetText(1);
    // Rows with the same tag id are not rivals. SameIdentifier does the comparison, so
    // "HISTORY_P_x" and "HISTORY_p_X" count as one table.
    if (other != tagId && qm::SameIdentifier(HistoryTableName(other), table))
      return other;
  }
  return std::nullopt;
}

void CDBConnector::StoreHistoryOff(const CString &tagId) {
  qm::SqliteStatement update =
      m_db.Prepare(u"UPDATE DATA_TABLE SET HISTORY = 'false' WHERE TAGID = ?;");
  update.Bind(1, tagId);
  update.Execute();
}

// The size is tested first, so a too large array is refused with that reason and without a query
// for the owner.
bool CDBConnector::MayRecord(const CString &tagId, int count) {
  if (count > kMaxHistoryArrayElements) {
    Report(LargeArrayRefusal(tagId));
    return false;
  }
  if (const std::optional<CString> owner = HistoryTableOwner(HistoryTableName(tagId), tagId)) {
    Report(TakenTableRefusal(tagId, *owner));
    return false;
  }
  return true;
}

void CDBConnector::SetTagHistory(DBDataStruct *record) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite || record == nullptr)
    return;
  Guarded([&] {
    qm::SqliteSavepoint savepoint(m_db);
    // The refusal is settled before the UPDATE, so the row and the caller's record both end up
    // with "false".
    if (record->history == u"true" && !MayRecord(record->tagId, record->count))
      record->history = u"false";
    qm::SqliteStatement update =
        m_db.Prepare(u"UPDATE DATA_TABLE SET HISTORY = ? WHERE TAGID = ?;");
    update.Bind(1, record->history);
    update.Bind(2, record->tagId);
    update.Execute();
    const CString table = HistoryTableName(record->tagId);
    const bool exists = FindTable(table).has_value();
    // An existing table is kept as it is when recording is on, rows included. When recording is
    // off it is dropped only if no earlier recording tag owns the name; otherwise switching off
    // one tag would delete the history of another.
    if (!exists && record->history == u"true")
      CreateHistoryTable(table, record->count);
    else if (exists && record->history == u"false" && !HistoryTableOwner(table, record->tagId))
      DropTable(table);
    savepoint.Release();
  });
}

// Works in two passes: the first settles which tag owns each table and turns off the refused ones,
// the second drops and creates. The claims must be complete before anything is dropped, so that a
// tag that does not record leaves a claimed table alone wherever it stands in the map.
void CDBConnector::RebuildHistoryTables(DBDataMap &tags) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    qm::SqliteSavepoint savepoint(m_db);
    // Recording tags claim their tables in map order; a later tag whose name SQLite takes for a
    // claimed one is refused.
    std::vector<std::pair<CString, CString>> claimed; // table, tag id
    // Returns the tag id that claimed the table, or null when it is free. The pointer leads into
    // the claimed vector, so it must be used before the next emplace_back.
    auto claimant = [&](const CString &table) -> const CString * {
      for (const auto &[name, tagId] : claimed) {
        if (qm::SameIdentifier(name, table))
          return &tagId;
      }
      return nullptr;
    };
    for (auto &[key, record] : tags) {
      if (key.IsEmpty() || !record || record->history != u"true")
        continue;
      const CString table = HistoryTableName(record->tagId);
      CString refusal;
      if (record->count > kMaxHistoryArrayElements)
        refusal = LargeArrayRefusal(record->tagId);
      else if (const CString *owner = claimant(table))
        refusal = TakenTableRefusal(record->tagId, *owner);
      if (refusal.IsEmpty()) {
        claimed.emplace_back(table, record->tagId);
        continue;
      }
      // The refusal goes into the record and into DATA_TABLE, so the tag stays off when the rows
      // are loaded again.
      Report(refusal);
      record->history = u"false";
      StoreHistoryOff(record->tagId);
    }
    for (auto &[key, record] : tags) {
      if (key.IsEmpty() || !record)
        continue;
      const CString table = HistoryTableName(record->tagId);
      if (record->history == u"true") {
        // Dropping first empties the table and also gives it the columns of the present element
        // count, which may differ from those it was made with.
        DropTable(table);
        CreateHistoryTable(table, record->count);
      } else if (!claimant(table)) {
        DropTable(table);
      }
    }
    savepoint.Release();
  });
}

void CDBConnector::InsertHistoryValue(const CString &table, std::uint64_t time,
                                      const CString &value) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  // The table is not looked up first. If it is missing or has no VALUE column, SQLite refuses the
  // statement and Guarded reports that.
  Guarded([&] {
    qm::SqliteStatement insert = m_db.Prepare(u"INSERT INTO " + qm::QuoteIdentifier(table) +
                                              u" (TIME, VALUE) VALUES (?, ?);");
    insert.Bind(1, FormatDBTime(time));
    insert.Bind(2, value);
    insert.Execute();
  });
}

void CDBConnector::InsertHistoryArray(const CString &table, std::uint64_t time,
                                      const DBDataStruct *record) {
  std::lock_guard lock(m_mutex);
  // Returns quietly when there is nothing to compare: no record, no elements, or one of the two
  // value blocks missing.
  if (m_kind != kSqlite || record == nullptr || record->count < 1 || !record->pValue ||
      !record->pOldValue)
    return;
  const int count = record->count;
  bool changed = false;
  // Stops at the first element that differs, since one is enough to write the whole row. The
  // previous block is not updated here; the caller has to copy the current values over, or the
  // next call sees the same change again.
  for (int i = 0; i < count && !changed; ++i)
    changed = TagElementChanged(*record, i);
  if (!changed)
    return;
  Guarded([&] {
    CString columns = u"TIME";
    CString places = u"?";
    for (int i = 0; i < count; ++i) {
      columns += u", " + HistoryColumn(count, i);
      places += u", ?";
    }
    qm::SqliteStatement insert = m_db.Prepare(u"INSERT INTO " + qm::QuoteIdentifier(table) + u" (" +
                                              columns + u") VALUES (" + places + u");");
    insert.Bind(1, FormatDBTime(time));
    // Parameter 1 is the time, so element i goes to parameter i + 2.
    for (int i = 0; i < count; ++i)
      insert.Bind(i + 2, FormatTagValueElement(record, i));
    insert.Execute();
  });
}

void CDBConnector::InsertHistoryRows(std::uint64_t time, const std::vector<HistoryRow> &rows) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite || rows.empty())
    return;
  // The stamp is made once, so all rows of the pass carry the same TIME text.
  const CString stamp = FormatDBTime(time);
  Guarded([&] {
    qm::SqliteSavepoint savepoint(m_db);
    for (const HistoryRow &row : rows) {
      // Column names follow from the number of values alone: one value goes to VALUE, three go to
      // VALUE_0 to VALUE_2. The number must therefore match the element count the table was made
      // with.
      const int count = static_cast<int>(row.values.size());
      CString columns = u"TIME";
      CString places = u"?";
      for (int i = 0; i < count; ++i) {
        columns += u", " + HistoryColumn(count, i);
        places += u", ?";
      }
      // A failing table is reported and passed over; the other rows still go in.
      Guarded([&] {
        qm::SqliteStatement insert = m_db.Prepare(u"INSERT INTO " + qm::QuoteIdentifier(row.table) +
                                                  u" (" + columns + u") VALUES (" + places + u");");
        insert.Bind(1, stamp);
        for (int i = 0; i < count; ++i)
          insert.Bind(i + 2, row.values[i]);
        insert.Execute();
      });
    }
    savepoint.Release();
  });
}

CString HistoryRangeStatement(const CString &table, const CString &column) {
  const CString quoted = qm::QuoteIdentifier(table);
  return u"SELECT TIME, " + qm::QuoteIdentifier(column) + u" FROM " + quoted +
         u" WHERE TIME BETWEEN ?1 AND ?2 ORDER BY TIME DESC;";
}

CString CDBConnector::ReadHistoryRange(const CString &table, const CString &column,
                                       const CString &from, const CString &to) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return CString();
  return Guarded(CString(), [&] {
    const std::optional<CString> stored = FindTable(table);
    if (!stored)
      return CString();
    std::optional<CString> storedColumn;
    // The column is checked against the real names first, because SQLite may take a quoted name
    // that matches no column as a string literal and would then answer with that text in each row.
    for (const CString &name : TableColumns(*stored)) {
      if (qm::SameIdentifier(name, column))
        storedColumn = name;
    }
    if (!storedColumn)
      return CString();
    // The rows are counted first, since the stride must be known before the first one is read.
    const std::int64_t rows = Count(u"SELECT count(*) FROM " + qm::QuoteIdentifier(*stored) +
                                        u" WHERE TIME BETWEEN ?1 AND ?2;",
                                    {from, to});
    // Whole-number division: 2000 rows keep stride 1, 2500 get 2 and leave 1250 objects, 2999 get
    // 2 and leave 1500, 3000 get 3 and leave 1000. A thinned answer thus holds between 1000 and
    // 1500 objects.
    const std::int64_t stride = rows > 2000 ? rows / 1000 : 1;
    qm::SqliteStatement select = m_db.Prepare(HistoryRangeStatement(*stored, *storedColumn));
    select.Bind(1, from);
    select.Bind(2, to);
    CString result;
    for (std::int64_t row = 0; select.Step(); ++row) {
      // Row 0 always passes, so the newest entry is in the answer whatever the stride.
      if (row % stride != 0)
        continue;
      CJsonBuilder json;
      json.AddValue(u"TIME", select.GetText(0));
      json.AddValue(u"VALUE", select.GetText(1));
      // The objects are joined without surrounding brackets; a caller that wants a JSON array adds
      // them.
      if (!result.IsEmpty())
        result += u',';
      result += json.GetJson();
    }
    return result;
  });
}

void CDBConnector::ClearTable(const CString &table) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return;
  Guarded([&] {
    // Only the rows go; the table and its TIME index stay ready for the next insert. A missing
    // table is passed over without a report.
    if (const std::optional<CString> stored = FindTable(table))
      m_db.Exec(u"DELETE FROM " + qm::QuoteIdentifier(*stored) + u";");
  });
}
