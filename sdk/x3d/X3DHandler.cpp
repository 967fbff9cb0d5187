// Set-up, the type table and factory, the tree, the structure look-ups, the id map and the
// deletions, which keep the slots and the map naming only nodes of the tree.
#include "sdk/x3d/X3DHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/page/PageValueMemory.h"
#include "sdk/page/ProjectReport.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_Appearance.h"
#include "sdk/x3d/X3D_Background.h"
#include "sdk/x3d/X3D_Billboard.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Cdata.h"
#include "sdk/x3d/X3D_Cone.h"
#include "sdk/x3d/X3D_Contour.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_Cylinder.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Normal.h"
#include "sdk/x3d/X3D_ScatterChart.h"
#include "sdk/x3d/X3D_Scene.h"
#include "sdk/x3d/X3D_Script.h"
#include "sdk/x3d/X3D_Series.h"
#include "sdk/x3d/X3D_Shape.h"
#include "sdk/x3d/X3D_SharpText.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Terrain.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"
#include "sdk/x3d/X3D_x3d.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// Gives each node class a maker with one common signature, so that a table row can hold it as a
// plain function pointer.
template <typename T> std::unique_ptr<CX3DNodeBase> Make() {
  return std::make_unique<T>();
}

// One row ties an element name to its type id and its maker. The name look-up and the factory both
// scan the same rows, so a new kind needs one row here to be both recognised and made.
struct NodeKind {
  std::u16string_view name;
  int type;
  // Null for the kinds no node is made of.
  std::unique_ptr<CX3DNodeBase> (*make)();
};

// Lower-case element names and the class each kind is made of; abstract bases without a name
// never come from a file. The views carry their lengths, so a look-up compares the characters
// of same-length rows only.
constexpr NodeKind kTypeTable[] = {
    {u"x3d", DEF_X3D_X3D, Make<CX3D_x3d>},
    {u"x3dchildnode", DEF_X3D_CHILD_NODE, nullptr},
    {u"x3dboundedobject", DEF_X3D_BOUNDED_OBJECT, nullptr},
    {u"x3dgroupingnode", DEF_X3D_GROUPING_NODE, nullptr},
    {u"group", DEF_X3D_GROUP, nullptr},
    {u"scene", DEF_X3D_SCENE, Make<CX3D_Scene>},
    {u"x3dshapenode", DEF_X3D_SHAPE_NODE, nullptr},
    {u"shape", DEF_X3D_SHAPE, Make<CX3D_Shape>},
    {u"x3dappearancenode", DEF_X3D_APPEARANCE_NODE, nullptr},
    {u"appearance", DEF_X3D_APPEARANCE, Make<CX3D_Appearance>},
    {u"x3dappearancechildnode", DEF_X3D_APPEARANCE_CHILD_NODE, nullptr},
    {u"x3dmaterialnode", DEF_X3D_MATERIAL_NODE, nullptr},
    {u"material", DEF_X3D_MATERIAL, Make<CX3D_Material>},
    {u"x3dtransformnode", DEF_X3D_TRANSFORM_NODE, nullptr},
    {u"transform", DEF_X3D_TRANSFORM, Make<CX3D_Transform>},
    {u"x3dgeometrynode", DEF_X3D_GEOMETRY_NODE, nullptr},
    {u"x3dspatialgeometrynode", DEF_X3D_SPATIAL_GEOMETRY_NODE, nullptr},
    {u"background", DEF_X3D_BACKGROUND, Make<CX3D_Background>},
    {u"box", DEF_X3D_BOX, Make<CX3D_Box>},
    {u"cone", DEF_X3D_CONE, Make<CX3D_Cone>},
    {u"cylinder", DEF_X3D_CYLINDER, Make<CX3D_Cylinder>},
    {u"sphere", DEF_X3D_SPHERE, Make<CX3D_Sphere>},
    {u"lineset", DEF_X3D_LINESET, Make<CX3D_LineSet>},
    {u"coordinate", DEF_X3D_COORDINATE, Make<CX3D_Coordinate>},
    {u"indexedfaceset", DEF_X3D_INDEXED_FACESET, Make<CX3D_IndexedFaceSet>},
    {u"normal", DEF_X3D_NORMAL, Make<CX3D_Normal>},
    {u"text", DEF_X3D_TEXT, Make<CX3D_Text>},
    {u"fontstyle", DEF_X3D_FONT_STYLE, Make<CX3D_FontStyle>},
    {u"billboard", DEF_X3D_BILLBOARD, Make<CX3D_Billboard>},
    {u"terrain", DEF_X3D_TERRAIN, Make<CX3D_Terrain>},
    {u"inline", DEF_X3D_INLINE, Make<CX3D_Inline>},
    {u"script", DEF_X3D_SCRIPT, Make<CX3D_Script>},
    {u"#text", DEF_X3D_SHARP_TEXT, Make<CX3D_SharpText>},
    {u"#cdata-section", DEF_X3D_CDATA, Make<CX3D_Cdata>},
    {u"contour3d", DEF_X3D_CONTOUR, Make<CX3D_Contour>},
    {u"scatterchart", DEF_X3D_SCATTER_CHART, Make<CX3D_ScatterChart>},
    {u"series", DEF_X3D_SERIES, Make<CX3D_Series>},
};

