// The task table TASKINFO of the local configuration database.
#include "sdk/db/DBManager.h"

#include "sdk/db/DBProjectServices.h"

#include <set>

// Appends to rows without clearing it, in rowid order. When an exception makes it return false,
// rows still holds what was read before, so the caller must not take it for the whole table.
bool CDBManager::LoadTaskInfo(std::vector<TaskInfoRow> &rows) {
  try {
    qm::SqliteStatement table = m_localDB.Prepare(u"SELECT TASKID, TASK_MODULE, TASK_CYCLE, "
                                                  u"ACTIVE, CPU, PRIORITY FROM TASKINFO ORDER BY "
                                                  u"rowid");
    std::set<CString> seen;
    while (table.Step()) {
      TaskInfoRow row;
      row.taskId = table.GetText(0);
      row.module = table.GetText(1);
      row.priority = table.GetText(5);
      row.taskId.Trim();
      row.module.Trim();
      row.priority.Trim();
      row.cycle = table.GetInt(2);
      row.active = table.GetInt(3);
      row.cpu = table.GetInt(4);
      // Ids are compared after trimming, so " motor " and "motor" count as the same task. The
      // first row wins, and the load ends here with true: rows behind the duplicate are not
      // returned.
      if (!seen.insert(row.taskId).second) {
        CString message;
        message.Format(u"error : Taskid is duplication %s", row.taskId.GetString());
        m_project.ReportMessage(message, CString());
        return true;
      }
      rows.push_back(std::move(row));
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

// Keys are matched by exact case: "cycle" picks TASK_CYCLE, while "Cycle" matches nothing and
// returns without a report.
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
    // An SQL parameter cannot stand for a column name, so the name is joined into the text. It
    // comes only from the literals above; the value and the id are bound.
    qm::SqliteStatement update =
        m_localDB.Prepare(u"UPDATE TASKINFO SET " + CString(column) + u" = ?1 WHERE TASKID = ?2");
    // Only the exact texts "In" and "true" store 1; "TRUE" and "1" store 0.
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

// Ends a SqliteException here with a report, so the void callers above cannot tell failure from
// success. Other exception types pass through.
void CDBManager::RunLocal(const std::function<void()> &body) {
  try {
    body();
  } catch (const qm::SqliteException &error) {
    m_project.ReportMessage(u"error : " + error.Message(), CString());
  }
}
