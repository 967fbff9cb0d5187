#pragma once
// The connection to the project's data database "data_table.db": its five fixed tables (users,
// slave devices, tags, log, favourites) and one history table per recording tag. Every
// operation runs under the connector's lock; a database error is reported through the project
// as "error : " and SQLite's message and gives the operation's failure answer. Values always
// enter statements as bound parameters; table and column names come only from the names the
// database itself holds and go in quoted.
//
// Sections and their files: opening, kinds and shared helpers in DBConnector.cpp; history
// tables in DBConnectorHistory.cpp; tag rows in DBConnectorTags.cpp; users, slave devices and
// the log in DBConnectorUsers.cpp; web table queries and favourites in DBConnectorWeb.cpp.
#include "platform/Sqlite.h"
#include "platform/String.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/db/DBDataStruct.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CDBProjectServices;

// The largest array that records history: its table holds TIME and one column per element, and
// SQLite allows at most 2000 columns. Larger arrays keep HISTORY "false".
inline constexpr int kMaxHistoryArrayElements = 1999;

// The tags of the project by tag id, and the slave devices by device key.
using DBDataMap = std::map<CString, std::unique_ptr<DBDataStruct>>;
using SlaveDeviceMap = std::map<CString, std::unique_ptr<SlaveDeviceStruct>>;

// One user as handed to a caller; the profile image stays empty.
struct UserLoginInfo {
  CString userId;
  CString name;
  CString profileImage;
};

// Result codes of the user, device and tag operations.
enum DBResult : int {
  DB_DONE = 1,
  DB_USER_NOT_FOUND = 2,
  DB_WRONG_PASSWORD = 4,
  DB_SYSTEM_ERROR = 5,
  DB_EXIST_USER = 8,
  DB_EXIST_DEVICE_KEY = 10,
  DB_DEVICE_NOT_FOUND = 11,
  DB_WRONG_DEVICE_OWNER = 12,
  DB_EXIST_TAG = 13,
  DB_TAG_NOT_FOUND = 14,
  DB_WRONG_SYSTEM_ID = 15,
};

// The type code of a TYPE text, exactly: "int" 0, "float" 1, "double" 2, "bool" 3, "string" 4,
// "struct" 5; -1 for any other text.
int TypeCodeFromName(const CString &name);
// "%04d-%02d-%02d %02d:%02d:%02d.%03d" of a project time, without any time zone.
CString FormatDBTime(std::uint64_t time);
// "HISTORY_" and the tag id without its first character, every "." made "_".
CString HistoryTableName(const CString &tagId);
// Whether element i of the record's current block differs from the previous one, by type: a
// NaN always differs, structures and unknown types never do.
bool TagElementChanged(const DBDataStruct &record, int i);

// One history row of a pass: the table and its values in column order (one value: VALUE).
struct HistoryRow {
  CString table;
  std::vector<CString> values;
};

// The query of a range read of one column of a history table, newest first: ?1 the from-time
// text, ?2 the to-time text.
CString HistoryRangeStatement(const CString &table, const CString &column);

class CDBConnector {
public:
  enum Kind { kSqlite = 0, kMongoDB = 1, kMsSql = 2, kOracle = 3 };

  // Closed, SQLite kind, user level 3. The project must outlive the connector.
  explicit CDBConnector(CDBProjectServices &project);
  CDBConnector(const CDBConnector &) = delete;
  CDBConnector &operator=(const CDBConnector &) = delete;
  ~CDBConnector();

  // The kind from the "DB" setting: trimmed and lower-cased, "mongodb" 1, "mssql" 2, "oracle"
  // 3, anything else (empty included) SQLite. Only SQLite opens a store; the other kinds answer
  // every operation with its failure and touch nothing.
  void SetDatabaseKind(const CString &text);
  int GetDatabaseKind() const;
  // For the SQLite kind opens (creating when missing) the file; the opened flag, also returned.
  bool Open(const CString &path);
  // Opens the file at path; a new file gets the five fixed tables, an existing one (even an
  // empty one) is only opened. False when SQLite refuses.
  bool CreateTables(const CString &path);
  bool IsOpened() const;

  // Results of the last web table query: the result text (a column count, a quoted column
  // list or a table list) and one JSON text per row.
  CString GetResultText() const;
  std::vector<CString> GetTableRows() const;

  // History tables. A table is made only for an array of at most kMaxHistoryArrayElements
  // elements and only for a tag whose table name no other recording tag takes (SQLite names
  // ignore letter case); a refused tag gets HISTORY "false" and a report.

