/*
 * Keeps the drawable shape of a rect node in step with the node and paints it. UpdateGeometry
 * compares the node with the values of the last build and, where a rebuild is due, leaves a
 * rounded rectangle in shapeGeometry or a closed path in geometry; Draw picks between the two by
 * the node's current type. SetCornerPoints writes a resize back into the node and sets updateFlag,
 * without which UpdateGeometry returns at once. nodeCorners links these steps: it anchors
 * percentage gradients and supplies the corners that Draw maps into view space.
 */
#include "sdk/render2d/QmrRect.h"

#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/SvgGradientFill.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>

CQmrRect::CQmrRect(CSvgNodeRect *rect, IRenderHost *handler) {
  InitRenderObject(rect, handler, DEF_NODE_RECT);
}

CQmrRect::~CQmrRect() = default;

// The cast is unchecked and rests on the constructor accepting only a CSvgNodeRect.
CSvgNodeRect *CQmrRect::RectNode() const {
  return static_cast<CSvgNodeRect *>(node);
}

// When SyncShape refuses, the saved centre and rotation keep their former values.
bool CQmrRect::SyncFromNode() {
  if (!SyncShape())
    return false;
  CSvgNodeRect *rect = RectNode();
  savedCentre = {rect->Get_pg_xcenter(), rect->Get_pg_ycenter()};
  savedRotation = rect->Get_pg_rotation();
  return true;
}

// The result is true on every path, even when the factory makes no shape, so Draw tests the shape
// pointer itself.
bool CQmrRect::UpdateGeometry() {
  if (!updateFlag)
    return true;
  CSvgNodeRect *rect = RectNode();
  const int type = rect->Get_pg_type();
  const PointF *points = rect->Get_points();
  if (type == DEF_NODE_RECT) {
    const bool unscaledContainer = IsUnscaledContainer(containerNode);
    // The float comparisons are exact, so the smallest edit rebuilds. Inside a scaled instance the
    // shape is rebuilt even if every value matches.
    if (shapeGeometry != nullptr && builtKind == DEF_NODE_RECT && builtX == rect->Get_x() &&
        builtY == rect->Get_y() && builtRx == rect->Get_rx() && builtRy == rect->Get_ry() &&
        builtWidth == rect->Get_width() && builtHeight == rect->Get_height() &&
        builtPattern == rect->Get_pattern_brush() && unscaledContainer) {
      updateFlag = false;
      return true;
    }
  } else {
    // A polygon has only its four points to compare; a missing geometry counts as changed.
    bool same = geometry != nullptr;
    for (int i = 0; same && i < 4; ++i)
      same = builtPoints[i].x == points[i].x && builtPoints[i].y == points[i].y;
    if (same) {
      updateFlag = false;
      return true;
    }
  }
  // updateFlag stays set here, so a later call with a factory still builds the shape.
  if (factory == nullptr)
    return true;
  if (type == DEF_NODE_RECT) {
    localBounds = {rect->Get_x(), rect->Get_y(), rect->Get_x() + rect->Get_width(),
                   rect->Get_y() + rect->Get_height()};
    if (containerNode != nullptr && containerNode->Get_pg_type() == DEF_NODE_USE)
      UpdateCornerPoints();
    nodeCorners[0] = {localBounds.left, localBounds.top};
    nodeCorners[1] = {localBounds.right, localBounds.top};
    nodeCorners[2] = {localBounds.right, localBounds.bottom};
    nodeCorners[3] = {localBounds.left, localBounds.bottom};
    // The page's own radii go to the rounded rectangle as they are; SVG holds each between
    // 0 and half its side.
    float rx = rect->Get_rx(), ry = rect->Get_ry();
    // fabs keeps the upper bound from falling below 0, which std::clamp requires. On a 100 by 60
    // rect, radii of 80 become 50 and 30.
    if (BySvgRules()) {
      rx = std::clamp(rx, 0.0f, std::fabs(rect->Get_width()) / 2);
      ry = std::clamp(ry, 0.0f, std::fabs(rect->Get_height()) / 2);
    }
    std::shared_ptr<gfx::RoundedRectangleGeometry> rounded;
    // Cleared first, so a failed creation leaves no shape rather than the outdated one.
    shapeGeometry = nullptr;
    if (factory->CreateRoundedRectangleGeometry({localBounds, rx, ry}, rounded) == gfx::Result::Ok)
      shapeGeometry = rounded;
    builtKind = DEF_NODE_RECT;
    builtX = rect->Get_x();
    builtY = rect->Get_y();
    // The node's own radii are stored, not the clamped ones; otherwise an oversized radius would
    // differ at each comparison and force a rebuild.
    builtRx = rect->Get_rx();
    builtRy = rect->Get_ry();
    builtWidth = rect->Get_width();
    builtHeight = rect->Get_height();
  } else {
    geometrySink = nullptr;
    geometry = nullptr;
    std::shared_ptr<gfx::PathGeometry> path;
    if (factory->CreatePathGeometry(path) == gfx::Result::Ok) {
      if (path->Open(geometrySink) == gfx::Result::Ok) {
        geometrySink->BeginFigure({points[0].x, points[0].y}, gfx::FigureBegin::Filled);
        for (int i = 1; i < 4; ++i)
          geometrySink->AddLine({points[i].x, points[i].y});
        geometrySink->EndFigure(gfx::FigureEnd::Closed);
        geometrySink->Close();
      }
      geometrySink = nullptr;
      geometry = path;
    }
    // localBounds is not touched in this branch, so the text box remains that of the last
    // rectangle build.
    builtKind = DEF_NODE_POLYRECT;
    for (int i = 0; i < 4; ++i) {
      builtPoints[i] = {points[i].x, points[i].y};
      nodeCorners[i] = builtPoints[i];
    }
  }
  builtPattern = rect->Get_pattern_brush();
  updateFlag = false;
  return true;
}

