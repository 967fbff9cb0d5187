#pragma once
// What the text parts of a trend chart share: the title, legend and axes all have a background
// fill and a label font; the title and legend also have a box and four outer gaps.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <optional>
#include <string_view>

// The four outer gaps of a title or legend, in this order.
struct TrendGap {
  float left;
  float right;
  float top;
  float bottom;
};

// Fill and font of a title, legend or axis: white, transparent, black "arial" "normal" text.
class QM_EXPORT CSvgNodePgTrendPart : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) {
    return code >= DEF_NODE_PG_TRENDTITLE && code <= DEF_NODE_PG_TRENDYAXIS;
  }
  ~CSvgNodePgTrendPart() override;

  // Where the part stands (the codes kTrendPosition...); first re-read from the position text
  // when that was changed in place.
  int Get_position();
  void Set_position(int code, bool present) {
    StoreTrendValue(m_nPosition, m_bPresentPosition, code, present);
  }
  bool Get_b_position() const { return m_bPresentPosition; }

  // R, G, B, first re-read from the colour text when that was changed in place.
  unsigned char *Get_fill() { return m_fill.Get(); }
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_fill() const { return m_bPresentFill; }
  float Get_fill_opacity() const { return m_fFillOpacity; }
  void Set_fill_opacity(float value, bool present) {
    StoreTrendValue(m_fFillOpacity, m_bPresentFillOpacity, value, present);
  }
  bool Get_b_fill_opacity() const { return m_bPresentFillOpacity; }

  unsigned char *Get_font_color() { return m_fontColor.Get(); }
  void Set_font_color(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_font_color() const { return m_bPresentFontColor; }
  // Text getters give the node's own buffer, valid until the text is next set; null sets the
  // empty text.
  char16_t *Get_font_family() { return m_strFontFamily.GetBuffer(); }
  void Set_font_family(const char16_t *text, bool present);
  bool Get_b_font_family() const { return m_bPresentFontFamily; }
  float Get_font_size() const { return m_fFontSize; }
  void Set_font_size(float value, bool present) {
    StoreTrendValue(m_fFontSize, m_bPresentFontSize, value, present);
  }
  bool Get_b_font_size() const { return m_bPresentFontSize; }
  char16_t *Get_font_weight() { return m_strFontWeight.GetBuffer(); }
  void Set_font_weight(const char16_t *text, bool present);
  bool Get_b_font_weight() const { return m_bPresentFontWeight; }
  // 0 normal, 1 italic, 2 oblique; first re-read from the font-style text when that changed.
  int Get_font_style();
  void Set_font_style(int code, bool present) {
    StoreTrendValue(m_nFontStyle, m_bPresentFontStyle, code, present);
  }
  bool Get_b_font_style() const { return m_bPresentFontStyle; }

protected:
  CSvgNodePgTrendPart(int code, const char16_t *elementName, float fontSize, int position);

  // SetAttribute of "fill", "fill-opacity", "font-color", "font-family", "font-size",
  // "font-weight" and "font-style"; false for any other name.
  bool SetPartAttribute(std::u16string_view name, const char16_t *value);
  // GetAttribute of "position" (its text), "fill", "fill_opacity", "font_color", "font_family",
  // "font_size", "font_weight" and "font_style" (the colour and style texts); false for any other
  // name.
  bool DescribePartAttribute(std::u16string_view name, VariableStruct *var);
  // Copies position, fill and font with their flags, through the getters that re-read texts.
  void ClonePart(CSvgNodePgTrendPart &source);
  // The saved forms: "rgb(r,g,b)", "%f", "%4.1f", the font style word.
  CString FillText() { return TrendColorText(m_fill); }
  CString FillOpacityText() const { return TrendNumberText(u"%f", m_fFillOpacity); }
  CString FontColorText() { return TrendColorText(m_fontColor); }
  CString FontSizeText() const { return TrendNumberText(u"%4.1f", m_fFontSize); }
  const char16_t *FontStyleText() { return TrendFontStyleWord(Get_font_style()); }

private:
  // The code of a position text written in place; none leaves the code.
  virtual std::optional<int> MapPositionText(std::u16string_view text) const = 0;

  int m_nPosition;
  TrendCodeText m_positionText;
  TrendColor m_fill;
  float m_fFillOpacity = 0;
  TrendColor m_fontColor;
  CString m_strFontFamily;
  float m_fFontSize;
  CString m_strFontWeight;
  int m_nFontStyle = 0;
  TrendCodeText m_fontStyleText;
  bool m_bPresentPosition = false;
  bool m_bPresentFill = false;
  bool m_bPresentFillOpacity = false;
  bool m_bPresentFontColor = false;
  bool m_bPresentFontFamily = false;
  bool m_bPresentFontSize = false;
  bool m_bPresentFontWeight = false;
  bool m_bPresentFontStyle = false;
};

