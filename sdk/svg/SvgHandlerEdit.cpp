// Tree edits: unlinking, copy and paste, grouping, stacking order, deletion by name, pattern or
// reference, and renaming with the children.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/core/ObjectId.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgCopyBuffer.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeCdata.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgSetAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeTransform.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <atomic>
#include <string_view>

namespace {

// Numbers node and its subtree in pre-order from index on; the next free index.
int RenumberFrom(CSvgNodeBase *node, int index) {
  // The index is taken before the children are numbered, so a parent is lower than its
  // descendants, and a node's whole subtree is lower than its next sibling. A root with children A
  // and B, where A has one child, gives 1, A 2, its child 3 and B 4.
  node->SetIndex(index++);
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    index = RenumberFrom(child, index);
  return index;
}

// The node after node in pre-order within the subtree of top; null after the last.
CSvgNodeBase *NextInSubtree(CSvgNodeBase *node, CSvgNodeBase *top) {
  // Children come first. A node without them climbs until an ancestor has a next sibling, and
  // stops at top, so the walk does not run on into the siblings of top itself.
  if (node->GetFirstChild() != nullptr)
    return node->GetFirstChild();
  for (; node != nullptr && node != top; node = node->GetParent())
    if (node->GetNextSibling() != nullptr)
      return node->GetNextSibling();
  return nullptr;
}

bool IsUseOfLogic(CSvgNodeBase *node) {
  // Everything but the exact type "hmi" counts as logic, including a use whose type is empty.
  return node->Get_pg_type() == DEF_NODE_USE && std::u16string_view(node->Get_type()) != u"hmi";
}

bool Contains(const CSvgHandler::NodeList &list, const CSvgNodeBase *node) {
  return std::find(list.begin(), list.end(), node) != list.end();
}

// The key a use's href is compared with: the symbol name after one "#".
CString HrefKey(const char16_t *href) {
  const CString text(href);
  // "Valve" and "#Valve" both become "#Valve". Only the key is brought into this form, so it is
  // the href stored in a use that has to carry the "#".
  return text.Left(1) == u"#" ? text : CString(u"#") + text;
}

// The children of node that the pattern walks visit: all, except a defs node in first place.
CSvgNodeBase *FirstWalkedChild(CSvgNodeBase *node) {
  // Only a defs in first place is passed over; one further along would be visited. The result is
  // null for a node without children and for one whose only child is the defs.
  CSvgNodeBase *child = node->GetFirstChild();
  if (child != nullptr && child->Get_pg_type() == DEF_NODE_DEFS)
    child = child->GetNextSibling();
  return child;
}

} // namespace

// Takes node out of the sibling chain and mends the links around it. The node is not freed and its
// parent pointer is not changed here, so the caller must insert it elsewhere or dispose of it.
// Returns false, with the tree unchanged, when node is neither the first child of parent nor has a
// previous sibling, which means that it is not in that chain.
bool CSvgHandler::UnlinkObject(CSvgNodeBase *parent, CSvgNodeBase *node) {
  CSvgNodeBase *next = node->GetNextSibling();
  if (parent->GetFirstChild() == node) {
    parent->SetFirstChild(next);
    if (next != nullptr)
      next->SetPrevSibling(nullptr);
  } else {
    CSvgNodeBase *prev = node->GetPrevSibling();
    if (prev == nullptr)
      return false;
    prev->SetNextSibling(next);
    if (next != nullptr)
      next->SetPrevSibling(prev);
  }
  // The node's own links are cleared last, since next and prev were needed above. Left in place,
  // they would lead from the removed node back into its old siblings.
  node->SetPrevSibling(nullptr);
  node->SetNextSibling(nullptr);
  NoteSheetLink(node);
  return true;
}

// The node must have a parent, because UnlinkObject reads it without a check. Callers here test
// for a null parent first and insert only after a true result, so that a node is not linked in two
// places.
bool CSvgHandler::UnlinkFromParent(CSvgNodeBase *node) {
  if (UnlinkObject(node->GetParent(), node))
    return true;
  ShowNotice(u"잘못된 노드의 경로입니다.");
  return false;
}

