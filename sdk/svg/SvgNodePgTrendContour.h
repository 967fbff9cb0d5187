#pragma once
// A contour chart on a page ("pg-trend-contour"): a grid of x by y values with up to four text
// labels per cell, the frame and grid lines, the fonts of the axis labels and values, the value
// format, and the elevation range and colour ramp that map values to colours. Values arrive from
// the page file, from attribute writes, by flat index and through the addresses GetAttribute
// hands out, which scripts and links write in place.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <memory>
#include <vector>

class QM_EXPORT CSvgNodePgTrendContour : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_PG_CONTOUR || code == DEF_NODE_PG_CONTOUR2;
  }
  // The most labels per cell, and the most cells a grid may have.
  static constexpr int kMaxLabelNum = 4;
  static constexpr int kMaxCells = 1 << 20;

  CSvgNodePgTrendContour();
  ~CSvgNodePgTrendContour() override;

  void Clone(CSvgNodeBase *source) override;
  // Besides the attributes, "data" (the grid, type 2, count x*y, dimension "[x][y]"), "data[i][j]"
  // (one cell), "label" (type 4, count x*y*label-num, dimension "[x][y][n]") and "label[i][j][k]";
  // these set the data-update flag. A cell or label outside the grid gives type -1, null, true.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Rebuilds the grid (values 0) and the labels (empty) for x by y cells; counts below 1 give an
  // empty grid, and more than kMaxCells cells are refused with a report. Addresses handed out
  // into the old grid stay valid memory for the node's life, and the change is reported so that
  // their holders bind again.
  void Set_subdivision(int x, int y);
  // The two counts x and y.
  int *Get_subdivision();
  // 0 to 4 labels per cell; other counts show a message box and change nothing. Held label
  // addresses stay valid as with Set_subdivision.
  void Set_label_num(int count);
  int Get_label_num();

  // Values by flat index from a "," list; an empty text sets every value to 0.
  void Set_data(const CString &text);
  // Every value "%g", joined by ","; the node's own text, valid until the next call.
  const char16_t *Get_data();
  // Labels by flat index from a "," list; an empty text empties every label.
  void Set_label(const CString &text);
  // Every label, joined by ","; empty without labels. The node's own text.
  const char16_t *Get_label();
  // Stores the value in the cell of that flat index, or reports an index outside the grid.
  // Always false.
  bool SetValue(double value, int index);
  // The grid (x*y doubles, row-major) and the labels (x*y*label-num texts); null when empty.
  double *GetDatas();
  CString *GetLabels();
  // Release the grid or the labels (Set_subdivision builds them again).
  void RemoveDataPointer();
  void RemoveLabelPointer();
  // Set while the renderer must rebuild its drawing from the values; the node sets it whenever
  // it hands out an address into the grid or the labels.
  void Set_Data_Update(bool update) { m_bDataUpdate = update; }
  bool Get_Data_Update() const { return m_bDataUpdate; }

  float Get_x() const { return m_fX; }
  void Set_x(float value) { m_fX = value; }
  float Get_y() const { return m_fY; }
  void Set_y(float value) { m_fY = value; }
  float Get_width() const { return m_fWidth; }
  void Set_width(float value) { m_fWidth = value; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  unsigned char *Get_fill() { return m_fill.Get(); }
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue) {
    m_fill.Set(red, green, blue);
  }
  float Get_fill_opacity() const { return m_fFillOpacity; }
  void Set_fill_opacity(float value) { m_fFillOpacity = value; }
  unsigned char *Get_grid_stroke() { return m_gridStroke.Get(); }
  void Set_grid_stroke(unsigned char red, unsigned char green, unsigned char blue) {
    m_gridStroke.Set(red, green, blue);
  }
  float Get_grid_stroke_width() const { return m_fGridStrokeWidth; }
  void Set_grid_stroke_width(float value) { m_fGridStrokeWidth = value; }
  float Get_grid_stroke_opacity() const { return m_fGridStrokeOpacity; }
  void Set_grid_stroke_opacity(float value) { m_fGridStrokeOpacity = value; }

  CString Get_xaxis_font_family() const { return m_strXaxisFontFamily; }
  void Set_xaxis_font_family(const CString &text) { m_strXaxisFontFamily = text; }
  unsigned char *Get_xaxis_font_color() { return m_xaxisFontColor.Get(); }
  void Set_xaxis_font_color(unsigned char red, unsigned char green, unsigned char blue) {
    m_xaxisFontColor.Set(red, green, blue);
  }
  float Get_xaxis_font_size() const { return m_fXaxisFontSize; }
  void Set_xaxis_font_size(float value) { m_fXaxisFontSize = value; }
  CString Get_yaxis_font_family() const { return m_strYaxisFontFamily; }
  void Set_yaxis_font_family(const CString &text) { m_strYaxisFontFamily = text; }
  unsigned char *Get_yaxis_font_color() { return m_yaxisFontColor.Get(); }
  void Set_yaxis_font_color(unsigned char red, unsigned char green, unsigned char blue) {
    m_yaxisFontColor.Set(red, green, blue);
  }
  float Get_yaxis_font_size() const { return m_fYaxisFontSize; }
  void Set_yaxis_font_size(float value) { m_fYaxisFontSize = value; }
  CString Get_value_font_family() const { return m_strValueFontFamily; }
  void Set_value_font_family(const CString &text) { m_strValueFontFamily = text; }
  unsigned char *Get_value_font_color() { return m_valueFontColor.Get(); }
  void Set_value_font_color(unsigned char red, unsigned char green, unsigned char blue) {
    m_valueFontColor.Set(red, green, blue);
  }
  float Get_value_font_size() const { return m_fValueFontSize; }
  void Set_value_font_size(float value) { m_fValueFontSize = value; }

  // Label format code of the values (2 number, 15 engineering unit, the date forms...); first
  // re-read from the value-format text when that changed.
  int Get_value_format();
  void Set_value_format(int code) { m_nValueFormat = code; }
  CString Get_value_format_text() const { return m_valueFormat.text; }
  int Get_value_decimal_point() const { return m_nValueDecimalPoint; }
  void Set_value_decimal_point(int value) { m_nValueDecimalPoint = value; }

  float Get_minElevation() const { return m_fMinElevation; }
  void Set_minElevation(float value) { m_fMinElevation = value; }
  float Get_maxElevation() const { return m_fMaxElevation; }
  void Set_maxElevation(float value) { m_fMaxElevation = value; }
  // The colour ramp: a ";" list of colours or the name of an elevation function.
  char16_t *Get_colorElevation() { return m_strColorElevation.GetBuffer(); }
  void Set_colorElevation(const char16_t *text) { m_strColorElevation = text; }
  // "rect" or "circle".
  char16_t *Get_draw_shape() { return m_strDrawShape.GetBuffer(); }
  void Set_draw_shape(const char16_t *text) { m_strDrawShape = text; }
  // "contour", "contour rect" or "solid".
  char16_t *Get_DrawType() { return m_strDrawType.GetBuffer(); }
  void Set_DrawType(const char16_t *text) { m_strDrawType = text; }
  char16_t *Get_solid_type() { return m_strSolidType.GetBuffer(); }
  void Set_solid_type(const char16_t *text) { m_strSolidType = text; }

  bool Get_grid_visible() const { return m_bGridVisible; }
  void Set_grid_visible(bool visible) { m_bGridVisible = visible; }
  bool Get_outline_visible() const { return m_bOutlineVisible; }
  void Set_outline_visible(bool visible) { m_bOutlineVisible = visible; }
  bool Get_xaxis_visible() const { return m_bXaxisVisible; }
  void Set_xaxis_visible(bool visible) { m_bXaxisVisible = visible; }
  bool Get_yaxis_visible() const { return m_bYaxisVisible; }
  void Set_yaxis_visible(bool visible) { m_bYaxisVisible = visible; }
  bool Get_value_visible() const { return m_bValueVisible; }
  void Set_value_visible(bool visible) { m_bValueVisible = visible; }

