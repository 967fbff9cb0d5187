// Creation with a drawing tool: the press makes the node of the project's tool at the
// pointer, moves size it, the release finishes it; the editor keys that end or drop one.
#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/PresetShape.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <cmath>

namespace {

// What every shape made by a tool gets for its line cap and join.
constexpr int kToolCap = 512;
constexpr int kToolJoin = 8192;
constexpr int kKeyEscape = 27;
constexpr int kKeyDelete = 46;
constexpr int kKeyLeft = 37;
constexpr int kKeyDown = 40;
// The view's selection move of each arrow key, from Left to Down.
constexpr void (IDrawScrollView::*kMoveSelection[])(int) = {
    &IDrawScrollView::MoveSelectionLeft, &IDrawScrollView::MoveSelectionUp,
    &IDrawScrollView::MoveSelectionRight, &IDrawScrollView::MoveSelectionDown};

const char16_t kTrendSeriesData[] =
    u"0,80 500000000,100 1000000000,200 1500000000,500 2000000000,300 2500000000,400";

// A magnitude below the least becomes the least, positive.
float AtLeast(float v, float least) {
  return std::fabs(v) < least ? least : v;
}

// The preset rule: the sign is kept and the magnitude is at least m (0 counts as negative).
float SignedAtLeast(float v, float m) {
  if (v > 0)
    return v < m ? m : v;
  return v > -m ? -m : v;
}

// The points text without its last point (the text up to its last blank).
CString WithoutLastPoint(const CString &points) {
  const int blank = points.ReverseFind(u' ');
  return blank < 0 ? CString() : points.Left(blank);
}

} // namespace

bool CDirect2DHandler::MakeAndDrawOnce(CSvgNodeBase *node) {
  if (!CreateRenderObject(node))
    return false;
  RenderNode(m_viewTransform, node, nullptr, nullptr, GetRenderTarget());
  return true;
}

