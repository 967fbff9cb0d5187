// Creation with a drawing tool: the press makes the node of the engine's tool at the pointer,
// moves size it, the release finishes it; the editor keys that end or drop one.
#include "sdk/render2d/CreateTool.h"
#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/render2d/LinkTool.h"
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
constexpr int kKeyDelete = 46;

// Six pairs separated by blanks, the first number rising by 500000000 from pair to pair.
// PlaceTrend gives them to the series it adds, so a new trend has something to show.
const char16_t kTrendSeriesData[] =
    u"0,80 500000000,100 1000000000,200 1500000000,500 2000000000,300 2500000000,400";

// A magnitude below the least becomes the least, positive.
float AtLeast(float v, float least) {
  // The sign survives only at or above the least: with a least of 5, both 3 and -3 give 5, while
  // -30 stays -30. The radii in Move therefore take the magnitude of the result once more.
  return std::fabs(v) < least ? least : v;
}

// The preset rule: the sign is kept and the magnitude is at least m (0 counts as negative).
float SignedAtLeast(float v, float m) {
  // With m = 10, 3 gives 10, -3 and 0 give -10, and 40 and -40 pass unchanged, so a drag to the
  // left or upward keeps its direction.
  if (v > 0)
    return v < m ? m : v;
  return v > -m ? -m : v;
}

// The points text without its last point (the text up to its last blank).
CString WithoutLastPoint(const CString &points) {
  // Relies on points being separated by one blank and having none inside, as " %f,%f" writes them:
  // "0,0 50,0 50,40" gives "0,0 50,0". A text with a single point has no blank and gives an empty
  // string.
  const int blank = points.ReverseFind(u' ');
  return blank < 0 ? CString() : points.Left(blank);
}

} // namespace

// Centres the instance on the point by taking the middle of its own box off the translation: a box
// from 10 to 30 has its middle at 20, so a point at x = 100 gives a translation of 80. The bounds
// come from what was drawn, which is why Press draws the tree before calling this.
void CCreateTool::PlaceInstanceAt(CSvgNodeBase *use, gfx::Point2F pagePoint) {
  auto *g = NodeCast<CSvgNodeGbase>(use);
  if (g == nullptr)
    return;
  // The box is in the instance's own space, the same wherever it was last drawn.
  gfx::RectF box{};
  gfx::Point2F middle{0, 0};
  // With a result of 1 or less the middle stays at 0,0, and the instance's own origin goes to the
  // point instead.
  if (m_engine.ComputeBounds(use, use, box, 0) > 1)
    middle = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  // Passed with false because the place still changes with each move; Release sets the same values
  // again with true.
  g->Set_pg_xtranslate(pagePoint.x - middle.x, false);
  g->Set_pg_ytranslate(pagePoint.y - middle.y, false);
}

// The press arrives in view coordinates but the points are kept in the node's own space, so the
// render object is needed for the conversion. The appended point is then the last one, which Move
// replaces as the pointer goes on.
void CCreateTool::AddPolyPoint(gfx::Point2F point) {
  auto *poly = NodeCast<CSvgNodePoly>(m_engine.m_creation.node);
  const CQmrObject *object = m_engine.FindRenderObject(m_engine.m_creation.node);
  if (poly != nullptr && object != nullptr) {
    const gfx::Point2F local = m_engine.ViewToLocal(point, *object);
    CString points = poly->Get_points();
    points.AppendFormat(u" %f,%f", local.x, local.y);
    poly->Set_points(points.GetString(), true);
  }
  // Set even when no point could be added, so the drag state follows the press and not the
  // outcome.
  m_engine.m_bLeftDrag = true;
}

// False means that the tool has no case here and nothing was attempted. True may still come with a
// null node when the page could not create one, so the caller checks both. Most nodes start with
// no extent at the press point and get their size from Move; the trend starts at 550 by 300.
bool CCreateTool::MakeNode(int tool, gfx::Point2F at, CSvgNodeBase *&made, bool &textEditing,
                           bool &multiPress) {
  // While a component is being edited, new nodes go under its root; otherwise the null parent
  // leaves the choice to the page.
  CSvgNodeBase *parent = m_engine.m_bComponentEdit ? m_engine.m_pComponentRoot : nullptr;
  CSvgHandler &page = *m_engine.m_pSvgHandler;
  switch (tool) {
  case DrawingTool::kLine:
    made = page.CreateLine(parent, u"", 0, 0, 0, 0, at.x, at.y, 0, nullptr, 1, kToolCap, kToolJoin,
                           nullptr);
    break;
  case DrawingTool::kPolyline:
    // Two equal points from the start: the first stays at the press, the second is the one that
    // Move takes off and writes again.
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
    made = page.CreateUse(parent, u"", 0, 0, m_engine.GetSelectToolItem().GetString(),
                          m_engine.GetSelectToolSource().GetString(), at.x, at.y, 0);
    m_engine.m_bLeftDrag = true;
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
    return false;
  }
  return true;
}

