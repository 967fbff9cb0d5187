#pragma once
// The project's database front: the local configuration database "quilmlar.db" (master devices,
// configuration items, task rows), the data database through its connector, the tags, slave
// and master devices in memory and the database worker thread with its request queue.
//
// Sections and their files: members, configuration, start and stop in DBManager.cpp; the
// worker and its requests in DBManagerWorker.cpp; tags in memory and their values in
// DBManagerTags.cpp; tag definitions in DBManagerTagDefs.cpp; history in DBManagerHistory.cpp;
// devices in DBManagerDevices.cpp; the task table in DBManagerTasks.cpp; data table import and
// export in DBManagerExchange.cpp.
#include "platform/Sqlite.h"
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/db/DBConnector.h"
#include "sdk/db/DBListWindows.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDBProjectServices;
struct VariableStruct;

// One row of MASTER_DEVICE_LIST: a peer this project connects to over the device link. Texts
// are cut to their fixed sizes.
struct MasterDeviceStruct {
  MasterDeviceStruct() = default;
  // Texts trimmed at both ends, the type lower-cased, the kind from the type.
  MasterDeviceStruct(CString sysId, CString type, CString ip, CString port, CString description);

  char16_t sysId[64] = {};
  char16_t type[64] = {};
  char16_t ip[64] = {};
  char16_t port[64] = {};
  char16_t description[2048] = {};
  std::int32_t kind = 0; // 1 "quillmar", 2 "iot", 3 "plc", 0 any other type
  // Set while a link client reaches the device; written and read under the tag lock.
  bool online = false;
};

// One configuration item: name = ATTRIBUTE, value = VALUE.
struct ConfigurationItem {
  CString name;
  CString value;
};

// One row of TASKINFO, as the task manager builds its task record from it.
struct TaskInfoRow {
  CString taskId;
  CString module;
  std::int32_t cycle = 100; // runs per scheduler cycle
  std::int32_t active = 1;
  std::int32_t cpu = -1;
  CString priority = u"THREAD_PRIORITY_NORMAL";
};

// The web server's side of the requests it posts, run on the database worker.
class IDBWebServer {
public:
  virtual ~IDBWebServer() = default;
  // Kind 0: one REST call of the client, with its kind and body.
  virtual void DispatchRequest(int restKind, void *client, const CString &body) = 0;
  // Kind 1: the client ended. Kind 2: the client started.
  virtual void CloseClient(void *client) = 0;
  virtual void AddClient(void *client) = 0;
  // Kind 4: the server stops.
  virtual void Stop() = 0;
};

// What the poster of a request shares with the queue: set once the request ran, or once it
// was discarded or refused unexecuted (executed stays false).
// A poster that must not wait (a web connection) sets onDone before posting: it is called once,
// on the thread that completes the request, after done is set.
struct DBRequestCompletion {
  qm::Event done{true};
  std::atomic<bool> executed{false};
  std::function<void(bool executed)> onDone;
};

// One queued request of the database worker.
struct DBRequest {
  enum Kind {
    kWebRequest = 0,
    kCloseClient = 1,
    kAddClient = 2,
    kGenerateDB = 3,
    kStopWebServer = 4,
    kDeleteSlaveDevice = 5,
    kResetHistory = 6,
  };

  int kind = -1;
  int value = -1;
  IDBWebServer *object = nullptr;
  // Shared with the poster, so that a poster that gave up leaves nothing dangling.
  std::shared_ptr<void> data;
  CString text;
  std::shared_ptr<DBRequestCompletion> completion;
};

// The data of a slave device deletion request.
struct DeleteSlaveDeviceData {
  CString key;
  CString owner;
  int result = 0;
};

// The element position of a subscript text within the tag's dimensions; -1 when a subscript
// lies at or beyond its dimension. Without subscripts 0.
int TagElementPosition(const DBDataStruct &tag, const CString &subscripts);
// The type name of a data-type code: "int", "float", "double", "bool", "string", "struct";
// empty for any other code.
CString TagTypeName(int type);
// The FILETIME count of a "yyyy-mm-dd hh:mm:ss.mmm" text (any of " ,-:./" separates, missing
// fields are 0); 0 when it names no time.
std::int64_t ParseHistoryTime(const CString &text);

