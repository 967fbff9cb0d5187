// The selection tracker of a render object (box, resize, rotation and centre handles), its hit
// test, and the two marks of symbol instances: the interface badge and the block highlight.
#include "platform/StringNumber.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr gfx::ColorF kOutline{0.26f, 0.45f, 0.85f, 1};
constexpr gfx::ColorF kRotationFill{1, 0, 0, 1};
constexpr gfx::ColorF kCentreFill{1, 1, 1, 1};
constexpr gfx::ColorF kActive{1, 0, 0, 1};

// The field order is both x values, then both y values, unlike a left, top, right, bottom rect;
// the brace list in BoxOf depends on it.
struct Box {
  float minX, maxX, minY, maxY;
};

// The corners may come in any order, since the box starts at the first and grows by the other
// three. It is an axis-aligned box in the space of the corners, so callers transform its four
// corners afterwards.
Box BoxOf(const gfx::Point2F corners[4]) {
  Box b{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
  for (int i = 1; i < 4; ++i) {
    b.minX = std::min(b.minX, corners[i].x);
    b.maxX = std::max(b.maxX, corners[i].x);
    b.minY = std::min(b.minY, corners[i].y);
    b.maxY = std::max(b.maxY, corners[i].y);
  }
  return b;
}

// A closed figure through the points.
std::shared_ptr<gfx::PathGeometry> ClosedPath(const gfx::Factory &factory,
                                              const gfx::Point2F *points, int count, bool closed) {
  std::shared_ptr<gfx::PathGeometry> path;
  std::unique_ptr<gfx::GeometrySink> sink;
  if (factory.CreatePathGeometry(path) != gfx::Result::Ok || path->Open(sink) != gfx::Result::Ok)
    return nullptr;
  // The figure starts at points[0] before count is looked at, so at least one point is needed.
  sink->BeginFigure(points[0], gfx::FigureBegin::Filled);
  for (int i = 1; i < count; ++i)
    sink->AddLine(points[i]);
  sink->EndFigure(closed ? gfx::FigureEnd::Closed : gfx::FigureEnd::Open);
  // A failed close gives null, like a failed creation, and callers test for null before they draw.
  return sink->Close() == gfx::Result::Ok ? path : nullptr;
}

std::unique_ptr<gfx::StrokeStyle> DashStyle(const gfx::Factory &factory, gfx::CapStyle cap,
                                            gfx::LineJoin join,
                                            std::initializer_list<float> dashes) {
  gfx::StrokeStyleProperties props;
  props.startCap = props.endCap = props.dashCap = cap;
  props.lineJoin = join;
  props.miterLimit = 10;
  props.dashStyle = gfx::DashStyle::Custom;
  std::unique_ptr<gfx::StrokeStyle> style;
  // The result code is not returned; callers pass on style.get(), which is null if no style was
  // made.
  factory.CreateStrokeStyle(props, dashes.begin(), int(dashes.size()), style);
  return style;
}

// h holds centre x, centre y, radius x, radius y. A zero radius means that the handle is not
// shown, and also keeps the division defined. The radii are squared, so the negative ones of a
// mirrored object work too. With h = {30, 30, 2.5, 2.5}, the point (32.5, 30) gives 1 and is
// inside, while (33, 30) gives 1.44 and is outside.
bool InEllipse(gfx::Point2F p, const float h[4]) {
  if (h[2] == 0 || h[3] == 0)
    return false;
  const float dy = p.y - h[1];
  const float dx = p.x - h[0];
  return dy * dy / (h[3] * h[3]) + dx * dx / (h[2] * h[2]) <= 1;
}

bool IsHmiUse(CSvgNodeBase *n) {
  return n != nullptr && n->Get_pg_type() == DEF_NODE_USE &&
         std::u16string_view(n->Get_type()) == u"hmi";
}

} // namespace

