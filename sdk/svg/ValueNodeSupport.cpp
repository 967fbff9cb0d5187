#include "sdk/svg/ValueNodeSupport.h"

#include "platform/Ui.h"
#include "sdk/core/Dimension.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StructRegistry.h"

void ReportValueNode(const CString &message, const CString &object) {
  if (CQMRProject *project = GetActiveProject())
    project->ReportMessage(message, object);
}

void ShowValueNodeError(const CString &message) {
  qm::MessageBox(message, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

StructItem *FindProjectStruct(const CString &name) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr ? project->GetStructRegistry().FindStructItem(name) : nullptr;
}

int CheckedElementIndex(const std::vector<int> &dims, const CString &subscripts, int count) {
  std::vector<int> indices;
  ParseArrayIndices(subscripts, indices);
  if (indices.size() != dims.size())
    return 0;
  for (size_t i = 0; i < dims.size(); ++i)
    if (indices[i] < 0 || indices[i] >= dims[i])
      return -1;
  const int index = SubscriptVectorToFlatIndex(dims, indices);
  return index >= 0 && index < count ? index : -1;
}

CString PathSubscripts(const CString &path) {
  const int bracket = path.Find(u'[');
  return bracket > 0 ? path.Mid(bracket) : CString();
}
