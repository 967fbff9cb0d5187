// The engine's pointer in operation mode: presses, releases, hovering, moves and the wheel
// run the script handlers of the node under the pointer and bubble them to its ancestors,
// and the cursor shows a hand over anything that reacts to a click.
#include "sdk/page/SvgEvent.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/ScrollBarDragTool.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

// The node kinds whose scripts take pointer events; a symbol instance takes them through its
// symbol only.
bool TakesEvents(CSvgNodeBase *node) {
  const int type = node->Get_pg_type();
  const bool capable = type == DEF_NODE_SVG || type == DEF_NODE_SYMBOL ||
                       (type >= DEF_NODE_GBASE && type <= DEF_NODE_LINE) ||
                       (type >= DEF_NODE_POLYLINE && type <= DEF_NODE_PG_EDITBOX) ||
                       (type >= DEF_NODE_PG_TREND && type <= DEF_NODE_PG_TRENDGRAPH) ||
                       type == DEF_NODE_PATH;
  if (!capable)
    return false;
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g == nullptr || g->Get_visibility();
}

// What an event for the node runs on: an instance's symbol, else the node.
CSvgNodeBase *EventTarget(CSvgNodeBase *node) {
  if (node->Get_pg_type() == DEF_NODE_USE && node->GetFirstChild() != nullptr)
    return node->GetFirstChild();
  return node;
}

} // namespace

void CDirect2DHandler::ResetHover() {
  m_nHoverState = -1;
  m_pHoveredNode = nullptr;
  m_bHoverThroughInstance = false;
}

// The codes of CSvgHandler::MouseEvent from click to focus out are the page events' own kinds.
void CDirect2DHandler::FireMouseEvent(int code, CSvgNodeBase *node, bool throughInstance) {
  if (m_bEditOperationMode || node == nullptr || m_pSvgHandler == nullptr)
    return;
  switch (code) {
  case kOnMouseOver:
    // The nearest node up to the page (or the instance) with a click handler shows the hand.
    for (CSvgNodeBase *n = node; n != nullptr; n = n->GetParent()) {
      const int type = n->Get_pg_type();
      if (type == DEF_NODE_SVG || (throughInstance && type == DEF_NODE_USE))
        break;
      if (m_pSvgHandler->IsExistFunction(n, EventFunction(kOnClick)) ||
          m_pSvgHandler->IsExistFunction(n, EventFunction(kOnMouseDown)) ||
          m_pSvgHandler->IsExistFunction(n, EventFunction(kOnMouseUp))) {
        m_pClickTarget = n;
        m_nCursorKind = 2;
        break;
      }
    }
    break;
  case kOnMouseOut:
    if (node == m_pClickTarget) {
      m_nCursorKind = 1;
      m_pClickTarget = nullptr;
    }
    break;
  case kOnMouseDown:
    m_pPressedNode = node;
    break;
  case kOnMouseUp:
    m_pPressedNode = nullptr;
    break;
  case kOnMouseMove:
    // The pressed node follows the pointer wherever it goes until the release.
    if (m_pPressedNode != nullptr) {
      CSvgNodeBase *pressed = EventTarget(m_pPressedNode);
      if (TakesEvents(pressed))
        m_pSvgHandler->MouseEvent(pressed, kOnMouseMove);
      m_pSvgHandler->OnMouseEvent(pressed->GetParent(), kOnMouseMove, false);
    }
    break;
  default:
    break;
  }
  CSvgNodeBase *target = EventTarget(node);
  if (TakesEvents(target))
    m_pSvgHandler->MouseEvent(target, code);
  m_pSvgHandler->OnMouseEvent(target->GetParent(), code, false);
}

CSvgNodeBase *CDirect2DHandler::HitTestForOperation(gfx::Point2F point, bool pressing) {
  m_bHitForOperation = pressing;
  CSvgNodeBase *hit = HitTestSelectable(point, m_pSvgHandler->GetRootObject(), true);
  m_bHitForOperation = false;
  return hit;
}

void CDirect2DHandler::OnLButtonDown(int x, int y) {
  m_bLeftButtonDown = true;
  if (m_pSvgHandler == nullptr || m_bComponentMode)
    return;
  const gfx::Point2F point{float(x), float(y)};
  m_bSelectionMoved = false;
  m_downPoint = point;
  m_bTextEditing = false;
  m_pEditedText = nullptr;
  m_pScrollBarTool->Press(point);
  if (m_bEditOperationMode) {
    InsertEditText(u" ", false); // the typing run ends before the pointer acts
    m_pScrollBarTool->SetPressing(true);
    const bool pressed = EditPress(point);
    m_pScrollBarTool->SetPressing(false);
    if (pressed) {
      Render();
      UpdateEditCursor(point);
    }
    return;
  }
  m_selection.clear();
  CSvgNodeBase *hit = HitTestForOperation(point, true);
  if (hit != nullptr && FindRenderObject(hit) != nullptr) {
    const bool editBox = hit->Get_pg_type() == DEF_NODE_PG_EDITBOX;
    CSvgNodeBase *selected = editBox ? hit : TopOf(hit);
    if (selected == nullptr && hit->Get_pg_type() == DEF_NODE_USE)
      selected = hit; // an instance stands for its parts
    if (selected != nullptr)
      m_selection.push_back(selected);
    KeepTextInputOf(selected);
  }
  CSvgNodeBase *root = m_pSvgHandler->GetRootObject();
  if (hit == nullptr) {
    FireMouseEvent(kOnMouseDown, root, false);
  } else if (hit->Get_pg_type() == DEF_NODE_USE) {
    FireMouseEvent(kOnMouseDown, m_pHitPart != nullptr ? m_pHitPart : hit, true);
  } else {
    FireMouseEvent(kOnMouseDown, hit, false);
    if (hit->Get_pg_type() == DEF_NODE_TEXT)
      FireMouseEvent(kOnFocusIn, hit, false);
  }
  m_bLeftDrag = true;
  Render();
}