// Puts the input into document order by insertion into output, which may already hold sorted
// nodes. The whole page is renumbered first, because edits since the last numbering make old
// indexes meaningless. Nodes with the indexes 7, 3 and 5 come out as 3, 5, 7.
void CSvgHandler::SortingList(NodeList *output, const NodeList &input) {
  if (output == nullptr)
    return;
  if (m_pRootObject != nullptr)
    RenumberFrom(m_pRootObject, 1);
  for (CSvgNodeBase *node : input) {
    auto place = output->begin();
    bool twice = false;
    for (; place != output->end(); ++place) {
      // Nodes of the page have distinct indexes after the renumbering, so an equal one means the
      // same node was given twice. It is reported and left out, and the rest is still sorted.
      if ((*place)->GetIndex() == node->GetIndex()) {
        twice = true;
        break;
      }
      if ((*place)->GetIndex() > node->GetIndex())
        break;
    }
    if (twice) {
      ShowNotice(u"Group Index Error");
      continue;
    }
    output->insert(place, node);
  }
}

// Copies a subtree recursively and returns the copy's top node, or null if none could be made. The
// anchor decides the place: null leaves the copy unattached, asChild puts it first under the
// anchor, otherwise it goes right behind the anchor. With keepNested, the instance below a use is
// copied like other children; without it, the use gets a new instance from its symbol. With
// keepSystemIds, the copies take over the serial numbers of their sources.
CSvgNodeBase *CSvgHandler::CopyGroupObject(CSvgNodeBase *source, CSvgNodeBase *anchor, bool asChild,
                                           bool keepNested, bool keepSystemIds) {
  if (source == nullptr)
    return nullptr;
  CSvgNodeBase *copy = CreateSvgObjectType(source->Get_pg_type(), source);
  if (copy == nullptr)
    return nullptr;
  if (keepSystemIds)
    copy->SetSystemID(source->GetSystemID());
  // The copy's own gradient belongs to the copy's page, not to the source's.
  if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(copy))
    if (CSvgNodeGradient *gradient = graphic->GetGradientNode()) {
      gradient->SetSvgHandler(this);
      for (CSvgNodeBase *stop = gradient->GetFirstChild(); stop; stop = stop->GetNextSibling())
        stop->SetSvgHandler(this);
    }
  if (copy->Get_pg_type() == DEF_NODE_CDATA) {
    // The script is found through the source's parent, because the copy is not linked to a parent
    // yet.
    CSvgNodeBase *script = source->GetParent();
    if (script != nullptr && script->Get_pg_type() == DEF_NODE_SCRIPT) {
      auto *cdata = NodeAs<CSvgNodeCdata>(copy);
      cdata->SetScriptText(CString(script->Get_type()), CString(cdata->Get_text()));
    } else {
      ShowNotice(u"The CDATA SECTION contains arguments other than script arguments.");
    }
  }
  if (copy->Get_pg_type() == DEF_NODE_USE && !keepNested) {
    auto *use = NodeAs<CSvgNodeUse>(copy);
    // Making an instance can lead back into this method for uses inside the symbol. The list holds
    // the sources being instanced at the moment; meeting one of them again means a cycle, which
    // would otherwise recurse without end. That use is still copied, only without an instance.
    if (std::find(m_instancedUses.begin(), m_instancedUses.end(), source) !=
        m_instancedUses.end()) {
      CString message;
      message.Format(u"error : page(%s), object(%s), href(%s) -- The use refers to itself "
                     u"through the element it draws; the reference is not followed.",
                     CString(m_names.GetPageName()), CString(use->Get_id()), use->Get_href());
      ReportToProject(this, message);
    } else {
      m_instancedUses.push_back(source);
      const bool made = CreateDynamicSymbol(use, false, false);
      // Removed directly after the call, so that a later, separate copy of the same use is not
      // mistaken for a cycle.
      m_instancedUses.pop_back();
      if (!made) {
        CString message;
        message.Format(u"The Symbol (%s) was not found.", use->Get_href());
        ShowNotice(message);
      }
    }
  }
  if (anchor != nullptr) {
    if (asChild)
      InsertobjectHead(anchor, copy);
    else
      InsertObjectNext(anchor->GetParent(), anchor, copy);
  }
  // A use given a fresh instance does not take the source's instance as well.
  const bool freshInstance = copy->Get_pg_type() == DEF_NODE_USE && !keepNested;
  // A new instance is already the copy's first child, so the remaining children are placed behind
  // it. If none was made this is null, and the first copied child goes to the head.
  CSvgNodeBase *last = freshInstance ? copy->GetFirstChild() : nullptr;
  for (CSvgNodeBase *child = source->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (freshInstance && child->Get_pg_type() == DEF_NODE_SYMBOL)
      continue;
    // The first child is inserted under the copy and each later one behind the child copied before
    // it, which keeps the source order. Inserting every child at the head would reverse them.
    CSvgNodeBase *childCopy = last == nullptr
                                  ? CopyGroupObject(child, copy, true, keepNested, keepSystemIds)
                                  : CopyGroupObject(child, last, false, keepNested, keepSystemIds);
    if (childCopy != nullptr)
      last = childCopy;
  }
  return copy;
}

