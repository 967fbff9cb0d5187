/*
 * Records edits of a page as events and replays them backwards and forwards. An edit goes through
 * StartEvent, which discards undone events and appends a new one; a Begin call records the state
 * before the change and its End call completes the same event through OpenEvent. Undo and Redo
 * move a walker along the event list and hand the event to a replay helper, and most helpers serve
 * both directions. The replays look nodes up by system id, so recreated nodes must carry the ids
 * of the nodes they replace. Copies are held by raw pointers and released only through FreeEvent,
 * apart from a group copy that is replaced.
 */
#include "sdk/project/DataEventHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>

namespace {

constexpr char16_t kNoPage[] = u"SvgHandler의 핸들값이 없습니다.";
constexpr char16_t kMissed[] = u"Missed operation.";
// Shown in a box in place of the detailed message when the page has no project to report to.
constexpr char16_t kUndoWithout[] = u"Project Handle error.(SetEditUndo)";
constexpr char16_t kRedoWithout[] = u"Project Handle error.(SetEditRedo)";
constexpr char16_t kGroupError[] = u"error : group undo error.";
constexpr char16_t kUnGroupError[] = u"error : ungroup undo error.";
constexpr char16_t kNoSubObject[] = u"error : could not find groub sub object";

// Every page gets its history from this layer, with a project or without one.
const bool kHistoryFactorySet =
    (SetPageHistoryFactory([](CSvgHandler *page) {
       // The comma expression around this call exists so that the registration runs during static
       // initialization; its value is just the true after the comma.
       return std::unique_ptr<CPageHistory>(std::make_unique<CDataEventHandler>(page));
     }),
     true);

// Zero stands for "no such node": the replays test a previous sibling's id against it before
// searching and then take the first place.
int SystemIdOf(const CSvgNodeBase *node) {
  return node != nullptr ? node->GetSystemID() : 0;
}

// A detached copy and its subtree, held by no page.
void FreeCopy(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;) {
    // Read before the call, because FreeCopy deletes the child and its sibling link with it.
    CSvgNodeBase *next = child->GetNextSibling();
    FreeCopy(child);
    child = next;
  }
  // The children are gone: a node that deletes its own children (a gradient) must not see them.
  node->SetFirstChild(nullptr);
  delete node;
}

// Only strict ancestors count, so a node that is itself in the list is not dropped on its own
// account.
bool HasAncestorIn(const CSvgNodeBase *node, const std::vector<CSvgNodeBase *> &nodes) {
  for (const CSvgNodeBase *up = node->GetParent(); up != nullptr; up = up->GetParent())
    if (std::find(nodes.begin(), nodes.end(), up) != nodes.end())
      return true;
  return false;
}

} // namespace

// The list is declared before the walker and so already exists when its end is taken. The walker
// starts at the end in state 1, before the first event.
CDataEventHandler::CDataEventHandler(CSvgHandler *page) : m_pPage(page), m_walker(m_events.end()) {}

// Deleting an event does not delete the node copies it points to, so each event has to pass
// through FreeEvent.
CDataEventHandler::~CDataEventHandler() {
  while (!m_events.empty()) {
    FreeEvent(std::move(m_events.front()));
    m_events.pop_front();
  }
}

void CDataEventHandler::FreeEvent(std::unique_ptr<EditEvent> event) {
  if (event == nullptr) {
    ShowNotice(u"Error - EventHandler RemoveItem.");
    return;
  }
  // Only the copies belong to the event. The node, sibling and parent pointers of an item refer to
  // the live tree and must not be freed here.
  for (const auto &item : event->items) {
    FreeCopy(item->pCopyBefore);
    FreeCopy(item->pCopyAfter);
  }
  FreeCopy(event->pGroupCopy);
}

// Searches from the root at each call instead of using the recorded pointers, which may refer to
// nodes deleted since.
CSvgNodeBase *CDataEventHandler::Find(int systemId) const {
  return m_pPage->GetObjectBySystemID(m_pPage->GetRootObject(), systemId);
}

