/*
 * Keeps a project's tasks and the page nodes that take part in them, and ends the scheduler and
 * the task threads when the set is dropped. Adding, removing or changing a task holds the
 * recursive mode lock and leaves run mode before the record is touched. Each record is owned by
 * m_tasks and borrowed by m_schedulerTasks, and both maps change together under the map lock. Page
 * nodes are borrowed: they are registered by id in m_taskObjects, then in the maps of their task,
 * whose value blocks reach its module through objectArray. A reload closes everything, fills the
 * maps from the database and then starts the scheduler.
 */
#include "sdk/project/TaskManager.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <cstddef>

// Hosts read these fields by offset. The record is no standard-layout type (it holds threads
// and maps), but its leading members are laid out in declaration order all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CString) == 8 && sizeof(std::atomic<std::uint32_t>) == 4);
static_assert(offsetof(TaskStruct, hModule) == 0);
static_assert(offsetof(TaskStruct, id) == 8);
static_assert(offsetof(TaskStruct, module) == 16);
static_assert(offsetof(TaskStruct, cycle) == 24);
static_assert(offsetof(TaskStruct, active) == 28);
static_assert(offsetof(TaskStruct, cpu) == 32);
// cpu ends at byte 36, but priority holds a pointer and needs an 8-byte boundary, so four bytes of
// padding put it at 40. A field inserted further up can shift what hosts read.
static_assert(offsetof(TaskStruct, priority) == 40);
#pragma GCC diagnostic pop

namespace {

// The time step of a cycle; a cycle below 1 has none rather than an infinite or negative one.
double TimeStep(int cycle) {
  // The 1.0 forces floating division: a cycle of 100 gives 0.01, where integer division would give
  // 0.
  return cycle > 0 ? 1.0 / cycle : 0.0;
}

} // namespace

TaskStruct::TaskStruct() = default;
TaskStruct::~TaskStruct() = default;

// Adding to or erasing from objects can move its storage and changes its length, so each such
// change is followed by this call. Without it the view would keep a dangling pointer or an old
// count.
void TaskStruct::SyncObjectArray() {
  objectArray.data = objects.data();
  objectArray.size = static_cast<std::int32_t>(objects.size());
}

CTaskManager::CTaskManager(CQMRProject *project) : m_pProject(project) {}

// The threads have to be joined before the members go, since destroying a joinable std::thread
// terminates the process.
CTaskManager::~CTaskManager() {
  CloseTasks();
}

// Acts in RUN alone; STEP and FREEZE stay as they are. The last argument asks SetMode to wait for
// the task threads to park, because the caller is about to change records they use.
void CTaskManager::LeaveRunMode() {
  if (m_nMode.load() == QMR_MODE_RUN)
    SetMode(QMR_MODE_EDIT, 24, true);
}

bool CTaskManager::AddTask(const CString &id, const CString &module, const CString &cycle, int cpu,
                           const CString &priority) {
  std::lock_guard lock(m_modeLock);
  LeaveRunMode();
  // "Pump" and "PUMP" both become "pump", so the second is refused as a duplicate. Lookups
  // elsewhere take the id as it is passed and do not lower it.
  CString key = id;
  key.MakeLower();
  if (m_tasks.count(key) != 0) {
    CString message;
    message.Format(u"Already registered taskid (%s)", id.GetString());
    qm::MessageBox(message, CString(), qm::MB_OK);
    return false;
  }
  auto owned = std::make_unique<TaskStruct>();
  // Stays valid after owned is moved into the map: the pointer moves, the record does not.
  TaskStruct &task = *owned;
  task.id = key;
  task.module = module;
  task.cycle = qm::ReadInt(cycle);
  task.active = 1;
  task.dt = TimeStep(task.cycle);
  task.cpu = cpu;
  task.priority = priority;
  {
    // One lock spans both insertions, so the scheduler cannot meet a half-registered task.
    std::lock_guard maps(m_mapLock);
    m_tasks[key] = std::move(owned);
    m_schedulerTasks[key] = &task;
  }
  if (m_pDatabase != nullptr)
    m_pDatabase->AddTaskInfo(key, module, task.cycle, 1, cpu, priority);
  // Runs after the map lock is released, so a slow load does not hold up the scheduler's walk.
  LoadTaskModule(task);
  return true;
}

