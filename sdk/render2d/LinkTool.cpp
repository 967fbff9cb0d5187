// Link drawing with the link tool: the first press starts a transfer line on a symbol
// instance, a pin or another link line; moves stretch an orthogonal rubber segment; later
// presses fix bends or end the line on an object the connection rules accept. A new instance
// dropped onto an accepting instance or link line is glued to it.
#include "sdk/render2d/LinkTool.h"
#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/core/StructValue.h"
#include "sdk/project/DataLogicHandler.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/project/TaskManager.h"
#include "sdk/render2d/CreateTool.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <cmath>

namespace {

// What a press lands on, for the start and the end of a link.
constexpr int kNoEnd = -1;
// Only a start press can give 0. An end press that finds nothing gives kNoEnd instead, so
// ContinueLink can tell it from the three real ends.
constexpr int kKindNone = 0;
constexpr int kKindInstance = 1;
constexpr int kKindPin = 2;
constexpr int kKindLine = 3;
// A pointer this close to the last fixed point takes that bend back.
constexpr float kBendRadius = 5;
// Half the side of the square whose crossing with a line gives a place along it.
constexpr float kCrossingHalfSide = 2;
constexpr int kStructureType = 5;
constexpr unsigned kBoxFlags = qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND;

// What the connection rules make of an end press.
enum class LinkAction { Dialog, Connect, Ignore, Bend };

// A link line is a polyline whose first child is the link node, so hits and the creation node are
// polylines while the connection data sits in the child. Null comes back for a null node, another
// node type or a plain polyline, and callers use that as the test for a link line.
CSvgNodePgLink *LinkOf(CSvgNodeBase *line) {
  if (line == nullptr || line->Get_pg_type() != DEF_NODE_POLYLINE)
    return nullptr;
  return NodeCast<CSvgNodePgLink>(line->GetFirstChild());
}

// The check goes one level up, so the graphic must be a direct child of the pin.
CSvgNodePgPin *PinOf(CSvgNodeBase *graphic) {
  return graphic != nullptr ? NodeCast<CSvgNodePgPin>(graphic->GetParent()) : nullptr;
}

// The instance that the drawn node is part of, as the frame recorded it.
CSvgNodeUse *ContainingUse(const CQmrObject *object) {
  return object != nullptr ? NodeCast<CSvgNodeUse>(object->containerNode) : nullptr;
}

CString TypeText(CSvgNodeBase *node) {
  return node != nullptr ? CString(node->Get_type()) : CString();
}

// The structure name of an instance's symbol or of a link.
CString StructName(CSvgNodeBase *node) {
  if (auto *use = NodeCast<CSvgNodeUse>(node))
    return use->GetSymbolStructName();
  if (auto *link = NodeCast<CSvgNodePgLink>(node))
    return CString(link->Get_struct());
  return CString();
}

void ShowRefusal(const CString &start, const CString &end) {
  CString text;
  text.Format(u"Transfer line can not link from type(%s) to type(%s).", start, end);
  qm::MessageBox(text, CString(), kBoxFlags);
}

// The task module of that name (task ids are kept in lower case); null for none.
TaskStruct *FindTaskModule(CRenderProjectServices *project, CString name) {
  // The name is a by-value copy, so lowering its case below leaves the caller's text as it was.
  if (project == nullptr || name.IsEmpty())
    return nullptr;
  name.MakeLower();
  return project->GetTaskManager().GetTask(name);
}

// What a press on the hit node starts or ends on; kNoEnd when an end press finds nothing.
int HitKind(CSvgNodeBase *hit, const CQmrObject *object, bool start, bool symbolEdit) {
  // The order decides overlaps: a link line wins even when it is drawn inside an instance, and a
  // pin inside an instance wins over the instance.
  if (LinkOf(hit) != nullptr)
    return kKindLine;
  const bool pin = PinOf(hit) != nullptr;
  if (ContainingUse(object) != nullptr)
    return pin ? kKindPin : kKindInstance;
  // A pin outside an instance can start a link in either mode but can end one only while a symbol
  // is edited. Other bare graphics give kKindNone at the start, which StartLink answers with a
  // message, and kNoEnd at the end, which turns the press into a bend.
  if (start)
    return pin ? kKindPin : kKindNone;
  return symbolEdit && pin ? kKindPin : kNoEnd;
}

// Splits at the first comma, so "12,7" gives {12, 7}. Without a comma the whole text is taken as
// x.
gfx::Point2F ReadPointText(const CString &text) {
  const int comma = text.Find(u',');
  const CString x = comma >= 0 ? text.Left(comma) : text;
  const CString y = comma >= 0 ? text.Mid(comma + 1) : CString();
  return {float(qm::ReadDouble(x)), float(qm::ReadDouble(y))};
}

// The last point of a points text, or the one before it.
gfx::Point2F PointFromEnd(CString points, bool beforeLast) {
  // For "0,0 40,0 40,25" the result is {40, 25}, or {40, 0} with beforeLast. A single point
  // answers both requests, and a text without points gives the origin.
  points.Trim();
  std::vector<CString> items;
  int at = 0;
  // Tokenize sets the position to -1 once no token is left, and that ends the loop.
  for (CString item = points.Tokenize(u" ", at); at >= 0; item = points.Tokenize(u" ", at))
    items.push_back(item);
  if (items.empty())
    return {0, 0};
  const std::size_t n = items.size();
  return ReadPointText(items[beforeLast && n >= 2 ? n - 2 : n - 1]);
}

} // namespace