// Worked out at compile time because it sizes the stack buffer of GetX3dObjectType. With the
// present rows it is 22, the length of "x3dspatialgeometrynode"; a longer name added to the table
// enlarges the buffer with it.
constexpr std::size_t kLongestTypeName = [] {
  std::size_t longest = 0;
  for (const NodeKind &entry : kTypeTable)
    longest = std::max(longest, entry.name.size());
  return longest;
}();

// Compares exactly, so the caller must pass text that is already lower-case. A name without a row
// gives DEF_X3D_NODE_BASE.
int TypeOfLowerName(std::u16string_view lower) {
  for (const NodeKind &entry : kTypeTable)
    if (entry.name == lower)
      return entry.type;
  return DEF_X3D_NODE_BASE;
}

// Null has two causes, a type without a row and a row whose maker is null, such as "group".
// CreateX3dObjectType answers both with the same notice.
std::unique_ptr<CX3DNodeBase> MakeNodeOfType(int type) {
  for (const NodeKind &entry : kTypeTable)
    if (entry.type == type)
      return entry.make != nullptr ? entry.make() : nullptr;
  return nullptr;
}

// Accepts null so that a grandparent can be tested directly: once the parent is known to be a
// Shape, its own parent may still be missing.
bool IsType(const CX3DNodeBase *node, int type) {
  return node != nullptr && node->Get_pg_type() == type;
}

// Every node of the subtree, node included.
void CollectSubtree(CX3DNodeBase *node, std::unordered_set<CX3DNodeBase *> &nodes) {
  nodes.insert(node);
  for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    CollectSubtree(child, nodes);
}

// Clears every slot of parent that names child (all of them for a null child).
void ClearSlots(CX3DNodeBase *parent, const CX3DNodeBase *child) {
  // Slots are compared by address, without looking into the child. A null child matches each slot,
  // which is how DeleteObjectOnlyChild empties them all at once.
  const auto names = [child](const void *slot) { return child == nullptr || slot == child; };
  // The first cast that succeeds decides, and only the slots of that one class are looked at. A
  // node class that gains a slot for a child needs its branch here, or the slot would go on naming
  // a deleted node.
  if (auto *shape = X3DNodeCast<CX3D_X3DShapeNode>(parent)) {
    if (names(shape->Get_appearance()))
      shape->Set_appearance(nullptr);
    if (names(shape->Get_geometry()))
      shape->Set_geometry(nullptr);
  } else if (auto *appearance = X3DNodeCast<CX3D_Appearance>(parent)) {
    if (names(appearance->Get_material()))
      appearance->Set_material(nullptr);
  } else if (auto *composed = X3DNodeCast<CX3D_X3DComposedGeometryNode>(parent)) {
    if (names(composed->Get_coord()))
      composed->Set_coord(nullptr);
    if (names(composed->Get_normal()))
      composed->Set_normal(nullptr);
  } else if (auto *lineSet = X3DNodeCast<CX3D_LineSet>(parent)) {
    if (names(lineSet->Get_coord()))
      lineSet->Set_coord(nullptr);
  } else if (auto *text = X3DNodeCast<CX3D_Text>(parent)) {
    if (names(text->Get_fontStyle()))
      text->Set_fontStyle(nullptr);
  }
}

