/*
 * Adds a single "type" text to the base node and reads, sets and saves it by its exact name. The
 * base class is asked first, so its attributes take precedence and its lines come first. Clone is
 * not overridden, so a clone does not receive the type.
 */
#include "sdk/x3d/X3D_Script.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

CX3D_Script::CX3D_Script() {
  Set_pg_type(DEF_X3D_SCRIPT);
  Set_pg_nodename(SharedText<u"script">());
}

CX3D_Script::~CX3D_Script() = default;

bool CX3D_Script::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3DNodeBase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  if (std::u16string_view(name) != u"type")
    return RefuseX3DAttribute(var);
  DescribeValue(var, &m_strType);
  return true;
}

bool CX3D_Script::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3DNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr || std::u16string_view(name) != u"type")
    return false;
  // The text is stored unchecked; an unknown type is accepted here as well.
  m_strType = value;
  return true;
}

void CX3D_Script::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3DNodeBase::SaveAttribute(file, indent);
  if (!m_strType.IsEmpty())
    WriteX3DAttribute(file, indent, u"type", m_strType);
}