// Undo and Redo call this too, so stepping back to an earlier state still counts as a change and
// leaves the page marked modified.
void CDataEventHandler::MarkModified() {
  ++m_changeCount;
  // The page marks its project too.
  m_pPage->SetModify(true);
}

void CDataEventHandler::ReportError(const CString &message, const char16_t *without) {
  if (CPageProjectServices *project = m_pPage->GetProjectClass())
    project->ReportMessage(message, CString());
  else
    ShowNotice(without);
}

// CopyGroupObject leaves out part of a shape's looks, so a copy is complete only after CopyStyles.
// RecreateItems uses the same pair of calls to turn a copy back into a live node.
CSvgNodeBase *CDataEventHandler::Snapshot(CSvgNodeBase *node) const {
  CSvgNodeBase *copy = m_pPage->CopyGroupObject(node, nullptr, false, true, true);
  CopyStyles(copy, node);
  return copy;
}

void CDataEventHandler::CopyStyles(CSvgNodeBase *to, CSvgNodeBase *from) const {
  if (to == nullptr || from == nullptr)
    return;
  // Cloning a node leaves a shape's own style, its style class and its lock out, so an edit of
  // any would not come undone: the history carries them over itself.
  auto *target = dynamic_cast<CSvgNodeGbase *>(to);
  auto *source = dynamic_cast<CSvgNodeGbase *>(from);
  // Other node kinds carry none of these three, but their children may, so the walk below goes on
  // in either case.
  if (target != nullptr && source != nullptr) {
    target->SetLock(source->GetLock());
    // A new style item is made from the source's one, so that the live node and the copy do not
    // share an object that either may outlive.
    CSvgNodeResource *style = source->Get_pg_local_style();
    target->Set_pg_local_style(
        style != nullptr
            ? NodeAs<CSvgNodeResource>(m_pPage->CreateSvgObjectType(DEF_NODE_STYLE_ITEM, style))
            : nullptr);
    // The class is found again by its text: the rule it named may have gone meanwhile.
    const CString className(target->Get_class());
    target->Set_pg_external_class(
        className.IsEmpty() ? nullptr : m_pPage->GetClassOfNode(*target, className));
  }
  // Children are paired by position, not by id, so the two trees must have the same shape; the
  // walk ends with the shorter list.
  for (CSvgNodeBase *a = to->GetFirstChild(), *b = from->GetFirstChild();
       a != nullptr && b != nullptr; a = a->GetNextSibling(), b = b->GetNextSibling())
    CopyStyles(a, b);
}

// Must run while the node is still in its place, since its neighbours are read here. The replays
// work from the ids; the pointers are good only at the time of recording.
std::unique_ptr<EditEventItem> CDataEventHandler::MakeItem(CSvgNodeBase *node,
                                                           bool snapshot) const {
  auto item = std::make_unique<EditEventItem>();
  item->pNode = node;
  item->strId = node->Get_id();
  item->nSystemId = node->GetSystemID();
  item->pNext = node->GetNextSibling();
  item->pPrev = node->GetPrevSibling();
  item->pParent = node->GetParent();
  item->nNextSystemId = SystemIdOf(item->pNext);
  item->nPrevSystemId = SystemIdOf(item->pPrev);
  item->nParentSystemId = SystemIdOf(item->pParent);
  if (snapshot)
    item->pCopyBefore = Snapshot(node);
  return item;
}