// Deletes children before their parent and reads each next sibling before the child holding that
// link is freed. It touches neither the id map nor the slots of nodes outside the subtree; callers
// see to those.
void DestroySubtree(CX3DNodeBase *node) {
  CX3DNodeBase *child = node->GetFirstChild();
  while (child != nullptr) {
    CX3DNodeBase *next = child->GetNextSibling();
    DestroySubtree(child);
    child = next;
  }
  delete node;
}

} // namespace

CX3DHandler::CX3DHandler() = default;

// The scripts are removed while the project is still set and the page still registered with it;
// only then does the page leave. The project itself is not deleted here.
CX3DHandler::~CX3DHandler() {
  DestroyTree();
  if (m_pProject != nullptr) {
    DeleteAllScript();
    m_pProject->UnregisterX3DPage(this);
  }
}

// Resetting the root and the map makes a second call harmless. Unlike DeleteObject, it does not
// mark the page modified.
void CX3DHandler::DestroyTree() {
  if (m_pRootObject != nullptr)
    DestroySubtree(m_pRootObject);
  m_pRootObject = nullptr;
  m_objectMap.clear();
}

void CX3DHandler::SetProjectClass(CPageProjectServices *project) {
  // Setting the same project again must not take the page out of the list and add it back. A null
  // project only leaves the former one.
  if (project == m_pProject)
    return;
  if (m_pProject != nullptr)
    m_pProject->UnregisterX3DPage(this);
  m_pProject = project;
  if (m_pProject != nullptr)
    m_pProject->RegisterX3DPage(this);
}

bool CX3DHandler::SetPageName(const char16_t *name) {
  const CString text(name != nullptr ? name : u"");
  // A name of 63 characters is taken and one of 64 refused. Null counts as an empty name and is
  // accepted.
  if (text.GetLength() > kMaxPageName) {
    Report(u"error : x3d page name is too long. (" + text + u")");
    return false;
  }
  m_strPageName = text;
  return true;
}

bool CX3DHandler::SetX3dFileName(const char16_t *path) {
  const CString text(path != nullptr ? path : u"");
  // The limit is inclusive: 259 characters pass and 260 are refused. Null clears the path.
  if (text.GetLength() > kMaxFilePath) {
    Report(u"error : x3d file path is too long. (" + text + u")");
    return false;
  }
  m_strFileName = text;
  return true;
}

void CX3DHandler::SetScriptMessageCallBack(std::function<void(const char16_t *)> callback) {
  m_scriptMessage = std::move(callback);
}

void CX3DHandler::ScripterCallMessage(const char16_t *text) {
  // An empty callback turns messages off, and a callback that is set receives an empty text in
  // place of null.
  if (m_scriptMessage)
    m_scriptMessage(text != nullptr ? text : u"");
}

void CX3DHandler::SetModify(bool modify) {
  m_bModify = modify;
  // The project is only told of a change. Clearing the page's flag leaves the project's mark
  // alone, since other pages may have set it.
  if (modify && m_pProject != nullptr)
    m_pProject->SetModifyProject(true);
}

void CX3DHandler::Report(const CString &text) const {
  // The page's own project comes first, then the active one; with neither, the text is dropped.
  CPageProjectServices *project = m_pProject != nullptr ? m_pProject : GetActivePageProject();
  if (project != nullptr)
    ReportTo(project, text, CString());
}

int CX3DHandler::GetX3dObjectType(CString name) {
  // Lower-casing keeps the length, so a longer name matches no row.
  const std::u16string_view text = name.View();
  // This check also keeps the writes to the stack buffer below within its bounds.
  if (text.size() > kLongestTypeName)
    return DEF_X3D_NODE_BASE;
  // Every name read from a file passes here: ASCII is lowered on the stack. Other characters
  // take the full case mapping, which turns some of them into ASCII letters.
  char16_t lower[kLongestTypeName];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // The whole name is lowered afresh and the function returns at once, so the partly filled
    // buffer is not used.
    if (c >= 0x80)
      return TypeOfLowerName(name.MakeLower().View());
    // "Box" becomes "box": 'B' is 0x42, and adding 0x20 gives 'b', 0x62. Digits and signs such as
    // '#' pass unchanged.
    lower[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
  }
  return TypeOfLowerName({lower, text.size()});
}