bool CTaskManager::RemoveTask(const CString &id) {
  std::lock_guard lock(m_modeLock);
  // An id the manager does not hold changes nothing: the running tasks go on.
  const auto found = m_tasks.find(id);
  if (found == m_tasks.end())
    return false;
  LeaveRunMode();
  TaskStruct &task = *found->second;
  // The thread has to end before the containers below are emptied, as its module works on the
  // blocks they list.
  StopTaskThread(task);
  task.objects.clear();
  task.SyncObjectArray();
  // Drops the task's borrowed pointers only. The nodes stay registered in m_taskObjects until
  // DeleteTaskObject or CloseTasks takes them out.
  task.links.clear();
  task.nodes.clear();
  task.headers.clear();
  if (&task == m_pLogicTask)
    m_pLogicTask = nullptr;
  // Carries the record out of the locked block, so that its destruction happens without the
  // scheduler waiting on the map lock.
  std::unique_ptr<TaskStruct> removed;
  {
    std::lock_guard maps(m_mapLock);
    removed = std::move(found->second);
    m_tasks.erase(found);
    m_schedulerTasks.erase(id);
  }
  removed.reset();
  if (m_pDatabase != nullptr)
    m_pDatabase->DeleteTaskInfo(id);
  return true;
}

const CString &CTaskManager::GetTaskList() {
  std::lock_guard lock(m_modeLock);
  // Each id is added with a blank in front, and Trim takes the first one off: " a b" becomes "a
  // b". The ids come in map order, and no tasks give an empty text.
  CString list;
  for (const auto &[id, task] : m_tasks)
    list += u" " + id;
  list.Trim();
  m_taskList = list;
  return m_taskList;
}

TaskStruct *CTaskManager::GetTask(const CString &id) {
  const auto found = m_tasks.find(id);
  return found != m_tasks.end() ? found->second.get() : nullptr;
}

bool CTaskManager::SetTaskProperty(const CString &id, const CString &key, const CString &value,
                                   bool store) {
  std::lock_guard lock(m_modeLock);
  LeaveRunMode();
  TaskStruct *task = GetTask(id);
  if (task == nullptr)
    return false;
  if (key == u"task_module") {
    // Stores the name alone; a module that is already loaded stays in place.
    task->module = value;
  } else if (key == u"cycle") {
    task->cycle = qm::ReadInt(value);
    // dt follows from the cycle and has to change with it: "50" gives 0.02. Clearing cycleReported
    // lets a new value outside the range be reported again.
    task->dt = TimeStep(task->cycle);
    task->cycleReported = false;
  } else if (key == u"active") {
    if (value == u"In" || value == u"true") {
      task->active = 1;
      // A thread that still exists is parked and only needs its freeze request withdrawn. Without
      // one, the module has to be loaded first.
      if (task->thread.joinable())
        task->freeze = false;
      else
        LoadTaskModule(*task);
    } else {
      task->active = 0;
      // The thread is parked, not ended, so the module stays loaded and a later activation can go
      // on with it.
      if (task->thread.joinable())
        task->freeze = true;
    }
  } else if (key == u"CPU") {
    task->cpu = qm::ReadInt(value);
  } else if (key == u"priority") {
    task->priority = value;
  } else {
    return false;
  }
  // Reached only for a known key. The column receives the text as given, not the number read from
  // it.
  if (store && m_pDatabase != nullptr)
    m_pDatabase->UpdateTaskInfo(id, key, value);
  return true;
}

void CTaskManager::ReloadTasks() {
  std::lock_guard lock(m_modeLock);
  // Takes the mode lock a second time on this thread, which works because the mutex is recursive.
  CloseTasks();
  // The rows are read before the map lock is taken, which keeps database access out of the locked
  // section. Without a database the list stays empty and the scheduler starts with no tasks.
  std::vector<TaskInfoRow> rows;
  if (m_pDatabase != nullptr)
    m_pDatabase->LoadTaskInfo(rows);
  {
    std::lock_guard maps(m_mapLock);
    for (TaskInfoRow &row : rows) {
      auto task = std::make_unique<TaskStruct>();
      task->id = row.taskId;
      task->module = row.module;
      task->cycle = row.cycle;
      task->active = static_cast<std::uint32_t>(row.active);
      task->cpu = row.cpu;
      task->priority = row.priority;
      task->dt = TimeStep(row.cycle);
      // Has to come before the move on the next line, after which task.get() would be null. If two
      // rows share an id, both maps end up with the later one.
      m_schedulerTasks[row.taskId] = task.get();
      m_tasks[row.taskId] = std::move(task);
    }
  }
  StartScheduler();
  m_bInitialised = true;
}

