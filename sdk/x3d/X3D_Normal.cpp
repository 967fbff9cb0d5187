/*
 * Keeps a normal list as text and as floats parsed from it. Set_vector is where both are written
 * together, and SetAttribute and Clone go through it, while answers and saving use only the text.
 * Attribute calls try the base class first and handle "vector" only when it declines.
 */
#include "sdk/x3d/X3D_Normal.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3DNumberList.h"

#include <string_view>

CX3D_Normal::CX3D_Normal() {
  Set_pg_type(DEF_X3D_NORMAL);
  Set_pg_nodename(SharedText<u"Normal">());
}

CX3D_Normal::~CX3D_Normal() = default;

void CX3D_Normal::Set_vector(const char16_t *text) {
  m_strVector = CString(text);
  m_vectors = ReadX3DFloatList(m_strVector);
}

void CX3D_Normal::RemoveVectors() {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<float>().swap(m_vectors);
}

void CX3D_Normal::Clone(CX3DNodeBase *source) {
  CX3D_X3DGeometricPropertyNode::Clone(source);
  const auto *normal = X3DNodeCast<CX3D_Normal>(source);
  // Cloning from the text rebuilds the floats even if the source has released its own. The self
  // check keeps a node that released its floats from rebuilding them.
  if (normal != nullptr && normal != this)
    Set_vector(normal->m_strVector);
}

bool CX3D_Normal::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGeometricPropertyNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"vector")
    return RefuseX3DAttribute(var);
  DescribeValue(var, &m_strVector);
  return true;
}

bool CX3D_Normal::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGeometricPropertyNode::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"vector")
    return false;
  Set_vector(value);
  return true;
}

void CX3D_Normal::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGeometricPropertyNode::SaveAttribute(file, indent);
  WriteX3DAttribute(file, indent, u"vector", m_strVector);
}
