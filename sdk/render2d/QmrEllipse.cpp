/*
 * Draws a circle or ellipse node and writes edited shapes back into it. SyncFromNode prepares the
 * object and sets the flag without which Draw refuses to run. Draw then rebuilds the geometry and
 * resources as needed, paints fill, stroke and text inside an optional clip, and records the
 * corners in view space. The resize and shape setters write to the node, not to the geometry, so a
 * change shows at the next Draw. localBounds links the parts: gradients, text and corner points
 * are all derived from it.
 */
#include "sdk/render2d/QmrEllipse.h"

#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/SvgGradientFill.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves circles and ellipses alike, so callers still look at the node's type to choose between r
// and rx/ry. They test the result for null before use.
CSvgNodeEllipse *EllipseNode(CSvgNodeBase *node) {
  return NodeCast<CSvgNodeEllipse>(node);
}

} // namespace

CQmrEllipse::CQmrEllipse(CSvgNodeBase *drawnNode, IRenderHost *owner) {
  InitRenderObject(drawnNode, owner, 18);
}

CQmrEllipse::~CQmrEllipse() = default;

bool CQmrEllipse::SyncFromNode() {
  TakeEngineResources();
  updateFlag = true;
  UpdateGeometry();
  UpdateResources();
  CQmrObject::SyncFromNode();
  synced = 1;
  return true;
}

// Compares the node's raw values with those of the last build and makes a new geometry only on a
// difference. Without a node of the right kind or a factory it returns true and leaves updateFlag
// set, so a later call tries again.
bool CQmrEllipse::UpdateGeometry() {
  if (!updateFlag)
    return true;
  CSvgNodeEllipse *e = EllipseNode(node);
  if (e == nullptr || factory == nullptr)
    return true;
  const int type = node->Get_pg_type();
  const bool circle = type == DEF_NODE_CIRCLE;
  const gfx::Point2F centre{e->Get_cx(), e->Get_cy()};
  // Compares just the radii that the node's type uses: r for a circle, rx and ry for an ellipse.
  const bool sameShape = circle ? e->Get_r() == cachedRadius
                                : (e->Get_rx() == cachedRadii.x && e->Get_ry() == cachedRadii.y);
  // Under a scaled instance the cache is bypassed: the mapped shape depends on the instance as
  // well as on the node values compared here.
  if (shapeGeometry != nullptr && type == cachedShapeKind && centre.x == cachedCentre.x &&
      centre.y == cachedCentre.y && sameShape && !TopIsScaledUse()) {
    updateFlag = false;
    return true;
  }
  gfx::Point2F radii =
      circle ? gfx::Point2F{e->Get_r(), e->Get_r()} : gfx::Point2F{e->Get_rx(), e->Get_ry()};
  // The values are stored before any instance mapping, so the next comparison is again raw against
  // raw.
  cachedShapeKind = type;
  cachedCentre = centre;
  cachedRadii = {e->Get_rx(), e->Get_ry()};
  cachedRadius = e->Get_r();
  gfx::Point2F c = centre;
  // Inside an instance both centre and radii are mapped. With an x position scale of 2, centre 50
  // and radius 10 become 100 and 20, so the box runs from 80 to 120.
  if (TopIsUse()) {
    radii = ScreenToLocal(radii.x, radii.y);
    c = ScreenToLocal(c.x, c.y);
  }
  localBounds = {c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y};
  nodeCorners[0] = {localBounds.left, localBounds.top};
  nodeCorners[1] = {localBounds.right, localBounds.top};
  nodeCorners[2] = {localBounds.right, localBounds.bottom};
  nodeCorners[3] = {localBounds.left, localBounds.bottom};
  // Cleared first so that a failed creation leaves no outdated shape. A null geometry also fails
  // the cache test above, which makes the next Draw try again.
  shapeGeometry = nullptr;
  std::shared_ptr<gfx::EllipseGeometry> made;
  if (factory->CreateEllipseGeometry({c, radii.x, radii.y}, made) == gfx::Result::Ok)
    shapeGeometry = made;
  updateFlag = false;
  return true;
}

