// The task operation modes, the scheduler thread, the task threads and the built-in logic task.
#include "sdk/project/TaskManager.h"

#include "platform/Time.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/ProjectRequest.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <chrono>

namespace {

// A parked thread looks again this often whether it should still report itself parked: a
// resume followed at once by another freeze may reset the events before it woke.
constexpr std::uint32_t kParkRecheck = 50;

// The manager whose task thread this is, for the built-in logic task's entry.
thread_local CTaskManager *t_taskManager = nullptr;
thread_local TaskStruct *t_callingTask = nullptr;

class PlatformTickClock : public CTaskManager::ITickClock {
public:
  void WaitTick(qm::Event &tickWait, std::uint32_t milliseconds) override {
    tickWait.Wait(milliseconds);
  }
  std::int64_t Counter() override { return qm::MonotonicTicks(); }
  std::int64_t Frequency() override { return qm::MonotonicFrequency(); }
  qm::WaitResult WaitAcknowledgement(qm::Event &acknowledged, std::uint32_t milliseconds) override {
    return acknowledged.Wait(milliseconds);
  }
};

// The priority a name gives; false for a name that is not in the table.
bool PriorityOfName(const CString &name, qm::ThreadPriority &priority) {
  static const struct {
    const char16_t *name;
    qm::ThreadPriority priority;
  } names[] = {
      {u"THREAD_PRIORITY_TIME_CRITICAL", qm::ThreadPriority::TimeCritical},
      {u"THREAD_PRIORITY_HIGHEST", qm::ThreadPriority::Highest},
      {u"THREAD_PRIORITY_ABOVE_NORMAL", qm::ThreadPriority::AboveNormal},
      {u"THREAD_PRIORITY_NORMAL", qm::ThreadPriority::Normal},
      {u"THREAD_PRIORITY_BELOW_NORMAL", qm::ThreadPriority::BelowNormal},
      {u"THREAD_PRIORITY_LOWEST", qm::ThreadPriority::Lowest},
  };
  for (const auto &entry : names) {
    if (name == entry.name) {
      priority = entry.priority;
      return true;
    }
  }
  return false;
}

} // namespace

bool CTaskManager::IsDueSlot(int tick, int cycle) {
  if (cycle < 1)
    return false;
  if (cycle > kTicksPerCycle)
    return true;
  const int divisor = kTicksPerCycle / cycle;
  return divisor == 1 || tick % divisor == 1;
}

std::uint32_t CTaskManager::TickWait(std::int64_t lastWork) {
  const std::int64_t wait = kBaseTick - lastWork;
  return static_cast<std::uint32_t>(wait > 0 ? wait : kLeastWait);
}

void CTaskManager::SetTickClock(std::unique_ptr<ITickClock> clock) {
  m_tickClock = std::move(clock);
}

void CTaskManager::SetMode(QmrTaskMode mode, int stepCount, bool wait) {
  std::lock_guard lock(m_modeLock);
  const QmrTaskMode current = m_nMode.load();
  if (mode == current)
    return;
  // Every active module hears of the request, also of one that is refused below.
  for (const auto &[id, task] : m_tasks)
    if (task->active.load() == 1 && task->OnModeChange != nullptr)
      task->OnModeChange(mode);
  if (mode == QMR_MODE_STEP)
    m_nStepCount = stepCount;
  const bool toTicking = mode == QMR_MODE_STEP || mode == QMR_MODE_RUN;
  // The scheduler is let go only once the mode is stored: started earlier, it would find the
  // old mode and loop at its real-time priority without waiting, starving on a single core the
  // very threads (the database worker's history reset) this change waits for.
  bool startScheduler = false;
  if (current == QMR_MODE_EDIT && toTicking) {
    ResumeTasks(true);
    startScheduler = true;
    m_bSchedulerRunning = true;
    RunPendingPageLoads();
    if (m_pProject != nullptr) {
      m_pProject->SetProjectTimeCounter(0);
      if (m_pDatabase != nullptr)
        m_pDatabase->ResetHistorySync();
      m_pProject->GetPageHandler().ResetTrend();
      m_pProject->GetExternalPageHandler().ResetTrend();
    }
  } else if (current == QMR_MODE_FREEZE && toTicking) {
    ResumeTasks(false);
    startScheduler = true;
    m_bSchedulerRunning = true;
    RunPendingPageLoads();
  } else if (current == QMR_MODE_FREEZE && mode == QMR_MODE_EDIT) {
    // Nothing runs in either mode.
  } else if (current == QMR_MODE_RUN && (mode == QMR_MODE_EDIT || mode == QMR_MODE_FREEZE)) {
    FreezeTasks(wait);
    m_schedulerRun.Reset();
    m_bSchedulerRunning = false;
  } else {
    // Edit to freeze and run to step are refused; step mode ends only by the scheduler.
    return;
  }
  m_nMode = mode;
  if (startScheduler)
    m_schedulerRun.Set();
}