// Fills a new buffer with unattached copies of the selection. Nested instances are copied as they
// are, and null entries are skipped. The buffer is shared, so a holder of an earlier one keeps it
// after this page has moved on to the next.
std::shared_ptr<const CSvgCopyBuffer> CSvgHandler::SetCopyObject(const NodeList &selection) {
  RemoveCopyObject();
  auto buffer = std::make_shared<CSvgCopyBuffer>();
  NodeList copies;
  for (CSvgNodeBase *node : selection) {
    if (node == nullptr)
      continue;
    // The graphic of a pin stands for the whole pin, so the pin node is copied in its place and
    // keeps its variable.
    if (node->GetParent() != nullptr && node->GetParent()->Get_pg_type() == DEF_NODE_PG_PIN)
      node = node->GetParent();
    // A linked line is copied only if the objects at both of its ends are in the selection, since
    // a copy with one end would refer to something that was not copied along.
    if (CSvgNodePgLink *link = GetLineLink(node))
      if (!Contains(selection, link->GetFromObject()) || !Contains(selection, link->GetToObject()))
        continue;
    if (CSvgNodeBase *copy = CopyGroupObject(node, nullptr, false, true, false))
      copies.push_back(copy);
  }
  // A glued logic component keeps its glue only when its target is copied with it.
  for (CSvgNodeBase *copy : copies) {
    if (!IsUseOfLogic(copy))
      continue;
    auto *use = NodeAs<CSvgNodeUse>(copy);
    const CString toId = use->GetToId();
    if (toId.IsEmpty())
      continue;
    // The target counts as copied when it is a selected node or lies anywhere below one, for
    // example inside a selected group. The originals are searched, since the glue names its target
    // by id.
    const bool copied = std::any_of(selection.begin(), selection.end(), [&](CSvgNodeBase *node) {
      return node != nullptr && (toId == node->Get_id() || GetObjectById(node, toId, 0) != nullptr);
    });
    if (!copied) {
      // The pointers and the id are cleared together, so that no leftover id binds the pasted
      // component to the original target.
      use->SetToUse(nullptr);
      use->SetToLink(nullptr);
      use->SetToId(CString());
    }
  }
  for (CSvgNodeBase *copy : copies)
    buffer->Add(copy);
  m_pCopyBuffer = buffer;
  return m_pCopyBuffer;
}

void CSvgHandler::RemoveCopyObject() {
  m_pCopyBuffer.reset();
}

// Fills in missing target symbols from the defs of this page, for node and everything below it.
// Targets already set are kept, and a symbol that the defs lack leaves the target null.
void CSvgHandler::FindPastedTargetSymbols(CSvgNodeBase *node) {
  if (node->Get_pg_type() == DEF_NODE_USE) {
    auto *use = NodeAs<CSvgNodeUse>(node);
    if (use->GetTargetSymbol() == nullptr) {
      CString name = use->Get_href();
      if (name.Left(1) == u"#")
        name = name.Mid(1);
      if (CSvgNodeSymbol *symbol = GetDefsSymbolNodeBySymbolName(name))
        use->SetTargetSymbol(symbol);
    }
  }
  // Uses nested in a pasted instance lost their page's symbols with the copy too.
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    FindPastedTargetSymbols(child);
}

