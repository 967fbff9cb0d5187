/*
 * Turns a trend node tree into ready coordinates: rectangles, line segments and measured text
 * layouts. FindTrendParts and FindTrendSeries collect the nodes, then Run measures the axis
 * labels, applies pending moves and resizes to the nodes, and lays out title, legend, axes, graph
 * and band in that order. The steps share the pass's members and also talk through the nodes,
 * since one step writes a size that a later one reads back. The order therefore matters: label
 * extremes feed the graph margins, the title height feeds the legend, and the x label area feeds
 * the graph box. Sums are done in double and narrowed to float when a rectangle or point is built.
 */
#include "sdk/render2d/TrendLayoutPass.h"

#include "sdk/core/LabelFormat.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"

#include <algorithm>
#include <cmath>

using qm::gfx::Point2F;
using qm::gfx::RectF;

namespace {

// An axis with this label format does not get its tick values rebuilt in Run, so whatever xTicks
// or yTicks already hold stays in use.
constexpr int kLabelFormatText = 1;

RectF Rect(double left, double top, double right, double bottom) {
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
          static_cast<float>(bottom)};
}

Point2F At(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Tests the floats after narrowing, so a double too large for a float is caught as well as a NaN
// from the arithmetic. Labels with such a box are dropped, and a band with one is hidden.
bool Finite(const RectF &r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

// The span of the x view that maps to the graph's width.
double XRange(CSvgNodePgTrend *trend) {
  // A flowing chart takes its span from the duration alone, so a duration of 60 gives 600000000
  // whatever xview_max is. The loops over the ticks still compare each value with xview_max before
  // using it.
  return trend->Get_trend_flow() ? trend->Get_duration() * 10000000.0
                                 : trend->Get_xview_max() - trend->Get_xview_min();
}

// A size ratio that can scale positions: finite and positive.
bool UsableRatio(double ratio) {
  // Zero and negative ratios are refused too, because scaling by them would collapse or mirror the
  // positions inside the chart.
  return std::isfinite(ratio) && ratio > 0;
}

} // namespace

TrendParts FindTrendParts(CSvgNodePgTrend *trend) {
  TrendParts parts;
  parts.trend = trend;
  if (trend == nullptr)
    return parts;
  // Only direct children are looked at, and the pointers stay borrowed from the tree, so the
  // result must not outlive the nodes. Children of other types, such as the series, match no
  // branch and are passed over.
  for (CSvgNodeBase *child = trend->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (auto *title = NodeCast<CSvgNodePgTrendTitle>(child))
      parts.title = title;
    else if (auto *legend = NodeCast<CSvgNodePgTrendLegend>(child))
      parts.legend = legend;
    else if (auto *x = NodeCast<CSvgNodePgTrendXaxis>(child))
      parts.xaxis = x;
    else if (auto *y = NodeCast<CSvgNodePgTrendYaxis>(child))
      parts.yaxis = y;
    else if (auto *graph = NodeCast<CSvgNodePgTrendGraph>(child))
      parts.graph = graph;
  }
  return parts;
}

std::vector<CSvgNodePgTrendSeries *> FindTrendSeries(CSvgNodePgTrend *trend) {
  std::vector<CSvgNodePgTrendSeries *> series;
  if (trend == nullptr)
    return series;
  for (CSvgNodeBase *child = trend->GetFirstChild(); child; child = child->GetNextSibling())
    if (auto *s = NodeCast<CSvgNodePgTrendSeries>(child))
      series.push_back(s);
  return series;
}

std::unique_ptr<qm::gfx::TextLayout> MeasureTrendText(const TrendFonts &fonts,
                                                      const qm::gfx::TextFormat *format,
                                                      const CString &text, float &width,
                                                      float &height) {
  // Zeroed before anything can fail, so callers may use both sizes without checking the returned
  // pointer. A failed measurement then never raises a widest or tallest value.
  width = height = 0;
  std::unique_ptr<qm::gfx::TextLayout> layout;
  if (fonts.factory == nullptr || format == nullptr ||
      !qm::gfx::Succeeded(fonts.factory->CreateTextLayout(text.View(), *format, 800, 600, layout)))
    return nullptr;
  const qm::gfx::TextMetrics metrics = layout->GetMetrics();
  width = metrics.width;
  height = metrics.height;
  // The box shrinks from 800 x 600 to the text's own size, for example 120 x 16, so the layout
  // matches the label box that callers compute from the same width and height.
  layout->SetMaxWidth(width);
  layout->SetMaxHeight(height);
  return layout;
}

void TrendLayoutPass::Run(const TrendParts &parts,
                          const std::vector<CSvgNodePgTrendSeries *> &series,
                          const TrendFonts &fonts, bool synchronising) {
  CSvgNodePgTrend *trend = parts.trend;
  if (trend == nullptr)
    return;
  // Results are cleared first because a later step may be skipped for an invisible or absent part.
  // titleShown, legendShown, legendBox, legendGrid, the laid-out flags and the tick vectors are
  // not cleared here and carry over until their own step sets them.
  frame = titleBox = xLabelArea = yLabelArea = graph = highBand = lowBand = {};
  bandShown = false;
  wx = hx = wy = hy = 0;
  nameWidth = nameHeight = valueWidth = valueHeight = 0;
  xLabels.clear();
  yLabels.clear();
  xAxisPath.clear();
  yAxisPath.clear();
  grid.clear();

  if (parts.graph != nullptr) {
    // An absent axis node still gets tick values, because LayoutGraph draws grid lines from them
    // without needing the axis.
    if (parts.xaxis == nullptr || parts.xaxis->Get_label_format() != kLabelFormatText)
      BuildXTickValues(xTicks, trend->Get_trend_flow(), trend->Get_xview_min(),
                       trend->Get_xview_max(), trend->Get_duration(),
                       parts.graph->Get_xaxis_count());
    if (parts.yaxis == nullptr || parts.yaxis->Get_label_format() != kLabelFormatText)
      BuildYTickValues(yTicks, trend->Get_yview_min(), trend->Get_yview_max(),
                       parts.graph->Get_yaxis_count());
  }
  // Must run before AdjustGraph, which turns the wx, hx, wy and hy measured here into the margins
  // around the graph.
  LayoutAxisLabels(parts, fonts, synchronising);

  if (!synchronising) {
    AdjustTitle(parts);
    AdjustGraph(parts);
    // Cleared only after both adjusters have run, since title and graph each read the same two
    // flags to scale with the chart.
    trend->Set_widthflag(false);
    trend->Set_heightflag(false);
  }

  const double x = trend->Get_x(), y = trend->Get_y();
  frame = Rect(x, y, x + trend->Get_width(), y + trend->Get_height());
  // The title comes before the legend because LayoutTitle may enlarge the title's stored height,
  // and the legend is placed below that height.
  if (trend->Get_TitleVisible())
    LayoutTitle(parts, fonts);
  if (trend->Get_LegendVisible())
    LayoutLegend(parts, series, fonts);
  // The x axis comes before the graph because LayoutGraph takes the height of xLabelArea off the
  // graph when the axis has just been switched on.
  if (trend->Get_XaxisVisible())
    LayoutXAxis(parts);
  if (trend->Get_YaxisVisible())
    LayoutYAxis(parts);
  if (trend->Get_GraphVisible())
    LayoutGraph(parts);
  // Last, because LayoutGraph may write a new graph box to the node and the band is computed from
  // that box.
  if (trend->Get_band_visible())
    LayoutBand(parts);
}

void TrendLayoutPass::LayoutAxisLabels(const TrendParts &parts, const TrendFonts &fonts,
                                       bool synchronising) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendGraph *g = parts.graph;
  if (g == nullptr)
    return;
  const double gx = g->Get_x(), gy = g->Get_y(), gw = g->Get_width(), gh = g->Get_height();
  if (trend->Get_XaxisVisible() && parts.xaxis != nullptr) {
    CSvgNodePgTrendXaxis *axis = parts.xaxis;
    const double xmin = trend->Get_xview_min(), xmax = trend->Get_xview_max();
    const double range = XRange(trend);
    const bool top = axis->Get_position() == kTrendPositionTop;
    // Labels start beyond the tick distance and the scale mark. With the graph's bottom at 250, a
    // tick of 5 and a scale length of 8, the top of a bottom label sits at 263.
    const double reach = axis->Get_tick() + axis->Get_scale_length();
    const double anchor = top ? gy - reach : gy + gh + reach;
    // Without a usable range the loop runs over an empty list, which keeps the division by range
    // below from ever seeing zero. The extremes then stay 0 and the axis node keeps the font sizes
    // of an earlier pass.
    for (double v : HasAxisRange(xmin, range) ? xTicks : std::vector<double>{}) {
      // A flowing chart's first tick may lie below xmin, as its ticks start at a whole step at or
      // below it.
      if (v < xmin || v > xmax)
        continue;
      // Linear mapping: with gx 100, gw 400, xmin 0 and range 200, the value 50 lands at 100 + 50
      // * 400 / 200 = 200.
      const double lx = gx + (v - xmin) * gw / range;
      float w, h;
      auto layout = MeasureTrendText(
          fonts, fonts.xaxis,
          FormatLabelValue(axis->Get_label_format(), v, axis->Get_decimal_point()), w, h);
      // The extremes are updated even while synchronising, and also for a label that is not kept
      // below. The node is written only when the maximum grows, so it ends with the widest label
      // of the pass.
      if (w > wx) {
        wx = w;
        axis->Set_font_width(w);
      }
      if (h > hx) {
        hx = h;
        axis->Set_font_height(h);
      }
      const RectF box = top ? Rect(lx - w / 2, anchor - h, lx + w / 2, anchor)
                            : Rect(lx - w / 2, anchor, lx + w / 2, anchor + h);
      // The layout is moved into the list, so it must not be used after this line.
      if (!synchronising && layout && Finite(box))
        xLabels.push_back({std::move(layout), box});
    }
  }
  if (trend->Get_YaxisVisible() && parts.yaxis != nullptr) {
    CSvgNodePgTrendYaxis *axis = parts.yaxis;
    const double ymin = trend->Get_yview_min(), ymax = trend->Get_yview_max();
    const bool right = axis->Get_position() == kTrendPositionRight;
    const double reach = axis->Get_tick() + axis->Get_scale_length();
    const double anchor = right ? gx + gw + reach : gx - reach;
    for (double v : HasAxisRange(ymin, ymax - ymin) ? yTicks : std::vector<double>{}) {
      if (v < ymin || v > ymax)
        continue;
      // Pixel y grows downwards, so values are measured up from the bottom edge. With gy 50, gh
      // 200 and a view of 0 to 100, the value 25 lands at 250 - 50 = 200.
      const double ly = gy + gh - (v - ymin) * gh / (ymax - ymin);
      float w, h;
      auto layout = MeasureTrendText(
          fonts, fonts.yaxis,
          FormatLabelValue(axis->Get_label_format(), v, axis->Get_decimal_point()), w, h);
      if (w > wy) {
        wy = w;
        axis->Set_font_width(w);
      }
      if (h > hy) {
        hy = h;
        axis->Set_font_height(h);
      }
      // A right axis starts its labels at the anchor and a left axis ends them there, so labels of
      // different widths line up on the side facing the graph.
      const RectF box = right ? Rect(anchor, ly - h / 2, anchor + w, ly + h / 2)
                              : Rect(anchor - w, ly - h / 2, anchor, ly + h / 2);
      if (!synchronising && layout && Finite(box))
        yLabels.push_back({std::move(layout), box});
    }
  }
}

