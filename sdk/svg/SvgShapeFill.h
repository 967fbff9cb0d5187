#pragma once
// The fill of the filled shapes (ellipse and circle, rectangle, path, polygon): a colour or a
// gradient, an opacity and a pattern brush, with the present flags of colour and opacity.
#include "platform/Export.h"
#include "platform/String.h"
#include "sdk/svg/SvgColorText.h"

#include <string_view>
#include <utility>
#include <vector>

class CSvgNodeGbase;
struct VariableStruct;

class QM_EXPORT CSvgShapeFill {
public:
  CSvgShapeFill();

  // The fill bytes, first re-read from the fill text when that text was changed in place.
  unsigned char *Get_fill() { return m_fillColor.Get(); }
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present) {
    m_fillColor.Set(red, green, blue);
    m_bPresentFill = present;
  }
  bool Get_b_fill() const { return m_bPresentFill; }
  float Get_fill_opacity() const { return m_fFillOpacity; }
  void Set_fill_opacity(float value, bool present) {
    m_fFillOpacity = value;
    m_bPresentFillOpacity = present;
  }
  bool Get_b_fill_opacity() const { return m_bPresentFillOpacity; }
  int Get_pattern_brush() const { return m_nPatternBrush; }
  void Set_pattern_brush(int code) { m_nPatternBrush = code; }
  // The fill rule ("fill-rule") and the rule as a clip path's child ("clip-rule"): true for
  // "evenodd", false for "nonzero" and when not given.
  bool Get_fill_evenodd() const { return m_bFillEvenOdd; }
  bool Get_clip_evenodd() const { return m_bClipEvenOdd; }

protected:
  // Colour, opacity and pattern brush of the source, with both present flags.
  void CopyFill(CSvgShapeFill &source);
  // Points var at the fill text ("fill"), the opacity ("fill_opacity") or the pattern brush
  // ("pattern_brush"); false, var untouched, for any other name.
  bool DescribeFill(std::u16string_view name, VariableStruct *var);
  // Reads "fill" (a "url(#id)" text gives shape its gradient, a colour text the colour, any
  // other text nothing), "fill-opacity", "pattern-brush", "fill-rule" and "clip-rule", each
  // marked present. With
  // alphaSetsOpacity the alpha of an rgba colour becomes the 0..1 opacity. False for any other
  // name.
  bool ReadFill(CSvgNodeGbase &shape, std::u16string_view name, const char16_t *text,
                bool alphaSetsOpacity);
  // The attributes a page file keeps, in their order: "fill" (the url of shape's gradient
  // while it has one, else the colour text), "fill-opacity" in opacityFormat (always, or only
  // while present), a pattern brush that is not 0 and the rules that were given.
  std::vector<std::pair<const char16_t *, CString>>
  SavedFill(const CSvgNodeGbase &shape, const char16_t *opacityFormat, bool opacityAlways);

private:
  SvgColorText m_fillColor;
  float m_fFillOpacity = 1;
  int m_nPatternBrush = 0;
  bool m_bPresentFill = false;
  bool m_bPresentFillOpacity = false;
  bool m_bFillEvenOdd = false;
  bool m_bPresentFillRule = false;
  bool m_bClipEvenOdd = false;
  bool m_bPresentClipRule = false;
};