void CLinkTool::Press(gfx::Point2F point) {
  if (m_engine.m_creation.inProgress && LinkOf(m_engine.m_creation.node) == nullptr)
    m_engine.m_pCreateTool
        ->EndMultiPressShape(); // a polyline in progress ends where its last press left it
  // The flag is read again here because the call above may have ended the other shape; the same
  // press can then start a link.
  if (m_engine.m_creation.inProgress)
    ContinueLink(point);
  else
    StartLink(point);
}

void CLinkTool::Release(gfx::Point2F point) {
  m_engine.m_pCreateTool->Release(point);
}

// Neither the key nor the phase is looked at, so whatever reaches this method drops the line. The
// choice of keys belongs to the caller.
void CLinkTool::Key(int, KeyPhase) {
  Cancel();
}

void CLinkTool::Cancel() {
  m_engine.m_pCreateTool->Cancel();
}

// Creates the line node with its link child, ties the start to what was hit and puts the engine
// into a creation in progress. The creation fields are set at the very end, so each early return
// leaves no link in progress and no node behind in m_creation.
void CLinkTool::StartLink(gfx::Point2F point) {
  m_engine.m_creation.node = nullptr;
  const gfx::Point2F at = m_engine.ViewToPage(point);
  CSvgNodeBase *hit = m_engine.FindNodeAt(point, m_engine.GetSearchRoot());
  if (hit == nullptr)
    return;
  const CQmrObject *hitObject = m_engine.FindRenderObject(hit);
  m_nLinkStartKind = HitKind(hit, hitObject, true, m_engine.m_bComponentEdit);
  // While a symbol is edited the new line goes under the component root; otherwise no parent is
  // named in the create calls.
  CSvgNodeBase *parent = m_engine.m_bComponentEdit ? m_engine.m_pComponentRoot : nullptr;
  CSvgNodeUse *use = ContainingUse(hitObject);
  const CString source = m_engine.GetSelectToolSource(), item = m_engine.GetSelectToolItem();
  CSvgHandler &page = *m_engine.m_pSvgHandler;
  CSvgNodePoly *line = nullptr;
  switch (m_nLinkStartKind) {
  case kKindPin: {
    // The line starts at the pin's centre wherever on the graphic the press fell. The instance
    // passed along may be null here, since a pin outside an instance can also start a link.
    const gfx::Point2F start = m_engine.ViewToPage(PinViewPoint(hit));
    line = page.CreateLinkAndLine(parent, u"0,0 0,0", start.x, start.y, 0, use, PinOf(hit), source,
                                  item);
    break;
  }
  case kKindInstance: {
    // HitKind gives kKindInstance only when there is a containing instance, so use is not null
    // here. A symbol without a structure cannot be linked, and the press is dropped without a
    // message.
    const CSvgNodeSymbol *symbol = use->GetSymbolChild();
    if (symbol == nullptr || symbol->GetStructItem() == nullptr)
      return;
    gfx::Point2F ratios;
    // Without a reference object the anchor comes back in page space, which is where the new line
    // is placed. The ratios are kept on the link as the start's place on the instance's box.
    const gfx::Point2F start = GetNearestEdgeAnchor(point, use, nullptr, ratios);
    line =
        page.CreateLinkAndLine(parent, u"0,0 0,0", start.x, start.y, 0, use, nullptr, source, item);
    if (CSvgNodePgLink *link = LinkOf(line)) {
      link->Set_from_posx(ratios.x);
      link->Set_from_posy(ratios.y);
    }
    break;
  }
  case kKindLine: {
    CSvgNodePgLink *hitLink = LinkOf(hit);
    if (hitLink->GetStructItem() == nullptr)
      return;
    line =
        page.CreateLinkAndLine(parent, u"0,0 0,0", at.x, at.y, 0, hitLink, nullptr, source, item);
    if (CSvgNodePgLink *link = LinkOf(line)) {
      // On a line one number is enough: x holds the share of the way along it, and y is set to 0.
      // The new line itself starts at the pressed point in page space.
      link->Set_from_posx(LineCrossingRatio(hit, point));
      link->Set_from_posy(0);
    }
    break;
  }
  default:
    qm::MessageBox(u"error : You have not selected a symbol object or pin object", CString(),
                   kBoxFlags);
    return;
  }
  if (line == nullptr)
    return;
  ApplyLinkLineStyle(line);
  m_engine.MakeAndDrawOnce(line);
  // Fixed points are held relative to the line's own start, so the first is the origin, matching
  // the "0,0 0,0" the line was created with.
  m_linkPoints.assign(1, {0, 0});
  m_bLinkCorner = false;
  m_nLinkOrientation = 0;
  // This is the press in view units, unlike the page coordinates given to the create calls.
  m_engine.m_creation.start = point;
  m_engine.m_creation.node = line;
  m_engine.m_creation.unrecorded = true;
  m_engine.m_creation.inProgress = true;
}

