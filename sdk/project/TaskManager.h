#pragma once
// The project's task manager: its tasks (task modules loaded from the project's task folder,
// each run on a thread of its own at a fixed rate), the scheduler that gives the task threads
// their beat, the operation modes, and the page nodes that take part in the tasks. The pages
// hand their logic symbol instances, links and trend charts to it as they map them.
#include "platform/DynLib.h"
#include "platform/String.h"
#include "platform/Sync.h"
#include "sdk/quillmar/QmrTaskModule.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class CDBManager;
class CQMRProject;
class CSvgHandler;
class CSvgNodeBase;
class CSvgNodePgLink;
class CSvgNodeUse;

// One C header parsed for a task: "<id>.h" in "task\<id>\".
struct TaskHeaderStruct {
  CString fileName;
  CString folder;
};

// One task. Hosts read the leading fields through the task property export, so their order and
// widths are fixed (a CString is one pointer); the asserts stand in TaskManager.cpp.
struct TaskStruct {
  TaskStruct();
  TaskStruct(const TaskStruct &) = delete;
  TaskStruct &operator=(const TaskStruct &) = delete;
  ~TaskStruct();

  // ---- Read by hosts.
  std::unique_ptr<qm::DynLib> hModule; // the loaded module; released by the task thread
  CString id;                          // also the name of its folder under "task"
  CString module;                      // file name of the module inside that folder
  std::int32_t cycle = 100;            // runs per scheduler cycle of 24 ticks
  std::atomic<std::uint32_t> active{1};
  std::int32_t cpu = -1; // processor of the thread; -1 any
  CString priority = u"THREAD_PRIORITY_NORMAL";

  // ---- The scheduler's and the thread's.
  std::atomic<bool> done{true};          // the last run has finished
  std::atomic<std::int32_t> overtime{0}; // slots that found the last run unfinished
  double dt = 0.01;                      // 1 / cycle; "dt.<id>" names it
  std::atomic<bool> freeze{false};       // asks the thread to park
  qm::Event frozen{true};
  qm::Event resume{true};
  QmrUncalledEntry OnEditComponent = nullptr;
  QmrUncalledEntry OnShowComponent = nullptr;
  QmrOnInit OnInit = nullptr;
  QmrOnLoad OnLoad = nullptr;
  QmrOnUnload OnUnload = nullptr;
  QmrOnTask OnTask = nullptr;
  QmrOnModeChange OnModeChange = nullptr;
  QmrExecuteFunction ExecuteFunction = nullptr;
  std::thread thread;
  std::atomic<bool> threadRun{false}; // the thread loops while it is set
  qm::Event exited{true};
  qm::Event run{true};
  std::uint32_t taskType = 1;
  QmrIsEnableTransfer IsEnableTransfer = nullptr;
  QmrOnShowHelp OnShowHelp = nullptr;
  bool headerLoaded = false;
  std::vector<TaskHeaderStruct> headers;
  std::map<CString, CSvgNodePgLink *> links; // the task's links by id; borrowed
  std::map<CString, CSvgNodeUse *> nodes;    // the task's symbol instances by id; borrowed
  // The value blocks of the task's symbol instances and links, in the order they were added,
  // and the view of them handed to modules of type 5.
  std::vector<void *> objects;
  QmrObjectArray objectArray{nullptr, 0};
  // Set once a cycle outside 1 to 24 has been reported.
  std::atomic<bool> cycleReported{false};
  // The tags the module wrote while they did not exist, each told once until the tag exists
  // again; touched only on the task's own thread.
  std::set<CString> missingTags;

  // Keeps objectArray in step with objects.
  void SyncObjectArray();
};

class CTaskManager {
public:
  // The scheduler's constants.
  static constexpr int kBaseTick = 41; // ms, the nominal time of one tick
  static constexpr int kLeastWait = 5; // ms, the wait after an overlong tick
  static constexpr int kTicksPerCycle = 24;
  static constexpr int kOvertimeThreshold = 12;       // reported at the 13th missed slot
  static constexpr std::uint32_t kFreezeWait = 10000; // ms for each acknowledgement

