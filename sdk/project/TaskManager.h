#pragma once
// The project's task manager: its tasks and the page nodes that take part in them. The pages
// hand their logic symbol instances, links and trend charts to it as they map them; the task
// threads that run these nodes come with the task runtime.
#include "platform/String.h"

#include <atomic>
#include <map>
#include <mutex>

class CDBManager;
class CQMRProject;
class CSvgNodeBase;
struct VariableStruct;

class CTaskManager {
public:
  // One task: its id in lower case, its module and its cycle, with the time step derived from
  // the cycle, and the page nodes and links it runs, by id.
  struct TaskRecord {
    CString id;
    CString module;
    int cycle = 0;
    double dt = 0.0;
    int active = 0;
    int cpu = 0;
    CString priority;
    std::map<CString, CSvgNodeBase *> nodes;
    std::map<CString, CSvgNodeBase *> links;
    // The module's exported ExecuteFunction, when it has one.
    void (*executeFunction)(const char16_t *argument) = nullptr;
  };

  explicit CTaskManager(CQMRProject *project);
  CTaskManager(const CTaskManager &) = delete;
  CTaskManager &operator=(const CTaskManager &) = delete;

  // Adds a task under its id in lower case; the cycle is the leading whole number of its text.
  // False, with a message box, when the id is already registered.
  bool AddTask(const CString &id, const CString &module, const CString &cycle, int cpu,
               const CString &priority);
  // The task of exactly that (lower-case) id; null when none.
  TaskRecord *GetTask(const CString &id);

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

  // The task operation mode: 0 EDIT, 1 FREEZE, 2 STEP, 3 RUN.
  int GetMode() const { return m_nMode.load(); }
  // Changes the mode only along EDIT to STEP or RUN (a start: run time 0, history and trends
  // reset), FREEZE to STEP, RUN or EDIT and RUN to EDIT or FREEZE (a stop that freezes the
  // task threads, waiting for them when wait is set); the step count is kept for STEP.
  void SetMode(int mode, int stepCount, bool wait);
  // Lets the scheduler and the active task threads run again; restart marks a start from edit
  // mode. Safe on any thread; serialised with SetMode and FreezeTasks.
  void ResumeTasks(bool restart);
  // Parks the scheduler and the active task threads while both run; with wait it returns once
  // they are parked (at most 10 s for each).
  void FreezeTasks(bool wait);
  // The project's database manager; null until a project file is loaded.
  void SetDatabase(CDBManager *database) { m_pDatabase = database; }
  // Calls the named task's ExecuteFunction with the argument on the calling thread; a task
  // that is missing or has no such export is reported.
  void ExecuteTaskFunction(const CString &name, const CString &argument);

private:
  void Report(const CString &message, const CString &object) const;
  // Before the tasks start: the pages run their load events again when tags or objects
  // changed meanwhile.
  void RunPendingPageLoads();

  CQMRProject *m_pProject;
  std::map<CString, TaskRecord> m_tasks;
  std::map<CString, CSvgNodeBase *> m_taskObjects;
  std::map<CString, CSvgNodeBase *> m_updateNodes;
  CDBManager *m_pDatabase = nullptr;
  // Serialises mode changes, freezes and resumes.
  std::recursive_mutex m_modeLock;
  std::atomic<int> m_nMode{0};
  int m_nStepCount = 0;
  bool m_bSchedulerRunning = false;
  bool m_bThreadsRunning = false;
};