// The cast is unchecked: Press calls this only with a non-null node that MakeNode made for the
// trend tool. It does at once what Release does for other shapes, then resets the tool.
void CCreateTool::PlaceTrend(CSvgNodeBase *made) {
  auto *trend = static_cast<CSvgNodePgTrend *>(made);
  trend->Set_TrendComponentInit(true, true);
  // A series that cannot be made is reported, but the trend is still drawn, selected and recorded
  // without it.
  if (CSvgNodePgTrendSeries *series = m_engine.m_pSvgHandler->AddTrendSeries(trend, u"Series1"))
    series->Set_Data(kTrendSeriesData, true);
  else
    qm::MessageBox(u"error : Failed to create series.", CString(), qm::MB_OK);
  m_engine.MakeAndDrawOnce(made);
  // A trend is placed whole by its press.
  m_engine.ClearSelection();
  m_engine.m_selection.push_back(made);
  m_engine.RecordCreation(made);
  m_engine.m_creation.unrecorded = false;
  m_engine.m_creation.node = nullptr;
  m_engine.m_creation.withTool = false;
  m_engine.ResetTool();
}

// A press either extends the polyline or polygon in progress, or ends it and starts a new object.
// Path tools go through CreatePathObject and the rest through MakeNode. A trend is finished here,
// while the others stay in m_creation for Move and Release.
void CCreateTool::Press(gfx::Point2F point) {
  const int tool = m_engine.m_nCurrentTool;
  // The node's type is compared directly with the tool number, so adding points depends on the two
  // numberings agreeing for polylines and polygons.
  const bool continues = m_engine.m_creation.inProgress && m_engine.m_creation.node != nullptr &&
                         m_engine.m_creation.node->Get_pg_type() == tool;
  if (m_engine.m_creation.inProgress && !continues)
    EndMultiPressShape(); // another tool ends the shape where its last press left it
  if (continues) {
    // A further press of a polyline or polygon adds a point where it went down.
    AddPolyPoint(point);
    return;
  }
  m_engine.m_selection.clear();
  m_engine.m_pHandleNode = nullptr;
  m_engine.m_nHitHandle = -1;
  m_engine.m_pShownGroup = m_engine.m_pInnerGroup = nullptr;
  m_engine.m_bTextEditing = false;
  m_engine.m_pEditedText = nullptr;
  // Kept in view coordinates: Release compares it with its own point to recognise a click, and
  // Move converts it to the node's space for path shapes.
  m_engine.m_creation.start = point;
  const gfx::Point2F at = m_engine.ViewToPage(point);
  if (DrawingTool::DrawsPath(tool)) {
    CreatePathObject(tool, at);
    return;
  }
  if (tool == DrawingTool::kSymbol && m_engine.m_creation.node != nullptr)
    return; // the instance that follows the pointer is placed by this press's release
  CSvgNodeBase *made = nullptr;
  bool textEditing = false;
  bool multiPress = false;
  if (!MakeNode(tool, at, made, textEditing, multiPress))
    return;
  // Stored before the null test, so a failed creation does not leave an earlier node in its place.
  m_engine.m_creation.node = made;
  if (made == nullptr)
    return;
  // Stays set until the shape is recorded once, by PlaceTrend, Release or EndMultiPressShape,
  // whichever finishes it; Cancel clears it without recording.
  m_engine.m_creation.unrecorded = true;
  if (tool == DrawingTool::kTrend) {
    PlaceTrend(made);
    return;
  }
  if (textEditing) {
    // Drawn once as well, so that the moves can size it in its own space.
    if (m_engine.CreateRenderObject(made)) {
      m_engine.m_bTextEditing = true;
      m_engine.m_pEditedText = made;
      m_engine.RenderNode(m_engine.ContentTransform(), made, nullptr, nullptr,
                          m_engine.GetRenderTarget());
    }
    return;
  }
  if (tool == DrawingTool::kSymbol) {
    // The symbol's parts drawn too: where they lie inside it places the instance.
    m_engine.RenderTree(m_engine.ContentTransform(), made, nullptr, nullptr,
                        m_engine.GetRenderTarget());
    PlaceInstanceAt(made, at);
    // Drawn again because the first pass was made before the instance had its final translation.
    m_engine.RenderTree(m_engine.ContentTransform(), made, nullptr, nullptr,
                        m_engine.GetRenderTarget());
    return;
  }
  m_engine.MakeAndDrawOnce(made);
  // Keeps the node open across presses, so that the next press with the same tool adds a point to
  // it.
  if (multiPress)
    m_engine.m_creation.inProgress = true;
}