  // What the scheduler waits on between ticks and how it measures its work: the platform's
  // monotonic counter and a wait on the tick-wait event, which is set when the scheduler stops.
  // Tests give the scheduler a clock of their own.
  class ITickClock {
  public:
    virtual ~ITickClock() = default;
    virtual void WaitTick(qm::Event &tickWait, std::uint32_t milliseconds) = 0;
    virtual std::int64_t Counter() = 0;
    virtual std::int64_t Frequency() = 0;
    // A freeze's wait for an acknowledgement, bounded by milliseconds (never qm::INFINITE).
    virtual qm::WaitResult WaitAcknowledgement(qm::Event &acknowledged,
                                               std::uint32_t milliseconds) = 0;
  };

  explicit CTaskManager(CQMRProject *project);
  CTaskManager(const CTaskManager &) = delete;
  CTaskManager &operator=(const CTaskManager &) = delete;
  ~CTaskManager();

  // ---- The set of tasks. Adding, removing and changing leave run mode first (mode 0, the
  // threads parked) and keep the TASKINFO rows in step when a database is set.
  // Adds a task under its id in lower case (the cycle is the leading whole number of its text)
  // and loads its module. False, with a message box, when the id is already registered.
  bool AddTask(const CString &id, const CString &module, const CString &cycle, int cpu,
               const CString &priority);
  // Stops the task's thread and forgets it; false when there is no such task.
  bool RemoveTask(const CString &id);
  // The task ids separated by single blanks; the text stays valid until the next call.
  const CString &GetTaskList();
  // The task of exactly that id; null when none. Valid until the task is removed or the tasks
  // are reloaded or closed.
  TaskStruct *GetTask(const CString &id);
  // Changes "task_module", "cycle", "active" ("In" or "true" exactly make it active), "CPU" or
  // "priority"; with store, also its TASKINFO column. False for an unknown id or key.
  bool SetTaskProperty(const CString &id, const CString &key, const CString &value, bool store);
  // The project's database manager; null until a project file is loaded.
  void SetDatabase(CDBManager *database) { m_pDatabase = database; }
  // At project load: drops every task, builds them from TASKINFO, loads their modules and
  // starts the scheduler in edit mode.
  void ReloadTasks();
  // Stops the scheduler and every task thread (each calls OnUnload and releases its module)
  // and drops every task. A second call does nothing.
  void CloseTasks();

  // ---- Modules.
  // Loads the task's module from "task\<id>\", hands it the callbacks, looks up its entries,
  // parses its header, loads its logic pages and starts its thread; "logic_svg" runs the
  // built-in logic task. A module that cannot be found leaves the task inactive, reported.
  void LoadTaskModule(TaskStruct &task);
  // After a module's OnLoad: the task's header (its structures) and the logic pages of its folder.
  void LoadTaskFiles(TaskStruct &task, const CString &folder);
  // Calls the task's ExecuteFunction with the text on the calling thread; reported when the
  // task or the entry is missing.
  void CallTaskFunction(const CString &id, const CString &text);

  // ---- Modes and the scheduler.
  QmrTaskMode GetMode() const { return m_nMode.load(); }
  // The modes in which the task threads run: STEP and RUN.
  static bool ThreadsRunIn(QmrTaskMode mode) {
    return mode == QMR_MODE_STEP || mode == QMR_MODE_RUN;
  }
  // Tells every active module of the request, then changes the mode along EDIT to STEP or RUN
  // (a start: logic exports, OnInit, run time 0, history and trends reset), FREEZE to STEP or
  // RUN (a resume), FREEZE to EDIT, and RUN to EDIT or FREEZE (a stop that parks the task
  // threads, waiting for them when wait is set); others are refused. STEP ends by itself after
  // stepCount ticks, in FREEZE.
  void SetMode(QmrTaskMode mode, int stepCount, bool wait);
  // Lets the scheduler and the active task threads run again; with restart (a start from edit
  // mode) each active task exports its logic and runs OnInit first.
  void ResumeTasks(bool restart);
  // Parks the scheduler and the active task threads while both run; with wait it returns once
  // they are parked (at most 10 s for each). On the project worker, lookups that task threads
  // wait for go on meanwhile.
  void FreezeTasks(bool wait);
  // Starts the scheduler once, loads every module (inactive tasks parked) and sets edit mode.
  void StartScheduler();
  // Ends the task's thread and forgets its entries; the thread has released its module.
  void StopTaskThread(TaskStruct &task);
  // Replaces the scheduler's clock; before StartScheduler.
  void SetTickClock(std::unique_ptr<ITickClock> clock);
  // Whether a task of that cycle runs at the tick (1..24): cycles above 24 at every tick,
  // cycles below 1 never.
  static bool IsDueSlot(int tick, int cycle);
  // The task whose thread calls; null on any other thread.
  static TaskStruct *CallingTask();
  // The wait before a tick after a tick whose work took lastWork ms.
  static std::uint32_t TickWait(std::int64_t lastWork);

