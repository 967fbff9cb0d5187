#include "sdk/x3d/X3D_Inline.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

CX3D_Inline::CX3D_Inline() {
  Set_pg_type(DEF_X3D_INLINE);
  Set_pg_nodename(u"Inline");
}

CX3D_Inline::~CX3D_Inline() = default;

void CX3D_Inline::Clone(CX3DNodeBase *source) {
  CX3D_X3DGroupingNode::Clone(source);
  if (const auto *inlined = dynamic_cast<const CX3D_Inline *>(source))
    m_strUrl = inlined->m_strUrl;
}

bool CX3D_Inline::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGroupingNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"url")
    return RefuseX3DAttribute(var);
  DescribeValue(var, &m_strUrl);
  return true;
}

bool CX3D_Inline::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGroupingNode::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"url")
    return false;
  m_strUrl = value;
  return true;
}

void CX3D_Inline::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGroupingNode::SaveAttribute(file, indent);
  WriteX3DAttribute(file, indent, u"url", m_strUrl);
}