// Draws in device space but stores the handle areas in node space, where HitTestTracker looks them
// up later. The corners are in node space as well. False means that a needed object was missing
// and nothing was drawn or stored.
bool CQmrObject::DrawTracker(gfx::SolidColorBrush *brush, float handleSize,
                             CSvgNodeBase *trackedNode, const gfx::Point2F corners[4],
                             bool noRotateHandles) {
  auto *tracked = NodeCast<CSvgNodeGbase>(trackedNode);
  if (brush == nullptr || tracked == nullptr || target == nullptr || factory == nullptr)
    return false;
  const gfx::ColorF c = brush->GetColor();
  gfx::ColorF outline = kOutline, rotationFill = kRotationFill, centreFill = kCentreFill;
  // A brush of exactly this grey turns the outline, knob and centre fill grey too; a red fill
  // still marks the active handle.
  if (c.r == 0.5f && c.g == 0.5f && c.b == 0.5f)
    outline = rotationFill = centreFill = c;
  const gfx::Matrix3x2 r = ObjectTransformOf(trackedNode);
  const auto device = [&r](gfx::Point2F p) { return r.TransformPoint(p); };
  // With the identity on the target and the points mapped by hand, line widths and handle circles
  // keep their pixel size at any zoom.
  target->SetTransform(gfx::Matrix3x2());
  const float zoom = engine != nullptr ? engine->GetZoomX() : 1.0f;
  // Half the handle's size in node units: size 5 at scale 1 and zoom 2 gives 2.5. A negative scale
  // makes the value negative, and the placing of the rotation handle below relies on that sign.
  const float hx = handleSize / (tracked->Get_pg_xscale() * zoom);
  const float hy = handleSize / (tracked->Get_pg_yscale() * zoom);
  const Box b = BoxOf(corners);
  const bool hitHere = engine != nullptr && engine->GetHandleNode() == node;
  // The engine's hit handle counts just for the object it belongs to; -1 matches no handle number.
  const int hitHandle = hitHere ? engine->GetHitHandle() : -1;

  // The points go round the box, so the outline does not cross itself.
  const gfx::Point2F boxPoints[4] = {device({b.minX, b.minY}), device({b.maxX, b.minY}),
                                     device({b.maxX, b.maxY}), device({b.minX, b.maxY})};
  if (auto path = ClosedPath(*factory, boxPoints, 4, true)) {
    auto style = DashStyle(*factory, gfx::CapStyle::Flat, gfx::LineJoin::Round, {1, 1});
    brush->SetColor(outline);
    target->DrawGeometry(*path, *brush, 2, style.get());
  }

  const int type = trackedNode->Get_pg_type();
  CSvgNodeBase *parent = trackedNode->GetParent();
  const bool inPin = parent != nullptr && parent->Get_pg_type() == DEF_NODE_PG_PIN;
  const float midX = b.minX + std::fabs(b.maxX - b.minX) * 0.5f;
  const float midY = b.minY + std::fabs(b.maxY - b.minY) * 0.5f;
  if (type != DEF_NODE_USE && type != DEF_NODE_TEXT && !inPin) {
    // The order fixes the handle numbers, which are index + 1: corners 1 to 4, then left 5, top 6,
    // right 7 and bottom 8. HitTestTracker returns the same numbers.
    const gfx::Point2F at[8] = {{b.minX, b.minY}, {b.maxX, b.minY}, {b.minX, b.maxY},
                                {b.maxX, b.maxY}, {b.minX, midY},   {midX, b.minY},
                                {b.maxX, midY},   {midX, b.maxY}};
    for (int n = 0; n < 8; ++n) {
      const gfx::Point2F h = at[n];
      handleBoxes[n] = {h.x - hx, h.y - hy, h.x + hx, h.y + hy};
      const gfx::EllipseF circle{device(h), handleSize, handleSize};
      brush->SetColor(c);
      target->FillEllipse(circle, *brush);
      brush->SetColor(outline);
      target->DrawEllipse(circle, *brush, 2);
      if (hitHandle == n + 1) {
        brush->SetColor(kActive);
        target->FillEllipse(circle, *brush);
      }
    }
  }
  // Cleared on each draw, so a handle that is not shown this time has zero radii and cannot be
  // hit.
  std::fill(std::begin(rotateHandle), std::end(rotateHandle), 0.0f);
  std::fill(std::begin(centreHandle), std::end(centreHandle), 0.0f);
  if (!inPin && !noRotateHandles) {
    // This asks the object's own node, not the tracked one: a symbol instance gets a centre handle
    // just when its type is "hmi".
    const bool showCentre = node->Get_pg_type() != DEF_NODE_USE || IsHmiUse(node);
    // A negative y scale turns the box over, so its upper edge on screen is maxY, and the negative
    // hy moves the knob beyond it. For y from 20 to 40, hy = 2.5 puts the knob at 10, and hy = -5
    // puts it at 60.
    const float top = hy > 0 ? b.minY : b.maxY;
    const gfx::Point2F q{midX, top - 4 * hy};
    rotateHandle[0] = q.x;
    rotateHandle[1] = q.y;
    rotateHandle[2] = hx;
    rotateHandle[3] = hy;
    const gfx::Point2F stemStart = device({midX, q.y + hy});
    brush->SetColor(outline);
    target->DrawLine(stemStart, device({midX, showCentre ? top - hy : top}), *brush, 2);
    const gfx::Point2F qd = device(q);
    // Measured between the mapped points, so the stem meets the edge of the circle under any
    // transform.
    const float radius = std::hypot(stemStart.x - qd.x, stemStart.y - qd.y);
    const gfx::EllipseF knob{qd, radius, radius};
    brush->SetColor(rotationFill);
    target->FillEllipse(knob, *brush);
    brush->SetColor(outline);
    target->DrawEllipse(knob, *brush, 2);
    // 13 is the rotation handle and 14 the centre handle, as in HitTestTracker.
    if (hitHandle == 13) {
      brush->SetColor(kActive);
      target->FillEllipse(knob, *brush);
    }
    if (showCentre) {
      const gfx::Point2F centre{tracked->Get_pg_xcenter(), tracked->Get_pg_ycenter()};
      centreHandle[0] = centre.x;
      centreHandle[1] = centre.y;
      centreHandle[2] = hx;
      centreHandle[3] = hy;
      const gfx::Point2F cd = device(centre);
      const gfx::EllipseF ring{cd, radius, radius};
      brush->SetColor(centreFill);
      target->FillEllipse(ring, *brush);
      brush->SetColor(outline);
      target->DrawEllipse(ring, *brush, 2);
      brush->SetColor(hitHandle == 14 ? kActive : outline);
      target->DrawLine({cd.x - radius, cd.y}, {cd.x + radius, cd.y}, *brush, 2);
      target->DrawLine({cd.x, cd.y - radius}, {cd.x, cd.y + radius}, *brush, 2);
    }
  }
  // The caller's colour comes back, since the same brush may be used for the next tracker and its
  // colour selects the grey look.
  brush->SetColor(c);
  return true;
}

