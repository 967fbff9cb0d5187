// The engine's hit tests: a point or a rectangle against each node's own geometry, the walks
// that find the topmost (selectable) node under the pointer, and the handles under it.
#include "sdk/core/Geometry.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/render2d/ScrollBarDragTool.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>

namespace {

// Passed to the fill, stroke and comparison tests alike. The half pixel that MayHitObject adds
// around its box is larger than this.
constexpr float kTolerance = 0.25f;

// The point is in view coordinates and m takes the geometry there from its local units. A missing
// geometry or a failed call counts as a miss.
bool Fills(const gfx::Geometry *g, gfx::Point2F p, const gfx::Matrix3x2 &m) {
  bool in = false;
  return g != nullptr && g->FillContainsPoint(p, &m, kTolerance, in) == gfx::Result::Ok && in;
}

// The width is the full band, half of it on either side of the outline, in local units. No stroke
// style is passed, so a node's dashes leave no gaps in what can be hit.
bool Strokes(const gfx::Geometry *g, gfx::Point2F p, float width, const gfx::Matrix3x2 &m) {
  bool in = false;
  return g != nullptr &&
         g->StrokeContainsPoint(p, width, nullptr, &m, kTolerance, in) == gfx::Result::Ok && in;
}

// The geometry a rectangle is compared with: the path of the point lists and paths, the
// ellipse, the chart's frame, else the box.
const gfx::Geometry *OwnGeometry(const CQmrObject &object, int type) {
  // Which member holds the outline depends on the node type, so a new type needs an entry here, in
  // PointGeometry and in HitTestObjectAs. The result is null while the object has not built that
  // geometry.
  switch (type) {
  case DEF_NODE_LINE:
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
  case DEF_NODE_POLYRECT:
  case DEF_NODE_PATH:
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
    return object.geometry.get();
  case DEF_NODE_PG_TREND: {
    const auto *trend = dynamic_cast<const CQmrTrend *>(&object);
    return trend != nullptr ? trend->GetChartGeometry().get() : nullptr;
  }
  case DEF_NODE_IMAGE:
    return object.boxGeometry.get();
  default:
    return object.shapeGeometry.get();
  }
}

// Looks at the polyline's first child only; a link node further back would not be noticed.
bool IsHiddenLinkLine(CSvgNodeBase *node) {
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_POLYLINE)
    return false;
  const auto *link = NodeCast<CSvgNodePgLink>(node->GetFirstChild());
  return link != nullptr && link->Get_hidden();
}

// A node that is not a CSvgNodeGbase has no visibility of its own and counts as visible; in the
// same way IsLocked counts it as unlocked.
bool IsVisibleGraphic(CSvgNodeBase *node) {
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g == nullptr || g->Get_visibility();
}

bool IsLocked(CSvgNodeBase *node) {
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g != nullptr && g->GetLock();
}

// Operation mode: the node and every group straight above it are shown.
bool ShownWithGroups(CSvgNodeBase *node) {
  if (!IsVisibleGraphic(node))
    return false;
  // The climb ends at the first ancestor that is not a group. For a text in a group inside a use,
  // the text and the group are checked but not the use; FindSelectable checks the recorded top
  // node separately.
  for (CSvgNodeBase *up = node->GetParent(); up != nullptr && up->Get_pg_type() == DEF_NODE_G;
       up = up->GetParent())
    if (!IsVisibleGraphic(up))
      return false;
  return true;
}

