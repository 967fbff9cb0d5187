// The trackers every frame draws around the selection and its group context, the selection
// band, and the edit cursor that tells what a press at the pointer would grab.
#include "sdk/core/Geometry.h"
#include "sdk/render2d/BandTool.h"
#include "sdk/render2d/CornerBox.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/render2d/QmrPath.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// Colours of the one shared tracker brush: DrawNodeTracker picks this one for nodes in the
// selection and the grey below for the shown and inner group.
constexpr gfx::ColorF kSelectedTracker{0.0f, 0.69f, 0.314f, 1.0f};
constexpr gfx::ColorF kGroupTracker{0.5f, 0.5f, 0.5f, 0.7f};

// Only the first child is looked at, so a link placed after another child does not make the node a
// link line.
bool StartsWithLink(CSvgNodeBase *node) {
  return NodeCast<CSvgNodePgLink>(node->GetFirstChild()) != nullptr;
}

// Goes round from the top left: top right, bottom right, bottom left.
void BoxCorners(const gfx::RectF &b, gfx::Point2F out[4]) {
  out[0] = {b.left, b.top};
  out[1] = {b.right, b.top};
  out[2] = {b.right, b.bottom};
  out[3] = {b.left, b.bottom};
}

} // namespace

// Groups are drawn first, so the trackers of the selected nodes lie over them, and the band comes
// last. Drawing also changes state: it can drop the inner group and end text editing.
void CDirect2DHandler::DrawSelectionTrackers() {
  if (m_pShownGroup != nullptr)
    DrawNodeTracker(m_pShownGroup, false, false);
  // One node cannot be both group levels; without this its tracker would be drawn twice.
  if (m_pInnerGroup == m_pShownGroup)
    m_pInnerGroup = nullptr;
  if (m_pInnerGroup != nullptr)
    DrawNodeTracker(m_pInnerGroup, false, false);
  const std::size_t n = m_selection.size();
  // A new text is typed into from its press, though it joins the selection only at the release:
  // the frames while it is sized keep its input.
  const bool sizingEditedText =
      n == 0 && m_creation.node != nullptr && m_bTextEditing && m_pEditedText == m_creation.node;
  // Text editing needs exactly one selected node, so a frame with none or several ends it, save
  // for the new text described above.
  if (n != 1 && !sizingEditedText) {
    m_bTextEditing = false;
    m_pEditedText = nullptr;
  }
  // Walks a copy, so the loop does not depend on m_selection staying unchanged while the trackers
  // are drawn.
  for (CSvgNodeBase *node : std::vector<CSvgNodeBase *>(m_selection))
    DrawNodeTracker(node, true, n > 1);
  DrawRubberBand();
}

