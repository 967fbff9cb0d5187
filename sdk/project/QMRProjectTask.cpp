// The project's side of the task manager: the lookups that task threads wait for, run by a
// thread that holds the worker up (a freeze on the worker), and the task function calls.
#include "sdk/project/QMRProject.h"

#include "sdk/project/TaskManager.h"

#include <memory>
#include <vector>

QmrTaskMode CQMRProject::GetTaskOperationMode() const {
  return m_taskManager->GetMode();
}

void CQMRProject::ExecuteTaskFunction(const CString &name, const CString &argument) {
  m_taskManager->CallTaskFunction(name, argument);
}

int CQMRProject::ExecuteQueuedLookups() {
  return ExecuteQueuedRequests(
      {kRequestGetVariablePointer, kRequestGetNodeVariablePointer, kRequestSetReShapeArray});
}

int CQMRProject::ExecuteQueuedRequests(std::initializer_list<int> codes) {
  std::vector<std::unique_ptr<ProjectRequest>> taken = m_requestQueue.Take(codes);
  for (auto &request : taken)
    ExecuteRequest(std::move(request));
  return static_cast<int>(taken.size());
}