private:
  // Number of cells and of labels the arrays hold now.
  int CellCount() const { return m_nGridX * m_nGridY; }
  int LabelCount() const { return CellCount() * m_nLabelsPerCell; }
  // Brings the arrays in line with subdivision and label-num after a holder of their addresses
  // wrote them in place: a new shape rebuilds the arrays, a label count outside 0 to 4 is undone.
  void SyncGrid();
  void RebuildData();
  void RebuildLabels();
  // Reports that arrays whose addresses were handed out have been replaced.
  void ReportRebuilt();
  // Stores one cell or label addressed by "[i][j]" or "[i][j][k]" after the attribute name.
  void SetCell(const CString &subscripts, const char16_t *value);
  void SetLabelCell(const CString &subscripts, const char16_t *value);

  CString m_strDrawShape;
  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 100;
  float m_fHeight = 100;
  TrendColor m_fill;
  float m_fFillOpacity = 1;
  TrendColor m_gridStroke;
  float m_fGridStrokeWidth = 1;
  float m_fGridStrokeOpacity = 1;
  CString m_strXaxisFontFamily;
  TrendColor m_xaxisFontColor;
  float m_fXaxisFontSize = 10;
  CString m_strYaxisFontFamily;
  TrendColor m_yaxisFontColor;
  float m_fYaxisFontSize = 10;
  CString m_strValueFontFamily;
  TrendColor m_valueFontColor;
  float m_fValueFontSize = 10;
  TrendCodeText m_valueFormat;
  int m_nValueFormat = 2;
  int m_nValueDecimalPoint = 0;
  // x and y kept together: GetAttribute and Get_subdivision hand out their address.
  int m_subdivision[2] = {5, 5};
  int m_nLabelNum = 0;
  float m_fMinElevation = 0;
  float m_fMaxElevation = 100;
  CString m_strColorElevation;
  CString m_strDrawType;
  CString m_strSolidType;
  bool m_bGridVisible = true;
  bool m_bOutlineVisible = true;
  bool m_bXaxisVisible = true;
  bool m_bYaxisVisible = true;
  bool m_bValueVisible = false;
  bool m_bDataUpdate = false;

  // The shape the arrays were built for.
  int m_nGridX = 0;
  int m_nGridY = 0;
  int m_nLabelsPerCell = 0;
  std::unique_ptr<double[]> m_pData;
  std::unique_ptr<CString[]> m_pLabels;
  // Whether an address into the arrays was handed out since they were built; such arrays are
  // kept, not freed, when the grid is rebuilt.
  bool m_bDataHandedOut = false;
  bool m_bLabelsHandedOut = false;
  std::vector<std::unique_ptr<double[]>> m_retiredData;
  std::vector<std::unique_ptr<CString[]>> m_retiredLabels;
  CString m_strDataText;
  CString m_strLabelText;
};
