// The engine's drawing tools: the table of the tools by number, the press, moves and release
// handed to the active one, and the editor keys that end or drop what it makes.
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/BandTool.h"
#include "sdk/render2d/CreateTool.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/HandleDragTool.h"
#include "sdk/render2d/LinkTool.h"
#include "sdk/render2d/ScrollBarDragTool.h"
#include "sdk/render2d/SelectionMoveTool.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePoly.h"

namespace {

constexpr int kKeyEscape = 27;
constexpr int kKeyReturn = 13;
constexpr int kKeyDelete = 46;

// The tools that make a node of their own type.
constexpr int kShapeTools[] = {
    DrawingTool::kLine,   DrawingTool::kPolyline, DrawingTool::kPolygon,
    DrawingTool::kCircle, DrawingTool::kEllipse,  DrawingTool::kRect,
    DrawingTool::kText,   DrawingTool::kEditBox,  DrawingTool::kSymbol,
    DrawingTool::kTrend,  DrawingTool::kContour,  DrawingTool::kContourCircles,
    DrawingTool::kPath};

} // namespace

void CDirect2DHandler::MakeTools() {
  m_pCreateTool = std::make_unique<CCreateTool>(*this);
  m_pLinkTool = std::make_unique<CLinkTool>(*this);
  m_pBandTool = std::make_unique<CBandTool>(*this);
  m_pHandleDragTool = std::make_unique<CHandleDragTool>(*this);
  m_pScrollBarTool = std::make_unique<CScrollBarDragTool>(*this);
  m_pMoveTool = std::make_unique<CSelectionMoveTool>(*this);
  for (int number : kShapeTools)
    m_tools[number] = m_pCreateTool.get();
  for (int number = DrawingTool::kFirstPreset; number <= DrawingTool::kPie; ++number)
    m_tools[number] = m_pCreateTool.get();
  m_tools[DrawingTool::kLink] = m_pLinkTool.get();
}

IEditTool &CDirect2DHandler::ToolFor(int number) {
  // A number without a tool of its own (the selection, the image tool that the view runs)
  // still ends a shape left open and finishes or drops the node in the making as a creation
  // does.
  const auto found = m_tools.find(number);
  return found != m_tools.end() ? *found->second : *m_pCreateTool;
}

int CDirect2DHandler::GetLinkStartKind() const {
  return m_pLinkTool->GetLinkStartKind();
}

const std::vector<gfx::Point2F> &CDirect2DHandler::GetLinkPoints() const {
  return m_pLinkTool->GetLinkPoints();
}

bool CDirect2DHandler::MakeAndDrawOnce(CSvgNodeBase *node) {
  if (!CreateRenderObject(node))
    return false;
  RenderNode(ContentTransform(), node, nullptr, nullptr, GetRenderTarget());
  return true;
}

void CDirect2DHandler::RecordCreation(CSvgNodeBase *node) {
  CDataEventHandler *events = m_pSvgHandler != nullptr ? m_pSvgHandler->GetEventHandle() : nullptr;
  if (node != nullptr && events != nullptr)
    events->AddCreateEvent(node);
}

void CDirect2DHandler::BeginCreateObject(gfx::Point2F point) {
  if (m_pSvgHandler == nullptr)
    return;
  m_nCurrentTool = m_pProject != nullptr ? m_pProject->GetSelectTool() : DrawingTool::kSelect;
  ToolFor(m_nCurrentTool).Press(point);
}

void CDirect2DHandler::UpdateCreateObject(gfx::Point2F point, bool final) {
  if (m_creation.node == nullptr)
    return;
  if (m_pProject != nullptr)
    m_nCurrentTool = m_pProject->GetSelectTool();
  ToolFor(m_nCurrentTool).Move(point, final);
}

void CDirect2DHandler::FinishToolCreation(gfx::Point2F point) {
  if (m_creation.node == nullptr || m_creation.inProgress)
    return; // a polyline or polygon takes further presses until a key ends it
  if (m_pProject != nullptr)
    m_nCurrentTool = m_pProject->GetSelectTool();
  ToolFor(m_nCurrentTool).Release(point);
}

void CDirect2DHandler::HandleKeyCommand(int key, KeyPhase phase) {
  // Enter (the keypad's too) ends a polyline or polygon in progress as Escape does.
  if (key == kKeyReturn && m_creation.inProgress && NodeCast<CSvgNodePoly>(m_creation.node))
    key = kKeyEscape;
  // Escape acts on its press: its release would clear the selection the press just made.
  if (key == kKeyEscape && phase != KeyPhase::Release) {
    m_nCurrentTool = m_pProject != nullptr ? m_pProject->GetSelectTool() : DrawingTool::kSelect;
    if (m_creation.node == nullptr) {
      ClearSelection();
      ResetTool();
      m_creation.inProgress = false;
      m_nHitHandle = -1;
      m_bLeftDrag = false;
      return;
    }
    ToolFor(m_nCurrentTool).Key(key, phase);
    return;
  }
  if (key == kKeyDelete && m_creation.node != nullptr) {
    ToolFor(m_nCurrentTool).Key(key, phase);
  } else if (key == kKeyDelete && phase == KeyPhase::Release) {
    if (m_pOwnerView != nullptr)
      m_pOwnerView->PostEditDelete();
  } else if (CSelectionMoveTool::IsArrowKey(key)) {
    m_pMoveTool->Key(key, phase);
  }
}
