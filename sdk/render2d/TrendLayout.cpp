/*
 * Works out the numbers of a trend chart's layout: tick values, margins, the legend's grid and
 * entry places, and the lines of a limit band. The functions keep no state and draw nothing.
 * FitLegendGrid yields the kind of grid that PlaceLegendEntries walks, and the two have to be
 * given the same direction and count for the entries to stay within it.
 */
#include "sdk/render2d/TrendLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Whole 100 ns units fit in 64 bits up to about 9.2e18.
constexpr double kInt64Limit = 9.2e18;

} // namespace

void BuildXTickValues(std::vector<double> &ticks, bool flow, double xmin, double xmax,
                      double duration, int count) {
  ticks.clear();
  double step;
  double start = xmin;
  if (flow) {
    // Turns seconds into 100 ns units. The floor of 1 keeps the integer step below from becoming
    // 0, which the remainder cannot divide by.
    step = std::max(1.0, duration * 10000000.0 / count);
    // The remainder in whole units; a start or step beyond 64 bits (an infinity included) is
    // not truncated.
    if (std::isfinite(step) && std::fabs(start) < kInt64Limit && step < kInt64Limit) {
      const std::int64_t remainder =
          static_cast<std::int64_t>(start) % static_cast<std::int64_t>(step);
      // Puts ticks on whole multiples of the step, so they stay put as the window moves: with step
      // 10, xmin 25 starts at 20. The remainder has the sign of xmin, so -25 starts at -20 and is
      // then lifted to 0.
      start -= static_cast<double>(remainder);
    }
  } else {
    step = (xmax - xmin) / count;
  }
  // A count of 0 has already been divided by, but in floating point, which gives an infinity or
  // NaN and no trap. Such input gets a single tick at the start.
  if (count < 1 || !std::isfinite(step) || step == 0 || !std::isfinite(start)) {
    ticks.push_back(start);
    return;
  }
  double value = start;
  if (flow && value < 0) {
    // Negative times get no tick: go straight to the first step at or above 0.
    value += std::ceil(-value / step) * step;
  }
  // So many intervals have one more end than their number: 0 to 100 in 5 steps of 20 gives 6
  // ticks.
  const size_t limit = static_cast<size_t>(count) + 1;
  while (value <= xmax && ticks.size() < limit) {
    ticks.push_back(value);
    const double next = value + step;
    if (next == value)
      break; // a step lost to precision would repeat the value forever
    value = next;
  }
}

void BuildYTickValues(std::vector<double> &ticks, double ymin, double ymax, int count) {
  ticks.clear();
  // A reversed range or a NaN bound leaves the list empty, while equal bounds give step 0 and a
  // single tick.
  if (!(ymin <= ymax))
    return;
  const double step = (ymax - ymin) / count;
  if (count < 1 || !std::isfinite(step) || step == 0) {
    ticks.push_back(ymin);
    return;
  }
  const size_t limit = static_cast<size_t>(count) + 1;
  for (double value = ymin; value <= ymax && ticks.size() < limit; value += step) {
    ticks.push_back(value);
    if (value + step == value)
      break;
  }
}

// A negative range passes; the test guards the division by the range and says nothing of its
// direction.
bool HasAxisRange(double min, double range) {
  return std::isfinite(min) && std::isfinite(range) && range != 0;
}

TrendMargins TrendLabelMargins(bool yRight, bool xTop, double tx, double ty, double wx, double hx,
                               double wy, double hy) {
  // The labelled side gets the larger margin, the opposite side half a label of the other axis.
  // With ty 10, wy 40, wx 30 and yRight false, left is 58 and right is 15.
  const double yLabels = ty + 1.2 * wy;
  const double xLabels = tx + 1.3 * hx;
  TrendMargins m;
  m.left = yRight ? 0.5 * wx : yLabels;
  m.right = yRight ? yLabels : 0.5 * wx;
  m.top = xTop ? xLabels : 0.5 * hy;
  m.bottom = xTop ? 0.5 * hy : xLabels;
  return m;
}

