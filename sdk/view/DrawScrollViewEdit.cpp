// The page window's editing commands on the engine's selection: delete, group, z-order, the
// clipboard, undo, rotation, flip and one-unit moves. They run where their request runs (the
// worker, or the window itself in widget mode) and record each change in the page's undo
// history.
#include "sdk/view/DrawScrollView.h"

#include "platform/Clipboard.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/EditTargets.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/ViewProjectServices.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgCopyBuffer.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>

namespace {

using NodeList = std::vector<CSvgNodeBase *>;

// Node kinds that carry a transform a move, rotation or flip changes.
bool IsTransformable(int code) {
  // The ranges rest on the numeric order of the node codes: a kind whose code is put inside a
  // range becomes transformable without a change here, and one between line and polyline does not,
  // unless it is named.
  return code == DEF_NODE_SVG || code == DEF_NODE_SYMBOL ||
         (code >= DEF_NODE_GBASE && code <= DEF_NODE_LINE) ||
         (code >= DEF_NODE_POLYLINE && code <= DEF_NODE_PG_TRENDGRAPH) || code == DEF_NODE_PATH;
}

// Null stands for "skip this node", both for a null node and for a kind without a transform. The
// kind is tested before the cast.
CSvgNodeGbase *TransformOf(CSvgNodeBase *node) {
  return node != nullptr && IsTransformable(node->Get_pg_type()) ? NodeCast<CSvgNodeGbase>(node)
                                                                 : nullptr;
}

// Serves as the first offset after a copy and as the growth per paste; the member's initial value
// in the header is the same 15.
constexpr float kPasteStep = 15.0f;

} // namespace

std::vector<CSvgNodeBase *> CDrawScrollView::CollectEditTargets() const {
  if (!m_pEngine || m_pPage.load() == nullptr)
    return {};
  // The leading :: is needed, as the plain name would find this member and hide the free function
  // that does the work.
  return ::CollectEditTargets(m_pEngine->GetSelection());
}

// A missing page and a missing history both come out as null, so callers need a single test.
CDataEventHandler *CDrawScrollView::EventsOf(CSvgHandler *page) {
  return page != nullptr ? page->GetEventHandle() : nullptr;
}

void CDrawScrollView::ModifyTargets(const std::function<void(CSvgNodeBase *)> &change) {
  // The targets are collected once, into a list of its own: begin, changes and end have to name
  // the same nodes for the record to match, even if a change touches the selection.
  const NodeList targets = CollectEditTargets();
  CDataEventHandler *events = EventsOf(m_pPage.load());
  if (targets.empty() || events == nullptr)
    return;
  events->BeginModifyEvent(targets);
  for (CSvgNodeBase *node : targets)
    change(node);
  RequestRender();
  events->EndModifyEvent(targets);
}

void CDrawScrollView::OnEditDelete() {
  CSvgHandler *page = m_pPage.load();
  const NodeList targets = CollectEditTargets();
  if (!targets.empty() && EventsOf(page) != nullptr) {
    // What the engine drew of the nodes goes before they do.
    m_pEngine->SetRenderObjectReset();
    EventsOf(page)->AddDeleteEvent(targets);
    m_pEngine->ResetRenderEditState();
  }
  // The host hears of the selection even when nothing was deleted. The list is read again after
  // the reset above and passed as a pointer to a local, so it is valid only during the call;
  // without an engine the pointer is null.
  if (m_pProject != nullptr) {
    std::vector<CSvgNodeBase *> selection;
    if (m_pEngine)
      selection = m_pEngine->GetSelection();
    m_pProject->NotifySelectEvent(m_pEngine ? &selection : nullptr, nullptr);
    if (page != nullptr)
      m_pProject->ResetRenderObjects(page);
  }
  // The text this state described may be gone, so it returns to its defaults.
  m_fontState = {};
}

// Hands the deletion to the project as a request for this view instead of doing it on the calling
// thread; without a project nothing happens.
void CDrawScrollView::PostEditDelete() {
  if (m_pProject != nullptr)
    m_pProject->PostRequest(kRequestDeleteAsync, nullptr, nullptr, nullptr, this);
}

// Works on the selection itself, not on the edit targets, so lines and glued instances that an
// edit would carry along do not join the group. Fewer than two nodes make no group.
void CDrawScrollView::OnGroup() {
  CSvgHandler *page = m_pPage.load();
  if (!m_pEngine || page == nullptr || m_pEngine->GetSelection().size() < 2)
    return;
  if (CSvgNodeBase *group = page->SetGroupEvent(m_pEngine->GetSelection())) {
    m_pEngine->ResetRenderEditState();
    m_pEngine->SelectNodeList({group});
  }
}