// Inserts copies of the buffer's nodes at the tail of parent, or of the root when parent is null,
// shifts them by offset and returns them. The order of the passes matters: symbols and insertion
// first, then the references among the copies, then new ids, then the maps and finally the
// argument bindings. The buffer is only read, so it can be pasted again.
CSvgHandler::NodeList CSvgHandler::SetPasteObject(CSvgNodeBase *parent,
                                                  const CSvgCopyBuffer &buffer, float offset) {
  NodeList pasted;
  if (parent == nullptr)
    parent = m_pRootObject;
  if (parent == nullptr)
    return pasted;
  for (CSvgNodeBase *node : buffer.GetNodes()) {
    CSvgNodeBase *copy = CopyGroupObject(node, nullptr, false, true, false);
    if (copy == nullptr)
      continue;
    pasted.push_back(copy);
    // A pin moves with its graphic.
    CSvgNodeBase *moved = copy->Get_pg_type() == DEF_NODE_PG_PIN ? copy->GetFirstChild() : copy;
    if (moved != nullptr && IsGraphicNodeCode(moved->Get_pg_type()))
      if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(moved)) {
        // The shift is added to the present translation. With an offset of 10, a copy whose source
        // had a translation of 5, 0 ends at 15, 10.
        graphic->Set_pg_xtranslate(graphic->Get_pg_xtranslate() + offset, true);
        graphic->Set_pg_ytranslate(graphic->Get_pg_ytranslate() + offset, true);
      }
  }
  // Uses take their symbols first: a link or glue end binds only to a use with its symbol.
  // The copies stand in the page while they bind, since variables are looked up from there.
  for (CSvgNodeBase *copy : pasted) {
    FindPastedTargetSymbols(copy);
    InsertObjectTail(parent, copy);
  }
  // References among the pasted nodes go to the pasted counterparts, not to the originals.
  for (CSvgNodeBase *copy : pasted)
    UpdateInsertObject(copy, &pasted);
  // Renaming waits until the references have been updated in the pass above, and the maps are
  // filled after the renaming, so that they take the new ids.
  for (CSvgNodeBase *copy : pasted) {
    RenameObjectWidthChild(copy);
    AddMapList(copy);
    AddFunctionListWithChild(copy);
    RegisterScriptWithChild(copy);
  }
  for (CSvgNodeBase *copy : pasted) {
    if (copy->Get_pg_type() == DEF_NODE_USE) {
      auto *use = NodeAs<CSvgNodeUse>(copy);
      use->UpdateQmrObjectIdAndType();
      // Arguments bind again from where the use now stands; a stale one deletes itself.
      for (CSvgNodeBase *child = use->GetFirstChild(); child != nullptr;) {
        CSvgNodeBase *next = child->GetNextSibling();
        if (child->Get_pg_type() == DEF_NODE_PG_SET_ATTRIBUTE) {
          auto *argument = NodeAs<CSvgNodePgSetAttribute>(child);
          // Both texts are copied to locals before the call, because the argument they come from
          // can be deleted during it. The next sibling is fetched beforehand for the same reason.
          const CString variable = argument->Get_variable();
          const CString value = argument->Get_value();
          SetUseInterface(use, variable, value);
        }
        child = next;
      }
    } else if (CSvgNodePgLink *link = GetLineLink(copy)) {
      link->UpdateQmrObjectIdAndType(CString(link->Get_id()));
    }
  }
  if (!pasted.empty())
    SetModify(true);
  return pasted;
}

// Searches a list of subtrees in list order and returns the first match. Each listed node is
// tested before its descendants; a code of 0 accepts any type. A null list or id gives null.
CSvgNodeBase *CSvgHandler::GetObjectFromListById(const char16_t *id, const NodeList *list,
                                                 int code) const {
  if (list == nullptr || id == nullptr)
    return nullptr;
  const std::u16string_view key(id);
  for (CSvgNodeBase *node : *list) {
    if ((code == 0 || node->Get_pg_type() == code) && key == node->Get_id())
      return node;
    if (CSvgNodeBase *found = GetObjectById(node, id, code))
      return found;
  }
  return nullptr;
}

// Overwrites target's subtree with the contents of source by walking both in pre-order, node by
// node, without creating or removing nodes. The target leaves the maps before the walk and returns
// after it, because cloning can change the ids it is filed under.
bool CSvgHandler::CloneObjectWithChild(CSvgNodeBase *target, CSvgNodeBase *source) {
  if (target == nullptr || source == nullptr)
    return false;
  DelMapList(target);
  CSvgNodeBase *to = target;
  for (CSvgNodeBase *from = source; from != nullptr; from = NextInSubtree(from, source)) {
    const int fromType = from->Get_pg_type();
    const int toType = to != nullptr ? to->Get_pg_type() : -1;
    // Rect and polyrect may stand for each other; other types have to be equal at each step. On a
    // mismatch the walk stops, and the nodes before it have already been overwritten.
    const auto isRect = [](int code) { return code == DEF_NODE_RECT || code == DEF_NODE_POLYRECT; };
    if (to == nullptr || (fromType != toType && !(isRect(fromType) && isRect(toType)))) {
      if (m_pProject != nullptr)
        ReportTo(
            m_pProject,
            u"error : The source and target tree structures are different when performing undo.",
            CString());
      break;
    }
    to->Clone(from);
    to = NextInSubtree(to, target);
  }
  AddMapList(target);
  SetModify(true);
  return false;
}