// Calls visit for the root and its subtree in document order.
template <typename Visit> bool Walk(CSvgNodeBase *node, Visit &&visit) {
  // A false from visit ends the whole walk, not just this subtree, because each level passes it
  // up. A visitor that only wants to skip a node returns true, and the node's children are still
  // visited. The node must not be null.
  if (!visit(node))
    return false;
  for (CSvgNodeBase *c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    if (!Walk(c, visit))
      return false;
  return true;
}

// The geometry the point test of a node tries and the half width of its widest stroke band
// (local units); null when the test is not one geometry's. The object's own pointer is given
// back, so that asking costs no count of its owners.
const std::shared_ptr<gfx::Geometry> *PointGeometry(const CQmrObject &object, CSvgNodeBase *node,
                                                    float zoom, float &halfBand) {
  // Each band below has to match the width HitTestObjectAs uses for the same type. Were it
  // narrower here, the box test could reject a point that the exact test would accept.
  halfBand = 0;
  switch (node->Get_pg_type()) {
  case DEF_NODE_LINE:
  case DEF_NODE_POLYLINE:
    // With a stroke width of 4 at zoom 2 the band is 4 / 2 + 2 = 4 units wide, so the half is 2.
    halfBand = (object.strokeWidth / zoom + 2.0f) / 2;
    return &object.geometry;
  case DEF_NODE_POLYGON:
  case DEF_NODE_POLYRECT:
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
    return &object.geometry;
  case DEF_NODE_TEXT:
  case DEF_NODE_PG_EDITBOX:
    halfBand = 5 / zoom / 2;
    return &object.shapeGeometry;
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
  case DEF_NODE_RECT:
  case DEF_NODE_USE:
    return &object.shapeGeometry;
  case DEF_NODE_IMAGE:
    return &object.boxGeometry;
  case DEF_NODE_PG_TREND: {
    const auto *trend = dynamic_cast<const CQmrTrend *>(&object);
    // Points at the shared pointer inside the trend object, so it is valid only as long as that
    // object.
    return trend != nullptr ? &trend->GetChartGeometry() : nullptr;
  }
  case DEF_NODE_PATH: {
    const auto *path = NodeCast<CSvgNodePath>(node);
    // A shape of several parts is tested by CQmrPath::HitTest, so no single geometry could bound
    // it. The null makes MayHitObject answer true and leaves the decision to that test.
    if (path == nullptr || IsMultiPartPresetShape(path->GetExtType()))
      return nullptr;
    halfBand = 10 / zoom / 2;
    return &object.geometry;
  }
  default:
    return nullptr;
  }
}

// A stroke's mitred corners reach at most the miter limit (10) times its half width out.
constexpr float kMiterReach = 10;

} // namespace

// Looks at ancestors only: a use node itself is inside an instance only when another use lies
// above it. Null gives false.
bool IsInsideSymbolInstance(const CSvgNodeBase *node) {
  for (CSvgNodeBase *up = node != nullptr ? node->GetParent() : nullptr; up != nullptr;
       up = up->GetParent())
    if (up->Get_pg_type() == DEF_NODE_USE)
      return true;
  return false;
}

// While a component is edited, searches stay within its symbol; otherwise they cover the whole
// document, and without a document the result is null.
CSvgNodeBase *CDirect2DHandler::GetSearchRoot() const {
  if (m_bComponentEdit && m_pComponentRoot != nullptr)
    return m_pComponentRoot;
  return m_pSvgHandler != nullptr ? m_pSvgHandler->GetRootObject() : nullptr;
}

// Despite its name, m_bEditOperationMode is true while editing, so the runtime rules apply when it
// is off.
bool CDirect2DHandler::HitTestObject(gfx::Point2F point, CSvgNodeBase *node) {
  return HitTestObjectAs(point, node, !m_bEditOperationMode);
}

// A cheap filter to run before HitTestObjectAs. False means the point is outside the node's
// bounds, true only that the exact test must be asked. The box is kept in the render object and
// reused while geometry, transform and zoom stay the same, so moving the pointer over a still page
// costs a few comparisons per node.
bool CDirect2DHandler::MayHitObject(gfx::Point2F point, CSvgNodeBase *node) {
  CQmrObject *object = FindRenderObject(node);
  if (object == nullptr)
    return false;
  float halfBand = 0;
  const std::shared_ptr<gfx::Geometry> *own = PointGeometry(*object, node, m_fZoomX, halfBand);
  const gfx::Geometry *geometry = own != nullptr ? own->get() : nullptr;
  if (geometry == nullptr)
    return true;
  // The box kept holds its geometry, so an equal address is the same geometry.
  if (geometry != object->hitBoxGeometry.get() ||
      !(object->renderTransform == object->hitBoxTransform) || m_fZoomX != object->hitBoxZoom) {
    gfx::RectF local;
    // Without bounds nothing can be ruled out, so the exact test decides and no box is kept.
    if (geometry->GetBounds(nullptr, local) != gfx::Result::Ok)
      return true;
    // For a text at zoom 1 the half band is 2.5, so the box grows by 25 units on each side, enough
    // for the sharpest mitred corner.
    const float reach = halfBand * kMiterReach;
    const gfx::Point2F corners[4] = {{local.left - reach, local.top - reach},
                                     {local.right + reach, local.top - reach},
                                     {local.right + reach, local.bottom + reach},
                                     {local.left - reach, local.bottom + reach}};
    gfx::RectF box;
    // All four corners are transformed, since under a rotation any of them can become the
    // outermost. The first one seeds the box; starting from an empty box would wrongly draw the
    // origin in.
    for (int i = 0; i < 4; ++i) {
      const gfx::Point2F v = object->renderTransform.TransformPoint(corners[i]);
      box = i == 0 ? gfx::RectF{v.x, v.y, v.x, v.y}
                   : gfx::RectF{std::min(box.left, v.x), std::min(box.top, v.y),
                                std::max(box.right, v.x), std::max(box.bottom, v.y)};
    }
    // Half a pixel more for the flattening of curves.
    object->hitBox = {box.left - 0.5f, box.top - 0.5f, box.right + 0.5f, box.bottom + 0.5f};
    // Keeping a share in the geometry, not a bare address, prevents a later geometry from being
    // created at the same address and matching an outdated box.
    object->hitBoxGeometry = *own;
    object->hitBoxTransform = object->renderTransform;
    object->hitBoxZoom = m_fZoomX;
  }
  const gfx::RectF &b = object->hitBox;
  return point.x >= b.left && point.x <= b.right && point.y >= b.top && point.y <= b.bottom;
}