void CLinkTool::Move(gfx::Point2F point, bool) {
  auto *line = NodeCast<CSvgNodePoly>(m_engine.m_creation.node);
  const CQmrObject *object = m_engine.FindRenderObject(m_engine.m_creation.node);
  if (line == nullptr || object == nullptr || m_linkPoints.empty())
    return;
  // The comparison with the fixed points needs the line's own space, so the cursor is converted
  // before anything else.
  const gfx::Point2F cursor = m_engine.ViewToLocal(point, *object);
  gfx::Point2F last = m_linkPoints.back();
  // With the last fixed point at (40, 0), a cursor at (43, -2) is within 5 on both axes and
  // removes that bend; the route then stretches from the point before it. The start point stays,
  // as the list is not popped below one entry. The direction is reset in either case, so it is
  // chosen anew just below.
  if (std::fabs(cursor.x - last.x) < kBendRadius && std::fabs(cursor.y - last.y) < kBendRadius) {
    if (m_linkPoints.size() > 1) {
      m_linkPoints.pop_back();
      last = m_linkPoints.back();
    }
    m_nLinkOrientation = 0;
  }
  // The larger offset picks the direction and a tie goes to horizontal. Once picked, it holds
  // until a bend is fixed or taken back, so the route does not flip while the cursor moves.
  if (m_nLinkOrientation == 0)
    m_nLinkOrientation = std::fabs(cursor.y - last.y) > std::fabs(cursor.x - last.x) ? 2 : 1;
  line->Set_points(BuildLinkRouteText(last, cursor).GetString(), true);
}

// From (0, 0) to (30, 12) the corner is (30, 0) for horizontal first and (0, 12) otherwise. The
// undecided value 0 counts as vertical first.
gfx::Point2F CLinkTool::LinkCorner(gfx::Point2F last, gfx::Point2F cursor) const {
  return m_nLinkOrientation == 1 ? gfx::Point2F{cursor.x, last.y} : gfx::Point2F{last.x, cursor.y};
}