// Moves the selected nodes into a new group at the tail of the parent of the first one in document
// order. Sorting first keeps their stacking order inside the group, whatever order they were
// selected in. A selection with a logic use among its entries is refused before anything changes.
CSvgNodeBase *CSvgHandler::SetGroupEvent(const NodeList &selection) {
  NodeList sorted;
  SortingList(&sorted, selection);
  if (std::any_of(sorted.begin(), sorted.end(), IsUseOfLogic)) {
    ShowNotice(u"Info : Logic Component could not grouping! Logic Component are included.");
    return nullptr;
  }
  if (sorted.empty())
    return nullptr;
  // The root has the lowest index, so if it was selected it stands first here, and the missing
  // parent catches it.
  CSvgNodeBase *parent = sorted.front()->GetParent();
  if (parent == nullptr) {
    // The page's root cannot go into a group of its own.
    ShowNotice(u"자식노드가 없는 그룹 이벤트 입니다.");
    return nullptr;
  }
  // The event handler is told before the first change and again once the group is complete, so it
  // sees the nodes in their old places first.
  m_pEventHandle->BeginGroupEvent(sorted);
  CSvgNodeBase *group = CreateSvgObjectType(DEF_NODE_G, nullptr);
  InsertObjectTail(parent, group);
  for (CSvgNodeBase *node : sorted) {
    CSvgNodeBase *from = node->GetParent();
    if (from == nullptr)
      continue;
    if (from->GetFirstChild() == node && node->GetNextSibling() == nullptr)
      ShowNotice(u"앞단의 노드가 없고, 뒷단의 노드도 없는 경우입니다. ");
    if (UnlinkFromParent(node))
      InsertObjectTail(group, node);
  }
  SetModify(true);
  const int parentType = parent->Get_pg_type();
  // The group is filed with whatever keeps the map for this place: the enclosing symbol if that is
  // the owner, otherwise the page.
  CSvgNodeBase *owner = parentType == DEF_NODE_SYMBOL || parentType == DEF_NODE_SVG
                            ? parent
                            : GetMapObjectNode(parent);
  if (owner != nullptr && owner->Get_pg_type() == DEF_NODE_SYMBOL)
    NodeAs<CSvgNodeSymbol>(owner)->AddObjectToMapList(CString(group->Get_id()), group);
  else
    AddObjectToMapList(group->Get_id(), group);
  m_pEventHandle->EndGroupEvent({group});
  return group;
}

// Dissolves exactly one selected group: its children take its place in the parent's chain, in
// their order, and are also appended to released when that is given. Other selections are ignored.
// With the siblings A, G, B and the children x, y in G, the result is A, x, y, B.
void CSvgHandler::SetUnGroupEvent(const NodeList &selection, NodeList *released) {
  if (selection.size() != 1 || selection.front() == nullptr ||
      selection.front()->Get_pg_type() != DEF_NODE_G)
    return;
  CSvgNodeBase *group = selection.front();
  if (group->GetParent() != nullptr)
    m_pEventHandle->BeginUnGroupEvent({group});
  for (CSvgNodeBase *child = group->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SCRIPT) {
      // A script child belongs to the group and is deleted instead of moving up. The loop must end
      // here, since the deleted child can no longer give its next sibling.
      DeleteObjectWithChild(child);
      break;
    }
  CSvgNodeBase *parent = group->GetParent();
  if (parent == nullptr) {
    ShowNotice(u"부모가 없는 그룹입니다.");
    return;
  }
  auto *groupGraphic = dynamic_cast<CSvgNodeGbase *>(group);
  NodeList children;
  CSvgNodeBase *first = group->GetFirstChild();
  if (first == nullptr) {
    UnlinkFromParent(group);
  } else {
    CSvgNodeBase *last = first;
    for (CSvgNodeBase *child = first; child; child = child->GetNextSibling()) {
      // Only the parent pointer changes in this loop. The links among the children stay intact, so
      // the chain can be spliced in as one piece afterwards.
      child->SetParent(parent);
      last = child;
      children.push_back(child);
      if (released != nullptr)
        released->push_back(child);
      if (groupGraphic != nullptr && IsGraphicNodeCode(child->Get_pg_type()))
        if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(child))
          AbsorbParentTransform(*graphic, *groupGraphic);
    }
    CSvgNodeBase *prev = group->GetPrevSibling();
    CSvgNodeBase *next = group->GetNextSibling();
    first->SetPrevSibling(prev);
    if (prev != nullptr)
      prev->SetNextSibling(first);
    else
      parent->SetFirstChild(first);
    last->SetNextSibling(next);
    if (next != nullptr)
      next->SetPrevSibling(last);
  }
  // The group must let go of the children before it is deleted; with the pointer still set, they
  // would be reachable from the node being removed although they now belong to the parent.
  group->SetFirstChild(nullptr);
  group->SetPrevSibling(nullptr);
  group->SetNextSibling(nullptr);
  DelMapList(group);
  DeleteObject(group);
  SetModify(true);
  m_pEventHandle->EndUnGroupEvent(children);
}

