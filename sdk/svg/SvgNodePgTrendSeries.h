#pragma once
// One curve of a trend chart ("pg-trendseries"): how it is drawn, the variable it records and
// its samples. A chart that does not flow takes its samples from the "data" text; a flowing
// chart samples the bound variable into a pending list under the series lock, and the drawing
// side moves them into the sample list before it draws. Both lists keep the newest 90 % when
// they outgrow series-max-size. The series can mirror its samples into a table of the
// project's cache database.
#include "sdk/core/LazyRecord.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// One sample: x, y and the two elevation values.
struct POINTD {
  double x;
  double y;
  double z1;
  double z2;
};
static_assert(sizeof(POINTD) == 32);

class QM_EXPORT CSvgNodePgTrendSeries : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TRENDSERIES; }
  CSvgNodePgTrendSeries();
  ~CSvgNodePgTrendSeries() override;

  // Binds the source's variable (which empties the data), copies its data text when the
  // source stands in a chart that does not flow, then the drawing attributes.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;
  // The web form: one attribute a line after a tab, the variable named through the symbol
  // that holds the chart; the graphic base's attributes are not written.
  void SaveAttributeWeb(qm::Writer *file, const char16_t *prefix);

  // Stores the text (a leading "#" dropped) and binds the variable through the page, which
  // empties the data. An empty text binds nothing.
  void Set_variable(const char16_t *text, bool present);
  char16_t *Get_variable() { return m_strVariable.GetBuffer(); }
  bool Get_b_variable() const { return m_bVariable; }
  // The bracketed index that followed the variable's name ("[2]"); empty without one.
  const CString &GetVariableIndex() const { return m_strVariableIndex; }
  VariableStruct *GetVariableStruct() { return m_variable.Get(); }
  // The reading form: an unbound descriptor while none was created.
  const VariableStruct &GetBoundVariable() const { return m_variable.Read(); }
  // Takes the descriptor as it is (no lookup); the variable text becomes its name and the
  // index part its dimension text.
  void SetVariableStruct(VariableStruct variable);
  // "Series_" and the serial number once the first own attribute was set; empty before.
  CString Get_sysID() const { return m_strSysID; }

  // 1 line, 2 bar, 3 area, 4 scatter, 5 histogram, 6 stem, 7 stair.
  int Get_type() const { return m_nType; }
  // Scatter (4) also makes the symbol a circle and stops the parent chart from flowing.
  void Set_type(int code, bool present);
  using CSvgNodeBase::Set_type;
  bool Get_b_type() const { return m_bType; }
  // 1 rect, 2 triangle, 3 circle, 4 star, 5 none.
  int Get_symbol_type();
  void Set_symbol_type(int code, bool present);
  bool Get_b_symbol_type() const { return m_bSymbolType; }
  // A label-format code: 1 text, 2 number, ...
  int Get_font_format();
  void Set_font_format(int code, bool present);
  bool Get_b_font_format() const { return m_bFontFormat; }
  // 0 normal, 1 italic, 2 oblique.
  int Get_font_style();
  void Set_font_style(int code, bool present);
  bool Get_b_font_style() const { return m_bFontStyle; }

  // Colour bytes R, G, B, first re-read from the colour text when it changed. While the type
  // is scatter, fill and symbol fill are set together.
  unsigned char *Get_fill() { return m_fill.Get(); }
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_fill() const { return m_bFill; }
  unsigned char *Get_symbol_fill() { return m_symbolFill.Get(); }
  void Set_symbol_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_symbol_fill() const { return m_bSymbolFill; }
  unsigned char *Get_symbol_stroke() { return m_symbolStroke.Get(); }
  void Set_symbol_stroke(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_symbol_stroke() const { return m_bSymbolStroke; }
  unsigned char *Get_font_color() { return m_fontColor.Get(); }
  void Set_font_color(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_font_color() const { return m_bFontColor; }

  double Get_fill_opacity() const { return m_dFillOpacity; }
  void Set_fill_opacity(double value, bool present) {
    StoreTrendValue(m_dFillOpacity, m_bFillOpacity, value, present);
  }
  bool Get_b_fill_opacity() const { return m_bFillOpacity; }
  double Get_symbol_fill_opacity() const { return m_dSymbolFillOpacity; }
  void Set_symbol_fill_opacity(double value, bool present) {
    StoreTrendValue(m_dSymbolFillOpacity, m_bSymbolFillOpacity, value, present);
  }
  bool Get_b_symbol_fill_opacity() const { return m_bSymbolFillOpacity; }
  double Get_symbol_stroke_opacity() const { return m_dSymbolStrokeOpacity; }
  void Set_symbol_stroke_opacity(double value, bool present) {
    StoreTrendValue(m_dSymbolStrokeOpacity, m_bSymbolStrokeOpacity, value, present);
  }
  bool Get_b_symbol_stroke_opacity() const { return m_bSymbolStrokeOpacity; }
  double Get_symbol_stroke_width() const { return m_dSymbolStrokeWidth; }
  void Set_symbol_stroke_width(double value, bool present) {
    StoreTrendValue(m_dSymbolStrokeWidth, m_bSymbolStrokeWidth, value, present);
  }
  bool Get_b_symbol_stroke_width() const { return m_bSymbolStrokeWidth; }
  char16_t *Get_symbol_stroke_dasharray() { return m_strSymbolStrokeDashArray.GetBuffer(); }
  // Null gives the empty text.
  void Set_symbol_stroke_dasharray(const char16_t *text, bool present);
  bool Get_b_symbol_stroke_dasharray() const { return m_bSymbolStrokeDashArray; }
  double Get_symbol_size_x() const { return m_dSymbolSizeX; }
  void Set_symbol_size_x(double value) { m_dSymbolSizeX = value; }
  double Get_symbol_size_y() const { return m_dSymbolSizeY; }
  void Set_symbol_size_y(double value) { m_dSymbolSizeY = value; }

  bool Get_mainscale_label() const { return m_bMainscaleLabel; }
  void Set_mainscale_label(bool value, bool present) {
    StoreTrendValue(m_bMainscaleLabel, m_bbMainscaleLabel, value, present);
  }
  bool Get_b_mainscale_label() const { return m_bbMainscaleLabel; }
  char16_t *Get_font_family() { return m_strFontFamily.GetBuffer(); }
  // Null gives the empty text.
  void Set_font_family(const char16_t *text, bool present);
  bool Get_b_font_family() const { return m_bFontFamily; }
  double Get_font_size() const { return m_dFontSize; }
  void Set_font_size(double value, bool present) {
    StoreTrendValue(m_dFontSize, m_bFontSize, value, present);
  }
  bool Get_b_font_size() const { return m_bFontSize; }
  bool Get_series_scale() const { return m_bSeriesScale; }
  void Set_series_scale(bool value, bool present) {
    StoreTrendValue(m_bSeriesScale, m_bbSeriesScale, value, present);
  }
  bool Get_b_series_scale() const { return m_bbSeriesScale; }
  double Get_yaxis_max() const { return m_dYaxisMax; }
  void Set_yaxis_max(double value, bool present) {
    StoreTrendValue(m_dYaxisMax, m_bYaxisMax, value, present);
  }
  bool Get_b_yaxis_max() const { return m_bYaxisMax; }
  double Get_yaxis_min() const { return m_dYaxisMin; }
  void Set_yaxis_min(double value, bool present) {
    StoreTrendValue(m_dYaxisMin, m_bYaxisMin, value, present);
  }
  bool Get_b_yaxis_min() const { return m_bYaxisMin; }
  int Get_Date() const { return m_nDate; }
  void Set_Date(int value) { m_nDate = value; }

  char16_t *Get_elevation_type() { return m_strElevationType.GetBuffer(); }
  void Set_elevation_type(const char16_t *text) { m_strElevationType = text; }
  // The colour and volume limits are doubles handed out narrowed to float.
  float Get_color_min() const { return static_cast<float>(m_dColorMin); }
  void Set_color_min(double value) { m_dColorMin = value; }
  float Get_color_max() const { return static_cast<float>(m_dColorMax); }
  void Set_color_max(double value) { m_dColorMax = value; }
  char16_t *Get_color_elevation() { return m_strColorElevation.GetBuffer(); }
  void Set_color_elevation(const char16_t *text) { m_strColorElevation = text; }
  float Get_volume_min() const { return static_cast<float>(m_dVolumeMin); }
  void Set_volume_min(double value) { m_dVolumeMin = value; }
  float Get_volume_max() const { return static_cast<float>(m_dVolumeMax); }
  void Set_volume_max(double value) { m_dVolumeMax = value; }
  char16_t *Get_volume_elevation() { return m_strVolumeElevation.GetBuffer(); }
  void Set_volume_elevation(const char16_t *text) { m_strVolumeElevation = text; }
  char16_t *Get_volume_type() { return m_strVolumeType.GetBuffer(); }
  void Set_volume_type(const char16_t *text) { m_strVolumeType = text; }
  double Get_histogram_interval() const { return m_dHistogramInterval; }
  void Set_histogram_interval(double value) { m_dHistogramInterval = value; }

  // Producers write the current value on their own threads while the legend reads it.
  double Get_current_value() const { return m_dCurrentValue.load(std::memory_order_relaxed); }
  void Set_current_value(double value) {
    m_dCurrentValue.store(value, std::memory_order_relaxed);
  }
  double Get_bar_value() const { return m_dBarValue; }
  void Set_bar_value(double value) { m_dBarValue = value; }
  int Get_flow_data_sampling() const { return m_nFlowDataSampling; }
  void Set_flow_data_sampling(int value, bool present) {
    StoreTrendValue(m_nFlowDataSampling, m_bFlowDataSampling, value, present);
  }
  bool Get_b_flow_data_sampling() const { return m_bFlowDataSampling; }
  int Get_series_data_save_type() const { return m_nSeriesDataSaveType; }
  bool Get_b_series_data_save_type() const { return m_bSeriesDataSaveType; }

  // Samples.

  // Stores the data text and flag and rebuilds the samples when the text changed since it was
  // last parsed; a malformed text is reported with the position of the offending character
  // and keeps the samples read before it.
  void Set_Data(const char16_t *text, bool present);
  char16_t *Get_Data() { return m_strData.GetBuffer(); }
  bool Get_b_Data() const { return m_bData; }
  // True when the data text differs from the text the samples were last built from.
  bool IsSereisDataChanged() const { return m_strData != m_strParsedData; }
  // Stores the elevation text and applies it to the samples when it changed.
  void Set_elevation_data(const char16_t *text);
  char16_t *Get_elevation_data() { return m_strElevationData.GetBuffer(); }
  unsigned int Get_series_max_size() const { return m_nSeriesMaxSize; }
  // The new bound of both lists: trims the samples to the newest ones and reserves room.
  void Set_series_max_size(unsigned int size, bool present);
  bool Get_b_series_max_size() const { return m_bSeriesMaxSize; }

  // Appends a runtime sample to the pending list under the series lock; true.
  bool FlowSeriesAddData(double x, double y);
  // Moves the pending samples into the sample list under the series lock.
  void UpdateBufferData();
  // Keeps the newest 90 % of the samples when there are more than series-max-size.
  void SeriesDataMaintain();
  // Mode 1 sets the x of sample index, mode 0 its y, to the text read as a number.
  void SeriesDataChange(int index, int mode, const char16_t *text);
  // Both empty the sample list and the pending list under the series lock.
  void Trendseries_reset();
  void DataClear();
  // Samples the bound variable at the time (project time, 100 ns units).
  void UpdateInterface(double time);
  // The sample list, borrowed by the renderer; only the drawing thread reads it.
  std::vector<POINTD> *Get_vdData() { return &m_samples; }
  // Under the series lock: a reset may empty the list from another thread.
  int Get_DataCount() const;
  // The number of runtime samples not yet moved into the sample list.
  int GetPendingCount();

  // Tables of the project's cache database. A name must be one a series makes ("Series_" and
  // a number). False without a page, a project or an open cache, for another name, or when
  // SQLite refuses the statement.
  bool CreateTable(const char16_t *name);
  bool DropTable(const char16_t *name);
  // Deletes every row and restarts the row numbers at 1.
  bool ClearTable(const char16_t *name);
  // Inserts x and y into the series' own table.
  bool InsertData(const POINTD &point);
  // Sets x (lowest bit of mode 1) or y of the row index + 1 to the text read as a number.
  bool ChangeData(int index, int mode, const char16_t *text);

private:
  // Calls visit with the table of the attributes that are read, answered or both.
  template <typename Visit> bool VisitFields(Visit &&visit);
  // The saved attributes from series-max-size to date, and the elevation block (none without
  // an elevation type), as names and value texts in their saved order.
  using SavedPiece = std::pair<const char16_t *, CString>;
  std::vector<SavedPiece> DrawingAttributes();
  std::vector<SavedPiece> ElevationAttributes();
  // Resolves the base name through the page into the descriptor and reports a failure.
  void BindVariable(const CString &baseName);
  // Symbol circle and a chart that stops flowing, for a scatter series.
  void ApplyScatter();
  void ParseData();
  void ApplyElevation();

  CString m_strVariable;
  CString m_strVariableIndex;
  LazyRecord<VariableStruct> m_variable;
  CString m_strSysID;
  unsigned int m_nSeriesMaxSize = 5000;
  int m_nType = 1;
  TrendColor m_fill;
  double m_dFillOpacity = 1;
  int m_nSymbolType = 5;
  TrendCodeText m_symbolTypeText;
  TrendColor m_symbolFill;
  double m_dSymbolFillOpacity = 1;
  TrendColor m_symbolStroke;
  double m_dSymbolStrokeOpacity = 1;
  double m_dSymbolStrokeWidth = 1;
  CString m_strSymbolStrokeDashArray;
  double m_dSymbolSizeX = 9;
  double m_dSymbolSizeY = 9;
  bool m_bMainscaleLabel = true;
  CString m_strFontFamily;
  int m_nFontFormat = 2;
  TrendCodeText m_fontFormatText;
  TrendColor m_fontColor;
  double m_dFontSize = 15;
  int m_nFontStyle = 0;
  TrendCodeText m_fontStyleText;
  bool m_bSeriesScale = true;
  double m_dYaxisMax = 0;
  double m_dYaxisMin = 0;
  int m_nDate = 0;
  CString m_strData;
  CString m_strElevationType;
  double m_dColorMin = 0;
  double m_dColorMax = 100;
  CString m_strColorElevation;
  double m_dVolumeMin = 0;
  double m_dVolumeMax = 100;
  CString m_strVolumeElevation;
  CString m_strVolumeType;
  CString m_strElevationData;
  double m_dHistogramInterval = 1;
  std::atomic<double> m_dCurrentValue = 0;
  double m_dBarValue = 0;
  int m_nFlowDataSampling = 0;
  int m_nSeriesDataSaveType = 0;

  bool m_bVariable = false;
  bool m_bSeriesMaxSize = false;
  bool m_bType = false;
  bool m_bFill = false;
  bool m_bFillOpacity = false;
  bool m_bSymbolType = false;
  bool m_bSymbolFill = false;
  bool m_bSymbolFillOpacity = false;
  bool m_bSymbolStroke = false;
  bool m_bSymbolStrokeOpacity = false;
  bool m_bSymbolStrokeWidth = false;
  bool m_bSymbolStrokeDashArray = false;
  bool m_bbMainscaleLabel = false;
  bool m_bFontFamily = false;
  bool m_bFontFormat = false;
  bool m_bFontColor = false;
  bool m_bFontSize = false;
  bool m_bFontStyle = false;
  bool m_bbSeriesScale = false;
  bool m_bYaxisMax = false;
  bool m_bYaxisMin = false;
  bool m_bData = false;
  bool m_bFlowDataSampling = false;
  bool m_bSeriesDataSaveType = false;

  // Guards the pending list; sampling and resets take it.
  mutable std::mutex m_lock;
  std::vector<POINTD> m_samples;
  std::vector<POINTD> m_pending;
  CString m_strParsedData;
  CString m_strParsedElevation;
};
