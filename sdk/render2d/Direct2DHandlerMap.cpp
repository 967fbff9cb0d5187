// The render-object map of the engine: lookup, insert, reset and resynchronisation, the
// bounds derived from it, the mirror of scaled symbol instances and symbol editing.
#include "platform/Ui.h"
#include "sdk/core/Geometry.h"
#include "sdk/render2d/CornerBox.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>

// Keeps drawing objects keyed by node address and owned by the map, so a raw pointer handed out
// here dies with its entry. A lookup never inserts, and an unknown node gives null. Questions
// about a group first rebuild the owner's groupNodes list from the tree, then look up the listed
// nodes; bounds, mirroring and deletion with parts share that path. Boxes come from the corners
// stored in the objects, not from node attributes. Each change to the map raises
// m_nRenderObjectsVersion.
CQmrObject *CDirect2DHandler::FindRenderObject(CSvgNodeBase *node) const {
  const auto found = m_mapRenderObjects.find(node);
  return found != m_mapRenderObjects.end() ? found->second.get() : nullptr;
}

// Stricter than FindRenderObject: a non-graphic type raises a message box, while a null node or a
// graphic node without an entry gives null silently.
CQmrObject *CDirect2DHandler::GetRenderObj(CSvgNodeBase *node) {
  if (node == nullptr)
    return nullptr;
  if (!IsGraphicNodeType(node->Get_pg_type())) {
    qm::MessageBox(u"잘못된 GetRenderObj 함수 호출 입니다.", CString(),
                   qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return nullptr;
  }
  return FindRenderObject(node);
}

// Takes ownership; an object already held for the node is destroyed, so pointers to it become
// invalid.
void CDirect2DHandler::AddRenderObject(CSvgNodeBase *node, std::unique_ptr<CQmrObject> object) {
  m_mapRenderObjects[node] = std::move(object);
  ++m_nRenderObjectsVersion;
}

void CDirect2DHandler::SetRenderObjectReset() {
  m_selection.clear();
  m_pShownGroup = nullptr;
  m_pInnerGroup = nullptr;
  m_pHandleNode = nullptr;
  m_nHitHandle = -1;
  m_bTextEditing = false;
  m_pEditedText = nullptr;
  m_pScaledInstance = nullptr;
  m_instanceStack.clear();
  m_mapRenderObjects.clear();
  ++m_nRenderObjectsVersion;
}

// Ends editing only: the objects, their version and the shown groups stay as they are.
void CDirect2DHandler::ResetRenderEditState() {
  m_selection.clear();
  m_pHandleNode = nullptr;
  m_nHitHandle = -1;
  m_bTextEditing = false;
  m_pEditedText = nullptr;
  m_pPointEditPolyline = nullptr;
}

void CDirect2DHandler::SyncRenderObjects() {
  m_selection.clear();
  m_pShownGroup = nullptr;
  m_pInnerGroup = nullptr;
  m_pHandleNode = nullptr;
  m_nHitHandle = -1;
  // The root (the page or the edited symbol) has no render object of its own.
  CSvgNodeBase *root = m_pComponentRoot != nullptr
                           ? m_pComponentRoot
                           : (m_pSvgHandler != nullptr ? m_pSvgHandler->GetRootObject() : nullptr);
  // Only the key's address is compared and no node is read, so entries of nodes already deleted
  // can be dropped here.
  for (auto it = m_mapRenderObjects.begin(); it != m_mapRenderObjects.end();)
    it = it->first != root ? m_mapRenderObjects.erase(it) : std::next(it);
  ++m_nRenderObjectsVersion;
}

void CDirect2DHandler::CollectGroupNodes(CSvgNodeBase *owner, CSvgNodeBase *node) {
  CQmrObject *ownerObject = FindRenderObject(owner);
  if (ownerObject == nullptr || node == nullptr)
    return;
  // Only the outermost call has node equal to owner, so the list is emptied once, then filled
  // parent before child with a graphic owner at index 0.
  if (owner == node)
    ownerObject->groupNodes.clear();
  if (IsGraphicNodeType(node->Get_pg_type()))
    ownerObject->groupNodes.push_back(node);
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    CollectGroupNodes(owner, child);
}

namespace {

bool CountsForBounds(int type) {
  return type != DEF_NODE_SYMBOL && type != DEF_NODE_G && type != DEF_NODE_USE;
}

} // namespace

gfx::RectF CDirect2DHandler::GetNodeBounds(CSvgNodeBase *node) {
  CQmrObject *object = FindRenderObject(node);
  if (object == nullptr)
    return {};
  CollectGroupNodes(node, node);
  gfx::RectF box{};
  // While first holds, the box is still empty; without the flag its zeros would pull the origin
  // into the result.
  bool first = true;
  for (CSvgNodeBase *listed : object->groupNodes) {
    const CQmrObject *part = FindRenderObject(listed);
    if (part != nullptr && CountsForBounds(listed->Get_pg_type()))
      gfx::ExtendBox(box, first, part->viewCorners);
  }
  return box;
}

gfx::RectF CDirect2DHandler::GetDrawingBounds() const {
  gfx::RectF box{};
  bool first = true;
  for (const auto &[node, object] : m_mapRenderObjects)
    if (CountsForBounds(node->Get_pg_type()))
      gfx::ExtendBox(box, first, object->viewCorners);
  return box;
}

// A missing defs or symbol ends symbol editing but keeps the objects; success drops them and draws
// the symbol at once.
bool CDirect2DHandler::SetDrawComponent(const CString &symbolName) {
  const auto off = [this] {
    m_bComponentEdit = false;
    m_pComponentRoot = nullptr;
  };
  CSvgNodeBase *root = m_pSvgHandler != nullptr ? m_pSvgHandler->GetRootObject() : nullptr;
  CSvgNodeBase *defs = nullptr;
  if (root != nullptr && root->Get_pg_type() == DEF_NODE_DEFS) {
    defs = root;
  } else if (root != nullptr) {
    for (CSvgNodeBase *child = root->GetFirstChild(); child != nullptr && defs == nullptr;
         child = child->GetNextSibling())
      defs = m_pSvgHandler->GetDefsNode(child);
  }
  if (defs == nullptr) {
    off();
    return false;
  }
  CSvgNodeSymbol *symbol = m_pSvgHandler->GetDefsSymbolNode(defs, symbolName);
  if (symbol == nullptr) {
    off();
    return false;
  }
  off();
  // SetRenderObjectReset does not clear this pointer, so it is cleared here.
  m_pPointEditPolyline = nullptr;
  SetRenderObjectReset();
  m_pComponentRoot = symbol;
  m_bComponentEdit = true;
  Render();
  return true;
}

void CDirect2DHandler::UpdateInstanceMirror() {
  CSvgNodeBase *instance = m_pScaledInstance;
  CQmrObject *object = FindRenderObject(instance);
  auto *g = NodeCast<CSvgNodeGbase>(instance);
  if (object == nullptr || g == nullptr)
    return;
  const gfx::Point2F scale{g->Get_pg_xpos_scale(), g->Get_pg_ypos_scale()};
  // An unchanged scale with a clean flag spares the subtree walk in GetNodeBounds.
  if (!object->mirrorDirty && object->mirrorScale.x == scale.x && object->mirrorScale.y == scale.y)
    return;
  const gfx::RectF box = GetNodeBounds(instance);
  gfx::Matrix3x2 inverse = object->renderTransform;
  gfx::Point2F c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  // The box is in view coordinates, so its centre goes back through the inverse of
  // renderTransform; a transform without an inverse gives the origin.
  c = inverse.Invert() ? inverse.TransformPoint(c) : gfx::Point2F{0, 0};
  const float sx = scale.x < 0 ? -1.0f : 1.0f;
  const float sy = scale.y < 0 ? -1.0f : 1.0f;
  // Only the sign of the scale matters. The translation holds the centre still: with sx = -1 and
  // c.x = 50 it is 100, so x = 40 goes to 60 and 50 stays.
  object->mirrorTransform = {sx, 0, 0, sy, c.x - c.x * sx, c.y - c.y * sy};
  object->mirrorCentre = c;
  object->mirrorScale = scale;
  object->mirrorDirty = false;
}

void CDirect2DHandler::DrawInstanceBounds(CSvgNodeBase *instance) {
  if (instance == nullptr || instance->Get_pg_type() != DEF_NODE_USE)
    return;
  if (CQmrObject *object = FindRenderObject(instance))
    object->DrawInterfaceBadge(GetNodeBounds(instance));
}

namespace {

void ShowMapError(const char16_t *text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

} // namespace

// Removes map entries only; the nodes stay in the tree. With parts, a listed descendant without an
// entry brings a message box and the others are still removed.
bool CDirect2DHandler::DeleteRenderObject(CSvgNodeBase *node, bool withParts) {
  const auto own = m_mapRenderObjects.find(node);
  if (own == m_mapRenderObjects.end())
    return false;
  ++m_nRenderObjectsVersion;
  if (!withParts) {
    m_mapRenderObjects.erase(own);
    return true;
  }
  CollectGroupNodes(node, node);
  // The list goes with the owner's object: a copy outlives it.
  const std::vector<CSvgNodeBase *> parts = own->second->groupNodes;
  // Index 0 is the node itself, which is removed last.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto found = m_mapRenderObjects.find(parts[i]);
    if (found == m_mapRenderObjects.end() || found->second == nullptr) {
      ShowMapError(u"Error");
      continue;
    }
    m_mapRenderObjects.erase(found);
  }
  const auto self = m_mapRenderObjects.find(node);
  if (self == m_mapRenderObjects.end())
    ShowMapError(u"Error t");
  else
    m_mapRenderObjects.erase(self);
  return true;
}

// Groups and instances give their joined box, clockwise from the top left; other nodes give their
// stored corners. Without an object the points are zero.
std::array<gfx::Point2F, 4> CDirect2DHandler::GetNodeCorners(CSvgNodeBase *node) {
  const int type = node != nullptr ? node->Get_pg_type() : 0;
  if (type == DEF_NODE_G || type == DEF_NODE_USE) {
    const gfx::RectF b = GetNodeBounds(node);
    return {{{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}}};
  }
  const CQmrObject *object = FindRenderObject(node);
  if (object == nullptr)
    return {};
  return {{object->viewCorners[0], object->viewCorners[1], object->viewCorners[2],
           object->viewCorners[3]}};
}

// Entries and version stay, so pointers to the objects remain valid.
void CDirect2DHandler::ReleaseAllRenderResources() {
  for (auto &entry : m_mapRenderObjects)
    entry.second->ReleaseResources();
}