void CTaskManager::ResumeTasks(bool restart) {
  std::lock_guard lock(m_modeLock);
  m_bFreezeRequest = false;
  m_resume.Set();
  for (const auto &[id, task] : m_tasks) {
    if (task->active.load() != 1)
      continue;
    if (restart) {
      if (task->id != u"logic_svg" && (task->taskType == 2 || task->taskType == 3))
        ExportLogicTask(*task);
      if (task->OnInit != nullptr)
        task->OnInit();
    }
    task->freeze = false;
    task->resume.Set();
  }
  m_bThreadsRunning = true;
}

void CTaskManager::FreezeTasks(bool wait) {
  std::lock_guard lock(m_modeLock);
  FreezeTasksUnlocked(wait);
}

void CTaskManager::FreezeTasksUnlocked(bool wait) {
  if (!m_bThreadsRunning.load() || !m_bSchedulerRunning.load())
    return;
  m_freezeAck.Reset();
  m_resume.Reset();
  m_bFreezeRequest = true;
  // The scheduler parks first, so that it hands out no run once the threads are asked to park.
  if (wait && m_scheduler.joinable() &&
      WaitForTasks(m_freezeAck, kFreezeWait) == qm::WaitResult::TimedOut)
    Report(u"timeout : TaskThreadStop function main", CString());
  std::vector<TaskStruct *> parked;
  {
    std::lock_guard maps(m_mapLock);
    for (const auto &[id, task] : m_tasks) {
      task->overtime = 0;
      if (task->active.load() != 1)
        continue;
      task->frozen.Reset();
      task->resume.Reset();
      task->freeze = true;
      task->run.Set();
      parked.push_back(task.get());
    }
  }
  if (wait) {
    for (TaskStruct *task : parked)
      if (task->thread.joinable() &&
          WaitForTasks(task->frozen, kFreezeWait) == qm::WaitResult::TimedOut)
        Report(u"timeout : TaskThreadStop function", CString());
  }
  m_bThreadsRunning = false;
}

qm::WaitResult CTaskManager::WaitForTasks(qm::Event &event, std::uint32_t milliseconds) {
  const bool serves =
      m_pProject != nullptr && (!m_pProject->HasWorker() || m_pProject->HoldsWorker());
  if (!serves)
    return milliseconds != qm::INFINITE && m_tickClock
               ? m_tickClock->WaitAcknowledgement(event, milliseconds)
               : event.Wait(milliseconds);
  // A task thread may wait inside a callback for a lookup on this thread: run those meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    m_pProject->ExecuteQueuedLookups();
    if (event.Wait(1) == qm::WaitResult::Signalled)
      return qm::WaitResult::Signalled;
    if (milliseconds != qm::INFINITE && std::chrono::steady_clock::now() >= deadline)
      return qm::WaitResult::TimedOut;
  }
}

void CTaskManager::StartScheduler() {
  std::lock_guard lock(m_modeLock);
  if (m_scheduler.joinable())
    return;
  if (!m_tickClock)
    m_tickClock = std::make_unique<PlatformTickClock>();
  m_schedulerRun.Reset();
  m_schedulerExited.Reset();
  m_tickWait.Reset();
  m_freezeAck.Reset();
  m_resume.Reset();
  m_bSchedulerRun = true;
  m_scheduler = qm::StartThread([this] { SchedulerThread(); }, qm::ThreadPriority::TimeCritical);
  for (const auto &[id, task] : m_tasks) {
    // Set before the thread starts, so that an inactive task parks at once.
    if (task->active.load() == 0)
      task->freeze = true;
    LoadTaskModule(*task);
  }
  SetMode(QMR_MODE_EDIT, 24, true);
  // A close leaves the mode as it was, and step mode refuses every request: the new scheduler
  // starts in edit mode all the same.
  m_nMode = QMR_MODE_EDIT;
}

void CTaskManager::ParkScheduler() {
  m_freezeAck.Set();
  while (m_resume.Wait(kParkRecheck) == qm::WaitResult::TimedOut) {
    if (!m_bSchedulerRun.load())
      break;
    if (m_bFreezeRequest.load())
      m_freezeAck.Set();
  }
  m_freezeAck.Reset();
}

