// Editing of a trend chart's parts in edit mode: selecting a part by a click, its outline and
// handles, resizing and moving the graph, the title and the legend, and resizing the whole
// chart. Every step works from the boxes kept at the press and writes into the trend nodes;
// the next layout places the parts from them.
#include "sdk/render2d/QmrTrend.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendAxis.h"
#include "sdk/svg/SvgNodePgTrendGraph.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <algorithm>
#include <cmath>

namespace {

// The flattening tolerance handed to the fill and stroke hit tests alike.
constexpr float kTolerance = 0.25f;

// The geometry stays in its own units and the matrix brings it to the view, so callers pass the
// view point as it is. A missing geometry or a failed test counts as a miss.
bool Fills(const std::shared_ptr<gfx::Geometry> &g, gfx::Point2F p, const gfx::Matrix3x2 &m) {
  bool inside = false;
  return g != nullptr && g->FillContainsPoint(p, &m, kTolerance, inside) == gfx::Result::Ok &&
         inside;
}

// The centre of each handle on a box, codes 21 to 28 in order.
void HandleCentres(const gfx::RectF &b, gfx::Point2F out[8]) {
  // Corners take entries 0 to 3 and side middles 4 to 7, so a part with corner handles alone uses
  // the first four. For a box from (10, 20) to (110, 70), w is 50 and h 25: entry 5 is (60, 20)
  // and entry 6 is (110, 45).
  const float w = std::fabs(b.right - b.left) / 2, h = std::fabs(b.bottom - b.top) / 2;
  out[0] = {b.left, b.top};
  out[1] = {b.right, b.top};
  out[2] = {b.left, b.bottom};
  out[3] = {b.right, b.bottom};
  out[4] = {b.left, b.top + h};
  out[5] = {b.left + w, b.top};
  out[6] = {b.right, b.top + h};
  out[7] = {b.left + w, b.bottom};
}

// How far within a box of the trend the parts keep from its edges for the axis labels.
struct AxisRoom {
  bool yRight = false, xTop = false;
  double tx = 0, ty = 0, sy = 0;
};

// A missing axis counts as standing at the left or the bottom with zero lengths, so callers can
// add the lengths without asking whether the axis exists.
AxisRoom RoomOf(const TrendParts &parts) {
  AxisRoom r;
  r.yRight = parts.yaxis != nullptr && parts.yaxis->Get_position() == kTrendPositionRight;
  r.xTop = parts.xaxis != nullptr && parts.xaxis->Get_position() == kTrendPositionTop;
  r.tx = parts.xaxis != nullptr ? parts.xaxis->Get_tick() : 0;
  r.ty = parts.yaxis != nullptr ? parts.yaxis->Get_tick() : 0;
  r.sy = parts.yaxis != nullptr ? parts.yaxis->Get_scale_length() : 0;
  return r;
}

// The part's box at the press resized by a drag of handle code (21 to 28, in the order of
// HandleCentres): the side away from the handle stays, a corner handle moves two sides and a
// side's middle one. The sides may cross. A box without width or height gives zero
// coordinates rather than a division by zero.
gfx::RectF ResizedPartBox(const gfx::RectF &b0, int code, gfx::Point2F delta) {
  // Both axes are handled alike: a scale about the side that stays. For a box from (10, 20) to
  // (110, 70), code 22 and a drag of (20, -5), sx is 1.2 about x 10 and sy is 1.1 about y 70,
  // which gives (10, 15) to (130, 70).
  const float w0 = b0.right - b0.left, h0 = b0.bottom - b0.top;
  float dx = delta.x, dy = delta.y;
  if (code == 26 || code == 28)
    dx = 0;
  if (code == 25 || code == 27)
    dy = 0;
  // Scale and anchor of each axis: the side away from the handle stays.
  float sx = 1, ax = b0.left, sy = 1, ay = b0.top;
  // A left handle dragged to the right makes the box narrower, hence the minus; a right handle
  // makes it wider. With width 100 and dx 130 a left handle gives sx -0.3, and the left side ends
  // up 30 beyond the right one.
  switch (code) {
  case 21:
  case 23:
  case 25:
    sx = (w0 - dx) / w0;
    ax = b0.right;
    break;
  case 22:
  case 24:
  case 27:
    sx = (w0 + dx) / w0;
    ax = b0.left;
    break;
  // The handles in the middle of the top and bottom keep sx at 1, so the horizontal sides come out
  // as they were.
  default:
    break;
  }
  switch (code) {
  case 21:
  case 22:
  case 26:
    sy = (h0 - dy) / h0;
    ay = b0.bottom;
    break;
  case 23:
  case 24:
  case 28:
    sy = (h0 + dy) / h0;
    ay = b0.top;
    break;
  default:
    break;
  }
  // With no extent the scale above may be infinite or not a number, as float division does not
  // stop the program; the test keeps it out of the result. The other axis still gets its proper
  // values.
  return {w0 == 0 ? 0 : (b0.left - ax) * sx + ax, h0 == 0 ? 0 : (b0.top - ay) * sy + ay,
          w0 == 0 ? 0 : (b0.right - ax) * sx + ax, h0 == 0 ? 0 : (b0.bottom - ay) * sy + ay};
}

// The legend written at the box with its sides in order: a far side past the trend's is
// pulled back to it, else a near side below zero is raised to zero.
void PlaceLegend(const CSvgNodePgTrend &trend, CSvgNodePgTrendLegend &legend,
                 const gfx::RectF &box) {
  // ResizedPartBox may hand over crossed sides, so the smaller one becomes the origin: left 140
  // and right 110 give x 110 and width 30. A legend dragged through itself therefore flips over.
  float width = std::fabs(box.right - box.left), height = std::fabs(box.bottom - box.top);
  float x = std::min(box.left, box.right), y = std::min(box.top, box.bottom);
  const float trendRight = float(trend.Get_x() + trend.Get_width());
  const float trendBottom = float(trend.Get_y() + trend.Get_height());
  // The far side is cut rather than the legend moved: with the trend ending at 140, x 100 and
  // width 60 become width 40.
  if (x + width > trendRight)
    width = trendRight - x;
  else if (x < 0)
    x = 0;
  if (y + height > trendBottom)
    height = trendBottom - y;
  else if (y < 0)
    y = 0;
  legend.Set_x(x, true);
  legend.Set_y(y, true);
  legend.Set_width(width, true);
  legend.Set_height(height, true);
}

// The graph written at the box less the layout's room for the axis labels; sides that the
// room makes cross give no extent, at the side that the handle (code) moved.
void PlaceGraph(CSvgNodePgTrend *trend, const TrendLayoutPass &layout, int code,
                const gfx::RectF &box) {
  // The parts are looked up again from the trend, because the room depends on where the axes stand
  // and how long their ticks are now.
  const TrendParts parts = FindTrendParts(trend);
  const AxisRoom room = RoomOf(parts);
  // With a tick of 5, a scale length of 10 and wy 30 this comes to 5 + 10 + 33 = 48.
  const double labels = room.ty + room.sy + 1.1 * layout.wy;
  const double xArea = layout.xLabelArea.bottom - layout.xLabelArea.top;
  // The side that carries the y axis gets the larger of its label room and half of wx; the
  // opposite side gets half of wx alone. The x axis shares out top and bottom in the same way.
  const double leftMargin = room.yRight ? layout.wx / 2 : std::max(labels, layout.wx / 2);
  const double rightMargin = room.yRight ? std::max(labels, layout.wx / 2) : layout.wx / 2;
  const double topMargin = room.xTop ? std::max(xArea, layout.hy / 2) : layout.hy / 2;
  const double bottomMargin = room.xTop ? layout.hy / 2 : std::max(xArea, layout.hy / 2);
  const gfx::RectF &f = layout.frame;
  // Each side is limited on its own, so the side that was not dragged may move too if it stands in
  // the margin. With the frame's left at 0 and a margin of 48, a box starting at 30 is written
  // from 48.
  const double l = std::max<double>(box.left, f.left + leftMargin);
  const double r = std::min<double>(box.right, f.right - rightMargin);
  const double t = std::max<double>(box.top, f.top + topMargin);
  const double b = std::min<double>(box.bottom, f.bottom - bottomMargin);
  double gx = l, gw = r - l, gy = t, gh = b - t;
  // Crossed sides collapse here, unlike those of the legend, which flip. With l 150 and r 120, a
  // left handle gives width 0 at x 120 and any other handle width 0 at x 150.
  if (l > r) {
    gw = 0;
    gx = (code == 21 || code == 23 || code == 25) ? r : l;
  }
  if (t > b) {
    gh = 0;
    gy = (code == 21 || code == 22 || code == 25 || code == 26) ? b : t;
  }
  CSvgNodePgTrendGraph *graph = parts.graph;
  // Without a graph node the drag writes nothing.
  if (graph != nullptr) {
    graph->Set_x(gx, true);
    graph->Set_y(gy, true);
    graph->Set_width(gw, true);
    graph->Set_height(gh, true);
  }
}

// A closed outline through four view points.
std::shared_ptr<gfx::PathGeometry> Outline(const gfx::Factory &factory, const gfx::Point2F p[4]) {
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  // A geometry is written through its sink and can be used only after the sink has closed, so the
  // path is returned when that succeeds and null on any failure. Callers skip the drawing on null.
  if (factory.CreatePathGeometry(path) != gfx::Result::Ok || path->Open(sink) != gfx::Result::Ok)
    return nullptr;
  sink->BeginFigure(p[0], gfx::FigureBegin::Filled);
  for (int i = 1; i < 4; ++i)
    sink->AddLine(p[i]);
  sink->EndFigure(gfx::FigureEnd::Closed);
  return sink->Close() == gfx::Result::Ok ? path : nullptr;
}

} // namespace

