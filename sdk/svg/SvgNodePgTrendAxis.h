#pragma once
// The horizontal and vertical axes of a trend chart ("pg-trendxaxis", "pg-trendyaxis"): the side
// of the plot area they stand on, the main and sub scale marks, the labels with their format,
// decimals, unit and font, and a background. Both have the same members; they differ in the
// words of their positions and label formats. The renderer writes back the largest label size.
#include "sdk/svg/SvgNodePgTrendPart.h"
#include "sdk/svg/SvgNodeType.h"

#include <optional>

// The members both axes share; the words of positions and label formats come from each axis.
class QM_EXPORT CSvgNodePgTrendAxis : public CSvgNodePgTrendPart {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_PG_TRENDXAXIS || code == DEF_NODE_PG_TRENDYAXIS;
  }
  ~CSvgNodePgTrendAxis() override;

  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Positions: the x axis 3 top, 5 bottom; the y axis 0 left, 2 right.
  bool Get_mainscale() const { return m_bMainscale; }
  void Set_mainscale(bool show, bool present) {
    StoreTrendValue(m_bMainscale, m_bPresentMainscale, show, present);
  }
  bool Get_b_mainscale() const { return m_bPresentMainscale; }
  float Get_scale_length() const { return m_fScaleLength; }
  void Set_scale_length(float value, bool present) {
    StoreTrendValue(m_fScaleLength, m_bPresentScaleLength, value, present);
  }
  bool Get_b_scale_length() const { return m_bPresentScaleLength; }
  bool Get_subscale() const { return m_bSubscale; }
  void Set_subscale(bool show, bool present) {
    StoreTrendValue(m_bSubscale, m_bPresentSubscale, show, present);
  }
  bool Get_b_subscale() const { return m_bPresentSubscale; }
  float Get_subscale_length() const { return m_fSubscaleLength; }
  void Set_subscale_length(float value, bool present) {
    StoreTrendValue(m_fSubscaleLength, m_bPresentSubscaleLength, value, present);
  }
  bool Get_b_subscale_length() const { return m_bPresentSubscaleLength; }
  // The distance between the axis and its scale marks.
  float Get_tick() const { return m_fTick; }
  void Set_tick(float value, bool present) {
    StoreTrendValue(m_fTick, m_bPresentTick, value, present);
  }
  bool Get_b_tick() const { return m_bPresentTick; }

  bool Get_label_visible() const { return m_bLabelVisible; }
  void Set_label_visible(bool show, bool present) {
    StoreTrendValue(m_bLabelVisible, m_bPresentLabelVisible, show, present);
  }
  bool Get_b_label_visible() const { return m_bPresentLabelVisible; }

  // Label format codes 1 to 15 (the x axis uses the date and time forms, the y axis number and
  // engineering unit); first re-read from the label-format text when that changed.
  int Get_label_format();
  void Set_label_format(int code, bool present) {
    StoreTrendValue(m_nLabelFormat, m_bPresentLabelFormat, code, present);
  }
  bool Get_b_label_format() const { return m_bPresentLabelFormat; }
  // The word of the current label format as this axis names it.
  virtual const char16_t *Get_label_format_text() = 0;
  // Decimals of number labels.
  int Get_decimal_point() const { return m_nDecimalPoint; }
  void Set_decimal_point(int value, bool present) {
    StoreTrendValue(m_nDecimalPoint, m_bPresentDecimalPoint, value, present);
  }
  bool Get_b_decimal_point() const { return m_bPresentDecimalPoint; }
  bool Get_unit_visible() const { return m_bUnitVisible; }
  void Set_unit_visible(bool show, bool present) {
    StoreTrendValue(m_bUnitVisible, m_bPresentUnitVisible, show, present);
  }
  bool Get_b_unit_visible() const { return m_bPresentUnitVisible; }
  // The node's own buffer, valid until the text is next set; null sets the empty text.
  char16_t *Get_unit() { return m_strUnit.GetBuffer(); }
  void Set_unit(const char16_t *text, bool present);
  bool Get_b_unit() const { return m_bPresentUnit; }

  // The largest label width and height the renderer measured for this axis.
  float Get_font_width() const { return m_fFontWidth; }
  void Set_font_width(float value) { m_fFontWidth = value; }
  float Get_font_height() const { return m_fFontHeight; }
  void Set_font_height(float value) { m_fFontHeight = value; }

protected:
  CSvgNodePgTrendAxis(int code, const char16_t *elementName, int position, int labelFormat);

private:
  // The code of a position word that SetAttribute reads; none for other words.
  virtual std::optional<int> ReadPosition(std::u16string_view word) const = 0;
  // The saved word of a position code; null writes no position.
  virtual const char16_t *PositionWord(int code) const = 0;
  // Whether the axis reads and writes this label format code.
  virtual bool HasLabelFormat(int code) const = 0;

  bool m_bMainscale = true;
  float m_fScaleLength = 5;
  bool m_bSubscale = false;
  float m_fSubscaleLength = 2;
  float m_fTick = 0;
  bool m_bLabelVisible = true;
  int m_nLabelFormat;
  TrendCodeText m_labelFormatText;
  int m_nDecimalPoint = 0;
  bool m_bUnitVisible = true;
  CString m_strUnit;
  float m_fFontWidth = 0;
  float m_fFontHeight = 0;
  bool m_bPresentMainscale = false;
  bool m_bPresentScaleLength = false;
  bool m_bPresentSubscale = false;
  bool m_bPresentSubscaleLength = false;
  bool m_bPresentTick = false;
  bool m_bPresentLabelVisible = false;
  bool m_bPresentLabelFormat = false;
  bool m_bPresentDecimalPoint = false;
  bool m_bPresentUnitVisible = false;
  bool m_bPresentUnit = false;
};

// The horizontal axis: at the top (3) or bottom (5), labels mostly in date and time forms.
class QM_EXPORT CSvgNodePgTrendXaxis : public CSvgNodePgTrendAxis {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TRENDXAXIS; }
  CSvgNodePgTrendXaxis();
  // "text" for 1, the date and time words for 3 to 14, "number" for every other code.
  const char16_t *Get_label_format_text() override;

private:
  std::optional<int> ReadPosition(std::u16string_view word) const override;
  std::optional<int> MapPositionText(std::u16string_view text) const override;
  const char16_t *PositionWord(int code) const override;
  bool HasLabelFormat(int code) const override;
};

// The vertical axis: at the left (0) or right (2), labels as numbers or engineering units.
class QM_EXPORT CSvgNodePgTrendYaxis : public CSvgNodePgTrendAxis {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TRENDYAXIS; }
  CSvgNodePgTrendYaxis();
  // "number" for 2, "engineering unit" for 15, "" for every other code.
  const char16_t *Get_label_format_text() override;

private:
  std::optional<int> ReadPosition(std::u16string_view word) const override;
  std::optional<int> MapPositionText(std::u16string_view text) const override;
  const char16_t *PositionWord(int code) const override;
  bool HasLabelFormat(int code) const override;
};