// The steps depend on their order: first the cap, then the undone events, then the new one. With
// events A, B, C and the walker on A after two undos, C and B are freed and the new event follows
// A. The caller gets a plain pointer; the list keeps ownership.
EditEvent *CDataEventHandler::StartEvent(EditEvent::Kind kind) {
  if (m_pPage == nullptr) {
    ShowNotice(kNoPage);
    return nullptr;
  }
  // With 101 events held, one is dropped and one appended, which leaves 101 again. With 100 held
  // nothing is dropped.
  if (m_events.size() > kMaxEvents) {
    // The walker does not stay on a dropped event: everything left is then undone.
    if (m_nWalkerState == 0 && m_walker == m_events.begin()) {
      m_nWalkerState = 1;
      m_walker = m_events.end();
    }
    FreeEvent(std::move(m_events.front()));
    m_events.pop_front();
  }
  // In state 1 everything in the list has been undone, so nothing of it may stay ahead of the new
  // event.
  if (m_nWalkerState == 1) {
    while (!m_events.empty()) {
      FreeEvent(std::move(m_events.back()));
      m_events.pop_back();
    }
  } else if (m_nWalkerState == 0) {
    if (m_walker == m_events.end()) {
      ShowNotice(u"error : 잘못된 walker의 pos입니다.");
    } else {
      // Removing from the back leaves the walker valid, because a list iterator is invalidated
      // only when its own element is erased.
      while (std::next(m_walker) != m_events.end()) {
        FreeEvent(std::move(m_events.back()));
        m_events.pop_back();
      }
    }
  }
  m_events.push_back(std::make_unique<EditEvent>());
  m_events.back()->nKind = kind;
  m_walker = std::prev(m_events.end());
  m_nWalkerState = 0;
  m_bCanUndo = true;
  m_bCanRedo = false;
  return m_events.back().get();
}

// Only the kind is compared, so an End call has to follow its own Begin with no other event
// started between them. The end test comes before the walker is dereferenced.
EditEvent *CDataEventHandler::OpenEvent(EditEvent::Kind kind) {
  if (m_nWalkerState != 0 || m_walker == m_events.end() || (*m_walker)->nKind != kind) {
    ShowNotice(kMissed);
    return nullptr;
  }
  return m_walker->get();
}

void CDataEventHandler::AddCreateEvent(CSvgNodeBase *node) {
  AddCreateEventList({node});
}

// The nodes must already be in the tree: the copies taken here are what a redo rebuilds them from,
// while undo needs only their ids.
void CDataEventHandler::AddCreateEventList(const NodeList &nodes) {
  EditEvent *event = StartEvent(EditEvent::Create);
  if (event == nullptr)
    return;
  for (CSvgNodeBase *node : nodes)
    if (node != nullptr)
      event->items.push_back(MakeItem(node, true));
  MarkModified();
}

void CDataEventHandler::AddDeleteEvent(const NodeList &nodes) {
  EditEvent *event = StartEvent(EditEvent::Delete);
  if (event == nullptr)
    return;
  // A pin's child stands for its pin. A node listed twice, or below another listed node, goes
  // with the first: deleting it again would reach a deleted node.
  NodeList mapped;
  for (CSvgNodeBase *node : nodes) {
    if (node == nullptr)
      continue;
    // Selecting two children of one pin yields the pin twice, which the search below reduces to
    // one entry.
    if (node->GetParent() != nullptr && node->GetParent()->Get_pg_type() == DEF_NODE_PG_PIN)
      node = node->GetParent();
    if (std::find(mapped.begin(), mapped.end(), node) == mapped.end())
      mapped.push_back(node);
  }
  NodeList roots;
  for (CSvgNodeBase *node : mapped)
    if (!HasAncestorIn(node, mapped))
      roots.push_back(node);
  // All nodes are recorded before the first is deleted, so the neighbour ids describe the
  // untouched tree. Deleting a and b from a,b,c still records a as the previous sibling of b.
  for (CSvgNodeBase *node : roots)
    event->items.push_back(MakeItem(node, true));
  for (CSvgNodeBase *node : roots)
    m_pPage->DeleteObjectWithChild(node);
  // Only the project makes the pages it registers, so their project is one.
  auto *project = static_cast<CQMRProject *>(m_pPage->GetProjectClass());
  // The notices go out after the deletion, so they draw on the recorded id and the copy; pNode is
  // handed on only as an identity and must not be dereferenced.
  for (const auto &item : event->items) {
    CString kind;
    CSvgNodeBase *copy = item->pCopyBefore;
    if (copy != nullptr && copy->Get_pg_type() == DEF_NODE_USE) {
      // Only these two types are passed on; for other instances and for other nodes the kind stays
      // empty.
      const CString type = copy->Get_type();
      if (type == u"hmi" || type == u"logic")
        kind = type;
    }
    if (project != nullptr)
      project->NotifyDelete(m_pPage, item->strId, kind, item->pNode);
    else
      ShowNotice(u"Project Handle error.(DeleteObjectList)");
  }
  MarkModified();
}

