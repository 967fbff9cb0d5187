#include "sdk/svg/SvgNodeEllipse.h"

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

CString Formatted(const char16_t *format, float value) {
  CString text;
  text.Format(format, value);
  return text;
}

} // namespace

CSvgNodeEllipse::CSvgNodeEllipse() : m_strFill(u"rgb(0,174,238)"), m_strFillParsed(m_strFill) {
  Set_pg_nodename(u"ellipse");
  Set_pg_type(DEF_NODE_ELLIPSE);
  Set_stroke_width(2, false);
}

CSvgNodeEllipse::~CSvgNodeEllipse() = default;

void CSvgNodeEllipse::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeEllipse *>(source);
  if (other == nullptr)
    return;
  m_fCx = other->m_fCx;
  m_fCy = other->m_fCy;
  m_fRx = other->m_fRx;
  m_fRy = other->m_fRy;
  m_fR = other->m_fR;
  m_nPatternBrush = other->m_nPatternBrush;
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2], other->m_bPresentFill);
  m_fFillOpacity = other->m_fFillOpacity;
  m_bPresentCx = other->m_bPresentCx;
  m_bPresentCy = other->m_bPresentCy;
  m_bPresentRx = other->m_bPresentRx;
  m_bPresentRy = other->m_bPresentRy;
  m_bPresentR = other->m_bPresentR;
  m_bPresentFillOpacity = other->m_bPresentFillOpacity;
  if (other->Get_use_text()) {
    static_cast<CSvgText &>(*this) = *other;
    const unsigned char *color = other->Get_text_color();
    Set_text_color(color[0], color[1], color[2]);
  }
}

bool CSvgNodeEllipse::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  const bool circle = Get_pg_type() == DEF_NODE_CIRCLE;
  const bool ellipse = Get_pg_type() == DEF_NODE_ELLIPSE;
  const struct {
    std::u16string_view name;
    float *field;
    bool answered;
  } geometry[] = {{u"cx", &m_fCx, circle || ellipse},
                  {u"cy", &m_fCy, circle || ellipse},
                  {u"rx", &m_fRx, ellipse},
                  {u"ry", &m_fRy, ellipse},
                  {u"r", &m_fR, circle},
                  {u"fill_opacity", &m_fFillOpacity, true}};
  for (const auto &entry : geometry) {
    if (entry.answered && key == entry.name) {
      DescribeValue(var, entry.field);
      return true;
    }
  }
  if (key == u"fill") {
    DescribeValue(var, &m_strFill);
    return true;
  }
  if (key == u"pattern_brush") {
    DescribeValue(var, &m_nPatternBrush);
    return true;
  }
  if (GetTextAttribute(name, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeEllipse::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  CString text(value);
  const struct {
    std::u16string_view name;
    float *field;
    bool *present;
  } numbers[] = {{u"cx", &m_fCx, &m_bPresentCx},
                 {u"cy", &m_fCy, &m_bPresentCy},
                 {u"rx", &m_fRx, &m_bPresentRx},
                 {u"ry", &m_fRy, &m_bPresentRy},
                 {u"r", &m_fR, &m_bPresentR}};
  for (const auto &entry : numbers) {
    if (key == entry.name) {
      Store(*entry.field, *entry.present, static_cast<float>(qm::ReadFloat(text)), true);
      return true;
    }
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
  if (key == u"use-text") {
    Set_use_text(text.MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodeEllipse::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"cx", Formatted(u"%4.2f", m_fCx));
  WriteAttribute(file, prefix, u"cy", Formatted(u"%4.2f", m_fCy));
  WriteAttribute(file, prefix, u"rx", Formatted(u"%4.2f", m_fRx));
  WriteAttribute(file, prefix, u"ry", Formatted(u"%4.2f", m_fRy));
  WriteAttribute(file, prefix, u"r", Formatted(u"%4.2f", m_fR));
  if (CSvgNodeGradient *gradient = GetGradientNode()) {
    CString url;
    url.Format(u"url(#%s)", gradient->Get_id());
    WriteAttribute(file, prefix, u"fill", url);
  } else {
    WriteAttribute(file, prefix, u"fill", ColorToRgbText(Get_fill()));
  }
  WriteAttribute(file, prefix, u"fill-opacity", Formatted(u"%4.2f", m_fFillOpacity));
  if (m_nPatternBrush != 0)
    WriteAttribute(file, prefix, u"pattern-brush", PatternBrushTypeToString(m_nPatternBrush));
  SaveTextAttribute(file, prefix);
}

unsigned char *CSvgNodeEllipse::Get_fill() {
  if (m_strFill != m_strFillParsed) {
    m_strFillParsed = m_strFill;
    unsigned char color[4] = {m_fill[0], m_fill[1], m_fill[2], 255};
    if (ParseColorValue(m_strFillParsed, color) != -1)
      std::copy_n(color, 3, m_fill);
  }
  return m_fill;
}

void CSvgNodeEllipse::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                               bool present) {
  m_fill[0] = red;
  m_fill[1] = green;
  m_fill[2] = blue;
  m_bPresentFill = present;
  m_strFill = ColorToRgbText(m_fill);
}
