/*
 * Turns the points text of a node into one figure and paints it with its fill, text, stroke and
 * arrow heads. SyncFromNode raises updateFlag; UpdateGeometry then parses the text into local
 * points, builds the figure and heads, and lowers the flag, or keeps the old geometry when its
 * cached inputs still match. Draw needs at least two points and refreshes the corners and view
 * points even when there is nothing to paint on, since point editing works from them. What it
 * paints depends on the node's visibility, on edit mode and on whether a link below the node is
 * hidden.
 */
#include "sdk/render2d/QmrPolygon.h"

#include "platform/StringNumber.h"
#include "sdk/core/Geometry.h"
#include "sdk/render2d/QmrRect.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/SvgGradientFill.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One arrow head of `a` at `tip` coming from `from`: a path for types 1 to 4 (open for the line
// arrow, empty for a span outside 1..9), an ellipse for the circle with its direction.
void BuildHead(const gfx::Factory &factory, const CQmrPolygon::ArrowAttributes &a,
               gfx::Point2F from, gfx::Point2F tip, std::shared_ptr<gfx::PathGeometry> &path,
               std::shared_ptr<gfx::EllipseGeometry> &ellipse, float &angle) {
  // Writes only the output that the type needs and leaves the others as they were; type 0 writes
  // nothing. Callers therefore pass empty pointers. The angle is set along with the head and
  // matters for the circle, whose ellipse is built unrotated.
  std::vector<PointF> head;
  ArrowHeadShape shape{};
  const bool known = ArrowHeadOfSpan(a.span, a.size, shape);
  if (a.type >= 1 && a.type <= 4) {
    std::unique_ptr<gfx::GeometrySink> sink;
    if (factory.CreatePathGeometry(path) != gfx::Result::Ok || path->Open(sink) != gfx::Result::Ok)
      return;
    if (known)
      MakeArrowHeadPoints(head, a.type, shape.length, shape.angle, {from.x, from.y}, {tip.x, tip.y},
                          &angle);
    // With an unknown span there are no points, yet the sink is still closed, so the path is valid
    // and simply empty.
    if (!head.empty()) {
      sink->BeginFigure({head[0].x, head[0].y}, gfx::FigureBegin::Filled);
      for (std::size_t i = 1; i < head.size(); ++i)
        sink->AddLine({head[i].x, head[i].y});
      sink->EndFigure(a.type == 2 ? gfx::FigureEnd::Open : gfx::FigureEnd::Closed);
    }
    sink->Close();
  } else if (a.type == 5) {
    // Called here for the angle; the points it makes are not used, because the circle is built
    // from the radii in shape.
    MakeArrowHeadPoints(head, 5, 1.5f * a.size, 45, {from.x, from.y}, {tip.x, tip.y}, &angle);
    // A span outside 1..9 draws the circle of the default span 5.
    if (!known)
      ArrowHeadOfSpan(5, a.size, shape);
    factory.CreateEllipseGeometry({tip, shape.alongRadius, shape.acrossRadius}, ellipse);
  }
}

// x is the text before the first comma, y the text after it (up to the next comma when
// `yToComma`); false when either is empty.
bool ReadPoint(const CString &item, bool yToComma, gfx::Point2F &p) {
  // p is written even when the result is false. For "10,20,30" the y text is "20" with yToComma
  // and "20,30" without it; an item without a comma has an empty y and gives false.
  const int comma = item.Find(u',');
  const CString x = comma >= 0 ? item.Left(comma) : item;
  CString y = comma >= 0 ? item.Mid(comma + 1) : CString();
  if (yToComma && y.Find(u',') >= 0)
    y = y.Left(y.Find(u','));
  p = {float(qm::ReadDouble(x)), float(qm::ReadDouble(y))};
  return !x.IsEmpty() && !y.IsEmpty();
}