// The boxes come from the latest layout, so an outline follows its part as it is dragged. A type
// without a box there, such as a series, falls back on the box stored last, and no part gives an
// empty box.
gfx::RectF CQmrTrend::PartBox(CSvgNodeBase *part) const {
  if (part == nullptr)
    return {};
  switch (part->Get_pg_type()) {
  case DEF_NODE_PG_TRENDTITLE:
    return m_layout.titleBox;
  case DEF_NODE_PG_TRENDLEGEND:
    return m_layout.legendBox;
  case DEF_NODE_PG_TRENDXAXIS:
    return m_layout.xLabelArea;
  case DEF_NODE_PG_TRENDYAXIS:
    return m_layout.yLabelArea;
  case DEF_NODE_PG_TRENDGRAPH:
    return m_layout.graph;
  default:
    return selectedPartBox;
  }
}

bool CQmrTrend::HitTest(gfx::Point2F viewPoint) const {
  return Fills(m_frameGeometry, viewPoint, renderTransform);
}

// MoveElement adds its delta to these values and not to the current ones, so repeated moves in one
// drag do not add up. The translation is kept for the case where no part is selected and the whole
// chart moves.
void CQmrTrend::SaveStartBoxes() {
  startFrame = m_layout.frame;
  startTitle = m_layout.titleBox;
  startLegend = m_layout.legendBox;
  startGraph = m_layout.graph;
  CSvgNodePgTrend *trend = Trend();
  startTranslation = {trend->Get_pg_xtranslate(), trend->Get_pg_ytranslate()};
}

