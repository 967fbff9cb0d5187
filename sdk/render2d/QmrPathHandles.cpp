// The adjust handles of preset shapes and the angle handles of arcs, chords and pies.
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/PresetAdjust.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodePath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr gfx::ColorF kHandleFill{1.0f, 192.0f / 255.0f, 0.0f, 1.0f};
constexpr gfx::ColorF kHandleOutline{0, 0, 0, 1};

// Direction of v in degrees, [0, 360): a vertical v is 90 downwards and 270 upwards.
double Degrees(gfx::Point2F v) {
  // Taken before the division, since x is the divisor below. A zero vector also lands here and
  // gives 270.
  if (v.x == 0)
    return v.y > 0 ? 90 : 270;
  // atan covers only -90 to 90, so the signs of v pick the quadrant: (-1,-1) gives 45 + 180 = 225,
  // and (1,-1) gives -45 + 360 = 315.
  double a = std::atan(double(v.y) / double(v.x)) * 57.29577951308232;
  if (v.x < 0)
    a += 180;
  else if (v.y < 0)
    a += 360;
  return a;
}

// Inside the ellipse of centre (h[0], h[1]) and radii (h[2], h[3]); never inside one without
// extent.
bool InHandle(const float h[4], gfx::Point2F p) {
  // Zero radii would divide by zero below. They are also how DrawAdjustHandles marks the angle
  // handles as absent.
  if (h[2] == 0 || h[3] == 0)
    return false;
  const float dx = p.x - h[0], dy = p.y - h[1];
  return dx * dx / (h[2] * h[2]) + dy * dy / (h[3] * h[3]) <= 1;
}

} // namespace

int CQmrPath::HitTestAdjustHandle(gfx::Point2F p) const {
  // The angle handles carry their own radii from the last draw. The start is tested first, so 11
  // wins where both ellipses overlap.
  if (DrawingTool::IsArcPreset(PathNode()->GetExtType())) {
    if (InHandle(angleHandle11, p))
      return 11;
    return InHandle(angleHandle12, p) ? 12 : -1;
  }
  const float zoom = engine != nullptr ? engine->GetZoomX() : 1;
  // The radius was stored in view pixels while p is in node coordinates: 5 pixels at zoom 2 reach
  // 2.5 units.
  const float r = handleRadius / zoom;
  for (std::size_t i = 0; i < handlePoints.size(); ++i) {
    const float dx = p.x - handlePoints[i].x, dy = p.y - handlePoints[i].y;
    if (dx * dx + dy * dy <= r * r)
      return 100 + int(i);
  }
  return -1;
}

bool CQmrPath::DrawAdjustHandles(gfx::SolidColorBrush *brush, float radius) {
  if (target == nullptr || brush == nullptr)
    return true;
  target->SetTransform(renderTransform);
  const gfx::ColorF old = brush->GetColor();
  CSvgNodePath *path = PathNode();
  const float zoom = engine != nullptr ? engine->GetZoomX() : 1;
  handleRadius = radius;
  // The radii are divided by scale and zoom because the ellipses are drawn in node coordinates:
  // radius 5 at scale 1 and zoom 2 gives 2.5.
  const float rx = radius / (path->Get_pg_xscale() * zoom);
  const float ry = radius / (path->Get_pg_yscale() * zoom);
  const auto draw = [&](gfx::Point2F at, float width) {
    const gfx::EllipseF e{at, rx, ry};
    brush->SetColor(kHandleFill);
    target->FillEllipse(e, *brush);
    brush->SetColor(kHandleOutline);
    target->DrawEllipse(e, *brush, width);
  };
  const int kind = path->GetExtType();
  if (DrawingTool::IsArcPreset(kind)) {
    // The handles sit at the two ends of the first arc; a text without one shows none.
    gfx::Point2F current{};
    bool found = false;
    gfx::Point2F end{};
    // Follows the current point up to the first arc. Lower-case letters add to it, capitals start
    // from zero: "M150,100 A50,50 0 0,1 100,150" leaves current at (150,100) and end at (100,150).
    for (const PathCommand &c : tokens) {
      const bool rel = c.letter >= u'a';
      const gfx::Point2F from = rel ? current : gfx::Point2F{};
      switch (c.letter) {
      case u'M':
      case u'm':
      case u'L':
      case u'l':
        current = {float(from.x + c.args[0]), float(from.y + c.args[1])};
        break;
      case u'H':
      // H carries one number, so y keeps its value; V below does the same for x.
      case u'h':
        current.x = float(from.x + c.args[0]);
        break;
      case u'V':
      case u'v':
        current.y = float(from.y + c.args[0]);
        break;
      case u'A':
      case u'a':
        end = {float(from.x + c.args[5]), float(from.y + c.args[6])};
        found = true;
        break;
      default:
        break;
      }
      if (found)
        break;
    }
    if (found) {
      const float h11[4] = {current.x, current.y, rx, ry}, h12[4] = {end.x, end.y, rx, ry};
      std::copy(h11, h11 + 4, angleHandle11);
      std::copy(h12, h12 + 4, angleHandle12);
      draw(current, 1);
      draw(end, 1);
    } else {
      // Clears what an earlier draw left, so the hit test cannot find handles that are no longer
      // shown.
      std::fill(angleHandle11, angleHandle11 + 4, 0.0f);
      std::fill(angleHandle12, angleHandle12 + 4, 0.0f);
    }
  } else if (engine != nullptr && engine->GetSelection().size() == 1) {
    ComputeAdjustHandles(kind);
    for (const gfx::Point2F &at : handlePoints)
      draw(at, 1 / zoom);
  }
  brush->SetColor(old);
  return true;
}

