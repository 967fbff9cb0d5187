#include "sdk/svg/SvgNodePath.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgExtShapeType.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

} // namespace

CSvgNodePath::CSvgNodePath() {
  Set_pg_type(DEF_NODE_PATH);
  Set_pg_nodename(u"path");
  Set_stroke_width(2, false);
  WriteFillText();
  m_strFillParsed = m_strFill;
}

CSvgNodePath::~CSvgNodePath() = default;

void CSvgNodePath::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePath *>(source);
  if (other == nullptr)
    return;
  std::copy_n(other->Get_fill(), 3, m_fill);
  WriteFillText();
  m_fFillOpacity = other->m_fFillOpacity;
  m_nPatternBrush = other->m_nPatternBrush;
  SetExtType(other->m_nExtType);
  std::copy(std::begin(other->m_szExtType), std::end(other->m_szExtType), std::begin(m_szExtType));
  m_bPresentFill = other->m_bPresentFill;
  m_bPresentFillOpacity = other->m_bPresentFillOpacity;
  m_strD = other->m_strD;
  m_bPresentD = true;
  if (other->Get_use_text()) {
    const unsigned char *color = other->Get_text_color();
    const unsigned char red = color[0], green = color[1], blue = color[2];
    static_cast<CSvgText &>(*this) = static_cast<const CSvgText &>(*other);
    Set_text_color(red, green, blue);
  }
}

bool CSvgNodePath::GetAttribute(const char16_t *name, VariableStruct *var) {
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
  if (key == u"d") {
    DescribeValue(var, &m_strD);
    return true;
  }
  if (GetTextAttribute(name, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePath::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  if (key == u"fill") {
    // A gradient reference never changes the fill colour, only the path's gradient.
    if (text.View().starts_with(u"url")) {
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
  if (key == u"d") {
    Set_d(text, true);
    return true;
  }
  if (key == u"data-type") {
    SetParsingExtType(text);
    return true;
  }
  if (key == u"use-text") {
    CString lower = text;
    Set_use_text(lower.MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodePath::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"d", m_strD);
  CString fill;
  if (CSvgNodeGradient *gradient = GetGradientNode())
    fill.Format(u"url(#%s)", gradient->Get_id());
  else
    fill = ColorToRgbText(Get_fill());
  WriteAttribute(file, prefix, u"fill", fill);
  if (m_bPresentFillOpacity) {
    CString opacity;
    opacity.Format(u"%4.2f", m_fFillOpacity);
    WriteAttribute(file, prefix, u"fill-opacity", opacity);
  }
  if (m_nPatternBrush != 0)
    WriteAttribute(file, prefix, u"pattern-brush", PatternBrushTypeToString(m_nPatternBrush));
  WriteAttribute(file, prefix, u"data-type", CString(m_szExtType));
  SaveTextAttribute(file, prefix);
}

unsigned char *CSvgNodePath::Get_fill() {
  if (m_strFill != m_strFillParsed) {
    m_strFillParsed = m_strFill;
    unsigned char color[4] = {m_fill[0], m_fill[1], m_fill[2], 255};
    if (ParseColorValue(m_strFillParsed, color) != -1)
      std::copy_n(color, 3, m_fill);
  }
  return m_fill;
}

void CSvgNodePath::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                            bool present) {
  m_fill[0] = red;
  m_fill[1] = green;
  m_fill[2] = blue;
  m_bPresentFill = present;
  WriteFillText();
}

void CSvgNodePath::SetExtType(int code) {
  m_nExtType = code;
  if (const char16_t *name = ExtShapeTypeName(code))
    SetExtTypeString(name);
}

void CSvgNodePath::SetExtTypeString(const char16_t *text) {
  CopyText(m_szExtType, kExtTypeTextSize, text);
}

void CSvgNodePath::SetParsingExtType(CString text) {
  const int code = ExtShapeTypeCode(text.View());
  if (code == 0) {
    m_szExtType[0] = u'\0';
    return;
  }
  m_nExtType = code;
  SetExtTypeString(text);
}

void CSvgNodePath::WriteFillText() {
  m_strFill = ColorToRgbText(m_fill);
}
