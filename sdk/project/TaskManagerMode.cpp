// The task operation modes: which changes are allowed and what each one starts or stops.
#include "sdk/project/TaskManager.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"

namespace {

constexpr int kEdit = 0;
constexpr int kFreeze = 1;
constexpr int kStep = 2;
constexpr int kRun = 3;

} // namespace

void CTaskManager::SetMode(int mode, int stepCount, bool wait) {
  std::lock_guard lock(m_modeLock);
  if (mode == m_nMode)
    return;
  if (mode == kStep)
    m_nStepCount = stepCount;
  const int current = m_nMode;
  const bool toTicking = mode == kStep || mode == kRun;
  if (current == kEdit && toTicking) {
    ResumeTasks(true);
    m_bSchedulerRunning = true;
    RunPendingPageLoads();
    if (m_pProject != nullptr) {
      m_pProject->SetProjectTimeCounter(0);
      if (m_pDatabase != nullptr)
        m_pDatabase->ResetHistorySync();
      m_pProject->GetPageHandler().ResetTrend();
      m_pProject->GetExternalPageHandler().ResetTrend();
    }
  } else if (current == kFreeze && toTicking) {
    ResumeTasks(false);
    m_bSchedulerRunning = true;
    RunPendingPageLoads();
  } else if (current == kFreeze && mode == kEdit) {
    // Nothing runs in either mode.
  } else if (current == kRun && (mode == kEdit || mode == kFreeze)) {
    FreezeTasks(wait);
    m_bSchedulerRunning = false;
  } else {
    // Edit to freeze, run to step and anything out of step are refused; step ends by itself.
    return;
  }
  m_nMode = mode;
}

void CTaskManager::ResumeTasks(bool /*restart*/) {
  std::lock_guard lock(m_modeLock);
  m_bThreadsRunning = true;
}

void CTaskManager::FreezeTasks(bool /*wait*/) {
  std::lock_guard lock(m_modeLock);
  if (!m_bThreadsRunning || !m_bSchedulerRunning)
    return;
  m_bThreadsRunning = false;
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

void CTaskManager::ExecuteTaskFunction(const CString &name, const CString &argument) {
  CString id = name;
  id.MakeLower();
  const TaskRecord *task = GetTask(id);
  CString message;
  if (task == nullptr) {
    message.Format(u"error : Could not call Task(%s) Function(%s).", name.GetString(),
                   argument.GetString());
  } else if (task->executeFunction == nullptr) {
    message.Format(u"error : Could not call Task(%s) Function(%s) function pointer missed.",
                   name.GetString(), argument.GetString());
  } else {
    task->executeFunction(argument.GetString());
    return;
  }
  Report(message, CString());
}