void CQmrPath::ComputeAdjustHandles(int kind) {
  if (segments.empty())
    return;
  if (kind != DrawingTool::kCurvedArrow) {
    // The vector is moved into the helper's struct and back, so handlePoints must not be read
    // between the two moves. The flags travel both ways.
    PresetHandles h{std::move(handlePoints), flipX, flipY};
    ComputePresetHandles(kind, segments, calloutTipSegment, h);
    handlePoints = std::move(h.points);
    flipX = h.flipX;
    flipY = h.flipY;
    return;
  }
  handlePoints.clear();
  // The curved arrow is recognised by five records that open with a move and an arc; other records
  // leave the list empty, so no handle is shown or hit.
  if (segments.size() != 5 || segments[0].kind != kPathMove || segments[1].kind != kPathArc)
    return;
  // The tip is derived from the arc's midpoint just once. Later calls keep arrowTip, which a
  // preset drag may have replaced through SetArrowState.
  if (arrowTipPending) {
    ComputeArrowBasePoint(segments[1].arcMidPoint, true, {});
    arrowTipPending = false;
  }
  // The order fixes the handle numbers: 100 is the start, 101 the arc's midpoint, 102 its end and
  // 103 the arrow tip.
  handlePoints = {segments[0].end, segments[1].arcMidPoint, segments[1].arc.point, arrowTip};
}

// The caller must fill savedSegments before the drag. Centre, radii and fallback come from that
// copy, so steps don't build on each other's rounding; without a saved arc nothing changes.
void CQmrPath::MoveArcHandle(gfx::Point2F pointer, int handle) {
  const int kind = PathNode()->GetExtType();
  if ((handle != 11 && handle != 12) || !DrawingTool::IsArcPreset(kind))
    return;
  int saved = -1;
  for (std::size_t i = 0; i < savedSegments.size(); ++i)
    if (savedSegments[i].kind == kPathArc)
      saved = int(i);
  if (saved < 0)
    return;
  const PathSegment &from = savedSegments[std::size_t(saved)];
  // arcCentre was stored under the scaled transform, while the pointer and the records are in node
  // coordinates.
  const gfx::Point2F c = Unmap(ScaledTransform(), from.arcCentre);
  const gfx::Point2F fallback = handle == 12 ? from.arc.point : from.start;
  // An arc without extent has no ellipse to put the end on: the end stays.
  const float rx = from.arc.size.width, ry = from.arc.size.height;
  const gfx::Point2F p =
      rx != 0 && ry != 0 ? RayEllipsePoint(c, pointer, fallback, rx, ry) : fallback;
  const double theta = Degrees({p.x - c.x, p.y - c.y});
  // The live records are the text as last written; they take the new angle.
  int arc = -1;
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (segments[i].kind == kPathArc)
      arc = int(i);
  if (arc < 0)
    return;
  PathSegment &a = segments[std::size_t(arc)];
  const bool pie = kind == DrawingTool::kPie;
  if (handle == 12) {
    a.arc.point = p;
    // Angle from the start round to the new end, wrapped into [0, 360). On an arc or chord that
    // starts at 0, an end at 200 gives 200 and is large; one at 170 is small.
    double k = theta - Degrees({a.start.x - c.x, a.start.y - c.y});
    if (k < 0)
      k += 360;
    a.arc.arcSize = (pie ? k < 180 : k > 180) ? gfx::ArcSize::Large : gfx::ArcSize::Small;
  } else {
    // In an arc or chord the move record is the arc's start. In a pie it is the centre, which must
    // stay, and the line from it leads to the start.
    for (PathSegment &s : segments) {
      if (!pie && s.kind == kPathMove)
        s.end = p;
      else if (pie &&
               (s.kind == kPathLine || s.kind == kPathHorizontal || s.kind == kPathVertical)) {
        // The rewrite writes an H or V that now goes anywhere as a line.
        s.kind = kPathLine;
        s.end = p;
      }
    }
    a.start = p;
    // Measured from the end to the new start, so the arc covers the remainder. For an arc ending
    // at 90, a start at 200 gives 110, leaving 250 degrees: large.
    double n = theta - Degrees({a.arc.point.x - c.x, a.arc.point.y - c.y});
    if (n < 0)
      n += 360;
    a.arc.arcSize = (pie ? n >= 180 : n < 180) ? gfx::ArcSize::Large : gfx::ArcSize::Small;
  }
  RewritePathText();
}

void CQmrPath::MovePresetHandle(int kind, gfx::Point2F start, gfx::Point2F pointer, int handle,
                                const CString &) {
  // The state holds copies of the members, except for savedSegments, which is passed by address.
  PresetDragState state{flipX,          flipY,        calloutTipSegment, presetRadii,
                        &savedSegments, ArrowState(), renderTransform};
  AdjustPresetSegments(kind, handle, start, pointer, segments, state);
  // Tip segment, radii and arrow head are copied back so that the next step of the drag continues
  // from them. The mirror flags are not.
  calloutTipSegment = state.calloutTipSegment;
  presetRadii = state.presetRadii;
  SetArrowState(state.arrow);
  RewritePathText();
}