class CDBManager {
public:
  // The configuration key of the data database kind.
  static constexpr const char16_t *kDatabaseKey = u"DB";

  // Empty: nothing open, no worker. With startWorker, Start runs the worker on its own thread;
  // without it (projects without a worker thread, and tests) requests run when a synchronous
  // wrapper or RunWorkerCycle drains the queue. The project must outlive the manager.
  explicit CDBManager(CDBProjectServices &project, bool startWorker = true);
  CDBManager(const CDBManager &) = delete;
  CDBManager &operator=(const CDBManager &) = delete;
  // Stops the worker, frees everything, closes the local database and discards the requests
  // still queued (their posters learn that they did not run).
  ~CDBManager();

  // Creates the folder path and creates or opens folder + "quilmlar.db": a new file gets its
  // three tables and the default task row; an existing one loads its master devices and
  // configuration items. An empty folder text shows a message box and gives false, opening
  // nothing; an SQLite failure is reported and gives false.
  bool OpenLocalDB(const CString &folder);
  // The database folder given to OpenLocalDB (ending with a separator); empty before.
  CString GetDBFolder() const;

  // The value of the first item of exactly that name; empty when none. The text refers to the
  // stored value and stays valid until the value changes.
  const CString &GetConfiguration(const CString &key) const;
  // Stores the value in the list and in CONFIGURATION. The "DB" key refuses "mongodb", "mssql"
  // and "oracle" (trimmed, any case) with a report; a new key with an empty key or value is
  // refused. False when refused or when the row cannot be written.
  bool SetConfiguration(const CString &key, const CString &value);
  // The configuration items in load and insertion order.
  std::vector<ConfigurationItem> GetConfigurationList() const;

  // (Re)opens the data database "data_table.db" of the database folder, reloads the tags and
  // slave devices, links the tags to their devices, empties the history tables outside the
  // system-time mode and starts the worker when none runs. Without a database folder it
  // reports and opens nothing.
  void Start();

  // Frees every master device, slave device, configuration item and tag.
  void FreeMaps();
  // Frees every tag record with its value memory.
  void FreeTags();

  // Binds every tag of the project's pages to the page variable it mirrors; other tags are
  // left unbound. Reports the tags whose variable is missing.
  void ConnectDBNodes(DBDataMap &tags);
  // The tag map, the slave devices and the master devices. Hold GetTagLock while using them
  // on a thread other than the one that changes them.
  // Handing the map out for change counts as a change of it.
  DBDataMap &GetTagMap() {
    NoteTagMapChange();
    return m_tags;
  }
  // A stamp that moves at every change of the tag map (a record added, removed or replaced),
  // drawn from one count of the whole process, so no two tag maps ever show the same stamp
  // after a change: tag record pointers kept with a stamp are good while it has not moved.
  // Read it under GetTagLock.
  // The tag map for reading only, which counts as no change. Hold GetTagLock while using it.
  const DBDataMap &GetTags() const { return m_tags; }
  std::uint64_t GetTagMapStamp() const { return m_tagMapStamp.load(std::memory_order_relaxed); }
  SlaveDeviceMap &GetSlaveDeviceMap() { return m_slaveDevices; }
  const std::map<CString, std::unique_ptr<MasterDeviceStruct>> &GetMasterDeviceMap() const {
    return m_masterDevices;
  }
  // Guards the tag and device maps and the value memory pointers of the tag records.
  qm::RecursiveLock &GetTagLock() const { return m_tagLock; }

  // ---- Tags in memory and their values. Result codes: 1 done, 0 a bound page variable's
  // size differs, 14 no such tag or element, 16 unknown data type, 17 malformed JSON.

