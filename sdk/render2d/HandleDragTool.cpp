/*
 * Turns pointer drags on selection handles into new geometry, rotation angles, rotation centres or
 * line ends. Press copies the starting geometry into the render objects, Move picks an action by
 * handle number, and Release runs Move once more as the final step. Resizes go through ResizeNode,
 * which walks the subtree and hands each node to the routine for its type; most of these share
 * ComputeResizeStep and ResizePoints. A resize is worked out from the Press copies, so Press must
 * come first, while a rotation or centre move adds the change since the engine's last point.
 */
#include "sdk/render2d/HandleDragTool.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/QmrEllipse.h"
#include "sdk/render2d/QmrImage.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrRect.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/render2d/QmrTrendContour.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

namespace {

// The window's own bit for the Alt key in the mouse flags (pointer messages carry none).
constexpr int kInputAlt = 0x20;
// Pi over 180 and its inverse. FitRotatedEllipse takes its stored angle to radians with the first
// and its result back to degrees with the second.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

// Guards the results of divisions and matrix steps: one infinite or NaN coordinate is enough to
// reject the point.
bool Finite(gfx::Point2F p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

float RotationOf(CSvgNodeBase *node) {
  // A node that is not a CSvgNodeGbase has no rotation to read and counts as unturned, which keeps
  // it on the plain box path in ResizeEllipse and ResizeRect.
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g != nullptr ? g->Get_pg_rotation() : 0.0f;
}

// The arc, chord, pie and block-arc presets keep a least extent.
bool KeepsLeastExtent(CSvgNodeBase *node) {
  const auto *path = NodeCast<CSvgNodePath>(node);
  const int kind = path != nullptr ? path->GetExtType() : 0;
  return kind == DrawingTool::kBlockArc || DrawingTool::IsArcPreset(kind);
}

// A node that is not a CSvgNodeGbase carries no lock and counts as unlocked.
bool IsLockedShape(CSvgNodeBase *node) {
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g != nullptr && g->GetLock();
}

// The angle of a vector by its own quadrant, with the editor's short pi; false for one that
// has no angle to turn from (no length, or on the negative x axis).
bool VectorAngle(gfx::Point2F v, double &angle) {
  constexpr double kPi = 3.141592, kHalfPi = 1.570796;
  if (v.x == 0 && v.y == 0)
    return false;
  // The negative x axis is where the result jumps between pi and minus pi, so a vector lying
  // exactly on it is refused and RotateNode skips that step.
  if (v.y == 0 && v.x < 0)
    return false;
  // The zero x case comes first because the other branches divide by x. On the left half atan
  // gives the angle of the opposite vector, so half a turn is added or taken away: (-1, 1) gives
  // -0.785 + 3.142 = 2.356, and (-1, -1) gives 0.785 - 3.142 = -2.356.
  if (v.x == 0)
    angle = v.y > 0 ? kHalfPi : -kHalfPi;
  else if (v.x > 0)
    angle = std::atan(double(v.y) / v.x);
  else
    angle = std::atan(double(v.y) / v.x) + (v.y > 0 ? kPi : -kPi);
  return true;
}

} // namespace

// Handles 1 to 4 are the corners top left, top right, bottom left and bottom right; 5 to 8 are the
// left, top, right and bottom sides. For a box from (0, 0) to (100, 50) and a delta of (20, 10),
// handle 4 gives the size 120 by 60, the scale (1.2, 1.2) and the anchor (0, 0). Handle 1 gives 80
// by 40, the scale (0.8, 0.8) and the anchor (100, 50).
CHandleDragTool::ResizeStep CHandleDragTool::ComputeResizeStep(gfx::Point2F delta,
                                                               const gfx::RectF &box,
                                                               float leastExtent) const {
  const int handle = m_engine.m_nHitHandle;
  if (handle == 5 || handle == 7)
    delta.y = 0;
  if (handle == 6 || handle == 8)
    delta.x = 0;
  const float w = box.right - box.left;
  const float h = box.bottom - box.top;
  float w2 = w, h2 = h;
  ResizeStep step;
  switch (handle) {
  case 1:
    w2 = w - delta.x, h2 = h - delta.y, step.anchor = {box.right, box.bottom};
    break;
  case 2:
    w2 = w + delta.x, h2 = h - delta.y, step.anchor = {box.left, box.bottom};
    break;
  case 3:
    w2 = w - delta.x, h2 = h + delta.y, step.anchor = {box.right, box.top};
    break;
  case 4:
    w2 = w + delta.x, h2 = h + delta.y, step.anchor = {box.left, box.top};
    break;
  case 5:
    // A side handle changes one extent. The other one keeps its scale of 1 when no least extent
    // raises it, and with that scale Apply returns the coordinate unchanged, so the 0 in the
    // anchor has no effect.
    w2 = w - delta.x, step.anchor = {box.right, 0};
    break;
  case 6:
    h2 = h - delta.y, step.anchor = {0, box.bottom};
    break;
  case 7:
    w2 = w + delta.x, step.anchor = {box.left, 0};
    break;
  case 8:
    h2 = h + delta.y, step.anchor = {0, box.top};
    break;
  default:
    break;
  }
  // Without a least extent a side may be dragged past its opposite: a width of 100 less 150 is
  // -50, and the scale of -0.5 mirrors the shape. With a least extent of 2 the same drag stops at
  // a width of 2 and a scale of 0.02.
  if (leastExtent > 0) {
    w2 = std::max(w2, leastExtent);
    h2 = std::max(h2, leastExtent);
  }
  // A side of no extent has nothing to scale: its coordinates stay where they are.
  step.keepX = w == 0;
  // The two flags also keep the divisions below from dividing by zero, as for the height of a
  // level line.
  step.keepY = h == 0;
  step.scale = {step.keepX ? 1.0f : w2 / w, step.keepY ? 1.0f : h2 / h};
  step.grow = {step.keepX ? 0.0f : w2 - w, step.keepY ? 0.0f : h2 - h};
  return step;
}

// The distance to the anchor is scaled and the anchor itself stays put: with the anchor at 100 and
// a scale of 0.8, a coordinate of 50 goes to 100 + 0.8 * (50 - 100) = 60.
gfx::Point2F CHandleDragTool::ResizeStep::Apply(gfx::Point2F p) const {
  return {keepX ? p.x : anchor.x + scale.x * (p.x - anchor.x),
          keepY ? p.y : anchor.y + scale.y * (p.y - anchor.y)};
}

// Each point goes from the view to the handle node's space, where the step is applied. For the
// handle node itself that is already the result; for another node the point goes back to the view
// and then into that node's space. On false, out may hold some points already, so callers must not
// use it.
bool CHandleDragTool::ResizePoints(const gfx::Point2F *saved, int count, CSvgNodeBase *handleNode,
                                   CSvgNodeBase *node, const ResizeStep &step, gfx::Point2F *out,
                                   bool wholeShift) {
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  const CQmrObject *object = m_engine.FindRenderObject(node);
  if (handleObject == nullptr || object == nullptr)
    return false;
  // Both matrices are copies that Invert changes in place, so from here toHandle and toNode lead
  // from the view into the nodes. The forward matrix is still read from handleObject in the loop.
  gfx::Matrix3x2 toHandle = handleObject->renderTransform;
  gfx::Matrix3x2 toNode = object->renderTransform;
  if (!toHandle.Invert() || !toNode.Invert())
    return false;
  const bool inInstance = IsInsideSymbolInstance(node);
  // Truncation goes towards zero in both directions: a change of 3.7 shifts by 3 and one of -3.7
  // by -3.
  const gfx::Point2F shift =
      wholeShift ? gfx::Point2F{std::trunc(step.grow.x), std::trunc(step.grow.y)} : step.grow;
  for (int i = 0; i < count; ++i) {
    gfx::Point2F p = toHandle.TransformPoint(saved[i]);
    p = inInstance ? gfx::Point2F{p.x + shift.x, p.y + shift.y} : step.Apply(p);
    if (node != handleNode)
      p = toNode.TransformPoint(handleObject->renderTransform.TransformPoint(p));
    // A step that cannot be worked out leaves the node as it was.
    if (!Finite(p))
      return false;
    out[i] = p;
  }
  return true;
}

// The node is handled first and then its children, at any depth, with the same delta and handle
// node. All parts are therefore measured against the handle node's box and keep their places
// relative to each other. A type without a case changes nothing of its own, but its children are
// still visited.
void CHandleDragTool::ResizeNode(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                                 bool final) {
  if (node == nullptr || handleNode == nullptr)
    return;
  switch (node->Get_pg_type()) {
  case DEF_NODE_LINE:
    ResizeLine(delta, handleNode, node, final);
    break;
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
    ResizePolyline(delta, handleNode, node);
    break;
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    // Circles and ellipses directly inside a pin node are left as they are.
    if (node->GetParent() == nullptr || node->GetParent()->Get_pg_type() != DEF_NODE_PG_PIN)
      ResizeEllipse(delta, handleNode, node, final);
    break;
  case DEF_NODE_RECT:
  case DEF_NODE_POLYRECT:
    ResizeRect(delta, handleNode, node);
    break;
  case DEF_NODE_TEXT:
  case DEF_NODE_PG_EDITBOX:
    ResizeText(delta, handleNode, node);
    break;
  case DEF_NODE_IMAGE:
    ResizeImage(delta, handleNode, node, final);
    break;
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
    ResizeContour(delta, handleNode, node);
    break;
  case DEF_NODE_PATH:
    ResizePath(delta, handleNode, node);
    break;
  case DEF_NODE_PG_TREND:
    ResizeTrend(delta, handleNode, node, final);
    break;
  default:
    break;
  }
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    ResizeNode(delta, handleNode, child, final);
}

// Shared by the kinds that are resized by their four corners. The corners come from the node and
// the box from the handle node, both as they stood at the press, so out does not build on the step
// before.
bool CHandleDragTool::ResizeCorners(gfx::Point2F delta, CSvgNodeBase *handleNode,
                                    CSvgNodeBase *node, gfx::Point2F out[4]) {
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  const CQmrObject *object = m_engine.FindRenderObject(node);
  if (handleObject == nullptr || object == nullptr)
    return false;
  const ResizeStep step = ComputeResizeStep(delta, handleObject->dragTrackerBox, 0);
  return ResizePoints(object->dragViewCorners, 4, handleNode, node, step, out);
}

void CHandleDragTool::ResizeLine(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                                 bool final) {
  // The cast gives null both for a missing render object and for one of another class, so the one
  // test below covers both.
  auto *line = dynamic_cast<CQmrLine *>(m_engine.FindRenderObject(node));
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  if (line == nullptr || handleObject == nullptr)
    return;
  const ResizeStep step = ComputeResizeStep(delta, handleObject->dragTrackerBox, 0);
  const gfx::Point2F saved[2] = {line->dragStartPoint, line->dragEndPoint};
  gfx::Point2F ends[2];
  if (ResizePoints(saved, 2, handleNode, node, step, ends))
    line->SetEndPoints(ends[0].x, ends[0].y, ends[1].x, ends[1].y, final);
}

void CHandleDragTool::ResizePolyline(gfx::Point2F delta, CSvgNodeBase *handleNode,
                                     CSvgNodeBase *node) {
  auto *poly = dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(node));
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  // An empty snapshot means there are no saved points to scale, and the current points are kept.
  if (poly == nullptr || handleObject == nullptr || poly->snapshot.empty())
    return;
  const ResizeStep step = ComputeResizeStep(delta, handleObject->dragTrackerBox, 0);
  std::vector<gfx::Point2F> points(poly->snapshot.size());
  if (ResizePoints(poly->snapshot.data(), int(points.size()), handleNode, node, step, points.data(),
                   true))
    poly->SetPointsFromList(points);
}

