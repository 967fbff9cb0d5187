// The engine's selection: what a click, a Shift click, a band, a double click or a right
// click selects, and the host's and the view's selections without the pointer.
#include "sdk/core/Geometry.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/BandTool.h"
#include "sdk/render2d/CreateTool.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/render2d/SelectionMoveTool.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// A node that is not a CSvgNodeGbase has no lock to ask, so it counts as unlocked.
bool IsLockedNode(CSvgNodeBase *node) {
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g != nullptr && g->GetLock();
}

// Looks at the direct parent alone; a shape deeper inside a clip path is not caught here.
bool ParentIsClipPath(CSvgNodeBase *node) {
  return node->GetParent() != nullptr && node->GetParent()->Get_pg_type() == DEF_NODE_CLIPPATH;
}

// The ancestor of node (or node itself) whose parent is parent; null when parent is none of
// its ancestors.
CSvgNodeBase *AncestorBelow(CSvgNodeBase *node, CSvgNodeBase *parent) {
  // In a group G holding H, which holds a rectangle, the rectangle below G gives H, and below H
  // gives the rectangle itself. Callers use this to turn a deep hit into the member on the level
  // they are working at.
  for (CSvgNodeBase *n = node; n != nullptr; n = n->GetParent())
    if (n->GetParent() == parent)
      return n;
  return nullptr;
}

// The walk starts at the parent, so a node is not its own ancestor; a null node gives false.
bool IsAncestor(CSvgNodeBase *ancestor, CSvgNodeBase *node) {
  for (CSvgNodeBase *up = node != nullptr ? node->GetParent() : nullptr; up != nullptr;
       up = up->GetParent())
    if (up == ancestor)
      return true;
  return false;
}

} // namespace

bool CDirect2DHandler::IsSelected(CSvgNodeBase *node) const {
  return std::find(m_selection.begin(), m_selection.end(), node) != m_selection.end();
}

// The remaining nodes keep their order, and a node that is not selected changes nothing.
void CDirect2DHandler::Unselect(CSvgNodeBase *node) {
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), node), m_selection.end());
}

// An emptied selection is not reported: the project hears from here only while at least one node
// is selected. It receives a pointer to the live list, not a copy.
void CDirect2DHandler::NotifySelection() {
  if (m_pProject != nullptr && !m_selection.empty())
    m_pProject->NotifySelectEvent(&m_selection, nullptr);
}

// Besides the list, this drops the group opened by a double click, the handle and hover state, the
// text being edited and the band. It leaves m_bDrilled alone and does not notify, so callers do
// both themselves where needed. Whoever still needs m_pShownGroup or m_pInnerGroup must save them
// first, as DrillOnDoubleClick does.
void CDirect2DHandler::ClearSelection() {
  m_selection.clear();
  m_nHitHandle = -1;
  m_pShownGroup = nullptr;
  m_pInnerGroup = nullptr;
  m_pHandleNode = nullptr;
  m_pHoveredNode = nullptr;
  m_pEditedText = nullptr;
  m_bTextEditing = false;
  m_pBandTool->Hide();
}

// While a text or edit box is being edited, the command applies to its characters, and the
// selected nodes stay as they are. Otherwise it takes the direct children of the search root;
// members of a group are not listed separately, since their group stands for them.
void CDirect2DHandler::SetSelectAll() {
  if (m_bTextEditing && m_pEditedText != nullptr) {
    const int type = m_pEditedText->Get_pg_type();
    if (type == DEF_NODE_TEXT || type == DEF_NODE_PG_EDITBOX) {
      if (auto *text = dynamic_cast<CQmrText *>(FindRenderObject(m_pEditedText))) {
        text->selectionAnchor = 0;
        text->caret = text->GetNodeText().GetLength();
      }
      return;
    }
  }
  ClearSelection();
  CSvgNodeBase *root = GetSearchRoot();
  for (CSvgNodeBase *c = root != nullptr ? root->GetFirstChild() : nullptr; c != nullptr;
       c = c->GetNextSibling()) {
    // A locked shape is kept out, so what is done to the selection leaves it where it is.
    if (!IsGraphicNodeType(c->Get_pg_type()) || ParentIsClipPath(c) || IsLockedNode(c))
      continue;
    if (auto *trend = NodeCast<CSvgNodePgTrend>(c))
      trend->Set_TrendComponent_Node(nullptr); // the whole chart is selected, not a part
    m_selection.push_back(c);
  }
  NotifySelection();
}

