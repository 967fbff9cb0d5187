// The selection's move by a drag or the arrow keys, and the link lines that move with it.
#include "sdk/render2d/SelectionMoveTool.h"

#include "sdk/project/ViewWindows.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/QmrTrend.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

constexpr int kKeyLeft = 37;
constexpr int kKeyDown = 40;
constexpr int kArrowCount = kKeyDown - kKeyLeft + 1;

// The view's selection move of each arrow key, from Left to Down.
constexpr void (IDrawScrollView::*kMoveSelection[kArrowCount])(SelectionMoveStep) = {
    &IDrawScrollView::MoveSelectionLeft, &IDrawScrollView::MoveSelectionUp,
    &IDrawScrollView::MoveSelectionRight, &IDrawScrollView::MoveSelectionDown};

CSvgNodePgLink *LinkOf(CSvgNodeBase *node) {
  return node != nullptr ? NodeCast<CSvgNodePgLink>(node->GetFirstChild()) : nullptr;
}

} // namespace

void CSelectionMoveTool::Press(gfx::Point2F) {
  for (CSvgNodeBase *node : m_engine.m_selection) {
    CQmrObject *object = m_engine.FindRenderObject(node);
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
  m_moves.clear();
  m_linkLines.clear();
  m_movesFrom.clear();
}

const std::vector<CSelectionMoveTool::NodeMove> &CSelectionMoveTool::Moves() {
  const std::vector<CSvgNodeBase *> &selection = m_engine.m_selection;
  CSvgNodeBase *group = m_engine.m_bHandleOnGroup ? m_engine.m_pHandleNode : nullptr;
  if (m_movesFrom == selection && m_nMovesVersion == m_engine.m_nRenderObjectsVersion &&
      m_pMovesGroup == group)
    return m_moves;
  m_moves.clear();
  m_linkLines.clear();
  const bool single = selection.size() == 1;
  for (CSvgNodeBase *n : selection) {
    if (IsLinkLine(n))
      m_linkLines.push_back(n);
    // A lone link line follows its ends instead.
    if (n->Get_pg_type() == DEF_NODE_SYMBOL || (single && IsLinkLine(n)))
      continue;
    CSvgNodeBase *target = group != nullptr ? group : n;
    CQmrObject *object = m_engine.FindRenderObject(target);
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
    m_moves.push_back({g, dynamic_cast<CQmrTrend *>(object), linked, toParent,
                       toParent.TransformPoint(m_engine.m_downPoint), object->dragTranslation,
                       type == DEF_NODE_TEXT || type == DEF_NODE_PG_EDITBOX});
  }
  m_movesFrom = selection;
  m_nMovesVersion = m_engine.m_nRenderObjectsVersion;
  m_pMovesGroup = group;
  return m_moves;
}

void CSelectionMoveTool::Move(gfx::Point2F point, bool final) {
  // The preparation acts on link lines only: without them its walk of the selection is spared.
  Moves();
  if (!m_linkLines.empty())
    PrepareLinks();
  const CSvgNodeBase *typedInto = m_engine.m_bTextEditing ? m_engine.m_pEditedText : nullptr;
  for (const NodeMove &move : Moves()) {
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
      m_engine.UpdateAttachedLinks(move.linked, final, false);
  }
  for (CSvgNodeBase *n : m_linkLines)
    if (auto *line = dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(n)))
      line->movesWhole = false;
}

void CSelectionMoveTool::Release(gfx::Point2F) {
  CSvgNodeBase *handleNode = m_engine.m_pHandleNode;
  if (m_engine.m_bHandleOnGroup && handleNode != nullptr) {
    if (auto *g = NodeCast<CSvgNodeGbase>(handleNode)) {
      g->Set_pg_xtranslate(g->Get_pg_xtranslate(), true);
      g->Set_pg_ytranslate(g->Get_pg_ytranslate(), true);
    }
  } else {
    for (CSvgNodeBase *node : m_engine.m_selection)
      if (auto *g = NodeCast<CSvgNodeGbase>(node)) {
        g->Set_pg_xtranslate(g->Get_pg_xtranslate(), true);
        g->Set_pg_ytranslate(g->Get_pg_ytranslate(), true);
      }
  }
  // Only a real move re-routes: a click leaves the lines' points as stored.
  if (m_engine.GetModifyOpen())
    m_engine.RerouteSelectionLinks();
}

bool CSelectionMoveTool::IsArrowKey(int key) {
  return key >= kKeyLeft && key <= kKeyDown;
}

std::optional<KeyPhase> CSelectionMoveTool::ArrowDown(int key) {
  const int arrow = key - kKeyLeft;
  if (!m_arrowReleased[arrow])
    return KeyPhase::Repeat; // held: the key repeats
  for (int other = 0; other < kArrowCount; ++other)
    if (other != arrow && !m_arrowReleased[other])
      return std::nullopt; // another arrow is held: one arrow acts at a time
  m_arrowReleased[arrow] = false;
  return KeyPhase::Press;
}

bool CSelectionMoveTool::ArrowUp(int key) {
  bool &released = m_arrowReleased[key - kKeyLeft];
  if (released)
    return false;
  released = true;
  return true;
}

void CSelectionMoveTool::Key(int key, KeyPhase phase) {
  if (!IsArrowKey(key) || phase == KeyPhase::Repeat)
    return;
  // The first press opens the view's undo record, the release moves by one unit and closes it.
  // Taken out of the table first: gcc's bounds check misreads an index inside a
  // member-pointer call.
  const auto move = kMoveSelection[key - kKeyLeft];
  if (IDrawScrollView *view = m_engine.m_pOwnerView)
    (view->*move)(phase == KeyPhase::Press ? SelectionMoveStep::Begin : SelectionMoveStep::Finish);
  if (phase == KeyPhase::Release)
    m_engine.RerouteSelectionLinks();
}

void CSelectionMoveTool::RefreshLinks() {
  for (CSvgNodeBase *node : m_engine.m_selection) {
    CSvgNodePgLink *link = LinkOf(node);
    auto *line =
        link != nullptr ? dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(node)) : nullptr;
    if (line != nullptr)
      line->movesWhole =
          m_engine.IsSelected(link->GetFromObject()) && m_engine.IsSelected(link->GetToObject());
  }
}

void CSelectionMoveTool::PrepareLinks() {
  std::vector<CSvgNodeBase *> dropped;
  for (CSvgNodeBase *node : m_engine.m_selection) {
    CSvgNodePgLink *link = LinkOf(node);
    if (link == nullptr)
      continue;
    auto *line = dynamic_cast<CQmrPolygon *>(m_engine.FindRenderObject(node));
    const bool from = m_engine.IsSelected(link->GetFromObject());
    const bool to = m_engine.IsSelected(link->GetToObject());
    if (line != nullptr)
      line->movesWhole = from && to;
    if (from != to)
      dropped.push_back(node); // the moved instance re-routes it
  }
  for (CSvgNodeBase *node : dropped)
    m_engine.Unselect(node);
}