// The centre of a link end's pin circle, or the origin of its instance, in view space.
bool LinkEndPoint(IRenderHost &engine, CSvgNodePgPin *pin, CSvgNodeBase *object,
                  gfx::Point2F &out) {
  // A pin takes precedence over the object. If its first child is not a circle, or that circle has
  // no render object yet, the result is false and the object is not tried instead.
  if (pin != nullptr) {
    CSvgNodeBase *first = pin->GetFirstChild();
    auto *circle = first != nullptr && first->Get_pg_type() == DEF_NODE_CIRCLE
                       ? NodeCast<CSvgNodeEllipse>(first)
                       : nullptr;
    const CQmrObject *drawn = circle != nullptr ? engine.FindRenderObject(circle) : nullptr;
    if (drawn == nullptr)
      return false;
    out = drawn->renderTransform.TransformPoint({circle->Get_cx(), circle->Get_cy()});
    return true;
  }
  if (object == nullptr || object->Get_pg_type() != DEF_NODE_USE)
    return false;
  const CQmrObject *drawn = engine.FindRenderObject(object);
  if (drawn == nullptr)
    return false;
  // The translation part of a transform is where it takes the point (0, 0).
  out = {drawn->renderTransform.dx, drawn->renderTransform.dy};
  return true;
}

} // namespace

CQmrPolygon::CQmrPolygon(CSvgNodePoly *poly, IRenderHost *handler) {
  // Polylines are registered under this type as well. Whether the figure is open or closed is
  // decided later from the node's own type.
  InitRenderObject(poly, handler, DEF_NODE_POLYGON);
}

CQmrPolygon::~CQmrPolygon() = default;

CSvgNodePoly *CQmrPolygon::PolyNode() const {
  return static_cast<CSvgNodePoly *>(node);
}

bool CQmrPolygon::SyncFromNode() {
  TakeEngineResources();
  // Hidden polylines are drawn with the base's dashed style.
  if (guideStrokeStyle == nullptr)
    CreateGuideStrokeStyle();
  CSvgNodePoly *poly = PolyNode();
  savedCentre = {poly->Get_pg_xcenter(), poly->Get_pg_ycenter()};
  savedRotation = poly->Get_pg_rotation();
  UpdateBrush();
  // Only asks for a check: UpdateGeometry may still find its cached inputs unchanged and keep the
  // geometry.
  updateFlag = true;
  synced = 1;
  return true;
}

bool CQmrPolygon::UpdateGeometry() {
  if (!updateFlag)
    return true;
  CSvgNodePoly *poly = PolyNode();
  const ArrowAttributes begin{poly->Get_pg_begin_arrow_type(), poly->Get_pg_begin_arrow_size(),
                              poly->Get_pg_begin_arrow_span()};
  const ArrowAttributes end{poly->Get_pg_end_arrow_type(), poly->Get_pg_end_arrow_size(),
                            poly->Get_pg_end_arrow_span()};
  bool linkMoved = false;
  // A moved link end forces a rebuild even when the points text is the same. With stored ends 0,
  // 0, 50, 0 and new ends 0, 0, 60, 0 the arrays differ, and the new ones are stored for the next
  // comparison.
  if (geometry != nullptr) {
    if (CSvgNodePgLink *link = GetLineLink(node)) {
      const float ends[4] = {link->Get_from_posx(), link->Get_from_posy(), link->Get_to_posx(),
                             link->Get_to_posy()};
      linkMoved = !std::equal(ends, ends + 4, cachedLinkEnds);
      std::copy(ends, ends + 4, cachedLinkEnds);
    }
  }
  const CString text(poly->Get_points());
  // The text alone is not enough to keep the geometry: the arrow heads depend on the arrow
  // attributes, and inside a scaled instance the same text can map to other local points.
  if (geometry != nullptr && !linkMoved && text.View() == cachedPointsText.View() &&
      begin == cachedBeginArrow && end == cachedEndArrow && IsUnscaledContainer(containerNode)) {
    updateFlag = false;
    return true;
  }
  points.clear();
  cachedPointsText = text;
  std::vector<CString> items;
  pointCount = SplitToVector(text, u" ", items);
  if (text.IsEmpty() || pointCount < 2)
    return false;
  const bool inInstance = containerNode != nullptr && containerNode->Get_pg_type() == DEF_NODE_USE;
  // Inside a use instance the coordinates are converted to local ones before they are stored, so
  // the figure, the heads and the bounding box all work in the same space.
  const auto place = [this, inInstance](gfx::Point2F p) {
    points.push_back(inInstance ? ScreenToLocal(p.x, p.y) : p);
  };
  gfx::Point2F first;
  if (!ReadPoint(items[0], true, first))
    return false;
  place(first);
  geometrySink = nullptr;
  geometry = nullptr;
  // The result of ReadPoint is ignored here, so an incomplete item still adds a point. That keeps
  // points at exactly pointCount entries, which the handle indices of point editing rely on.
  for (int i = 1; i < pointCount; ++i) {
    gfx::Point2F p;
    ReadPoint(items[i], false, p);
    place(p);
  }
  std::shared_ptr<gfx::PathGeometry> path;
  if (factory != nullptr && factory->CreatePathGeometry(path) == gfx::Result::Ok) {
    if (path->Open(geometrySink) == gfx::Result::Ok) {
      // The fill mode has to be chosen before the figure begins. Filled is used for polylines too,
      // since under SVG rules Draw fills them as well.
      geometrySink->SetFillMode(ShapeFillMode());
      geometrySink->BeginFigure(points[0], gfx::FigureBegin::Filled);
      for (std::size_t i = 1; i < points.size(); ++i)
        geometrySink->AddLine(points[i]);
      geometrySink->EndFigure(node->Get_pg_type() == DEF_NODE_POLYLINE ? gfx::FigureEnd::Open
                                                                       : gfx::FigureEnd::Closed);
      geometrySink->Close();
    }
    geometrySink = nullptr;
    geometry = path;
  }
  if (node->Get_pg_type() == DEF_NODE_POLYLINE) {
    // BuildHead leaves unneeded outputs alone, so all four are dropped first; otherwise a head for
    // earlier points or another type would survive.
    beginArrowPath = endArrowPath = nullptr;
    beginArrowEllipse = endArrowEllipse = nullptr;
    // Stored before the call below, because BuildArrowHeads reads the attributes from these two
    // members.
    cachedBeginArrow = begin;
    cachedEndArrow = end;
    if (begin.type != 0 || end.type != 0)
      BuildArrowHeads();
  }
  updateFlag = false;
  return true;
}