// The exact test, and more than a query: hits on text and edit boxes also change m_pEditedText and
// m_bTextEditing. runtimeRules matters only for edit boxes, where it lets a press start or end
// input.
bool CDirect2DHandler::HitTestObjectAs(gfx::Point2F point, CSvgNodeBase *node, bool runtimeRules) {
  CQmrObject *object = FindRenderObject(node);
  if (object == nullptr)
    return false;
  const int type = node->Get_pg_type();
  // Relies on the numeric order of the type codes. A group passes this range but falls to the
  // default below, so it is hit only through its children.
  if (type < DEF_NODE_G || type > DEF_NODE_PATH)
    return false;
  const gfx::Matrix3x2 &m = object->renderTransform;
  // A shape whose transform collapses it to a line or a point cannot be hit.
  if (!m.IsInvertible())
    return false;
  const float zoom = m_fZoomX;
  switch (type) {
  case DEF_NODE_LINE:
  case DEF_NODE_POLYLINE:
    // Dividing by the zoom turns the stroke width into local units; the added 2 make a thin line
    // easier to catch.
    return Strokes(object->geometry.get(), point, object->strokeWidth / zoom + 2.0f, m);
  case DEF_NODE_POLYGON:
  case DEF_NODE_POLYRECT:
    return Fills(object->geometry.get(), point, m);
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
  case DEF_NODE_RECT:
    return Fills(object->shapeGeometry.get(), point, m);
  case DEF_NODE_IMAGE:
    return Fills(object->boxGeometry.get(), point, m);
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2:
    return Fills(object->geometry.get(), point, m);
  case DEF_NODE_TEXT: {
    const gfx::Geometry *box = object->shapeGeometry.get();
    // The border is tested before the inside because the inner half of its band also lies in the
    // fill. In the other order a press on the border would start editing the text instead of
    // ending it. The band is 5 view units wide, 2.5 local ones at zoom 2.
    if (Strokes(box, point, 5 / zoom, m)) {
      m_pEditedText = nullptr;
      return true;
    }
    if (!Fills(box, point, m))
      return false;
    // Outside editing the text is still hit, but no input starts.
    if (m_bEditOperationMode) {
      m_bTextEditing = true;
      m_pEditedText = node;
    }
    return true;
  }
  case DEF_NODE_PG_EDITBOX: {
    // While editing, the scroll bars come first, as they lie over the box and a press on them must
    // not start text input.
    if (m_bEditOperationMode && m_pScrollBarTool->PressScrollBars(point, node, *object))
      return true;
    const gfx::Geometry *box = object->shapeGeometry.get();
    // Only a press starts or ends a box's input in operation mode, never a hover.
    const bool pressing = runtimeRules && m_bHitForOperation;
    if (Strokes(box, point, 5 / zoom, m)) {
      m_pEditedText = nullptr;
      if (pressing)
        m_bTextEditing = false;
      return true;
    }
    if (!Fills(box, point, m))
      return false;
    const auto *edit = NodeCast<CSvgNodePgEditBox>(node);
    // Refusal counts only at runtime: while editing, a read-only or disabled box can still have
    // its text changed.
    const bool refuses = edit != nullptr && (edit->Get_read_only() || edit->Get_disabled());
    if (m_bEditOperationMode || (pressing && !refuses)) {
      m_bTextEditing = true;
      m_pEditedText = node;
    }
    return true;
  }
  case DEF_NODE_USE: {
    // An instance with drawn content is hit through that content, which FindSelectable then turns
    // back into the use. The node answers for itself only when it has none, as with the
    // missing-symbol text.
    CSvgNodeBase *content = nullptr;
    FindFirstGraphic(node, content);
    return content == nullptr && Fills(object->shapeGeometry.get(), point, m);
  }
  case DEF_NODE_PG_TREND: {
    const auto *trend = dynamic_cast<CQmrTrend *>(object);
    return trend != nullptr && Fills(trend->GetChartGeometry().get(), point, m);
  }
  case DEF_NODE_PATH: {
    const auto *path = dynamic_cast<CQmrPath *>(object);
    const auto *pathNode = NodeCast<CSvgNodePath>(node);
    if (path == nullptr || pathNode == nullptr)
      return false;
    if (IsMultiPartPresetShape(pathNode->GetExtType()))
      return path->HitTest(int(point.x), int(point.y), zoom);
    // The inside counts only if the path has a closed figure. An open path is hit just along its
    // line, within a band 10 view units wide.
    if (path->hasClosedFigure && Fills(path->geometry.get(), point, m))
      return true;
    return Strokes(path->geometry.get(), point, 10 / zoom, m);
  }
  default:
    return false;
  }
}

