#pragma once
// A trend chart ("pg-trend"): frame, view window in x and y, time behaviour, limit band, bar
// and the visibility of its parts. The parts (title, legend, axes, plot area, series) are its
// direct children, found by their type codes; while the tasks run, each update moves the x
// view to the last duration seconds and lets every series take a sample.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QM_EXPORT CSvgNodePgTrend : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_TREND; }
  CSvgNodePgTrend();
  ~CSvgNodePgTrend() override;

  // Copies the attributes through the setters' rules (the y-view checks included); runtime
  // state is not copied.
  void Clone(CSvgNodeBase *source) override;
  // A name with a '.' after its first character is "child id.attribute" and goes to the first
  // direct child of that id that answers it.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // The number of direct series children.
  int GetSeriesCount() const;
  // The runtime update: paced by trend-cycle, moves the x view to the window that ends at the
  // project time and lets every series child sample its variable. Nothing without a flowing
  // chart or an active project.
  void UpdateInterface();
  // Series-scale on (off) for every series child, with its present flag false.
  void ShowAllSeriesYaxis();
  void HideAllSeriesYaxis();
  // Appends the y-axis maximum and minimum of every scaled series child to the two lists.
  void SelectedSeriesYaxis();
  // Clears the three times and empties the samples of every series child.
  void Trendseries_reset();

  double Get_x() const { return m_dX; }
  void Set_x(double value, bool present) { StoreTrendValue(m_dX, m_bX, value, present); }
  bool Get_b_x() const { return m_bX; }
  double Get_y() const { return m_dY; }
  void Set_y(double value, bool present) { StoreTrendValue(m_dY, m_bY, value, present); }
  bool Get_b_y() const { return m_bY; }
  double Get_width() const { return m_dWidth; }
  // Keeps the current width as the old width first.
  void Set_width(double value, bool present);
  bool Get_b_width() const { return m_bWidth; }
  double Get_height() const { return m_dHeight; }
  // Keeps the current height as the old height first.
  void Set_height(double value, bool present);
  bool Get_b_height() const { return m_bHeight; }

  // The colour bytes R, G, B, first re-read from the colour text when it changed.
  unsigned char *Get_fill() { return m_fill.Get(); }
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_fill() const { return m_bFill; }
  double Get_fill_opacity() const { return m_dFillOpacity; }
  void Set_fill_opacity(float value, bool present) {
    StoreTrendValue(m_dFillOpacity, m_bFillOpacity, static_cast<double>(value), present);
  }
  bool Get_b_fill_opacity() const { return m_bFillOpacity; }

  // 1 line, 2 bar.
  int Get_trend_type() const { return m_nTrendType; }
  bool Get_b_trend_type() const { return m_bTrendType; }
  bool Get_trend_flow() const { return m_bTrendFlow; }
  void Set_trend_flow(bool value, bool present) {
    StoreTrendValue(m_bTrendFlow, m_bbTrendFlow, value, present);
  }
  bool Get_b_trend_flow() const { return m_bbTrendFlow; }

  // The task threads move the x view as time passes while the project worker draws and edits
  // it: its two bounds are read and written as atomics (the script fields keep their addresses).
  double Get_xview_max() const { return LoadShared(m_dXviewMax); }
  // Taken only when greater than xview-min.
  void Set_xview_max(double value, bool present);
  bool Get_b_xview_max() const { return m_bXviewMax; }
  double Get_xview_min() const { return LoadShared(m_dXviewMin); }
  // Taken only when less than xview-max.
  void Set_xview_min(double value, bool present);
  bool Get_b_xview_min() const { return m_bXviewMin; }
  // Both taken when min is not greater than max; flags untouched.
  void Set_xview_minmax(double min, double max);

  double Get_duration() const { return m_dDuration; }
  // Stores value and flag; the duration-changed flag tells whether it differs from the
  // previous duration.
  void Set_duration(double value, bool present);
  bool Get_b_duration() const { return m_bDuration; }
  bool Get_duration_change() const { return m_bDurationChange; }
  void Set_duration_change(bool changed) { m_bDurationChange = changed; }

  double Get_yview_max() const { return m_dYviewMax; }
  // Taken when greater than yview-min; a smaller value is refused with a message box, an equal
  // one silently.
  void Set_yview_max(double value, bool present);
  bool Get_b_yview_max() const { return m_bYviewMax; }
  double Get_yview_min() const { return m_dYviewMin; }
  // Taken when less than yview-max; a greater value is refused with a message box, an equal
  // one silently.
  void Set_yview_min(double value, bool present);
  bool Get_b_yview_min() const { return m_bYviewMin; }

  bool Get_auto_scale() const { return m_bAutoScale; }
  void Set_auto_scale(bool value, bool present) {
    StoreTrendValue(m_bAutoScale, m_bbAutoScale, value, present);
  }
  bool Get_b_auto_scale() const { return m_bbAutoScale; }
  // 1 left-right, 2 right-left.
  int Get_direction() const { return m_nDirection; }
  bool Get_b_direction() const { return m_bDirection; }
  bool Get_individual_yaxis() const { return m_bIndividualYaxis; }
  bool Get_b_individual_yaxis() const { return m_bbIndividualYaxis; }
  bool Get_series_yaxis() const { return m_bSeriesYaxis; }
  void Set_series_yaxis(bool value, bool present) {
    StoreTrendValue(m_bSeriesYaxis, m_bbSeriesYaxis, value, present);
  }
  bool Get_b_series_yaxis() const { return m_bbSeriesYaxis; }
  bool Get_ruler() const { return m_bRuler; }
  bool Get_b_ruler() const { return m_bbRuler; }

  bool Get_TitleVisible() const { return m_bTitleVisible; }
  void Set_TitleVisible(bool value, bool present) {
    StoreTrendValue(m_bTitleVisible, m_bbTitleVisible, value, present);
  }
  bool Get_b_TitleVisible() const { return m_bbTitleVisible; }
  bool Get_LegendVisible() const { return m_bLegendVisible; }
  void Set_LegendVisible(bool value, bool present) {
    StoreTrendValue(m_bLegendVisible, m_bbLegendVisible, value, present);
  }
  bool Get_b_LegendVisible() const { return m_bbLegendVisible; }
  bool Get_GraphVisible() const { return m_bGraphVisible; }
  void Set_GraphVisible(bool value, bool present) {
    StoreTrendValue(m_bGraphVisible, m_bbGraphVisible, value, present);
  }
  bool Get_b_GraphVisible() const { return m_bbGraphVisible; }
  bool Get_XaxisVisible() const { return m_bXaxisVisible; }
  void Set_XaxisVisible(bool value, bool present) {
    StoreTrendValue(m_bXaxisVisible, m_bbXaxisVisible, value, present);
  }
  bool Get_b_XaxisVisible() const { return m_bbXaxisVisible; }
  bool Get_YaxisVisible() const { return m_bYaxisVisible; }
  void Set_YaxisVisible(bool value, bool present) {
    StoreTrendValue(m_bYaxisVisible, m_bbYaxisVisible, value, present);
  }
  bool Get_b_YaxisVisible() const { return m_bbYaxisVisible; }
  bool Get_graph_xaxis_visible() const { return m_bGraphXaxisVisible; }
  void Set_graph_xaxis_visible(bool value, bool present) {
    StoreTrendValue(m_bGraphXaxisVisible, m_bbGraphXaxisVisible, value, present);
  }
  bool Get_b_graph_xaxis_visible() const { return m_bbGraphXaxisVisible; }
  bool Get_graph_yaxis_visible() const { return m_bGraphYaxisVisible; }
  void Set_graph_yaxis_visible(bool value, bool present) {
    StoreTrendValue(m_bGraphYaxisVisible, m_bbGraphYaxisVisible, value, present);
  }
  bool Get_b_graph_yaxis_visible() const { return m_bbGraphYaxisVisible; }

  bool Get_band_visible() const { return m_bBandVisible; }
  void Set_band_visible(bool value, bool present) {
    StoreTrendValue(m_bBandVisible, m_bbBandVisible, value, present);
  }
  bool Get_b_band_visible() const { return m_bbBandVisible; }
  bool Get_bar_visible() const { return m_bBarVisible; }
  void Set_bar_visible(bool value) { m_bBarVisible = value; }
  double Get_bar_position() const { return m_dBarPosition; }
  void Set_bar_position(double value) { m_dBarPosition = value; }

  double Get_highlimit_band() const { return m_dHighLimitBand; }
  void Set_highlimit_band(double value, bool present) {
    StoreTrendValue(m_dHighLimitBand, m_bHighLimitBand, value, present);
  }
  bool Get_b_highlimit_band() const { return m_bHighLimitBand; }
  unsigned char *Get_band_high_fill() { return m_bandHighFill.Get(); }
  void Set_band_high_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_band_high_fill() const { return m_bBandHighFill; }
  double Get_band_high_opacity() const { return m_dBandHighOpacity; }
  void Set_band_high_opacity(double value, bool present) {
    StoreTrendValue(m_dBandHighOpacity, m_bBandHighOpacity, value, present);
  }
  bool Get_b_band_high_opacity() const { return m_bBandHighOpacity; }
  double Get_band_high_width() const { return m_dBandHighWidth; }
  bool Get_b_band_high_width() const { return m_bBandHighWidth; }
  char16_t *Get_band_high_dasharray() { return m_strBandHighDashArray.GetBuffer(); }
  bool Get_b_band_high_dasharray() const { return m_bBandHighDashArray; }

  double Get_lowlimit_band() const { return m_dLowLimitBand; }
  void Set_lowlimit_band(double value, bool present) {
    StoreTrendValue(m_dLowLimitBand, m_bLowLimitBand, value, present);
  }
  bool Get_b_lowlimit_band() const { return m_bLowLimitBand; }
  unsigned char *Get_band_low_fill() { return m_bandLowFill.Get(); }
  void Set_band_low_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_band_low_fill() const { return m_bBandLowFill; }
  double Get_band_low_opacity() const { return m_dBandLowOpacity; }
  void Set_band_low_opacity(double value, bool present) {
    StoreTrendValue(m_dBandLowOpacity, m_bBandLowOpacity, value, present);
  }
  bool Get_b_band_low_opacity() const { return m_bBandLowOpacity; }
  double Get_band_low_width() const { return m_dBandLowWidth; }
  bool Get_b_band_low_width() const { return m_bBandLowWidth; }
  char16_t *Get_band_low_dasharray() { return m_strBandLowDashArray.GetBuffer(); }
  bool Get_b_band_low_dasharray() const { return m_bBandLowDashArray; }

  bool Get_interpolator() const { return m_bInterpolator; }
  bool Get_b_interpolator() const { return m_bbInterpolator; }
  double Get_interpolator_max() const { return m_dInterpolatorMax; }
  bool Get_b_interpolator_max() const { return m_bInterpolatorMax; }
  double Get_interpolator_min() const { return m_dInterpolatorMin; }
  bool Get_b_interpolator_min() const { return m_bInterpolatorMin; }

  double Get_update_interval() const { return m_dUpdateInterval; }
  void Set_update_interval(double value, bool present) {
    StoreTrendValue(m_dUpdateInterval, m_bUpdateInterval, value, present);
  }
  bool Get_b_update_interval() const { return m_bUpdateInterval; }
  double Get_display_buffer() const { return m_dDisplayCount; }
  bool Get_b_display_buffer() const { return m_bDisplayCount; }
  double Get_Add_data_interval() const { return m_dDataInterval; }
  void Set_Add_data_interval(double value, bool present) {
    StoreTrendValue(m_dDataInterval, m_bDataInterval, value, present);
  }
  bool Get_b_Add_data_interval() const { return m_bDataInterval; }
  double Get_serieshigher_value() const { return m_dSeriesHigherValue; }
  void Set_serieshigher_value(double value, bool present) {
    StoreTrendValue(m_dSeriesHigherValue, m_bSeriesHigherValue, value, present);
  }
  bool Get_b_serieshigher_value() const { return m_bSeriesHigherValue; }
  double Get_serieslower_value() const { return m_dSeriesLowerValue; }
  void Set_serieslower_value(double value, bool present) {
    StoreTrendValue(m_dSeriesLowerValue, m_bSeriesLowerValue, value, present);
  }
  bool Get_b_serieslower_value() const { return m_bSeriesLowerValue; }

  bool Get_TrendComponentInit() const { return m_bComponentInit; }
  void Set_TrendComponentInit(bool value, bool present) {
    StoreTrendValue(m_bComponentInit, m_bbComponentInit, value, present);
  }
  bool Get_b_TrendComponentInit() const { return m_bbComponentInit; }
  // Updates per second of the runtime update.
  int Get_trend_cycle() const { return m_nTrendCycle; }
  void Set_trend_cycle(int value) { m_nTrendCycle = value; }
  bool Get_b_trend_cycle() const { return m_bTrendCycle; }

  // Runtime and editor state.
  std::int64_t Get_Runtrend() const { return LoadShared(m_nRunTrend); }
  std::int64_t Get_Starttrend() const { return LoadShared(m_nStartTrend); }
  double Get_oldwidth() const { return m_dOldWidth; }
  double Get_oldheight() const { return m_dOldHeight; }
  bool Get_Titleflag() const { return m_bTitleFlag; }
  void Set_Titleflag(bool flag) { m_bTitleFlag = flag; }
  bool Get_Legendflag() const { return m_bLegendFlag; }
  void Set_Legendflag(bool flag) { m_bLegendFlag = flag; }
  bool Get_Xaxisflag() const { return m_bXaxisFlag; }
  void Set_Xaxisflag(bool flag) { m_bXaxisFlag = flag; }
  bool Get_Yaxisflag() const { return m_bYaxisFlag; }
  void Set_Yaxisflag(bool flag) { m_bYaxisFlag = flag; }
  bool Get_Graphflag() const { return m_bGraphFlag; }
  void Set_Graphflag(bool flag) { m_bGraphFlag = flag; }
  bool Get_widthflag() const { return m_bWidthFlag; }
  void Set_widthflag(bool flag) { m_bWidthFlag = flag; }
  bool Get_heightflag() const { return m_bHeightFlag; }
  void Set_heightflag(bool flag) { m_bHeightFlag = flag; }
  bool Get_Extended_flag() const { return m_bExtendedFlag; }
  void Set_Extended_flag(bool flag) { m_bExtendedFlag = flag; }
  // The part the editor has selected inside the chart; borrowed.
  CSvgNodeBase *Get_TrendComponent_Node() const { return m_pComponentNode; }
  void Set_TrendComponent_Node(CSvgNodeBase *node) { m_pComponentNode = node; }
  // The lists that SelectedSeriesYaxis fills: y-axis maxima and minima of the scaled series.
  const std::vector<double> &GetSeriesYaxisMaxList() const { return m_seriesYaxisMax; }
  const std::vector<double> &GetSeriesYaxisMinList() const { return m_seriesYaxisMin; }