// Each head points outward along its end segment. For the points (0, 0) and (10, 0) the begin head
// has its tip at (0, 0) and comes from (10, 0), so it points left.
void CQmrPolygon::BuildArrowHeads() {
  if (factory == nullptr || points.size() < 2)
    return;
  BuildHead(*factory, cachedBeginArrow, points[1], points[0], beginArrowPath, beginArrowEllipse,
            beginHeadAngle);
  const std::size_t n = points.size();
  BuildHead(*factory, cachedEndArrow, points[n - 2], points[n - 1], endArrowPath, endArrowEllipse,
            endHeadAngle);
}

CSvgNodePgLink *CQmrPolygon::FindLink() const {
  // Depth first through the descendants, ending where the walk leaves the node.
  CSvgNodeBase *at = node->GetFirstChild();
  while (at != nullptr) {
    if (at->Get_pg_type() == DEF_NODE_PG_LINK)
      return NodeCast<CSvgNodePgLink>(at);
    if (at->GetFirstChild() != nullptr) {
      at = at->GetFirstChild();
      continue;
    }
    // At a leaf, climbs to the nearest ancestor that has a next sibling. The test against node
    // comes before the sibling test, so the walk cannot stray into the siblings of the polygon
    // itself.
    while (at != nullptr && at != node && at->GetNextSibling() == nullptr)
      at = at->GetParent();
    if (at == nullptr || at == node)
      return nullptr;
    at = at->GetNextSibling();
  }
  return nullptr;
}

void CQmrPolygon::DrawHead(const gfx::Brush &pen, const ArrowAttributes &a,
                           const std::shared_ptr<gfx::PathGeometry> &path,
                           const std::shared_ptr<gfx::EllipseGeometry> &ellipse, float angle,
                           gfx::Point2F tip) {
  // Heads are outlined without the line's stroke style, so a dashed line still gets solid heads.
  // The open type 2 is outlined only.
  if (a.type >= 1 && a.type <= 4 && path != nullptr) {
    if (a.type != 2)
      target->FillGeometry(*path, pen);
    target->DrawGeometry(*path, pen, strokeWidth);
  } else if (a.type == 5 && ellipse != nullptr) {
    // The tip is taken after the render transform, so the circle turns about the tip where it
    // appears. The factor 57.29… is 180 / pi: an angle of pi / 2 becomes 90 degrees.
    const gfx::Point2F c = renderTransform.TransformPoint(tip);
    circleHeadTransform =
        renderTransform * gfx::Matrix3x2::Rotation(float(angle * 57.29577951308232), c);
    target->SetTransform(circleHeadTransform);
    target->FillGeometry(*ellipse, pen);
    target->DrawGeometry(*ellipse, pen, strokeWidth);
    // Whatever is drawn next expects local coordinates under the render transform, so the rotated
    // one must not stay set.
    target->SetTransform(renderTransform);
  }
}