void CSvgHandler::DeleteObjectEvent(const NodeList &list) {
  for (CSvgNodeBase *node : list)
    DeleteObjectWithChild(node);
}

// Each node moves to the tail in list order, so the listed nodes keep their order among
// themselves: A, B, C, D with the list A, C becomes B, D, A, C.
void CSvgHandler::SetObjectBringtofront(const NodeList &list) {
  for (CSvgNodeBase *node : list) {
    CSvgNodeBase *parent = node->GetParent();
    if (parent == nullptr)
      continue;
    if (parent->GetFirstChild() == node && node->GetNextSibling() == nullptr)
      break;
    if (UnlinkFromParent(node))
      InsertObjectTail(parent, node);
  }
  SetModify(true);
}

// Each node moves to the head in turn, so the last one listed ends up first: A, B, C, D with the
// list C, D becomes D, C, A, B. A node that is already first is skipped.
void CSvgHandler::SetObjectBringtoback(const NodeList &list) {
  for (CSvgNodeBase *node : list) {
    CSvgNodeBase *parent = node->GetParent();
    if (parent == nullptr || parent->GetFirstChild() == node)
      continue;
    if (UnlinkFromParent(node))
      InsertobjectHead(parent, node);
  }
  SetModify(true);
}

namespace {

// Runs of a z-order list: entries that are adjacent siblings, each the next sibling of the one
// before. An entry that is its parent's first child starts a run and holds the run before it.
struct ZOrderRun {
  CSvgNodeBase *first;
  CSvgNodeBase *last;
  // False when the next entry in the list is a first child; the run then stays where it is.
  bool moves;
};

// The order of the list matters: among the siblings A, B, C, D the list B, C gives one run, while
// C, B gives two, because B is not the next sibling of C.
std::vector<ZOrderRun> CutIntoRuns(const CSvgHandler::NodeList &list) {
  std::vector<ZOrderRun> runs;
  for (CSvgNodeBase *node : list) {
    CSvgNodeBase *parent = node->GetParent();
    const bool firstChild = parent != nullptr && parent->GetFirstChild() == node;
    if (!runs.empty() && !firstChild && runs.back().last->GetNextSibling() == node) {
      runs.back().last = node;
      continue;
    }
    if (firstChild && !runs.empty())
      runs.back().moves = false;
    runs.push_back({node, node, true});
  }
  return runs;
}

} // namespace

void CSvgHandler::SetObjectBringforward(const NodeList &list) {
  MoveRunsOneStep(list, true);
}

void CSvgHandler::SetObjectSendbackward(const NodeList &list) {
  MoveRunsOneStep(list, false);
}

// Moves each run one place up or down among its siblings. The runs are cut once, before the first
// move, because moving nodes changes the neighbours by which runs are recognised.
void CSvgHandler::MoveRunsOneStep(const NodeList &list, bool forward) {
  for (const ZOrderRun &run : CutIntoRuns(list)) {
    if (!run.moves)
      continue;
    if (run.first == run.last) {
      // A single node trades places with its neighbour.
      if (forward) {
        if (CSvgNodeBase *next = run.first->GetNextSibling())
          MoveObjectByNext(run.first, next);
      } else if (CSvgNodeBase *prev = run.first->GetPrevSibling()) {
        MoveObjectByPrev(run.first, prev);
      }
      continue;
    }
    CSvgNodeBase *parent = run.first->GetParent();
    if (parent == nullptr) {
      ShowNotice(u"부모가 없는 노드입니다.");
      continue;
    }
    // A longer run moves as a block: the neighbour beyond it goes to its other side.
    CSvgNodeBase *neighbour = forward ? run.last->GetNextSibling() : run.first->GetPrevSibling();
    if (neighbour == nullptr || !UnlinkFromParent(neighbour))
      continue;
    if (forward)
      InsertObjectPrev(parent, run.first, neighbour);
    else
      InsertObjectNext(parent, run.last, neighbour);
  }
  SetModify(true);
}

