#pragma once
// The numbers of a trend chart's layout, free of any render target: the tick values of both
// axes, whether an axis has a range to map, the label margins beside the graph, the fitting of
// the legend's entries into rows and columns, and the limit band.
#include <vector>

// The x tick values. A flowing chart steps by whole units of duration * 10^7 / count (at least
// 1) from at or below xmin, skipping negative times; otherwise by (xmax - xmin) / count from
// xmin. At most count + 1 values; a count below 1, or a zero or non-finite step, gives the
// start value only.
void BuildXTickValues(std::vector<double> &ticks, bool flow, double xmin, double xmax,
                      double duration, int count);
// The y tick values from ymin by (ymax - ymin) / count while at most ymax, accumulated by
// addition: at most count + 1 values, the start value only as for x; none when ymin > ymax.
void BuildYTickValues(std::vector<double> &ticks, double ymin, double ymax, int count);

// True when an axis from min spanning range maps values to pixels: the range is finite and not
// zero and min is finite. An axis without one gets no labels, marks, grid lines, band or
// series.
bool HasAxisRange(double min, double range);

// The room kept beside the graph for the axes' marks and labels. yRight and xTop give the axis
// positions; ty and tx the axes' "tick"; Wx, Hx, Wy, Hy the widest and tallest labels.
struct TrendMargins {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};
TrendMargins TrendLabelMargins(bool yRight, bool xTop, double tx, double ty, double wx, double hx,
                               double wy, double hy);

// The legend's entries per row (columns) and rows for count entries. Across (top and bottom
// legends) a row takes as many entries as fit the available width, else a column as many rows
// as fit the available height (at least one either way), and the other count is what the
// entries then need; entry is the entry width, rowHeight the row height, the gaps the legend
// node's.
struct LegendGrid {
  int columns = 1;
  int rows = 1;
};
struct LegendGaps {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  double row = 0;
  double series = 0;
};
LegendGrid FitLegendGrid(bool across, int count, double entry, double rowHeight,
                         const LegendGaps &gaps, double available);

// The limit band's two lines in the graph, from the graph's top y and height: the high band
// runs from the top down to high, the low band from low down to the bottom. False without a y
// range.
struct BandLines {
  double high = 0;
  double low = 0;
};
bool TrendBandLines(double graphY, double graphHeight, double ymin, double ymax, double highLimit,
                    double lowLimit, BandLines &lines);

// Where one legend entry draws: its symbol square, and the origins of its name and value texts
// before each is centred in its column's tallest height.
struct LegendEntryPlace {
  double symbolLeft = 0;
  double symbolTop = 0;
  double nameX = 0;
  double valueX = 0;
  double textY = 0;
};
struct LegendMetrics {
  double legendX = 0, legendY = 0;
  double symbolSize = 0;
  double nameWidth = 0, nameHeight = 0, valueWidth = 0, valueHeight = 0;
  double gapLeft = 0, gapTop = 0, gapRow = 0, gapSymbolText = 0, gapTextValue = 0, gapSeries = 0;
};
// The places of count entries: rows fill left to right for a legend across (top or bottom),
// columns top to bottom otherwise, wrapping at the grid's columns or rows.
std::vector<LegendEntryPlace> PlaceLegendEntries(const LegendMetrics &m, const LegendGrid &grid,
                                                 bool across, int count);