void CDirect2DHandler::OnMouseMove(int x, int y) {
  if (m_pSvgHandler == nullptr || m_bComponentMode) {
    PanStep(x, y);
    return;
  }
  if (m_bTextEditing && m_bLeftButtonDown && m_creation.node == nullptr) {
    // The box being typed into keeps the pointer, which extends its text selection; a new
    // box is still being sized.
    if (auto *text = dynamic_cast<CQmrText *>(FindRenderObject(m_pEditedText)))
      text->SetCaretFromPoint(x, y, true);
    Render();
    return;
  }
  if (m_bEditOperationMode) {
    if (!PanStep(x, y))
      EditMove({float(x), float(y)});
    return;
  }
  if (m_bTextEditing)
    return; // hovering waits until the box's input ends
  const gfx::Point2F point{float(x), float(y)};
  CSvgNodeBase *hit = HitTestForOperation(point, false);
  const bool onInstance = hit != nullptr && hit->Get_pg_type() == DEF_NODE_USE;
  CSvgNodeBase *under = onInstance && m_pHitPart != nullptr ? m_pHitPart : hit;
  if (m_nHoverState == 1) {
    const bool left =
        m_bHoverThroughInstance ? m_pHitPart != m_pHoveredNode : hit != m_pHoveredNode;
    if (left) {
      FireMouseEvent(kOnMouseOut, m_pHoveredNode, m_bHoverThroughInstance);
      ResetHover();
    }
  }
  if (hit == nullptr || m_nHoverState != 1) {
    if (m_pHoveredNode != nullptr)
      FireMouseEvent(kOnMouseOut, m_pHoveredNode, m_bHoverThroughInstance);
    m_nCursorKind = 1;
    m_pClickTarget = nullptr;
    ResetHover();
  }
  if (hit != nullptr && m_nHoverState != 1) {
    if (under != m_pHoveredNode)
      FireMouseEvent(kOnMouseOver, under, onInstance);
    m_pHoveredNode = under;
    m_bHoverThroughInstance = onInstance;
    m_nHoverState = 1;
  }
  FireMouseEvent(kOnMouseMove, hit != nullptr ? hit : m_pSvgHandler->GetRootObject(), false);
  if (!PanStep(x, y))
    Render();
}

void CDirect2DHandler::OnLButtonUp(int x, int y) {
  m_bLeftButtonDown = false;
  if (m_pSvgHandler == nullptr || m_bComponentMode)
    return;
  if (m_bEditOperationMode) {
    EditRelease({float(x), float(y)});
    NotifySelectionDone();
    m_pScrollBarTool->Release({float(x), float(y)});
    CloseModifyEvent();
    Render();
    return;
  }
  CSvgNodeBase *hit = HitTestForOperation({float(x), float(y)}, false);
  CSvgNodeBase *target = hit != nullptr ? hit : m_pSvgHandler->GetRootObject();
  const bool onInstance = hit != nullptr && hit->Get_pg_type() == DEF_NODE_USE;
  if (onInstance && m_pHitPart != nullptr)
    target = m_pHitPart;
  FireMouseEvent(kOnClick, target, onInstance);
  FireMouseEvent(kOnMouseUp, target, onInstance);
  m_bLeftDrag = false;
  m_nHitHandle = -1;
  NotifySelectionDone();
  m_pScrollBarTool->Release({float(x), float(y)});
  Render();
}

void CDirect2DHandler::KeepTextInputOf(CSvgNodeBase *selected) {
  const int type = selected != nullptr ? selected->Get_pg_type() : 0;
  // The text or box whose input the press started takes the keys; anything else ends it.
  if ((type == DEF_NODE_TEXT || type == DEF_NODE_PG_EDITBOX) && m_bTextEditing &&
      m_pEditedText == selected)
    return;
  m_bTextEditing = false;
  m_pEditedText = nullptr;
}

void CDirect2DHandler::NotifySelectionDone() {
  if (m_pProject == nullptr)
    return;
  if (!m_selection.empty())
    m_pProject->NotifySelectEvent(&m_selection, nullptr);
  else
    m_pProject->NotifySelectEvent(nullptr, GetSearchRoot());
}