bool CSvgHandler::MoveObjectByNext(CSvgNodeBase *node, CSvgNodeBase *sibling) {
  return MoveObjectBeside(node, sibling, true);
}

bool CSvgHandler::MoveObjectByPrev(CSvgNodeBase *node, CSvgNodeBase *sibling) {
  return MoveObjectBeside(node, sibling, false);
}

// Moves node next to sibling under its present parent, or to the head when sibling is null. The
// parent is read before the unlinking and used for the insertion, so sibling must be another child
// of that same parent.
bool CSvgHandler::MoveObjectBeside(CSvgNodeBase *node, CSvgNodeBase *sibling, bool after) {
  if (node == nullptr || node->GetParent() == nullptr)
    return false;
  CSvgNodeBase *parent = node->GetParent();
  if (!UnlinkFromParent(node))
    return false;
  if (sibling == nullptr)
    InsertobjectHead(parent, node);
  else if (after)
    InsertObjectNext(parent, sibling, node);
  else
    InsertObjectPrev(parent, sibling, node);
  SetModify(true);
  return true;
}

// Deletes by exact id or by a pattern with a star at one end. "*_tmp" matches ids that end in
// "_tmp", "tmp*" those that start with "tmp". A leading star is tested first, so in "*a*" the last
// star is taken as a plain character. The pattern forms return true even if nothing matched; the
// exact form returns false then.
bool CSvgHandler::DeleteObjectByName(const char16_t *name) {
  const CString text(name);
  if (text.IsEmpty() || m_pRootObject == nullptr)
    return false;
  if (text.Left(1) == u"*") {
    CString tail = text;
    // Several leading stars count as one. A name made only of stars leaves an empty key, which
    // each id matches, so the root's visited children are deleted.
    tail.TrimLeft(u'*');
    DeleteObjectByAsterisk(m_pRootObject, tail, true);
    return true;
  }
  if (text.Right(1) == u"*") {
    int cut = text.GetLength() - 1;
    // Strips repeated stars at the end: for "ab**" cut goes from 3 to 2, and the key is "ab".
    while (cut > 0 && text.Mid(cut - 1, 1) == u"*")
      --cut;
    DeleteObjectByAsterisk(m_pRootObject, text.Left(cut), false);
    return true;
  }
  CSvgNodeBase *found = GetObjectById(m_pRootObject, text, 0);
  return found != nullptr && DeleteObjectWithChild(found);
}

void CSvgHandler::DeleteObjectByAsterisk(CSvgNodeBase *node, CString text, bool matchAtEnd) {
  if (node == nullptr)
    return;
  const std::u16string_view key = text.View();
  CSvgNodeBase *child = FirstWalkedChild(node);
  while (child != nullptr) {
    // The next sibling is read before the child may be deleted. A match goes with its whole
    // subtree, so only children that do not match are searched further down.
    CSvgNodeBase *next = child->GetNextSibling();
    const std::u16string_view id(child->Get_id());
    if (matchAtEnd ? id.ends_with(key) : id.starts_with(key))
      DeleteObjectWithChild(child);
    else
      DeleteObjectByAsterisk(child, text, matchAtEnd);
    child = next;
  }
}

void CSvgHandler::DeleteObjectByHref(CSvgNodeBase *node, const char16_t *href) {
  if (node == nullptr)
    return;
  const CString key = HrefKey(href);
  CSvgNodeBase *child = FirstWalkedChild(node);
  while (child != nullptr) {
    CSvgNodeBase *next = child->GetNextSibling();
    // The href is compared in full with the normalised key, so "#A" does not match "#AB". A use
    // that matches is deleted whole; other nodes, including other uses, are entered.
    if (child->Get_pg_type() == DEF_NODE_USE && NodeAs<CSvgNodeUse>(child)->Get_href() == key)
      DeleteObjectWithChild(child);
    else
      DeleteObjectByHref(child, href);
    child = next;
  }
}