  // The tag of exactly that id (no subscripts); null when none. Hold GetTagLock while the
  // record is used.
  DBDataStruct *FindTag(const CString &tagId);
  // Fills var for the tag or, with subscripts, for one element of it; leaves var as it is for
  // an unknown tag or an element outside the tag's dimensions (reported).
  void GetTagVariablePointer(const CString &path, VariableStruct *var);
  // The value of the tag or element as text (an array without subscripts: every element
  // followed by ";") and the tag's data-type code.
  int Getvalue(const CString &path, CString &text, int &type);
  // Stores the text into the tag's element (element 0 without subscripts) and into the page
  // variable it is bound to.
  int Setvalue(const CString &path, const CString &text);
  int SetTagElementValue(DBDataStruct *tag, const CString &text, int position);
  int GetSlaveValue(const CString &key, const CString &variable, CString &text, int &type);
  int SetSlaveValue(const CString &key, const CString &variable, const CString &text);
  // One JSON object per tag id of the blank or comma separated list, joined by ","; 14 and
  // nothing written when a tag id is unknown.
  int GetValuePackage(const CString &list, CString &json);
  // Sets every "tag path":"value" member of a flat JSON object; errors gets one line per
  // malformed member or unknown tag. The result of the last failing member (1 when none failed).
  int SetValuePackage(const CString &text, CString &errors);

  // ---- Tag definitions. Results: the connector's for the row, or 5 when the tag is already
  // in memory (add) or missing (delete).

  // The row only; no record is made.
  int AddTagRow(const CString &sysId, const CString &pageName, const CString &type,
                const CString &variable, const CString &value, const CString &mode,
                const CString &history, const CString &description);
  int AddVariable(const CString &sysId, const CString &pageName, const CString &type,
                  const CString &variable, const CString &value, const CString &mode,
                  const CString &history, const CString &description);
  // The pages let go of the tag's memory (and bind again by name) around the change.
  int DeleteVariable(const CString &sysId, const CString &variable);
  int ModifyVariable(const CString &formerTagId, const CString &sysId, const CString &pageName,
                     const CString &type, const CString &variable, const CString &value,
                     const CString &mode, const CString &history, const CString &description);

  // ---- History.

  // One history pass: bound values copied into the tags, changes recorded. Nothing when the
  // project time equals the last pass's; force records every single value.
  void WriteHistory(bool force);
  // Copies the bound page variable's value into the tag.
  void UpdateDBValue(DBDataStruct *tag);
  // Empties the history table of every recording tag.
  void ClearHistoryTables();
  // The rows of the tag (or element) from end minus duration seconds to end ("0": the project
  // time, and end then holds it as text); 1, or 14 for an unknown tag or element.
  int ReadHistory(const CString &path, const CString &duration, CString &end, CString &out);
  // The last 300 seconds up to the project time.
  CString GetHistoryData(const CString &path);
  // Asks the user, then makes every history table again empty.
  void RebuildHistoryTables();

  // ---- Devices. Results: 1 done, 6 a device event without "devicekey" first, 10 key exists,
  // 11 no such device, 12 another owner's device, 14 no such variable, 17 malformed JSON.

  // Enters every tag whose system id is a slave device's key in that device's variables.
  void LinkTagsToDevices();
  // The slave device of that key; null when none.
  SlaveDeviceStruct *FindSlaveDevice(const CString &key);
  // False, with a report and nothing added, for an id already listed or a refused insert.
  bool AddMasterDevice(const CString &sysId, const CString &type, const CString &ip,
                       const CString &port, const CString &description);
  void DeleteMasterDevice(const CString &sysId);
  int AddSlaveDevice(const CString &owner, const CString &name, const CString &key,
                     const CString &description);
  // Checks the device and its owner first and changes nothing when they fail; then the pages
  // let go of the device, its row goes, and with it its record and its variables' tags.
  int DeleteSlaveDevice(const CString &owner, const CString &key);
  int SetDeviceVariableValue(SlaveDeviceStruct *device, const CString &name, const CString &text);
  // A device's report of its values ("devicekey" first); the reply is the device's queued
  // events, or the error lines when the last member failed.
  int SetDeviceEventValue(const CString &text, CString &reply);

  // ---- The task table.