// An empty list returns before StartEvent, so it costs no redo history. The event counts from here
// on: it can be undone even if EndModifyEvent never follows, but it then has no state to redo.
void CDataEventHandler::BeginModifyEvent(const NodeList &nodes) {
  if (nodes.empty())
    return;
  if (EditEvent *event = StartEvent(EditEvent::Modify))
    for (CSvgNodeBase *node : nodes)
      if (node != nullptr)
        event->items.push_back(MakeItem(node, true));
}

void CDataEventHandler::EndModifyEvent(const NodeList &nodes) {
  if (nodes.empty())
    return;
  EditEvent *event = OpenEvent(EditEvent::Modify);
  if (event == nullptr)
    return;
  // The nodes come from the event's own items; the argument only decides, as in the Begin call,
  // whether there is anything to do.
  for (const auto &item : event->items) {
    // A second End call on the same event keeps the state stored by the first.
    if (item->pCopyAfter != nullptr) {
      ShowNotice(u"Current status are already existed...");
      continue;
    }
    if (CSvgNodeBase *node = Find(item->nSystemId))
      item->pCopyAfter = Snapshot(node);
  }
  MarkModified();
}

// Only the order changes, so the items carry neighbour ids and no copies.
void CDataEventHandler::BeginZOrderEvent(const NodeList &nodes) {
  if (nodes.empty())
    return;
  if (EditEvent *event = StartEvent(EditEvent::ZOrder))
    for (CSvgNodeBase *node : nodes)
      if (node != nullptr)
        event->items.push_back(MakeItem(node, false));
}

void CDataEventHandler::EndZOrderEvent(const NodeList &nodes) {
  if (nodes.empty())
    return;
  EditEvent *event = OpenEvent(EditEvent::ZOrder);
  if (event == nullptr)
    return;
  // Entries are matched by position, so both calls must list the same nodes in the same order,
  // without nulls. The smaller size bounds the loop.
  const std::size_t count = std::min(nodes.size(), event->items.size());
  for (std::size_t i = 0; i < count; ++i) {
    EditEventItem &item = *event->items[i];
    const CSvgNodeBase *node = nodes[i];
    if (node == nullptr)
      continue;
    item.nSystemIdAfter = node->GetSystemID();
    item.nParentSystemIdAfter = SystemIdOf(node->GetParent());
    item.nNextSystemIdAfter = SystemIdOf(node->GetNextSibling());
    item.nPrevSystemIdAfter = SystemIdOf(node->GetPrevSibling());
  }
  MarkModified();
}

// Takes the members while they are still outside the group: their former parent and previous
// sibling are what Dissolve needs to put them back.
void CDataEventHandler::BeginGroupEvent(const NodeList &nodes) {
  if (nodes.empty())
    return;
  if (EditEvent *event = StartEvent(EditEvent::Group))
    for (CSvgNodeBase *node : nodes)
      if (node != nullptr)
        event->items.push_back(MakeItem(node, true));
}

