#pragma once
// What the array library asks of the project it works for: the report, the names outside a
// page that its values are made from, and the slot that keeps its list of values. The project
// implements this, so the library reaches them without including the project's own header.
#include "platform/String.h"

#include <memory>

class CVarixList;
struct VariableStruct;

class CVarixProjectServices {
public:
  virtual ~CVarixProjectServices() = default;

  // Safe on any thread.
  virtual void ReportMessage(const CString &message, const CString &object) = 0;
  // A name outside a page: a tag, a task's time step, a global definition or a task object;
  // var is left as it is when nothing resolves the name.
  virtual void GetVariablePointer(const CString &name, VariableStruct *var) = 0;
  // The values the library has handed to scripts. The library makes the list on first use
  // with its own deleter; closing the project frees the list and its values.
  using VarixListPtr = std::unique_ptr<CVarixList, void (*)(CVarixList *)>;
  virtual VarixListPtr &GetVarixListSlot() = 0;
};

// The active project (GetActiveProject) as the library sees it; null when none.
CVarixProjectServices *GetActiveVarixProject();
