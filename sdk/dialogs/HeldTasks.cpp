/*
 * Freezes task modules whose threads run in the current mode, and on destruction restores that
 * mode only if it was changed here.
 */
#include "sdk/dialogs/HeldTasks.h"

#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"

namespace {
constexpr int kSteps = 24;
} // namespace

CHeldTasks::CHeldTasks() {
  const auto mode = static_cast<QmrTaskMode>(qmrGetTaskOperationMode());
  if (!CTaskManager::ThreadsRunIn(mode))
    return;
  m_mode = mode;
  qmrSetTaskOperationMode(QMR_MODE_FREEZE, kSteps, true);
}

CHeldTasks::~CHeldTasks() {
  if (Froze())
    qmrSetTaskOperationMode(*m_mode, kSteps, true);
}