// Tries the parts in a fixed order and takes the first hit: title, legend, x axis, y axis, series
// lines, then the graph. The graph comes last because its area would otherwise swallow clicks on
// the lines drawn across it.
bool CQmrTrend::HitTestPart(gfx::Point2F p) {
  CSvgNodePgTrend *trend = Trend();
  // Every miss leaves through here, so the two flags and the trend's selected part are reset
  // together.
  const auto clear = [this, trend] {
    partSelected = partClickedAgain = false;
    trend->Set_TrendComponent_Node(nullptr);
    return false;
  };
  if (engine == nullptr)
    return clear();
  // A part can be picked only while this chart is the sole selected node; an empty selection fails
  // the search as well.
  const std::vector<CSvgNodeBase *> &selection = engine->GetSelection();
  if (selection.size() > 1 ||
      std::find(selection.begin(), selection.end(), node) == selection.end())
    return clear();
  const TrendParts parts = FindTrendParts(trend);
  CSvgNodeBase *hit = nullptr;
  if (trend->Get_TitleVisible() && Fills(m_titleGeometry, p, renderTransform))
    hit = parts.title;
  else if (trend->Get_LegendVisible() && Fills(m_legendGeometry, p, renderTransform))
    hit = parts.legend;
  else if (trend->Get_XaxisVisible() && Fills(m_xArea, p, renderTransform))
    hit = parts.xaxis;
  else if (trend->Get_YaxisVisible() && Fills(m_yArea, p, renderTransform))
    hit = parts.yaxis;
  if (hit == nullptr) {
    // Divided by the zoom so that the reach around a thin line does not grow on screen: at zoom 2
    // the width is 5, or 2.5 to either side of the line.
    const float width = 10 / engine->GetZoomX();
    for (const auto &series : m_series) {
      const gfx::Matrix3x2 &m = series->renderTransform;
      const auto &line = series->GetLineGeometry();
      bool on = false;
      // A series without a line, or with a matrix that cannot be inverted, is passed over. Of
      // lines that overlap, the first in the list wins.
      if (line != nullptr && m.IsInvertible() &&
          line->StrokeContainsPoint(p, width, nullptr, &m, kTolerance, on) == gfx::Result::Ok &&
          on) {
        hit = series->node;
        break;
      }
    }
  }
  if (hit == nullptr && trend->Get_GraphVisible() && Fills(m_graphGeometry, p, renderTransform))
    hit = parts.graph;
  if (hit == nullptr)
    return clear();
  trend->Set_TrendComponent_Node(hit);
  // A series has no box in the layout, so the box stored last is left alone.
  if (hit->Get_pg_type() != DEF_NODE_PG_TRENDSERIES)
    selectedPartBox = PartBox(hit);
  // The old flag must be read before it is set below. The first hit leaves "again" false and the
  // next one makes it true, even when that one lands on a different part.
  partClickedAgain = partSelected;
  partSelected = true;
  return true;
}

