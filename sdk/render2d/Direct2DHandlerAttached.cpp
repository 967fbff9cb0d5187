// Link lines follow what they end on: a pin's circle, a symbol instance's box at the link's
// position, or a point along another link line, whenever a drag or a key moves it.
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <cmath>
#include <vector>

namespace {

// The point at a fraction of the line's length: lengths from whole-unit coordinate
// differences, a segment of none counting 0.001.
gfx::Point2F PointAlong(const std::vector<gfx::Point2F> &points, float fraction) {
  // No points give the origin. A single point has no segments, so both loops are skipped and that
  // point is returned.
  if (points.empty())
    return {0, 0};
  std::vector<double> lengths;
  double total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Truncation makes a segment from (0,0) to (3.7,4.2) count as 3 by 4, length 5. The 0.001 for
    // a segment shorter than one unit both ways keeps the division below from being by zero.
    const double dx = std::trunc(points[i].x - points[i - 1].x);
    const double dy = std::trunc(points[i].y - points[i - 1].y);
    const double length = std::hypot(dx, dy);
    lengths.push_back(length > 0 ? length : 0.001);
    total += lengths.back();
  }
  double left = total * fraction;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // For 0,0 60,0 60,40 and a fraction of 0.8 the total is 100 and left starts at 80: the first
    // segment takes 60 of it, and the remaining 20 of 40 give t = 0.5 and the point (60,20). A
    // fraction above 1 runs out of segments and gives the last point.
    if (left <= lengths[i]) {
      const float t = float(left / lengths[i]);
      return {points[i].x + (points[i + 1].x - points[i].x) * t,
              points[i].y + (points[i + 1].y - points[i].y) * t};
    }
    left -= lengths[i];
  }
  return points.back();
}

} // namespace

// Works out where a link's end belongs on the node and which end that is. Both results are to be
// used just when it returns true; a node not drawn yet gives false. When the link does not name
// the node as its start, the end is taken to be the far one.
bool CDirect2DHandler::AttachedEnd(CSvgNodeBase *node, const CSvgNodePgLink &link,
                                   gfx::Point2F &end, bool &start) {
  const CQmrObject *object = FindRenderObject(node);
  switch (node->Get_pg_type()) {
  case DEF_NODE_PG_PIN: {
    auto *circle = NodeCast<CSvgNodeEllipse>(node->GetFirstChild());
    const CQmrObject *circleObject = circle != nullptr ? FindRenderObject(circle) : nullptr;
    if (circleObject == nullptr || circle->Get_pg_type() != DEF_NODE_CIRCLE)
      return false;
    end = circleObject->renderTransform.TransformPoint({circle->Get_cx(), circle->Get_cy()});
    start = link.GetFromPin() == node;
    return true;
  }
  case DEF_NODE_USE: {
    if (object == nullptr)
      return false;
    gfx::RectF box{};
    ComputeBounds(node, node, box, 0);
    start = link.GetFromObject() == node;
    const float rx = start ? link.Get_from_posx() : link.Get_to_posx();
    const float ry = start ? link.Get_from_posy() : link.Get_to_posy();
    // The position is a fraction of the box: with a box of 0 to 40 both ways, 1 and 0.5 give
    // (40,20) before the transform.
    end = object->renderTransform.TransformPoint(
        {box.left + (box.right - box.left) * rx, box.top + (box.bottom - box.top) * ry});
    return true;
  }
  case DEF_NODE_POLYLINE: {
    // The cast also turns a missing render object into null.
    const auto *line = dynamic_cast<const CQmrPolygon *>(object);
    if (line == nullptr)
      return false;
    start = link.GetFromObject() == node;
    end = line->renderTransform.TransformPoint(
        PointAlong(line->points, start ? link.Get_from_posx() : link.Get_to_posx()));
    return true;
  }
  default:
    return false;
  }
}

// Moves the ends of the lines linked to this node, then does the same for its children. With
// nested set, the lines found are moved but the lines on them are not followed, so two lines
// linked to each other cannot send the calls round for ever.
void CDirect2DHandler::UpdateAttachedLinks(CSvgNodeBase *node, bool final, bool nested) {
  if (node == nullptr)
    return;
  std::vector<CSvgNodePgLink *> *links = nullptr;
  if (auto *pin = NodeCast<CSvgNodePgPin>(node))
    links = pin->GetLinkList();
  else if (node->Get_pg_type() == DEF_NODE_USE) {
    // An instance keeps its links on the symbol that is its first child, a polyline on its link
    // child.
    if (auto *symbol = NodeCast<CSvgNodeSymbol>(node->GetFirstChild()))
      links = symbol->GetLinkList();
  } else if (node->Get_pg_type() == DEF_NODE_POLYLINE) {
    if (auto *own = NodeCast<CSvgNodePgLink>(node->GetFirstChild()))
      links = own->GetLinkList();
  }
  // A copy: re-routing a line may change what it is linked to.
  for (CSvgNodePgLink *link : links != nullptr ? *links : std::vector<CSvgNodePgLink *>()) {
    if (link == nullptr || link->Get_hidden() || link->GetParent() == nullptr)
      continue;
    CSvgNodeBase *lineNode = link->GetParent();
    auto *line = dynamic_cast<CQmrPolygon *>(FindRenderObject(lineNode));
    gfx::Point2F end;
    bool start = false;
    if (line == nullptr || line->movesWhole || !AttachedEnd(node, *link, end, start))
      continue;
    line->MoveEndPoint(end, start, final);
    if (!nested)
      UpdateAttachedLinks(lineNode, final, true);
  }
  // This descent is how an instance's pins are reached, through its symbol.
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    UpdateAttachedLinks(child, final, false);
}

void CDirect2DHandler::RerouteSelectionLinks() {
  bool attached = false;
  for (CSvgNodeBase *node : m_selection) {
    const int type = node != nullptr ? node->Get_pg_type() : 0;
    attached = attached || type == DEF_NODE_USE || type == DEF_NODE_PG_PIN;
  }
  // Leaves before the extra frame when the selection holds no instance or pin.
  if (!attached)
    return;
  // The ends are taken from the drawn transforms, so the moved nodes are drawn first.
  Render();
  // Walks a copy, so the loop does not depend on m_selection staying the same while lines are
  // re-routed.
  for (CSvgNodeBase *node : std::vector<CSvgNodeBase *>(m_selection)) {
    const int type = node != nullptr ? node->Get_pg_type() : 0;
    if (type == DEF_NODE_USE || type == DEF_NODE_PG_PIN)
      UpdateAttachedLinks(node, true, false);
  }
}
