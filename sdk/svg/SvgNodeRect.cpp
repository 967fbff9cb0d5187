/*
 * Implements the SVG rectangle node, which serves both a plain box and a shape with four free
 * corners; the type code from the base class decides which of the two is saved. Attribute calls go
 * to CSvgNodeGbase first, then to the box numbers, the shared fill helpers and the inner text, and
 * the first one that knows the name ends the search. Box and corners are separate state: setting
 * one never updates the other.
 */
#include "sdk/svg/SvgNodeRect.h"

#include "platform/StringNumber.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

CSvgNodeRect::CSvgNodeRect() {
  // These are the plain rectangle's name and type. A free-corner shape needs both changed
  // afterwards, since neither setter call here depends on the corners.
  Set_pg_nodename(SharedText<u"rect">());
  Set_pg_type(DEF_NODE_RECT);
  Set_stroke_width(2, false);
}

CSvgNodeRect::~CSvgNodeRect() = default;

// A source of another class still passes its base part on, and the rest of this node stays as it
// was. The points text is not copied because Get_points_string rebuilds it from the corners.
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
  CopyFill(*other);
  std::copy(std::begin(other->m_corners), std::end(other->m_corners), std::begin(m_corners));
  if (other->Get_use_text()) {
    // The cast limits the assignment to the text base, so the members copied above are not
    // touched.
    static_cast<CSvgText &>(*this) = *other;
    const unsigned char *color = other->Get_text_color();
    Set_text_color(color[0], color[1], color[2]);
  }
}

// Hands out the address of the live member, so a caller can write through var->pValue. An unknown
// name leaves type -1 and a null pointer.
bool CSvgNodeRect::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeField({{u"x", &m_fX},
                     {u"y", &m_fY},
                     {u"width", &m_fWidth},
                     {u"height", &m_fHeight},
                     {u"rx", &m_fRx},
                     {u"ry", &m_fRy}},
                    key, var) ||
      DescribeFill(key, var) || GetTextAttribute(name, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

// The result tells whether the name was known, not whether the value was usable: x="abc" stores 0
// and still returns true.
bool CSvgNodeRect::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // A view of the value; a text is made only where one is kept.
  const char16_t *text = value != nullptr ? value : u"";
  static constexpr std::pair<std::u16string_view, float CSvgNodeRect::*> kNumbers[] = {
      {u"x", &CSvgNodeRect::m_fX},         {u"y", &CSvgNodeRect::m_fY},
      {u"width", &CSvgNodeRect::m_fWidth}, {u"height", &CSvgNodeRect::m_fHeight},
      {u"rx", &CSvgNodeRect::m_fRx},       {u"ry", &CSvgNodeRect::m_fRy}};
  for (const auto &[number, field] : kNumbers) {
    if (key == number) {
      this->*field = static_cast<float>(qm::ReadFloat(text));
      return true;
    }
  }
  // The alpha byte of an rgba text becomes the 0..1 opacity used everywhere else.
  if (ReadFill(*this, key, text, true))
    return true;
  if (key == u"use-text"sv) {
    // Lower-casing lets "True" match; any other text, such as "1", switches the inner text off.
    Set_use_text(CString(text).MakeLower() == u"true");
    return true;
  }
  return SetTextAttribute(name, value);
}

void CSvgNodeRect::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  if (Get_pg_type() == DEF_NODE_RECT) {
    WriteAttribute(file, prefix, u"x", NumberText(u"%g", m_fX));
    WriteAttribute(file, prefix, u"y", NumberText(u"%g", m_fY));
    WriteAttribute(file, prefix, u"width", NumberText(u"%g", m_fWidth));
    WriteAttribute(file, prefix, u"height", NumberText(u"%g", m_fHeight));
    WriteAttribute(file, prefix, u"rx", NumberText(u"%g", m_fRx));
    WriteAttribute(file, prefix, u"ry", NumberText(u"%g", m_fRy));
  } else if (Get_pg_type() == DEF_NODE_POLYRECT) {
    WriteAttribute(file, prefix, u"points", CornerText());
  } else {
    // Leaving here also skips the fill and the inner text, not just the geometry.
    return;
  }
  for (const auto &[key, text] : SavedFill(*this, u"%g", true))
    WriteAttribute(file, prefix, key, text);
  SaveTextAttribute(file, prefix);
}

void CSvgNodeRect::Set_points(PointF p1, PointF p2, PointF p3, PointF p4) {
  m_corners[0] = p1;
  m_corners[1] = p2;
  m_corners[2] = p3;
  m_corners[3] = p4;
}

const char16_t *CSvgNodeRect::Get_points_string() {
  m_szPoints.Set(CornerText());
  return m_szPoints.Text();
}

CString CSvgNodeRect::CornerText() const {
  CString text;
  // Rounding happens only in the text: a corner at 9.5,80 is written as "10,80" while m_corners
  // keeps 9.5.
  text.Format(u"%.0f,%.0f %.0f,%.0f %.0f,%.0f %.0f,%.0f", m_corners[0].x, m_corners[0].y,
              m_corners[1].x, m_corners[1].y, m_corners[2].x, m_corners[2].y, m_corners[3].x,
              m_corners[3].y);
  return text;
}
