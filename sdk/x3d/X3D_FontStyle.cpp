/*
 * Stores five font settings and moves them between attribute text, typed answers and saved text.
 * Each attribute call offers the name to the base class first and handles only what that leaves.
 * Set values are not checked against a list of known words.
 */
#include "sdk/x3d/X3D_FontStyle.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/x3d/X3DAttribute.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"

#include <string_view>

// The defaults of a new node; size 10 and horizontal true come from the member initialisers in the
// class.
CX3D_FontStyle::CX3D_FontStyle()
    : m_strFamily(u"Arial"), m_strStyle(u"PLAIN"), m_strJustify(u"MIDDLE") {
  Set_pg_type(DEF_X3D_FONT_STYLE);
  Set_pg_nodename(SharedText<u"FontStyle">());
}

CX3D_FontStyle::~CX3D_FontStyle() = default;

void CX3D_FontStyle::Clone(CX3DNodeBase *source) {
  CX3D_X3DFontStyleNode::Clone(source);
  const auto *font = X3DNodeCast<CX3D_FontStyle>(source);
  // The cast gives null for a source of another node type; then only the base class part has been
  // cloned.
  if (font == nullptr || font == this)
    return;
  m_strFamily = font->m_strFamily;
  m_fSize = font->m_fSize;
  m_strStyle = font->m_strStyle;
  m_strJustify = font->m_strJustify;
  m_bHorizontal = font->m_bHorizontal;
}

// A missing name or var returns false before either is used; an unknown name goes through
// RefuseX3DAttribute, so var is dealt with there too.
bool CX3D_FontStyle::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CX3D_X3DFontStyleNode::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"family")
    DescribeValue(var, &m_strFamily);
  else if (key == u"size")
    DescribeValue(var, &m_fSize);
  else if (key == u"style")
    DescribeValue(var, &m_strStyle);
  else if (key == u"justify")
    DescribeValue(var, &m_strJustify);
  else if (key == u"horizontal")
    DescribeValue(var, &m_bHorizontal);
  else
    return RefuseX3DAttribute(var);
  return true;
}

bool CX3D_FontStyle::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CX3D_X3DFontStyleNode::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // Only size and horizontal are converted; the three texts are stored as they come.
  const std::u16string_view key(name);
  if (key == u"family")
    m_strFamily = value;
  else if (key == u"size")
    m_fSize = ReadX3DNumber(value);
  else if (key == u"style")
    m_strStyle = value;
  else if (key == u"justify")
    m_strJustify = value;
  else if (key == u"horizontal")
    m_bHorizontal = ReadX3DBoolean(value);
  else
    return false;
  return true;
}

void CX3D_FontStyle::SaveAttribute(qm::Writer *file, const char16_t *indent) {
  CX3D_X3DFontStyleNode::SaveAttribute(file, indent);
  if (!m_strFamily.IsEmpty())
    WriteX3DAttribute(file, indent, u"family", m_strFamily);
  WriteX3DAttribute(file, indent, u"size", X3DNumberText(m_fSize));
  if (!m_strStyle.IsEmpty())
    WriteX3DAttribute(file, indent, u"style", m_strStyle);
  if (!m_strJustify.IsEmpty())
    WriteX3DAttribute(file, indent, u"justify", m_strJustify);
  // True is the default of a new node, so leaving it out loses nothing when the saved attributes
  // are read into one.
  if (!m_bHorizontal)
    WriteX3DAttribute(file, indent, u"horizontal", u"false");
}