// Besides the text this sets m_bLinkCorner, which ContinueLink and CompleteLink rely on, so it has
// to run for the same cursor position before they read the flag. With one fixed point (0, 0),
// horizontal first and the cursor at (30.7, 12.2), the text is "0,0 30,0 30,12" and the flag is
// true.
CString CLinkTool::BuildLinkRouteText(gfx::Point2F last, gfx::Point2F cursor) {
  CString text;
  for (const gfx::Point2F &p : m_linkPoints)
    text.AppendFormat(u"%d,%d ", int(p.x), int(p.y));
  const gfx::Point2F corner = LinkCorner(last, cursor);
  // The test uses the untruncated values, so an offset of 0.4 still counts as a corner although
  // both points may print the same.
  m_bLinkCorner = m_nLinkOrientation == 1 ? cursor.y != last.y : cursor.x != last.x;
  if (m_bLinkCorner)
    text.AppendFormat(u"%d,%d %d,%d", int(corner.x), int(corner.y), int(cursor.x), int(cursor.y));
  else
    text.AppendFormat(u"%d,%d", int(cursor.x), int(cursor.y));
  return text;
}

void CLinkTool::ContinueLink(gfx::Point2F point) {
  auto *line = NodeCast<CSvgNodePoly>(m_engine.m_creation.node);
  if (line == nullptr)
    return;
  // The bend comes from the points the last route left on the line, not from this press. After
  // "0,0 30,0 30,12" with a corner it is (30, 0), and the stretch beyond stays free; for a
  // straight "0,0 30,0" it is the end itself.
  const gfx::Point2F bend = PointFromEnd(CString(line->Get_points()), m_bLinkCorner);
  CSvgNodeBase *hit = m_engine.FindNodeAt(point, m_engine.GetSearchRoot());
  if (hit != nullptr && LinkOf(line) == nullptr)
    return;
  const int endKind = hit != nullptr ? HitKind(hit, m_engine.FindRenderObject(hit), false,
                                               m_engine.m_bComponentEdit)
                                     : kNoEnd;
  // False from ConnectLink means the press is used up: the link was completed, dropped or the end
  // ignored. Only a press on nothing or a true result goes on to fix the bend.
  if (endKind != kNoEnd && !ConnectLink(point, hit, endKind))
    return;
  m_linkPoints.push_back(bend);
  // The next move chooses a direction for the new segment.
  m_nLinkOrientation = 0;
}

