// Struct types defined in pages: pg-struct nodes in a page's defs registered with the project's
// struct registry, the host's global struct edits, and the notice to variables of a struct type
// that is gone.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Dimension.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/StructMemberDeclaration.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace {

CString BoundedText(const char16_t *text, int capacity) {
  int length = 0;
  while (length < capacity && text[length] != u'\0')
    ++length;
  return CString(text, length);
}

// Element size, size and nested type of a member from its type and dimensions; the size is 0
// when the type is unknown, a dimension is below 1 or the value would pass the largest block.
void SizeMember(StructMemberItem &member, CStructRegistry &registry) {
  member.elementSize = registry.GetTypeSize(member.typeName);
  const std::int64_t size =
      std::int64_t(member.elementSize) * MultiplyDimensions(member.dimensions);
  member.size = size > 0 && size <= kMaxValueBytes ? static_cast<std::int32_t>(size) : 0;
  member.nestedType = member.type == 5 ? registry.FindStructItem(member.typeName) : nullptr;
}

// The member that a pg-attribute node describes; its size is 0 when the type is unknown or
// the value would pass the largest value block.
StructMemberItem MemberFromAttribute(CSvgNodePgAttribute &attribute, CStructRegistry &registry) {
  StructMemberItem member;
  member.typeName = attribute.Get_type();
  member.type = attribute.GetVariableType();
  member.name = attribute.Get_variable();
  member.dimensionText = attribute.GetArrayDimension();
  member.dimensions = attribute.GetDimsVector();
  member.initial = attribute.Get_initial();
  member.desc = attribute.Get_desc();
  member.unit = attribute.Get_unit();
  member.readOnly = attribute.Get_readonly();
  member.visible = attribute.Get_visibility();
  const unsigned char *color = attribute.Get_color();
  member.color[0] = color[0];
  member.color[1] = color[1];
  member.color[2] = color[2];
  member.min = attribute.Get_min();
  member.max = attribute.Get_max();
  SizeMember(member, registry);
  return member;
}

// A new member node of a global struct made from the host's record, linked into no tree.
std::unique_ptr<CSvgNodePgAttribute> MakeMemberNode(CSvgHandler &page,
                                                    const StructMemberDeclaration &record) {
  CSvgNodeBase *node = page.CreateSvgObjectType(DEF_NODE_PG_ATTRIBUTE, nullptr);
  std::unique_ptr<CSvgNodePgAttribute> attribute(dynamic_cast<CSvgNodePgAttribute *>(node));
  if (attribute == nullptr) {
    delete node;
    return nullptr;
  }
  attribute->Set_type(BoundedText(record.typeName, 64));
  attribute->Set_variable(BoundedText(record.name, 64));
  attribute->Set_initial(BoundedText(record.initial, 2048));
  attribute->Set_desc(BoundedText(record.desc, 2048));
  return attribute;
}

// Builds the struct and its member nodes from the host's records without touching the page:
// the nodes are handed back through nodes (owned by the caller) so that a refused definition
// leaves nothing behind. Empty, with the wrong member reported, when a record is refused.
std::optional<StructItem>
BuildGlobalStruct(CSvgHandler &page, CPageProjectServices &project, const CString &name,
                  const CString &replaced, const std::vector<StructMemberDeclaration *> &records,
                  std::vector<std::unique_ptr<CSvgNodePgAttribute>> &nodes) {
  CStructRegistry &registry = project.GetStructRegistry();
  StructItem item;
  item.name = name;
  item.file = page.GetRelativeFileName();
  for (const StructMemberDeclaration *record : records) {
    if (record == nullptr)
      continue;
    std::unique_ptr<CSvgNodePgAttribute> attribute = MakeMemberNode(page, *record);
    if (attribute == nullptr)
      return std::nullopt;
    // The member takes its name and dimensions from the record itself: "level[3][2]" is the
    // member level of dimensions 3 and 2.
    StructMemberItem member = MemberFromAttribute(*attribute, registry);
    const CString declared = BoundedText(record->name, 64);
    const int bracket = declared.Find(u'[');
    member.name = bracket > 0 ? declared.Left(bracket) : declared;
    member.dimensionText = bracket > 0 ? declared.Mid(bracket) : CString();
    std::vector<int> dimensions;
    const bool shaped = ParseArrayDimensions(member.dimensionText, dimensions) > 0;
    member.dimensions.assign(dimensions.begin(), dimensions.end());
    member.typeName = BoundedText(record->typeName, 64);
    member.initial = BoundedText(record->initial, 2048);
    member.desc = BoundedText(record->desc, 2048);
    SizeMember(member, registry);
    if (!shaped || member.size == 0 || member.name.IsEmpty() ||
        std::int64_t(item.size) + member.size > kMaxValueBytes) {
      CString message;
      message.Format(u"error : The type information of the variable is not found or the size "
                     u"of the variable is zero (%s %s)",
                     member.typeName, BoundedText(record->name, 64));
      ReportTo(&project, message, CString());
      return std::nullopt;
    }
    item.size += member.size;
    item.members.push_back(std::move(member));
    nodes.push_back(std::move(attribute));
  }
  if (name != replaced && registry.GetStructItemByFile(item.file, name) != nullptr) {
    // The registry reports the name that is taken.
    registry.AddStruct(std::move(item));
    return std::nullopt;
  }
  return item;
}

