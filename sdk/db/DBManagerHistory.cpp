// Tag history of the database manager: the history pass, reading history back and emptying
// or rebuilding the tables.
#include "sdk/db/DBManager.h"

#include "platform/StringNumber.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/db/DBProjectServices.h"
#include "sdk/db/TagValueText.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A tag without a table name of its own uses the one derived from its id.
CString TagHistoryTable(const DBDataStruct &tag) {
  return tag.historyTable.IsEmpty() ? HistoryTableName(tag.tagId) : tag.historyTable;
}

// VALUE of a single value as the history pass writes it: "%d", "%f", "true"/"false" or the
// text; false for other types, which keep their VALUE.
bool HistoryValueText(const DBDataStruct &tag, CString &text) {
  switch (tag.type) {
  case DEF_INT:
  case DEF_FLOAT:
  case DEF_DOUBLE:
  case DEF_STRING:
    text = FormatTagValueElement(&tag, 0);
    return true;
  case DEF_BOOL: {
    std::uint8_t byte = 0;
    // A byte of 1 is true and any other value false, so a byte of 2 gives "false".
    std::memcpy(&byte, tag.pValue, 1);
    text = byte == 1 ? u"true" : u"false";
    return true;
  }
  default:
    return false;
  }
}

} // namespace

// Copies the value of the bound page node into the tag's memory. An unbound tag is left alone
// without a message; a node of another type or array size is reported and the tag keeps its
// earlier value. WriteHistory calls this with m_tagLock held.
void CDBManager::UpdateDBValue(DBDataStruct *tag) {
  if (tag == nullptr || !tag->bound || tag->pNode == nullptr || tag->pValue == nullptr)
    return;
  TagNodeValue node;
  if (!m_project.GetTagNodeValue(tag->pNode, node) || node.memory == nullptr) {
    CString message;
    message.Format(u"%s : UpdateDBValue() Could not GetValuePointer", tag->tagId.GetString());
    m_project.ReportMessage(message, CString());
    return;
  }
  if (node.type != tag->type) {
    CString message;
    message.Format(u"%s : DB TagID variable type and node variable type is not equal.",
                   tag->tagId.GetString());
    m_project.ReportMessage(message, CString());
    return;
  }
  if (tag->type < DEF_INT || tag->type > DEF_STRING)
    return;
  // A scalar copies one element without looking at the node's size. An array needs the same count
  // on both sides and enough elements in the node, or the copy could run past the node's memory.
  if (tag->count < 2) {
    CopyValueMemory(tag->pValue, node.memory, tag->type, nullptr, 1);
  } else if (std::max(1, node.count) == tag->count && node.elements >= tag->count) {
    CopyValueMemory(tag->pValue, node.memory, tag->type, nullptr, tag->count);
  } else {
    CString message;
    message.Format(u"%s : DB TagID variable array size and node variable array size is not equal.",
                   tag->tagId.GetString());
    m_project.ReportMessage(message, CString());
  }
}

// Collects the rows under m_tagLock and hands them to the connector after releasing it, so the
// tags are not locked during the insert. A recording scalar gets a row when it changed, when the
// pass is forced or when it is due; an array ignores force.
void CDBManager::WriteHistory(bool force) {
  std::vector<HistoryRow> rows;
  std::uint64_t time = 0;
  {
    qm::ScopedLock lock(m_tagLock);
    if (m_tags.empty())
      return;
    time = m_project.GetCurrentTime();
    // Even a forced pass stops here while the time stands still, so one time gets one set of rows
    // at most.
    if (time == m_nLastHistoryTime)
      return;
    m_nLastHistoryTime = time;
    for (auto &[tagId, tag] : m_tags) {
      if (tag->pValue == nullptr || tag->pOldValue == nullptr)
        continue;
      const bool recording = tag->history == u"true";
      UpdateDBValue(tag.get());
      // Cleared ahead of the continue below, so a due mark counts for one pass, also on a tag that
      // is not recording.
      const bool due = std::exchange(tag->historyDue, false);
      if (tag->count < 2) {
        if (!TagElementChanged(*tag, 0) && !force && !due)
          continue;
        CopyValueMemory(tag->pOldValue, tag->pValue, tag->type, nullptr, 1);
        CString text;
        // The value text is refreshed even when the tag records no history.
        if (HistoryValueText(*tag, text))
          tag->value = text;
        if (recording)
          rows.push_back({TagHistoryTable(*tag), {tag->value}});
        continue;
      }
      bool changed = due;
      for (int i = 0; i < tag->count && !changed; ++i)
        changed = TagElementChanged(*tag, i);
      if (recording && changed) {
        HistoryRow row{TagHistoryTable(*tag), {}};
        row.values.reserve(tag->count);
        for (int i = 0; i < tag->count; ++i)
          row.values.push_back(FormatTagValueElement(tag.get(), i));
        rows.push_back(std::move(row));
      }
      // Done without a new row too, so that the next pass compares against this one.
      CopyValueMemory(tag->pOldValue, tag->pValue, tag->type, nullptr, tag->count);
    }
  }
  m_connector.InsertHistoryRows(time, rows);
}

