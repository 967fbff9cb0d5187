#pragma once
// A reader of the rows of a history table that are newer than a time, one text line per row,
// on a connection of its own to a SQLite file. A reader belongs to the thread that made it.
#include "platform/Sqlite.h"
#include "platform/String.h"

#include <vector>

class CDBReader {
public:
  // Opens the file at path (see Open); IsOpen tells the outcome.
  explicit CDBReader(const CString &path);
  CDBReader(const CDBReader &) = delete;
  CDBReader &operator=(const CDBReader &) = delete;
  ~CDBReader();

  // Opens the file; where none exists it is made with the tables USER_INFO, SLAVE_DEVICE_LIST,
  // DATA_TABLE and LOG_HISTORY. False when SQLite cannot open or make it.
  bool Open(const CString &path);
  bool IsOpen() const { return m_bOpen; }
  const CString &GetPath() const { return m_strPath; }

  // Appends one line per row of the table whose TIME is later than time: the value (the first
  // column after TIME; empty for NULL) as a JSON string followed by a comma. The table must be
  // LOG_HISTORY or a history table ("HISTORY_...") of the file, in any letter case and with
  // blanks around it; the tail is empty or "ORDER BY TIME" (optionally "DESC"), followed or
  // not by "LIMIT n". Anything else, and a closed reader, throws qm::SqliteException without
  // running a query; the list is not cleared first.
  void SelectSince(const CString &table, const CString &time, const CString &tail,
                   std::vector<CString> &list);

private:
  qm::SqliteDatabase m_db;
  CString m_strPath;
  bool m_bOpen = false;
};
