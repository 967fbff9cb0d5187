/*
 * Looks up a task and turns any nonzero active value into 1.
 */
#include "app/TaskState.h"

#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"

int TaskActiveState(const CString &id) {
  const TaskStruct *task = qmrGetTaskProperty(id);
  if (task == nullptr)
    return -1;
  return task->active.load() != 0 ? 1 : 0;
}
