#include "sdk/project/QMRProject.h"

#include "sdk/project/TaskManager.h"

void CQMRProject::ExecuteTaskFunction(const CString &name, const CString &argument) {
  m_taskManager->ExecuteTaskFunction(name, argument);
}