// Starts the path with data of no extent that already has the commands of its kind;
// BuildDrawnPathData replaces it on every move. Kinds outside the tested groups start with empty
// data.
void CCreateTool::CreatePathObject(int kind, gfx::Point2F pagePoint) {
  const char16_t *d = u"";
  if (kind >= DrawingTool::kFirstPreset && kind <= DrawingTool::kLastPlainPreset)
    d = u"M0,0 z";
  else if (kind == DrawingTool::kArc)
    d = u"M0,0 A0,0 0 0,0 0,0";
  else if (kind == DrawingTool::kChord)
    d = u"M0,0 A0,0 0 0,0 0,0 Z";
  else if (kind == DrawingTool::kPie)
    d = u"M0,0 L0,0 A0,0 0 0,0 0,0 Z";
  CSvgNodeBase *parent = m_engine.m_bComponentEdit ? m_engine.m_pComponentRoot : nullptr;
  CSvgNodePath *path =
      m_engine.m_pSvgHandler->CreatePath(parent, u"", d, DEF_NODE_PATH, pagePoint.x, pagePoint.y, 0,
                                         nullptr, 1, nullptr, 1, kToolCap, 0, nullptr);
  m_engine.m_creation.node = path;
  if (path == nullptr)
    return;
  m_engine.m_creation.unrecorded = true;
  path->SetExtType(kind);
  m_engine.MakeAndDrawOnce(path);
}

// Builds the whole path again from the current drag, with each side at least twice the minimum
// object size. With a minimum of 5, a drag of -40 by 3 gives -40 by 10 for a plain preset, which
// may extend to the left or upward, but 10 by 10 for an arc, chord, pie or block arc, which take
// positive sides only.
void CCreateTool::BuildDrawnPathData(int kind, gfx::Point2F start, gfx::Point2F size, bool final) {
  auto *path = NodeCast<CSvgNodePath>(m_engine.m_creation.node);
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

// The node's origin lies at the press, so the pointer's position in the node's space serves
// directly as line end, radius or size. Without a render object there is no such space, and the
// move is ignored.
void CCreateTool::Move(gfx::Point2F point, bool final) {
  const int tool = m_engine.m_nCurrentTool;
  const CQmrObject *object = m_engine.FindRenderObject(m_engine.m_creation.node);
  if (object == nullptr)
    return;
  const gfx::Point2F local = m_engine.ViewToLocal(point, *object);
  const float dx = local.x, dy = local.y;
  const float m0 = float(m_nMinimumObjectSize);
  CSvgNodeBase *node = m_engine.m_creation.node;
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
      // The last point is the one following the pointer, so it is swapped for the new position and
      // the placed points before it stay.
      CString points = WithoutLastPoint(poly->Get_points());
      points.AppendFormat(u" %f,%f", dx, dy);
      poly->Set_points(points.GetString(), true);
    }
    break;
  case DrawingTool::kCircle:
    if (auto *circle = NodeCast<CSvgNodeEllipse>(node)) {
      // Only the horizontal distance counts: a drag of -30 by 80 gives a radius of 30. All three
      // radii are kept equal.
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
    PlaceInstanceAt(node, m_engine.ViewToPage(point));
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
      // The press point comes out at about 0,0 here, which is why the pointer's local position can
      // be passed as the size.
      const gfx::Point2F start = m_engine.ViewToLocal(m_engine.m_creation.start, *object);
      BuildDrawnPathData(tool, start, {dx, dy}, final);
    }
    break;
  }
}

// Needs a node in m_creation, since it is read on a click and put into the selection. The tool
// itself is not reset here.
void CCreateTool::Release(gfx::Point2F point) {
  CSvgNodeBase *node = m_engine.m_creation.node;
  const int tool = m_engine.m_nCurrentTool;
  if (tool == DrawingTool::kSymbol) {
    // Where it was dropped is where it stays, in the saved page too.
    if (auto *use = NodeCast<CSvgNodeGbase>(node)) {
      use->Set_pg_xtranslate(use->Get_pg_xtranslate(), true);
      use->Set_pg_ytranslate(use->Get_pg_ytranslate(), true);
    }
    m_engine.m_pLinkTool->GlueInstance(node);
  } else if (point.x == m_engine.m_creation.start.x && point.y == m_engine.m_creation.start.y) {
    // A click gives the object a default extent.
    const bool box = node->Get_pg_type() == DEF_NODE_PG_EDITBOX;
    // The offsets are added in view coordinates, the space of the pointer: 150 by 30 for an edit
    // box, 100 by 100 for the rest.
    m_engine.UpdateCreateObject(
        {point.x + (box ? 150.0f : 100.0f), point.y + (box ? 30.0f : 100.0f)}, true);
  }
  // Recorded as finished, so that a redo gives back the object as drawn.
  if (m_engine.m_creation.unrecorded)
    m_engine.RecordCreation(node);
  m_engine.m_creation.unrecorded = false;
  m_engine.m_creation.withTool = false;
  // A new text or edit box keeps taking the keys.
  const bool typing = m_engine.m_bTextEditing && m_engine.m_pEditedText == node;
  m_engine.ClearSelection();
  m_engine.m_selection.push_back(node);
  m_engine.m_bTextEditing = typing;
  m_engine.m_pEditedText = typing ? node : nullptr;
  m_engine.m_creation.node = nullptr;
}