// p is in node space, like the stored areas. Where areas overlap the order decides: resize
// handles, then rotation, then centre.
int CQmrObject::HitTestTracker(gfx::Point2F p) {
  for (int n = 0; n < 8; ++n) {
    const gfx::RectF &h = handleBoxes[n];
    // An all-zero box is one that has not been set; without this test it would answer for the
    // point (0, 0).
    if (h.left == 0 && h.top == 0 && h.right == 0 && h.bottom == 0)
      continue;
    if (p.x >= h.left && p.x <= h.right && p.y >= h.top && p.y <= h.bottom)
      return n + 1;
  }
  if (InEllipse(p, rotateHandle))
    return 13;
  if (InEllipse(p, centreHandle))
    return 14;
  return -1;
}

void CQmrObject::CreateBadgeBrushes() {
  if (target == nullptr)
    return;
  // Each brush is made once and kept; one that could not be made is tried again at the next call.
  if (badgeFillBrush == nullptr)
    target->CreateSolidColorBrush({1, 1, 1, 0.6f}, 1, badgeFillBrush);
  if (badgeOutlineBrush == nullptr)
    target->CreateSolidColorBrush({0, 0, 0, 1}, 1, badgeOutlineBrush);
  if (badgeArrowBrush == nullptr)
    target->CreateSolidColorBrush({0, 0, 0, 1}, 1, badgeArrowBrush);
}

namespace {

// A point list "x,y x,y ..." of unit coordinates, scaled by side and moved to origin.
std::vector<gfx::Point2F> BadgePoints(const char16_t *text, float side, gfx::Point2F origin) {
  std::vector<CString> pairs;
  SplitToVector(CString(text), u" ", pairs);
  std::vector<gfx::Point2F> points;
  // SplitToVector adds an empty end marker, so the last entry is skipped here, and a full pair has
  // three entries below.
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    std::vector<CString> xy;
    SplitToVector(pairs[i], u",", xy);
    if (xy.size() < 3)
      continue;
    // With side 20 and origin (20, 10), "0.185,0.25" becomes (23.7, 15).
    points.push_back({float(qm::ReadDouble(xy[0].GetString())) * side + origin.x,
                      float(qm::ReadDouble(xy[1].GetString())) * side + origin.y});
  }
  return points;
}

} // namespace