// Splits the address at the first dot: "r.x" sets x on the node r, and any later dot stays in the
// attribute name. An address without a dot or with nothing before it is refused, as is an unknown
// id.
bool CSvgHandler::SetObjectAttribute(const char16_t *address, const char16_t *value) {
  const CString text(address);
  const int dot = text.Find(u'.');
  if (dot < 1)
    return false;
  CSvgNodeBase *node = GetObjectById(m_pRootObject, text.Left(dot), 0);
  if (node == nullptr)
    return false;
  const CString name = text.Mid(dot + 1);
  // A new id moves the node to its new key in the maps.
  const bool id = name == u"id";
  // The entry has to be removed while the node still has its old id. It is added again whether or
  // not the value was accepted, so a refused id leaves the node filed as before.
  if (id)
    DelMapList(node);
  const bool taken = node->SetAttribute(name, value);
  if (id)
    AddMapList(node);
  // Scripts write attributes as the page runs: what they show is no edit of the design, so the
  // page is not marked for saving (a save of its own would write the design's copy).
  return taken;
}

namespace {

// A serial number from the process-wide node counter, as a newly made node takes one.
int NewSerialNumber() {
  const CSvgNodeBase fresh;
  return fresh.GetSystemID();
}

} // namespace

// Gives a pasted node a fresh serial number and, depending on its type, a new id. Groups pass the
// renaming on to their children; other nodes deal only with themselves and the one part that
// belongs to them, a line's link or a pin's graphic.
void CSvgHandler::RenameObjectWidthChild(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  const CString id = MakeUniqueObjectId();
  node->SetSystemID(NewSerialNumber());
  // A logic name must stay unique among its siblings on a library page and among the task
  // objects of the project on a picture page.
  const auto logicNameTaken = [&](CSvgNodeBase *owner, const CString &name) {
    if (m_nSvgFileType != ProjectFileKind::Picture)
      return IsExistObjectName(owner, name);
    // Without a project there are no task objects to clash with, so the name counts as free.
    return m_pProject != nullptr && m_pProject->FindTaskObject(name) != nullptr;
  };
  const auto reportTaken = [&](const CString &name) {
    if (m_pProject == nullptr)
      return;
    CString message;
    message.Format(u"error : Existed Symbol Name(logic). %s", name);
    ReportTo(m_pProject, message, CString(u"#") + name);
  };
  switch (node->Get_pg_type()) {
  case DEF_NODE_G:
    node->SetAttribute(u"id", id);
    for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
      RenameObjectWidthChild(child);
    return;
  case DEF_NODE_POLYLINE: {
    // A polyline without children keeps its id and has only taken a new serial number.
    if (node->GetFirstChild() == nullptr)
      return;
    const CString lineId = MakeUniqueObjectId();
    node->SetAttribute(u"id", lineId);
    CSvgNodePgLink *link = GetLineLink(node);
    if (link == nullptr)
      return;
    link->SetSystemID(NewSerialNumber());
    if (logicNameTaken(node, lineId)) {
      reportTaken(lineId);
      return;
    }
    ChangeLinkId(link, CString(link->Get_id()), lineId);
    return;
  }
  case DEF_NODE_USE:
    if (std::u16string_view(node->Get_type()) == u"hmi") {
      // For an HMI use a taken name is only a warning and the new id is still set, while a logic
      // use below reports an error and keeps its old id.
      if (IsExistSymbolName(node->GetParent(), id) && m_pProject != nullptr) {
        CString message;
        message.Format(u"warning : Existed Symbol Name(HMI). %s", id);
        ReportTo(m_pProject, message, CString());
      }
      ChangeSymbolId(NodeAs<CSvgNodeUse>(node), id);
      return;
    }
    if (logicNameTaken(node, id)) {
      reportTaken(id);
      return;
    }
    ChangeSymbolId(NodeAs<CSvgNodeUse>(node), id);
    return;
  case DEF_NODE_PG_PIN: {
    auto *pin = NodeAs<CSvgNodePgPin>(node);
    // Renamed pins of the process count on from here; the first pin renamed gets 1.
    static std::atomic<unsigned> pinRenameCounter = 0;
    // fetch_add returns the value before the increment, so the first pin gets 1. The pin keeps its
    // own id; its variable "in" becomes "in_1" and its graphic "dot" becomes "dot_1" with the same
    // number. The counter is atomic, so two threads cannot draw the same number.
    const unsigned count = pinRenameCounter.fetch_add(1) + 1;
    CString variable;
    variable.Format(u"%s_%u", pin->Get_variable(), count);
    pin->Set_variable(variable);
    if (CSvgNodeBase *graphic = pin->GetFirstChild()) {
      CString graphicId;
      graphicId.Format(u"%s_%u", graphic->Get_id(), count);
      graphic->Set_id(graphicId);
      graphic->SetSystemID(NewSerialNumber());
    }
    return;
  }
  default:
    node->SetAttribute(u"id", id);
    return;
  }
}
