#pragma once
// The chart of a plot window, built on the window's own page: a trend chart of the series
// (kinds Plot, Stem, Histogram, Scatter, Stair and Area) or a contour chart of one
// two-dimensional value. The page owns the nodes; the chart only points at them. Building and
// laying out change the page, so they run while the project's worker is parked.
#include "platform/String.h"
#include "sdk/varix/Varix.h"

#include <vector>

class CSvgHandler;
class CSvgNodeGbase;
class CSvgNodePgTrend;
class CSvgNodePgTrendAxis;
class CSvgNodePgTrendBox;
class CSvgNodePgTrendContour;
class CSvgNodePgTrendGraph;

class CPlotChart {
public:
  // Kinds 0 to 6 have a chart; the window shows "Not support chart type." for any other.
  static bool IsKnownKind(int kind) { return kind >= 0 && kind <= 6; }

  // Builds the chart of the kind over the values at (0, 0) sized width x height, lays it out
  // and sizes the page root; false (nothing built) for an unknown kind.
  bool Build(CSvgHandler &page, int kind, const std::vector<Varix> &values,
             const std::vector<CString> &styles, int width, int height);
  // Fits the chart (and a trend's plot area) to a client area of that size; nothing before
  // Build.
  void LayoutChart(int width, int height);

  bool HasChart() const { return m_pTrend != nullptr || m_pContour != nullptr; }
  CSvgNodePgTrend *GetTrend() const { return m_pTrend; }
  CSvgNodePgTrendContour *GetContour() const { return m_pContour; }
  CSvgNodePgTrendGraph *GetGraph() const { return m_pGraph; }
  // The names of the plotted values for the window's caption; empty for contour charts and
  // for odd value counts other than one.
  const CString &GetCaption() const { return m_caption; }

private:
  void BuildTrendChart(CSvgHandler &page, int kind, const std::vector<Varix> &values,
                       const std::vector<CString> &styles, int width, int height);
  void BuildContourChart(CSvgHandler &page, const std::vector<Varix> &values,
                         const std::vector<CString> &styles, int width, int height);
  void FindParts();
  void FillSeries(CSvgHandler &page, int kind, const std::vector<Varix> &values,
                  const std::vector<CString> &styles);

  CSvgNodePgTrend *m_pTrend = nullptr;
  CSvgNodePgTrendContour *m_pContour = nullptr;
  CSvgNodePgTrendGraph *m_pGraph = nullptr;
  CSvgNodePgTrendBox *m_pLegend = nullptr;
  CSvgNodePgTrendAxis *m_pXaxis = nullptr;
  CSvgNodePgTrendAxis *m_pYaxis = nullptr;
  CString m_caption;
};