// Depth first, in document order; groups and uses are passed through and never returned. found
// must be null on entry, since a value already there ends the search at once.
void CDirect2DHandler::FindFirstGraphic(CSvgNodeBase *node, CSvgNodeBase *&found) const {
  if (node == nullptr || found != nullptr)
    return;
  const int type = node->Get_pg_type();
  if (IsGraphicNodeType(type) && type != DEF_NODE_G && type != DEF_NODE_USE) {
    found = node;
    return;
  }
  for (CSvgNodeBase *c = node->GetFirstChild(); c != nullptr && found == nullptr;
       c = c->GetNextSibling())
    FindFirstGraphic(c, found);
}

bool CDirect2DHandler::GeometryIntersects(const gfx::Geometry &geometry, CSvgNodeBase *node) {
  if (node == nullptr)
    return false;
  int type = node->Get_pg_type();
  if (type < DEF_NODE_G || type > DEF_NODE_PATH)
    return false;
  // A group or use is represented by its first drawn descendant alone. Its other children are
  // compared when the walk reaches them. A defs as first child is stepped over, so that
  // definitions are not taken for content.
  if (type == DEF_NODE_G || type == DEF_NODE_USE) {
    CSvgNodeBase *first = node->GetFirstChild();
    if (first != nullptr && first->Get_pg_type() == DEF_NODE_DEFS)
      first = first->GetNextSibling();
    CSvgNodeBase *content = nullptr;
    for (CSvgNodeBase *c = first; c != nullptr && content == nullptr; c = c->GetNextSibling())
      FindFirstGraphic(c, content);
    if (content == nullptr)
      return false;
    node = content;
    type = node->Get_pg_type();
  }
  const CQmrObject *object = FindRenderObject(node);
  const gfx::Geometry *own = object != nullptr ? OwnGeometry(*object, type) : nullptr;
  // own is non-null only if object is, so the transform can be read here.
  if (own == nullptr || !object->renderTransform.IsInvertible())
    return false;
  // Any relation but Disjoint counts, so a rectangle selects a node it crosses, encloses or lies
  // within.
  gfx::GeometryRelation relation = gfx::GeometryRelation::Disjoint;
  return geometry.CompareWithGeometry(*own, &object->renderTransform, kTolerance, relation) ==
             gfx::Result::Ok &&
         relation != gfx::GeometryRelation::Disjoint;
}

CSvgNodeBase *CDirect2DHandler::FindNodeAt(gfx::Point2F point, CSvgNodeBase *root) {
  CSvgNodeBase *found = nullptr;
  if (root == nullptr)
    return nullptr;
  // The walk goes on after a hit: later nodes are painted over earlier ones, so the last hit is
  // the topmost. Locks, visibility and top nodes play no part here, unlike in FindSelectable; only
  // the node under creation is left out.
  Walk(root, [&](CSvgNodeBase *n) {
    if (IsGraphicNodeType(n->Get_pg_type()) && n != m_creation.node && MayHitObject(point, n) &&
        HitTestObjectAs(point, n, !m_bEditOperationMode))
      found = n;
    return true;
  });
  return found;
}