void CDirect2DHandler::PlaceInstanceAt(CSvgNodeBase *use, gfx::Point2F pagePoint) {
  auto *g = NodeCast<CSvgNodeGbase>(use);
  if (g == nullptr)
    return;
  // The box is in the instance's own space, the same wherever it was last drawn.
  gfx::RectF box{};
  gfx::Point2F middle{0, 0};
  if (ComputeBounds(use, use, box, 0) > 1)
    middle = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  g->Set_pg_xtranslate(pagePoint.x - middle.x, false);
  g->Set_pg_ytranslate(pagePoint.y - middle.y, false);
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
  const int tool = m_nCurrentTool;
  if (tool == DrawingTool::kLink) {
    LinkPress(point);
    return;
  }
  const bool continues =
      m_bCreationInProgress && m_pCreatingNode != nullptr && m_pCreatingNode->Get_pg_type() == tool;
  if (m_bCreationInProgress && !continues)
    EndMultiPressShape(); // another tool ends the shape where its last press left it
  if (continues) {
    // A further press of a polyline or polygon adds a point where it went down.
    auto *poly = NodeCast<CSvgNodePoly>(m_pCreatingNode);
    const CQmrObject *object = FindRenderObject(m_pCreatingNode);
    if (poly != nullptr && object != nullptr) {
      const gfx::Point2F local = ViewToLocal(point, *object);
      CString points = poly->Get_points();
      points.AppendFormat(u" %f,%f", local.x, local.y);
      poly->Set_points(points.GetString(), true);
    }
    m_bLeftDrag = true;
    return;
  }
  m_selection.clear();
  m_pHandleNode = nullptr;
  m_nHitHandle = -1;
  m_pShownGroup = m_pInnerGroup = nullptr;
  m_bTextEditing = false;
  m_pEditedText = nullptr;
  m_createPoint = point;
  gfx::Matrix3x2 toPage = m_viewTransform;
  const gfx::Point2F at = toPage.Invert() ? toPage.TransformPoint(point) : gfx::Point2F{0, 0};
  CSvgNodeBase *parent = m_bComponentEdit ? m_pComponentRoot : nullptr;
  CSvgHandler &page = *m_pSvgHandler;
  CSvgNodeBase *made = nullptr;
  bool textEditing = false;
  bool multiPress = false;
  switch (tool) {
  case DrawingTool::kLine:
    made = page.CreateLine(parent, u"", 0, 0, 0, 0, at.x, at.y, 0, nullptr, 1, kToolCap, kToolJoin,
                           nullptr);
    break;
  case DrawingTool::kPolyline:
    made = page.CreatePolyline(parent, u"", u"0,0 0,0", at.x, at.y, 0, nullptr, 1, kToolCap,
                               kToolJoin, nullptr);
    multiPress = true;
    break;
  case DrawingTool::kPolygon:
    made = page.CreatePolygon(parent, u"", u"0,0 0,0", at.x, at.y, 0, nullptr, 1, nullptr, 1,
                              kToolCap, kToolJoin, nullptr);
    multiPress = true;
    break;
  case DrawingTool::kCircle:
    made = page.CreateCircle(parent, u"", 0, 0, 0, at.x, at.y, 0, nullptr, 1, nullptr, 1, kToolCap,
                             kToolJoin, nullptr);
    break;
  case DrawingTool::kEllipse:
    made = page.CreateEllipse(parent, u"", 0, 0, 0, 0, at.x, at.y, 0, nullptr, 1, nullptr, 1,
                              kToolCap, kToolJoin, nullptr);
    break;
  case DrawingTool::kRect:
    made = page.CreateRect(parent, u"", 0, 0, 0, 0, at.x, at.y, 0, nullptr, 1, nullptr, 1, kToolCap,
                           kToolJoin, nullptr);
    break;
  case DrawingTool::kText:
    made = page.CreateText(parent, u"", 0, 0, 0, 0, u"", at.x, at.y, 0, nullptr, 20, nullptr, 0, 0,
                           0, nullptr, 1, nullptr, 1, kToolCap, kToolJoin, nullptr);
    textEditing = true;
    break;
  case DrawingTool::kEditBox:
    made = page.CreateEditbox(parent, u"", 0, 0, 0, 0, at.x, at.y);
    textEditing = true;
    break;
  case DrawingTool::kSymbol:
    if (m_pCreatingNode != nullptr)
      return;
    made = page.CreateUse(parent, u"", 0, 0, GetSelectToolItem().GetString(),
                          GetSelectToolSource().GetString(), at.x, at.y, 0);
    m_bLeftDrag = true;
    break;
  case DrawingTool::kTrend:
    made = page.CreateTrend(parent, u"", 0, 0, 550, 300, at.x, at.y, 0, nullptr, 1, nullptr, 0,
                            kToolCap, kToolJoin, nullptr);
    break;
  case DrawingTool::kContour:
  case DrawingTool::kContourCircles: {
    auto *contour = page.CreateTrendContour(parent, u"", 0, 0, 0, 0, at.x, at.y, 0, nullptr, 1,
                                            nullptr, 1, kToolCap, kToolJoin, nullptr);
    if (contour != nullptr && tool == DrawingTool::kContourCircles)
      contour->Set_draw_shape(u"circle");
    made = contour;
    break;
  }
  default:
    if (DrawingTool::DrawsPath(tool))
      CreatePathObject(tool, at);
    return;
  }
  m_pCreatingNode = made;
  if (made == nullptr)
    return;
  m_bCreateUnrecorded = true;
  if (tool == DrawingTool::kTrend) {
    auto *trend = static_cast<CSvgNodePgTrend *>(made);
    trend->Set_TrendComponentInit(true, true);
    if (CSvgNodePgTrendSeries *series = page.AddTrendSeries(trend, u"Series1"))
      series->Set_Data(kTrendSeriesData, true);
    else
      qm::MessageBox(u"error : Failed to create series.", CString(), qm::MB_OK);
    MakeAndDrawOnce(made);
    // A trend is placed whole by its press.
    ClearSelection();
    m_selection.push_back(made);
    RecordCreation(made);
    m_bCreateUnrecorded = false;
    m_pCreatingNode = nullptr;
    m_bCreatingWithTool = false;
    ResetTool();
    return;
  }
  if (textEditing) {
    // Drawn once as well, so that the moves can size it in its own space.
    if (CreateRenderObject(made)) {
      m_bTextEditing = true;
      m_pEditedText = made;
      RenderNode(m_viewTransform, made, nullptr, nullptr, GetRenderTarget());
    }
    return;
  }
  if (tool == DrawingTool::kSymbol) {
    // The symbol's parts drawn too: where they lie inside it places the instance.
    RenderTree(m_viewTransform, made, nullptr, nullptr, GetRenderTarget());
    PlaceInstanceAt(made, at);
    RenderTree(m_viewTransform, made, nullptr, nullptr, GetRenderTarget());
    return;
  }
  MakeAndDrawOnce(made);
  if (multiPress)
    m_bCreationInProgress = true;
}

