/*
 * Stores one string and exchanges it under the attribute name "string" once the base class has
 * declined the name. Saving follows the same order, so the base attributes come before the string.
 */
#include "sdk/x3d/X3D_Text.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

CX3D_Text::CX3D_Text() {
  Set_pg_type(DEF_X3D_TEXT);
  Set_pg_nodename(SharedText<u"Text">());
}

CX3D_Text::~CX3D_Text() = default;

void CX3D_Text::Clone(CX3DNodeBase *source) {
  CX3D_X3DGeometryNode::Clone(source);
  // The base class has already copied its part, so a source for which the cast gives null leaves
  // just the string as it was.
  if (const auto *text = X3DNodeCast<CX3D_Text>(source))
    m_strString = text->m_strString;
}

bool CX3D_Text::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DGeometryNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"string")
    return RefuseX3DAttribute(var);
  DescribeValue(var, &m_strString);
  return true;
}

bool CX3D_Text::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DGeometryNode::SetAttribute(name, value))
    return true;
  // The null test must come first, because building a string view from a null pointer is
  // undefined.
  if (name == nullptr || std::u16string_view(name) != u"string")
    return false;
  m_strString = value;
  return true;
}

void CX3D_Text::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DGeometryNode::SaveAttribute(file, indent);
  if (!m_strString.IsEmpty())
    WriteX3DAttribute(file, indent, u"string", m_strString);
}
