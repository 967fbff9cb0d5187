// Members of the database manager, the local configuration database, configuration items,
// start and stop.
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/core/CacheDB.h"
#include "sdk/core/FixedText.h"
#include "sdk/db/DBProjectServices.h"

namespace {

constexpr const char16_t *kLocalDBName = u"quilmlar.db";

// These run only when the database file is new; the last one seeds TASKINFO with a default task
// row.
constexpr const char16_t *kLocalCreateStatements[] = {
    u"CREATE TABLE MASTER_DEVICE_LIST (SYSID char not null, TYPE char, IP char, PORT char, "
    u"DESCRIPTION char);",
    u"CREATE TABLE CONFIGURATION (ATTRIBUTE char not null, VALUE char);",
    u"CREATE TABLE TASKINFO (TASKID char not null, TASK_MODULE char, TASK_CYCLE INTEGER, ACTIVE "
    u"INTEGER, CPU INTEGER, PRIORITY char);",
    u"INSERT INTO TASKINFO (TASKID, TASK_MODULE, TASK_CYCLE, ACTIVE, CPU, PRIORITY) "
    u"VALUES('logic_svg','logic_svg', 24, 1, 0, 'THREAD_PRIORITY_NORMAL')",
};

// The comparison is exact, so the text must already be trimmed and lower-cased, as the
// MasterDeviceStruct constructor does: " PLC " arrives as "plc" and gives 3.
int MasterDeviceKind(const CString &type) {
  if (type == u"quillmar")
    return 1;
  if (type == u"iot")
    return 2;
  if (type == u"plc")
    return 3;
  return 0;
}

// The refusal text of a data database kind that is not supported; null for the others.
const char16_t *RefusedDatabaseKind(CString value) {
  // The parameter is a copy, so normalising it leaves the caller's text alone; " MongoDB " is
  // refused just like "mongodb".
  value.Trim();
  value.MakeLower();
  if (value == u"mongodb")
    return u"mongodb not support.";
  if (value == u"mssql")
    return u"mssql not support.";
  if (value == u"oracle")
    return u"oracle not support.";
  return nullptr;
}

} // namespace

MasterDeviceStruct::MasterDeviceStruct(CString sysIdText, CString typeText, CString ipText,
                                       CString portText, CString descriptionText) {
  typeText.Trim();
  typeText.MakeLower();
  CopyFixedText(sysId, sysIdText.Trim());
  CopyFixedText(type, typeText);
  CopyFixedText(ip, ipText.Trim());
  CopyFixedText(port, portText.Trim());
  CopyFixedText(description, descriptionText.Trim());
  // Reads the member that was just filled, so this has to follow the copy of the type.
  kind = MasterDeviceKind(type);
}

CDBManager::CDBManager(CDBProjectServices &project, bool startWorker)
    : m_project(project), m_bThreaded(startWorker), m_connector(project) {
  // Draws a first stamp for the still empty map, so that it differs from every stamp an earlier
  // manager showed.
  NoteTagMapChange();
}

CDBManager::~CDBManager() {
  // The worker goes first because its requests and history pass use the maps and databases
  // released below.
  StopWorker();
  CloseListWindows();
  FreeMaps();
  m_localDB.Close();
  m_dbFolder.Empty();
  ClearRequests();
}

bool CDBManager::OpenLocalDB(const CString &folder) {
  CreateDirectoryPath(folder);
  if (folder.IsEmpty()) {
    CString text;
    text.Format(u"Local DB could not loaded. %squilmlar.db", folder.GetString());
    qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return false;
  }
  m_dbFolder = folder;
  // The name is appended directly, so the folder text must end with a separator.
  const CString file = folder + kLocalDBName;
  try {
    // Must be asked before Open, which creates a missing file; afterwards a new database could not
    // be told from an existing one.
    const bool exists = qm::FileExists(file);
    m_localDB.Open(file);
    if (!exists) {
      // Groups the table creation and the seed row; the release is reached only when every
      // statement succeeded, since a failing one throws to the handler below.
      qm::SqliteSavepoint savepoint(m_localDB);
      for (const char16_t *statement : kLocalCreateStatements)
        m_localDB.Exec(statement);
      savepoint.Release();
      return true;
    }
    LoadLocalTables();
    return true;
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
    return false;
  }
}

void CDBManager::LoadLocalTables() {
  qm::SqliteStatement devices = m_localDB.Prepare(
      u"SELECT SYSID, TYPE, IP, PORT, DESCRIPTION FROM MASTER_DEVICE_LIST ORDER BY rowid");
  {
    // The block ends this lock before the configuration mutex is taken, so the two are not held
    // together here.
    qm::ScopedLock lock(m_tagLock);
    while (devices.Step()) {
      auto device = std::make_unique<MasterDeviceStruct>(devices.GetText(0), devices.GetText(1),
                                                         devices.GetText(2), devices.GetText(3),
                                                         devices.GetText(4));
      // The key comes from the stored, possibly cut id. Rows with equal keys replace one another,
      // so the last in rowid order stays.
      const CString key = device->sysId;
      m_masterDevices[key] = std::move(device);
    }
  }
  qm::SqliteStatement items =
      m_localDB.Prepare(u"SELECT ATTRIBUTE, VALUE FROM CONFIGURATION ORDER BY rowid");
  std::lock_guard lock(m_configMutex);
  while (items.Step()) {
    CString name = items.GetText(0);
    CString value = items.GetText(1);
    // Duplicate names are all kept in row order; GetConfiguration then answers with the first.
    m_configuration.push_back({name.Trim(), value.Trim()});
  }
}

CString CDBManager::GetDBFolder() const {
  return m_dbFolder;
}