// x is the title's centre while y is its top edge, so only x is tested with half the width. In a
// box from 0 to 400, a title 100 wide at x 30 would start at -20 and is moved to x 50. The right
// and bottom tests run last, so a title larger than the box ends flush with those edges and sticks
// out at the left or top.
void ClampMovedTitle(double &x, double &y, double width, double height, const qm::gfx::RectF &box) {
  const double half = width / 2;
  if (x - half < box.left)
    x = box.left + half;
  if (x + half > box.right)
    x = box.right - half;
  if (y < box.top)
    y = box.top;
  if (y + height > box.bottom)
    y = box.bottom - height;
}

void TrendLayoutPass::AdjustTitle(const TrendParts &parts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendTitle *title = parts.title;
  if (title == nullptr || !trend->Get_TitleVisible())
    return;
  const double tx = trend->Get_x(), ty = trend->Get_y();
  const double right = tx + trend->Get_width(), bottom = ty + trend->Get_height();
  const double w = title->Get_width(), h = title->Get_height(), half = w / 2;
  double x = title->Get_x(), y = title->Get_y();
  // Either flag clamps both coordinates, and both flags are then cleared so the request is applied
  // once.
  if (title->Get_x_flag() || title->Get_y_flag()) {
    ClampMovedTitle(x, y, w, h, {float(tx), float(ty), float(right), float(bottom)});
    title->Set_x_flag(false);
    title->Set_y_flag(false);
  }
  const double widthRatio = trend->Get_width() / trend->Get_oldwidth();
  if (trend->Get_widthflag() && UsableRatio(widthRatio)) {
    // The left edge is scaled, not the centre, and the title keeps its own width. When the chart
    // grows from 400 to 600, a title 100 wide centred at 200 has its left edge go from 150 to 225,
    // so the new centre is 275.
    double left = tx + (x - half - tx) * widthRatio;
    if (left < tx)
      left = tx;
    else if (left + w > right)
      left = right - w;
    x = left + half;
  }
  const double heightRatio = trend->Get_height() / trend->Get_oldheight();
  if (trend->Get_heightflag() && UsableRatio(heightRatio)) {
    double top = ty + (y - ty) * heightRatio;
    if (top < ty)
      top = ty;
    else if (top + h > bottom)
      top = bottom - h;
    y = top;
  }
  title->Set_x(static_cast<float>(x), title->Get_b_x());
  title->Set_y(static_cast<float>(y), title->Get_b_y());
}

