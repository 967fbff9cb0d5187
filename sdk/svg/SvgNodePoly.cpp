/*
 * Keeps one set of attributes for polylines and polygons and lets the node type choose which are
 * saved. Names are tried in a fixed order: the graphic base, then points, fill and arrows, and the
 * inner text last. GetAttribute hands out addresses of the stored values, so a caller can change
 * the node through them without SetAttribute.
 */
#include "sdk/svg/SvgNodePoly.h"

#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

// A new node is a polyline; a polygon is made by setting type and node name afterwards. The false
// leaves the stroke width of 2 without its present flag.
CSvgNodePoly::CSvgNodePoly() {
  Set_pg_nodename(SharedText<u"polyline">());
  Set_pg_type(DEF_NODE_POLYLINE);
  Set_stroke_width(2, false);
}

CSvgNodePoly::~CSvgNodePoly() = default;

void CSvgNodePoly::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePoly *>(source);
  if (other == nullptr)
    return;
  m_strPoints = other->m_strPoints;
  CopyFill(*other);
  m_arrows.CopyValues(other->m_arrows);
  // When the source does not use its text, the copy keeps the text it had before.
  if (other->Get_use_text()) {
    // Assigns just the CSvgText part of the object, so the points, fill and arrows copied above
    // are not touched.
    static_cast<CSvgText &>(*this) = *other;
    const unsigned char *color = other->Get_text_color();
    Set_text_color(color[0], color[1], color[2]);
  }
}

bool CSvgNodePoly::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeFill(key, var))
    return true;
  if (key == u"points") {
    DescribeValue(var, &m_strPoints);
    return true;
  }
  if (m_arrows.GetAttribute(key, var) || GetTextAttribute(name, var))
    return true;
  // Resets the result on a miss, so a caller that reuses var does not find an address from an
  // earlier query. The early return for a null name or var skips this.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePoly::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  CString text(value);
  if (key == u"points") {
    m_strPoints = text;
    return true;
  }
  if (ReadFill(*this, key, text, false) || m_arrows.SetAttribute(key, text))
    return true;
  if (key == u"use-text") {
    // Case does not matter, so "TRUE" switches the text on. Other words, such as "on", switch it
    // off and still count as accepted.
    Set_use_text(text.MakeLower() == u"true");
    return true;
  }
  // Inner text names are refused while use-text is off, so use-text has to be set before them.
  return SetTextAttribute(name, value);
}

void CSvgNodePoly::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  if (Get_pg_type() == DEF_NODE_POLYGON) {
    WriteAttribute(file, prefix, u"points", m_strPoints);
    for (const auto &[key, text] : SavedFill(*this, u"%4.2f", false))
      WriteAttribute(file, prefix, key, text);
    SaveTextAttribute(file, prefix);
  } else if (Get_pg_type() == DEF_NODE_POLYLINE) {
    WriteAttribute(file, prefix, u"points", m_strPoints);
    // A drawing by SVG's rules fills its polylines.
    if (CSvgNodeSvg::PageDrawsBySvgRules(*this))
      for (const auto &[key, text] : SavedFill(*this, u"%4.2f", false))
        WriteAttribute(file, prefix, key, text);
    for (const CSvgArrowEnds::Piece &piece : m_arrows.SavedPieces())
      WriteAttribute(file, prefix, piece.name, piece.value);
  }
}