  // Appends every row in table order, its texts trimmed; a task id met again is reported and
  // ends the load (true). False when the table cannot be read.
  bool LoadTaskInfo(std::vector<TaskInfoRow> &rows);
  void AddTaskInfo(const CString &taskId, const CString &module, int cycle, int active, int cpu,
                   const CString &priority);
  // One column of the task's row by key ("task_module", "cycle", "active", "CPU", "priority",
  // exactly); "active" stores 1 for "In" and "true", else 0. Other keys change nothing.
  void UpdateTaskInfo(const CString &taskId, const CString &key, const CString &value);
  void DeleteTaskInfo(const CString &taskId);

  // ---- Data table exchange.

  // The most elements an imported tag may declare, as the tag form and the web allow.
  static constexpr int kMaxTagElements = 65536;
  // Adds every row of the file's DATA_TABLE as a tag (rows the data database refuses are
  // passed over); a file without DATA_TABLE shows a message box. A row whose system id or
  // variable holds a NUL, or whose variable declares more than kMaxTagElements elements (or a
  // malformed dimension), is refused with a report.
  void ImportDataTable(const CString &path);
  // Writes the project's own tags into a new DATA_TABLE of the file; a file that already holds
  // one is left untouched, with a report. False then, or when SQLite fails.
  bool ExportDataTable(const CString &path);

  // Users of the data database: the connector's AddUser and DeleteUser, unchanged.
  int RegisterUser(const CString &userId, const CString &name, const CString &password,
                   const CString &level);
  int RemoveUser(const CString &userId, const CString &password, bool force);
  // The web's table queries and favourites: the connector's operations of the same names,
  // unchanged, and a copy of the connector's text of its last operation.
  int SelectUserTable(const CString &userId, const CString &table, const CString &option);
  int DeleteTableRow(const CString &userId, const CString &table, const CString &condition);
  int SetFavorite(const CString &userId, const CString &item, const CString &type,
                  const CString &chartType);
  CString GetQueryResult() const;

  // Requests. Kinds 0 to 2 come from outside (web clients): at most kMaxOutsideRequests of
  // them wait at once, and a post beyond is refused (false; its completion is set unexecuted).
  // Other kinds are always queued. Callable from any thread.
  static constexpr std::size_t kMaxOutsideRequests = 1024;
  // At most this many requests run in one worker cycle.
  static constexpr int kRequestsPerCycle = 21;
  bool PostRequest(int kind, int value, IDBWebServer *object, std::shared_ptr<void> data,
                   const CString &text, std::shared_ptr<DBRequestCompletion> completion);
  // Kind 3: regenerates the tags from the project's pages, and waits.
  void GenerateDB();
  // Kind 5: deletes the slave device as DeleteSlaveDevice does, and waits for its result.
  int DeleteSlaveDeviceSync(const CString &key, const CString &owner);
  // Kind 6: empties the history tables, and waits.
  void ResetHistorySync();
  std::size_t GetQueuedRequestCount() const;

  // What one worker cycle did.
  struct WorkerCycle {
    int executed = 0;
    bool historyPassed = false;
  };
  // One cycle of the worker: waits for a post at most wait milliseconds and no longer than
  // until more than 1000 ms of cycles have passed, runs at most kRequestsPerCycle requests in
  // posting order, then the history pass once more than 1000 ms of earlier cycles have passed
  // on the process clock. The worker thread runs it in a loop; a manager without a worker
  // thread is driven by its caller.
  WorkerCycle RunWorkerCycle(std::uint32_t wait);
  // The microseconds a cycle that starts now waits for a post: at most longest milliseconds,
  // and no longer than until the history pass is due.
  std::int64_t GetWorkerWait(std::uint32_t longest) const;
  bool IsWorkerThread() const;

  CDBConnector &GetConnector() { return m_connector; }
  // The local configuration database; open after a successful OpenLocalDB.
  qm::SqliteDatabase &GetLocalDB() { return m_localDB; }

