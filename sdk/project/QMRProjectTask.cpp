// The project's side of the task manager: the lookups that task threads wait for, run by a
// thread that holds the worker up (a freeze on the worker), and the task function calls.
#include "sdk/project/QMRProject.h"

#include "sdk/project/TaskManager.h"

#include <algorithm>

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
  std::vector<std::unique_ptr<ProjectRequest>> taken;
  {
    std::lock_guard lock(m_requestMutex);
    for (auto &request : m_requests)
      if (std::find(codes.begin(), codes.end(), request->nCode) != codes.end())
        taken.push_back(std::move(request));
    m_requests.erase(std::remove(m_requests.begin(), m_requests.end(), nullptr), m_requests.end());
    m_queuedCount.store(m_requests.size());
  }
  for (auto &request : taken)
    ExecuteRequest(std::move(request));
  return static_cast<int>(taken.size());
}