// Returns false for a selected series alone; with no part, or nothing to draw on, it returns true
// without drawing.
bool CQmrTrend::DrawSelectionHandles(gfx::SolidColorBrush &brush, float handleSize) {
  CSvgNodeBase *part = Trend()->Get_TrendComponent_Node();
  if (part == nullptr)
    return true;
  const int type = part->Get_pg_type();
  if (type == DEF_NODE_PG_TRENDSERIES)
    return false;
  if (target == nullptr || factory == nullptr || engine == nullptr)
    return true;
  std::unique_ptr<gfx::SolidColorBrush> red;
  // If this brush cannot be made, the highlight of the hit handle is left out and the rest is
  // still drawn.
  target->CreateSolidColorBrush({1, 0, 0, 0.6f}, 1, red);
  gfx::StrokeStyleProperties props;
  props.dashStyle = gfx::DashStyle::Custom;
  const float dashes[2] = {2, 2};
  std::unique_ptr<gfx::StrokeStyle> dashed;
  factory->CreateStrokeStyle(props, dashes, 2, dashed);
  // The points below are already transformed to the view, so the target must not transform them a
  // second time.
  target->SetTransform(gfx::Matrix3x2());
  const gfx::RectF box = PartBox(part);
  // The offset is added after the transform, which keeps the gap between part and outline at 3
  // view units at any zoom.
  const auto pushed = [this](float x, float y, float ox, float oy) {
    const gfx::Point2F v = renderTransform.TransformPoint({x, y});
    return gfx::Point2F{v.x + ox, v.y + oy};
  };
  const gfx::Point2F corners[4] = {
      pushed(box.left, box.top, -3, -3), pushed(box.right, box.top, 3, -3),
      pushed(box.right, box.bottom, 3, 3), pushed(box.left, box.bottom, -3, 3)};
  if (auto outline = Outline(*factory, corners))
    target->DrawGeometry(*outline, brush, 2, dashed.get());
  // Cleared before the legend returns and before fewer than eight handles are set; HitTestElement
  // would otherwise still find those of the part selected earlier.
  std::fill(elementHandleShown, elementHandleShown + 8, false);
  // A legend shows its outline only: it has no handles to hit.
  if (type == DEF_NODE_PG_TRENDLEGEND)
    return true;
  const auto *g = NodeCast<CSvgNodeGbase>(part);
  const float zoom = engine->GetZoomX();
  // Undoes the part's scale and the zoom, as the handle is stored in chart units and transformed
  // again for drawing: a handleSize of 4 at scale 2 and zoom 1 becomes 2.
  const float kx = handleSize / ((g != nullptr ? g->Get_pg_xscale() : 1) * zoom);
  const float ky = handleSize / ((g != nullptr ? g->Get_pg_yscale() : 1) * zoom);
  gfx::Point2F centres[8];
  HandleCentres(box, centres);
  // The graph can be dragged by its sides as well; the other parts show the four corners, which
  // come first in the array.
  const int count = type == DEF_NODE_PG_TRENDGRAPH ? 8 : 4;
  for (int i = 0; i < count; ++i) {
    const gfx::Point2F c = centres[i];
    gfx::RectF r{c.x - kx, c.y - ky, c.x + kx, c.y + ky};
    // A negative scale makes kx or ky negative and turns the rectangle round. HitTestElement
    // compares against ordered sides, so they are put in order before being stored.
    if (r.left > r.right)
      std::swap(r.left, r.right);
    if (r.top > r.bottom)
      std::swap(r.top, r.bottom);
    // Stored in chart units and before the figure is made, so the handle can be hit even if its
    // drawing fails.
    elementHandles[i] = r;
    elementHandleShown[i] = true;
    const gfx::Point2F view[4] = {renderTransform.TransformPoint({r.left, r.top}),
                                  renderTransform.TransformPoint({r.right, r.top}),
                                  renderTransform.TransformPoint({r.right, r.bottom}),
                                  renderTransform.TransformPoint({r.left, r.bottom})};
    auto figure = Outline(*factory, view);
    if (figure == nullptr)
      continue;
    target->DrawGeometry(*figure, brush, 1.5f);
    if (red != nullptr && engine->GetHitHandle() == kHandleFirst + i &&
        engine->GetHandleNode() == node)
      target->FillGeometry(*figure, *red);
  }
  return true;
}