void CTaskManager::CloseTasks() {
  std::lock_guard lock(m_modeLock);
  // Tasks added before any project load have threads too: they end here as well.
  if (!m_bInitialised.load() && m_tasks.empty() && !m_scheduler.joinable())
    return;
  if (m_scheduler.joinable()) {
    // Reset before the stop is requested. Done afterwards, it could wipe out the signal of a
    // scheduler that had already exited, and the wait below would never end.
    m_schedulerExited.Reset();
    m_bSchedulerRun = false;
    // The scheduler may be waiting for its start, for the next tick or for the end of a freeze, so
    // all three events are set. The run flag is cleared first so that it finds the stop request on
    // waking.
    m_schedulerRun.Set();
    m_tickWait.Set();
    m_resume.Set();
    // Waiting this way before the join lets the project worker go on answering lookups that task
    // threads post. A bare join there could block both sides.
    WaitForTasks(m_schedulerExited, qm::INFINITE);
    m_scheduler.join();
  }
  for (auto &[id, task] : m_tasks) {
    // The scheduler has ended by now, so it can no longer wake a task thread while that thread is
    // being stopped.
    EndThread(*task);
    task->headers.clear();
    task->objects.clear();
    task->SyncObjectArray();
  }
  {
    std::lock_guard maps(m_mapLock);
    m_tasks.clear();
    m_schedulerTasks.clear();
  }
  m_taskObjects.clear();
  m_updateNodes.clear();
  m_pLogicTask = nullptr;
  // Returns the events to their unsignalled state, so that signals from this shutdown do not reach
  // the next scheduler.
  for (qm::Event *event :
       {&m_schedulerExited, &m_schedulerRun, &m_tickWait, &m_freezeAck, &m_resume})
    event->Reset();
  m_bFreezeRequest = false;
  m_bSchedulerRunning = false;
  m_bThreadsRunning = false;
  m_bInitialised = false;
}

namespace {

// The value block a use (outside interface mode) or a structured link adds to its task's
// object array; null for anything else.
void *ObjectBlock(CSvgNodeBase *node) {
  // Asked when a node is added and again when it is deleted, because the block's address is what
  // finds its entry in the object array.
  if (node->Get_pg_type() == DEF_NODE_USE)
    if (auto *use = dynamic_cast<CSvgNodeUse *>(node))
      // A use without its instance has no block (and asking would report one missing).
      return use->Get_interface() || use->GetSymbolChild() == nullptr ? nullptr
                                                                      : use->GetSymbolStructValue();
  if (node->Get_pg_type() == DEF_NODE_PG_LINK)
    if (auto *link = dynamic_cast<CSvgNodePgLink *>(node))
      return link->GetStructItem() != nullptr ? link->GetStructPointer() : nullptr;
  return nullptr;
}

} // namespace

bool CTaskManager::AddTaskObject(const CString &taskId, CSvgNodeBase *node) {
  if (node == nullptr) {
    Report(u"The pointer information of the object is NULL.", CString());
    return false;
  }
  const CString id(node->Get_id());
  CString message;
  // emplace keeps the first holder of an id. The id is claimed before the task is looked up, so a
  // node refused further down stays here until it is deleted or the tasks are closed.
  if (!m_taskObjects.emplace(id, node).second) {
    message.Format(u"error : Exist Object Id - %s", id.GetString());
    Report(message, id);
    return false;
  }
  // Trend charts belong to no task, so taskId is not looked at for them.
  if (node->Get_pg_type() == DEF_NODE_PG_TREND) {
    if (!m_updateNodes.emplace(id, node).second) {
      message.Format(u"error : Exist Object Id from update node map - %s", id.GetString());
      Report(message, id);
    }
    return true;
  }
  TaskStruct *task = GetTask(taskId);
  if (task == nullptr) {
    message.Format(u"error : %s - %s Failed to retrieve the task information for the symbol.",
                   taskId.GetString(), id.GetString());
    Report(message, CString());
    return false;
  }
  auto *use = node->Get_pg_type() == DEF_NODE_USE ? dynamic_cast<CSvgNodeUse *>(node) : nullptr;
  auto *link =
      node->Get_pg_type() == DEF_NODE_PG_LINK ? dynamic_cast<CSvgNodePgLink *>(node) : nullptr;
  if (use == nullptr && link == nullptr) {
    message.Format(u"error : %s - %s Objects that can be added to Task are Node and Link.",
                   taskId.GetString(), id.GetString());
    Report(message, CString());
    return false;
  }
  // An interface use is registered by id only: it adds no block and enters no task map.
  if (use != nullptr && use->Get_interface())
    return true;
  if (void *block = ObjectBlock(node)) {
    task->objects.push_back(block);
    task->SyncObjectArray();
  }
  const bool added =
      use != nullptr ? task->nodes.emplace(id, use).second : task->links.emplace(id, link).second;
  if (!added) {
    message.Format(use != nullptr ? u"error : Exist Object Id from task node map - %s"
                                  : u"error : Exist Object Id from task link map - %s",
                   id.GetString());
    Report(message, id);
  }
  return true;
}