  // ---- Task objects.
  // Puts a use, link or trend chart under its id into the task object map and into the node
  // or link map of the named task (trend charts into the update node map). Every refusal is
  // reported to the project; false then.
  bool AddTaskObject(const CString &taskId, CSvgNodeBase *node);
  // Takes the node out of the maps it was put into; false, reported, when it was not there.
  bool DeleteTaskObject(const CString &taskId, CSvgNodeBase *node);
  // The task object registered under that id; null when none.
  CSvgNodeBase *FindTaskObject(const CString &id) const;
  // Resolves "object" or "object.member" among the task objects (uses and links); a "." at
  // the first character belongs to the object id. False when it names nothing.
  bool GetTaskVariablePointer(const CString &path, VariableStruct *var) const;
  // The trend charts refreshed with the tasks, by id.
  const std::map<CString, CSvgNodeBase *> &GetUpdateNodeMap() const { return m_updateNodes; }
  // Writes the task's logic as "task\<id>\<id>.json" with its data file "<id>.dat" (type 3:
  // one pair per page, named after the page), after deleting the folder's ".json" and ".dat"
  // files. Values are escaped as JSON strings; a file that cannot be written is reported.
  void ExportLogicTask(TaskStruct &task);

private:
  friend struct TaskManagerAccess;

  void Report(const CString &message, const CString &object) const;
  // Leaves run mode before the set of tasks changes.
  void LeaveRunMode();
  void StartTaskThread(TaskStruct &task);
  void TaskThread(TaskStruct &task, const CString &priorityName);
  void SchedulerThread();
  // The built-in logic task's run on its thread.
  void LogicTask_OnTask();
  static void LogicTaskEntry(std::int64_t time);
  // The freeze without the mode lock, for the scheduler at the end of a step run.
  void FreezeTasksUnlocked(bool wait);
  void ParkScheduler();
  // One tick of the scheduler: the due slots, the step count; the work in counter units.
  void RunTick(int tick);
  // Waits for a task thread or the scheduler; on the project worker (or without one) the
  // lookups that task threads post meanwhile run here.
  qm::WaitResult WaitForTasks(qm::Event &event, std::uint32_t milliseconds);
  // Stops one thread and waits for it to end.
  void EndThread(TaskStruct &task);
  // Before the tasks start: the pages run their load events again when tags or objects
  // changed meanwhile.
  void RunPendingPageLoads();

  CQMRProject *m_pProject;
  std::map<CString, CSvgNodeBase *> m_taskObjects;
  std::map<CString, CSvgNodeBase *> m_updateNodes;
  TaskStruct *m_pLogicTask = nullptr;
  CDBManager *m_pDatabase = nullptr;
  std::map<CString, std::unique_ptr<TaskStruct>> m_tasks;
  // The same records; the scheduler walks only this map, under the map lock, which every
  // change of either map takes too.
  std::map<CString, TaskStruct *> m_schedulerTasks;
  std::mutex m_mapLock;

  qm::Event m_schedulerExited{true};
  qm::Event m_schedulerRun{true};
  qm::Event m_tickWait{true};
  std::thread m_scheduler;
  std::atomic<bool> m_bSchedulerRun{false};
  qm::Event m_freezeAck{true};
  qm::Event m_resume{true};
  std::atomic<bool> m_bFreezeRequest{false};
  std::atomic<bool> m_bSchedulerRunning{false};
  std::atomic<bool> m_bThreadsRunning{false};
  std::atomic<bool> m_bInitialised{false};
  CString m_taskList;
  std::atomic<QmrTaskMode> m_nMode{QMR_MODE_EDIT};
  std::atomic<int> m_nStepCount{0};
  std::unique_ptr<ITickClock> m_tickClock;
  // Serialises mode changes, freezes, resumes and changes of the set of tasks.
  std::recursive_mutex m_modeLock;
};