void CDirect2DHandler::CreatePathObject(int kind, gfx::Point2F pagePoint) {
  const char16_t *d = u"";
  if (kind >= DrawingTool::kFirstPreset && kind <= DrawingTool::kLastPlainPreset)
    d = u"M0,0 z";
  else if (kind == DrawingTool::kArc)
    d = u"M0,0 A0,0 0 0,0 0,0";
  else if (kind == DrawingTool::kChord)
    d = u"M0,0 A0,0 0 0,0 0,0 Z";
  else if (kind == DrawingTool::kPie)
    d = u"M0,0 L0,0 A0,0 0 0,0 0,0 Z";
  CSvgNodeBase *parent = m_bComponentEdit ? m_pComponentRoot : nullptr;
  CSvgNodePath *path =
      m_pSvgHandler->CreatePath(parent, u"", d, DEF_NODE_PATH, pagePoint.x, pagePoint.y, 0, nullptr,
                                1, nullptr, 1, kToolCap, 0, nullptr);
  m_pCreatingNode = path;
  if (path == nullptr)
    return;
  m_bCreateUnrecorded = true;
  path->SetExtType(kind);
  MakeAndDrawOnce(path);
}

void CDirect2DHandler::BuildDrawnPathData(int kind, gfx::Point2F start, gfx::Point2F size,
                                          bool final) {
  auto *path = NodeCast<CSvgNodePath>(m_pCreatingNode);
  if (path == nullptr)
    return;
  const float m = 2.0f * float(m_nMinimumObjectSize);
  float w = size.x, h = size.y;
  CString d;
  if (kind == DrawingTool::kArc || kind == DrawingTool::kChord || kind == DrawingTool::kPie) {
    d = BuildArcPresetPathData(kind, std::max(w, m), std::max(h, m));
  } else if (kind >= DrawingTool::kFirstPreset && kind <= DrawingTool::kLastPlainPreset) {
    if (kind == DrawingTool::kBlockArc) {
      w = std::max(w, m);
      h = std::max(h, m);
    } else {
      w = SignedAtLeast(w, m);
      h = SignedAtLeast(h, m);
    }
    d = BuildPresetShapePathData(kind, {start.x, start.y}, {start.x + w, start.y + h});
  }
  path->Set_d(d.GetString(), final);
}