void CDataEventHandler::EndGroupEvent(const NodeList &group) {
  if (group.size() != 1 || group[0] == nullptr) {
    ShowNotice(kMissed);
    return;
  }
  EditEvent *event = OpenEvent(EditEvent::Group);
  if (event == nullptr)
    return;
  CSvgNodeBase *node = group[0];
  // Frees the copy of an earlier End call on this event, which would otherwise be lost when the
  // pointer is overwritten.
  FreeCopy(event->pGroupCopy);
  event->pGroupCopy = Snapshot(node);
  event->nGroupSystemId = node->GetSystemID();
  // The neighbours of the group itself, for Regroup to place it again on redo.
  event->nNextSystemId = SystemIdOf(node->GetNextSibling());
  event->nPrevSystemId = SystemIdOf(node->GetPrevSibling());
  event->nParentSystemId = SystemIdOf(node->GetParent());
  MarkModified();
}

// The group is copied with its children still inside, since undo takes both the group and the
// children's states from this copy.
void CDataEventHandler::BeginUnGroupEvent(const NodeList &group) {
  if (group.size() != 1 || group[0] == nullptr)
    return;
  EditEvent *event = StartEvent(EditEvent::UnGroup);
  if (event == nullptr)
    return;
  CSvgNodeBase *node = group[0];
  event->pGroupCopy = Snapshot(node);
  event->nGroupSystemId = node->GetSystemID();
  event->nNextSystemId = SystemIdOf(node->GetNextSibling());
  event->nPrevSystemId = SystemIdOf(node->GetPrevSibling());
  event->nParentSystemId = SystemIdOf(node->GetParent());
}

void CDataEventHandler::EndUnGroupEvent(const NodeList &children) {
  EditEvent *event = OpenEvent(EditEvent::UnGroup);
  if (event == nullptr)
    return;
  // Recorded after the release, so the items hold the children's places and states outside the
  // group, which a redo returns them to.
  for (CSvgNodeBase *node : children)
    if (node != nullptr)
      event->items.push_back(MakeItem(node, true));
  MarkModified();
}

// ---- Replays.

void CDataEventHandler::DeleteItems(const EditEvent &event, const char16_t *missing) {
  // Stops at the first node that is not found and leaves the rest in place. Redo of a delete
  // passes no text and so stops silently.
  for (const auto &item : event.items) {
    CSvgNodeBase *node = Find(item->nSystemId);
    if (node == nullptr) {
      if (missing != nullptr) {
        CString message;
        message.Format(missing, item->strId.GetString(), item->nSystemId);
        ReportError(message, kUndoWithout);
      }
      return;
    }
    m_pPage->DeleteObjectWithChild(node);
  }
}

void CDataEventHandler::RecreateItems(const EditEvent &event, const char16_t *missing,
                                      const char16_t *without) {
  // Listed in sibling order, each node finds the one restored before it. For a,b deleted from
  // a,b,c: a has no previous sibling and goes first, then b goes after a, giving a,b,c.
  for (const auto &item : event.items) {
    CSvgNodeBase *parent = Find(item->nParentSystemId);
    if (parent == nullptr) {
      CString message;
      message.Format(missing, item->strId.GetString(), item->nParentSystemId);
      ReportError(message, without);
      break;
    }
    CSvgNodeBase *prev = item->nPrevSystemId != 0 ? Find(item->nPrevSystemId) : nullptr;
    // The event's copy is copied again rather than inserted, so that it stays available for the
    // next round of undo and redo.
    CSvgNodeBase *node = m_pPage->CopyGroupObject(item->pCopyBefore, nullptr, false, true, true);
    if (node == nullptr)
      continue;
    CopyStyles(node, item->pCopyBefore);
    // Back in its place: after its former previous sibling, or first without one.
    if (prev != nullptr && prev->GetParent() == parent)
      m_pPage->InsertObjectNext(parent, prev, node);
    else
      m_pPage->InsertobjectHead(parent, node);
    m_pPage->AddMapList(node);
    m_touched.push_back(node);
  }
  // The restored nodes bind within the page, not among themselves as pasted ones do: a link
  // line comes back to an instance that was never deleted.
  for (CSvgNodeBase *node : m_touched) {
    // A separate pass after all insertions, so that a restored node can bind to one restored later
    // in the list.
    m_pPage->UpdateInsertObject(node, nullptr);
    m_pPage->AddFunctionListWithChild(node);
    m_pPage->RegisterScriptWithChild(node);
  }
}

