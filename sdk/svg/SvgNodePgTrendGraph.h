#pragma once
// The plot area of a trend chart ("pg-trendgraph"): the rectangle the series are drawn in, its
// background and the grid with its divisions. The trend renderer lays the rectangle out and
// writes it back; the position flags mark values the user fixed, so the renderer keeps them.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

class QM_EXPORT CSvgNodePgTrendGraph : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TRENDGRAPH; }
  CSvgNodePgTrendGraph();
  ~CSvgNodePgTrendGraph() override;

  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  double Get_x() const { return m_dX; }
  void Set_x(double value, bool present) { StoreTrendValue(m_dX, m_bPresentX, value, present); }
  bool Get_b_x() const { return m_bPresentX; }
  double Get_y() const { return m_dY; }
  void Set_y(double value, bool present) { StoreTrendValue(m_dY, m_bPresentY, value, present); }
  bool Get_b_y() const { return m_bPresentY; }
  double Get_width() const { return m_dWidth; }
  void Set_width(double value, bool present) {
    StoreTrendValue(m_dWidth, m_bPresentWidth, value, present);
  }
  bool Get_b_width() const { return m_bPresentWidth; }
  double Get_height() const { return m_dHeight; }
  void Set_height(double value, bool present) {
    StoreTrendValue(m_dHeight, m_bPresentHeight, value, present);
  }
  bool Get_b_height() const { return m_bPresentHeight; }

  // R, G, B, first re-read from the colour text when that was changed in place.
  unsigned char *Get_fill() { return m_fill.Get(); }
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_fill() const { return m_bPresentFill; }
  double Get_fill_opacity() const { return m_dFillOpacity; }
  void Set_fill_opacity(double value, bool present) {
    StoreTrendValue(m_dFillOpacity, m_bPresentFillOpacity, value, present);
  }
  bool Get_b_fill_opacity() const { return m_bPresentFillOpacity; }

  unsigned char *Get_grid_stroke() { return m_gridStroke.Get(); }
  void Set_grid_stroke(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_grid_stroke() const { return m_bPresentGridStroke; }
  double Get_grid_stroke_opacity() const { return m_dGridStrokeOpacity; }
  void Set_grid_stroke_opacity(double value, bool present) {
    StoreTrendValue(m_dGridStrokeOpacity, m_bPresentGridStrokeOpacity, value, present);
  }
  bool Get_b_grid_stroke_opacity() const { return m_bPresentGridStrokeOpacity; }
  double Get_grid_stroke_width() const { return m_dGridStrokeWidth; }
  void Set_grid_stroke_width(double value, bool present) {
    StoreTrendValue(m_dGridStrokeWidth, m_bPresentGridStrokeWidth, value, present);
  }
  bool Get_b_grid_stroke_width() const { return m_bPresentGridStrokeWidth; }
  // The node's own buffer, valid until the text is next set.
  char16_t *Get_grid_stroke_dasharray() { return m_strGridStrokeDashArray.GetBuffer(); }
  // Null gives the empty text.
  void Set_grid_stroke_dasharray(const char16_t *text, bool present);
  bool Get_b_grid_stroke_dasharray() const { return m_bPresentGridStrokeDashArray; }

  // Grid divisions; a count of 0 or less is stored as given.
  int Get_xaxis_count() const { return m_nXaxisCount; }
  void Set_xaxis_count(int value, bool present) {
    StoreTrendValue(m_nXaxisCount, m_bPresentXaxisCount, value, present);
  }
  bool Get_b_xaxis_count() const { return m_bPresentXaxisCount; }
  int Get_yaxis_count() const { return m_nYaxisCount; }
  void Set_yaxis_count(int value, bool present) {
    StoreTrendValue(m_nYaxisCount, m_bPresentYaxisCount, value, present);
  }
  bool Get_b_yaxis_count() const { return m_bPresentYaxisCount; }
  int Get_xaxis_subcount() const { return m_nXaxisSubcount; }
  void Set_xaxis_subcount(int value, bool present) {
    StoreTrendValue(m_nXaxisSubcount, m_bPresentXaxisSubcount, value, present);
  }
  bool Get_b_xaxis_subcount() const { return m_bPresentXaxisSubcount; }
  int Get_yaxis_subcount() const { return m_nYaxisSubcount; }
  void Set_yaxis_subcount(int value, bool present) {
    StoreTrendValue(m_nYaxisSubcount, m_bPresentYaxisSubcount, value, present);
  }
  bool Get_b_yaxis_subcount() const { return m_bPresentYaxisSubcount; }

  // Set by the properties pane when the user fixed the value, cleared by the renderer when it
  // had to move or shrink it; never saved or cloned.
  bool Get_x_flag() const { return m_bXFlag; }
  void Set_x_flag(bool flag) { m_bXFlag = flag; }
  bool Get_y_flag() const { return m_bYFlag; }
  void Set_y_flag(bool flag) { m_bYFlag = flag; }
  bool Get_width_flag() const { return m_bWidthFlag; }
  void Set_width_flag(bool flag) { m_bWidthFlag = flag; }
  bool Get_height_flag() const { return m_bHeightFlag; }
  void Set_height_flag(bool flag) { m_bHeightFlag = flag; }

private:
  double m_dX = 0;
  double m_dY = 0;
  double m_dWidth = 0;
  double m_dHeight = 0;
  TrendColor m_fill;
  double m_dFillOpacity = 0;
  TrendColor m_gridStroke;
  double m_dGridStrokeOpacity = 1;
  double m_dGridStrokeWidth = 1;
  CString m_strGridStrokeDashArray;
  int m_nXaxisCount = 5;
  int m_nYaxisCount = 5;
  int m_nXaxisSubcount = 5;
  int m_nYaxisSubcount = 5;
  bool m_bPresentX = false;
  bool m_bPresentY = false;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  bool m_bPresentFill = false;
  bool m_bPresentFillOpacity = false;
  bool m_bPresentGridStroke = false;
  bool m_bPresentGridStrokeOpacity = false;
  bool m_bPresentGridStrokeWidth = false;
  bool m_bPresentGridStrokeDashArray = false;
  bool m_bPresentXaxisCount = false;
  bool m_bPresentYaxisCount = false;
  bool m_bPresentXaxisSubcount = false;
  bool m_bPresentYaxisSubcount = false;
  bool m_bXFlag = false;
  bool m_bYFlag = false;
  bool m_bWidthFlag = false;
  bool m_bHeightFlag = false;
};
