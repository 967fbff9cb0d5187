#include "sdk/svg/SvgNodePoly.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

} // namespace

CSvgNodePoly::CSvgNodePoly() : m_strFill(u"rgb(0,174,238)"), m_strFillParsed(m_strFill) {
  Set_pg_nodename(u"polyline");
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
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2], other->m_bPresentFill);
  m_fFillOpacity = other->m_fFillOpacity;
  m_bPresentFillOpacity = other->m_bPresentFillOpacity;
  m_nPatternBrush = other->m_nPatternBrush;
  m_arrows.CopyValues(other->m_arrows);
  if (other->Get_use_text()) {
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
  if (key == u"fill") {
    DescribeValue(var, &m_strFill);
    return true;
  }
  if (key == u"fill_opacity") {
    DescribeValue(var, &m_fFillOpacity);
    return true;
  }
  if (key == u"pattern_brush") {
    DescribeValue(var, &m_nPatternBrush);
    return true;
  }
  if (key == u"points") {
    DescribeValue(var, &m_strPoints);
    return true;
  }
  if (m_arrows.GetAttribute(key, var) || GetTextAttribute(name, var))
    return true;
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
  if (key == u"fill") {
    if (text.Left(3) == u"url") {
      ApplyFillGradientUrl(*this, text);
      return true;
    }
    unsigned char color[4] = {m_fill[0], m_fill[1], m_fill[2], 255};
    const int parts = ParseColorValue(text, color);
    if (parts == 3 || parts == 4)
      Set_fill(color[0], color[1], color[2], true);
    return true;
  }
  if (key == u"pattern-brush") {
    m_nPatternBrush = ParsePatternBrushType(text);
    return true;
  }
  if (key == u"fill-opacity") {
    Set_fill_opacity(static_cast<float>(qm::ReadFloat(text)), true);
    return true;
  }
  if (m_arrows.SetAttribute(key, text))
    return true;
  if (key == u"use-text") {
    Set_use_text(text.MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodePoly::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  if (Get_pg_type() == DEF_NODE_POLYGON) {
    WriteAttribute(file, prefix, u"points", m_strPoints);
    if (CSvgNodeGradient *gradient = GetGradientNode()) {
      CString url;
      url.Format(u"url(#%s)", gradient->Get_id());
      WriteAttribute(file, prefix, u"fill", url);
    } else {
      WriteAttribute(file, prefix, u"fill", ColorToRgbText(Get_fill()));
    }
    if (m_bPresentFillOpacity) {
      CString opacity;
      opacity.Format(u"%4.2f", m_fFillOpacity);
      WriteAttribute(file, prefix, u"fill-opacity", opacity);
    }
    if (m_nPatternBrush != 0)
      WriteAttribute(file, prefix, u"pattern-brush", PatternBrushTypeToString(m_nPatternBrush));
    SaveTextAttribute(file, prefix);
  } else if (Get_pg_type() == DEF_NODE_POLYLINE) {
    WriteAttribute(file, prefix, u"points", m_strPoints);
    for (const CSvgArrowEnds::Piece &piece : m_arrows.SavedPieces())
      WriteAttribute(file, prefix, piece.name, piece.value);
  }
}

unsigned char *CSvgNodePoly::Get_fill() {
  if (m_strFill != m_strFillParsed) {
    m_strFillParsed = m_strFill;
    unsigned char color[4] = {m_fill[0], m_fill[1], m_fill[2], 255};
    if (ParseColorValue(m_strFillParsed, color) != -1)
      std::copy_n(color, 3, m_fill);
  }
  return m_fill;
}

void CSvgNodePoly::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                            bool present) {
  m_fill[0] = red;
  m_fill[1] = green;
  m_fill[2] = blue;
  m_bPresentFill = present;
  m_strFill = ColorToRgbText(m_fill);
}