CSvgNodeBase *CDirect2DHandler::TopOf(CSvgNodeBase *node) const {
  const CQmrObject *object = FindRenderObject(node);
  return object != nullptr ? object->topNode : nullptr;
}

// The walk shared by point and rectangle searches. test decides whether a node is hit, record
// whether m_pLastHitNode and m_pHitPart are updated, and takeLocked whether locked nodes take
// part. The last node to qualify wins, and a hit inside a symbol instance is given back as the
// instance.
template <typename Test>
CSvgNodeBase *CDirect2DHandler::FindSelectable(CSvgNodeBase *root, bool runtimeRules, bool record,
                                               bool takeLocked, Test &&test) {
  CSvgNodeBase *candidate = nullptr;
  if (root == nullptr)
    return nullptr;
  Walk(root, [&](CSvgNodeBase *n) {
    // Returning true skips this node only, so the children of a locked group are still tried, each
    // by its own lock.
    if (!IsGraphicNodeType(n->Get_pg_type()) || (!takeLocked && IsLocked(n)) ||
        n == m_creation.node)
      return true;
    if (runtimeRules && !ShownWithGroups(n))
      return true;
    if (!test(n))
      return true;
    // Recorded before the checks on the top node, so it can name a node that does not become the
    // candidate.
    if (record)
      m_pLastHitNode = n;
    CSvgNodeBase *top = TopOf(n);
    if (!runtimeRules) {
      // Drilled into a group, the first hit outside it ends the walk.
      if (m_bDrilled && top != root)
        return false;
      // With nothing under creation a node without a recorded top is no candidate.
      if (top != m_creation.node)
        candidate = n;
    } else if (top != nullptr && IsVisibleGraphic(top) && !IsLocked(top)) {
      // The top node is checked as well because ShownWithGroups does not look beyond the groups
      // straight above the node, and a lock on the top has to cover its parts.
      candidate = n;
    }
    return true;
  });
  if (record)
    m_pHitPart = nullptr;
  // A part of an instance gives way to its use and is kept in m_pHitPart when recording. An edit
  // box is the exception and is returned itself, even inside an instance.
  CSvgNodeBase *result = candidate;
  CSvgNodeBase *top = TopOf(candidate);
  if (top != nullptr && top->Get_pg_type() == DEF_NODE_USE &&
      candidate->Get_pg_type() != DEF_NODE_PG_EDITBOX) {
    if (record)
      m_pHitPart = candidate;
    result = top;
  }
  // Applied to the finished result: when a hidden link line is on top, the answer is null and not
  // the node beneath it.
  return IsHiddenLinkLine(result) ? nullptr : result;
}

CSvgNodeBase *CDirect2DHandler::HitTestSelectable(gfx::Point2F point, CSvgNodeBase *root) {
  return HitTestSelectable(point, root, !m_bEditOperationMode);
}

// Lets the caller choose the rules regardless of the current mode. Both m_pLastHitNode and
// m_pHitPart are updated.
CSvgNodeBase *CDirect2DHandler::HitTestSelectable(gfx::Point2F point, CSvgNodeBase *root,
                                                  bool runtimeRules) {
  // A locked shape is taken by a click while editing, so that it can be unlocked; a drag
  // leaves it in place (CSelectionMoveTool, DragSelection).
  return FindSelectable(root, runtimeRules, true, !runtimeRules, [&](CSvgNodeBase *n) {
    // The cheap box test first: most nodes of a page are far from the pointer.
    return MayHitObject(point, n) && HitTestObjectAs(point, n, runtimeRules);
  });
}

// The rectangle is in view coordinates, as each node's geometry is brought there before the
// comparison. Locked nodes are left out in either mode, and the recorded hit of the last point
// test stays as it was.
CSvgNodeBase *CDirect2DHandler::FindNodeInRect(const gfx::RectF &rect, CSvgNodeBase *root) {
  std::shared_ptr<gfx::RectangleGeometry> box;
  if (m_pFactory->CreateRectangleGeometry(rect, box) != gfx::Result::Ok)
    return nullptr;
  return FindSelectable(root, !m_bEditOperationMode, false, false,
                        [&](CSvgNodeBase *n) { return GeometryIntersects(*box, n); });
}

