// The page's identity and its project, the node factory, tree links and deletion, node lookups
// by id, and the page size.
#include "sdk/svg/SvgHandler.h"

#include "platform/File.h"
#include "sdk/core/Notice.h"
#include "sdk/core/ObjectId.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeKind.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgPageServices.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <system_error>

namespace {

// Compares the whole id, case included: pump matches neither Pump nor pump1.
bool HasId(CSvgNodeBase *node, std::u16string_view id) {
  return std::u16string_view(node->Get_id()) == id;
}

// The fixed id of a trend part code; null for every other code.
const char16_t *TrendPartId(int code) {
  switch (code) {
  case DEF_NODE_PG_TRENDTITLE:
    return u"title";
  case DEF_NODE_PG_TRENDLEGEND:
    return u"legend";
  case DEF_NODE_PG_TRENDXAXIS:
    return u"xaxis";
  case DEF_NODE_PG_TRENDYAXIS:
    return u"yaxis";
  case DEF_NODE_PG_TRENDGRAPH:
    return u"graph";
  default:
    return nullptr;
  }
}

// Empties node's child list first, then deletes its descendants bottom-up with deleteOne, each
// one's children before it.
template <typename Delete> void DeleteDescendants(CSvgNodeBase *node, const Delete &deleteOne) {
  if (node == nullptr)
    return;
  CSvgNodeBase *child = node->GetFirstChild();
  // With the list detached first, no walk from node can reach a child that is already freed. For
  // children A (holding A1) and B the order is A1, A, B.
  node->SetFirstChild(nullptr);
  while (child != nullptr) {
    // Read now, because deleteOne frees child and its sibling link with it.
    CSvgNodeBase *next = child->GetNextSibling();
    DeleteDescendants(child, deleteOne);
    deleteOne(child);
    child = next;
  }
}

} // namespace

CSvgHandler::CSvgHandler() : m_pEventHandle(CreatePageHistory(this)) {}

// A project that is still set must be alive here; one that goes first has to be taken off the page
// with SetProjectClass(nullptr).
CSvgHandler::~CSvgHandler() {
  // Out of the project's list first, so no other page's release visits a page being torn down.
  if (m_pProject != nullptr)
    m_pProject->UnregisterPage(this);
  DestorySvgHandler();
}

// Empties the page but leaves the object usable: afterwards the root is null, both maps are empty
// and a new history is in place. The maps are cleared after the tree because DeleteObject still
// takes entries out of them for each node.
void CSvgHandler::DestorySvgHandler() {
  RemoveAutosaveCopy();
  // The page's task nodes leave the task manager and its scripts the engines before the tree
  // they point into is deleted.
  if (m_nSvgFileType == ProjectFileKind::Picture)
    DeleteAllTaskObject(m_pRootObject);
  RemovePictureValueList();
  RemoveSymbolList();
  RemoveCopyObject();
  DeleteAllScript();
  DeleteRootObject();
  m_mapObjectList.clear();
  m_mapVariableList.clear();
  // The history goes with the tree it was recorded on.
  m_pEventHandle = CreatePageHistory(this);
}

int CSvgHandler::GetSvgObjectType(const CString &name) const {
  return NodeCodeOfElement(name.View());
}

CSvgNodeBase *CSvgHandler::CreateSvgObjectType(int code, CSvgNodeBase *source) {
  // Owned here until release hands it to the caller, so an exception in between frees it. The ids
  // of trend parts repeat from chart to chart, so a search for title has to start at its chart.
  std::unique_ptr<CSvgNodeBase> node = MakeNodeOfCode(code);
  // The parts of a trend chart have fixed ids, by which the chart addresses them.
  if (const char16_t *fixed = TrendPartId(code))
    node->Set_id(fixed);
  else
    node->Set_id(MakeUniqueObjectId());
  if (source != nullptr)
    node->Clone(source);
  node->SetSvgHandler(this);
  return node.release();
}

void CSvgHandler::SetModify(bool modify) {
  m_bModify = modify;
  if (modify && m_pProject != nullptr)
    m_pProject->SetModifyProject(true);
}

bool CSvgHandler::InsertObjectTail(CSvgNodeBase *parent, CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  parent->AppendChild(node);
  NoteSheetLink(node);
  return true;
}

bool CSvgHandler::InsertobjectHead(CSvgNodeBase *parent, CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  parent->PrependChild(node);
  NoteSheetLink(node);
  return true;
}

bool CSvgHandler::InsertObjectNext(CSvgNodeBase *parent, CSvgNodeBase *sibling,
                                   CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  if (sibling == nullptr)
    return InsertObjectTail(parent, node);
  // Taken before sibling's link is overwritten. To put B between A and C, B first gets A and C as
  // neighbours, then both are pointed at B. The caller sees to it that sibling is a child of
  // parent.
  CSvgNodeBase *next = sibling->GetNextSibling();
  node->SetParent(parent);
  node->SetPrevSibling(sibling);
  node->SetNextSibling(next);
  sibling->SetNextSibling(node);
  if (next != nullptr)
    next->SetPrevSibling(node);
  NoteSheetLink(node);
  return true;
}

