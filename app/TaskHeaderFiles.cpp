/*
 * Copies the header file names from a task's record; a task without headers gives an empty vector,
 * not nullopt.
 */
#include "app/TaskHeaderFiles.h"

#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"

std::optional<std::vector<CString>> TaskHeaderFiles(const CString &task) {
  const TaskStruct *record = qmrGetTaskProperty(task);
  if (record == nullptr)
    return std::nullopt;
  std::vector<CString> files;
  for (const TaskHeaderStruct &header : record->headers)
    files.push_back(header.fileName);
  return files;
}