// The point is in the chart's own units, those of elementHandles, and not in view units as for
// HitTestPart. Edges count as inside, the lowest index wins where handles overlap, and -1 means no
// handle.
int CQmrTrend::HitTestElement(gfx::Point2F p) const {
  const auto within = [](float outside) { return outside > 0 && outside < 1; };
  for (int i = 0; i < 8; ++i) {
    if (!elementHandleShown[i])
      continue;
    const gfx::RectF &r = elementHandles[i];
    if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom)
      return kHandleFirst + i;
    const bool thin = r.right - r.left <= 1.5f || r.bottom - r.top <= 1.5f;
    if (thin && (within(r.left - p.x) || within(p.x - r.right)) &&
        (within(r.top - p.y) || within(p.y - r.bottom)))
      return kHandleFirst + i;
  }
  return -1;
}

// Resizes from selectedPartBox, which is not changed here, so delta has to be the whole way from
// the press and a repeated call does not compound. False means that there was no part or no
// engine.
bool CQmrTrend::DragElement(gfx::Point2F delta) {
  CSvgNodePgTrend *trend = Trend();
  CSvgNodeBase *part = trend->Get_TrendComponent_Node();
  if (part == nullptr || engine == nullptr)
    return false;
  const int code = engine->GetHitHandle();
  const gfx::RectF box = ResizedPartBox(selectedPartBox, code, delta);
  // The tracker takes the box before any limits, clockwise from the top left, so it follows the
  // pointer while the legend or graph stops at its bounds. For other part types the tracker is all
  // that changes.
  dragTracker[0] = {box.left, box.top};
  dragTracker[1] = {box.right, box.top};
  dragTracker[2] = {box.right, box.bottom};
  dragTracker[3] = {box.left, box.bottom};
  const int type = part->Get_pg_type();
  if (type == DEF_NODE_PG_TRENDLEGEND)
    PlaceLegend(*trend, *static_cast<CSvgNodePgTrendLegend *>(part), box);
  else if (type == DEF_NODE_PG_TRENDGRAPH)
    PlaceGraph(trend, m_layout, code, box);
  return true;
}