LegendGrid FitLegendGrid(bool across, int count, double entry, double rowHeight,
                         const LegendGaps &gaps, double available) {
  LegendGrid grid;
  if (count <= 0)
    return grid;
  // As many entries to a row (rows to a column) as fit, at least one; the other count is what
  // the entries then take, so the box holds every entry drawn.
  auto rowWidth = [&](int c) { return (c - 1) * gaps.series + c * entry + gaps.left + gaps.right; };
  auto columnHeight = [&](int r) {
    return (r - 1) * gaps.row + r * rowHeight + gaps.top + gaps.bottom;
  };
  if (across) {
    // The comparison is strict, so a row exactly as wide as the space does not fit. With entries
    // of 50, gaps of 10, sides of 5 and 200 available, 3 columns take 180 and 4 would take 240; 7
    // entries then need 3 rows.
    while (grid.columns < count && rowWidth(grid.columns + 1) < available)
      ++grid.columns;
    grid.rows = (count + grid.columns - 1) / grid.columns;
  } else {
    while (grid.rows < count && columnHeight(grid.rows + 1) < available)
      ++grid.rows;
    grid.columns = (count + grid.rows - 1) / grid.rows;
  }
  return grid;
}

bool TrendBandLines(double graphY, double graphHeight, double ymin, double ymax, double highLimit,
                    double lowLimit, BandLines &lines) {
  if (!HasAxisRange(ymin, ymax - ymin))
    return false;
  const double scale = graphHeight / (ymax - ymin);
  // Y grows downwards, so ymax lies at graphY. For a graph at 100 of height 200 over 0 to 50, a
  // limit of 10 lands at 260 and one of 40 at 140.
  lines.low = graphY + (ymax - lowLimit) * scale;
  lines.high = graphY + (ymax - highLimit) * scale;
  // The lines are already written here, so they hold no usable value when the result is false.
  if (!std::isfinite(lines.low) || !std::isfinite(lines.high))
    return false;
  const double bottom = graphY + graphHeight;
  auto inside = [&](double y) { return y >= graphY && y <= bottom; };
  // With both lines in the graph, the high one may not lie below the low one; crossed limits fall
  // together on the low line.
  if (inside(lines.low) && inside(lines.high))
    lines.high = std::min(lines.high, lines.low);
  return true;
}

std::vector<LegendEntryPlace> PlaceLegendEntries(const LegendMetrics &m, const LegendGrid &grid,
                                                 bool across, int count) {
  const double tallest = std::max(m.nameHeight, m.valueHeight);
  // Centres the smaller of symbol and text on the larger, so at most one shift is above 0: text 16
  // high beside a symbol of 10 moves the symbol down by 3.
  const double symbolShift = tallest > m.symbolSize ? (tallest - m.symbolSize) / 2 : 0;
  const double textShift = tallest < m.symbolSize ? (m.symbolSize - tallest) / 2 : 0;
  const double rowStep = std::max(m.symbolSize, tallest) + m.gapRow;
  const double columnStep =
      m.symbolSize + m.gapSymbolText + m.nameWidth + m.gapTextValue + m.valueWidth + m.gapSeries;
  std::vector<LegendEntryPlace> places;
  int col = 1, row = 1;
  for (int k = 0; k < count; ++k) {
    const double left = m.legendX + m.gapLeft + (col - 1) * columnStep;
    const double top = m.legendY + m.gapTop + (row - 1) * rowStep;
    LegendEntryPlace place;
    place.symbolLeft = left;
    place.symbolTop = top + symbolShift;
    place.nameX = left + m.symbolSize + m.gapSymbolText;
    place.valueX = place.nameX + m.nameWidth + m.gapTextValue;
    place.textY = top + textShift;
    places.push_back(place);
    // Across fills a row before starting the next, otherwise a column is filled first. Only the
    // count in the filling direction is read, so entries beyond the grid would go on into further
    // rows or columns.
    if (across) {
      if (col >= grid.columns) {
        col = 1;
        ++row;
      } else {
        ++col;
      }
    } else if (row >= grid.rows) {
      ++col;
      row = 1;
    } else {
      ++row;
    }
  }
  return places;
}