// Gives each member node its value memory and appends it, mapped, to the definition node.
void AttachMembers(CSvgHandler &page, CSvgNodeBase *structNode,
                   std::vector<std::unique_ptr<CSvgNodePgAttribute>> &nodes) {
  for (std::unique_ptr<CSvgNodePgAttribute> &node : nodes) {
    node->CreateVariable();
    CSvgNodeBase *member = node.release();
    page.InsertObjectTail(structNode, member);
    page.AddMapList(member);
  }
}

} // namespace

void CSvgHandler::AddDefineStruct(CSvgNodeBase *node) {
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_PG_STRUCT || m_pProject == nullptr)
    return;
  CStructRegistry &registry = m_pProject->GetStructRegistry();
  qm::ScopedLock lock(registry.GetLock());
  StructItem item;
  item.name = node->Get_type();
  item.file = m_names.GetRelativeFileName();
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    auto *attribute = dynamic_cast<CSvgNodePgAttribute *>(child);
    CString message;
    if (child->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE || attribute == nullptr) {
      message.Format(u"error : There is no attribute node in the struct child node.(%s)",
                     child->Get_id());
      ReportTo(m_pProject, message, CString());
      return;
    }
    StructMemberItem member = MemberFromAttribute(*attribute, registry);
    if (member.size == 0 || std::int64_t(item.size) + member.size > kMaxValueBytes) {
      message.Format(u"error : The type information of the variable is not found or the size "
                     u"of the variable is zero (%s %s)",
                     member.typeName, member.name);
      ReportTo(m_pProject, message, CString());
      return;
    }
    item.size += member.size;
    item.members.push_back(std::move(member));
    attribute->CreateVariable();
  }
  registry.AddStruct(std::move(item));
}

bool CSvgHandler::AddGlobalStruct(const CString &name,
                                  const std::vector<StructMemberDeclaration *> &members) {
  SetModify(true);
  if (m_pProject == nullptr || m_pRootObject == nullptr || name.IsEmpty())
    return false;
  CStructRegistry &registry = m_pProject->GetStructRegistry();
  qm::ScopedLock lock(registry.GetLock());
  std::vector<std::unique_ptr<CSvgNodePgAttribute>> nodes;
  std::optional<StructItem> item =
      BuildGlobalStruct(*this, *m_pProject, name, CString(), members, nodes);
  if (!item)
    return false;
  CSvgNodeBase *defs = GetDefsNode(m_pRootObject);
  if (defs == nullptr) {
    defs = CreateSvgObjectType(DEF_NODE_DEFS, nullptr);
    InsertobjectHead(m_pRootObject, defs);
  }
  CSvgNodeBase *structNode = CreateSvgObjectType(DEF_NODE_PG_STRUCT, nullptr);
  if (structNode == nullptr)
    return false;
  structNode->Set_type(name);
  InsertObjectTail(defs, structNode);
  // The members enter the maps as they would when the page is read again.
  AttachMembers(*this, structNode, nodes);
  return registry.AddStruct(std::move(*item));
}