  // Writes the record's HISTORY to its row and makes or drops its table to match ("true" makes
  // a missing table, "false" drops it, otherwise the table stays).
  void SetTagHistory(DBDataStruct *record);
  // Every recording tag's table made again empty, every other tag's table dropped.
  void RebuildHistoryTables(DBDataMap &tags);
  // One row (TIME, VALUE) into a single-value table.
  void InsertHistoryValue(const CString &table, std::uint64_t time, const CString &value);
  // One row with every element into an array table, when an element differs from the previous
  // value block (a NaN always differs).
  void InsertHistoryArray(const CString &table, std::uint64_t time, const DBDataStruct *record);
  // Every row of one history pass, stamped with the time, in one transaction.
  void InsertHistoryRows(std::uint64_t time, const std::vector<HistoryRow> &rows);
  // The rows of the table whose TIME lies between from and to (both included), newest first,
  // as "{ "TIME":..., "VALUE":... }" objects joined by ","; above 2000 rows only every
  // (rows / 1000)-th from the first. Empty for a missing table or a column it does not have.
  CString ReadHistoryRange(const CString &table, const CString &column, const CString &from,
                           const CString &to);
  // Deletes every row of the table when it exists.
  void ClearTable(const CString &table);

  // Tag rows of DATA_TABLE.

  // A new record per row; a tag id already in the map is reported and the first record kept.
  // A recording tag whose table is missing (or taken by a tag loaded before) records nothing
  // until its history is switched on again.
  void LoadDataTable(DBDataMap &tags);
  // 1, or 13 when the tag id exists.
  int AddTagRow(const CString &sysId, const CString &pageName, const CString &type,
                const CString &variable, const CString &value, const CString &mode,
                const CString &history, const CString &description);
  // 1, 14 for an unknown tag, 5 for a duplicated one, 15 for a tag of another system id.
  int DeleteTagRow(const CString &sysId, const CString &variable);
  // 1, or 14 unless the former tag id (an element index is ignored) has exactly one row. The
  // history table and its rows stay while tag id, type, element count and recording stay;
  // otherwise the tag starts with an empty history.
  int ModifyTagRow(const CString &formerTagId, const CString &sysId, const CString &pageName,
                   const CString &type, const CString &variable, const CString &value,
                   const CString &mode, const CString &history, const CString &description);
  // Removes the rows generated from the project's pages (SYSID the project name, a page name)
  // and their history tables.
  void DeleteProjectTags(const CString &projectName);
  // The HISTORY of the tag's row as stored (a refused recording is stored "false"); empty
  // without a row.
  CString GetStoredHistory(const CString &tagId);
  // Appends the VARIABLE of every row of the system id.
  void GetDeviceVariables(const CString &sysId, std::vector<CString> &variables);

  // Users. A password is stored only as a salted slow hash of the user id and the password.

  // 1, or 8 when the user id exists.
  int AddUser(const CString &userId, const CString &name, const CString &password,
              const CString &level);
  // 1 (and the log line "DELETE : USER(%s)"), 2 unknown, 4 wrong password, 5 duplicated. The
  // force flag deletes whatever the stored password is.
  int DeleteUser(const CString &userId, const CString &password, bool force);
  // 1 (the record filled, the log line "LOGIN : USER(%s)"), 2, 4 or 5.
  int LoginUser(const CString &userId, const CString &password, UserLoginInfo &info);
  // A login in three steps, so that the slow password check needs neither the connector nor its
  // thread: the stored hash (1; 2 with a hash that no password matches, which costs the same
  // to check; or 5), the check, and the record with its log line (1, 2 or 5).
  int ReadLoginHash(const CString &userId, CString &hash);
  static bool CheckLoginPassword(const CString &hash, const CString &userId,
                                 const CString &password);
  int CompleteLogin(const CString &userId, UserLoginInfo &info);
  // 1 (the log line "LOGOUT : USER(%s)"), 2 or 5.
  int LogoutUser(const CString &userId);
  // Appends every user, ordered by name.
  void GetUserList(std::vector<UserLoginInfo> &users);

  // Slave devices and the log.

  // 1, or 10 when the device key exists.
  int AddSlaveDevice(const CString &owner, const CString &name, const CString &key,
                     const CString &description);
  // 1 (and the log line "DELETE : DEVICE(%s=>%s)"), 11 unknown, 5 duplicated, 12 another
  // owner's device.
  int DeleteSlaveDevice(const CString &owner, const CString &key);
  // What DeleteSlaveDevice would answer before it deletes: 1, 11, 5 or 12; changes nothing.
  int CheckSlaveDevice(const CString &owner, const CString &key);
  // A new record per row; a later row of a key replaces the earlier record.
  void LoadSlaveDevices(SlaveDeviceMap &devices);
  // One LOG_HISTORY row stamped with the project time.
  void AddLog(const CString &line);