bool CSvgHandler::InsertObjectPrev(CSvgNodeBase *parent, CSvgNodeBase *sibling,
                                   CSvgNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  if (sibling == nullptr)
    return InsertObjectTail(parent, node);
  CSvgNodeBase *prev = sibling->GetPrevSibling();
  node->SetParent(parent);
  node->SetPrevSibling(prev);
  node->SetNextSibling(sibling);
  sibling->SetPrevSibling(node);
  // Without a previous sibling, node becomes the head of the list; if the parent's first child did
  // not move to it, walks would start at sibling and miss node.
  if (prev != nullptr)
    prev->SetNextSibling(node);
  else
    parent->SetFirstChild(node);
  NoteSheetLink(node);
  return true;
}

CSvgNodeBase *CSvgHandler::GetChildHeadNode(CSvgNodeBase *node) const {
  return node != nullptr ? node->GetFirstChild() : nullptr;
}

CSvgNodeBase *CSvgHandler::GetChildTailNode(CSvgNodeBase *node) const {
  return node != nullptr ? node->GetLastChild() : nullptr;
}

CSvgNodeBase *CSvgHandler::GetDefsNode(CSvgNodeBase *node) const {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == DEF_NODE_DEFS)
    return node;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeBase *found = GetDefsNode(child))
      return found;
  return nullptr;
}

// The node is taken out before it is linked again, so moving within one parent works too. sibling
// has to be a child of newParent other than node: with node itself, the insert would make it its
// own next sibling. newParent must not lie below node, or the subtree would be cut off in a ring.
bool CSvgHandler::JumpLinkObject(CSvgNodeBase *newParent, CSvgNodeBase *sibling,
                                 CSvgNodeBase *oldParent, CSvgNodeBase *node) {
  if (newParent == nullptr || oldParent == nullptr || node == nullptr) {
    ShowNotice(u"error : Jump Link object.");
    return false;
  }
  if (!UnlinkObject(oldParent, node)) {
    ShowNotice(u"error : Jump Link Object.");
    return false;
  }
  node->SetParent(nullptr);
  if (sibling != nullptr)
    return InsertObjectNext(newParent, sibling, node);
  return InsertObjectTail(newParent, node);
}

void CSvgHandler::DeleteObject(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  // Its parent may be gone already, so any text node counts.
  const int code = node->Get_pg_type();
  if (code == DEF_NODE_STYLE || code == DEF_NODE_STYLE_ITEM || code == DEF_NODE_SHARP_TEXT)
    NoteStyleSheetChanged();
  // Table windows show use and link nodes; the views close those bound to this one.
  if (m_pProject != nullptr && (code == DEF_NODE_USE || code == DEF_NODE_PG_LINK))
    m_pProject->NotifyDeleteObject(node);
  // The maps lead from names to nodes, so the entries go before the delete; a later lookup would
  // otherwise return freed memory.
  ForgetMappedNode(node);
  delete node;
  SetModify(true);
}

void CSvgHandler::DeleteObjectOnlyChild(CSvgNodeBase *node) {
  DeleteDescendants(node, [this](CSvgNodeBase *child) { DeleteObject(child); });
}

bool CSvgHandler::DeleteObjectWithChild(CSvgNodeBase *node) {
  if (node == nullptr)
    return false;
  CSvgNodeBase *parent = node->GetParent();
  // Looks for node in its parent's list before anything is touched, so both false answers here
  // leave the tree as it was.
  if (parent != nullptr) {
    if (parent->GetFirstChild() == nullptr) {
      ShowNotice(u"DeleteObjectWithChild - 자식객체를 찾지 못하였습니다.");
      return false;
    }
    CSvgNodeBase *child = parent->GetFirstChild();
    while (child != nullptr && child != node)
      child = child->GetNextSibling();
    if (child == nullptr)
      return false;
  }
  SetModifyMemory(true);
  // This call and DelMapList need the subtree whole, as they work on everything in it; once
  // DeleteObjectOnlyChild has run, the descendants are freed.
  ReleaseProjectReferencesInto(node);
  DelMapList(node);
  DeleteObjectOnlyChild(node);
  // A node without parent has no list to leave. The root pointer is cleared before the delete, and
  // the answer is false although the node is gone.
  if (parent == nullptr) {
    if (node == m_pRootObject)
      m_pRootObject = nullptr;
    DeleteObject(node);
    return false;
  }
  // Closes the gap: with A, B, C and B deleted, A and C become neighbours; with A deleted, B
  // becomes the first child and its previous link null.
  CSvgNodeBase *prev = node->GetPrevSibling();
  CSvgNodeBase *next = node->GetNextSibling();
  if (prev != nullptr)
    prev->SetNextSibling(next);
  else
    parent->SetFirstChild(next);
  if (next != nullptr)
    next->SetPrevSibling(prev);
  DeleteObject(node);
  return true;
}