bool CQmrEllipse::Draw(const gfx::Matrix3x2 &parentTransform) {
  CSvgNodeEllipse *e = EllipseNode(node);
  if (!synced || e == nullptr)
    return false;
  strokeWidth = 3;
  SetRenderTransform(parentTransform);
  // Forces the comparison with the node on each draw; UpdateGeometry still keeps the old geometry
  // when nothing differs.
  updateFlag = true;
  UpdateGeometry();
  UpdateResources();
  if (target == nullptr)
    return true;
  const bool clipped = UpdateClipGeometry();
  // The layer pushed here must be popped after painting, hence the matching test of clipped below.
  if (clipped) {
    gfx::LayerParameters layer;
    layer.geometricMask = clipGeometry.get();
    target->PushLayer(layer);
  }
  if (shapeGeometry != nullptr) {
    if (IsEffectivelyVisible()) {
      const float l = localBounds.left, t = localBounds.top;
      const float w = localBounds.right - l, h = localBounds.bottom - t;
      CSvgNodeGradient *gradient = e->GetGradientNode();
      // A true result means the fill is done. Otherwise the gradient's numbers are taken as
      // percentages of localBounds.
      if (FillWithSvgGradient(*this, *e, *shapeGeometry)) {
        // Filled as SVG draws its gradients.
      } else if (gradient != nullptr && gradient->Get_pg_type() == DEF_NODE_LINEAR_GRADIENT) {
        if (linearGradientBrush != nullptr) {
          // With a box from 40 to 60, x1 = 0 gives 40 + 0 / 100 * 20 = 40 and x2 = 100 gives 60.
          linearGradientBrush->SetStartPoint(
              {l + gradient->Get_x1() / 100 * w, t + gradient->Get_y1() / 100 * h});
          linearGradientBrush->SetEndPoint(
              {l + gradient->Get_x2() / 100 * w, t + gradient->Get_y2() / 100 * h});
          target->FillGeometry(*shapeGeometry, *linearGradientBrush);
        }
      } else if (gradient != nullptr) {
        if (radialGradientBrush != nullptr) {
          const gfx::Point2F c{l + gradient->Get_cx() / 100 * w, t + gradient->Get_cy() / 100 * h};
          radialGradientBrush->SetCenter(c);
          // The brush wants the focus relative to its centre, so c is subtracted; equal focus and
          // centre give a zero offset.
          radialGradientBrush->SetGradientOriginOffset(
              {l + gradient->Get_fx() / 100 * w - c.x, t + gradient->Get_fy() / 100 * h - c.y});
          // The radius is a percentage of the distance from the gradient's centre to the box's
          // right edge. For a box from 40 to 60, cx = 50 and r = 100 give 10, while cx = 25 gives
          // 15. The same value serves both axes.
          const float r = (localBounds.right - c.x) * gradient->Get_r() / 100;
          radialGradientBrush->SetRadiusX(r);
          radialGradientBrush->SetRadiusY(r);
          target->FillGeometry(*shapeGeometry, *radialGradientBrush);
        }
      } else {
        // A node that asks for a pattern does not fall back to the colour: with no pattern brush
        // made, the fill is left out.
        const gfx::Brush *fill = e->Get_pattern_brush() != 0
                                     ? static_cast<const gfx::Brush *>(patternBrush.get())
                                     : fillBrush.get();
        if (fill != nullptr)
          target->FillGeometry(*shapeGeometry, *fill);
      }
      if (!StrokeWithSvgGradient(*this, *e, *shapeGeometry) && strokeBrush != nullptr)
        target->DrawGeometry(*shapeGeometry, *strokeBrush, strokeWidth, strokeStyle.get());
      DrawShapeText(*e);
    } else if (engine->GetEditOperationMode() && engine->GetHiddenBrush() != nullptr) {
      target->FillGeometry(*shapeGeometry, *engine->GetHiddenBrush());
    }
  }
  if (clipped)
    target->PopLayer();
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
  if (shapeGeometry != nullptr)
    shapeGeometry->GetBounds(&renderTransform, viewBounds);
  return true;
}