bool CQmrRect::Draw(const gfx::Matrix3x2 &parentTransform) {
  if (!PrepareFrame(parentTransform))
    return false;
  CSvgNodeRect *rect = RectNode();
  const gfx::Geometry *shape =
      rect->Get_pg_type() == DEF_NODE_RECT ? shapeGeometry.get() : geometry.get();
  if (target != nullptr && shape != nullptr) {
    // The result is kept in a flag because PopLayer below must run exactly when PushLayer did.
    const bool clipped = UpdateClipGeometry() && clipGeometry != nullptr;
    if (clipped) {
      gfx::LayerParameters layer;
      layer.geometricMask = clipGeometry.get();
      target->PushLayer(layer);
    }
    const gfx::Brush *hidden = engine != nullptr ? engine->GetHiddenBrush() : nullptr;
    if (IsEffectivelyVisible()) {
      FillShapeFromCorner(*this, *rect, rect->Get_pattern_brush(), *shape, nodeCorners[2]);
      // The plain stroke is the fallback for when no SVG gradient has painted the outline.
      if (!StrokeWithSvgGradient(*this, *rect, *shape) && strokeBrush != nullptr)
        target->DrawGeometry(*shape, *strokeBrush, strokeWidth, strokeStyle.get());
      shape->GetBounds(&renderTransform, viewBounds);
      DrawShapeTextInBox(textCache, *rect, {localBounds.left, localBounds.top},
                         localBounds.right - localBounds.left,
                         localBounds.bottom - localBounds.top);
    } else if (engine != nullptr && engine->GetEditOperationMode() && hidden != nullptr) {
      // A hidden shape is painted with the placeholder brush in edit mode only. Outside it neither
      // branch runs, and viewBounds keeps its previous value.
      target->FillGeometry(*shape, *hidden);
      shape->GetBounds(&renderTransform, viewBounds);
    }
    if (clipped)
      target->PopLayer();
  }
  // The view corners follow the transform even when nothing was painted, for example without a
  // target.
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
  return true;
}

