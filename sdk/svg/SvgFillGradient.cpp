#include "sdk/svg/SvgFillGradient.h"

#include "sdk/svg/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"

namespace {

// The gradient id of a fill value: the text after its first "#" (the whole value without one),
// without the ")" at its end.
CString GradientId(const CString &value) {
  const int hash = value.Find(u'#');
  CString id = hash >= 0 ? value.Mid(hash + 1) : value;
  id.TrimRight(u')');
  return id;
}

} // namespace

void ApplyFillGradientUrl(CSvgNodeGbase &shape, const CString &value) {
  CSvgHandler *handler = shape.GetSvgHandler();
  if (handler == nullptr)
    return;
  const CString id = GradientId(value);
  if (CSvgNodeGradient *gradient = handler->GetGradientNode(&shape, id)) {
    shape.SetGradientNode(
        NodeAs<CSvgNodeGradient>(handler->CopyGroupObject(gradient, nullptr, false, true, false)));
    return;
  }
  CString message;
  message.Format(u"error : Could not find Gradient Node.(%s)", id.GetString());
  CString object;
  object.Format(u"#%s", shape.Get_id());
  ReportToProject(handler, message, object);
  shape.SetGradientNode(nullptr);
}
