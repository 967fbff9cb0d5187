#include "sdk/dialogs/HeldTasks.h"

#include "sdk/project/QmrApi.h"
#include "sdk/project/TaskManager.h"

namespace {
constexpr int kFrozen = 1;
constexpr int kSteps = 24;
} // namespace

CHeldTasks::CHeldTasks() {
  const int mode = qmrGetTaskOperationMode();
  if (!CTaskManager::ThreadsRunIn(mode))
    return;
  m_nMode = mode;
  qmrSetTaskOperationMode(kFrozen, kSteps, true);
}

CHeldTasks::~CHeldTasks() {
  if (Froze())
    qmrSetTaskOperationMode(m_nMode, kSteps, true);
}