private:
  // The x view and the run times: the logic task's update writes them while the worker reads
  // them to draw the chart or follow it.
  template <typename T> static T LoadShared(const T &field) {
    return std::atomic_ref<T>(const_cast<T &>(field)).load(std::memory_order_relaxed);
  }
  template <typename T> static void StoreShared(T &field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
  }
  // Calls visit with the table of the attributes that are read, answered or both.
  template <typename Visit> bool VisitFields(Visit &&visit);

  double m_dX = 0;
  double m_dY = 0;
  double m_dWidth = 0;
  double m_dHeight = 0;
  TrendColor m_fill;
  double m_dFillOpacity = 1;
  int m_nTrendType = 1;
  bool m_bTrendFlow = true;
  double m_dXviewMax = 3000000000.0;
  double m_dXviewMin = 0;
  double m_dDuration = 300;
  double m_dYviewMax = 500;
  double m_dYviewMin = 0;
  bool m_bAutoScale = true;
  int m_nDirection = 1;
  bool m_bIndividualYaxis = false;
  bool m_bSeriesYaxis = false;
  bool m_bRuler = false;
  bool m_bTitleVisible = true;
  bool m_bLegendVisible = true;
  bool m_bGraphVisible = true;
  bool m_bXaxisVisible = true;
  bool m_bYaxisVisible = true;
  bool m_bBandVisible = false;
  bool m_bBarVisible = false;
  double m_dHighLimitBand = 375;
  TrendColor m_bandHighFill;
  double m_dBandHighOpacity = 1;
  double m_dBandHighWidth = 2;
  CString m_strBandHighDashArray;
  double m_dLowLimitBand;
  TrendColor m_bandLowFill;
  double m_dBandLowOpacity = 1;
  double m_dBandLowWidth = 2;
  CString m_strBandLowDashArray;
  bool m_bInterpolator = false;
  double m_dUpdateInterval = 1;
  double m_dDisplayCount = 1000;
  bool m_bComponentInit = false;
  int m_nTrendCycle = 24;
  bool m_bGraphXaxisVisible = true;
  bool m_bGraphYaxisVisible = true;
  double m_dBarPosition = 0;
  double m_dDataInterval = 1;
  double m_dSeriesHigherValue = 0;
  double m_dSeriesLowerValue = 0;
  double m_dInterpolatorMax;
  double m_dInterpolatorMin;

  bool m_bX = false;
  bool m_bY = false;
  bool m_bWidth = false;
  bool m_bHeight = false;
  bool m_bFill = false;
  bool m_bFillOpacity = false;
  bool m_bTrendType = true;
  bool m_bbTrendFlow = true;
  bool m_bXviewMax = true;
  bool m_bXviewMin = true;
  bool m_bDuration = true;
  bool m_bYviewMax = true;
  bool m_bYviewMin = true;
  bool m_bbAutoScale = true;
  bool m_bDirection = true;
  bool m_bbIndividualYaxis = true;
  bool m_bbSeriesYaxis = false;
  bool m_bbRuler = true;
  bool m_bbTitleVisible = false;
  bool m_bbLegendVisible = false;
  bool m_bbGraphVisible = false;
  bool m_bbXaxisVisible = false;
  bool m_bbYaxisVisible = false;
  bool m_bbBandVisible = false;
  bool m_bHighLimitBand = false;
  bool m_bBandHighFill = false;
  bool m_bBandHighOpacity = false;
  bool m_bBandHighWidth = false;
  bool m_bBandHighDashArray = false;
  bool m_bLowLimitBand = false;
  bool m_bBandLowFill = false;
  bool m_bBandLowOpacity = false;
  bool m_bBandLowWidth = false;
  bool m_bBandLowDashArray = false;
  bool m_bbInterpolator = false;
  bool m_bUpdateInterval = false;
  bool m_bDisplayCount = false;
  bool m_bbComponentInit = false;
  bool m_bTrendCycle = false;
  bool m_bbGraphXaxisVisible = false;
  bool m_bbGraphYaxisVisible = false;
  bool m_bDataInterval = false;
  bool m_bSeriesHigherValue = false;
  bool m_bSeriesLowerValue = false;
  bool m_bInterpolatorMax = false;
  bool m_bInterpolatorMin = false;

  std::int64_t m_nRunTrend = 0;
  std::int64_t m_nStartTrend = 0;
  std::int64_t m_nLastUpdate = 0;
  double m_dPreviousDuration = 0;
  bool m_bDurationChange = false;
  double m_dOldWidth = 0;
  double m_dOldHeight = 0;
  bool m_bTitleFlag = false;
  bool m_bLegendFlag = false;
  bool m_bXaxisFlag = false;
  bool m_bYaxisFlag = false;
  bool m_bGraphFlag = false;
  bool m_bWidthFlag = false;
  bool m_bHeightFlag = false;
  bool m_bExtendedFlag = false;
  CSvgNodeBase *m_pComponentNode = nullptr;
  std::vector<double> m_seriesYaxisMax;
  std::vector<double> m_seriesYaxisMin;
};