void CDirect2DHandler::UpdateCreateObject(gfx::Point2F point, bool final) {
  if (m_pCreatingNode == nullptr)
    return;
  if (m_pProject != nullptr)
    m_nCurrentTool = m_pProject->GetSelectTool();
  const int tool = m_nCurrentTool;
  if (tool == DrawingTool::kLink) {
    UpdateLinkRoute(point);
    return;
  }
  const CQmrObject *object = FindRenderObject(m_pCreatingNode);
  if (object == nullptr)
    return;
  const gfx::Point2F local = ViewToLocal(point, *object);
  const float dx = local.x, dy = local.y;
  const float m0 = float(m_nMinimumObjectSize);
  CSvgNodeBase *node = m_pCreatingNode;
  switch (tool) {
  case DrawingTool::kLine:
    if (auto *line = NodeCast<CSvgNodeLine>(node)) {
      line->Set_x2(dx, final);
      line->Set_y2(dy, final);
    }
    break;
  case DrawingTool::kPolyline:
  case DrawingTool::kPolygon:
    if (auto *poly = NodeCast<CSvgNodePoly>(node)) {
      CString points = WithoutLastPoint(poly->Get_points());
      points.AppendFormat(u" %f,%f", dx, dy);
      poly->Set_points(points.GetString(), true);
    }
    break;
  case DrawingTool::kCircle:
    if (auto *circle = NodeCast<CSvgNodeEllipse>(node)) {
      const float r = std::fabs(AtLeast(dx, m0));
      circle->Set_r(r, final);
      circle->Set_rx(r, final);
      circle->Set_ry(r, final);
    }
    break;
  case DrawingTool::kEllipse:
    if (auto *ellipse = NodeCast<CSvgNodeEllipse>(node)) {
      const float rx = std::fabs(AtLeast(dx, m0));
      ellipse->Set_rx(rx, final);
      ellipse->Set_ry(std::fabs(AtLeast(dy, m0)), final);
      ellipse->Set_r(rx, final);
    }
    break;
  case DrawingTool::kRect:
    if (auto *rect = NodeCast<CSvgNodeRect>(node)) {
      rect->Set_width(AtLeast(dx, m0));
      rect->Set_height(AtLeast(dy, m0));
    }
    break;
  case DrawingTool::kEditBox:
    if (auto *box = NodeCast<CSvgNodePgEditBox>(node)) {
      box->Set_width(AtLeast(dx, m0));
      box->Set_height(AtLeast(dy, m0));
    }
    break;
  case DrawingTool::kSymbol: {
    gfx::Matrix3x2 toPage = m_viewTransform;
    PlaceInstanceAt(node, toPage.Invert() ? toPage.TransformPoint(point) : gfx::Point2F{0, 0});
    break;
  }
  case DrawingTool::kContour:
  case DrawingTool::kContourCircles:
    if (auto *contour = NodeCast<CSvgNodePgTrendContour>(node)) {
      contour->Set_width(AtLeast(dx, m0));
      contour->Set_height(AtLeast(dy, m0));
    }
    break;
  default:
    if (DrawingTool::DrawsPath(tool)) {
      const gfx::Point2F start = ViewToLocal(m_createPoint, *object);
      BuildDrawnPathData(tool, start, {dx, dy}, final);
    }
    break;
  }
}

void CDirect2DHandler::FinishToolCreation(gfx::Point2F point) {
  CSvgNodeBase *node = m_pCreatingNode;
  if (node == nullptr || m_bCreationInProgress)
    return; // a polyline or polygon takes further presses until a key ends it
  if (m_pProject != nullptr)
    m_nCurrentTool = m_pProject->GetSelectTool();
  const int tool = m_nCurrentTool;
  if (tool == DrawingTool::kSymbol) {
    // Where it was dropped is where it stays, in the saved page too.
    if (auto *use = NodeCast<CSvgNodeGbase>(node)) {
      use->Set_pg_xtranslate(use->Get_pg_xtranslate(), true);
      use->Set_pg_ytranslate(use->Get_pg_ytranslate(), true);
    }
    GlueInstance(node);
  } else if (point.x == m_createPoint.x && point.y == m_createPoint.y) {
    // A click gives the object a default extent.
    const bool box = node->Get_pg_type() == DEF_NODE_PG_EDITBOX;
    UpdateCreateObject({point.x + (box ? 150.0f : 100.0f), point.y + (box ? 30.0f : 100.0f)}, true);
  }
  // Recorded as finished, so that a redo gives back the object as drawn.
  if (m_bCreateUnrecorded)
    RecordCreation(node);
  m_bCreateUnrecorded = false;
  m_bCreatingWithTool = false;
  // A new text or edit box keeps taking the keys.
  const bool typing = m_bTextEditing && m_pEditedText == node;
  ClearSelection();
  m_selection.push_back(node);
  m_bTextEditing = typing;
  m_pEditedText = typing ? node : nullptr;
  m_pCreatingNode = nullptr;
}

