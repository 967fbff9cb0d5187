// The engine's left button in edit mode with the selection tool: a press selects or grabs a
// handle, moves drag the selection (move, rotate, rotation centre, line ends, resize) or a
// band, and the release finishes the drag or selects by the band.
#include "platform/Ui.h"
#include "sdk/project/EditTargets.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/svg/PageProjectServices.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"

#include <cmath>

namespace {

// The window's own bit for the Alt key in the mouse flags (pointer messages carry none).
constexpr int kInputAlt = 0x20;

bool IsLockedShape(CSvgNodeBase *node) {
  const auto *g = NodeCast<CSvgNodeGbase>(node);
  return g != nullptr && g->GetLock();
}

bool IsLinkLine(CSvgNodeBase *node) {
  return node != nullptr && node->GetFirstChild() != nullptr &&
         node->GetFirstChild()->Get_pg_type() == DEF_NODE_PG_LINK;
}

// The angle of a vector by its own quadrant, with the editor's short pi; false for one that
// has no angle to turn from (no length, or on the negative x axis).
bool VectorAngle(gfx::Point2F v, double &angle) {
  constexpr double kPi = 3.141592, kHalfPi = 1.570796;
  if (v.x == 0 && v.y == 0)
    return false;
  if (v.y == 0 && v.x < 0)
    return false;
  if (v.x == 0)
    angle = v.y > 0 ? kHalfPi : -kHalfPi;
  else if (v.x > 0)
    angle = std::atan(double(v.y) / v.x);
  else
    angle = std::atan(double(v.y) / v.x) + (v.y > 0 ? kPi : -kPi);
  return true;
}

} // namespace