void TrendLayoutPass::AdjustGraph(const TrendParts &parts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendGraph *g = parts.graph;
  if (g == nullptr || !trend->Get_GraphVisible())
    return;
  const bool yRight = parts.yaxis != nullptr && parts.yaxis->Get_position() == kTrendPositionRight;
  const bool xTop = parts.xaxis != nullptr && parts.xaxis->Get_position() == kTrendPositionTop;
  const double tx = parts.xaxis ? parts.xaxis->Get_tick() : 0;
  const double ty = parts.yaxis ? parts.yaxis->Get_tick() : 0;
  // The margins rest on this pass's label extremes, so with no measured labels they reflect zero
  // label sizes.
  const TrendMargins m = TrendLabelMargins(yRight, xTop, tx, ty, wx, hx, wy, hy);
  const double left = trend->Get_x(), top = trend->Get_y();
  const double right = left + trend->Get_width(), bottom = top + trend->Get_height();
  double gx = g->Get_x(), gy = g->Get_y(), gw = g->Get_width(), gh = g->Get_height();

  if (g->Get_x_flag() || g->Get_width_flag()) {
    // The left margin is enforced first, so the overflow test and the new width below start from
    // the corrected gx.
    if (gx < left + m.left)
      gx = left + m.left;
    if (gx + gw + m.right > right) {
      // A moved graph keeps its width and shifts left, while a resized one keeps its left edge and
      // gets narrower. With a right limit of 390, gx 100 and gw 350, a move gives gx 40 and a
      // resize gives gw 290. When both flags are set, the move wins.
      if (g->Get_x_flag()) {
        gx = right - m.right - gw;
        g->Set_x_flag(false);
      } else if (g->Get_width_flag()) {
        gw = right - m.right - gx;
        g->Set_width_flag(false);
      }
    }
  }
  if (g->Get_y_flag() || g->Get_height_flag()) {
    if (gy < top + m.top)
      gy = top + m.top;
    if (gy + gh + m.bottom > bottom) {
      if (g->Get_y_flag()) {
        gy = bottom - m.bottom - gh;
        g->Set_y_flag(false);
      } else if (g->Get_height_flag()) {
        gh = bottom - m.bottom - gy;
        g->Set_height_flag(false);
      }
    }
  }
  const double widthRatio = trend->Get_width() / trend->Get_oldwidth();
  if (trend->Get_widthflag() && UsableRatio(widthRatio)) {
    // Both edges are scaled about the chart's left side and the width is what lies between them.
    // At ratio 2 with left 0, gx 50 and gw 300 become 100 and 600. If the margin pushes the left
    // edge to 120, the right edge stays at 700 and the width becomes 580.
    double newLeft = left + (gx - left) * widthRatio;
    const double newRight = left + (gx + gw - left) * widthRatio;
    if (newLeft < left + m.left)
      newLeft = left + m.left;
    gx = newLeft;
    gw = newRight - newLeft;
  }
  const double heightRatio = trend->Get_height() / trend->Get_oldheight();
  if (trend->Get_heightflag() && UsableRatio(heightRatio)) {
    double newTop = top + (gy - top) * heightRatio;
    const double newBottom = top + (gy + gh - top) * heightRatio;
    if (newTop < top + m.top)
      newTop = top + m.top;
    gy = newTop;
    gh = newBottom - newTop;
  }
  g->Set_x(gx, g->Get_b_x());
  g->Set_y(gy, g->Get_b_y());
  g->Set_width(gw, g->Get_b_width());
  g->Set_height(gh, g->Get_b_height());
}