void CDrawScrollView::OnUnGroup() {
  CSvgHandler *page = m_pPage.load();
  if (!m_pEngine || page == nullptr || m_pEngine->GetSelection().size() != 1)
    return;
  // A copy, because the engine is reset below while the list is still in use. The members found by
  // the ungrouping then become the new selection.
  const NodeList selection = m_pEngine->GetSelection();
  m_pEngine->SetRenderObjectReset();
  NodeList members;
  page->SetUnGroupEvent(selection, &members);
  m_pEngine->ResetRenderEditState();
  m_pEngine->SelectNodeList(members);
}

// The four order commands differ only in the page method passed in. The page sorts the selection
// first, so the result does not hang on the order in which nodes were clicked, and the same sorted
// list goes to begin, move and end.
void CDrawScrollView::ZOrder(void (CSvgHandler::*move)(const NodeList &)) {
  CSvgHandler *page = m_pPage.load();
  CDataEventHandler *events = EventsOf(page);
  if (!m_pEngine || events == nullptr)
    return;
  NodeList sorted;
  page->SortingList(&sorted, m_pEngine->GetSelection());
  events->BeginZOrderEvent(sorted);
  (page->*move)(sorted);
  events->EndZOrderEvent(sorted);
}

void CDrawScrollView::OnBringToFront() {
  ZOrder(&CSvgHandler::SetObjectBringtofront);
}
void CDrawScrollView::OnBringForward() {
  ZOrder(&CSvgHandler::SetObjectBringforward);
}
void CDrawScrollView::OnBringToBack() {
  ZOrder(&CSvgHandler::SetObjectBringtoback);
}
void CDrawScrollView::OnSendBackward() {
  ZOrder(&CSvgHandler::SetObjectSendbackward);
}

void CDrawScrollView::CopySelection() {
  // A copy of page nodes replaces whatever text or picture the clipboard held, so that the
  // next paste takes the nodes.
  if (qm::ClipboardHasText() || qm::ClipboardHasImage())
    qm::EmptyClipboard();
  CSvgHandler *page = m_pPage.load();
  if (!m_pEngine || page == nullptr || m_pEngine->GetSelection().empty())
    return;
  NodeList sorted;
  page->SortingList(&sorted, m_pEngine->GetSelection());
  std::shared_ptr<const CSvgCopyBuffer> copies = page->SetCopyObject(sorted);
  if (m_pProject == nullptr)
    return;
  // Worked out before the buffer is moved from below. A copy that yielded no nodes stores null, so
  // that an older list is not pasted in its place.
  const bool any = copies != nullptr && !copies->GetNodes().empty();
  if (any)
    m_pProject->SetEnablePaste(true);
  m_pProject->SetCopyList(any ? std::move(copies) : nullptr);
}

void CDrawScrollView::OnEditCopy() {
  // A new copy starts the offsets over, so its first paste lands one step away from the originals.
  m_fPasteOffset = kPasteStep;
  CopySelection();
}

void CDrawScrollView::OnEditCut() {
  const bool selected = m_pEngine && !m_pEngine->GetSelection().empty();
  // Copying comes first, since the nodes must still be on the page to be copied.
  CopySelection();
  if (selected)
    OnEditDelete();
}

bool CDrawScrollView::PasteFromClipboard() {
  return m_pEngine && m_pEngine->PasteFromClipboard();
}

void CDrawScrollView::OnEditPaste() {
  CSvgHandler *page = m_pPage.load();
  if (page != nullptr && m_pEngine) {
    // The system clipboard goes before the copied nodes. Copying nodes empties it of text and
    // pictures, so what is found there now arrived after that copy.
    if (PasteFromClipboard()) {
      // The pasted picture stands in for the copied nodes: the page's copy buffer and the
      // project's copy list that came from it both let go of them.
      page->RemoveCopyObject();
      if (m_pProject != nullptr) {
        m_pProject->SetCopyList(nullptr);
        m_pProject->SetEnablePaste(false);
      }
    } else if (std::shared_ptr<const CSvgCopyBuffer> copies =
                   m_pProject != nullptr ? m_pProject->GetCopyList() : nullptr) {
      // While a component is edited the nodes go under its root; otherwise null leaves the choice
      // of parent to the page.
      CSvgNodeBase *parent = m_pEngine->IsComponentEdit() ? m_pEngine->GetComponentRoot() : nullptr;
      const NodeList pasted = page->SetPasteObject(parent, *copies, m_fPasteOffset);
      if (!pasted.empty()) {
        // One undo step takes the whole paste away again.
        if (CDataEventHandler *events = EventsOf(page))
          events->AddCreateEventList(pasted);
        m_pEngine->SelectNodeList(pasted);
      }
    }
  }
  // Keeps repeated pastes from covering each other: after a copy the first uses 15, the second 30,
  // the third 45.
  m_fPasteOffset += kPasteStep;
}

