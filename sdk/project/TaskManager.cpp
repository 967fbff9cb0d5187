#include "sdk/project/TaskManager.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

CTaskManager::CTaskManager(CQMRProject *project) : m_pProject(project) {}

bool CTaskManager::AddTask(const CString &id, const CString &module, const CString &cycle, int cpu,
                           const CString &priority) {
  CString key = id;
  key.MakeLower();
  if (m_tasks.count(key) != 0) {
    CString message;
    message.Format(u"Already registered taskid (%s)", id.GetString());
    qm::MessageBox(message, CString(), qm::MB_OK);
    return false;
  }
  TaskRecord &task = m_tasks[key];
  task.id = key;
  task.module = module;
  task.cycle = qm::ReadInt(cycle);
  task.active = 1;
  // A cycle of 0 (no number in the text) has no time step rather than an infinite one.
  task.dt = task.cycle > 0 ? 1.0 / task.cycle : 0.0;
  task.cpu = cpu;
  task.priority = priority;
  return true;
}

CTaskManager::TaskRecord *CTaskManager::GetTask(const CString &id) {
  const auto found = m_tasks.find(id);
  return found != m_tasks.end() ? &found->second : nullptr;
}

bool CTaskManager::AddTaskObject(const CString &taskId, CSvgNodeBase *node) {
  if (node == nullptr) {
    Report(u"The pointer information of the object is NULL.", CString());
    return false;
  }
  const CString id(node->Get_id());
  CString message;
  if (!m_taskObjects.emplace(id, node).second) {
    message.Format(u"error : Exist Object Id - %s", id.GetString());
    Report(message, id);
    return false;
  }
  if (node->Get_pg_type() == DEF_NODE_PG_TREND) {
    if (!m_updateNodes.emplace(id, node).second) {
      message.Format(u"error : Exist Object Id from update node map - %s", id.GetString());
      Report(message, id);
    }
    return true;
  }
  TaskRecord *task = GetTask(taskId);
  if (task == nullptr) {
    message.Format(u"error : %s - %s Failed to retrieve the task information for the symbol.",
                   taskId.GetString(), id.GetString());
    Report(message, CString());
    return false;
  }
  const bool isUse = node->Get_pg_type() == DEF_NODE_USE;
  if (!isUse && node->Get_pg_type() != DEF_NODE_PG_LINK) {
    message.Format(u"error : %s - %s Objects that can be added to Task are Node and Link.",
                   taskId.GetString(), id.GetString());
    Report(message, CString());
    return false;
  }
  if (!(isUse ? task->nodes : task->links).emplace(id, node).second) {
    message.Format(isUse ? u"error : Exist Object Id from task node map - %s"
                         : u"error : Exist Object Id from task link map - %s",
                   id.GetString());
    Report(message, id);
  }
  return true;
}

bool CTaskManager::DeleteTaskObject(const CString &taskId, CSvgNodeBase *node) {
  if (node == nullptr) {
    Report(u"The pointer information of the object is NULL.", CString());
    return false;
  }
  const CString id(node->Get_id());
  CString message;
  if (m_taskObjects.erase(id) == 0) {
    message.Format(u"error : Could not retrieve information about the object you want to "
                   u"remove from the map. - %s",
                   id.GetString());
    Report(message, id);
    return false;
  }
  if (node->Get_pg_type() == DEF_NODE_PG_TREND) {
    if (m_updateNodes.erase(id) == 0) {
      message.Format(u"error : Could not retrieve information about the object you want to "
                     u"remove from update the map. - %s",
                     id.GetString());
      Report(message, id);
    }
    return true;
  }
  TaskRecord *task = GetTask(taskId);
  if (task == nullptr) {
    message.Format(
        u"error : %s - %s Delete Failed to retrieve the task information for the symbol.",
        taskId.GetString(), id.GetString());
    Report(message, CString());
    return false;
  }
  const int type = node->Get_pg_type();
  if (type == DEF_NODE_USE && task->nodes.erase(id) == 0) {
    message.Format(u"error : Could not remove from the node map. - %s", id.GetString());
    Report(message, id);
  } else if (type == DEF_NODE_PG_LINK && task->links.erase(id) == 0) {
    message.Format(u"error : Could not remove from the link map. - %s", id.GetString());
    Report(message, id);
  }
  return true;
}

CSvgNodeBase *CTaskManager::FindTaskObject(const CString &id) const {
  const auto found = m_taskObjects.find(id);
  return found != m_taskObjects.end() ? found->second : nullptr;
}

bool CTaskManager::GetTaskVariablePointer(const CString &path, VariableStruct *var) const {
  const int dot = path.Find(u'.');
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
  default:
    return false;
  }
}

void CTaskManager::Report(const CString &message, const CString &object) const {
  if (m_pProject != nullptr)
    m_pProject->ReportMessage(message, object);
}