void TrendLayoutPass::LayoutTitle(const TrendParts &parts, const TrendFonts &fonts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendTitle *title = parts.title;
  titleShown = false;
  // Compares the size stored on the node, before this pass's text is measured. A chart too small
  // for it leaves titleShown false and titleBox empty.
  if (title == nullptr || trend->Get_width() < title->Get_width() ||
      trend->Get_height() < title->Get_height())
    return;
  titleShown = true;
  float w, h;
  titleLayout = MeasureTrendText(fonts, fonts.title, CString(title->Get_title()), w, h);
  title->SetTextHeight(h);
  const TrendGap gap = title->Get_gap();
  const double x = title->Get_x(), y = title->Get_y();
  // The text is centred on x but hangs down from y, and the gaps widen the box around it. A text
  // 80 wide at x 200 with side gaps of 5 gives a box from 155 to 245.
  titleBox = Rect(x - w / 2 - gap.left, y - gap.top, x + w / 2 + gap.right, y + h + gap.bottom);
  const float boxWidth = titleBox.right - titleBox.left;
  const float boxHeight = titleBox.bottom - titleBox.top;
  // The stored size only grows: a width of 60 becomes 90 for a box 90 wide, while 120 stays as it
  // is. A shorter text therefore does not shrink the title node.
  if (title->Get_width() < boxWidth)
    title->Set_width(boxWidth, title->Get_b_width());
  if (title->Get_height() < boxHeight)
    title->Set_height(boxHeight, title->Get_b_height());
}

