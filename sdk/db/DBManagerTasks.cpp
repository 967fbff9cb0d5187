// The task table TASKINFO of the local configuration database.
#include "sdk/db/DBManager.h"

#include "sdk/db/DBProjectServices.h"

#include <limits>

bool CDBManager::LoadTaskInfo(TaskMap &tasks, TaskMap &second) {
  try {
    qm::SqliteStatement rows = m_localDB.Prepare(u"SELECT TASKID, TASK_MODULE, TASK_CYCLE, ACTIVE, "
                                                 u"CPU, PRIORITY FROM TASKINFO ORDER BY rowid");
    while (rows.Step()) {
      auto task = std::make_shared<TaskStruct>();
      task->taskId = rows.GetText(0);
      task->module = rows.GetText(1);
      task->priority = rows.GetText(5);
      task->taskId.Trim();
      task->module.Trim();
      task->priority.Trim();
      task->cycle = rows.GetInt(2);
      task->active = rows.GetInt(3);
      task->cpu = rows.GetInt(4);
      if (tasks.count(task->taskId) != 0) {
        CString message;
        message.Format(u"error : Taskid is duplication %s", task->taskId.GetString());
        m_project.ReportMessage(message, CString());
        return true;
      }
      task->period = task->cycle != 0 ? 1.0 / task->cycle : std::numeric_limits<double>::infinity();
      tasks[task->taskId] = task;
      second[task->taskId] = task;
    }
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
    return false;
  }
  return true;
}

void CDBManager::AddTaskInfo(const CString &taskId, const CString &module, int cycle, int active,
                             int cpu, const CString &priority) {
  RunLocal([&] {
    qm::SqliteStatement insert =
        m_localDB.Prepare(u"INSERT INTO TASKINFO (TASKID, TASK_MODULE, TASK_CYCLE, ACTIVE, CPU, "
                          u"PRIORITY) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, taskId);
    insert.Bind(2, module);
    insert.Bind(3, cycle);
    insert.Bind(4, active);
    insert.Bind(5, cpu);
    insert.Bind(6, priority);
    insert.Execute();
  });
}

void CDBManager::UpdateTaskInfo(const CString &taskId, const CString &key, const CString &value) {
  const char16_t *column = nullptr;
  if (key == u"task_module")
    column = u"TASK_MODULE";
  else if (key == u"cycle")
    column = u"TASK_CYCLE";
  else if (key == u"active")
    column = u"ACTIVE";
  else if (key == u"CPU")
    column = u"CPU";
  else if (key == u"priority")
    column = u"PRIORITY";
  if (column == nullptr)
    return;
  RunLocal([&] {
    qm::SqliteStatement update =
        m_localDB.Prepare(u"UPDATE TASKINFO SET " + CString(column) + u" = ?1 WHERE TASKID = ?2");
    if (key == u"active")
      update.Bind(1, value == u"In" || value == u"true" ? 1 : 0);
    else
      update.Bind(1, value);
    update.Bind(2, taskId);
    update.Execute();
  });
}

void CDBManager::DeleteTaskInfo(const CString &taskId) {
  if (taskId.IsEmpty())
    return;
  RunLocal([&] {
    qm::SqliteStatement remove = m_localDB.Prepare(u"DELETE FROM TASKINFO WHERE TASKID = ?1");
    remove.Bind(1, taskId);
    remove.Execute();
  });
}

void CDBManager::RunLocal(const std::function<void()> &body) {
  try {
    body();
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
  }
}
