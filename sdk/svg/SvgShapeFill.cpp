/*
 * Keeps a shape's own fill values and moves them between attribute text, memory and the saved
 * page. ReadFill takes one attribute at a time and SavedFill gives the attributes back as name and
 * text pairs. Gradient and pattern references live in the shape, not here, which is why both
 * methods are handed the shape.
 */
#include "sdk/svg/SvgShapeFill.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SavedNumberText.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

CSvgShapeFill::CSvgShapeFill() {
  // The default colour is set without the present flag, so a shape that was given this same colour
  // can still be told from one that was given none.
  m_fillColor.Set(0, 174, 238);
  m_fillColor.parsed = m_fillColor.text;
}

// The source is not const because Get_fill may first have to re-read its colour text. Gradient and
// pattern references are not copied here, as they belong to the shape.
void CSvgShapeFill::CopyFill(CSvgShapeFill &source) {
  const unsigned char *fill = source.Get_fill();
  Set_fill(fill[0], fill[1], fill[2], source.m_bPresentFill);
  Set_fill_opacity(source.m_fFillOpacity, source.m_bPresentFillOpacity);
  m_nPatternBrush = source.m_nPatternBrush;
  m_bFillEvenOdd = source.m_bFillEvenOdd;
  m_bPresentFillRule = source.m_bPresentFillRule;
  m_bClipEvenOdd = source.m_bClipEvenOdd;
  m_bPresentClipRule = source.m_bPresentClipRule;
}

bool CSvgShapeFill::DescribeFill(std::u16string_view name, VariableStruct *var) {
  return DescribeField({{u"fill", &m_fillColor},
                        {u"fill_opacity", &m_fFillOpacity},
                        {u"pattern_brush", &m_nPatternBrush}},
                       name, var);
}

bool CSvgShapeFill::ReadFill(CSvgNodeGbase &shape, std::u16string_view name, const char16_t *text,
                             bool alphaSetsOpacity) {
  // The value is measured only for a name of the fill: most names that pass here are none.
  if (name == u"fill"sv) {
    const std::u16string_view value(text);
    // A gradient reference never changes the fill colour, only the shape's gradient.
    if (value.starts_with(u"url"sv)) {
      ApplyFillGradientUrl(shape, CString(value));
      return true;
    }
    // Any fill that is not a url ends an earlier pattern reference, even when the text turns out
    // to be no colour; otherwise SavedFill would go on writing the old url.
    shape.SetFillPatternId(CString());
    const unsigned char *rgb = m_fillColor.rgb;
    // Parsing works on a copy that starts as the present colour with full alpha. The copy is taken
    // over when 3 or 4 parts were read, so an unreadable text leaves the colour and its present
    // flag alone.
    unsigned char color[4] = {rgb[0], rgb[1], rgb[2], 255};
    const int parts = ParseColorValue(value, color);
    if (parts == 3 || parts == 4)
      Set_fill(color[0], color[1], color[2], true);
    // An alpha of 51 gives 51 / 255 = 0.2.
    if (parts == 4 && alphaSetsOpacity)
      m_fFillOpacity = color[3] / 255.0f;
    // No paint is stored as an opacity of 0, which leaves the colour bytes as they were.
    if (IsNoPaintText(text))
      Set_fill_opacity(0, true);
  } else if (name == u"pattern-brush"sv) {
    m_nPatternBrush = ParsePatternBrushType(CString(text));
  } else if (name == u"fill-opacity"sv) {
    Set_fill_opacity(static_cast<float>(qm::ReadFloat(text)), true);
  } else if (name == u"fill-rule"sv || name == u"clip-rule"sv) {
    // Only the two keywords are rules; any other word leaves the rule as it was.
    const std::u16string_view value(text);
    // The answer is still true: the name belongs to the fill even when its value is ignored.
    if (value != u"evenodd"sv && value != u"nonzero"sv)
      return true;
    const bool evenOdd = value == u"evenodd"sv;
    if (name == u"fill-rule"sv)
      m_bFillEvenOdd = evenOdd, m_bPresentFillRule = true;
    else
      m_bClipEvenOdd = evenOdd, m_bPresentClipRule = true;
  } else {
    return false;
  }
  return true;
}

std::vector<std::pair<const char16_t *, CString>>
CSvgShapeFill::SavedFill(const CSvgNodeGbase &shape, const char16_t *opacityFormat,
                         bool opacityAlways) {
  std::vector<std::pair<const char16_t *, CString>> pieces;
  CString fill;
  // A gradient wins over a pattern reference, and a pattern reference over the colour.
  if (CSvgNodeGradient *gradient = shape.GetGradientNode())
    fill.Format(u"url(#%s)", gradient->Get_id());
  else if (!shape.GetFillPatternId().IsEmpty())
    fill.Format(u"url(#%s)", shape.GetFillPatternId().GetString());
  else
    fill = ColorToRgbText(Get_fill());
  // An inherited fill writes "inherit" for both attributes; the test further down then keeps a
  // second fill-opacity from being added.
  if (shape.WritesInherited(CSvgNodeGbase::kInheritsFill)) {
    pieces.emplace_back(u"fill", u"inherit");
    pieces.emplace_back(u"fill-opacity", u"inherit");
  } else {
    pieces.emplace_back(u"fill", fill);
  }
  if (!shape.WritesInherited(CSvgNodeGbase::kInheritsFill) &&
      (opacityAlways || m_bPresentFillOpacity)) {
    pieces.emplace_back(u"fill-opacity", CString(std::u16string_view(
                                             SavedNumberText(opacityFormat, m_fFillOpacity))));
  }
  if (m_nPatternBrush != 0)
    pieces.emplace_back(u"pattern-brush", PatternBrushTypeToString(m_nPatternBrush));
  if (m_bPresentFillRule)
    pieces.emplace_back(u"fill-rule", m_bFillEvenOdd ? u"evenodd" : u"nonzero");
  if (m_bPresentClipRule)
    pieces.emplace_back(u"clip-rule", m_bClipEvenOdd ? u"evenodd" : u"nonzero");
  return pieces;
}
