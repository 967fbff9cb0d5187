#pragma once
// The texts around a trend chart's plot: the title line ("pg-trendtitle") and the legend box
// ("pg-trendlegend") that lists the series with a symbol, the name and, on request, the current
// value. Both hold where the text goes, its gaps, font and background; the trend renderer writes
// the boxes and text measurements back at each layout.
#include "sdk/svg/SvgNodePgTrendPart.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodePgTrendTitle : public CSvgNodePgTrendBox {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TRENDTITLE; }
  CSvgNodePgTrendTitle();
  ~CSvgNodePgTrendTitle() override;

  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Positions: 3 top, 5 bottom, 10 default, 6785 custom.

  // The node's own buffer, valid until the text is next set; null sets the empty text.
  char16_t *Get_title() { return m_strTitle.GetBuffer(); }
  void Set_title(const char16_t *text, bool present);
  bool Get_b_title() const { return m_bPresentTitle; }

  // The measured height of the title text, written by the renderer.
  float GetTextHeight() const { return m_fTextHeight; }
  void SetTextHeight(float value) { m_fTextHeight = value; }
  // Set by the properties pane after the user edited x or y, cleared by the renderer once it
  // honoured them; never saved or cloned.
  bool Get_x_flag() const { return m_bXFlag; }
  void Set_x_flag(bool flag) { m_bXFlag = flag; }
  bool Get_y_flag() const { return m_bYFlag; }
  void Set_y_flag(bool flag) { m_bYFlag = flag; }

private:
  // Lower-case, capitalised or upper-case "top", "default", "custom".
  std::optional<int> MapPositionText(std::u16string_view text) const override;

  CString m_strTitle;
  float m_fTextHeight = 0;
  bool m_bXFlag = false;
  bool m_bYFlag = false;
  bool m_bPresentTitle = false;
};

class QM_EXPORT CSvgNodePgTrendLegend : public CSvgNodePgTrendBox {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TRENDLEGEND; }
  CSvgNodePgTrendLegend();
  ~CSvgNodePgTrendLegend() override;

  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Positions: 0 left, 2 right, 3 top, 5 bottom, 8 lefttop, 9 righttop, 6785 custom (the box
  // stays at the node's own x, y, width and height).

  float Get_gap_row() const { return m_fGapRow; }
  void Set_gap_row(float value, bool present) {
    StoreTrendValue(m_fGapRow, m_bPresentGapRow, value, present);
  }
  bool Get_b_gap_row() const { return m_bPresentGapRow; }
  float Get_gap_symbol_text() const { return m_fGapSymbolText; }
  void Set_gap_symbol_text(float value, bool present) {
    StoreTrendValue(m_fGapSymbolText, m_bPresentGapSymbolText, value, present);
  }
  bool Get_b_gap_symbol_text() const { return m_bPresentGapSymbolText; }
  float Get_gap_text_currentvalue() const { return m_fGapTextCurrentValue; }
  void Set_gap_text_currentvalue(float value, bool present) {
    StoreTrendValue(m_fGapTextCurrentValue, m_bPresentGapTextCurrentValue, value, present);
  }
  bool Get_b_gap_text_currentvalue() const { return m_bPresentGapTextCurrentValue; }
  float Get_gap_series() const { return m_fGapSeries; }
  void Set_gap_series(float value, bool present) {
    StoreTrendValue(m_fGapSeries, m_bPresentGapSeries, value, present);
  }
  bool Get_b_gap_series() const { return m_bPresentGapSeries; }

  float Get_symbol_size() const { return m_fSymbolSize; }
  void Set_symbol_size(float value, bool present) {
    StoreTrendValue(m_fSymbolSize, m_bPresentSymbolSize, value, present);
  }
  bool Get_b_symbol_size() const { return m_bPresentSymbolSize; }
  float Get_angle() const { return m_fAngle; }
  void Set_angle(float value, bool present) {
    StoreTrendValue(m_fAngle, m_bPresentAngle, value, present);
  }
  bool Get_b_angle() const { return m_bPresentAngle; }

  // Text measurements written by the renderer.
  float Get_font_height() const { return m_fFontHeight; }
  void Set_font_height(float value) { m_fFontHeight = value; }
  float Get_font_highest_width() const { return m_fFontHighestWidth; }
  void Set_font_highest_width(float value) { m_fFontHighestWidth = value; }
  float Get_font_highest_height() const { return m_fFontHighestHeight; }
  void Set_font_highest_height(float value) { m_fFontHighestHeight = value; }

  // Whether each series' current value follows its name; first re-read from its text ("on",
  // "off") when that changed.
  bool Get_current_value_display();
  void Set_current_value_display(bool display, bool present) {
    StoreTrendValue(m_bCurrentValueDisplay, m_bPresentCurrentValueDisplay, display, present);
  }
  bool Get_b_current_value_display() const { return m_bPresentCurrentValueDisplay; }
  // 2 number, 15 engineering unit; first re-read from its text when that changed.
  int Get_current_value_type();
  void Set_current_value_type(int code, bool present) {
    StoreTrendValue(m_nCurrentValueType, m_bPresentCurrentValueType, code, present);
  }
  bool Get_b_current_value_type() const { return m_bPresentCurrentValueType; }
  int Get_current_value_decimal_point() const { return m_nCurrentValueDecimalPoint; }
  void Set_current_value_decimal_point(int value, bool present) {
    StoreTrendValue(m_nCurrentValueDecimalPoint, m_bPresentCurrentValueDecimalPoint, value,
                    present);
  }
  bool Get_b_current_value_decimal_point() const { return m_bPresentCurrentValueDecimalPoint; }

  // A fine adjustment that the renderer adds to the place it computed.
  float Get_custom_x() const { return m_fCustomX; }
  void Set_custom_x(float value) { m_fCustomX = value; }
  float Get_custom_y() const { return m_fCustomY; }
  void Set_custom_y(float value) { m_fCustomY = value; }

  bool Get_flag() const { return m_bFlag; }
  void Set_flag(bool flag) { m_bFlag = flag; }

private:
  // The lower-case words of the sides and corners.
  std::optional<int> MapPositionText(std::u16string_view text) const override;

  float m_fGapRow = 5;
  float m_fGapSymbolText = 5;
  float m_fGapTextCurrentValue = 5;
  float m_fGapSeries = 5;
  float m_fSymbolSize = 16;
  float m_fAngle = 0;
  float m_fFontHeight = 0;
  float m_fFontHighestWidth = 0;
  float m_fFontHighestHeight = 0;
  int m_nCurrentValueDecimalPoint = 2;
  float m_fCustomX = 0;
  float m_fCustomY = 0;
  bool m_bCurrentValueDisplay = false;
  TrendCodeText m_currentValueDisplayText;
  int m_nCurrentValueType = 2;
  TrendCodeText m_currentValueTypeText;
  bool m_bFlag = false;
  bool m_bPresentGapRow = false;
  bool m_bPresentGapSymbolText = false;
  bool m_bPresentGapTextCurrentValue = false;
  bool m_bPresentGapSeries = false;
  bool m_bPresentSymbolSize = false;
  bool m_bPresentAngle = false;
  bool m_bPresentCurrentValueDisplay = false;
  bool m_bPresentCurrentValueType = false;
  bool m_bPresentCurrentValueDecimalPoint = false;
};