void CQmrObject::DrawInterfaceBadge(const gfx::RectF &viewBox) {
  if (target == nullptr || factory == nullptr)
    return;
  target->SetTransform(renderTransform);
  const gfx::Point2F p0 = Unmap(renderTransform, {viewBox.left, viewBox.top});
  const gfx::Point2F p2 = Unmap(renderTransform, {viewBox.right, viewBox.bottom});
  // The side is at most 20, else the height cut to a whole number: 12.7 gives 12.
  const float side = p2.y - p0.y >= 20 ? 20.0f : float(int(p2.y - p0.y));
  // The badge stands to the left of the box, with its right edge on the box's left edge.
  const gfx::Point2F o{p0.x - side, p0.y};
  const auto *use = NodeCast<CSvgNodeUse>(node);
  if (use == nullptr || !use->Get_interface())
    return;
  CreateBadgeBrushes();
  // The three geometries are built while their members are null, so a kept one holds the side and
  // origin it was built with until its member is cleared.
  if (boxGeometry == nullptr) {
    std::shared_ptr<gfx::RoundedRectangleGeometry> box;
    if (factory->CreateRoundedRectangleGeometry({{o.x, o.y, o.x + side, o.y + side}, 0.2f, 0.2f},
                                                box) == gfx::Result::Ok)
      boxGeometry = box;
  }
  if (boxGeometry != nullptr && badgeFillBrush != nullptr)
    target->FillGeometry(*boxGeometry, *badgeFillBrush);
  if (badgeFramePath == nullptr) {
    const auto points =
        BadgePoints(u"0.185,0.25 0.185,0.1 0.9,0.1 0.9,0.9 0.185,0.9 0.185,0.75", side, o);
    // The frame stays open between y 0.25 and 0.75 on its left side, where the arrow passes
    // through.
    badgeFramePath = ClosedPath(*factory, points.data(), int(points.size()), false);
  }
  if (badgeFramePath != nullptr && badgeOutlineBrush != nullptr)
    target->DrawGeometry(*badgeFramePath, *badgeOutlineBrush, 0.8f);
  if (badgeArrowPath == nullptr) {
    const auto points =
        BadgePoints(u"0.1,0.4 0.1,0.6 0.3,0.6 0.3,0.75 0.725,0.5 0.3,0.275 0.3,0.4", side, o);
    badgeArrowPath = ClosedPath(*factory, points.data(), int(points.size()), true);
  }
  if (badgeArrowPath != nullptr && badgeOutlineBrush != nullptr && badgeArrowBrush != nullptr) {
    target->DrawGeometry(*badgeArrowPath, *badgeOutlineBrush, 0.6f);
    target->FillGeometry(*badgeArrowPath, *badgeArrowBrush);
  }
}

bool CQmrObject::DrawBlockHighlight(CSvgNodeBase *instance, const gfx::Point2F corners[4]) {
  if (target == nullptr || factory == nullptr)
    return true;
  std::unique_ptr<gfx::SolidColorBrush> brush;
  target->CreateSolidColorBrush({0, 0, 0, 0.8f}, 1, brush);
  auto style = DashStyle(*factory, gfx::CapStyle::Flat, gfx::LineJoin::Miter, {1, 0, 1});
  target->SetTransform(gfx::Matrix3x2());
  const gfx::Matrix3x2 m = ObjectTransformOf(instance);
  const Box b = BoxOf(corners);
  const gfx::Point2F points[4] = {
      m.TransformPoint({b.minX, b.minY}), m.TransformPoint({b.maxX, b.minY}),
      m.TransformPoint({b.maxX, b.maxY}), m.TransformPoint({b.minX, b.maxY})};
  auto path = ClosedPath(*factory, points, 4, true);
  // One brush serves twice, so the order matters: the dashed outline is drawn in black first, then
  // the brush turns to a faint red for the fill.
  if (path != nullptr && brush != nullptr) {
    target->DrawGeometry(*path, *brush, 2, style.get());
    brush->SetColor({1, 0, 0, 1});
    brush->SetOpacity(0.2f);
    target->FillGeometry(*path, *brush);
  }
  return true;
}
