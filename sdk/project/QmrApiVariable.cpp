// The variable exports of the C API: descriptors filled on the worker, and pin reshaping.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"

namespace {

// A name longer than the exports take finds nothing, with a report.
bool TakesName(CQMRProject &project, const char16_t *exportName, const char16_t *name,
               VariableStruct *var) {
  if (qmr::CheckTextLength(project, exportName, u"name", name))
    return true;
  // Type -1 marks a name that is too long. A name of valid length that is merely unknown, such as
  // "nosuch", leaves the caller's type as it was.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

} // namespace

extern "C" {

void qmrGetVariablePointer(CSvgHandler *page, const char16_t *name, VariableStruct *var) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || name == nullptr || var == nullptr ||
      !TakesName(*project, u"qmrGetVariablePointer", name, var))
    return;
  // SendRequest waits for the worker, so var is filled when the export returns and may live on the
  // caller's stack.
  project->SendRequest(kRequestGetVariablePointer, page, name, var, nullptr);
}

void qmrGetVariablePointerByNode(CSvgHandler *page, CSvgNodeBase *node, const char16_t *name,
                                 VariableStruct *var) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || node == nullptr || name == nullptr || var == nullptr ||
      !TakesName(*project, u"qmrGetVariablePointerByNode", name, var))
    return;
  project->SendRequest(kRequestGetNodeVariablePointer, page, name, var, node);
}

void qmrSetReShapeArrayValue(const char16_t *name, const void *data, int code, int count) {
  CQMRProject *project = GetActiveProject();
  if (project == nullptr || name == nullptr)
    return;
  // The record holds the addresses of this call's own parameters, code and count. It has to go out
  // with SendRequest, which waits; a posted request could read them after they are gone.
  const CQMRProject::ReShapeRecord shape{data, &code, &count};
  project->SendRequest(kRequestSetReShapeArray, name, &shape, nullptr, nullptr);
}

} // extern "C"