// Walks node and its descendants, grows box in the local space of reference, and returns count
// plus the graphic nodes met. Groups and instances are counted but add no corners: a group of two
// rectangles gives 3, with a box from the rectangles alone. A count above 0 passed in means that
// box already holds something to extend. Without a render object for reference, box and count stay
// as they were.
int CDirect2DHandler::ComputeBounds(CSvgNodeBase *reference, CSvgNodeBase *node, gfx::RectF &box,
                                    int count) {
  CQmrObject *referenceObject = FindRenderObject(reference);
  if (referenceObject == nullptr || node == nullptr)
    return count;
  // A walk from the reference itself starts the list anew, or it would grow with every frame; a
  // walk from another node adds to it.
  if (node == reference)
    referenceObject->groupNodes.clear();
  gfx::Matrix3x2 toLocal = referenceObject->renderTransform;
  const bool invertible = toLocal.Invert();
  bool first = count == 0;
  const auto visit = [&](auto &&self, CSvgNodeBase *n) -> void {
    const int type = n->Get_pg_type();
    if (type == DEF_NODE_CLIPPATH)
      return; // its children give a clip, not a part
    // A symbol is not counted itself, yet its children are still visited below.
    if (IsGraphicNodeType(type) && type != DEF_NODE_SYMBOL) {
      referenceObject->groupNodes.push_back(n);
      const CQmrObject *part = FindRenderObject(n);
      if (type != DEF_NODE_G && type != DEF_NODE_USE && part != nullptr) {
        gfx::Point2F corners[4];
        // A circle or ellipse inside a larger reference is measured by its node corners through
        // the object transform; as the reference itself it uses its view corners like other
        // shapes.
        const bool unrotated =
            (type == DEF_NODE_CIRCLE || type == DEF_NODE_ELLIPSE) && n != reference;
        for (int i = 0; i < 4; ++i) {
          const gfx::Point2F view = unrotated
                                        ? part->objectTransform.TransformPoint(part->nodeCorners[i])
                                        : part->viewCorners[i];
          // With a render transform that has no inverse, the corners fall on the origin.
          corners[i] = invertible ? toLocal.TransformPoint(view) : gfx::Point2F{0, 0};
        }
        gfx::ExtendBox(box, first, corners);
      }
      // Counted even without a render object, so the count follows the node tree and not what is
      // drawn.
      ++count;
    }
    for (CSvgNodeBase *c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      self(self, c);
  };
  visit(visit, node);
  return count;
}

// Operation mode's counterpart of the tracker: it highlights an instance by the box around its
// parts. Other node types and instances of type "hmi" keep their tracker box unchanged.
void CDirect2DHandler::UpdateInstanceBounds(CSvgNodeBase *node) {
  CQmrObject *object = FindRenderObject(node);
  if (object == nullptr || node->Get_pg_type() != DEF_NODE_USE ||
      std::u16string_view(node->Get_type()) == u"hmi")
    return;
  gfx::RectF box{};
  if (ComputeBounds(node, node, box, 0) <= 2)
    return; // the instance and one part: nothing to tell apart
  object->trackerBox = box;
  gfx::Point2F corners[4];
  BoxCorners(box, corners);
  object->DrawBlockHighlight(node, corners);
}

// True for a preset arrow that is the only selected node and not a direct child of a group.
// DrawNodeTracker then leaves out the box tracker and shows just the path's adjust handles.
bool CDirect2DHandler::ShowsOnlyAdjustHandles(CSvgNodeBase *node) const {
  const auto *path = NodeCast<CSvgNodePath>(node);
  return path != nullptr && path->GetExtType() == kPresetArrow && m_selection.size() == 1 &&
         (node->GetParent() == nullptr || node->GetParent()->Get_pg_type() != DEF_NODE_G);
}

void CDirect2DHandler::DrawNodeTracker(CSvgNodeBase *node, bool selected, bool several) {
  if (!m_bEditOperationMode) {
    UpdateInstanceBounds(node);
    return;
  }
  CQmrObject *object = FindRenderObject(node);
  if (object == nullptr || m_pTrackerBrush == nullptr)
    return;
  m_pTrackerBrush->SetColor(selected ? kSelectedTracker : kGroupTracker);
  gfx::RectF box{};
  // The count chooses the form below: 1 is a plain shape, while a group holding one rectangle
  // already gives 2.
  const int count = ComputeBounds(node, node, box, 0);
  gfx::Point2F corners[4];
  BoxCorners(box, corners);
  const int type = node->Get_pg_type();
  const bool poly = type == DEF_NODE_POLYLINE || type == DEF_NODE_POLYGON;
  if (count == 1) {
    // With a second node selected the line falls through to the box tracker instead.
    if (type == DEF_NODE_LINE && m_selection.size() == 1) {
      if (auto *line = dynamic_cast<CQmrLine *>(object))
        line->DrawEndHandles(m_pTrackerBrush.get(), m_fHandleSize);
    } else if (poly && (StartsWithLink(node) || IsPointEditPolyline(node))) {
      // A link line or a polyline being point-edited shows its vertices, not a box.
      DrawVertexHandles(object);
    } else {
      // Stored even when the tracker itself is not drawn.
      object->trackerBox = box;
      if (!ShowsOnlyAdjustHandles(node))
        object->DrawTracker(m_pTrackerBrush.get(), m_fHandleSize, node, corners, several);
      if (auto *trend = dynamic_cast<CQmrTrend *>(object))
        trend->DrawSelectionHandles(*m_pTrackerBrush, m_fHandleSize);
      else if (auto *path = dynamic_cast<CQmrPath *>(object))
        path->DrawAdjustHandles(m_pTrackerBrush.get(), m_fHandleSize / 2);
    }
  } else {
    object->trackerBox = box;
    if (!poly)
      object->DrawTracker(m_pTrackerBrush.get(), m_fHandleSize, node, corners, several);
    else if (StartsWithLink(node) || IsPointEditPolyline(node))
      DrawVertexHandles(object);
  }
  // Each tracker overwrites this, so after a frame it holds the count of the last node drawn,
  // which is the last selected one if there is a selection.
  m_nLastTrackerCount = count;
}

void CDirect2DHandler::DrawVertexHandles(CQmrObject *object) {
  if (auto *polygon = dynamic_cast<CQmrPolygon *>(object))
    polygon->DrawPointHandles(*m_pTrackerBrush, m_fHandleSize / 2);
}

void CDirect2DHandler::DrawRubberBand() {
  // Over the trackers: what the active drawing tool shows, then the selection band.
  if (m_pRenderTarget == nullptr)
    return;
  ToolFor(m_nCurrentTool).DrawOverlay(*m_pRenderTarget);
  m_pBandTool->DrawOverlay(*m_pRenderTarget);
}

// The first selected node that answers decides: 4 over one of its handles, 3 over its body, 1 if
// none is hit. Handles win only within a node, so the body of an earlier node beats a handle of a
// later one. Unselected shapes give 1.
void CDirect2DHandler::UpdateEditCursor(gfx::Point2F point) {
  m_nCursorKind = 1;
  const auto containsDescendant = [&](auto &&self, CSvgNodeBase *n) -> bool {
    for (CSvgNodeBase *c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      const int type = c->Get_pg_type();
      const bool counts = !m_bTextEditing || type == DEF_NODE_TEXT;
      if (IsGraphicNodeType(type) && counts && HitTestObject(point, c))
        return true;
      // Goes down even through children that do not count, so a text inside a nested group is
      // still found while text is being edited.
      if (self(self, c))
        return true;
    }
    return false;
  };
  for (CSvgNodeBase *node : std::vector<CSvgNodeBase *>(m_selection)) {
    if (FindSelectionHandle(point, node) != -1) {
      m_nCursorKind = 4;
      return;
    }
    const int type = node->Get_pg_type();
    const CQmrObject *object = FindRenderObject(node);
    bool over = false;
    if (type == DEF_NODE_G || type == DEF_NODE_USE) {
      over = containsDescendant(containsDescendant, node);
    } else if (type == DEF_NODE_TEXT || type == DEF_NODE_PG_EDITBOX) {
      // Only a strip along the outline counts, not the inside. Its width is divided by the zoom,
      // 2.5 at zoom 2, so that it does not thicken on screen as the page grows. A failed geometry
      // call is a miss.
      bool in = false;
      over = object != nullptr && object->shapeGeometry != nullptr &&
             object->shapeGeometry->StrokeContainsPoint(point, 5 / m_fZoomX, nullptr,
                                                        &object->renderTransform, 0.25f,
                                                        in) == gfx::Result::Ok &&
             in;
    } else if (type == DEF_NODE_PG_TREND) {
      // A trend is hit by the filled area of its chart geometry.
      const auto *trend = dynamic_cast<const CQmrTrend *>(object);
      bool in = false;
      over = trend != nullptr && trend->GetChartGeometry() != nullptr &&
             trend->GetChartGeometry()->FillContainsPoint(point, &trend->renderTransform, 0.25f,
                                                          in) == gfx::Result::Ok &&
             in;
    } else {
      over = !m_bTextEditing && HitTestObject(point, node);
    }
    if (over) {
      m_nCursorKind = 3;
      return;
    }
  }
}