bool CTaskManager::DeleteTaskObject(const CString &taskId, CSvgNodeBase *node) {
  // Before a project is loaded (and after it is closed) nothing is reported and the answer is
  // true; a node that was mapped all the same still leaves every map, so that none keeps it.
  const bool loaded = m_bInitialised.load();
  // Gives every refusal one answer: false with a report once loaded, true and silent otherwise.
  const auto refuse = [this, loaded](const CString &message, const CString &object) {
    if (loaded)
      Report(message, object);
    return !loaded;
  };
  if (node == nullptr)
    return refuse(u"The pointer information of the object is NULL.", CString());
  const CString id(node->Get_id());
  CString message;
  if (m_taskObjects.erase(id) == 0) {
    message.Format(u"error : Could not retrieve information about the object you want to "
                   u"remove from the map. - %s",
                   id.GetString());
    return refuse(message, id);
  }
  if (node->Get_pg_type() == DEF_NODE_PG_TREND) {
    if (m_updateNodes.erase(id) == 0) {
      message.Format(u"error : Could not retrieve information about the object you want to "
                     u"remove from update the map. - %s",
                     id.GetString());
      // The answer is ignored, since the node has already left the main map.
      refuse(message, id);
    }
    return true;
  }
  TaskStruct *task = GetTask(taskId);
  if (task == nullptr) {
    message.Format(
        u"error : %s - %s Delete Failed to retrieve the task information for the symbol.",
        taskId.GetString(), id.GetString());
    return refuse(message, CString());
  }
  auto *use = node->Get_pg_type() == DEF_NODE_USE ? dynamic_cast<CSvgNodeUse *>(node) : nullptr;
  auto *link =
      node->Get_pg_type() == DEF_NODE_PG_LINK ? dynamic_cast<CSvgNodePgLink *>(node) : nullptr;
  if ((use == nullptr && link == nullptr) || (use != nullptr && use->Get_interface()))
    return true;
  void *block = ObjectBlock(node);
  if (use != nullptr ? task->nodes.erase(id) == 0 : task->links.erase(id) == 0) {
    message.Format(use != nullptr ? u"error : Could not remove from the node map. - %s"
                                  : u"error : Could not remove from the link map. - %s",
                   id.GetString());
    refuse(message, id);
  }
  if (block == nullptr)
    return true;
  const auto found = std::find(task->objects.begin(), task->objects.end(), block);
  if (found == task->objects.end()) {
    message.Format(u"error : %s - %s Delete The structure of the object in Task Failed to "
                   u"retrieve information.",
                   taskId.GetString(), id.GetString());
    return refuse(message, CString());
  }
  // Closes the gap and keeps the order of the others: A, B, C without B becomes A, C with a size
  // of 2.
  task->objects.erase(found);
  task->SyncObjectArray();
  return true;
}

CSvgNodeBase *CTaskManager::FindTaskObject(const CString &id) const {
  const auto found = m_taskObjects.find(id);
  return found != m_taskObjects.end() ? found->second : nullptr;
}

bool CTaskManager::GetTaskVariablePointer(const CString &path, VariableStruct *var) const {
  const int dot = path.Find(u'.');
  // "P1.speed" splits at 2 into "P1" and "speed", and "P1.a.b" into "P1" and "a.b". Without a dot,
  // or with one at 0, the whole path is the id and the member is empty.
  const bool split = dot > 0;
  CSvgNodeBase *node = FindTaskObject(split ? path.Left(dot) : path);
  if (node == nullptr)
    return false;
  const CString member = split ? path.Mid(dot + 1) : CString();
  switch (node->Get_pg_type()) {
  case DEF_NODE_USE:
    return static_cast<CSvgNodeUse *>(node)->GetVariablePointer(member, var);
  case DEF_NODE_PG_LINK:
    return static_cast<CSvgNodePgLink *>(node)->GetVariablePointer(member, var);
  // Trend charts are found by id as well but offer no variables here.
  default:
    return false;
  }
}

void CTaskManager::Report(const CString &message, const CString &object) const {
  if (m_pProject != nullptr)
    m_pProject->ReportMessage(message, object);
}