void CQmrPolygon::DrawHeads(const gfx::Brush &pen) {
  if (points.size() < 2)
    return;
  DrawHead(pen, cachedBeginArrow, beginArrowPath, beginArrowEllipse, beginHeadAngle,
           points.front());
  DrawHead(pen, cachedEndArrow, endArrowPath, endArrowEllipse, endHeadAngle, points.back());
}

bool CQmrPolygon::Draw(const gfx::Matrix3x2 &parentTransform) {
  if (!PrepareFrame(parentTransform))
    return false;
  if (pointCount < 2)
    return false;
  CSvgNodePoly *poly = PolyNode();
  const bool polyline = node->Get_pg_type() == DEF_NODE_POLYLINE;
  gfx::RectF box{};
  emptyObject = points.empty();
  if (!emptyObject) {
    // Starting from the first point, not from zero, keeps the origin out of the box. The points
    // (10, 40) and (30, 20) give the box 10, 20, 30, 40, and the corners then run from top left
    // through top right and bottom right to bottom left.
    box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const gfx::Point2F &p : points)
      box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
             std::max(box.bottom, p.y)};
    nodeCorners[0] = {box.left, box.top};
    nodeCorners[1] = {box.right, box.top};
    nodeCorners[2] = {box.right, box.bottom};
    nodeCorners[3] = {box.left, box.bottom};
    for (int i = 0; i < 4; ++i)
      viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
    // Rebuilt on each draw because the transform can change while the points stay the same. Handle
    // drawing, handle hits and drags all read this list.
    viewPoints.clear();
    for (const gfx::Point2F &p : points)
      viewPoints.push_back(renderTransform.TransformPoint(p));
  }
  // Returns true although nothing is painted: the corners and view points above are already up to
  // date.
  if (target == nullptr || geometry == nullptr)
    return true;
  // The layer stays open until the end of the function, so do not add a return between here and
  // PopLayer.
  const bool clipped = UpdateClipGeometry() && clipGeometry != nullptr;
  if (clipped) {
    gfx::LayerParameters layer;
    layer.geometricMask = clipGeometry.get();
    target->PushLayer(layer);
  }
  CSvgNodePgLink *link = FindLink();
  // Hides only the line and its heads; the bounds and view points above are kept up all the same.
  const bool linkHidden = link != nullptr && link->Get_hidden();
  if (IsEffectivelyVisible()) {
    if (!polyline) {
      FillShapeFromCorner(*this, *poly, poly->Get_pattern_brush(), *geometry, nodeCorners[2]);
      DrawShapeTextInBox(textCache, *poly, {box.left, box.top}, box.right - box.left,
                         box.bottom - box.top);
    } else if (BySvgRules()) {
      // SVG fills a polyline as if it were closed.
      FillShapeFromCorner(*this, *poly, poly->Get_pattern_brush(), *geometry, nodeCorners[2]);
    }
    // The plain stroke is used only when StrokeWithSvgGradient returns false. The heads belong to
    // the plain stroke, so a line stroked with a gradient gets none here.
    if (!linkHidden && !StrokeWithSvgGradient(*this, *poly, *geometry) && strokeBrush != nullptr) {
      target->DrawGeometry(*geometry, *strokeBrush, strokeWidth, strokeStyle.get());
      if (polyline)
        DrawHeads(*strokeBrush);
    }
  } else if (engine != nullptr && engine->GetEditOperationMode()) {
    // A hidden shape is still shown in edit mode so that it can be found. A polygon gets the light
    // fill, the hidden brush over it and a half transparent outline; a polyline gets a dashed
    // guide line, with its heads in the normal stroke brush.
    gfx::SolidColorBrush *light = engine->GetLightBrush();
    const gfx::Brush *hidden = engine->GetHiddenBrush();
    if (!polyline) {
      if (light != nullptr) {
        light->SetOpacity(1);
        target->FillGeometry(*geometry, *light);
      }
      if (hidden != nullptr)
        target->FillGeometry(*geometry, *hidden);
      if (light != nullptr) {
        light->SetOpacity(0.5f);
        target->DrawGeometry(*geometry, *light, strokeWidth, strokeStyle.get());
        // The light brush belongs to the engine, so its opacity is set back to 1 for whoever uses
        // it next.
        light->SetOpacity(1);
      }
    } else if (!linkHidden) {
      if (light != nullptr)
        target->DrawGeometry(*geometry, *light, strokeWidth, guideStrokeStyle.get());
      if (strokeBrush != nullptr)
        DrawHeads(*strokeBrush);
    }
  }
  // Runs whether or not the node is visible, and inside the clip layer if there is one.
  if (linkHidden)
    DrawHiddenLinkPreview(*link);
  if (clipped)
    target->PopLayer();
  return true;
}