void CDBManager::ClearHistoryTables() {
  if (m_connector.GetDatabaseKind() != CDBConnector::kSqlite)
    return;
  std::vector<CString> tables;
  {
    qm::ScopedLock lock(m_tagLock);
    for (const auto &[tagId, tag] : m_tags) {
      if (tag->history == u"true")
        tables.push_back(TagHistoryTable(*tag));
    }
  }
  for (const CString &table : tables)
    m_connector.ClearTable(table);
}

int CDBManager::ReadHistory(const CString &path, const CString &duration, CString &end,
                            CString &out) {
  // "@P.a[1]" splits into the tag "@P.a" and the subscripts "[1]", and position 1 then reads the
  // column VALUE_1.
  const int bracket = path.Find(u'[');
  const CString tagId = bracket > 1 ? path.Left(bracket) : path;
  const CString subscripts = bracket > 1 ? path.Mid(bracket) : CString();
  CString table;
  CString column = u"VALUE";
  {
    qm::ScopedLock lock(m_tagLock);
    const DBDataStruct *tag = FindTag(tagId);
    if (tag == nullptr)
      return DB_TAG_NOT_FOUND;
    if (!subscripts.IsEmpty()) {
      const int position = TagElementPosition(*tag, subscripts);
      if (position < 0) {
        ReportOutOfRange(path);
        return DB_TAG_NOT_FOUND;
      }
      column.Format(u"VALUE_%d", position);
    }
    table = TagHistoryTable(*tag);
  }
  std::int64_t endTime = 0;
  // "0" stands for now; the time used is written back so that the caller learns where the range
  // ends.
  if (end == u"0") {
    endTime = static_cast<std::int64_t>(m_project.GetCurrentTime());
    end = FormatDBTime(static_cast<std::uint64_t>(endTime));
  } else {
    // The end is compared as text with the row times, so it takes their form.
    endTime = ParseHistoryTime(end);
    end = FormatDBTime(static_cast<std::uint64_t>(endTime));
  }
  const std::int64_t seconds = qm::ReadLong(duration);
  // With the end at 10:28:30.400 and 300 seconds, the start is 10:23:30.400; a start below 0
  // becomes 0.
  const std::int64_t startTime =
      std::max<std::int64_t>(0, endTime - seconds * qm::kFileTimeUnitsPerSecond);
  out = m_connector.ReadHistoryRange(table, column, FormatDBTime(startTime), end);
  return DB_DONE;
}

// Covers the 300 seconds up to now. The result code is dropped, so an unknown tag shows as an
// empty text.
CString CDBManager::GetHistoryData(const CString &path) {
  CString end = u"0";
  CString out;
  ReadHistory(path, u"300", end, out);
  return out;
}

void CDBManager::RebuildHistoryTables() {
  const int answer =
      qm::MessageBox(u"History table create, Previous data all clean. Update history table?",
                     CString(), qm::MB_YESNO);
  if (answer == qm::IDNO || m_connector.GetDatabaseKind() != CDBConnector::kSqlite)
    return;
  // Held through the rebuild because the connector works on m_tags itself.
  qm::ScopedLock lock(m_tagLock);
  m_connector.RebuildHistoryTables(m_tags);
}

// Fills the fields from year to milliseconds by position, whichever of the separators stand
// between them; missing ones stay 0 and pieces after the seventh are ignored. "2026/12/2" means
// midnight, and an impossible date such as month 13 gives 0.
std::int64_t ParseHistoryTime(const CString &text) {
  int fields[7] = {};
  int pos = 0;
  int count = 0;
  for (CString piece = text.Tokenize(u" ,-:./", pos); pos >= 0 && count < 7;
       piece = text.Tokenize(u" ,-:./", pos))
    fields[count++] = qm::ReadLong(piece);
  qm::SystemTime time;
  time.year = fields[0];
  time.month = fields[1];
  time.day = fields[2];
  time.hour = fields[3];
  time.minute = fields[4];
  time.second = fields[5];
  time.milliseconds = fields[6];
  return qm::SystemTimeToFileTime(time).value_or(0);
}