void CDirect2DHandler::PlacePin(gfx::Point2F point) {
  m_bLeftDrag = true;
  if (!m_bComponentEdit || m_pComponentRoot == nullptr) {
    qm::MessageBox(u"Picture Drawing is not support Pin Object.", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    m_bPinPlacement = false;
    return;
  }
  const gfx::Point2F at = ViewToPage(point);
  CSvgNodeBase *pin = m_pSvgHandler->CreatePinAndGraphic(m_pComponentRoot, at.x, at.y, 0, 0, 0, 0,
                                                         0, nullptr, 1, nullptr, 1, 0, 0, u"");
  CSvgNodeBase *circle = pin != nullptr ? pin->GetFirstChild() : nullptr;
  if (circle == nullptr || circle->Get_pg_type() != DEF_NODE_CIRCLE)
    return;
  m_pCreatingNode = circle;
  MakeAndDrawOnce(circle);
}

void CDirect2DHandler::FinishPinPlacement() {
  ClearSelection();
  CSvgNodeBase *circle = m_pCreatingNode;
  if (circle != nullptr && circle->GetParent() != nullptr) {
    // The pin is selected through its graphic and recorded as one creation.
    m_selection.push_back(circle);
    RecordCreation(circle->GetParent());
  }
  m_bCreatingWithTool = false;
  m_bPinPlacement = false;
  m_pCreatingNode = nullptr;
}

bool CDirect2DHandler::EditPress(gfx::Point2F point) {
  if (m_bPinPlacement) {
    ClearSelection();
    PlacePin(point);
    m_lastPoint = point;
    return true;
  }
  // The selection tool chosen while a polyline or polygon was drawn ends the shape first.
  if (m_pProject == nullptr || m_pProject->GetSelectTool() == DrawingTool::kSelect)
    FinishPolyInProgress();
  if (m_pProject != nullptr && m_pProject->GetSelectTool() != DrawingTool::kSelect) {
    // A drawing tool makes its object from the press.
    if (!m_bCreationInProgress)
      ClearSelection();
    m_bCreatingWithTool = true;
    BeginCreateObject(point);
    m_bLeftDrag = m_pProject->GetSelectTool() != DrawingTool::kSelect;
    m_nCursorKind = 4;
    return false;
  }
  if (m_selection.empty())
    ClearSelection();
  if (SelectOnPress(point)) {
    m_bLeftDrag = true;
    m_lastPoint = point;
    BeginHandleDrag(point);
    m_bSelectionMoved = true;
    return true;
  }
  if (!m_selection.empty()) {
    m_bSelectionMoved = true;
    KeepTextInputOf(m_selection.size() == 1 ? m_selection.front() : nullptr);
    // The press that starts or goes on typing puts the caret under the pointer.
    if (auto *text =
            m_bTextEditing ? dynamic_cast<CQmrText *>(FindRenderObject(m_pEditedText)) : nullptr)
      text->SetCaretFromPoint(int(point.x), int(point.y), false);
  }
  for (CSvgNodeBase *node : m_selection) {
    CQmrObject *object = FindRenderObject(node);
    const auto *g = NodeCast<CSvgNodeGbase>(node);
    if (object == nullptr || g == nullptr)
      continue;
    object->dragTranslation = {g->Get_pg_xtranslate(), g->Get_pg_ytranslate()};
    // Kept inverted: every step of the move maps the pointer back through it.
    gfx::Matrix3x2 local = object->GetLocalTransform();
    gfx::Matrix3x2 parent =
        local.Invert() ? local * object->objectTransform : object->objectTransform;
    object->dragParentValid = parent.Invert();
    object->dragParentInverse = parent;
    if (auto *trend = dynamic_cast<CQmrTrend *>(object))
      trend->SaveStartBoxes();
  }
  m_selectionMoves.clear();
  m_selectionLinkLines.clear();
  m_selectionMovesFrom.clear();
  m_bBandArmed = true;
  m_bandStart = m_bandEnd = point;
  m_lastPoint = point;
  if (m_selection.empty()) {
    m_nHitHandle = -1;
    m_pHandleNode = nullptr;
    m_pShownGroup = m_pInnerGroup = nullptr;
    m_bTextEditing = false;
    m_pEditedText = nullptr;
  }
  m_bLeftDrag = !ShiftDown();
  return true;
}

void CDirect2DHandler::EditMove(gfx::Point2F point) {
  const bool selectionTool =
      m_pProject == nullptr || m_pProject->GetSelectTool() == DrawingTool::kSelect;
  if (selectionTool)
    FinishPolyInProgress();
  if (m_bBandArmed && selectionTool && (m_selection.empty() || ShiftDown())) {
    m_bBandShown = true;
    m_bandEnd = point;
  }
  if (m_bPinPlacement) {
    Render();
    return;
  }
  if (!selectionTool) {
    m_nCursorKind = 4;
    if (m_pProject->GetSelectTool() == DrawingTool::kSymbol && m_pCreatingNode == nullptr)
      BeginCreateObject(point); // the instance follows the pointer until the press
    else if (m_bLeftDrag)
      UpdateCreateObject(point, false);
    Render();
    return;
  }
  UpdateEditCursor(point);
  if (!m_selection.empty() && m_bLeftDrag) {
    DragSelection(point, false);
    m_lastPoint = point;
  }
  m_bandEnd = point;
  Render();
}

void CDirect2DHandler::EditRelease(gfx::Point2F point) {
  // The band selects with the corners it had at the last move, then is put away.
  const gfx::Point2F bandStart = m_bandStart, bandEnd = m_bandEnd;
  const bool banded = m_bBandArmed;
  if (m_bBandArmed) {
    m_bBandArmed = m_bBandShown = false;
    m_bandStart = m_bandEnd = {0, 0};
  }
  if (m_pPointEditPolyline != nullptr && !IsSelected(m_pPointEditPolyline))
    SetPointEditMode(m_pPointEditPolyline, false);
  const bool handleDrag = m_nHitHandle != -1;
  if (!handleDrag && m_pCreatingNode == nullptr && m_bLeftDrag && banded) {
    m_bandStart = bandStart;
    m_bandEnd = bandEnd;
    SelectByBand();
    m_bandStart = m_bandEnd = {0, 0};
  }
  if (m_bHandleOnGroup && m_pHandleNode != nullptr) {
    if (auto *g = NodeCast<CSvgNodeGbase>(m_pHandleNode)) {
      g->Set_pg_xtranslate(g->Get_pg_xtranslate(), true);
      g->Set_pg_ytranslate(g->Get_pg_ytranslate(), true);
    }
  } else {
    for (CSvgNodeBase *node : m_selection)
      if (auto *g = NodeCast<CSvgNodeGbase>(node)) {
        g->Set_pg_xtranslate(g->Get_pg_xtranslate(), true);
        g->Set_pg_ytranslate(g->Get_pg_ytranslate(), true);
      }
  }
  // Only a real move re-routes: a click leaves the lines' points as stored.
  if (m_bModifyOpen)
    RerouteSelectionLinks();
  if (m_bPinPlacement)
    FinishPinPlacement();
  else if (m_pCreatingNode != nullptr)
    FinishToolCreation(point);
  else if (handleDrag && !m_selection.empty())
    DragSelection(point, true);
  m_nHitHandle = -1;
  if (m_bCreationInProgress)
    return; // the shape takes further presses with its tool
  m_bLeftDrag = false;
  ResetTool();
}

void CDirect2DHandler::DragSelection(gfx::Point2F point, bool final) {
  // Scrolling a box changes no node: it opens no undo step.
  if (m_pScrollBarBox != nullptr && m_nHitHandle == -1) {
    DragScrollBar(point);
    return;
  }
  if (m_bSelectionMoved && (point.x != m_lastPoint.x || point.y != m_lastPoint.y)) {
    OpenModifyEvent();
    m_bSelectionMoved = false;
  }
  const int h = m_nHitHandle;
  if (h == -1) {
    MoveSelection(point, final);
    return;
  }
  PrepareLinkSelectionForMove();
  for (CSvgNodeBase *n : std::vector<CSvgNodeBase *>(m_selection)) {
    const int type = n->Get_pg_type();
    if (type == DEF_NODE_SYMBOL || IsLockedShape(n))
      continue;
    auto *poly = dynamic_cast<CQmrPolygon *>(FindRenderObject(n));
    if (n == m_pHandleNode && poly != nullptr && poly->pointEditing &&
        (type == DEF_NODE_POLYLINE || type == DEF_NODE_POLYGON)) {
      // A vertex drag moves that one point and ends the step for the whole selection.
      poly->MovePointHandle(point, m_lastPoint, h, final, (m_nInputFlags & kInputAlt) != 0);
      UpdateAttachedLinks(n, final, false);
      return;
    }
    CSvgNodeBase *target = m_bHandleOnGroup && m_pHandleNode != nullptr ? m_pHandleNode : n;
    if (IsLockedShape(target))
      continue;
    if (h == 13) {
      RotateNode(point, target, final);
    } else if (h == 14) {
      MoveRotationCentre(point, target, final);
    } else if (h == 15 || h == 16) {
      if (auto *line = dynamic_cast<CQmrLine *>(FindRenderObject(target)))
        line->MoveEndPoint(int(point.x), int(point.y), h);
    } else if ((h >= 1 && h <= 12) || (h >= 21 && h <= 28) ||
               (h >= 100 && target->Get_pg_type() == DEF_NODE_PATH)) {
      const int targetType = target->Get_pg_type();
      // Instances and texts keep their size; a link line follows its ends.
      if (IsLinkLine(target) ||
          (h <= 12 && (targetType == DEF_NODE_USE || targetType == DEF_NODE_TEXT)))
        continue;
      const CQmrObject *handleObject = FindRenderObject(m_pHandleNode);
      if (handleObject == nullptr)
        continue;
      const gfx::Point2F local = ViewToLocal(point, *handleObject);
      ResizeNode({local.x - m_handleStart.x, local.y - m_handleStart.y}, target, target, final);
    }
  }
  for (CSvgNodeBase *n : m_selection)
    if (auto *line = IsLinkLine(n) ? dynamic_cast<CQmrPolygon *>(FindRenderObject(n)) : nullptr)
      line->movesWhole = false;
}

CPageHistory *CDirect2DHandler::PageHistory() const {
  return m_pSvgHandler != nullptr ? m_pSvgHandler->GetEventHandle<CPageHistory>() : nullptr;
}

void CDirect2DHandler::OpenModifyEvent() {
  // The targets are kept: the drag may drop link lines from the selection before it ends.
  m_modifyTargets = CollectEditTargets(m_selection);
  if (CPageHistory *history = PageHistory())
    history->BeginModifyEvent(m_modifyTargets);
  m_bModifyOpen = true;
}

void CDirect2DHandler::CloseModifyEvent() {
  if (!m_bModifyOpen)
    return;
  if (CPageHistory *history = PageHistory())
    history->EndModifyEvent(m_modifyTargets);
  m_modifyTargets.clear();
  m_bModifyOpen = false;
}

const std::vector<CDirect2DHandler::SelectionMove> &CDirect2DHandler::SelectionMoves() {
  CSvgNodeBase *group = m_bHandleOnGroup ? m_pHandleNode : nullptr;
  if (m_selectionMovesFrom == m_selection && m_nSelectionMovesVersion == m_nRenderObjectsVersion &&
      m_pSelectionMovesGroup == group)
    return m_selectionMoves;
  m_selectionMoves.clear();
  m_selectionLinkLines.clear();
  const bool single = m_selection.size() == 1;
  for (CSvgNodeBase *n : m_selection) {
    if (IsLinkLine(n))
      m_selectionLinkLines.push_back(n);
    // A lone link line follows its ends instead.
    if (n->Get_pg_type() == DEF_NODE_SYMBOL || (single && IsLinkLine(n)))
      continue;
    CSvgNodeBase *target = group != nullptr ? group : n;
    CQmrObject *object = FindRenderObject(target);
    auto *g = NodeCast<CSvgNodeGbase>(target);
    if (object == nullptr || g == nullptr || !object->dragParentValid || g->GetLock())
      continue;
    const int type = target->Get_pg_type();
    CSvgNodeBase *parent = target->GetParent();
    CSvgNodeBase *linked = type == DEF_NODE_USE ? target
                           : parent != nullptr && parent->Get_pg_type() == DEF_NODE_PG_PIN
                               ? parent
                               : nullptr;
    const gfx::Matrix3x2 &toParent = object->dragParentInverse;
    m_selectionMoves.push_back({g, dynamic_cast<CQmrTrend *>(object), linked, toParent,
                                toParent.TransformPoint(m_downPoint), object->dragTranslation,
                                type == DEF_NODE_TEXT || type == DEF_NODE_PG_EDITBOX});
  }
  m_selectionMovesFrom = m_selection;
  m_nSelectionMovesVersion = m_nRenderObjectsVersion;
  m_pSelectionMovesGroup = group;
  return m_selectionMoves;
}

void CDirect2DHandler::DragScrollBar(gfx::Point2F point) {
  auto *text = dynamic_cast<CQmrText *>(FindRenderObject(m_pScrollBarBox));
  if (text == nullptr)
    return;
  // The bar lies in the box's own space, so the pointer's offset is taken there.
  gfx::Matrix3x2 toBox = text->renderTransform;
  if (toBox.Invert()) {
    const gfx::Point2F from = toBox.TransformPoint(m_downPoint), to = toBox.TransformPoint(point);
    if (m_nScrollBarDragged == CQmrScrollBar::kHorizontal && text->horizontalBar != nullptr) {
      text->horizontalBar->DragThumb(to.x - from.x);
      text->scrollX = text->horizontalBar->pos;
    } else if (m_nScrollBarDragged == CQmrScrollBar::kVertical && text->verticalBar != nullptr) {
      text->verticalBar->DragThumb(to.y - from.y);
      text->scrollY = text->verticalBar->pos;
    }
  }
  m_bTextEditing = false;
  m_pEditedText = nullptr;
}

void CDirect2DHandler::MoveSelection(gfx::Point2F point, bool final) {
  // The preparation acts on link lines only: without them its walk of the selection is spared.
  SelectionMoves();
  if (!m_selectionLinkLines.empty())
    PrepareLinkSelectionForMove();
  const CSvgNodeBase *typedInto = m_bTextEditing ? m_pEditedText : nullptr;
  for (const SelectionMove &move : SelectionMoves()) {
    if (move.text && move.node == typedInto)
      continue; // the text being typed into stays put
    const gfx::Point2F to = move.toParent.TransformPoint(point);
    const gfx::Point2F from = move.from;
    if (move.trend != nullptr && move.trend->partSelected) {
      move.trend->MoveElement({to.x - from.x, to.y - from.y}, final);
      continue; // the chart's selected part moves, not the chart
    }
    move.node->Set_pg_xtranslate(move.start.x + (to.x - from.x), final);
    move.node->Set_pg_ytranslate(move.start.y + (to.y - from.y), final);
    if (move.linked != nullptr)
      UpdateAttachedLinks(move.linked, final, false);
  }
  for (CSvgNodeBase *n : m_selectionLinkLines)
    if (auto *line = dynamic_cast<CQmrPolygon *>(FindRenderObject(n)))
      line->movesWhole = false;
}

bool CDirect2DHandler::StepInNodeSpace(gfx::Point2F point, CSvgNodeBase *node, gfx::Point2F &last,
                                       gfx::Point2F &now) {
  const CQmrObject *object = FindRenderObject(node);
  gfx::Matrix3x2 toNode = object != nullptr ? object->renderTransform : gfx::Matrix3x2();
  if (object == nullptr || !toNode.Invert())
    return false;
  last = toNode.TransformPoint(m_lastPoint);
  now = toNode.TransformPoint(point);
  return true;
}

void CDirect2DHandler::RotateNode(gfx::Point2F point, CSvgNodeBase *node, bool final) {
  auto *g = NodeCast<CSvgNodeGbase>(node);
  gfx::Point2F last, now;
  if (g == nullptr || !StepInNodeSpace(point, node, last, now))
    return;
  const gfx::Point2F c{g->Get_pg_xcenter(), g->Get_pg_ycenter()};
  double a = 0, b = 0;
  if (!VectorAngle({last.x - c.x, last.y - c.y}, a) || !VectorAngle({now.x - c.x, now.y - c.y}, b))
    return;
  const float step = float(float(b - a) * 57.29577951308232);
  g->Set_pg_rotation(
      g->Get_pg_xscale() >= 0 ? g->Get_pg_rotation() + step : g->Get_pg_rotation() - step, final);
}

void CDirect2DHandler::MoveRotationCentre(gfx::Point2F point, CSvgNodeBase *node, bool final) {
  auto *g = NodeCast<CSvgNodeGbase>(node);
  gfx::Point2F last, now;
  if (g == nullptr || !StepInNodeSpace(point, node, last, now))
    return;
  g->Set_pg_xcenter(g->Get_pg_xcenter() + (now.x - last.x), final);
  g->Set_pg_ycenter(g->Get_pg_ycenter() + (now.y - last.y), final);
}