// Changes the live nodes in place, to the state after the edit for redo and before it for undo. A
// missing copy, as after a Begin without its End, is reported like a missing node and ends the
// loop.
void CDataEventHandler::CloneItems(const EditEvent &event, bool after, const char16_t *missing,
                                   const char16_t *without) {
  for (const auto &item : event.items) {
    CSvgNodeBase *node = Find(item->nSystemId);
    CSvgNodeBase *copy = after ? item->pCopyAfter : item->pCopyBefore;
    if (node == nullptr || copy == nullptr) {
      CString message;
      message.Format(missing, item->strId.GetString(), item->nParentSystemId);
      ReportError(message, without);
      break;
    }
    m_pPage->CloneObjectWithChild(node, copy);
    // Follows the clone because CopyStyles finds the style class by the class text that the node
    // holds by then.
    CopyStyles(node, copy);
    m_touched.push_back(node);
  }
  // Done once all nodes have their restored state, not between them.
  for (CSvgNodeBase *node : m_touched)
    m_pPage->UpdateGlueObject(node);
}

void CDataEventHandler::Dissolve(const EditEvent &event, bool ownCopies) {
  CSvgNodeBase *group = Find(event.nGroupSystemId);
  if (group == nullptr || group->Get_pg_type() != DEF_NODE_G || group->GetParent() == nullptr) {
    ShowNotice(kGroupError);
    return;
  }
  CSvgNodeBase *parent = group->GetParent();
  for (const auto &item : event.items) {
    // Searched below the group only, so a member that has already left it is not moved again.
    CSvgNodeBase *child = m_pPage->GetObjectBySystemID(group, item->nSystemId);
    if (child == nullptr) {
      ShowNotice(kGroupError);
      continue;
    }
    // For a,b grouped out of a,b,c, a has no previous sibling and goes first; b then finds a
    // already outside and goes after it, which gives a,b,c. A previous sibling under another
    // parent is no anchor.
    CSvgNodeBase *prev = item->nPrevSystemId != 0 ? Find(item->nPrevSystemId) : nullptr;
    if (prev != nullptr && prev->GetParent() != parent)
      prev = nullptr;
    if (!m_pPage->JumpLinkObject(parent, prev, child->GetParent(), child))
      continue;
    // JumpLinkObject without a previous sibling does not make the child the first one, so it is
    // moved to the front here.
    if (prev == nullptr)
      m_pPage->MoveObjectByNext(child, nullptr);
    m_touched.push_back(child);
    // Redo of an ungroup uses the copies taken after the release; undo of a group uses the
    // member's state inside the group copy.
    CSvgNodeBase *state = ownCopies
                              ? item->pCopyBefore
                              : m_pPage->GetObjectBySystemID(event.pGroupCopy, item->nSystemId);
    if (state == nullptr)
      ShowNotice(kNoSubObject);
    else
      child->Clone(state);
  }
  // Comes after the members have moved out, because deleting the group takes along whatever is
  // still below it. Its scripts are removed while its nodes still exist.
  m_pPage->RemoveScriptWithChild(group);
  m_pPage->DeleteObjectWithChild(group);
}