// The node stays in a unique_ptr until the end, so it is freed if copying from source throws. The
// document is set after the copy, so the node belongs to this one even when source comes from
// another.
CX3DNodeBase *CX3DHandler::CreateX3dObjectType(int type, CX3DNodeBase *source) {
  std::unique_ptr<CX3DNodeBase> node = MakeNodeOfType(type);
  if (node == nullptr) {
    ShowNotice(u"error : not defined x3d object type.");
    return nullptr;
  }
  if (source != nullptr)
    node->Clone(source);
  node->SetX3DHandler(this);
  return node.release();
}

// This list decides which nodes the shape deletion and the look-ups from a geometry accept. A
// Series or Coordinate is not on it, so DeleteShapeWithChild refuses them. A new geometry kind
// must be added here as well as to the type table.
bool CX3DHandler::IsGeometryNode(const CX3DNodeBase *node) {
  if (node == nullptr)
    return false;
  switch (node->Get_pg_type()) {
  case DEF_X3D_BOX:
  case DEF_X3D_CONE:
  case DEF_X3D_CYLINDER:
  case DEF_X3D_SPHERE:
  case DEF_X3D_LINESET:
  case DEF_X3D_INDEXED_FACESET:
  case DEF_X3D_TEXT:
  case DEF_X3D_TERRAIN:
  case DEF_X3D_INLINE:
  case DEF_X3D_CONTOUR:
  case DEF_X3D_SCATTER_CHART:
    return true;
  default:
    return false;
  }
}

// Only asks the parent to link the node at the front; this method itself neither fills a slot nor
// adds an id to the map.
bool CX3DHandler::InsertobjectHead(CX3DNodeBase *parent, CX3DNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  parent->PrependChild(node);
  return true;
}

bool CX3DHandler::InsertObjectTail(CX3DNodeBase *parent, CX3DNodeBase *node) {
  if (parent == nullptr || node == nullptr)
    return false;
  parent->AppendChild(node);
  return true;
}

CX3DNodeBase *CX3DHandler::GetChildHeadNode(CX3DNodeBase *node) const {
  return node != nullptr ? node->GetFirstChild() : nullptr;
}

CX3DNodeBase *CX3DHandler::GetChildTailNode(CX3DNodeBase *node) const {
  return node != nullptr ? node->GetLastChild() : nullptr;
}

// Tests the node before its children and finishes one child's subtree before the next, so a deep
// match under the first child beats a shallow one under the second.
CX3DNodeBase *CX3DHandler::SearchFirstNode(CX3DNodeBase *node, int type) const {
  if (node == nullptr)
    return nullptr;
  if (node->Get_pg_type() == type)
    return node;
  for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (CX3DNodeBase *found = SearchFirstNode(child, type))
      return found;
  return nullptr;
}

// Walks the tree instead of the id map, so it also finds nodes that were never added to the map.
// The parent itself is not tested.
CX3DNodeBase *CX3DHandler::GetObjectById(CX3DNodeBase *parent, const char16_t *id, int type) const {
  if (parent == nullptr || id == nullptr)
    return nullptr;
  for (CX3DNodeBase *child = parent->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (CString(child->Get_id()) == id && (type == 0 || child->Get_pg_type() == type))
      return child;
    if (CX3DNodeBase *found = GetObjectById(child, id, type))
      return found;
  }
  return nullptr;
}

// Must run while the subtree is alive and still linked, since it follows the child links and needs
// the parent to find the slots. Collecting the nodes first lets one pass over the map drop all
// their entries.
void CX3DHandler::ForgetSubtree(CX3DNodeBase *node) {
  std::unordered_set<CX3DNodeBase *> nodes;
  CollectSubtree(node, nodes);
  std::erase_if(m_objectMap,
                [&nodes](const auto &entry) { return nodes.count(entry.second) != 0; });
  if (node->GetParent() != nullptr)
    ClearSlots(node->GetParent(), node);
}