// Gives the handle's number, or -1 for none, and changes no hit state; HitTestHandles does the
// recording.
int CDirect2DHandler::HitTestHandle(gfx::Point2F point, CSvgNodeBase *node) {
  CQmrObject *object = FindRenderObject(node);
  if (object == nullptr)
    return -1;
  const gfx::Point2F local = ViewToLocal(point, *object);
  // A path's adjust and angle handles, and a trend's part handles, lie over its tracker.
  if (const auto *path = dynamic_cast<const CQmrPath *>(object))
    if (const int handle = path->HitTestAdjustHandle(local); handle != -1)
      return handle;
  if (ShowsOnlyAdjustHandles(node))
    return -1;
  const int handle = object->HitTestTracker(local);
  // A trend's elements are asked only where the tracker found nothing.
  if (const auto *trend = dynamic_cast<const CQmrTrend *>(object); trend != nullptr && handle == -1)
    return trend->HitTestElement(local);
  return handle;
}

// Finds the handle under the pointer and records its node, its number and whether it belongs to a
// group. The vertices of a polyline or polygon and the ends of a singly selected line come first,
// then the shown group, the inner group and the node itself.
bool CDirect2DHandler::HitTestHandles(gfx::Point2F point, CSvgNodeBase *node) {
  const int type = node != nullptr ? node->Get_pg_type() : 0;
  if (type == DEF_NODE_POLYLINE || type == DEF_NODE_POLYGON) {
    // The vertex handles answer only in point-edit mode, which a link line is always in.
    auto *poly = dynamic_cast<CQmrPolygon *>(FindRenderObject(node));
    // The switch stays on after this call, so the link line remains in point-edit mode.
    if (poly != nullptr && NodeCast<CSvgNodePgLink>(node->GetFirstChild()) != nullptr)
      poly->pointEditing = true;
    if (const int vertex = poly != nullptr && poly->pointEditing
                               ? poly->HitTestPointHandle(int(point.x), int(point.y))
                               : -1;
        vertex != -1) {
      SetHitHandle(node, vertex);
      m_bHandleOnGroup = false;
      return true;
    }
  } else if (type == DEF_NODE_LINE && m_nLastTrackerCount == 1 && m_selection.size() == 1) {
    if (auto *line = dynamic_cast<CQmrLine *>(FindRenderObject(node))) {
      const int handle = line->HitTestEndHandles(int(point.x), int(point.y));
      if (handle != -1) {
        SetHitHandle(node, handle);
        m_bHandleOnGroup = false;
        return true;
      }
    }
  }
  // Clears the previous hit first; otherwise the check of m_pHandleNode below could succeed on a
  // handle from an earlier call.
  SetHitHandle(nullptr, -1);
  m_bHandleOnGroup = false;
  const struct {
    CSvgNodeBase *node;
    bool group;
  } owners[] = {{m_pShownGroup, true}, {m_pInnerGroup, true}, {node, false}};
  for (const auto &owner : owners) {
    if (owner.node == nullptr)
      continue;
    const int handle = HitTestHandle(point, owner.node);
    if (handle != -1) {
      SetHitHandle(owner.node, handle);
      m_bHandleOnGroup = owner.group;
      break;
    }
  }
  if (m_pHandleNode == nullptr)
    return false;
  // With one node selected, catching its group's handle makes the group the selection, so that
  // what follows acts on the group.
  if (m_bHandleOnGroup && m_selection.size() == 1)
    m_selection.assign(1, m_pHandleNode);
  return true;
}

int CDirect2DHandler::FindNodeHandle(gfx::Point2F point, CSvgNodeBase *node) {
  return HitTestHandle(point, node);
}

// Answers like HitTestHandles but records nothing and leaves the selection alone, and it does not
// ask for vertex handles. For a singly selected line the end handles decide alone: a miss there
// returns -1 without trying the groups.
int CDirect2DHandler::FindSelectionHandle(gfx::Point2F point, CSvgNodeBase *node) {
  if (node == nullptr)
    return -1;
  if (node->Get_pg_type() == DEF_NODE_LINE && m_selection.size() == 1 && m_nLastTrackerCount == 1)
    if (auto *line = dynamic_cast<CQmrLine *>(FindRenderObject(node)))
      return line->HitTestEndHandles(int(point.x), int(point.y));
  for (CSvgNodeBase *special : {m_pShownGroup, m_pInnerGroup})
    if (special != nullptr)
      if (const int handle = FindNodeHandle(point, special); handle != -1)
        return handle;
  return FindNodeHandle(point, node);
}