void CDataEventHandler::Regroup(const EditEvent &event) {
  CSvgNodeBase *parent = Find(event.nParentSystemId);
  if (parent == nullptr || event.pGroupCopy == nullptr)
    return;
  CSvgNodeBase *group = m_pPage->CreateSvgObjectType(DEF_NODE_G, event.pGroupCopy);
  if (group == nullptr)
    return;
  // Other events in the history name the group by this id, so the new object has to take it over.
  group->SetSystemID(event.pGroupCopy->GetSystemID());
  CSvgNodeBase *prev = event.nPrevSystemId != 0 ? Find(event.nPrevSystemId) : nullptr;
  // The group takes its place before the members move in. Undoing an ungroup on c,a,b with c as
  // the recorded previous sibling gives c,group,a,b, and then c,group once a and b are inside.
  if (prev != nullptr && prev->GetParent() == parent)
    m_pPage->InsertObjectNext(parent, prev, group);
  else
    m_pPage->InsertobjectHead(parent, group);
  for (const auto &item : event.items) {
    CSvgNodeBase *child = Find(item->nSystemId);
    if (child == nullptr || child == group) {
      ShowNotice(kUnGroupError);
      continue;
    }
    CSvgNodeBase *from = child->GetParent();
    if (from == nullptr) {
      ShowNotice(u"error : Jump Link object.");
      continue;
    }
    // A child without a previous sibling must be its parent's first; otherwise the links are
    // inconsistent and the child is left alone.
    if (from->GetFirstChild() != child && child->GetPrevSibling() == nullptr) {
      ShowNotice(u"error : Jump Link Object.");
      continue;
    }
    // With no previous sibling given, each child is added behind those already inside, so the
    // items' order becomes the order in the group.
    if (!m_pPage->JumpLinkObject(group, nullptr, from, child))
      continue;
    if (CSvgNodeBase *state = m_pPage->GetObjectBySystemID(event.pGroupCopy, item->nSystemId))
      child->Clone(state);
    else
      ShowNotice(kNoSubObject);
  }
  m_touched.push_back(group);
  m_pPage->AddFunctionListWithChild(group);
  m_pPage->RegisterScriptWithChild(group);
  // A group inside a symbol is entered in that symbol's id map, any other in the page's.
  CSvgNodeBase *owner = m_pPage->GetMapObjectNode(group);
  if (owner != nullptr && owner->Get_pg_type() == DEF_NODE_SYMBOL)
    NodeAs<CSvgNodeSymbol>(owner)->AddObjectToMapList(CString(group->Get_id()), group);
  else
    m_pPage->AddObjectToMapList(group->Get_id(), group);
}

// The previous sibling alone fixes the place. An id of 0, or one that is no longer found, moves
// the node to the front.
void CDataEventHandler::MoveItems(const EditEvent &event, bool after) {
  for (const auto &item : event.items) {
    CSvgNodeBase *node = Find(after ? item->nSystemIdAfter : item->nSystemId);
    if (node == nullptr)
      continue;
    const int prevId = after ? item->nPrevSystemIdAfter : item->nPrevSystemId;
    m_pPage->MoveObjectByNext(node, prevId != 0 ? Find(prevId) : nullptr);
    m_touched.push_back(node);
  }
}