  // Web table queries: 1 done, 0 refused. A table name matches, ignoring letter case, one of the
  // five fixed tables or a history table of the file; any other is unknown. Options and
  // conditions follow the clause grammar of DBWebClause.h over the table's columns; anything
  // else answers 0 and runs nothing. USER_INFO is shown without its PASSWORD column.

  // Stores the user id and its level: 1 admin, 2 user, 3 none (unknown, "none", other texts).
  void GetUserLevel(const CString &userId);
  int GetLastUserLevel() const;
  // Appends the columns of the table as the web queries show them; none for an unknown table.
  void GetColumnNames(std::vector<CString> &names, const CString &table);
  // The result text becomes the quoted column list (empty for an unknown table). 1.
  int SelectTable(const CString &table);
  // The result text becomes the column count and the rows the user may see fill the row list.
  int SelectUserTable(const CString &userId, const CString &table, const CString &option);
  // An administrator deletes the rows the condition selects.
  int DeleteTableRow(const CString &userId, const CString &table, const CString &condition);
  // The result text becomes the quoted list of the tables the user may see, or of the history
  // tables.
  int GetTableList(const CString &userId, bool history);
  // Stores or updates the user's favourite of that item name.
  int SetFavorite(const CString &userId, const CString &item, const CString &type,
                  const CString &chartType);

private:
  // Runs body (the caller holds the lock); a database error is reported and gives failure.
  template <typename Result, typename Body> Result Guarded(Result failure, Body &&body);
  template <typename Body> void Guarded(Body &&body);
  // Runs an operation that answers a result code: under the lock, 5 for the kinds other than
  // SQLite and for a database error.
  template <typename Body> int RunCoded(Body &&body);
  void ReportError(const qm::SqliteException &error);
  void Report(const CString &message);

  // The stored spelling of a table, looked up ignoring letter case; nullopt when missing.
  std::optional<CString> FindTable(const CString &name);
  std::vector<CString> TableColumns(const CString &table);
  // The number a count query gives with its parameters bound in order; the statement is done
  // before it returns, so that tables may be dropped next.
  std::int64_t Count(const CString &sql, std::initializer_list<CString> values);
  // Every DATA_TABLE row of the tag id.
  qm::SqliteTable TagRows(const CString &tagId);
  void CreateHistoryTable(const CString &table, int count);
  void DropTable(const CString &table);
  // The tag id of another recording tag whose table name equals table (ignoring case) and
  // whose row comes before the row of tagId (any row, when tagId has none); nullopt when free.
  std::optional<CString> HistoryTableOwner(const CString &table, const CString &tagId);
  // Whether a tag of that id and element count may record; reports the refusal.
  bool MayRecord(const CString &tagId, int count);
  // HISTORY "false" in the tag's row.
  void StoreHistoryOff(const CString &tagId);
  void WriteLog(const CString &line);
  // The device row's check of DeleteSlaveDevice (the caller holds the lock).
  int DeviceRowCheck(const CString &owner, const CString &key);
  // Runs body with the user's USER_INFO row under the lock on the SQLite store: 2 without a
  // row, 5 with more than one, else body's result.
  int WithUserRow(const CString &userId, const std::function<int(const qm::SqliteTable &)> &body);
  int LookUpLevel(const CString &userId);
  std::optional<CString> ResolveWebTable(const CString &name);
  std::vector<CString> WebColumns(const CString &table);

  CDBProjectServices &m_project;
  mutable std::mutex m_mutex;
  CString m_resultText;
  std::vector<CString> m_tableRows;
  int m_kind = kSqlite;
  qm::SqliteDatabase m_db;
  bool m_opened = false;
  CString m_lastUserId;
  int m_userLevel = 3;
};

template <typename Result, typename Body>
Result CDBConnector::Guarded(Result failure, Body &&body) {
  try {
    return body();
  } catch (const qm::SqliteException &error) {
    ReportError(error);
    return failure;
  }
}

template <typename Body> int CDBConnector::RunCoded(Body &&body) {
  std::lock_guard lock(m_mutex);
  if (m_kind != kSqlite)
    return DB_SYSTEM_ERROR;
  return Guarded<int>(DB_SYSTEM_ERROR, [&]() -> int { return body(); });
}

template <typename Body> void CDBConnector::Guarded(Body &&body) {
  try {
    body();
  } catch (const qm::SqliteException &error) {
    ReportError(error);
  }
}
