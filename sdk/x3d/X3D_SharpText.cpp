/*
 * Keeps an element's character content, limited in length, and writes it escaped as bare text
 * instead of as an attribute.
 */
#include "sdk/x3d/X3D_SharpText.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/XmlEscape.h"
#include "sdk/x3d/X3DNodeType.h"

CX3D_SharpText::CX3D_SharpText() {
  Set_pg_type(DEF_X3D_SHARP_TEXT);
  Set_pg_nodename(SharedText<u"sharptext">());
}

CX3D_SharpText::~CX3D_SharpText() = default;

void CX3D_SharpText::Set_text(const char16_t *text) {
  const CString value(text);
  m_strText = value.GetLength() > kMaxText ? value.Left(kMaxText) : value;
}

void CX3D_SharpText::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3DNodeBase::SaveAttribute(file, indent);
  // Tested after the base call, so a node without a parent still gets its base lines.
  if (GetParent() == nullptr || file == nullptr)
    return;
  file->WriteText(EscapeXmlText(m_strText) + u"\n");
}