namespace {

// Between instances and link lines: a logic link asks for its transfer properties; otherwise
// the two ends must be of one type, whose task module decides.
LinkAction TypeRule(CRenderProjectServices *project, CSvgNodePgLink *link, CSvgNodeBase *start,
                    CSvgNodeBase *end) {
  // This test comes before the type comparison, so a logic link may join objects of different
  // types.
  if (TypeText(link) == u"logic_svg")
    return LinkAction::Dialog;
  // Ends of different types are passed over without a message, and no bend is fixed either.
  if (TypeText(start) != TypeText(end))
    return LinkAction::Ignore;
  TaskStruct *task = FindTaskModule(project, TypeText(end));
  if (task == nullptr)
    return LinkAction::Bend;
  // A transfer structure goes to the dialog even when the task module has no IsEnableTransfer, so
  // this check must stay ahead of the next one.
  if (IsTransferStruct(link->GetStructItem()))
    return LinkAction::Dialog;
  if (task->IsEnableTransfer == nullptr)
    return LinkAction::Ignore;
  const CString a = StructName(start), b = StructName(end);
  if (task->IsEnableTransfer(link->Get_struct(), a.GetString(), b.GetString()) != 0)
    return LinkAction::Connect;
  // After the message the press still counts as a bend, so the line stays in progress.
  ShowRefusal(a, b);
  return LinkAction::Bend;
}

// Between two pins: interface pins by their interfaces, data pins by type and shape.
LinkAction PinRule(CRenderProjectServices *project, CSvgNodePgLink *link, CSvgNodePgPin *start,
                   CSvgNodePgPin *end, CSvgNodeUse *endUse) {
  if (start == nullptr || end == nullptr)
    return LinkAction::Bend;
  bool accepted = false;
  // Two routes lead to the interface comparison: both pins are automatic, or the link's start
  // object and the end instance have the same type.
  if ((start->Get_auto() && end->Get_auto()) ||
      TypeText(link->GetFromObject()) == TypeText(endUse)) {
    // Interface pins: the same interface, or one the end's task module accepts.
    const CString a = start->Get_auto_interface(), b = end->Get_auto_interface();
    // Equal interfaces are accepted at once; the task module is looked up only when they differ.
    accepted = a == b;
    TaskStruct *task = accepted ? nullptr : FindTaskModule(project, TypeText(endUse));
    if (task != nullptr && task->IsEnableTransfer != nullptr) {
      accepted = task->IsEnableTransfer(link->Get_struct(), a.GetString(), b.GetString()) != 0;
      if (!accepted)
        ShowRefusal(a, b);
    }
  } else if (start->GetArraySize() == end->GetArraySize()) {
    // Data pins: scalars of any types, arrays of one type, structures of one structure.
    const int type = start->GetVariableType();
    // Two pins of size 1 with different types connect, while two arrays of size 8 with different
    // types do not. Sizes that differ, such as 8 and 4, never reach this test and leave accepted
    // false.
    if (type != end->GetVariableType())
      accepted = start->GetArraySize() <= 1;
    else
      accepted = type != kStructureType || start->GetStructItem() == end->GetStructItem();
  }
  if (accepted)
    return LinkAction::Connect;
  ShowRefusal(TypeText(start), TypeText(end));
  return LinkAction::Bend;
}

} // namespace

bool CLinkTool::ConnectLink(gfx::Point2F point, CSvgNodeBase *hit, int endKind) {
  CSvgNodePgLink *link = LinkOf(m_engine.m_creation.node);
  CSvgNodeUse *endUse = ContainingUse(m_engine.FindRenderObject(hit));
  CSvgNodePgPin *endPin = endKind == kKindPin ? PinOf(hit) : nullptr;
  // A link line is represented by its link child, anything else by its containing instance, which
  // is null for a pin outside an instance.
  CSvgNodeBase *endObject =
      endKind == kKindLine ? static_cast<CSvgNodeBase *>(LinkOf(hit)) : endUse;
  CSvgNodePgPin *startPin = link->GetFromPin();
  CSvgNodeBase *startObject = link->GetFromObject();
  const bool startsOnPin = m_nLinkStartKind == kKindPin;
  // The dialog is the answer for mixed ends, a pin on one side and an instance or line on the
  // other. Two pins go through PinRule, and two ends that are not pins through TypeRule.
  LinkAction action = LinkAction::Dialog;
  if (startsOnPin && endKind == kKindPin)
    action = PinRule(m_engine.m_pProject, link, startPin, endPin, endUse);
  else if (!startsOnPin && endKind != kKindPin)
    action = TypeRule(m_engine.m_pProject, link, startObject, endObject);
  switch (action) {
  case LinkAction::Ignore:
    return false;
  case LinkAction::Bend:
    return true;
  case LinkAction::Connect:
    m_engine.m_pSvgHandler->UpdateLinkAndLine(m_engine.m_creation.node, endObject, endPin);
    CompleteLink(point, hit, endKind);
    return false;
  case LinkAction::Dialog:
    // The end is written to the link before the dialog opens, since the dialog is handed nothing
    // but the link.
    m_engine.m_pSvgHandler->UpdateLinkAndLine(m_engine.m_creation.node, endObject, endPin);
    // On a cancel the type names are copied into strings before AbortLinkCreation drops the line.
    if (ShowTransferDialog(link))
      CompleteLink(point, hit, endKind);
    else
      AbortLinkCreation(TypeText(startsOnPin ? startPin : startObject),
                        TypeText(endPin != nullptr ? endPin : endObject));
    return false;
  }
  return false;
}