void CDrawScrollView::ApplyEditUndo() {
  CSvgHandler *page = m_pPage.load();
  CDataEventHandler *events = EventsOf(page);
  if (events == nullptr)
    return;
  // The page's history is undone even without an engine. With one, its render objects are dropped
  // afterwards, as they may show nodes that the undo changed or removed, and the nodes it touched
  // become the selection; if there are none, the selection stays.
  events->Undo();
  if (!m_pEngine)
    return;
  m_pEngine->SetRenderObjectReset();
  if (!events->GetTouchedList().empty())
    m_pEngine->SelectNodeList(events->GetTouchedList());
}

void CDrawScrollView::ApplySelectRotation(float angle) {
  // The angle is added to what each node has: nodes at 0 and 30 turned by 15 end at 15 and 45.
  ModifyTargets([angle](CSvgNodeBase *node) {
    if (CSvgNodeGbase *shape = TransformOf(node))
      shape->Set_pg_rotation(shape->Get_pg_rotation() + angle, true);
  });
}

void CDrawScrollView::ApplySelectFlip(int kind) {
  // Mirroring negates a scale, so the same flip applied twice restores the node. Kind 0 turns the
  // y scale, kind 1 the x scale.
  ModifyTargets([kind](CSvgNodeBase *node) {
    CSvgNodeGbase *shape = TransformOf(node);
    if (shape == nullptr)
      return;
    if (kind == 0)
      shape->Set_pg_yscale(-shape->Get_pg_yscale(), false);
    else if (kind == 1)
      shape->Set_pg_xscale(-shape->Get_pg_xscale(), false);
  });
}

void CDrawScrollView::ApplySelectAlign(int kind) {
  // Spacing (6 and 7) needs three targets, aligning two.
  const std::size_t needs = kind == 6 || kind == 7 ? 3 : 2;
  CDataEventHandler *events = EventsOf(m_pPage.load());
  const NodeList targets = CollectEditTargets();
  // Leaving before the record is begun keeps a refused alignment out of the history. The size test
  // also covers a missing engine, for which the target list is empty, so the engine can be used
  // below.
  if (events == nullptr || targets.size() < needs)
    return;
  // One undo step for the whole alignment.
  events->BeginModifyEvent(targets);
  m_pEngine->SetSelectAlign(kind);
  RequestRender();
  events->EndModifyEvent(targets);
}

// Begin only opens the undo record, and Finish moves and closes it without opening one, so a Begin
// has to be followed by a Finish. Any other mode opens, moves and closes in one call.
void CDrawScrollView::MoveSelection(float dx, float dy, SelectionMoveStep mode) {
  if (!m_pEngine)
    return;
  const NodeList targets = CollectEditTargets();
  CDataEventHandler *events = EventsOf(m_pPage.load());
  if (events == nullptr)
    return;
  if (mode != SelectionMoveStep::Finish)
    events->BeginModifyEvent(targets);
  if (mode == SelectionMoveStep::Begin)
    return;
  // Locked shapes and kinds without a transform stay where they are, though they are part of the
  // record.
  for (CSvgNodeBase *node : targets)
    if (CSvgNodeGbase *shape = TransformOf(node); shape != nullptr && !shape->GetLock()) {
      if (dx != 0)
        shape->Set_pg_xtranslate(shape->Get_pg_xtranslate() + dx, false);
      if (dy != 0)
        shape->Set_pg_ytranslate(shape->Get_pg_ytranslate() + dy, false);
    }
  events->EndModifyEvent(targets);
}

void CDrawScrollView::MoveSelectionUp(SelectionMoveStep mode) {
  // The y axis points down, so up is -1. The step is one unit of the node's translation, not a
  // window pixel, so its size on the screen follows the zoom.
  MoveSelection(0, -1, mode);
}
void CDrawScrollView::MoveSelectionDown(SelectionMoveStep mode) {
  MoveSelection(0, 1, mode);
}
void CDrawScrollView::MoveSelectionLeft(SelectionMoveStep mode) {
  MoveSelection(-1, 0, mode);
}
void CDrawScrollView::MoveSelectionRight(SelectionMoveStep mode) {
  MoveSelection(1, 0, mode);
}