void CQmrTrend::MoveElement(gfx::Point2F delta, bool setMark) {
  CSvgNodePgTrend *trend = Trend();
  CSvgNodeBase *part = trend->Get_TrendComponent_Node();
  // With no part selected the whole chart moves: its translation changes while its x and y, and
  // those of its parts, stay.
  if (part == nullptr) {
    trend->Set_pg_xtranslate(startTranslation.x + delta.x, setMark);
    trend->Set_pg_ytranslate(startTranslation.y + delta.y, setMark);
    return;
  }
  const gfx::RectF box{float(trend->Get_x()), float(trend->Get_y()),
                       float(trend->Get_x() + trend->Get_width()),
                       float(trend->Get_y() + trend->Get_height())};
  const TrendParts parts = FindTrendParts(trend);
  // Only the title and the graph are moved; with another part selected nothing is written.
  const int type = part->Get_pg_type();
  if (type == DEF_NODE_PG_TRENDTITLE && parts.title != nullptr) {
    CSvgNodePgTrendTitle *title = parts.title;
    // The title node's x is its middle while its y is its top, so half the width is added: left
    // 40, a drag of 10 and width 60 give x 80. Both go through ClampMovedTitle before they are
    // written.
    double x = startTitle.left + delta.x + title->Get_width() / 2.0;
    double y = startTitle.top + delta.y;
    ClampMovedTitle(x, y, title->Get_width(), title->Get_height(), box);
    title->Set_x(float(x), setMark);
    title->Set_y(float(y), setMark);
  } else if (type == DEF_NODE_PG_TRENDGRAPH && parts.graph != nullptr) {
    CSvgNodePgTrendGraph *graph = parts.graph;
    const AxisRoom room = RoomOf(parts);
    const bool xShown = trend->Get_XaxisVisible(), yShown = trend->Get_YaxisVisible();
    const double gw = graph->Get_width(), gh = graph->Get_height();
    double gx = startGraph.left + delta.x, gy = startGraph.top + delta.y;
    // The least room on each side, then the graph pushed back inside.
    double before = 0, after = 0, above = 0, below = 0;
    // With a tick of 5, a scale length of 10 and wy 30 this is 5 + 10 + 33 = 48 when the x axis
    // shows, and 5 + 36 = 41 when it is hidden.
    const double yLabels =
        xShown ? room.ty + room.sy + 1.1 * m_layout.wy : room.ty + 1.2 * m_layout.wy;
    const double xLabels = room.tx + 1.3 * m_layout.hx;
    // A shown y axis takes its label room on its own side. If only the x axis shows, both sides
    // keep half of wx, and with neither axis the graph may touch the chart's edges.
    if (yShown) {
      before = room.yRight ? m_layout.wx / 2 : yLabels;
      after = room.yRight ? yLabels : m_layout.wx / 2;
    } else if (xShown) {
      before = after = m_layout.wx / 2;
    }
    if (xShown) {
      above = room.xTop ? xLabels : m_layout.hy / 2;
      below = room.xTop ? m_layout.hy / 2 : xLabels;
    } else if (yShown) {
      above = below = m_layout.hy / 2;
    }
    // The size is kept and the position gives way. In a box from 0 to 200 with 48 before and 10
    // after, a graph 100 wide dragged to 120 would need 230, so it goes back to 90. The right side
    // is tested last and so decides when the graph is too wide for both.
    gx = std::max<double>(gx, box.left + before);
    if (gx + gw + after > box.right)
      gx = box.right - after - gw;
    gy = std::max<double>(gy, box.top + above);
    if (gy + gh + below > box.bottom)
      gy = box.bottom - below - gh;
    graph->Set_x(gx, setMark);
    graph->Set_y(gy, setMark);
  }
}

