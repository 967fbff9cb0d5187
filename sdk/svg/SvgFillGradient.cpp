#include "sdk/svg/SvgFillGradient.h"

#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

// The gradient id of a fill value: the text after its first "#" (the whole value without one),
// without the ")" at its end.
CString GradientId(const CString &value) {
  const int hash = value.Find(u'#');
  CString id = hash >= 0 ? value.Mid(hash + 1) : value;
  id.TrimRight(u')');
  return id;
}

// The first gradient with that exact id among the shape's preceding siblings.
CSvgNodeGradient *FindGradientBefore(CSvgNodeBase *shape, const CString &id) {
  for (CSvgNodeBase *node = shape->GetPrevSibling(); node; node = node->GetPrevSibling()) {
    const int type = node->Get_pg_type();
    if ((type == DEF_NODE_LINEAR_GRADIENT || type == DEF_NODE_RADIAL_GRADIENT) &&
        id == node->Get_id())
      return dynamic_cast<CSvgNodeGradient *>(node);
  }
  return nullptr;
}

// A copy of the gradient and its stops made by the page's factory, linked into no tree.
CSvgNodeGradient *CopyGradient(CSvgHandler &handler, CSvgNodeGradient *source) {
  auto *copy =
      static_cast<CSvgNodeGradient *>(handler.CreateSvgObjectType(source->Get_pg_type(), source));
  for (CSvgNodeBase *child = source->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_STOP)
      handler.InsertObjectTail(copy, handler.CreateSvgObjectType(DEF_NODE_STOP, child));
  return copy;
}

} // namespace

void ApplyFillGradientUrl(CSvgNodeGbase &shape, const CString &value) {
  CSvgHandler *handler = shape.GetSvgHandler();
  if (handler == nullptr)
    return;
  const CString id = GradientId(value);
  if (CSvgNodeGradient *gradient = FindGradientBefore(&shape, id)) {
    shape.SetGradientNode(CopyGradient(*handler, gradient));
    return;
  }
  if (CQMRProject *project = GetActiveProject()) {
    CString message;
    message.Format(u"error : Could not find Gradient Node.(%s)", id.GetString());
    CString object;
    object.Format(u"#%s", shape.Get_id());
    project->ReportMessage(message, object);
  }
  shape.SetGradientNode(nullptr);
}
