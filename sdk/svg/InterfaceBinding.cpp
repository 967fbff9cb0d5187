#include "sdk/svg/InterfaceBinding.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"

#include <iterator>

bool BindInterfaceVariable(CSvgNodeBase &node, const CString &variable, VariableStruct &bound) {
  if (variable.IsEmpty())
    return false;
  if (variable[0] != u'#') {
    // No earlier binding outlives a text that names none.
    bound.pValue = nullptr;
    CString message;
    // The report names the form that binds, as a person who left the "#" out needs it.
    message.Format(u"error : %s - Interface first char must # character. Write \"#%s\".", variable,
                   variable);
    ReportToProject(node.GetSvgHandler(), message, node.Get_id());
    return false;
  }
  const CString path = variable.Mid(1).Left(static_cast<int>(std::size(bound.name)) - 1);
  if (CSvgHandler *handler = node.GetSvgHandler()) {
    bound.SetNameText(path);
    // A failed lookup leaves the address alone, so an earlier binding must not survive it.
    bound.pValue = nullptr;
    handler->GetVariablePointer(&node, CString(), path, &bound, true);
  }
  if (bound.pValue == nullptr) {
    CString message;
    message.Format(u"error : %s - Could not find variable.", path);
    ReportToProject(node.GetSvgHandler(), message, node.Get_id());
    return false;
  }
  return true;
}