void CTaskManager::SchedulerThread() {
  int tick = 0;
  std::int64_t lastWork = 0;
  for (;;) {
    // A pending freeze is answered before waiting: a step run that ended parks the scheduler
    // while a freeze from another thread may still wait for it.
    if (!m_bFreezeRequest.load())
      m_schedulerRun.Wait();
    if (!m_bSchedulerRun.load())
      break;
    if (m_bFreezeRequest.load()) {
      ParkScheduler();
    } else {
      if (ThreadsRunIn(m_nMode.load())) {
        tick = tick == kTicksPerCycle ? 1 : tick + 1;
        const std::uint32_t wait = TickWait(lastWork);
        m_tickClock->WaitTick(m_tickWait, wait);
        if (!m_bSchedulerRun.load())
          break;
        // Asked to park meanwhile: no slot is handed out.
        if (m_bFreezeRequest.load())
          continue;
        // The wait counts before the slots start, so that a run sees the time of its tick.
        if (m_pProject != nullptr)
          m_pProject->SetProjectTimeCounter(m_pProject->GetProjectTimeCounter() + wait);
        const std::int64_t start = m_tickClock->Counter();
        RunTick(tick);
        const std::int64_t perMillisecond =
            std::max<std::int64_t>(1, m_tickClock->Frequency() / 1000);
        const std::int64_t work = (m_tickClock->Counter() - start) / perMillisecond;
        if (m_pProject != nullptr && work > 0)
          m_pProject->SetProjectTimeCounter(m_pProject->GetProjectTimeCounter() +
                                            static_cast<std::uint64_t>(work));
        lastWork = work;
      }
    }
    if (!m_bSchedulerRun.load())
      break;
  }
  m_schedulerExited.Set();
}

void CTaskManager::RunTick(int tick) {
  {
    std::lock_guard maps(m_mapLock);
    for (const auto &[id, task] : m_schedulerTasks) {
      if (task->active.load() != 1)
        continue;
      if ((task->cycle < 1 || task->cycle > kTicksPerCycle) &&
          !task->cycleReported.exchange(true)) {
        CString message;
        message.Format(task->cycle < 1
                           ? u"warning : %s - Task cycle %d is below 1; the task does not run."
                           : u"warning : %s - Task cycle %d is above 24; the task runs at every "
                             u"tick.",
                       id.GetString(), task->cycle);
        Report(message, CString());
      }
      if (!IsDueSlot(tick, task->cycle))
        continue;
      if (task->done.exchange(false)) {
        task->run.Set();
      } else if (task->overtime.fetch_add(1) + 1 > kOvertimeThreshold) {
        CString message;
        message.Format(u"%s : Task Overtime", id.GetString());
        Report(message, CString());
        task->overtime = 0;
      }
    }
  }
  if (m_nMode.load() == QMR_MODE_STEP && m_nStepCount.fetch_sub(1) - 1 < 1) {
    FreezeTasksUnlocked(false);
    m_schedulerRun.Reset();
    m_bSchedulerRunning = false;
    m_nMode = QMR_MODE_FREEZE;
    if (m_pProject != nullptr && m_pProject->GetRuntimeFlag())
      m_pProject->SetRuntimeFlag(false);
  }
}

void CTaskManager::StartTaskThread(TaskStruct &task) {
  task.frozen.Reset();
  task.resume.Reset();
  task.run.Reset();
  task.exited.Reset();
  task.done = true;
  // Set before the thread starts: a stop that comes at once must find it set to clear.
  task.threadRun = true;
  // The priority's name is taken here: the task's record may be edited while the thread starts.
  task.thread =
      std::thread([this, &task, priority = task.priority] { TaskThread(task, priority); });
  if (task.cpu >= 0 && task.cpu < qm::ProcessorCount())
    qm::SetThreadAffinity(task.thread, task.cpu);
}

TaskStruct *CTaskManager::CallingTask() {
  return t_callingTask;
}

