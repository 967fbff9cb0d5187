/*
 * Keeps the alpha threshold and the sort settings of a shape's appearance and moves them between
 * attributes, clones and saved text. Each operation first calls the base class and then handles
 * its own values, so a name the base accepts never reaches the comparisons here. The values set at
 * construction are also the ones saving leaves out, so the two must change together.
 */
#include "sdk/x3d/X3D_Appearance.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

CX3D_Appearance::CX3D_Appearance() : m_strSortType(SharedText<u"auto">()) {
  Set_pg_type(DEF_X3D_APPEARANCE);
  Set_pg_nodename(SharedText<u"Appearance">());
}

CX3D_Appearance::~CX3D_Appearance() = default;

void CX3D_Appearance::Clone(CX3DNodeBase *source) {
  CX3D_X3DAppearanceNode::Clone(source);
  const auto *appearance = X3DNodeCast<CX3D_Appearance>(source);
  // The base part has had its turn by now; a null source, another node class or the node itself
  // ends here. The material slot is deliberately absent from the copies below.
  if (appearance == nullptr || appearance == this)
    return;
  m_fAlphaClipThreshold = appearance->m_fAlphaClipThreshold;
  m_nSortKey = appearance->m_nSortKey;
  m_strSortType = appearance->m_strSortType;
}

bool CX3D_Appearance::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DAppearanceNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"alphaClipThreshold")
    DescribeValue(var, &m_fAlphaClipThreshold);
  else if (key == u"sortKey")
    DescribeValue(var, &m_nSortKey);
  else if (key == u"sortType")
    DescribeValue(var, &m_strSortType);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_Appearance::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DAppearanceNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"alphaClipThreshold")
    m_fAlphaClipThreshold = ReadX3DNumber(value);
  else if (key == u"sortKey")
    m_nSortKey = ReadX3DInteger(value);
  else if (key == u"sortType")
    m_strSortType = value;
  else
    return false;
  return true;
}

void CX3D_Appearance::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DAppearanceNode::SaveAttribute(file, indent);
  // 0.5 is written as 0.500000, while exactly 1 is left out.
  if (m_fAlphaClipThreshold != 1.0f)
    WriteX3DAttribute(file, indent, u"alphaClipThreshold", X3DNumberText(m_fAlphaClipThreshold));
  if (m_nSortKey != 0) {
    CString text;
    text.Format(u"%d", m_nSortKey);
    WriteX3DAttribute(file, indent, u"sortKey", text);
  }
  // The comparison is exact, so "Auto" is written.
  if (m_strSortType != u"auto")
    WriteX3DAttribute(file, indent, u"sortType", m_strSortType);
}