void TrendLayoutPass::LayoutLegend(const TrendParts &parts,
                                   const std::vector<CSvgNodePgTrendSeries *> &series,
                                   const TrendFonts &fonts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendLegend *legend = parts.legend;
  if (legend == nullptr || series.empty())
    return;
  const double titleHeight = parts.title ? parts.title->Get_height() : 0;
  const double tw = trend->Get_width(), th = trend->Get_height();
  // The legend's size here is the one on the node before this pass computes a new one at the end.
  // A stored width of 200 needs a chart at least 210 wide. On this early return the node and
  // legendBox are left as they were.
  if (legend->Get_width() + 10 > tw || legend->Get_height() + titleHeight + 20 > th) {
    legendShown = false;
    return;
  }
  legendShown = true;
  const int format = legend->Get_current_value_type();
  const int decimals = legend->Get_current_value_decimal_point();
  auto measure = [&](const CString &text, float &widest, float &tallest) {
    float w, h;
    MeasureTrendText(fonts, fonts.legend, text, w, h);
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
  };
  for (CSvgNodePgTrendSeries *s : series) {
    measure(CString(s->Get_id()), nameWidth, nameHeight);
    measure(FormatLabelValue(format, s->Get_current_value(), decimals), valueWidth, valueHeight);
  }
  // The limits of the y view are measured along with the current values, so the value column has
  // room for them and changes width less as values move between them.
  measure(FormatLabelValue(format, trend->Get_yview_max(), decimals), valueWidth, valueHeight);
  measure(FormatLabelValue(format, trend->Get_yview_min(), decimals), valueWidth, valueHeight);

  const double symbol = legend->Get_symbol_size();
  // A row is as tall as its tallest item, so with a symbol of 10 and texts 16 and 14 high it is
  // 16.
  const double rowHeight = std::max({symbol, double{nameHeight}, double{valueHeight}});
  const double entry = nameWidth + valueWidth + symbol + legend->Get_gap_symbol_text() +
                       legend->Get_gap_text_currentvalue();
  const TrendGap gap = legend->Get_gap();
  const LegendGaps gaps{
      gap.left, gap.right, gap.top, gap.bottom, legend->Get_gap_row(), legend->Get_gap_series()};
  const int position = legend->Get_position();
  const bool across = position == kTrendPositionTop || position == kTrendPositionBottom;
  // A legend across the top or bottom is limited by the chart's width, the others by the height
  // left under the title. The 30 covers the 20 kept below the title in belowTitle and 10 more.
  legendGrid = FitLegendGrid(across, static_cast<int>(series.size()), entry, rowHeight, gaps,
                             across ? tw : th - titleHeight - 30);
  const int c = legendGrid.columns, r = legendGrid.rows;
  // Gaps lie only between entries, hence c - 1 of them. Three columns of 120 with a series gap of
  // 10 and side gaps of 5 give 360 + 20 + 10 = 390.
  const double q = c * entry + (c - 1) * gaps.series + gaps.left + gaps.right;
  const double p = (r - 1) * gaps.row + r * rowHeight + gaps.top + gaps.bottom;
  const double left = trend->Get_x(), top = trend->Get_y();
  const double belowTitle = top + titleHeight + 20;
  double x, y;
  switch (position) {
  case kTrendPositionLeftTop:
    x = left + 10;
    y = belowTitle;
    break;
  case kTrendPositionRightTop:
    x = left + tw - q - 10;
    y = belowTitle;
    break;
  case kTrendPositionLeft:
  case kTrendPositionRight:
    x = position == kTrendPositionLeft ? left + 10 : left + tw - q - 10;
    // Centred vertically with an offset of 10, but never above belowTitle. With top 0, th 300 and
    // p 100 the centred y is 110, and a title 100 high pushes it down to 120.
    y = std::max(top + 10 + (th - p) / 2, belowTitle);
    break;
  case kTrendPositionTop:
    x = left + (tw - q) / 2;
    y = trend->Get_TitleVisible() ? belowTitle : top + 10;
    break;
  default: // bottom
    x = left + (tw - q) / 2;
    y = top + th - p - 5;
    break;
  }
  // The custom offset is added after placement and is not limited to the chart, so a large one can
  // move the legend beyond the frame.
  x += legend->Get_custom_x();
  y += legend->Get_custom_y();
  // The stored width and height are what the size test at the top of this method reads in the next
  // pass.
  legend->Set_x(static_cast<float>(x), legend->Get_b_x());
  legend->Set_y(static_cast<float>(y), legend->Get_b_y());
  legend->Set_width(static_cast<float>(q), legend->Get_b_width());
  legend->Set_height(static_cast<float>(p), legend->Get_b_height());
  legendBox = Rect(x, y, x + q, y + p);
}

