#pragma once
// One layout pass of a trend chart, free of any render target: from the trend node and its
// parts it places the frame, title, legend, axes with their marks and labels, the graph with
// its grid and zero line and the limit band, applies the nodes' one-shot requests (a moved
// title, an edited graph, a part switched on, a changed size) and writes back what outlives the
// pass (title and legend boxes, graph box, label extremes). Texts are measured with the text
// formats the chart object holds; the axis labels keep their layouts for drawing.
#include "platform/String.h"
#include "platform/gfx/TextFactory.h"
#include "platform/gfx/Types.h"
#include "sdk/render2d/TrendLayout.h"

#include <memory>
#include <vector>

class CSvgNodePgTrend;
class CSvgNodePgTrendTitle;
class CSvgNodePgTrendLegend;
class CSvgNodePgTrendXaxis;
class CSvgNodePgTrendYaxis;
class CSvgNodePgTrendGraph;
class CSvgNodePgTrendSeries;

// The five parts of a chart, found among its children by type (the last of a type wins); any
// may be missing.
struct TrendParts {
  CSvgNodePgTrend *trend = nullptr;
  CSvgNodePgTrendTitle *title = nullptr;
  CSvgNodePgTrendLegend *legend = nullptr;
  CSvgNodePgTrendXaxis *xaxis = nullptr;
  CSvgNodePgTrendYaxis *yaxis = nullptr;
  CSvgNodePgTrendGraph *graph = nullptr;
};
TrendParts FindTrendParts(CSvgNodePgTrend *trend);
// The series children in child order.
std::vector<CSvgNodePgTrendSeries *> FindTrendSeries(CSvgNodePgTrend *trend);

// The text formats of the parts; a missing one measures every text as empty.
struct TrendFonts {
  const qm::gfx::TextFactory *factory = nullptr;
  const qm::gfx::TextFormat *title = nullptr;
  const qm::gfx::TextFormat *legend = nullptr;
  const qm::gfx::TextFormat *xaxis = nullptr;
  const qm::gfx::TextFormat *yaxis = nullptr;
};

struct TrendLine {
  qm::gfx::Point2F from;
  qm::gfx::Point2F to;
};

struct TrendLabel {
  std::unique_ptr<qm::gfx::TextLayout> layout;
  qm::gfx::RectF box;
};

class TrendLayoutPass {
public:
  // The whole pass. While the chart synchronises the labels are only measured and the one-shot
  // requests are neither applied nor cleared.
  void Run(const TrendParts &parts, const std::vector<CSvgNodePgTrendSeries *> &series,
           const TrendFonts &fonts, bool synchronising);

  // Results of the last pass (rectangles are left, top, right, bottom).
  qm::gfx::RectF frame, titleBox, legendBox, xLabelArea, yLabelArea, graph, highBand, lowBand;
  bool titleShown = false;
  bool legendShown = false;
  bool bandShown = false;
  // False until the first graph layout.
  bool graphLaidOut = false;
  bool xaxisLaidOut = false;
  bool yaxisLaidOut = false;
  bool seriesDrawable = false;
  // The widest and tallest axis labels and legend texts of the pass.
  double wx = 0, hx = 0, wy = 0, hy = 0;
  float nameWidth = 0, nameHeight = 0, valueWidth = 0, valueHeight = 0;
  LegendGrid legendGrid;
  // Kept from pass to pass for an axis whose labels are text.
  std::vector<double> xTicks, yTicks;
  std::vector<TrendLabel> xLabels, yLabels;
  // Axis lines with their scale marks, each an open figure; grid lines and the zero line.
  std::vector<TrendLine> xAxisPath, yAxisPath, grid;
  std::unique_ptr<qm::gfx::TextLayout> titleLayout;

private:
  void LayoutAxisLabels(const TrendParts &parts, const TrendFonts &fonts, bool synchronising);
  void AdjustTitle(const TrendParts &parts);
  void AdjustGraph(const TrendParts &parts);
  void LayoutTitle(const TrendParts &parts, const TrendFonts &fonts);
  void LayoutLegend(const TrendParts &parts, const std::vector<CSvgNodePgTrendSeries *> &series,
                    const TrendFonts &fonts);
  void LayoutXAxis(const TrendParts &parts);
  void LayoutYAxis(const TrendParts &parts);
  void LayoutGraph(const TrendParts &parts);
  void LayoutBand(const TrendParts &parts);
};

// A moved title's centre x and top y, kept inside the trend box.
void ClampMovedTitle(double &x, double &y, double width, double height, const qm::gfx::RectF &box);

// A layout of text in an 800 x 600 box shrunk to its measured size (null without a format).
std::unique_ptr<qm::gfx::TextLayout> MeasureTrendText(const TrendFonts &fonts,
                                                      const qm::gfx::TextFormat *format,
                                                      const CString &text, float &width,
                                                      float &height);