void CX3DHandler::Unlink(CX3DNodeBase *node) {
  CX3DNodeBase *parent = node->GetParent();
  CX3DNodeBase *prev = node->GetPrevSibling();
  CX3DNodeBase *next = node->GetNextSibling();
  // Taking B out of A, B, C makes A point to C and C back to A. Only a node without a previous
  // sibling is the head of the list, so only then does the parent's first child change.
  if (prev != nullptr)
    prev->SetNextSibling(next);
  else if (parent != nullptr)
    parent->SetFirstChild(next);
  if (next != nullptr)
    next->SetPrevSibling(prev);
  // With its own links cleared, the node no longer leads to its former family, and DeleteObject
  // finds no parent to tidy.
  node->SetParent(nullptr);
  node->SetPrevSibling(nullptr);
  node->SetNextSibling(nullptr);
}

void CX3DHandler::DeleteObject(CX3DNodeBase *node) {
  if (node == nullptr)
    return;
  // Entries are matched by node, not by id, so an entry goes even if the node's id has changed
  // since it was added.
  std::erase_if(m_objectMap, [node](const auto &entry) { return entry.second == node; });
  if (node->GetParent() != nullptr)
    ClearSlots(node->GetParent(), node);
  if (node == m_pRootObject)
    m_pRootObject = nullptr;
  delete node;
  SetModify(true);
}