void TrendLayoutPass::LayoutXAxis(const TrendParts &parts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendGraph *g = parts.graph;
  CSvgNodePgTrendXaxis *axis = parts.xaxis;
  if (g == nullptr || axis == nullptr)
    return;
  const double gx = g->Get_x(), gy = g->Get_y(), gr = gx + g->Get_width();
  const double gb = gy + g->Get_height();
  const bool top = axis->Get_position() == kTrendPositionTop;
  const double tx = axis->Get_tick();
  const double m = axis->Get_mainscale() ? axis->Get_scale_length() : 0;
  const double lineY = top ? gy : gb;
  // The axis line is the first entry, pushed even when the axis has no range, and the scale marks
  // follow it.
  xAxisPath.push_back({At(gx, lineY), At(gr, lineY)});
  const double xmin = trend->Get_xview_min(), xmax = trend->Get_xview_max();
  const double range = XRange(trend);
  if (HasAxisRange(xmin, range))
    for (double v : xTicks) {
      if (v < xmin || v > xmax)
        continue;
      const double x = gx + (v - xmin) * g->Get_width() / range;
      // Marks begin a tick's distance outside the graph and point away from it. With the bottom
      // edge at 250, a tick of 5 and a scale length of 8, a mark runs from 255 to 263.
      const double from = top ? gy - tx : gb + tx;
      const double to = top ? from - m : from + m;
      xAxisPath.push_back({At(x, from), At(x, to)});
    }
  // Labels are centred on their ticks, so one at either end of the graph can stick out by half its
  // width, which is why wx / 2 is added on both sides. LayoutGraph later uses the height of this
  // area.
  xLabelArea = top ? Rect(gx - wx / 2, gy - tx - 1.3 * hx, gr + wx / 2, gy)
                   : Rect(gx - wx / 2, gb, gr + wx / 2, gb + tx + 1.3 * hx);
}

