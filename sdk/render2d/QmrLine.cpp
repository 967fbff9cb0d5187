/*
 * Draws a line node with optional heads at both ends, and supports dragging its end points. Draw
 * has UpdateGeometry rebuild the path and heads when the end points or arrow attributes changed,
 * then strokes them with one brush. For editing, DrawEndHandles records where the handles were
 * painted, HitTestEndHandles searches those records, and MoveEndPoint takes the resulting handle
 * number and writes the new position to the node. SyncFromNode must have run before Draw does
 * anything.
 */
#include "sdk/render2d/QmrLine.h"

#include "sdk/core/Geometry.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/SvgGradientFill.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodeType.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

CSvgNodeLine *LineNode(CSvgNodeBase *node) {
  return NodeCast<CSvgNodeLine>(node);
}

} // namespace

CQmrLine::CQmrLine(CSvgNodeBase *drawnNode, IRenderHost *owner) {
  InitRenderObject(drawnNode, owner, 13);
}

CQmrLine::~CQmrLine() = default;

bool CQmrLine::SyncFromNode() {
  TakeEngineResources();
  // The geometry is not built directly here; Draw sees to it, and the flag makes the first
  // comparison take place.
  updateFlag = true;
  CQmrObject::SyncFromNode();
  synced = 1;
  return true;
}

bool CQmrLine::UpdateGeometry() {
  if (!updateFlag)
    return true;
  CSvgNodeLine *line = LineNode(node);
  if (line == nullptr || factory == nullptr)
    return true;
  const float ends[4] = {line->Get_x1(), line->Get_y1(), line->Get_x2(), line->Get_y2()};
  const ArrowAttributes begin{line->Get_pg_begin_arrow_type(), line->Get_pg_begin_arrow_span(),
                              line->Get_pg_begin_arrow_size()};
  const ArrowAttributes end{line->Get_pg_end_arrow_type(), line->Get_pg_end_arrow_span(),
                            line->Get_pg_end_arrow_size()};
  // End points and arrow attributes form one cache key, so a change to either rebuilds line and
  // heads together. A scaled instance bypasses the cache, because its mapping is not part of the
  // key.
  if (geometry != nullptr && std::equal(ends, ends + 4, cachedEnds) && begin == cachedBeginArrow &&
      end == cachedEndArrow && !TopIsScaledUse()) {
    updateFlag = false;
    return true;
  }
  geometrySink = nullptr;
  geometry = nullptr;
  // Stored before the instance mapping, to match the raw node values read on the next call.
  std::copy(ends, ends + 4, cachedEnds);
  gfx::Point2F p1{ends[0], ends[1]}, p2{ends[2], ends[3]};
  if (TopIsUse()) {
    p1 = ScreenToLocal(p1.x, p1.y);
    p2 = ScreenToLocal(p2.x, p2.y);
  }
  std::shared_ptr<gfx::PathGeometry> path;
  if (factory->CreatePathGeometry(path) == gfx::Result::Ok &&
      path->Open(geometrySink) == gfx::Result::Ok) {
    geometrySink->BeginFigure(p1, gfx::FigureBegin::Filled);
    geometrySink->AddLine(p2);
    // Left open so that the stroke does not run back from p2 to p1.
    geometrySink->EndFigure(gfx::FigureEnd::Open);
    // The path is published only once its sink has closed without error. Otherwise geometry stays
    // null and the next Draw builds again.
    if (geometrySink->Close() == gfx::Result::Ok)
      geometry = path;
  }
  // Old heads are dropped even if no new ones follow, so changing a type to 0 removes the head.
  beginArrowPath = endArrowPath = nullptr;
  beginArrowCircle = endArrowCircle = nullptr;
  // BuildArrowHeads reads these cached attributes, so they must be stored before it is called.
  cachedBeginArrow = begin;
  cachedEndArrow = end;
  if (begin.type != 0 || end.type != 0)
    BuildArrowHeads();
  updateFlag = false;
  return true;
}