bool CSvgHandler::ModifyGlobalStruct(const CString &oldName, const CString &newName,
                                     const std::vector<StructMemberDeclaration *> &members) {
  SetModify(true);
  if (m_pProject == nullptr || newName.IsEmpty())
    return false;
  CSvgNodeBase *structNode = GetPgStructNodeInDefs(GetDefsNode(m_pRootObject), oldName);
  if (structNode == nullptr)
    return false;
  CStructRegistry &registry = m_pProject->GetStructRegistry();
  // The nodes of every page that read the old member nodes let go of them, and bind again once
  // the change is done (to the same ones when it is refused). Outside the registry's lock: the
  // pages are visited under the project's page lock, and binding takes the registry's.
  const ReleasedReferences bound = ReleaseProjectReferencesInto(structNode);
  bool added = false;
  {
    qm::ScopedLock lock(registry.GetLock());
    // The new definition is checked in full before the old one is touched, so a refused
    // modification leaves the struct in force in the page and the registry.
    std::vector<std::unique_ptr<CSvgNodePgAttribute>> nodes;
    std::optional<StructItem> item =
        BuildGlobalStruct(*this, *m_pProject, newName, oldName, members, nodes);
    if (item) {
      structNode->Set_type(newName);
      DeleteObjectOnlyChild(structNode);
      registry.RemoveStruct(oldName, m_names.GetRelativeFileName());
      NotifyDeleteStruct(oldName);
      AttachMembers(*this, structNode, nodes);
      added = registry.AddStruct(std::move(*item));
    }
  }
  RebindProjectReferences(bound);
  return added;
}

bool CSvgHandler::DeleteGlobalStruct(const CString &name) {
  SetModify(true);
  CSvgNodeBase *structNode = GetPgStructNodeInDefs(GetDefsNode(m_pRootObject), name);
  if (structNode == nullptr)
    return false;
  DeleteObjectWithChild(structNode);
  if (m_pProject != nullptr) {
    CStructRegistry &registry = m_pProject->GetStructRegistry();
    qm::ScopedLock lock(registry.GetLock());
    registry.RemoveStruct(name, m_names.GetRelativeFileName());
  }
  NotifyDeleteStruct(name);
  return true;
}

void CSvgHandler::NotifyDeleteStruct(const CString &name) {
  for (const auto &[key, node] : m_mapVariableList) {
    auto *attribute = dynamic_cast<CSvgNodePgAttribute *>(node);
    if (attribute == nullptr || node->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE ||
        name != node->Get_type())
      continue;
    attribute->SetStructItem(nullptr);
    if (m_pProject != nullptr) {
      CString message;
      message.Format(u"warning : Referenced variable found. (%s-%s %s).",
                     m_names.GetRelativeFileName(), attribute->Get_variable(), name);
      ReportTo(m_pProject, message, CString(node->Get_id()));
    }
  }
  for (const auto &[key, node] : m_mapObjectList) {
    if (node->Get_pg_type() != DEF_NODE_USE)
      continue;
    CSvgNodeBase *instance = node->GetFirstChild();
    if (instance != nullptr && instance->Get_pg_type() == DEF_NODE_SYMBOL)
      if (auto *symbol = NodeCast<CSvgNodeSymbol>(instance))
        symbol->NotifyDeleteStruct(name);
  }
}

CSvgNodeBase *CSvgHandler::GetDefsPgStructNode(CSvgNodeBase *node, const CString &name) {
  if (node == nullptr)
    return nullptr;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_STRUCT && name == child->Get_type())
      return child;
  return nullptr;
}

CSvgNodeBase *CSvgHandler::GetPgStructNodeInDefs(CSvgNodeBase *node, const CString &name) {
  return GetDefsPgStructNode(node, name);
}

void CSvgHandler::GetSubNodeListByNodeName(CSvgNodeBase *node, const CString &nodeName,
                                           std::vector<CSvgNodeBase *> &list) {
  list.clear();
  if (node == nullptr)
    return;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    if (nodeName == child->Get_pg_nodename())
      list.push_back(child);
}
