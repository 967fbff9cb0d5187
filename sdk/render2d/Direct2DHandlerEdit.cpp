// The engine's left button in edit mode with the selection tool: a press selects or grabs a
// handle, moves drag the selection (move, rotate, rotation centre, line ends, resize) or a
// band, and the release finishes the drag or selects by the band.
#include "platform/Ui.h"
#include "sdk/project/EditTargets.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/BandTool.h"
#include "sdk/render2d/CreateTool.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/HandleDragTool.h"
#include "sdk/render2d/QmrLine.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/render2d/ScrollBarDragTool.h"
#include "sdk/render2d/SelectionMoveTool.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgPageServices.h"

#include <cmath>

bool IsLinkLine(CSvgNodeBase *node) {
  return node != nullptr && node->GetFirstChild() != nullptr &&
         node->GetFirstChild()->Get_pg_type() == DEF_NODE_PG_LINK;
}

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
  m_creation.node = circle;
  MakeAndDrawOnce(circle);
}

void CDirect2DHandler::FinishPinPlacement() {
  ClearSelection();
  CSvgNodeBase *circle = m_creation.node;
  if (circle != nullptr && circle->GetParent() != nullptr) {
    // The pin is selected through its graphic and recorded as one creation.
    m_selection.push_back(circle);
    RecordCreation(circle->GetParent());
  }
  m_creation.withTool = false;
  m_bPinPlacement = false;
  m_creation.node = nullptr;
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
    m_pCreateTool->FinishPolyInProgress();
  if (m_pProject != nullptr && m_pProject->GetSelectTool() != DrawingTool::kSelect) {
    // A drawing tool makes its object from the press.
    if (!m_creation.inProgress)
      ClearSelection();
    m_creation.withTool = true;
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
  m_pMoveTool->Press(point);
  m_pBandTool->Press(point);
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
    m_pCreateTool->FinishPolyInProgress();
  if (m_pBandTool->IsArmed() && selectionTool && (m_selection.empty() || ShiftDown())) {
    m_pBandTool->Show();
    m_pBandTool->Move(point, false);
  }
  if (m_bPinPlacement) {
    Render();
    return;
  }
  if (!selectionTool) {
    m_nCursorKind = 4;
    if (m_pProject->GetSelectTool() == DrawingTool::kSymbol && m_creation.node == nullptr)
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
  m_pBandTool->Move(point, false);
  Render();
}

void CDirect2DHandler::EditRelease(gfx::Point2F point) {
  // The band selects with the corners it had at the last move, then is put away.
  const bool banded = m_pBandTool->IsArmed();
  if (m_pPointEditPolyline != nullptr && !IsSelected(m_pPointEditPolyline))
    SetPointEditMode(m_pPointEditPolyline, false);
  const bool handleDrag = m_nHitHandle != -1;
  if (!handleDrag && m_creation.node == nullptr && m_bLeftDrag && banded)
    m_pBandTool->Release(point);
  if (banded)
    m_pBandTool->Cancel();
  m_pMoveTool->Release(point);
  if (m_bPinPlacement)
    FinishPinPlacement();
  else if (m_creation.node != nullptr)
    FinishToolCreation(point);
  else if (handleDrag && !m_selection.empty())
    DragSelection(point, true);
  m_nHitHandle = -1;
  if (m_creation.inProgress)
    return; // the shape takes further presses with its tool
  m_bLeftDrag = false;
  ResetTool();
}

void CDirect2DHandler::DragSelection(gfx::Point2F point, bool final) {
  // Scrolling a box changes no node: it opens no undo step.
  if (m_pScrollBarTool->IsHolding() && m_nHitHandle == -1) {
    m_pScrollBarTool->Move(point, final);
    return;
  }
  if (m_bSelectionMoved && (point.x != m_lastPoint.x || point.y != m_lastPoint.y)) {
    OpenModifyEvent();
    m_bSelectionMoved = false;
  }
  if (m_nHitHandle == -1) {
    m_pMoveTool->Move(point, final);
    return;
  }
  if (final)
    m_pHandleDragTool->Release(point);
  else
    m_pHandleDragTool->Move(point, false);
}

void CDirect2DHandler::BeginHandleDrag(gfx::Point2F point) {
  m_pHandleDragTool->Press(point);
}

gfx::Point2F CDirect2DHandler::GetHandleStart() const {
  return m_pHandleDragTool->GetHandleStart();
}

void CDirect2DHandler::SnapshotGroupGeometry(CSvgNodeBase *node) {
  m_pHandleDragTool->SnapshotGroupGeometry(node);
}

void CDirect2DHandler::ResizeNode(gfx::Point2F delta, CSvgNodeBase *handleNode, CSvgNodeBase *node,
                                  bool final) {
  m_pHandleDragTool->ResizeNode(delta, handleNode, node, final);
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