// The phase is ignored, so a key acts in whichever phase it arrives. Delete drops the object of
// any tool, and with the symbol tool every key does; otherwise a key ends a polyline or polygon in
// progress.
void CCreateTool::Key(int key, KeyPhase) {
  if (key == kKeyDelete || m_engine.m_nCurrentTool == DrawingTool::kSymbol) {
    Cancel();
    return;
  }
  if (m_engine.m_creation.inProgress && NodeCast<CSvgNodePoly>(m_engine.m_creation.node) != nullptr)
    EndPolyInProgress();
}

// Removes the drawn object first and then the node it belongs to, without recording anything. The
// creation state and the tool are reset even when there was no node.
void CCreateTool::Cancel() {
  CSvgNodeBase *node = m_engine.m_creation.node;
  if (node != nullptr) {
    m_engine.DeleteRenderObject(node, false);
    if (m_engine.m_pSvgHandler != nullptr)
      m_engine.m_pSvgHandler->DeleteObjectWithChild(node);
  }
  m_engine.m_selection.clear();
  if (m_engine.m_pEditedText == node) {
    m_engine.m_bTextEditing = false;
    m_engine.m_pEditedText = nullptr;
  }
  m_engine.m_creation.node = nullptr;
  m_engine.m_creation.inProgress = false;
  m_engine.m_creation.withTool = false;
  m_engine.m_creation.unrecorded = false;
  m_engine.m_nHitHandle = -1;
  m_engine.m_bLeftDrag = false;
  m_engine.ResetTool();
}

// Returns the finished shape, or null when nothing was kept. From "0,0 50,0 50,40" the shape "0,0
// 50,0" remains; from "0,0 50,0" only one point would, so the node is deleted.
CSvgNodeBase *CCreateTool::EndMultiPressShape() {
  auto *poly = NodeCast<CSvgNodePoly>(m_engine.m_creation.node);
  m_engine.m_creation.inProgress = false;
  if (poly == nullptr)
    return nullptr;
  // The point that followed the pointer goes; fewer than two points leave no shape, and a
  // link line without its end no link.
  const CString points = WithoutLastPoint(poly->Get_points());
  const bool unendedLink = NodeCast<CSvgNodePgLink>(poly->GetFirstChild()) != nullptr;
  // No blank in the remaining text means that it holds a single point.
  if (unendedLink || points.GetLength() == 0 || points.Find(u' ') < 0) {
    m_engine.DeleteRenderObject(poly, false);
    m_engine.m_pSvgHandler->DeleteObjectWithChild(poly);
    m_engine.m_creation.node = nullptr;
    m_engine.m_creation.unrecorded = false;
    return nullptr;
  }
  // The shortened points are set before the recording, so that what is recorded lacks the point
  // that followed the pointer.
  poly->Set_points(points.GetString(), true);
  if (m_engine.m_creation.unrecorded)
    m_engine.RecordCreation(poly);
  m_engine.m_creation.unrecorded = false;
  m_engine.m_creation.node = nullptr;
  return poly;
}

// Refuses a line that carries a link as its first child and leaves it in progress. True means that
// a shape was ended, even if it was too short to be kept.
bool CCreateTool::FinishPolyInProgress() {
  auto *poly = NodeCast<CSvgNodePoly>(m_engine.m_creation.node);
  if (!m_engine.m_creation.inProgress || poly == nullptr ||
      NodeCast<CSvgNodePgLink>(poly->GetFirstChild()) != nullptr)
    return false;
  EndPolyInProgress();
  return true;
}

// ResetTool and ClearSelection must leave m_creation.node alone, because EndMultiPressShape reads
// it afterwards. The old selection is cleared first so that the kept shape ends up as the only one
// selected; a dropped shape leaves it empty and sends no notice.
void CCreateTool::EndPolyInProgress() {
  m_engine.ResetTool();
  m_engine.m_nHitHandle = -1;
  m_engine.m_bLeftDrag = false;
  m_engine.ClearSelection();
  if (CSvgNodeBase *kept = EndMultiPressShape()) {
    m_engine.m_selection.push_back(kept);
    m_engine.NotifySelectionDone();
  }
}