const CString &CDBManager::GetConfiguration(const CString &key) const {
  // Static because a reference is returned: it must outlive the call when no item matches.
  static const CString empty;
  std::lock_guard lock(m_configMutex);
  for (const ConfigurationItem &item : m_configuration) {
    if (item.name == key)
      return item.value;
  }
  return empty;
}

std::vector<ConfigurationItem> CDBManager::GetConfigurationList() const {
  std::lock_guard lock(m_configMutex);
  return {m_configuration.begin(), m_configuration.end()};
}

bool CDBManager::SetConfiguration(const CString &key, const CString &value) {
  // Checked before the mutex is taken and before any write, so a refused kind leaves both the list
  // and the table unchanged.
  if (key == kDatabaseKey) {
    if (const char16_t *refusal = RefusedDatabaseKind(value)) {
      m_project.ReportMessage(refusal, CString());
      return false;
    }
  }
  std::lock_guard lock(m_configMutex);
  try {
    for (ConfigurationItem &item : m_configuration) {
      if (item.name != key)
        continue;
      qm::SqliteStatement update =
          m_localDB.Prepare(u"UPDATE CONFIGURATION SET VALUE = ?1 WHERE ATTRIBUTE = ?2");
      update.Bind(1, value);
      update.Bind(2, key);
      // The row is written before the value in memory; if this throws, the item keeps its former
      // value.
      update.Execute();
      item.value = value;
      return true;
    }
    // Reached only for a name not in the list. An existing item may therefore be set to an empty
    // value, while a new one may not.
    if (key.IsEmpty() || value.IsEmpty())
      return false;
    qm::SqliteStatement insert =
        m_localDB.Prepare(u"INSERT INTO CONFIGURATION (ATTRIBUTE, VALUE) VALUES (?1, ?2)");
    insert.Bind(1, key);
    insert.Bind(2, value);
    insert.Execute();
    m_configuration.push_back({key, value});
    return true;
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
    return false;
  }
}

void CDBManager::Start() {
  // Stopped before the connector is reopened and the maps are rebuilt, and it stays stopped when
  // the folder check below fails.
  StopWorker();
  if (m_dbFolder.IsEmpty()) {
    m_project.ReportMessage(u"error : CDBManager::Start no database folder", CString());
    return;
  }
  m_connector.SetDatabaseKind(GetConfiguration(kDatabaseKey));
  CString path;
  path.Format(u"%sdata_table.db", m_dbFolder.GetString());
  m_connector.Open(path);
  {
    // Held over the whole reload, so a thread that takes the lock sees either the former tags and
    // devices or the fully linked new ones. The lock is recursive, which lets FreeTags take it
    // again.
    qm::ScopedLock lock(m_tagLock);
    // Comes before the slave devices are replaced and runs for every database kind; with a kind
    // other than SQLite the tags stay empty and the device records remain, without variables.
    FreeTags();
    if (m_connector.GetDatabaseKind() == CDBConnector::kSqlite) {
      m_connector.LoadDataTable(m_tags);
      // FreeTags stamped the empty map; the loaded records need a stamp of their own.
      NoteTagMapChange();
      m_slaveDevices.clear();
      m_connector.LoadSlaveDevices(m_slaveDevices);
    }
    LinkTagsToDevices();
  }
  if (!m_project.IsSystemTimeMode())
    ClearHistoryTables();
  // Last, so that the worker's first cycle finds the tags linked and any clearing of history
  // finished.
  StartWorker();
}

void CDBManager::FreeMaps() {
  qm::ScopedLock lock(m_tagLock);
  m_masterDevices.clear();
  m_slaveDevices.clear();
  {
    // Lock order is the tag lock first, then this mutex; code that needs both must keep that order
    // to avoid a deadlock.
    std::lock_guard configLock(m_configMutex);
    m_configuration.clear();
  }
  FreeTags();
}

void CDBManager::FreeTags() {
  qm::ScopedLock lock(m_tagLock);
  // The devices' variables refer to tag records, so they are emptied before the records are
  // destroyed.
  for (auto &[key, device] : m_slaveDevices)
    device->variables.clear();
  m_tags.clear();
  NoteTagMapChange();
}

void CDBManager::NoteTagMapChange() {
  // One count for every manager of the process: a stamp seen on one map never comes back on
  // another made later at the same address.
  static std::atomic<std::uint64_t> changes{0};
  // fetch_add returns the count before the addition, so the first change in the process stores 1
  // and the next 2, whichever manager makes it; 0 is never drawn. Relaxed order is enough for
  // unique numbers, and the tag lock orders the map itself.
  m_tagMapStamp.store(changes.fetch_add(1, std::memory_order_relaxed) + 1,
                      std::memory_order_relaxed);
}

int CDBManager::RegisterUser(const CString &userId, const CString &name, const CString &password,
                             const CString &level) {
  return m_connector.AddUser(userId, name, password, level);
}

int CDBManager::RemoveUser(const CString &userId, const CString &password, bool force) {
  return m_connector.DeleteUser(userId, password, force);
}

// Returns only the result code; the text stays in the connector, so fetch it with GetQueryResult
// before another operation replaces it.
int CDBManager::SelectUserTable(const CString &userId, const CString &table,
                                const CString &option) {
  return m_connector.SelectUserTable(userId, table, option);
}

int CDBManager::DeleteTableRow(const CString &userId, const CString &table,
                               const CString &condition) {
  return m_connector.DeleteTableRow(userId, table, condition);
}

int CDBManager::SetFavorite(const CString &userId, const CString &item, const CString &type,
                            const CString &chartType) {
  return m_connector.SetFavorite(userId, item, type, chartType);
}

CString CDBManager::GetQueryResult() const {
  return m_connector.GetResultText();
}