  // While set the worker writes tag history every second; Start sets it.
  bool GetRecording() const { return m_bRecording.load(); }
  void SetRecording(bool on) { m_bRecording.store(on); }
  bool IsWorkerRunning() const { return m_bRunning.load(); }
  // Set when a tag is deleted or modified; the project reads and clears it.
  bool GetTagsChanged() const { return m_bTagsChanged.load(); }
  void SetTagsChanged(bool changed) { m_bTagsChanged.store(changed); }

  // ---- The list windows, on the UI thread: each is made and shown by the first call; while
  // it is open further calls do nothing.
  void ShowTagList() { ShowListWindow(DBListKind::TagList); }
  void ShowDeviceList() { ShowListWindow(DBListKind::DeviceList); }
  void ShowUserList() { ShowListWindow(DBListKind::UserList); }
  // A list window closing: destroyed and forgotten, so that the next call makes a new one.
  void CloseListWindow(DBListKind kind);
  // Destroys every open list window (the project file closes).
  void CloseListWindows();
  bool HasListWindow(DBListKind kind) const;

private:
  void ShowListWindow(DBListKind kind);
  std::unique_ptr<IDBListWindow> m_listWindows[3];

  // Loads MASTER_DEVICE_LIST and CONFIGURATION of the open local database.
  void LoadLocalTables();
  // Moves the tag map's stamp; called with every change of the map.
  void NoteTagMapChange();
  void ReportOutOfRange(const CString &path);
  // The tag under its variable name in the slave device of its system id; a name already
  // there is reported and kept.
  void EnterDeviceVariable(DBDataStruct *tag);
  // Takes the variable out of the device of that key (only when it is that tag, unless tag is
  // null).
  void RemoveDeviceVariable(const CString &sysId, const CString &variable, const DBDataStruct *tag);
  // Runs body on the local database; an SQLite failure is reported.
  void RunLocal(const std::function<void()> &body);
  // Request kind 3.
  void RegenerateTags();
  // Runs the history resets queued meanwhile, while the worker waits for the project.
  void RunQueuedHistoryResets();
  // Stops the worker thread and waits for it to finish its cycle, serving meanwhile what the
  // worker may wait for on the calling thread (the project worker, as in Start at a load).
  void StopWorker();
  void StartWorker();
  void WorkerMain();
  std::unique_ptr<DBRequest> PopRequest();
  void ExecuteRequest(DBRequest &request);
  // Posts a request of the given kind and waits until it ran: in place on the worker, by
  // draining the queue without a worker thread, else pumping UI calls meanwhile.
  void SendRequest(int kind, std::shared_ptr<void> data);
  // Discards every queued request; their posters learn that they did not run.
  void ClearRequests();

  CDBProjectServices &m_project;
  const bool m_bThreaded;

  qm::SqliteDatabase m_localDB;
  CString m_dbFolder;
  CDBConnector m_connector;

  mutable qm::RecursiveLock m_tagLock;
  std::mutex m_deviceEventMutex;
  DBDataMap m_tags;
  std::atomic<std::uint64_t> m_tagMapStamp{0};
  SlaveDeviceMap m_slaveDevices;
  std::map<CString, std::unique_ptr<MasterDeviceStruct>> m_masterDevices;

  mutable std::mutex m_configMutex;
  // A deque keeps the address of every stored value while items are appended.
  std::deque<ConfigurationItem> m_configuration;

  mutable std::mutex m_requestMutex;
  std::deque<std::unique_ptr<DBRequest>> m_requests;
  std::size_t m_nOutsideRequests = 0;
  // Nanoseconds of the earlier cycles since the last history pass; worker only.
  std::int64_t m_nElapsed = 0;
  std::uint64_t m_nLastHistoryTime = 0;

  std::atomic<bool> m_bRecording{false};
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bTagsChanged{false};
  qm::Event m_wakeEvent{true};
  // Set when the worker thread leaves its loop.
  qm::Event m_workerExited{true};
  // Set while the worker thread exists (from its start to its join).
  std::atomic<bool> m_bThreadLive{false};
  std::atomic<std::thread::id> m_workerId{};
  std::thread m_worker;
};