void CHandleDragTool::ResizeTrend(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                                  bool final) {
  auto *trend = dynamic_cast<CQmrTrend *>(m_engine.FindRenderObject(node));
  if (trend == nullptr)
    return;
  // The part handles resize the selected part of the chart by the raw delta.
  if (m_engine.m_nHitHandle >= CQmrTrend::kHandleFirst &&
      m_engine.m_nHitHandle <= CQmrTrend::kHandleLast) {
    // A part handle belongs to the chart that was pressed. A chart nested in the handle node gets
    // neither a part change nor a resize from it.
    if (node == handleNode)
      trend->DragElement(delta);
    return;
  }
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  if (handleObject == nullptr || m_engine.m_nHitHandle < 1 || m_engine.m_nHitHandle > 8)
    return;
  // The chart's frame as the press found it scales with the corners: it becomes the tracker.
  const gfx::RectF &f = trend->startFrame;
  gfx::Point2F frame[4] = {
      {f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
  // ResizePoints takes view points, so the frame is first carried to the view by the transform
  // kept at the press, not by the current one, which may have changed during the drag.
  for (gfx::Point2F &p : frame)
    p = trend->dragObjectTransform.TransformPoint(p);
  const ResizeStep step = ComputeResizeStep(delta, handleObject->dragTrackerBox, 0);
  gfx::Point2F corners[4], tracker[4];
  if (ResizePoints(trend->dragViewCorners, 4, handleNode, node, step, corners) &&
      ResizePoints(frame, 4, handleNode, node, step, tracker))
    trend->ResizeToRect(corners, tracker, final);
}

// An ellipse with a rotation of its own inside the handle node cannot be described by scaled box
// corners alone and goes to FitRotatedEllipse. The handle node itself takes the box path even when
// it is turned.
void CHandleDragTool::ResizeEllipse(gfx::Point2F delta, CSvgNodeBase *handleNode,
                                    CSvgNodeBase *node, bool final) {
  auto *ellipse = dynamic_cast<CQmrEllipse *>(m_engine.FindRenderObject(node));
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  if (ellipse == nullptr || handleObject == nullptr)
    return;
  if (node != handleNode && RotationOf(node) != 0) {
    FitRotatedEllipse(*ellipse, *handleObject, delta, final);
    return;
  }
  if (node == handleNode && node->Get_pg_type() == DEF_NODE_CIRCLE) {
    // A circle stays round: both components take the larger one, along the handle's diagonal.
    const int handle = m_engine.m_nHitHandle;
    // The component with the larger size wins and keeps its sign. At handle 2, growing means x up
    // and y down, so the signs must differ: (10, -4) becomes (10, -10), and (3, -8) becomes (8,
    // -8). At handle 1 or 4 the signs agree: (-6, -2) becomes (-6, -6).
    const float m = std::fabs(delta.x) >= std::fabs(delta.y) ? delta.x : delta.y;
    if (handle == 2 || handle == 3)
      delta = std::fabs(delta.x) >= std::fabs(delta.y) ? gfx::Point2F{m, -m} : gfx::Point2F{-m, m};
    else
      delta = {m, m};
  }
  ResizeEllipseBox(delta, handleNode, node, final);
}

void CHandleDragTool::ResizeEllipseBox(gfx::Point2F delta, CSvgNodeBase *handleNode,
                                       CSvgNodeBase *node, bool final) {
  auto *ellipse = dynamic_cast<CQmrEllipse *>(m_engine.FindRenderObject(node));
  gfx::Point2F corners[4];
  if (ellipse != nullptr && ResizeCorners(delta, handleNode, node, corners))
    ellipse->ResizeToBox(corners, final);
}

// Works from the major axis and the focus instead of the box: both are scaled, and the minor
// radius follows from them. For radii 5 and 3 the focus lies at 4 from the centre; a scale of (2,
// 2) makes the major radius 10 and the focal distance 8, so the minor radius is sqrt(100 - 64) =
// 6.
void CHandleDragTool::FitRotatedEllipse(CQmrEllipse &ellipse, const CQmrObject &handleObject,
                                        gfx::Point2F delta, bool final) {
  const ResizeStep step = ComputeResizeStep(delta, handleObject.dragTrackerBox, 0);
  gfx::Matrix3x2 toHandle = handleObject.renderTransform;
  gfx::Matrix3x2 toEllipse = ellipse.renderTransform;
  if (!toHandle.Invert() || !toEllipse.Invert())
    return;
  const gfx::Point2F *c = ellipse.dragViewCorners;
  // The midpoint of two opposite corners is the centre of the box however it is turned. It takes
  // the same way through the handle node's space as the points in ResizePoints.
  const gfx::Point2F boxCentre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  const gfx::Point2F centre = toEllipse.TransformPoint(
      handleObject.renderTransform.TransformPoint(step.Apply(toHandle.TransformPoint(boxCentre))));
  const double rx = std::fabs(ellipse.dragRadii.x), ry = std::fabs(ellipse.dragRadii.y);
  const double a = std::max(rx, ry), b = std::min(rx, ry);
  const double focal = std::sqrt(a * a - b * b);
  const double theta = double(ellipse.dragRotation) * kDegreesToRadians;
  const bool alongX = rx >= ry;
  const double cosT = std::cos(theta), sinT = std::sin(theta);
  const double ax = alongX ? a * cosT : a * sinT, ay = alongX ? a * sinT : a * cosT;
  double fx = alongX ? focal * cosT : focal * sinT, fy = alongX ? focal * sinT : focal * cosT;
  const double sx = step.scale.x, sy = step.scale.y;
  const double major = std::hypot(ax * sx, ay * sy);
  // When one scale shrinks and the other does not, the focus slides towards the end of the major
  // axis, which makes the ellipse thinner. At an sx of 0.5 fy goes half way to ay, at 0 all the
  // way, and at -0.5 half way again, so the shape does not jump as the drag passes through zero.
  if (sx >= 0 && sx < 1 && sy >= 1)
    fy += (ay - fy) * (1 - sx);
  else if (sx > -1 && sx < 0 && sy >= 1)
    fy += (ay - fy) * (sx + 1);
  else if (sy >= 0 && sy < 1 && sx >= 1)
    fx += (ax - fx) * (1 - sy);
  else if (sy > -1 && sy < 0 && sx >= 1)
    fx += (ax - fx) * (sy + 1);
  const double newFocal = std::hypot(fx * sx, fy * sy);
  const double minor = std::sqrt(major * major - newFocal * newFocal);
  // The ratio is taken so that the angle belongs to the x radius or the y radius, whichever is the
  // major one. Being an arctangent, it stays within -90 to 90 degrees.
  const double angle =
      (alongX ? std::atan((ay * sy) / (ax * sx)) : std::atan((ax * sx) / (ay * sy))) *
      kRadiansToDegrees;
  const gfx::Point2F radii =
      alongX ? gfx::Point2F{float(major), float(minor)} : gfx::Point2F{float(minor), float(major)};
  // A focus beyond the new major radius or an axis of no length has no ellipse to give.
  if (!Finite(centre) || !Finite(radii) || !std::isfinite(float(angle)))
    return;
  ellipse.SetShape(centre, radii, float(angle), final);
}

void CHandleDragTool::ResizeRect(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node) {
  auto *rect = dynamic_cast<CQmrRect *>(m_engine.FindRenderObject(node));
  gfx::Point2F corners[4];
  // The second argument is true just for a turned rectangle inside the handle node, the same
  // condition that sends an ellipse to FitRotatedEllipse.
  if (rect != nullptr && ResizeCorners(delta, handleNode, node, corners))
    rect->SetCornerPoints(corners, node != handleNode && RotationOf(node) != 0);
}

void CHandleDragTool::ResizeText(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node) {
  // A press and release without movement ends here and writes nothing to the text.
  if (delta.x == 0 && delta.y == 0)
    return;
  auto *text = dynamic_cast<CQmrText *>(m_engine.FindRenderObject(node));
  gfx::Point2F corners[4];
  if (text != nullptr && ResizeCorners(delta, handleNode, node, corners))
    text->ResizeToRect(corners);
}

void CHandleDragTool::ResizeImage(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                                  bool final) {
  auto *image = dynamic_cast<CQmrImage *>(m_engine.FindRenderObject(node));
  gfx::Point2F corners[4];
  if (image != nullptr && ResizeCorners(delta, handleNode, node, corners))
    image->ResizeToCorners(corners, final);
}

void CHandleDragTool::ResizeContour(gfx::Point2F delta, CSvgNodeBase *handleNode,
                                    CSvgNodeBase *node) {
  auto *contour = dynamic_cast<CQmrTrendContour *>(m_engine.FindRenderObject(node));
  gfx::Point2F corners[4];
  if (contour != nullptr && ResizeCorners(delta, handleNode, node, corners))
    contour->ResizeToRect(corners);
}

void CHandleDragTool::ResizePath(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node) {
  auto *path = dynamic_cast<CQmrPath *>(m_engine.FindRenderObject(node));
  const CQmrObject *handleObject = m_engine.FindRenderObject(handleNode);
  if (path == nullptr || handleObject == nullptr)
    return;
  auto *pathNode = NodeCast<CSvgNodePath>(node);
  const int kind = pathNode != nullptr ? pathNode->GetExtType() : 0;
  // Adding the delta back to the press point gives the pointer in the handle node's space, since
  // Move formed the delta by taking that point away.
  const gfx::Point2F pointer{m_handleStart.x + delta.x, m_handleStart.y + delta.y};
  if (node == handleNode && (m_engine.m_nHitHandle == 11 || m_engine.m_nHitHandle == 12) &&
      DrawingTool::IsArcPreset(kind)) {
    path->MoveArcHandle(pointer, m_engine.m_nHitHandle);
    return;
  }
  if (node == handleNode && m_engine.m_nHitHandle >= 100) {
    path->MovePresetHandle(kind, m_handleStart, pointer, m_engine.m_nHitHandle,
                           CString(pathNode->Get_d()));
    return;
  }
  // Past this point only the eight box handles scale. An arc or preset handle on the handle node
  // thus has no effect on the other paths inside it.
  if (m_engine.m_nHitHandle < 1 || m_engine.m_nHitHandle > 8)
    return;
  // The least extent depends on this path's kind but is applied to the handle node's box, so in a
  // group it limits the group's size as this path sees it.
  const ResizeStep step = ComputeResizeStep(delta, handleObject->dragTrackerBox,
                                            KeepsLeastExtent(node) ? float(m_nMinimumExtent) : 0);
  // This path does not go through ResizePoints, so the step is checked here before any segment is
  // changed.
  if (!Finite(step.scale) || !Finite(step.anchor) || !Finite(step.grow))
    return;
  // The step is expressed in the handle node's space. The handle node can use it directly; a path
  // further down also needs the handle node's transform to bring it into its own space.
  if (node == handleNode)
    path->ScaleSegments(step.anchor, step.scale, step.grow);
  else
    path->ScaleSegmentsInAncestorSpace(step.anchor, step.scale, handleObject->renderTransform,
                                       step.grow);
}

void CHandleDragTool::SnapshotGroupGeometry(CSvgNodeBase *node) {
  m_engine.CollectGroupNodes(node, node);
  CQmrObject *owner = m_engine.FindRenderObject(node);
  if (owner == nullptr)
    return;
  // The loop walks a copy of the list, so its iterators hold even if groupNodes changes meanwhile.
  for (CSvgNodeBase *member : std::vector<CSvgNodeBase *>(owner->groupNodes)) {
    CQmrObject *object = m_engine.FindRenderObject(member);
    if (object == nullptr)
      continue;
    if (auto *ellipse = dynamic_cast<CQmrEllipse *>(object)) {
      if (const auto *e = NodeCast<CSvgNodeEllipse>(member)) {
        const bool circle = member->Get_pg_type() == DEF_NODE_CIRCLE;
        const float rx = circle ? e->Get_r() : e->Get_rx();
        const float ry = circle ? e->Get_r() : e->Get_ry();
        // The distance from centre to focus; taking the smaller square from the larger keeps the
        // root real. Radii of 5 and 3 give 4, placed along x as rx is the larger, and a circle
        // gives 0, which puts the focus at the centre.
        const float f = std::sqrt(std::max(rx * rx, ry * ry) - std::min(rx * rx, ry * ry));
        ellipse->dragFocus = std::fabs(rx) >= std::fabs(ry)
                                 ? gfx::Point2F{e->Get_cx() + f, e->Get_cy()}
                                 : gfx::Point2F{e->Get_cx(), e->Get_cy() + f};
        ellipse->StoreMajorAxisPoints();
        ellipse->StoreMinorAxisPoints();
        ellipse->dragCentre = {e->Get_cx(), e->Get_cy()};
        ellipse->dragRadii = {rx, ry};
        ellipse->dragRotation = e->Get_pg_rotation();
      }
    } else if (auto *path = dynamic_cast<CQmrPath *>(object)) {
      path->savedSegments = path->segments;
    } else if (auto *line = dynamic_cast<CQmrLine *>(object)) {
      line->SnapshotEndPoints();
    } else if (auto *poly = dynamic_cast<CQmrPolygon *>(object)) {
      poly->SnapshotPoints();
    } else if (auto *trend = dynamic_cast<CQmrTrend *>(object)) {
      trend->SaveStartBoxes();
    }
    // Kept for members of every kind, after the fields of their own kind: ResizeCorners reads
    // these corners, and ResizeTrend reads the transform below.
    std::copy(object->viewCorners, object->viewCorners + 4, object->dragViewCorners);
    object->dragViewBounds = object->viewBounds;
    object->dragObjectTransform = object->renderTransform;
    if (const auto *g = NodeCast<CSvgNodeGbase>(member))
      object->dragTranslation = {g->Get_pg_xtranslate(), g->Get_pg_ytranslate()};
  }
}

// Without a render object for the handle node nothing is stored, and the values of an earlier
// press remain.
void CHandleDragTool::Press(gfx::Point2F point) {
  CQmrObject *handleObject = m_engine.FindRenderObject(m_engine.m_pHandleNode);
  if (handleObject == nullptr)
    return;
  m_handleStart = m_engine.ViewToLocal(point, *handleObject);
  // Every member's starting geometry is kept, one selected node or several: each step
  // scales from the start of the drag, not from the last step.
  for (CSvgNodeBase *node : m_engine.m_selection) {
    if (CQmrObject *object = m_engine.FindRenderObject(node)) {
      object->dragTrackerBox = object->trackerBox;
      SnapshotGroupGeometry(node);
    }
  }
  // The handle may sit on a node that is not itself selected, such as a group around the
  // selection. Its box and geometry are then saved here, because ComputeResizeStep needs the
  // handle node's dragTrackerBox.
  if (!m_engine.IsSelected(m_engine.m_pHandleNode)) {
    handleObject->dragTrackerBox = handleObject->trackerBox;
    SnapshotGroupGeometry(m_engine.m_pHandleNode);
  }
}

// Both points go through the same current transform, so their difference is a true step in the
// node's space. The engine's m_lastPoint must hold the previous step's position; nothing here
// advances it.
bool CHandleDragTool::StepInNodeSpace(gfx::Point2F point, CSvgNodeBase *node, gfx::Point2F &last,
                                      gfx::Point2F &now) {
  const CQmrObject *object = m_engine.FindRenderObject(node);
  gfx::Matrix3x2 toNode = object != nullptr ? object->renderTransform : gfx::Matrix3x2();
  if (object == nullptr || !toNode.Invert())
    return false;
  last = toNode.TransformPoint(m_engine.m_lastPoint);
  now = toNode.TransformPoint(point);
  return true;
}

// Adds the angle between the last and the present position to the rotation. With the centre at (0,
// 0), going from (10, 0) to (0, 10) adds about 90 degrees. Crossing the negative x axis from 179
// to -179 degrees adds -358 instead of 2, which is the same position on the circle.
void CHandleDragTool::RotateNode(gfx::Point2F point, CSvgNodeBase *node, bool final) {
  auto *g = NodeCast<CSvgNodeGbase>(node);
  gfx::Point2F last, now;
  if (g == nullptr || !StepInNodeSpace(point, node, last, now))
    return;
  const gfx::Point2F c{g->Get_pg_xcenter(), g->Get_pg_ycenter()};
  double a = 0, b = 0;
  if (!VectorAngle({last.x - c.x, last.y - c.y}, a) || !VectorAngle({now.x - c.x, now.y - c.y}, b))
    return;
  const float step = float(float(b - a) * 57.29577951308232);
  // A negative horizontal scale mirrors the node, so the step is taken with the opposite sign.
  g->Set_pg_rotation(
      g->Get_pg_xscale() >= 0 ? g->Get_pg_rotation() + step : g->Get_pg_rotation() - step, final);
}

void CHandleDragTool::MoveRotationCentre(gfx::Point2F point, CSvgNodeBase *node, bool final) {
  auto *g = NodeCast<CSvgNodeGbase>(node);
  gfx::Point2F last, now;
  if (g == nullptr || !StepInNodeSpace(point, node, last, now))
    return;
  // Both points were worked out before either setter runs, so x and y are moved by the same step
  // even if setting x changes the node's transform.
  g->Set_pg_xcenter(g->Get_pg_xcenter() + (now.x - last.x), final);
  g->Set_pg_ycenter(g->Get_pg_ycenter() + (now.y - last.y), final);
}

void CHandleDragTool::Move(gfx::Point2F point, bool final) {
  const int h = m_engine.m_nHitHandle;
  // Runs before the loop, and the loop then goes over a copy, so a change to the selection during
  // the step cannot break the iteration.
  m_engine.PrepareLinkSelectionForMove();
  for (CSvgNodeBase *n : std::vector<CSvgNodeBase *>(m_engine.m_selection)) {
    const int type = n->Get_pg_type();
    if (type == DEF_NODE_SYMBOL || IsLockedShape(n))
      continue;
    auto *poly = dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(n));
    if (n == m_engine.m_pHandleNode && poly != nullptr && poly->pointEditing &&
        (type == DEF_NODE_POLYLINE || type == DEF_NODE_POLYGON)) {
      // A vertex drag moves that one point and ends the step for the whole selection.
      poly->MovePointHandle(point, m_engine.m_lastPoint, h, final,
                            (m_engine.m_nInputFlags & kInputAlt) != 0);
      m_engine.UpdateAttachedLinks(n, final, false);
      return;
    }
    // When the handle belongs to a group, the action goes to the handle node in place of the
    // selected node.
    CSvgNodeBase *target =
        m_engine.m_bHandleOnGroup && m_engine.m_pHandleNode != nullptr ? m_engine.m_pHandleNode : n;
    // The target may be another node than the one tested above and has a lock of its own.
    if (IsLockedShape(target))
      continue;
    if (h == 13) {
      RotateNode(point, target, final);
    } else if (h == 14) {
      MoveRotationCentre(point, target, final);
    } else if (h == 15 || h == 16) {
      // Takes the view position cut to whole units, with no final flag to pass on.
      if (auto *line = dynamic_cast<CQmrLine *>(m_engine.FindRenderObject(target)))
        line->MoveEndPoint(int(point.x), int(point.y), h);
    } else if ((h >= 1 && h <= 12) || (h >= 21 && h <= 28) ||
               (h >= 100 && target->Get_pg_type() == DEF_NODE_PATH)) {
      const int targetType = target->Get_pg_type();
      // Instances and texts keep their size; a link line follows its ends.
      if (IsLinkLine(target) ||
          (h <= 12 && (targetType == DEF_NODE_USE || targetType == DEF_NODE_TEXT)))
        continue;
      const CQmrObject *handleObject = m_engine.FindRenderObject(m_engine.m_pHandleNode);
      if (handleObject == nullptr)
        continue;
      // The pointer is read in the space of the pressed handle's node, the same space as
      // m_handleStart, so the two can be subtracted.
      const gfx::Point2F local = m_engine.ViewToLocal(point, *handleObject);
      // The target is also passed as the handle node, so each selected shape scales about its own
      // box. With two unturned, unscaled shapes 100 and 50 wide, dragging the right side by 10
      // makes them 110 and 60.
      ResizeNode({local.x - m_handleStart.x, local.y - m_handleStart.y}, target, target, final);
    }
  }
  // Once the loop has gone through the selection, movesWhole is cleared on its link lines so that
  // it does not carry over into the next step.
  for (CSvgNodeBase *n : m_engine.m_selection)
    if (auto *line =
            IsLinkLine(n) ? dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(n)) : nullptr)
      line->movesWhole = false;
}

// The last step takes the same path as the others. A resize can be repeated without adding up,
// since it starts from the press geometry, while a rotation adds just what is left since
// m_lastPoint.
void CHandleDragTool::Release(gfx::Point2F point) {
  Move(point, true);
}