void TrendLayoutPass::LayoutYAxis(const TrendParts &parts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendGraph *g = parts.graph;
  CSvgNodePgTrendYaxis *axis = parts.yaxis;
  if (g == nullptr || axis == nullptr)
    return;
  const double gx = g->Get_x(), gy = g->Get_y(), gr = gx + g->Get_width();
  const double gb = gy + g->Get_height();
  const bool right = axis->Get_position() == kTrendPositionRight;
  const double lineX = right ? gr : gx;
  // Signs flip with the side so that marks point away from the graph. On a left axis at 100 with a
  // tick of 5 and a scale length of 8, inner is 95 and outer 87.
  const double inner = right ? gr + axis->Get_tick() : gx - axis->Get_tick();
  const double outer = right ? inner + axis->Get_scale_length() : inner - axis->Get_scale_length();
  yAxisPath.push_back({At(lineX, gy), At(lineX, gb)});
  const double ymin = trend->Get_yview_min(), ymax = trend->Get_yview_max();
  if (axis->Get_mainscale() && HasAxisRange(ymin, ymax - ymin))
    for (double v : yTicks) {
      if (v < ymin || v > ymax)
        continue;
      const double y = gb - (v - ymin) * g->Get_height() / (ymax - ymin);
      yAxisPath.push_back({At(inner, y), At(outer, y)});
    }
  yLabelArea = right ? Rect(lineX, gy - hy / 2, inner + 1.2 * wy, gb + hy / 2)
                     : Rect(inner - 1.2 * wy, gy - hy / 2, lineX, gb + hy / 2);
}