bool CLinkTool::ShowTransferDialog(CSvgNodePgLink *link) {
  // The dialog is a window, so it runs on the UI thread, which pumps while it waits for the
  // press; without a window factory nothing confirms the transfer. The dialog's work on the
  // page runs there in place while this thread, the worker, waits.
  IViewWindowFactory *factory = GetViewWindowFactory();
  bool ok = false;
  if (factory == nullptr)
    return false;
  // ok is captured by reference, so the call must have finished show before it returns; a deferred
  // call would write to a dead local.
  const auto show = [&] { ok = factory->ShowTransferPropertyDialog(link); };
  if (m_engine.m_pProject != nullptr)
    m_engine.m_pProject->InvokeOnUiThreadHoldingWorker(show);
  else
    qm::InvokeOnUiThread(show);
  return ok;
}

// Finds the end anchor in the line's own space, stores its place on the end object, leaves the
// creation state and then writes the final route. Without a polygon render object or a link child
// it does nothing.
void CLinkTool::CompleteLink(gfx::Point2F point, CSvgNodeBase *hit, int endKind) {
  auto *line = NodeCast<CSvgNodePoly>(m_engine.m_creation.node);
  auto *object = dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(line));
  CSvgNodePgLink *link = LinkOf(line);
  if (object == nullptr || link == nullptr)
    return;
  gfx::Point2F anchor;
  // Passing the line's render object as reference gives the anchor in the line's space, the space
  // of m_linkPoints.
  if (endKind == kKindInstance) {
    gfx::Point2F ratios;
    anchor =
        GetNearestEdgeAnchor(point, ContainingUse(m_engine.FindRenderObject(hit)), object, ratios);
    link->Set_to_posx(ratios.x);
    link->Set_to_posy(ratios.y);
  } else if (endKind == kKindPin) {
    anchor = m_engine.ViewToLocal(PinViewPoint(hit), *object);
  } else {
    anchor = m_engine.ViewToLocal(point, *object);
    link->Set_to_posx(LineCrossingRatio(hit, point));
    link->Set_to_posy(0);
  }
  FinishLinkCreation();
  const gfx::Point2F last = m_linkPoints.back();
  // The flag tested next is set by this call for the anchor, replacing the value from the last
  // cursor position. The text has whole units, whereas the points collected below keep their
  // fractions.
  line->Set_points(BuildLinkRouteText(last, anchor).GetString(), true);
  if (m_bLinkCorner)
    m_linkPoints.push_back(LinkCorner(last, anchor));
  m_linkPoints.push_back(anchor);
  // With the fixed point (0, 0), horizontal first and the anchor (50, 20), the buffer holds (0,
  // 0), (50, 0) and (50, 20). It must be filled before the two calls that work on the object's
  // points.
  object->editBuffer = m_linkPoints;
  object->DetectEndSegmentOrientation();
  object->CommitPoints();
  m_engine.m_selection.clear();
  m_nLinkOrientation = 0;
}

void CLinkTool::FinishLinkCreation() {
  m_engine.m_creation.inProgress = false;
  m_engine.ResetTool();
  m_engine.m_nHitHandle = -1;
  m_engine.m_bLeftDrag = false;
  // The flag lets the creation be recorded once; it is cleared right after.
  if (m_engine.m_creation.unrecorded)
    m_engine.RecordCreation(m_engine.m_creation.node);
  m_engine.m_creation.unrecorded = false;
}

void CLinkTool::AbortLinkCreation(const CString &startType, const CString &endType) {
  // The line and the edit state are dealt with first, so the message box opens after the drawing
  // has been given up.
  Cancel();
  m_engine.m_pHandleNode = nullptr;
  m_engine.m_bTextEditing = false;
  m_engine.m_pEditedText = nullptr;
  ShowRefusal(startType, endType);
}

