// Variable lookups outside a page (database tags, task time steps, global definitions, task
// objects) and the pin members that reshape a pin's array or bind it to a module's memory.
#include "sdk/project/QMRProject.h"

#include "sdk/core/DataType.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/db/DBManager.h"
#include "sdk/project/DataGlobalHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/TaskManager.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// A pin name with an optional "[...]" dimension suffix; a "[" at the first or second
// character belongs to the name.
struct PinName {
  CString name;
  CString dimension;
};

// "Pin[2,3]" has its bracket at index 3 and splits into "Pin" and "[2,3]". "A[2]" has it at index
// 1 and stays whole with an empty dimension, as does a text without a bracket, where Find gives
// -1.
PinName SplitPinName(const CString &text) {
  const int bracket = text.Find(u'[');
  if (bracket > 1)
    return {text.Left(bracket), text.Mid(bracket)};
  return {text, CString()};
}

} // namespace

// The prefix decides the source. Names with "@" or "dt." are settled in their own branch even if
// nothing is found there; the rest try the global definitions and then the task objects.
void CQMRProject::GetVariablePointer(const CString &name, VariableStruct *var) {
  if (var == nullptr)
    return;
  if (name.Left(1) == u"@") {
    m_dbManager->GetTagVariablePointer(name, var);
    return;
  }
  // "dt.Main" asks for the time step of the task with id "Main". An unknown task still sets the
  // type and the text "0.000000", but leaves a null pValue, which is how the caller can tell the
  // two apart.
  if (name.Left(3) == u"dt.") {
    TaskStruct *task = m_taskManager->GetTask(name.Mid(3));
    var->type = 2;
    // Points into the task itself, so it follows later changes of the step and must not be used
    // after the task is gone.
    var->pValue = task != nullptr ? &task->dt : nullptr;
    CString text;
    text.Format(u"%f", task != nullptr ? task->dt : 0.0);
    var->SetValueText(text);
    return;
  }
  // The type is checked before the cast. An attribute that cannot resolve the name does not end
  // the search: the task objects are asked next.
  if (CSvgNodeBase *node = m_globalHandler->GetGlobalVariableNode(name);
      node != nullptr && node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE &&
      static_cast<CSvgNodePgAttribute *>(node)->GetVariablePointer(name, var))
    return;
  m_taskManager->GetTaskVariablePointer(name, var);
}

// Each case pairs a type constant with the class it stands for, as the static casts check nothing
// at run time. For other node types var is left untouched.
void CQMRProject::GetNodeVariablePointer(CSvgNodeBase *node, const CString &name,
                                         VariableStruct *var) {
  if (node == nullptr || var == nullptr)
    return;
  switch (node->Get_pg_type()) {
  case DEF_NODE_USE:
    static_cast<CSvgNodeUse *>(node)->GetVariablePointer(name, var);
    break;
  case DEF_NODE_PG_PIN:
    static_cast<CSvgNodePgPin *>(node)->GetVariablePointer(name, var);
    break;
  case DEF_NODE_PG_LINK:
    static_cast<CSvgNodePgLink *>(node)->GetVariablePointer(name, var);
    break;
  case DEF_NODE_PG_ATTRIBUTE:
    static_cast<CSvgNodePgAttribute *>(node)->GetVariablePointer(name, var);
    break;
  default:
    break;
  }
}

// The name may carry a new shape, which goes to the pin as the dimension text. An unknown pin, a
// node of another type or a code outside 0 to 4 is ignored without a report.
void CQMRProject::SetReShapeArrayValue(const CString &name, const void *data, int code,
                                       int count) {
  const PinName pin = SplitPinName(name);
  CSvgNodeBase *node = m_pageHandler->GetPageVariableNode(pin.name);
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_PG_PIN || code < 0 || code > 4)
    return;
  static_cast<CSvgNodePgPin *>(node)->SetReShapeValue(data, DataTypeCodeToName(code), count,
                                                      pin.dimension);
}

// Only the part before a dimension suffix is used to find the pin. Unlike SetReShapeArrayValue, a
// failure is reported, with the name as it was given.
void CQMRProject::SetPinInterfaceVariable(const CString &name, void *data, int code, int count) {
  const PinName pin = SplitPinName(name);
  CSvgNodeBase *node = m_pageHandler->GetPageVariableNode(pin.name);
  const int size = GetDataTypeSize(code);
  // The count is in elements but the pin takes bytes: 10 elements of a 4-byte type are passed as
  // 40. A size of zero or less marks a code that cannot be bound.
  if (node != nullptr && node->Get_pg_type() == DEF_NODE_PG_PIN && size > 0) {
    static_cast<CSvgNodePgPin *>(node)->SetInterface(code, data, count * size, nullptr);
    return;
  }
  CString message;
  message.Format(u"error : Could not set interface variable to pin (%s)", name.GetString());
  ReportMessage(message, CString());
}