void CQmrLine::BuildArrowHeads() {
  CSvgNodeLine *line = LineNode(node);
  if (line == nullptr || factory == nullptr)
    return;
  geometrySink = nullptr;
  // Builds one head, as a path for types 1 to 4 or an ellipse for type 5. The shape is left null
  // on failure, which DrawHead takes as nothing to draw.
  const auto build = [this](gfx::Point2F tip, gfx::Point2F base, const ArrowAttributes &a,
                            std::shared_ptr<gfx::PathGeometry> &path,
                            std::shared_ptr<gfx::EllipseGeometry> &circle, float &angle) {
    std::vector<gfx::Point2F> points;
    ArrowHeadShape head;
    if (a.type >= 1 && a.type <= 4) {
      if (!ArrowHeadOfSpan(a.span, a.size, head))
        return;
      // Note the argument order: base comes before tip here, the reverse of this lambda's own
      // parameters.
      MakeArrowHeadPoints(points, a.type, head.length, head.angle, base, tip, &angle);
      std::shared_ptr<gfx::PathGeometry> made;
      std::unique_ptr<gfx::GeometrySink> sink;
      if (points.empty() || factory->CreatePathGeometry(made) != gfx::Result::Ok ||
          made->Open(sink) != gfx::Result::Ok)
        return;
      sink->BeginFigure(points[0], gfx::FigureBegin::Filled);
      for (std::size_t i = 1; i < points.size(); ++i)
        sink->AddLine(points[i]);
      // Type 2 stays an open stroke and DrawHead does not fill it; the other path types are closed
      // and filled.
      sink->EndFigure(a.type == 2 ? gfx::FigureEnd::Open : gfx::FigureEnd::Closed);
      if (sink->Close() == gfx::Result::Ok)
        path = made;
    } else if (a.type == 5) {
      if (!ArrowHeadOfSpan(a.span, a.size, head))
        return;
      MakeArrowHeadPoints(points, 5, 1.5f * a.size, 45, base, tip, &angle);
      if (points.empty())
        return;
      // The ellipse is built parallel to the axes, with its radii meant along and across the line.
      // The angle kept beside it lets DrawHead turn it into place.
      factory->CreateEllipseGeometry({points[0], head.alongRadius, head.acrossRadius}, circle);
    }
  };
  const gfx::Point2F p1{line->Get_x1(), line->Get_y1()}, p2{line->Get_x2(), line->Get_y2()};
  // Each end is the tip of its own head and the base of the other one, so the two heads point in
  // opposite directions.
  build(p1, p2, cachedBeginArrow, beginArrowPath, beginArrowCircle, beginAngle);
  build(p2, p1, cachedEndArrow, endArrowPath, endArrowCircle, endAngle);
}

void CQmrLine::DrawHead(const gfx::Brush &pen, const std::shared_ptr<gfx::PathGeometry> &path,
                        const std::shared_ptr<gfx::EllipseGeometry> &circle, int type, float angle,
                        gfx::Point2F tip) {
  if (type >= 1 && type <= 4 && path != nullptr) {
    if (type != 2)
      target->FillGeometry(*path, pen);
    target->DrawGeometry(*path, pen, strokeWidth);
  } else if (type == 5 && circle != nullptr) {
    const gfx::Point2F centre = renderTransform.TransformPoint(tip);
    // The centre is already in view space, so the rotation is applied after the render transform.
    // The stored angle is in radians and is converted to degrees.
    arrowTransform = renderTransform * gfx::Matrix3x2::Rotation(angle * 180.0f / kPi, centre);
    target->SetTransform(arrowTransform);
    target->FillGeometry(*circle, pen);
    target->DrawGeometry(*circle, pen, strokeWidth);
    // Restored at once, because the second head and later drawing rely on the render transform
    // being set.
    target->SetTransform(renderTransform);
  }
}

// Relies on Draw having checked both the node and the target. Only the line itself is drawn with
// strokeStyle; the heads are outlined without it.
void CQmrLine::DrawLine(const gfx::Brush &pen) {
  CSvgNodeLine *line = LineNode(node);
  if (geometry != nullptr)
    target->DrawGeometry(*geometry, pen, strokeWidth, strokeStyle.get());
  DrawHead(pen, beginArrowPath, beginArrowCircle, cachedBeginArrow.type, beginAngle,
           {line->Get_x1(), line->Get_y1()});
  DrawHead(pen, endArrowPath, endArrowCircle, cachedEndArrow.type, endAngle,
           {line->Get_x2(), line->Get_y2()});
}

bool CQmrLine::Draw(const gfx::Matrix3x2 &parentTransform) {
  if (!synced || LineNode(node) == nullptr)
    return false;
  SetRenderTransform(parentTransform);
  // Makes UpdateGeometry compare with the node on each draw; unchanged values still keep the old
  // path.
  updateFlag = true;
  UpdateGeometry();
  UpdateResources();
  if (target != nullptr) {
    if (IsEffectivelyVisible()) {
      const bool byGradient =
          geometry != nullptr && StrokeWithSvgGradient(*this, *LineNode(node), *geometry);
      // Skipped after a successful gradient stroke, so that the solid brush does not paint over
      // it.
      if (!byGradient && strokeBrush != nullptr)
        DrawLine(*strokeBrush);
    } else if (engine->GetEditOperationMode() && engine->GetHiddenBrush() != nullptr) {
      DrawLine(*engine->GetHiddenBrush());
    }
  }
  // Here the box is taken in view space and mapped back to give the node's corners. It encloses
  // the bare line, without stroke width or arrow heads.
  if (geometry != nullptr && geometry->GetBounds(&renderTransform, viewBounds) == gfx::Result::Ok) {
    viewCorners[0] = {viewBounds.left, viewBounds.top};
    viewCorners[1] = {viewBounds.right, viewBounds.top};
    viewCorners[2] = {viewBounds.right, viewBounds.bottom};
    viewCorners[3] = {viewBounds.left, viewBounds.bottom};
    for (int i = 0; i < 4; ++i)
      nodeCorners[i] = Unmap(renderTransform, viewCorners[i]);
  }
  return true;
}