void CQmrEllipse::DrawShapeText(CSvgText &text) {
  DrawShapeTextInBox(textCache, text, {localBounds.left, localBounds.top},
                     localBounds.right - localBounds.left, localBounds.bottom - localBounds.top);
}

// Fits the shape into the bounding box of four corners given in any order, and writes centre and
// radii to the node.
void CQmrEllipse::ResizeToBox(const gfx::Point2F corners[4], bool present) {
  CSvgNodeEllipse *e = EllipseNode(node);
  if (e == nullptr)
    return;
  gfx::Point2F lo = corners[0], hi = corners[0];
  for (int i = 1; i < 4; ++i) {
    lo = {std::min(lo.x, corners[i].x), std::min(lo.y, corners[i].y)};
    hi = {std::max(hi.x, corners[i].x), std::max(hi.y, corners[i].y)};
  }
  // The minimum and maximum are taken before the mapping, so only two points need converting.
  if (TopIsUse()) {
    lo = ScreenToParentLocal(lo.x, lo.y);
    hi = ScreenToParentLocal(hi.x, hi.y);
  }
  // For the box (10, 20)-(40, 30) the centre is (25, 25), the half width 15 and the half height 5.
  const gfx::Point2F c{(hi.x + lo.x) / 2, (hi.y + lo.y) / 2};
  const float hw = c.x - lo.x;
  const float hh = c.y - lo.y;
  if (node->Get_pg_type() == DEF_NODE_ELLIPSE) {
    e->Set_rx(hw, present);
    e->Set_ry(hh, present);
  } else {
    // A circle has one radius for two box sides, so the dragged handle decides: 5 and 7 take the
    // half width, 6 and 8 the half height, others the larger. In the box above, 7 gives 15, 8
    // gives 5 and 4 gives 15.
    const int handle = engine->GetHitHandle();
    const float r = (handle == 5 || handle == 7)   ? hw
                    : (handle == 6 || handle == 8) ? hh
                                                   : std::max(hw, hh);
    e->Set_r(r, present);
  }
  e->Set_cx(c.x, present);
  e->Set_cy(c.y, present);
  updateFlag = true;
}

// For a circle radii.x alone counts. An ellipse receives it as r too, besides rx and ry.
void CQmrEllipse::SetShape(gfx::Point2F centre, gfx::Point2F radii, float rotation, bool present) {
  CSvgNodeEllipse *e = EllipseNode(node);
  if (e == nullptr)
    return;
  if (node->Get_pg_type() == DEF_NODE_ELLIPSE) {
    e->Set_rx(radii.x, present);
    e->Set_ry(radii.y, present);
  }
  e->Set_r(radii.x, present);
  e->Set_cx(centre.x, present);
  e->Set_cy(centre.y, present);
  e->Set_pg_rotation(rotation, present);
}

// Writes the two ends of one axis in view space, the positive side first. The output is left
// untouched when the node is not a circle or ellipse.
void CQmrEllipse::StoreAxisPoints(bool major, gfx::Point2F out[2]) const {
  CSvgNodeEllipse *e = EllipseNode(node);
  if (e == nullptr)
    return;
  const float cx = e->Get_cx(), cy = e->Get_cy();
  // Absolute values keep the order of the ends and the comparison of lengths right for negative
  // radii: -20 counts as 20.
  const float rx = std::fabs(e->Get_rx()), ry = std::fabs(e->Get_ry());
  // The major axis is horizontal when rx >= ry, the minor one when ry >= rx.
  const bool horizontal = major ? rx >= ry : ry >= rx;
  out[0] = renderTransform.TransformPoint(horizontal ? gfx::Point2F{cx + rx, cy}
                                                     : gfx::Point2F{cx, cy + ry});
  out[1] = renderTransform.TransformPoint(horizontal ? gfx::Point2F{cx - rx, cy}
                                                     : gfx::Point2F{cx, cy - ry});
}

void CQmrEllipse::StoreMajorAxisPoints() {
  StoreAxisPoints(true, dragMajorAxis);
}

void CQmrEllipse::StoreMinorAxisPoints() {
  StoreAxisPoints(false, dragMinorAxis);
}