void CQmrRect::SetCornerPoints(const gfx::Point2F corners[4], bool fourPoint) {
  CSvgNodeRect *rect = RectNode();
  for (int i = 0; i < 4; ++i)
    nodeCorners[i] = corners[i];
  const bool inInstance = containerNode != nullptr && containerNode->Get_pg_type() == DEF_NODE_USE;
  if (fourPoint || rect->Get_pg_type() == DEF_NODE_POLYRECT) {
    // Type and node name change together, and nothing in this method turns them back, so later
    // calls take this branch whatever fourPoint says.
    if (rect->Get_pg_type() == DEF_NODE_RECT) {
      rect->Set_pg_type(DEF_NODE_POLYRECT);
      rect->Set_pg_nodename(u"polygon");
    }
    if (inInstance) {
      // The node stores unscaled points: with a scale of 2, a corner at x 160 is stored as 80. The
      // sign of a mirroring scale is dropped.
      const auto *use = NodeCast<CSvgNodeGbase>(containerNode);
      const float sx = std::fabs(use->Get_pg_xpos_scale());
      const float sy = std::fabs(use->Get_pg_ypos_scale());
      for (gfx::Point2F &c : nodeCorners)
        c = {c.x / sx, c.y / sy};
    }
    rect->Set_points({nodeCorners[0].x, nodeCorners[0].y}, {nodeCorners[1].x, nodeCorners[1].y},
                     {nodeCorners[2].x, nodeCorners[2].y}, {nodeCorners[3].x, nodeCorners[3].y});
  } else {
    // Sizes are edge lengths, so a tilted outline keeps its true dimensions: from (10, 20) to (13,
    // 24) the width is 5, not 3.
    const float x0 = std::min(corners[0].x, corners[1].x);
    const float y0 = std::min(corners[0].y, corners[3].y);
    const float w = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const float h = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
    if (inInstance) {
      const gfx::Point2F at = ScreenToParentLocal(x0, y0);
      const gfx::Point2F size = ScreenToParentLocal(w, h);
      rect->Set_x(at.x);
      rect->Set_y(at.y);
      rect->Set_width(size.x);
      rect->Set_height(size.y);
    } else {
      rect->Set_x(x0);
      rect->Set_y(y0);
      rect->Set_width(w);
      rect->Set_height(h);
    }
  }
  updateFlag = true;
}

bool IsUnscaledContainer(CSvgNodeBase *container) {
  if (container == nullptr || container->Get_pg_type() != DEF_NODE_USE)
    return true;
  const auto *use = NodeCast<CSvgNodeGbase>(container);
  // Only a scale of exactly 1 on both axes passes; a mirrored -1 counts as scaled, and so does a
  // failed cast.
  return use != nullptr && use->Get_pg_xpos_scale() == 1 && use->Get_pg_ypos_scale() == 1;
}

void FillShapeFromCorner(CQmrObject &object, CSvgNodeGbase &node, int patternCode,
                         const gfx::Geometry &shape, gfx::Point2F corner) {
  gfx::RenderTarget *target = object.target;
  if (target == nullptr)
    return;
  if (FillWithSvgGradient(object, node, shape))
    return;
  const float X = corner.x, Y = corner.y;
  if (CSvgNodeGradient *gradient = node.GetGradientNode()) {
    if (gradient->Get_pg_type() == DEF_NODE_LINEAR_GRADIENT) {
      // A gradient node without its brush ends the fill here; the pattern and fill brushes are not
      // tried instead.
      if (object.linearGradientBrush == nullptr)
        return;
      // With the corner at (150, 80), an x2 of 50 lands at 75, wherever the shape's left edge is.
      object.linearGradientBrush->SetStartPoint(
          {gradient->Get_x1() / 100 * X, gradient->Get_y1() / 100 * Y});
      object.linearGradientBrush->SetEndPoint(
          {gradient->Get_x2() / 100 * X, gradient->Get_y2() / 100 * Y});
      target->FillGeometry(shape, *object.linearGradientBrush);
    } else {
      if (object.radialGradientBrush == nullptr)
        return;
      const gfx::Point2F c{gradient->Get_cx() / 100 * X, gradient->Get_cy() / 100 * Y};
      object.radialGradientBrush->SetCenter(c);
      // The origin is given relative to the centre: for X 150, cx 50 and fx 60 it is 90 - 75 = 15.
      object.radialGradientBrush->SetGradientOriginOffset(
          {gradient->Get_fx() / 100 * X - c.x, gradient->Get_fy() / 100 * Y - c.y});
      // One radius serves both axes and is taken from the horizontal distance alone: X 150, cx 50
      // and r 100 give 75.
      const float r = (X - c.x) * gradient->Get_r() / 100;
      object.radialGradientBrush->SetRadiusX(r);
      object.radialGradientBrush->SetRadiusY(r);
      target->FillGeometry(shape, *object.radialGradientBrush);
    }
    return;
  }
  const gfx::Brush *brush = patternCode != 0
                                ? static_cast<const gfx::Brush *>(object.patternBrush.get())
                                : object.fillBrush.get();
  if (brush != nullptr)
    target->FillGeometry(shape, *brush);
}