// Gives the chart a new box and lets the graph keep its distances to the frame, so the room for
// the labels does not scale. The corners run clockwise from the top left.
void CQmrTrend::ResizeToRect(const gfx::Point2F corners[4], const gfx::Point2F tracker[4],
                             bool setMark) {
  CSvgNodePgTrend *trend = Trend();
  const TrendParts parts = FindTrendParts(trend);
  const float left = corners[0].x, top = corners[0].y, right = corners[1].x, bottom = corners[3].y;
  const gfx::RectF &f = m_layout.frame, &g = m_layout.graph;
  // The distances lose their fraction: with a frame from 20 to 140 and a graph from 50.7 to 130.2
  // they are 30 and 9, so a new box from 0 to 200 puts the graph at 30 to 191.
  const float graphLeft = left + std::trunc(g.left - f.left);
  const float graphRight = right - std::trunc(f.right - g.right);
  const float graphTop = top + std::trunc(g.top - f.top);
  const float graphBottom = bottom - std::trunc(f.bottom - g.bottom);
  CSvgNodePgTrendGraph *graph = parts.graph;
  // If the two distances alone are wider than the new box, the horizontal change is refused: x and
  // the graph stay, and the setter gets the width the trend already has. Height is judged
  // separately, so one direction can change without the other.
  if (graphRight - graphLeft < 0) {
    trend->Set_width(trend->Get_width(), setMark);
  } else {
    trend->Set_x(left, setMark);
    trend->Set_width(right - left, setMark);
    if (graph != nullptr) {
      graph->Set_x(graphLeft, setMark);
      graph->Set_width(graphRight - graphLeft, setMark);
    }
  }
  if (graphBottom - graphTop < 0) {
    trend->Set_height(trend->Get_height(), setMark);
  } else {
    trend->Set_y(top, setMark);
    trend->Set_height(bottom - top, setMark);
    if (graph != nullptr) {
      graph->Set_y(graphTop, setMark);
      graph->Set_height(graphBottom - graphTop, setMark);
    }
  }
  // The corners follow the tracker even where the new size was refused above.
  for (int i = 0; i < 4; ++i)
    nodeCorners[i] = tracker[i];
  if (CSvgNodePgTrendTitle *title = parts.title) {
    // Puts the title's left edge and top at the tracker's first corner, again with x as the
    // middle.
    double x = tracker[0].x + title->Get_width() / 2.0, y = tracker[0].y;
    // Read back from the trend after the writes above, so the title is held within the size that
    // was really accepted.
    const gfx::RectF box{float(trend->Get_x()), float(trend->Get_y()),
                         float(trend->Get_x() + trend->Get_width()),
                         float(trend->Get_y() + trend->Get_height())};
    ClampMovedTitle(x, y, title->Get_width(), title->Get_height(), box);
    title->Set_x(float(x), setMark);
    title->Set_y(float(y), setMark);
  }
  // Raised on every path, even when both directions were refused.
  updateFlag = true;
}
