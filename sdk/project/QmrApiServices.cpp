// The project service exports of the C API: configuration, the task operation mode and tasks,
// snapshots and resets, page services, the project time and the runtime period.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/project/TaskManager.h"

#include <cstdint>

extern "C" {

// The looked-up text goes through KeepText under the Configuration slot because the export returns
// a bare pointer, which must not refer to a temporary. No project or a null key gives an empty
// literal, not null.
const char16_t *qmrGetConfiguration(const char16_t *key) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || key == nullptr)
    return u"";
  return qmr::KeepText(project, qmr::TextSlot::Configuration,
                       project->GetDBManager().GetConfiguration(key));
}

bool qmrSetConfiguration(const char16_t *key, const char16_t *value) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || key == nullptr || value == nullptr)
    return false;
  // Only this exact key has side effects; other keys go straight to the store at the end. The old
  // mode is read before ConfirmTimeMode, since that call may change it and the comparison below
  // needs both.
  if (CString(key) == u"TimeMode") {
    const ProjectTimeMode mode = project->GetTimeMode();
    // Declined: nothing changes and nothing is stored.
    if (!project->ConfirmTimeMode(value))
      return true;
    project->GetDBManager().ResetHistorySync();
    // A change cleared the trends already; an unchanged mode clears them here.
    if (project->GetTimeMode() == mode) {
      // Storing "System Time" while the mode is already System lands here: nothing was asked, yet
      // both page handlers still get their trends reset.
      project->GetPageHandler().ResetTrend();
      project->GetExternalPageHandler().ResetTrend();
    }
  }
  return project->GetDBManager().SetConfiguration(key, value);
}

// Both branches carry the same request and values. With wait the caller is held up to the bounded
// limit and a time-out is reported with the text given; the request still runs later. Without wait
// the call returns at once.
void qmrSetTaskOperationMode(int mode, int stepCount, bool wait) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr)
    return;
  const std::int32_t boxedMode = mode, boxedCount = stepCount;
  if (wait)
    qmr::SendBounded(*project, u"SetTask Operation mode function timeout.",
                     kRequestTaskOperationMode, &boxedMode, &boxedCount, &wait);
  else
    project->PostRequest(kRequestTaskOperationMode, &boxedMode, &boxedCount, &wait, nullptr);
}

int qmrGetTaskOperationMode(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetTaskManager().GetMode() : QMR_MODE_EDIT;
}

// Adds the task first and judges it afterwards by its module handle, so a false result can mean
// either that AddTask refused it or that it was added and taken back.
bool qmrAddTask(const char16_t *id, const char16_t *module, const char16_t *cycle, int cpu,
                const char16_t *priority) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || id == nullptr || module == nullptr || cycle == nullptr ||
      priority == nullptr)
    return false;
  CTaskManager &tasks = project->GetTaskManager();
  if (!tasks.AddTask(id, module, cycle, cpu, priority))
    return false;
  // A task whose module was not found (reported by the load) is taken back, so that the caller
  // learns of it and may add the task again with the right module.
  CString key = id;
  // Tasks are listed under lower-case ids and GetTask matches exactly, so "Pump" has to be looked
  // up as "pump".
  key.MakeLower();
  const TaskStruct *task = tasks.GetTask(key);
  // The task logic_svg is accepted without a module handle; for another id a null hModule means
  // the load failed.
  if (task == nullptr || key == u"logic_svg" || task->hModule != nullptr)
    return true;
  tasks.RemoveTask(key);
  return false;
}

bool qmrRemoveTask(const char16_t *id) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || id == nullptr)
    return false;
  // The task manager decides first. The logic handler is told only after a successful removal, so
  // an unknown id leaves it untouched, while the outcome is reported either way.
  const bool removed = project->GetTaskManager().RemoveTask(id);
  if (removed)
    project->GetLogicHandler().RemoveTask(id);
  CString message;
  message.Format(
      removed ? u"%s - Task module has been removed." : u"%s - Task module removal failed.", id);
  project->ReportMessage(message, CString());
  return removed;
}

const char16_t *qmrGetTaskList(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetTaskManager().GetTaskList().GetString() : u"";
}

// Gives the manager's own entry, not a copy: a cycle changed from 50 to 20 by qmrSetTaskProperty
// shows through a pointer fetched earlier. The id must be in lower case.
TaskStruct *qmrGetTaskProperty(const char16_t *id) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr && id != nullptr ? project->GetTaskManager().GetTask(id) : nullptr;
}

bool qmrSetTaskProperty(const char16_t *id, const char16_t *key, const char16_t *value,
                        bool store) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || id == nullptr || key == nullptr || value == nullptr)
    return false;
  return project->GetTaskManager().SetTaskProperty(id, key, value, store);
}

// Sent, not posted, so the caller waits until the request has been handled.
void qmrSetSnapFile(const char16_t *name) {
  if (CQMRProject *project = GetActiveProject(); project != nullptr && name != nullptr)
    project->SendRequest(kRequestSnapFile, name, nullptr, nullptr, nullptr);
}

void qmrSetResetFile(const char16_t *name) {
  if (CQMRProject *project = GetActiveProject(); project != nullptr && name != nullptr)
    project->SendRequest(kRequestResetFile, name, nullptr, nullptr, nullptr);
}

void qmrNotifySlaveDeviceDelete(const char16_t *device) {
  if (CQMRProject *project = GetActiveProject(); project != nullptr && device != nullptr)
    project->SendRequest(kRequestDeleteSlaveDevice, device, nullptr, nullptr, nullptr);
}

// The new node comes back as the answer to the request, which is why it must be sent and not
// posted. Null stands for a missing project or argument.
CSvgNodeBase *qmrDuplicateLogicSymbol(const char16_t *fileName, const char16_t *symbol) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr || symbol == nullptr)
    return nullptr;
  return qmr::ResultOf<CSvgNodeBase *>(
      project->SendRequest(kRequestDuplicateLogicSymbol, fileName, symbol, nullptr, nullptr));
}

CSvgNodeBase *qmrDuplicateHmiSymbol(const char16_t *fileName, const char16_t *symbol) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || fileName == nullptr || symbol == nullptr)
    return nullptr;
  return qmr::ResultOf<CSvgNodeBase *>(
      project->SendRequest(kRequestDuplicateHmiSymbol, fileName, symbol, nullptr, nullptr));
}

// Asks the view directly and needs no active project; a null view counts as unmodified.
bool qmrIsModifyPage(CQMRView *view) {
  return view != nullptr && view->IsModifyPage();
}

// The value is the project's time counter scaled by 10000, so a counter of 1234 reads as 12340000.
uint64_t qmrGetCurrentTime(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetCurrentTime() : 0;
}

void qmrSetHMIScriptUpdateTime(int period) {
  if (CQMRProject *project = GetActiveProject())
    project->SetUpdatePeriod(period);
}

// A null page or text drops the call, while a null pin is passed on with the request. Being
// posted, the transfer need not have happened when this returns.
void qmrSetHiddenTransfer(CSvgHandler *page, CSvgNodeBase *pin, const char16_t *text) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || page == nullptr || text == nullptr)
    return;
  project->PostRequest(kRequestHiddenTransfer, page, pin, text, nullptr);
}

} // extern "C"
