#include "sdk/project/TaskManager.h"

namespace {

constexpr int kEdit = 0;
constexpr int kFreeze = 1;
constexpr int kStep = 2;
constexpr int kRun = 3;

bool Allowed(int from, int to) {
  switch (from) {
  case kEdit:
    return to == kStep || to == kRun;
  case kFreeze:
    return to == kStep || to == kRun || to == kEdit;
  case kRun:
    return to == kEdit || to == kFreeze;
  default:
    return false; // nothing leaves STEP here
  }
}

} // namespace

void CTaskManager::SetMode(int mode, int stepCount, bool /*wait*/) {
  if (mode == m_nMode)
    return;
  if (mode == kStep)
    m_nStepCount = stepCount;
  if (Allowed(m_nMode, mode))
    m_nMode = mode;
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