// Every graphic node with this id is selected, at any depth, since a match does not stop the
// descent. Unlike SetSelectAll this does not leave out locked nodes. With no match the old
// selection is gone all the same and the result is false.
bool CDirect2DHandler::SetSelectObject(const CString &id) {
  m_selection.clear();
  ResetRenderEditState();
  CSvgNodeBase *root = GetSearchRoot();
  // A lambda cannot name itself, so it receives itself as self; the written void return type is
  // needed because the recursive call comes before a return type could be deduced.
  const auto visit = [&](auto &&self, CSvgNodeBase *n) -> void {
    if (std::u16string_view(n->Get_id()) == id.View() && IsGraphicNodeType(n->Get_pg_type()) &&
        !ParentIsClipPath(n))
      m_selection.push_back(n);
    for (CSvgNodeBase *c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      self(self, c);
  };
  if (root != nullptr)
    visit(visit, root);
  NotifySelection();
  return !m_selection.empty();
}

// An empty list keeps the present selection, while a list of nulls clears it. Parts that are not
// selected on their own are replaced by the node that stands for them. The project is not notified
// from here.
void CDirect2DHandler::SelectNodeList(const std::vector<CSvgNodeBase *> &nodes) {
  if (!nodes.empty())
    m_selection.clear();
  for (CSvgNodeBase *node : nodes) {
    if (node == nullptr)
      continue;
    // A pin gives way to its first child, and a part of a trend climbs to the nearest ancestor in
    // the chart range. Either may end at null, and then the entry is dropped. Both range tests
    // depend on the numeric order of the node type constants, so a new type must be placed with
    // care.
    const int type = node->Get_pg_type();
    if (type == DEF_NODE_PG_PIN)
      node = node->GetFirstChild();
    else if (type >= DEF_NODE_PG_TRENDSERIES && type <= DEF_NODE_PG_TRENDGRAPH)
      while (node != nullptr && (node->Get_pg_type() < DEF_NODE_PG_TREND ||
                                 node->Get_pg_type() > DEF_NODE_PG_CONTOUR2))
        node = node->GetParent();
    // A node listed twice stays one entry: every later rule takes each selected node once.
    if (node != nullptr && !IsSelected(node))
      m_selection.push_back(node);
  }
  // Comes after the loop, so that the move tool's links are refreshed for the finished list.
  RefreshSelectionLinks();
}

void CDirect2DHandler::AddSelectObject(CSvgNodeBase *node) {
  if (node != nullptr && !IsSelected(node))
    m_selection.push_back(node);
}

bool CDirect2DHandler::GetLocalPosition(int x, int y, float &px, float &py) const {
  // Asked from the window's thread: the transform of the extent handed over under its lock,
  // not the one the worker rewrites with each frame.
  const ViewExtent e = GetViewExtent();
  const gfx::Point2F p = ViewToPage({e.zoomX, 0, 0, e.zoomY, e.panX, e.panY}, {float(x), float(y)});
  px = p.x;
  py = p.y;
  return true;
}

void CDirect2DHandler::RefreshSelectionLinks() {
  m_pMoveTool->RefreshLinks();
}

void CDirect2DHandler::PrepareLinkSelectionForMove() {
  m_pMoveTool->PrepareLinks();
}

void CDirect2DHandler::SetBand(gfx::Point2F start, gfx::Point2F end) {
  m_pBandTool->Set(start, end);
}

void CDirect2DHandler::ClearBand() {
  m_pBandTool->Hide();
}

// True means that the press landed on a handle of a selected node. False covers everything else,
// even when the selection has just changed. The order matters: handles are asked first, because
// they may lie over other shapes, then the present selection, and a fresh pick comes last.
bool CDirect2DHandler::SelectOnPress(gfx::Point2F point) {
  for (CSvgNodeBase *node : std::vector<CSvgNodeBase *>(m_selection))
    if (HitTestHandles(point, node))
      return true;
  // A click on the one selected chart picks the part under the pointer, or the whole chart.
  if (m_selection.size() == 1)
    if (auto *trend = dynamic_cast<CQmrTrend *>(FindRenderObject(m_selection.front())))
      trend->HitTestPart(point);
  if (SelectAtPoint(point))
    return false;
  // Without Shift the fresh pick replaces the selection, so a press on nothing leaves it empty.
  // With Shift the old nodes stay and the new one joins them.
  if (!ShiftDown())
    ClearSelection();
  CSvgNodeBase *hit = HitTestSelectable(point, GetSearchRoot());
  CSvgNodeBase *top = hit != nullptr ? TopOf(hit) : nullptr;
  if (top == nullptr && hit != nullptr && hit->Get_pg_type() == DEF_NODE_USE)
    top = hit; // an instance stands for its parts
  if (top != nullptr && !IsSelected(top))
    m_selection.push_back(top);
  return false;
}

// True means the press was settled against the present selection: kept, toggled or moved to
// another member of the opened group. False sends SelectOnPress on to a fresh pick. With no group
// shown, the topmost node under the pointer is compared with the selected ones; with a group
// shown, the comparison is made among its members.
bool CDirect2DHandler::SelectAtPoint(gfx::Point2F point) {
  if (m_selection.empty())
    return false;
  const bool shift = ShiftDown();
  CSvgNodeBase *hit = nullptr;
  // While drilled, only the opened group is searched; a miss ends the drilling and leaves the
  // press to the fresh pick.
  if (m_bDrilled) {
    hit = m_pShownGroup != nullptr ? HitTestSelectable(point, m_pShownGroup) : nullptr;
    if (hit == nullptr) {
      m_bDrilled = false;
      return false;
    }
  } else {
    hit = HitTestSelectable(point, GetSearchRoot());
  }
  CSvgNodeBase *onSelected = nullptr;
  for (CSvgNodeBase *n : std::vector<CSvgNodeBase *>(m_selection)) {
    if (m_pShownGroup == nullptr) {
      m_bDrilled = false;
      CSvgNodeBase *again = HitTestSelectable(point, GetSearchRoot());
      CSvgNodeBase *top = TopOf(again);
      if (again != nullptr && again->Get_pg_type() == DEF_NODE_USE && top == nullptr)
        top = again;
      const bool partIsEditBox =
          m_pHitPart != nullptr && m_pHitPart->Get_pg_type() == DEF_NODE_PG_EDITBOX;
      // Outside edit mode, a press on an edit box inside a selected instance does not count as a
      // press on the instance.
      const bool counts =
          n->Get_pg_type() != DEF_NODE_USE || m_bEditOperationMode || !partIsEditBox;
      if (top == n && counts) {
        onSelected = n;
        break;
      }
      continue;
    }
    if (hit == nullptr) {
      m_bDrilled = false;
      continue;
    }
    // A selected node under another top node says nothing about this hit; if all are passed over,
    // the function ends with false.
    if (TopOf(hit) != TopOf(n))
      continue;
    if (hit == n) {
      if (shift)
        Unselect(n);
      return true;
    }
    // The hit is a sibling of a selected node. With a and b selected, a plain press on b keeps
    // both, and Shift leaves a alone. With only a selected, a plain press on b selects just b, and
    // Shift selects both.
    if (hit->GetParent() == n->GetParent()) {
      const bool selected = IsSelected(hit);
      if (!shift) {
        if (!selected)
          m_selection.clear();
      } else if (selected) {
        Unselect(hit);
        return true;
      }
      if (!IsSelected(hit))
        m_selection.push_back(hit);
      return true;
    }
    const CQmrObject *hitObject = FindRenderObject(hit);
    // The hit lies inside the selected node, so it counts as a press on that node: it stays
    // selected, or Shift removes it.
    if ((hitObject != nullptr && hitObject->containerNode == n) ||
        (n->Get_pg_type() == DEF_NODE_G && IsAncestor(n, hit))) {
      if (shift)
        Unselect(n);
      return true;
    }
    if (n->GetParent() != nullptr && n->GetParent()->Get_pg_type() == DEF_NODE_G) {
      // The hit is raised to the level of the selected member. If G holds a and H, H holds b, and
      // a is selected, a plain press on b selects H, and a Shift press gives a and H.
      CSvgNodeBase *e = AncestorBelow(hit, n->GetParent());
      if (!shift) {
        m_selection.clear();
      } else if (IsSelected(hit)) {
        Unselect(e);
        return true;
      }
      if (e != nullptr && !IsSelected(e))
        m_selection.push_back(e);
      return true;
    }
  }
  if (onSelected == nullptr) {
    m_bDrilled = false;
    return false;
  }
  // Shift takes the node out again, and text editing ends with it.
  if (shift) {
    Unselect(onSelected);
    m_bTextEditing = false;
    m_pEditedText = nullptr;
  }
  return true;
}

// A node is taken when all four corners of its top node lie in the band; partial overlap is not
// enough. The band adds to the selection without clearing it first, and locked top nodes are not
// added.
void CDirect2DHandler::SelectByBand() {
  if (!m_bEditOperationMode)
    return;
  const gfx::Point2F start = m_pBandTool->GetStart(), end = m_pBandTool->GetEnd();
  const float x0 = float(int(start.x)), y0 = float(int(start.y));
  const float x1 = float(int(end.x)), y1 = float(int(end.y));
  // The ends are cut to whole units first, so a band from x 10.2 to 10.9 has no width and selects
  // nothing.
  if (x0 == x1 || y0 == y1)
    return;
  const float left = std::min(x0, x1), right = std::max(x0, x1);
  const float top = std::min(y0, y1), bottom = std::max(y0, y1);
  const auto inside = [&](gfx::Point2F p) {
    // Left and top edges belong to the band, right and bottom do not: in a band from 0 to 100 a
    // corner at 100 is outside.
    return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
  };
  const bool shift = ShiftDown();
  std::vector<std::pair<CSvgNodeBase *, CQmrObject *>> visited;
  for (const auto &[node, object] : m_mapRenderObjects) {
    // Groups and symbols are not visited themselves; a group is reached through the topNode of its
    // members.
    const int type = node->Get_pg_type();
    if (type != DEF_NODE_SYMBOL && type != DEF_NODE_G)
      visited.push_back({node, object.get()});
  }
  for (const auto &[node, object] : visited) {
    CSvgNodeBase *topNode = object->topNode;
    CQmrObject *topObject = FindRenderObject(topNode);
    if (topObject == nullptr)
      continue;
    gfx::Point2F corners[4];
    const int topType = topNode->Get_pg_type();
    // A group or an instance is measured by its bounds, other nodes by their own view corners, cut
    // to whole units like the band.
    if (topType == DEF_NODE_G || topType == DEF_NODE_USE) {
      const gfx::RectF b = GetNodeBounds(topNode);
      corners[0] = {b.left, b.top};
      corners[1] = {b.right, b.top};
      corners[2] = {b.right, b.bottom};
      corners[3] = {b.left, b.bottom};
    } else {
      for (int i = 0; i < 4; ++i)
        corners[i] = {float(int(topObject->viewCorners[i].x)),
                      float(int(topObject->viewCorners[i].y))};
    }
    if (!std::all_of(corners, corners + 4, inside))
      continue;
    if (IsSelected(topNode)) {
      if (shift)
        Unselect(topNode);
    } else if (!IsLockedNode(topNode)) {
      m_selection.push_back(topNode);
    }
  }
}

// Other node types are ignored. A polyline or polygon with a child node, or without a render
// object, cannot be switched, and the remembered node is dropped. The mode itself lives in
// pointEditing on the render object, which IsPointEditPolyline reads; m_pPointEditPolyline names
// the node last switched, on or off.
void CDirect2DHandler::SetPointEditMode(CSvgNodeBase *node, bool on) {
  const int type = node != nullptr ? node->Get_pg_type() : 0;
  if (type != DEF_NODE_POLYLINE && type != DEF_NODE_POLYGON)
    return;
  auto *poly = dynamic_cast<CQmrPolygon *>(FindRenderObject(node));
  if (node->GetFirstChild() != nullptr || poly == nullptr) {
    m_pPointEditPolyline = nullptr;
    return;
  }
  poly->pointEditing = on;
  m_pPointEditPolyline = node;
}

bool CDirect2DHandler::IsPointEditPolyline(CSvgNodeBase *node) const {
  const auto *poly = dynamic_cast<const CQmrPolygon *>(FindRenderObject(node));
  return poly != nullptr && poly->pointEditing;
}

void CDirect2DHandler::OnLButtonDblClk(int x, int y) {
  if (m_bComponentMode || m_pSvgHandler == nullptr)
    return;
  // A double click ends the polyline or polygon being drawn where its first click left it.
  if (m_bEditOperationMode && m_pCreateTool->FinishPolyInProgress())
    return;
  // Drilling comes before the table call, because the table is offered for the selection that
  // results from it.
  if (m_bEditOperationMode)
    DrillOnDoubleClick({float(x), float(y)});
  // The owner view decides whether it offers a table for what is selected now.
  if (m_pOwnerView != nullptr)
    m_pOwnerView->ShowSelectionTable();
}

// A hit that is its own top node is simply selected. A first double click in a group opens it and
// selects a member, and further ones go a level deeper.
void CDirect2DHandler::DrillOnDoubleClick(gfx::Point2F point) {
  if (m_pProject != nullptr && m_pProject->GetSelectTool() != DrawingTool::kSelect) {
    m_bDrilled = false;
    return;
  }
  CSvgNodeBase *hit = nullptr;
  if (m_bDrilled) {
    hit = m_pShownGroup != nullptr ? HitTestSelectable(point, m_pShownGroup) : nullptr;
    if (hit == nullptr) {
      m_bDrilled = false;
      return;
    }
  } else {
    hit = HitTestSelectable(point, GetSearchRoot());
    if (hit == nullptr) {
      ClearSelection();
      m_bDrilled = false;
      return;
    }
  }
  const int hitType = hit->Get_pg_type();
  if (hitType == DEF_NODE_POLYLINE || hitType == DEF_NODE_POLYGON) {
    if (IsPointEditPolyline(hit))
      SetPointEditMode(hit, false);
    else if (hit->GetFirstChild() == nullptr)
      SetPointEditMode(hit, true);
  }
  // Taken before ClearSelection, which resets all three; they tell below how deep the user already
  // is.
  CSvgNodeBase *single = m_selection.size() == 1 ? m_selection.front() : nullptr;
  CSvgNodeBase *shown = m_pShownGroup;
  CSvgNodeBase *inner = m_pInnerGroup;
  ClearSelection();
  CSvgNodeBase *top = TopOf(hit);
  if (top == nullptr || top == hit) {
    m_pShownGroup = m_pInnerGroup = nullptr;
    m_selection.push_back(hit);
    return;
  }
  if (shown == top) {
    m_pShownGroup = shown;
    m_pInnerGroup = inner;
    // If the opened group holds H, H holds b, and H alone is selected, a double click on b selects
    // b and makes H the inner group. Another one on b finds it as the single selection and keeps
    // it.
    if (single != nullptr && single->Get_pg_type() == DEF_NODE_G) {
      if (CSvgNodeBase *e = AncestorBelow(hit, single)) {
        m_selection.push_back(e);
        m_pInnerGroup = single;
      }
    } else if (hit == single || hit->GetParent() == inner) {
      m_selection.push_back(hit);
    }
    m_bDrilled = true;
    return;
  }
  const CQmrObject *hitObject = FindRenderObject(hit);
  m_pShownGroup = top;
  m_pInnerGroup = hitObject != nullptr ? hitObject->containerNode : nullptr;
  // The hit sits in a nested container, so the first double click stops at the member directly
  // below the opened group rather than going straight to the hit.
  if (m_pInnerGroup != nullptr && m_pInnerGroup != m_pShownGroup) {
    if (CSvgNodeBase *e = AncestorBelow(m_pInnerGroup, m_pShownGroup)) {
      m_selection.push_back(e);
      m_pInnerGroup = m_pShownGroup;
    }
  } else if (m_pShownGroup->Get_pg_type() != DEF_NODE_USE) {
    m_selection.push_back(hit);
  } else {
    // Parts of an instance are not selected this way; the instance stays the selection.
    m_selection.push_back(m_pShownGroup);
  }
  m_bDrilled = true;
}

void CDirect2DHandler::OnRButtonDown(int x, int y) {
  if (m_pSvgHandler == nullptr)
    return;
  // The right button ends the polyline or polygon being drawn.
  if (m_bEditOperationMode && m_pCreateTool->FinishPolyInProgress())
    return;
  CSvgNodeBase *root = m_pSvgHandler->GetRootObject();
  // The flag holds for this one hit test and must be reset right after it, or later tests would
  // run with it too.
  m_bHitForOperation = true;
  CSvgNodeBase *hit = HitTestSelectable({float(x), float(y)}, root, true);
  m_bHitForOperation = false;
  CSvgNodeBase *top = TopOf(hit);
  if (hit != nullptr && hit->Get_pg_type() == DEF_NODE_USE && top == nullptr)
    top = hit;
  // Outside edit mode an edit box is selected itself, even inside an instance or group; other hits
  // select their top node, and a miss empties the list.
  if (!m_bEditOperationMode) {
    m_selection.clear();
    if (hit != nullptr && hit->Get_pg_type() == DEF_NODE_PG_EDITBOX)
      m_selection.push_back(hit);
    else if (top != nullptr)
      m_selection.push_back(top);
    return;
  }
  if (hit == nullptr) {
    ClearSelection();
    return;
  }
  // A right click on one of several selected nodes keeps them all, while one elsewhere replaces
  // the selection.
  if (top != nullptr && IsSelected(top))
    return;
  m_selection.clear();
  if (top != nullptr)
    m_selection.push_back(top);
}