void TrendLayoutPass::LayoutGraph(const TrendParts &parts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendGraph *g = parts.graph;
  if (g == nullptr)
    return;
  // Set before any range is checked, so a graph without a usable y range still counts as laid out
  // and its series as drawable.
  graphLaidOut = xaxisLaidOut = yaxisLaidOut = seriesDrawable = true;
  double gx = g->Get_x(), gy = g->Get_y(), gw = g->Get_width(), gh = g->Get_height();
  // Makes room once for a title that was just switched on, then clears the flag, as a second run
  // would shrink the graph again. A title 30 high moves the top down by 50 and takes 50 off the
  // height, so the bottom edge stays put.
  if (trend->Get_Titleflag() && trend->Get_TitleVisible()) {
    const double titleHeight = parts.title ? parts.title->Get_height() : 0;
    gy += titleHeight + 20;
    gh -= titleHeight + 20;
    trend->Set_Titleflag(false);
  }
  if (trend->Get_Xaxisflag() && trend->Get_XaxisVisible()) {
    // Half the widest label is kept free on each side, and the height of the label area, set
    // earlier by LayoutXAxis, is taken from the graph.
    gx += wx / 2;
    gw -= wx;
    gh -= xLabelArea.bottom - xLabelArea.top;
    trend->Set_Xaxisflag(false);
  }
  if (trend->Get_Yaxisflag() && trend->Get_YaxisVisible()) {
    // The full label width is taken from the left, and half a label's height from the top for the
    // label centred on the highest tick. The right and bottom edges do not move.
    gx += wy;
    gy += hy / 2;
    gw -= wy;
    gh -= hy / 2;
    trend->Set_Yaxisflag(false);
  }
  g->Set_x(gx, g->Get_b_x());
  g->Set_y(gy, g->Get_b_y());
  g->Set_width(gw, g->Get_b_width());
  g->Set_height(gh, g->Get_b_height());
  const double gr = gx + gw, gb = gy + gh;
  graph = Rect(gx, gy, gr, gb);

  const double xmin = trend->Get_xview_min(), xmax = trend->Get_xview_max();
  const double range = XRange(trend);
  if (trend->Get_graph_xaxis_visible() && HasAxisRange(xmin, range))
    for (double v : xTicks)
      if (v > xmin && v < xmax) {
        const double x = gx + (v - xmin) * gw / range;
        grid.push_back({At(x, gy), At(x, gb)});
      }
  const double ymin = trend->Get_yview_min(), ymax = trend->Get_yview_max();
  // Horizontal grid lines and the zero line both divide by the y span, so neither is added without
  // a usable one. Vertical lines are already in the list by now.
  if (!HasAxisRange(ymin, ymax - ymin))
    return;
  if (trend->Get_graph_yaxis_visible())
    for (double v : yTicks)
      if (v > ymin && v < ymax) {
        const double y = gb - (v - ymin) * gh / (ymax - ymin);
        grid.push_back({At(gx, y), At(gr, y)});
      }
  // The y position of the value 0, added last and regardless of the grid line setting. For a view
  // from -50 to 150 in a graph 200 high, it lies 200 * 150 / 200 = 150 below the top.
  const double zero = gy + gh * ymax / (ymax - ymin);
  // Tested as a float because a very small span can give a finite double that no longer fits one.
  if (std::isfinite(static_cast<float>(zero)))
    grid.push_back({At(gx, zero), At(gr, zero)});
}

void TrendLayoutPass::LayoutBand(const TrendParts &parts) {
  CSvgNodePgTrend *trend = parts.trend;
  CSvgNodePgTrendGraph *g = parts.graph;
  BandLines lines;
  // Run has already reset bandShown and both rectangles, so returning here leaves the band hidden
  // and empty.
  if (g == nullptr ||
      !TrendBandLines(g->Get_y(), g->Get_height(), trend->Get_yview_min(), trend->Get_yview_max(),
                      trend->Get_highlimit_band(), trend->Get_lowlimit_band(), lines))
    return;
  const double gx = g->Get_x(), gr = gx + g->Get_width();
  highBand = Rect(gx, g->Get_y(), gr, lines.high);
  lowBand = Rect(gx, lines.low, gr, g->Get_y() + g->Get_height());
  // Both parts must be finite, so one unusable limit hides the whole band.
  bandShown = Finite(highBand) && Finite(lowBand);
}