// Measures the point against the four box edges in the node's space, moves it onto the nearest
// one, then carries it through view space into the target space. For a box of 100 by 40 at the
// origin and the point (90, 15), the right edge is nearest at 10, so the anchor is (100, 15) and
// the ratios are 1 and 0.375.
gfx::Point2F CLinkTool::GetNearestEdgeAnchor(gfx::Point2F point, CSvgNodeBase *node,
                                             const CQmrObject *reference, gfx::Point2F &ratios) {
  ratios = {0, 0};
  const CQmrObject *object = m_engine.FindRenderObject(node);
  if (object == nullptr)
    return {0, 0};
  const gfx::Point2F p = m_engine.ViewToLocal(point, *object);
  gfx::RectF box{};
  m_engine.ComputeBounds(node, node, box, 0);
  const float width = box.right - box.left, height = box.bottom - box.top;
  const float dl = std::fabs(p.x - box.left), dr = std::fabs(p.x - box.right);
  const float dt = std::fabs(p.y - box.top), db = std::fabs(p.y - box.bottom);
  gfx::Point2F offset;
  // On equal distances the left or right edge wins over top and bottom, left over right, and top
  // over bottom.
  if (std::min(dl, dr) <= std::min(dt, db))
    offset = {dr < dl ? width : 0, dt};
  else
    offset = {dl, db < dt ? height : 0};
  // A box without extent on an axis has its anchor at its start there.
  ratios = {width != 0 ? offset.x / width : 0, height != 0 ? offset.y / height : 0};
  const gfx::Point2F view =
      object->renderTransform.TransformPoint({box.left + offset.x, box.top + offset.y});
  gfx::Matrix3x2 back =
      reference != nullptr ? reference->renderTransform : m_engine.ContentTransform();
  // A transform that cannot be inverted gives the origin, though the ratios are already set and
  // remain valid for the box.
  return back.Invert() ? back.TransformPoint(view) : gfx::Point2F{0, 0};
}

// The arrow settings are the same for each link line; only the pen depends on the symbol.
void CLinkTool::ApplyLinkLineStyle(CSvgNodePoly *line) {
  line->Set_pg_begin_arrow_type(5, true);
  line->Set_pg_begin_arrow_size(5.0f, true);
  line->Set_pg_begin_arrow_span(5, true);
  line->Set_pg_end_arrow_type(3, true);
  line->Set_pg_end_arrow_size(5.0f, true);
  line->Set_pg_end_arrow_span(2, true);
  const CString source = m_engine.GetSelectToolSource(), item = m_engine.GetSelectToolItem();
  // The library is searched only with a project and both names at hand; otherwise the dashed
  // fallback applies.
  CSvgNodeBase *found = m_engine.m_pProject != nullptr && !source.IsEmpty() && !item.IsEmpty()
                            ? m_engine.m_pProject->GetLogicHandler().FindSymbolNode(item, source)
                            : nullptr;
  if (auto *symbol = NodeCast<CSvgNodeGbase>(found)) {
    const unsigned char *stroke = symbol->Get_stroke();
    line->Set_stroke(stroke[0], stroke[1], stroke[2], true);
    line->Set_stroke_width(symbol->Get_stroke_width(), true);
    line->Set_stroke_opacity(symbol->Get_stroke_opacity(), true);
    return;
  }
  line->Set_stroke_width(1.0f, true);
  line->Set_stroke_dasharray(u"2 2", true);
  line->Set_stroke(0, 0, 0, true);
}

// An ellipse gives its own centre; other graphics use their local origin. A graphic without a
// render object gives view point (0, 0).
gfx::Point2F CLinkTool::PinViewPoint(CSvgNodeBase *graphic) {
  const CQmrObject *object = m_engine.FindRenderObject(graphic);
  if (object == nullptr)
    return {0, 0};
  const auto *circle = NodeCast<CSvgNodeEllipse>(graphic);
  const gfx::Point2F centre =
      circle != nullptr ? gfx::Point2F{circle->Get_cx(), circle->Get_cy()} : gfx::Point2F{0, 0};
  return object->renderTransform.TransformPoint(centre);
}

