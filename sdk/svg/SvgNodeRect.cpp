#include "sdk/svg/SvgNodeRect.h"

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

CSvgNodeRect::CSvgNodeRect() : m_strFill(u"rgb(0,174,238)"), m_strFillParsed(m_strFill) {
  Set_pg_nodename(u"rect");
  Set_pg_type(DEF_NODE_RECT);
  Set_stroke_width(2, false);
}

CSvgNodeRect::~CSvgNodeRect() = default;

void CSvgNodeRect::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeRect *>(source);
  if (other == nullptr)
    return;
  Set_pg_type(other->Get_pg_type());
  m_fX = other->m_fX;
  m_fY = other->m_fY;
  m_fRx = other->m_fRx;
  m_fRy = other->m_fRy;
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  m_nPatternBrush = other->m_nPatternBrush;
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2]);
  m_fFillOpacity = other->m_fFillOpacity;
  std::copy(std::begin(other->m_corners), std::end(other->m_corners), std::begin(m_corners));
  if (other->Get_use_text()) {
    static_cast<CSvgText &>(*this) = *other;
    const unsigned char *color = other->Get_text_color();
    Set_text_color(color[0], color[1], color[2]);
  }
}

bool CSvgNodeRect::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  const std::pair<std::u16string_view, float *> numbers[] = {{u"x", &m_fX},
                                                             {u"y", &m_fY},
                                                             {u"width", &m_fWidth},
                                                             {u"height", &m_fHeight},
                                                             {u"rx", &m_fRx},
                                                             {u"ry", &m_fRy},
                                                             {u"fill_opacity", &m_fFillOpacity}};
  for (const auto &[number, field] : numbers) {
    if (key == number) {
      DescribeValue(var, field);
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

bool CSvgNodeRect::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  CString text(value);
  const std::pair<std::u16string_view, float *> numbers[] = {
      {u"x", &m_fX},           {u"y", &m_fY},   {u"width", &m_fWidth},
      {u"height", &m_fHeight}, {u"rx", &m_fRx}, {u"ry", &m_fRy}};
  for (const auto &[number, field] : numbers) {
    if (key == number) {
      *field = static_cast<float>(qm::ReadFloat(text));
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
      Set_fill(color[0], color[1], color[2]);
    // The alpha byte of an rgba text becomes the 0..1 opacity used everywhere else.
    if (parts == 4)
      m_fFillOpacity = color[3] / 255.0f;
    return true;
  }
  if (key == u"pattern-brush") {
    m_nPatternBrush = ParsePatternBrushType(text);
    return true;
  }
  if (key == u"fill-opacity") {
    m_fFillOpacity = static_cast<float>(qm::ReadFloat(text));
    return true;
  }
  if (key == u"use-text") {
    Set_use_text(text.MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodeRect::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  if (Get_pg_type() == DEF_NODE_RECT) {
    WriteAttribute(file, prefix, u"x", Formatted(u"%g", m_fX));
    WriteAttribute(file, prefix, u"y", Formatted(u"%g", m_fY));
    WriteAttribute(file, prefix, u"width", Formatted(u"%g", m_fWidth));
    WriteAttribute(file, prefix, u"height", Formatted(u"%g", m_fHeight));
    WriteAttribute(file, prefix, u"rx", Formatted(u"%g", m_fRx));
    WriteAttribute(file, prefix, u"ry", Formatted(u"%g", m_fRy));
  } else if (Get_pg_type() == DEF_NODE_POLYRECT) {
    WriteAttribute(file, prefix, u"points", CornerText());
  } else {
    return;
  }
  if (CSvgNodeGradient *gradient = GetGradientNode()) {
    CString url;
    url.Format(u"url(#%s)", gradient->Get_id());
    WriteAttribute(file, prefix, u"fill", url);
  } else {
    WriteAttribute(file, prefix, u"fill", ColorToRgbText(Get_fill()));
  }
  WriteAttribute(file, prefix, u"fill-opacity", Formatted(u"%g", m_fFillOpacity));
  if (m_nPatternBrush != 0)
    WriteAttribute(file, prefix, u"pattern-brush", PatternBrushTypeToString(m_nPatternBrush));
  SaveTextAttribute(file, prefix);
}

void CSvgNodeRect::Set_points(PointF p1, PointF p2, PointF p3, PointF p4) {
  m_corners[0] = p1;
  m_corners[1] = p2;
  m_corners[2] = p3;
  m_corners[3] = p4;
}

const char16_t *CSvgNodeRect::Get_points_string() {
  const CString text = CornerText();
  const std::size_t n = std::min<std::size_t>(text.GetLength(), kPointsTextSize - 1);
  std::copy_n(text.GetString(), n, m_szPoints);
  m_szPoints[n] = u'\0';
  return m_szPoints;
}

unsigned char *CSvgNodeRect::Get_fill() {
  if (m_strFill != m_strFillParsed) {
    m_strFillParsed = m_strFill;
    unsigned char color[4] = {m_fill[0], m_fill[1], m_fill[2], 255};
    if (ParseColorValue(m_strFillParsed, color) != -1)
      std::copy_n(color, 3, m_fill);
  }
  return m_fill;
}

void CSvgNodeRect::Set_fill(unsigned char red, unsigned char green, unsigned char blue) {
  m_fill[0] = red;
  m_fill[1] = green;
  m_fill[2] = blue;
  m_strFill = ColorToRgbText(m_fill);
}

CString CSvgNodeRect::CornerText() const {
  CString text;
  text.Format(u"%.0f,%.0f %.0f,%.0f %.0f,%.0f %.0f,%.0f", m_corners[0].x, m_corners[0].y,
              m_corners[1].x, m_corners[1].y, m_corners[2].x, m_corners[2].y, m_corners[3].x,
              m_corners[3].y);
  return text;
}
