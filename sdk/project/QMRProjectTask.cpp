// The project's side of the task manager: the lookups that task threads wait for, run by a
// thread that holds the worker up (a freeze on the worker), and the task function calls.
#include "sdk/project/QMRProject.h"

#include "sdk/project/TaskManager.h"

#include <algorithm>

void CQMRProject::ExecuteTaskFunction(const CString &name, const CString &argument) {
  m_taskManager->CallTaskFunction(name, argument);
}

int CQMRProject::ExecuteQueuedLookups() {
  std::vector<std::unique_ptr<ProjectRequest>> lookups;
  {
    std::lock_guard lock(m_requestMutex);
    const auto isLookup = [](const std::unique_ptr<ProjectRequest> &request) {
      return request->nCode >= 118 && request->nCode <= 120;
    };
    for (auto &request : m_requests)
      if (isLookup(request))
        lookups.push_back(std::move(request));
    m_requests.erase(std::remove(m_requests.begin(), m_requests.end(), nullptr), m_requests.end());
  }
  for (auto &request : lookups)
    ExecuteRequest(std::move(request));
  return static_cast<int>(lookups.size());
}