void CTaskManager::TaskThread(TaskStruct &task, const CString &priorityName) {
  t_taskManager = this;
  t_callingTask = &task;
  qm::ThreadPriority priority = qm::ThreadPriority::Normal;
  const bool named = PriorityOfName(priorityName, priority);
  // An unknown name keeps the normal priority, also when the starting thread had another.
  // A refused priority is told once per process: every later thread would be refused alike.
  static std::atomic<bool> priorityRefusalReported{false};
  if (!qm::SetThreadPriority(priority) && named && !priorityRefusalReported.exchange(true)) {
    CString message;
    message.Format(u"warning : %s - The system refused the thread priority %s; the task threads "
                   u"keep their priority.",
                   task.id.GetString(), priorityName.GetString());
    Report(message, CString());
  }
  for (;;) {
    // A run the scheduler handed out (done cleared) goes first, so that a freeze right after
    // its slot never swallows it; the thread parks once that run is over.
    if (task.done.load() && !task.freeze.load())
      task.run.Wait();
    if (!task.threadRun.load())
      break;
    if (!task.done.load()) {
      if (task.OnTask != nullptr)
        task.OnTask(
            static_cast<std::int64_t>(m_pProject != nullptr ? m_pProject->GetCurrentTime() : 0));
      // Reset before done is set: the scheduler may set run for the next slot at once.
      task.run.Reset();
      task.done = true;
    } else if (task.freeze.load()) {
      if (m_pProject != nullptr)
        m_pProject->PostRequest(kRequestRuntimeTick, nullptr, nullptr, nullptr, nullptr);
      CString message;
      message.Format(u"info : Task(%s) freezed", task.id.GetString());
      Report(message, CString());
      task.frozen.Set();
      while (task.resume.Wait(kParkRecheck) == qm::WaitResult::TimedOut) {
        if (!task.threadRun.load())
          break;
        if (task.freeze.load())
          task.frozen.Set();
      }
      task.frozen.Reset();
      task.run.Reset();
      if (!task.threadRun.load())
        break;
      // The thread parked with its last run done; a run handed out since then stays due.
      message.Format(u"info : Task(%s) run", task.id.GetString());
      Report(message, CString());
    } else {
      // Woken by a run event left over from a freeze.
      task.run.Reset();
    }
    if (!task.threadRun.load())
      break;
  }
  if (task.OnUnload != nullptr)
    task.OnUnload();
  task.hModule.reset();
  task.exited.Set();
}

void CTaskManager::EndThread(TaskStruct &task) {
  if (!task.thread.joinable())
    return;
  task.exited.Reset();
  task.threadRun = false;
  task.run.Set();
  task.resume.Set();
  WaitForTasks(task.exited, qm::INFINITE);
  task.thread.join();
}

void CTaskManager::StopTaskThread(TaskStruct &task) {
  std::lock_guard lock(m_modeLock);
  if (!task.thread.joinable())
    return;
  EndThread(task);
  task.OnInit = nullptr;
  task.OnLoad = nullptr;
  task.OnUnload = nullptr;
  task.OnTask = nullptr;
  task.OnEditComponent = nullptr;
  task.OnShowComponent = nullptr;
}

void CTaskManager::LogicTaskEntry(std::int64_t /*time*/) {
  if (t_taskManager != nullptr)
    t_taskManager->LogicTask_OnTask();
}

void CTaskManager::LogicTask_OnTask() {
  TaskStruct *task = m_pLogicTask;
  if (task == nullptr)
    return;
  // Scripts write the pages' values under the page lock: the logic tick passes them on and
  // samples them under it too, never halfway through a script's writes.
  std::unique_lock<qm::RecursiveLock> pages;
  if (m_pProject != nullptr)
    pages = std::unique_lock(m_pProject->GetPageHandler().GetLock());
  for (const auto &[id, link] : task->links)
    if (!id.IsEmpty())
      link->UpdateInterface();
  for (const auto &[id, use] : task->nodes)
    if (!id.IsEmpty() && use->GetSvgHandler() != nullptr)
      use->GetSvgHandler()->ExecScriptEvent(use, TaskEvent::Task);
  for (const auto &[id, node] : m_updateNodes)
    if (!id.IsEmpty() && node->Get_pg_type() == DEF_NODE_PG_TREND)
      static_cast<CSvgNodePgTrend *>(node)->UpdateInterface();
}

void CTaskManager::RunPendingPageLoads() {
  if (m_pProject == nullptr)
    return;
  CDataPageHandler &pages = m_pProject->GetPageHandler();
  if (m_pDatabase != nullptr && m_pDatabase->GetTagsChanged())
    pages.OnLoadEventAll(true);
  else if (pages.GetModifyMemory())
    pages.OnLoadEventAll(false);
  if (m_pDatabase != nullptr)
    m_pDatabase->SetTagsChanged(false);
  pages.SetModifyMemory(false);
}

void CTaskManager::CallTaskFunction(const CString &id, const CString &text) {
  const TaskStruct *task = GetTask(id);
  CString message;
  if (task == nullptr) {
    message.Format(u"error : Could not call Task(%s) Function(%s).", id.GetString(),
                   text.GetString());
  } else if (task->ExecuteFunction == nullptr) {
    message.Format(u"error : Could not call Task(%s) Function(%s) function pointer missed.",
                   id.GetString(), text.GetString());
  } else {
    task->ExecuteFunction(text.GetString());
    return;
  }
  Report(message, CString());
}