// The preview of a hidden link: a grey dashed straight line between its two ends while one of
// its instances is selected. It is drawn only; the node keeps its points, stroke and dashes.
void CQmrPolygon::DrawHiddenLinkPreview(CSvgNodePgLink &link) {
  // The target needs no test because Draw returns before this call when it is null.
  if (engine == nullptr || factory == nullptr)
    return;
  const std::vector<CSvgNodeBase *> &selection = engine->GetSelection();
  // Only selected use nodes count. Selecting the line itself, or an instance that is at neither
  // end, shows no preview.
  const bool endSelected = std::any_of(selection.begin(), selection.end(), [&link](auto *s) {
    return s != nullptr && s->Get_pg_type() == DEF_NODE_USE &&
           (s == link.GetFromObject() || s == link.GetToObject());
  });
  gfx::Point2F from, to;
  if (!endSelected || !LinkEndPoint(*engine, link.GetFromPin(), link.GetFromObject(), from) ||
      !LinkEndPoint(*engine, link.GetToPin(), link.GetToObject(), to))
    return;
  // Both ends come in view space while the target still applies the render transform. Without
  // mapping them back the transform would be applied twice.
  from = Unmap(renderTransform, from);
  to = Unmap(renderTransform, to);
  std::shared_ptr<gfx::PathGeometry> line;
  std::unique_ptr<gfx::GeometrySink> sink;
  if (factory->CreatePathGeometry(line) != gfx::Result::Ok || line->Open(sink) != gfx::Result::Ok)
    return;
  // Hollow, since a single open line has no area to fill.
  sink->BeginFigure(from, gfx::FigureBegin::Hollow);
  sink->AddLine(to);
  sink->EndFigure(gfx::FigureEnd::Open);
  if (sink->Close() != gfx::Result::Ok)
    return;
  std::unique_ptr<gfx::SolidColorBrush> grey;
  const float dashes[3] = {1, 1, 1};
  gfx::StrokeStyleProperties props;
  props.dashStyle = gfx::DashStyle::Custom;
  std::unique_ptr<gfx::StrokeStyle> dashed;
  if (target->CreateSolidColorBrush({125 / 255.0f, 125 / 255.0f, 125 / 255.0f, 1}, 1, grey) !=
          gfx::Result::Ok ||
      factory->CreateStrokeStyle(props, dashes, 3, dashed) != gfx::Result::Ok)
    return;
  target->DrawGeometry(*line, *grey, strokeWidth, dashed.get());
  // The heads are built into local variables because the members hold the heads of the real
  // points. On the straight preview each end's head simply comes from the opposite end.
  std::shared_ptr<gfx::PathGeometry> beginPath, endPath;
  std::shared_ptr<gfx::EllipseGeometry> beginEllipse, endEllipse;
  float beginAngle = 0, endAngle = 0;
  BuildHead(*factory, cachedBeginArrow, to, from, beginPath, beginEllipse, beginAngle);
  BuildHead(*factory, cachedEndArrow, from, to, endPath, endEllipse, endAngle);
  DrawHead(*grey, cachedBeginArrow, beginPath, beginEllipse, beginAngle, from);
  DrawHead(*grey, cachedEndArrow, endPath, endEllipse, endAngle, to);
}