float CLinkTool::LineCrossingRatio(CSvgNodeBase *line, gfx::Point2F point) {
  const auto *object = dynamic_cast<const CQmrPolygon *>(m_engine.FindRenderObject(line));
  if (object == nullptr)
    return 0;
  // A press at (100, 50) gives the square from (98, 48) to (102, 52) in view units.
  const gfx::Point2F a =
      m_engine.ViewToLocal({point.x - kCrossingHalfSide, point.y - kCrossingHalfSide}, *object);
  const gfx::Point2F b =
      m_engine.ViewToLocal({point.x + kCrossingHalfSide, point.y + kCrossingHalfSide}, *object);
  // The line's transform may mirror or turn the square, so the converted corners are put in order
  // again before the crossing is asked for.
  return object->GetRectCrossingRatio(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                      std::max(a.y, b.y));
}

// Needs a symbol with a structure, a target under the instance's bounds and a task module that
// accepts the pair; if one is missing the instance simply stays unattached.
void CLinkTool::GlueInstance(CSvgNodeBase *instance) {
  auto *use = NodeCast<CSvgNodeUse>(instance);
  CSvgNodeSymbol *symbol = use != nullptr ? use->GetSymbolChild() : nullptr;
  if (symbol == nullptr || symbol->GetStructItem() == nullptr || m_engine.m_pSvgHandler == nullptr)
    return;
  const gfx::RectF box = m_engine.GetNodeBounds(instance);
  CSvgNodeBase *target = m_engine.FindNodeInRect(box, m_engine.m_pSvgHandler->GetRootObject());
  // The module is found by the tool's current source, not by the type of the instance, so the tool
  // selection must still be in place when this runs.
  TaskStruct *task = FindTaskModule(m_engine.m_pProject, m_engine.GetSelectToolSource());
  if (target == nullptr || task == nullptr || task->IsEnableTransfer == nullptr)
    return;
  const CString own = use->GetSymbolStructName();
  CString message;
  // The instance's own structure name fills both of the first two arguments, the places TypeRule
  // gives to the link and the start object, because no separate link takes part.
  if (auto *targetUse = NodeCast<CSvgNodeUse>(target)) {
    CSvgNodeSymbol *targetSymbol = targetUse->GetSymbolChild();
    if (targetSymbol == nullptr || targetSymbol->GetStructItem() == nullptr ||
        task->IsEnableTransfer(own.GetString(), own.GetString(),
                               targetUse->GetSymbolStructName().GetString()) == 0)
      return;
    // The tie is kept on both sides: the new instance points to its target, and the target lists
    // the new instance among its glued objects.
    use->SetAttribute(u"interface-id", targetUse->Get_id());
    use->SetToUse(targetUse);
    symbol->SetToQmrObject(targetUse->GetSymbolStructValue());
    targetUse->AddGlueObject(use);
    message.Format(u"info : Attach (%s -> %s)", CString(use->Get_id()),
                   CString(targetSymbol->Get_id()));
  } else if (CSvgNodePgLink *link = LinkOf(target)) {
    if (link->GetStructItem() == nullptr ||
        task->IsEnableTransfer(own.GetString(), own.GetString(), link->Get_struct()) == 0)
      return;
    // Here the tie is the reference to the link plus the position along it, which is set further
    // down.
    use->SetAttribute(u"interface-id", link->Get_id());
    use->SetToLink(link);
    symbol->SetToQmrObject(link->GetStructPointer());
    // Where along the line it first crosses the instance's box.
    float ratio = 0;
    // Without a polygon render object the position stays 0, and the instance is glued all the
    // same.
    if (const auto *lineObject =
            dynamic_cast<const CQmrPolygon *>(m_engine.FindRenderObject(target))) {
      const gfx::Point2F a = m_engine.ViewToLocal({box.left, box.top}, *lineObject);
      const gfx::Point2F b = m_engine.ViewToLocal({box.right, box.bottom}, *lineObject);
      ratio = lineObject->GetRectCrossingRatio(std::min(a.x, b.x), std::min(a.y, b.y),
                                               std::max(a.x, b.x), std::max(a.y, b.y));
    }
    use->Set_glue_pos(ratio);
    message.Format(u"info : Attach (%s -> %s)", CString(use->Get_id()), CString(link->Get_id()));
  } else {
    return;
  }
  // Reached only after a successful attachment, since each refusal has returned before.
  if (m_engine.m_pProject != nullptr)
    m_engine.m_pProject->ReportMessage(message, CString());
}