void CDirect2DHandler::DropCreatingNode() {
  CSvgNodeBase *node = m_pCreatingNode;
  if (node != nullptr) {
    DeleteRenderObject(node, false);
    if (m_pSvgHandler != nullptr)
      m_pSvgHandler->DeleteObjectWithChild(node);
  }
  m_selection.clear();
  if (m_pEditedText == node) {
    m_bTextEditing = false;
    m_pEditedText = nullptr;
  }
  m_pCreatingNode = nullptr;
  m_bCreationInProgress = false;
  m_bCreatingWithTool = false;
  m_bCreateUnrecorded = false;
  m_nHitHandle = -1;
  m_bLeftDrag = false;
  ResetTool();
}

CSvgNodeBase *CDirect2DHandler::EndMultiPressShape() {
  auto *poly = NodeCast<CSvgNodePoly>(m_pCreatingNode);
  m_bCreationInProgress = false;
  if (poly == nullptr)
    return nullptr;
  // The point that followed the pointer goes; fewer than two points leave no shape, and a
  // link line without its end no link.
  const CString points = WithoutLastPoint(poly->Get_points());
  const bool unendedLink = NodeCast<CSvgNodePgLink>(poly->GetFirstChild()) != nullptr;
  if (unendedLink || points.GetLength() == 0 || points.Find(u' ') < 0) {
    DeleteRenderObject(poly, false);
    m_pSvgHandler->DeleteObjectWithChild(poly);
    m_pCreatingNode = nullptr;
    m_bCreateUnrecorded = false;
    return nullptr;
  }
  poly->Set_points(points.GetString(), true);
  if (m_bCreateUnrecorded)
    RecordCreation(poly);
  m_bCreateUnrecorded = false;
  m_pCreatingNode = nullptr;
  return poly;
}

bool CDirect2DHandler::FinishPolyInProgress() {
  auto *poly = NodeCast<CSvgNodePoly>(m_pCreatingNode);
  if (!m_bCreationInProgress || poly == nullptr ||
      NodeCast<CSvgNodePgLink>(poly->GetFirstChild()) != nullptr)
    return false;
  EndPolyInProgress();
  return true;
}

void CDirect2DHandler::EndPolyInProgress() {
  ResetTool();
  m_nHitHandle = -1;
  m_bLeftDrag = false;
  ClearSelection();
  if (CSvgNodeBase *kept = EndMultiPressShape()) {
    m_selection.push_back(kept);
    NotifySelectionDone();
  }
}

void CDirect2DHandler::HandleKeyCommand(int key, int mode) {
  // Escape acts on its press: its release would clear the selection the press just made.
  if (key == kKeyEscape && mode != 2) {
    m_nCurrentTool = m_pProject != nullptr ? m_pProject->GetSelectTool() : DrawingTool::kSelect;
    if (m_pCreatingNode == nullptr) {
      ClearSelection();
      ResetTool();
      m_bCreationInProgress = false;
      m_nHitHandle = -1;
      m_bLeftDrag = false;
      return;
    }
    const int tool = m_nCurrentTool;
    if (tool == DrawingTool::kLink || tool == DrawingTool::kSymbol) {
      DropCreatingNode();
      return;
    }
    if (!m_bCreationInProgress || NodeCast<CSvgNodePoly>(m_pCreatingNode) == nullptr)
      return;
    EndPolyInProgress();
    return;
  }
  if (key == kKeyDelete && m_pCreatingNode != nullptr) {
    DropCreatingNode();
  } else if (key == kKeyDelete && mode == 2) {
    if (m_pOwnerView != nullptr)
      m_pOwnerView->PostEditDelete();
  } else if (key >= kKeyLeft && key <= kKeyDown && (mode == 1 || mode == 2)) {
    // The first press opens the view's undo record, the release moves by one unit and closes it.
    // Taken out of the table first: gcc's bounds check misreads an index inside a
    // member-pointer call.
    const auto move = kMoveSelection[key - kKeyLeft];
    if (m_pOwnerView != nullptr)
      (m_pOwnerView->*move)(mode);
    if (mode == 2)
      RerouteSelectionLinks();
  }
}