// A title or legend: besides fill and font, the box the renderer lays out and four outer gaps
// with one present flag.
class QM_EXPORT CSvgNodePgTrendBox : public CSvgNodePgTrendPart {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_PG_TRENDTITLE || code == DEF_NODE_PG_TRENDLEGEND;
  }
  ~CSvgNodePgTrendBox() override;

  float Get_x() const { return m_fX; }
  void Set_x(float value, bool present) { StoreTrendValue(m_fX, m_bPresentX, value, present); }
  bool Get_b_x() const { return m_bPresentX; }
  float Get_y() const { return m_fY; }
  void Set_y(float value, bool present) { StoreTrendValue(m_fY, m_bPresentY, value, present); }
  bool Get_b_y() const { return m_bPresentY; }
  float Get_width() const { return m_fWidth; }
  void Set_width(float value, bool present) {
    StoreTrendValue(m_fWidth, m_bPresentWidth, value, present);
  }
  bool Get_b_width() const { return m_bPresentWidth; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value, bool present) {
    StoreTrendValue(m_fHeight, m_bPresentHeight, value, present);
  }
  bool Get_b_height() const { return m_bPresentHeight; }

  TrendGap Get_gap() const { return m_gap; }
  float Get_gap_left() const { return m_gap.left; }
  float Get_gap_right() const { return m_gap.right; }
  float Get_gap_top() const { return m_gap.top; }
  float Get_gap_bottom() const { return m_gap.bottom; }
  bool Get_b_gap() const { return m_bPresentGap; }
  // Each sets its gap and the one flag of all four.
  void Set_gap_left(float value, bool present) {
    StoreTrendValue(m_gap.left, m_bPresentGap, value, present);
  }
  void Set_gap_right(float value, bool present) {
    StoreTrendValue(m_gap.right, m_bPresentGap, value, present);
  }
  void Set_gap_top(float value, bool present) {
    StoreTrendValue(m_gap.top, m_bPresentGap, value, present);
  }
  void Set_gap_bottom(float value, bool present) {
    StoreTrendValue(m_gap.bottom, m_bPresentGap, value, present);
  }

protected:
  CSvgNodePgTrendBox(int code, const char16_t *elementName, float fontSize, int position,
                     float gap);

  // SetAttribute of "x", "y", "width", "height" and the four gaps, then of fill and font.
  bool SetBoxAttribute(std::u16string_view name, const char16_t *value);
  // GetAttribute of "x", "y", "width", "height", "gap_left" ... "gap_bottom", fill and font.
  bool DescribeBoxAttribute(std::u16string_view name, VariableStruct *var);
  // Copies box, gaps, fill and font with their flags.
  void CloneBox(CSvgNodePgTrendBox &source);
  // Writes x, y, width and height, or the four gaps, with "%f".
  void SaveBox(qm::Writer *file, const char16_t *prefix);
  void SaveGaps(qm::Writer *file, const char16_t *prefix);

private:
  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  TrendGap m_gap;
  bool m_bPresentX = false;
  bool m_bPresentY = false;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  bool m_bPresentGap = false;
};