// With events A and B, the first undo replays B and leaves the walker on A; the second replays A
// and puts the walker before the first event, where no further undo is possible.
void CDataEventHandler::Undo() {
  if (m_pPage == nullptr) {
    ShowNotice(kNoPage);
    return;
  }
  if (!m_bCanUndo)
    return;
  m_touched.clear();
  if (m_nWalkerState == 1)
    return;
  if (m_nWalkerState == 2) {
    ShowNotice(u"Error : Undo error 리스트의 마지막 노드 입니다.");
    return;
  }
  if (m_walker == m_events.end()) {
    ShowNotice(u"Error : Undo의 노드를 찾을수 없습니다.");
    return;
  }
  // Taken before the walker moves. The reference stays good because stepping the walker removes
  // nothing from the list.
  const EditEvent &event = **m_walker;
  if (m_walker == m_events.begin()) {
    m_nWalkerState = 1;
    m_walker = m_events.end();
    m_bCanUndo = false;
  } else {
    --m_walker;
  }
  m_bCanRedo = true;

  switch (event.nKind) {
  case EditEvent::Create:
    DeleteItems(event,
                u"error - Undo Recreate error (ID:%s). Cannot found object  (SYSTEM ID:%d).");
    // The deleted nodes cannot be listed as touched, so those of the event the walker now stands
    // on are looked up instead. In state 1 there is no such event and the list stays empty.
    if (m_nWalkerState == 0) {
      const EditEvent &current = **m_walker;
      if (current.nKind == EditEvent::UnGroup) {
        if (CSvgNodeBase *group = Find(current.nGroupSystemId))
          m_touched.push_back(group);
      } else {
        for (const auto &item : current.items)
          if (CSvgNodeBase *node = Find(item->nSystemId))
            m_touched.push_back(node);
      }
    }
    break;
  case EditEvent::Delete:
    RecreateItems(
        event, u"error - Undo Recreate error (ID:%s). Cannot found parent object  (SYSTEM ID:%d).",
        kUndoWithout);
    break;
  case EditEvent::Modify:
    CloneItems(event, false,
               u"error - Undo Modify error (ID:%s). Cannot found parent object  (SYSTEM ID:%d).",
               kUndoWithout);
    break;
  case EditEvent::Group:
    Dissolve(event, false);
    break;
  case EditEvent::UnGroup:
    Regroup(event);
    break;
  case EditEvent::ZOrder:
    MoveItems(event, false);
    break;
  default:
    ShowNotice(u"Missed Event Handler Operation.");
    break;
  }
  MarkModified();
}

// Moves the walker first and then replays the event it lands on, whereas Undo replays the event it
// leaves. From state 1 it lands on the first event.
void CDataEventHandler::Redo() {
  if (m_pPage == nullptr) {
    ShowNotice(kNoPage);
    return;
  }
  if (!m_bCanRedo)
    return;
  m_touched.clear();
  if (m_nWalkerState == 1) {
    if (m_events.empty()) {
      ShowNotice(u"Error : Redo 리스트가 존재하지 않습니다.");
      return;
    }
    m_walker = m_events.begin();
  } else if (m_nWalkerState == 0) {
    if (m_walker == m_events.end()) {
      ShowNotice(u"Error : Redo의 노드를 찾을수 없습니다.");
      return;
    }
    if (++m_walker == m_events.end()) {
      m_nWalkerState = 2;
      m_bCanRedo = false;
      return;
    }
  } else {
    ShowNotice(u"Error : Redo error 리스트의 마지막 노드 입니다.");
    return;
  }
  // Standing on the last event means there is nothing further to redo.
  if (std::next(m_walker) == m_events.end())
    m_bCanRedo = false;
  m_nWalkerState = 0;
  m_bCanUndo = true;

  const EditEvent &event = **m_walker;
  switch (event.nKind) {
  // Each kind uses the helper of its opposite in Undo: a create is redone as a deletion is undone,
  // and a group as an ungroup is undone.
  case EditEvent::Create:
    RecreateItems(
        event, u"error - Redo Recreate error (ID:%s). Cannot found parent object  (SYSTEM ID:%d).",
        kRedoWithout);
    break;
  case EditEvent::Delete:
    DeleteItems(event, nullptr);
    break;
  case EditEvent::Modify:
    CloneItems(event, true,
               u"error - Redo Modify error (ID:%s). Cannot found parent object  (SYSTEM ID:%d).",
               kRedoWithout);
    break;
  case EditEvent::Group:
    Regroup(event);
    break;
  case EditEvent::UnGroup:
    Dissolve(event, true);
    break;
  case EditEvent::ZOrder:
    MoveItems(event, true);
    break;
  default:
    ShowNotice(u"Missed Event Handler Operation.");
    break;
  }
  MarkModified();
}