// Map entries and slots are cleared while the children still exist, and only then are they freed.
// A node without children returns early and leaves the modified flag as it was.
void CX3DHandler::DeleteObjectOnlyChild(CX3DNodeBase *node) {
  if (node == nullptr || node->GetFirstChild() == nullptr)
    return;
  std::unordered_set<CX3DNodeBase *> nodes;
  for (CX3DNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    CollectSubtree(child, nodes);
  std::erase_if(m_objectMap,
                [&nodes](const auto &entry) { return nodes.count(entry.second) != 0; });
  ClearSlots(node, nullptr);
  CX3DNodeBase *child = node->GetFirstChild();
  // The list is detached before the first child is freed, so the node does not lead to deleted
  // children while the loop runs.
  node->SetFirstChild(nullptr);
  while (child != nullptr) {
    CX3DNodeBase *next = child->GetNextSibling();
    DestroySubtree(child);
    child = next;
  }
  SetModify(true);
}

// Expects the node's children to be gone already. A node without a parent is destroyed but still
// answers false, so false does not mean that the node is alive.
bool CX3DHandler::RemoveEmptiedNode(CX3DNodeBase *node) {
  CX3DNodeBase *parent = node->GetParent();
  if (parent == nullptr) {
    DeleteObject(node);
    return false;
  }
  if (parent->GetFirstChild() == nullptr) {
    ShowNotice(u"DeleteObjectWithChild - 자식객체를 찾지 못하였습니다.");
    return false;
  }
  // The parent link alone is not trusted: the node must be found in the parent's list, or it is
  // left undestroyed.
  CX3DNodeBase *child = parent->GetFirstChild();
  while (child != nullptr && child != node)
    child = child->GetNextSibling();
  if (child == nullptr)
    return false;
  // The order matters: ForgetSubtree needs the parent link to clear the slot, and Unlink removes
  // that link. DeleteObject comes last because it frees the node.
  ForgetSubtree(node);
  Unlink(node);
  DeleteObject(node);
  return true;
}

bool CX3DHandler::DeleteObjectWithChild(CX3DNodeBase *node) {
  m_bModifyMemory = true;
  // The page class is told of the change only for a page of the Picture kind.
  if (m_nPageKind == ProjectFileKind::Picture && m_pPageClass != nullptr)
    m_pPageClass->SetModifyMemory(true);
  if (node == nullptr)
    return false;
  DeleteObjectOnlyChild(node);
  return RemoveEmptiedNode(node);
}

// With Transform > Shape > Box the answer is the Transform, and likewise with Transform > Inline.
// With a Shape that has no Transform above it, only the Box is answered and the Shape stays.
CX3DNodeBase *CX3DHandler::GetShapeDeletionTarget(CX3DNodeBase *node) const {
  if (!IsGeometryNode(node))
    return nullptr;
  CX3DNodeBase *parent = node->GetParent();
  if (IsType(parent, DEF_X3D_SHAPE) && IsType(parent->GetParent(), DEF_X3D_TRANSFORM))
    return parent->GetParent();
  if (IsType(parent, DEF_X3D_TRANSFORM))
    return parent;
  return node;
}

bool CX3DHandler::DeleteShapeWithChild(CX3DNodeBase *node) {
  CX3DNodeBase *target = GetShapeDeletionTarget(node);
  if (target == nullptr)
    return false;
  // The id is read first because deleting the target's children may free the node. Entries of
  // other nodes in the subtree are dropped later, by DeleteObjectOnlyChild and RemoveEmptiedNode.
  const CString id(node->Get_id());
  if (!id.IsEmpty())
    DelObjectFromMapList(id);
  DeleteObjectOnlyChild(target);
  // From here on only target may be used: when it is the Transform, the geometry node passed in
  // has already been destroyed.
  return RemoveEmptiedNode(target);
}

CX3DNodeBase *CX3DHandler::GetAppearanceFromShape(CX3DNodeBase *shape) const {
  auto *node = X3DNodeCast<CX3D_Shape>(shape);
  return node != nullptr ? node->Get_appearance() : nullptr;
}

CX3DNodeBase *CX3DHandler::GetGeometryFromShape(CX3DNodeBase *shape) const {
  auto *node = X3DNodeCast<CX3D_Shape>(shape);
  return node != nullptr ? node->Get_geometry() : nullptr;
}

CX3DNodeBase *CX3DHandler::GetMaterialFromAppearance(CX3DNodeBase *appearance) const {
  auto *node = X3DNodeCast<CX3D_Appearance>(appearance);
  return node != nullptr ? node->Get_material() : nullptr;
}

// Climbs from the geometry to its Shape, then goes down through the appearance slot to the
// material slot. A missing step gives null for the whole chain.
CX3DNodeBase *CX3DHandler::GetMaterialFromGeometry(CX3DNodeBase *geometry) const {
  return GetMaterialFromAppearance(GetAppearanceFromShape(GetShapeFromGeometry(geometry)));
}

// A geometry placed directly under a Transform has no Shape and gives null.
CX3DNodeBase *CX3DHandler::GetShapeFromGeometry(CX3DNodeBase *geometry) const {
  if (!IsGeometryNode(geometry))
    return nullptr;
  CX3DNodeBase *parent = geometry->GetParent();
  return IsType(parent, DEF_X3D_SHAPE) ? parent : nullptr;
}

// Accepts the same two layouts as GetShapeDeletionTarget, but answers null where that one falls
// back to the node itself.
CX3DNodeBase *CX3DHandler::GetTransformFromGeometry(CX3DNodeBase *geometry) const {
  if (!IsGeometryNode(geometry))
    return nullptr;
  CX3DNodeBase *parent = geometry->GetParent();
  if (IsType(parent, DEF_X3D_TRANSFORM))
    return parent;
  if (IsType(parent, DEF_X3D_SHAPE) && IsType(parent->GetParent(), DEF_X3D_TRANSFORM))
    return parent->GetParent();
  return nullptr;
}

CX3DNodeBase *CX3DHandler::GetCoordinateFromIndexedFaceSet(CX3DNodeBase *faceSet) const {
  auto *node = X3DNodeCast<CX3D_IndexedFaceSet>(faceSet);
  return node != nullptr ? node->Get_coord() : nullptr;
}

CX3DNodeBase *CX3DHandler::GetCoordinateFromLineSet(CX3DNodeBase *lineSet) const {
  auto *node = X3DNodeCast<CX3D_LineSet>(lineSet);
  return node != nullptr ? node->Get_coord() : nullptr;
}

// The first node to take an id keeps it; a second one is reported and refused, and the old entry
// stays. The map holds plain pointers and owns nothing, so entries must go before their nodes do.
bool CX3DHandler::AddObjectToMapList(const CString &id, CX3DNodeBase *node) {
  if (m_objectMap.count(id) != 0) {
    Report(u"error : Exist Object Id ; " + id);
    return false;
  }
  m_objectMap.emplace(id, node);
  Report(u"info : Add Object : " + id);
  return true;
}

// Removes only the map entry; the node stays in the tree.
bool CX3DHandler::DelObjectFromMapList(const CString &id) {
  if (m_objectMap.erase(id) == 0) {
    Report(u"error : Not Del Variable : " + id);
    return false;
  }
  Report(u"info : Del Object : " + id);
  return true;
}

// A miss answers null without a report, unlike a failed removal.
CX3DNodeBase *CX3DHandler::GetObjectFromMapList(const CString &id) const {
  const auto found = m_objectMap.find(id);
  return found != m_objectMap.end() ? found->second : nullptr;
}