bool CQmrLine::DrawEndHandles(gfx::SolidColorBrush *brush, float handleSize) {
  CSvgNodeLine *line = LineNode(node);
  if (brush == nullptr || line == nullptr || target == nullptr)
    return true;
  // The caller's brush is recoloured for the handles, so its colour is kept and put back at the
  // end.
  const gfx::ColorF kept = brush->GetColor();
  // Handle positions are worked out in view space. With the identity transform the circles keep
  // the same size whatever the zoom or the node's scale.
  target->SetTransform(gfx::Matrix3x2());
  const auto handle = [&](gfx::Point2F p, float record[4]) {
    const gfx::Point2F v = renderTransform.TransformPoint(p);
    const gfx::EllipseF circle{v, handleSize, handleSize};
    brush->SetColor({1, 192 / 255.0f, 0, 1});
    target->FillEllipse(circle, *brush);
    brush->SetColor({0, 0, 0, 1});
    target->DrawEllipse(circle, *brush, 1);
    // Centre and radii are kept for HitTestEndHandles, which therefore tests the handles where
    // they were last painted.
    record[0] = v.x;
    record[1] = v.y;
    record[2] = record[3] = handleSize;
  };
  handle({line->Get_x1(), line->Get_y1()}, beginHandle);
  handle({line->Get_x2(), line->Get_y2()}, endHandle);
  brush->SetColor(kept);
  return true;
}

// Takes view coordinates and returns 15 for the begin handle, 16 for the end handle or -1 for
// neither. Where the two overlap, the begin handle wins.
int CQmrLine::HitTestEndHandles(int x, int y) const {
  const auto inside = [x, y](const float h[4]) {
    // A zero radius means there is no handle to hit, and it would divide by zero below.
    if (h[2] == 0 || h[3] == 0)
      return false;
    const float dy = float(y) - h[1];
    const float dx = float(x) - h[0];
    // The ellipse equation, rim included: with radius 5 a point 3 across and 4 down gives 16/25 +
    // 9/25 = 1 and still hits.
    return dy * dy / (h[3] * h[3]) + dx * dx / (h[2] * h[2]) <= 1;
  };
  if (inside(beginHandle))
    return 15;
  if (inside(endHandle))
    return 16;
  return -1;
}

// Maps the view position back through the render transform and writes it to one end. Handle 15
// moves the begin point; any other number moves the end point.
void CQmrLine::MoveEndPoint(int x, int y, int handle) {
  CSvgNodeLine *line = LineNode(node);
  if (line == nullptr)
    return;
  const gfx::Point2F q = Unmap(renderTransform, {float(x), float(y)});
  const bool present = engine->GetEditOperationMode();
  if (handle == 15) {
    line->Set_x1(q.x, present);
    line->Set_y1(q.y, present);
  } else {
    line->Set_x2(q.x, present);
    line->Set_y2(q.y, present);
  }
  updateFlag = true;
}

// Sets both ends at once. Inside an instance the points are first converted to the parent's local
// coordinates, as the node stores those.
void CQmrLine::SetEndPoints(float x1, float y1, float x2, float y2, bool present) {
  CSvgNodeLine *line = LineNode(node);
  if (line == nullptr)
    return;
  gfx::Point2F a{x1, y1}, b{x2, y2};
  if (TopIsUse()) {
    a = ScreenToParentLocal(a.x, a.y);
    b = ScreenToParentLocal(b.x, b.y);
  }
  line->Set_x1(a.x, present);
  line->Set_y1(a.y, present);
  line->Set_x2(b.x, present);
  line->Set_y2(b.y, present);
  updateFlag = true;
}

// Keeps both ends in view space, using the transform of the last Draw, so the stored points do not
// follow later changes to the node.
void CQmrLine::SnapshotEndPoints() {
  CSvgNodeLine *line = LineNode(node);
  if (line == nullptr)
    return;
  dragStartPoint = renderTransform.TransformPoint({line->Get_x1(), line->Get_y1()});
  dragEndPoint = renderTransform.TransformPoint({line->Get_x2(), line->Get_y2()});
}