void CSvgHandler::DeleteRootObject() {
  if (m_pRootObject == nullptr)
    return;
  // Other pages may still bind this page's variables, symbols and values.
  ReleaseProjectReferencesInto(m_pRootObject);
  // DelMapList is not needed here: DeleteObject drops each node's entries through
  // ForgetMappedNode.
  DeleteObjectOnlyChild(m_pRootObject);
  DeleteObject(m_pRootObject);
  m_pRootObject = nullptr;
}

void CSvgHandler::DeleteAllObject() {
  if (m_pRootObject != nullptr) {
    // The root's whole content goes: one release for every other page.
    ReleaseProjectReferencesInto(m_pRootObject);
    // A pass of its own before any deletion, so DelMapList sees each subtree complete.
    for (CSvgNodeBase *child = m_pRootObject->GetFirstChild(); child;
         child = child->GetNextSibling())
      DelMapList(child);
    DeleteObjectOnlyChild(m_pRootObject);
  }
  SetModify(true);
}

void CSvgHandler::DeleteBufferObject(CSvgNodeBase *node) {
  if (node == nullptr)
    return;
  delete node;
  SetModify(true);
}

void CSvgHandler::MemoryBufferClear(CSvgNodeBase *node) {
  DeleteDescendants(node, [this](CSvgNodeBase *child) { DeleteBufferObject(child); });
}

// Descendants go first, since deleting a node leaves them alone. Null also gives true and marks
// the page modified.
bool CSvgHandler::DeleteBufferObjectWithChild(CSvgNodeBase *node) {
  MemoryBufferClear(node);
  DeleteBufferObject(node);
  SetModify(true);
  return true;
}

CSvgNodeBase *CSvgHandler::GetObjectById(CSvgNodeBase *parent, const char16_t *id, int code) const {
  if (parent == nullptr || id == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    // A child with the right id but another type code is no match, yet the search goes on below it
    // before its next sibling.
    if (HasId(child, id) && (code == 0 || child->Get_pg_type() == code))
      return child;
    if (CSvgNodeBase *found = GetObjectById(child, id, code))
      return found;
  }
  return nullptr;
}

// Takes one id per level. For u1.motor.led it finds u1 among the direct children, enters the
// symbol instance when u1 is a use, finds motor there, then led among motor's children. A text
// that begins with a dot is taken whole as one id.
CSvgNodeBase *CSvgHandler::GetObjectByFullId(CSvgNodeBase *parent, const char16_t *id,
                                             int code) const {
  if (parent == nullptr || parent->GetFirstChild() == nullptr || id == nullptr)
    return nullptr;
  const std::u16string_view text(id);
  const size_t dot = text.find(u'.');
  const bool split = dot != std::u16string_view::npos && dot >= 1;
  const std::u16string_view head = split ? text.substr(0, dot) : text;
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (!HasId(child, head))
      continue;
    if (!split)
      return child;
    // A use without an instance gives a null scope, which the nested call answers with null.
    CSvgNodeBase *scope = child->Get_pg_type() == DEF_NODE_USE ? child->GetFirstChild() : child;
    const CString rest(text.substr(dot + 1));
    // The first child with the head id decides: when the rest is not found below it, later
    // siblings of the same id are not tried.
    return GetObjectByFullId(scope, rest, code);
  }
  return nullptr;
}

CSvgNodeBase *CSvgHandler::GetObjectBySystemID(CSvgNodeBase *node, int systemId) const {
  if (node == nullptr)
    return nullptr;
  if (node->GetSystemID() == systemId)
    return node;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (CSvgNodeBase *found = GetObjectBySystemID(child, systemId))
      return found;
  return nullptr;
}

float CSvgHandler::GetSvgWidth() const {
  const CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject);
  return root != nullptr ? root->Get_width() : 0;
}

float CSvgHandler::GetSvgHeight() const {
  const CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject);
  return root != nullptr ? root->Get_height() : 0;
}

void CSvgHandler::SetSvgWidth(float width) {
  if (CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject))
    root->Set_width(width, true);
}

void CSvgHandler::SetSvgHeight(float height) {
  if (CSvgNodeSvg *root = NodeCast<CSvgNodeSvg>(m_pRootObject))
    root->Set_height(height, true);
}

// Setting the same project again does nothing, so the page is not registered twice. The old
// project is told through the old pointer before that is replaced; null leaves the page without a
// project.
void CSvgHandler::SetProjectClass(CPageProjectServices *project) {
  if (project == m_pProject)
    return;
  if (m_pProject != nullptr)
    m_pProject->UnregisterPage(this);
  m_pProject = project;
  if (m_pProject != nullptr)
    m_pProject->RegisterPage(this);
}
