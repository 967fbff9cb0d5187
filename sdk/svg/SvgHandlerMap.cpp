// The page's value maps: the nodes and variables registered for value updates, and the reads
// and writes of values through them.
#include "sdk/svg/SvgHandler.h"

#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/ElementValue.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Type codes that never enter an object map: text and script content, defs and symbols, the
// parts of a trend chart, and the page's variable nodes (they live in the variable map).
constexpr std::uint64_t kUnmappedTypes =
    (1ULL << DEF_NODE_SHARP_TEXT) | (1ULL << DEF_NODE_CDATA) | (1ULL << DEF_NODE_DEFS) |
    (1ULL << DEF_NODE_SYMBOL) | (1ULL << DEF_NODE_PG_TRENDSERIES) |
    (1ULL << DEF_NODE_PG_TRENDTITLE) | (1ULL << DEF_NODE_PG_TRENDLEGEND) |
    (1ULL << DEF_NODE_PG_TRENDXAXIS) | (1ULL << DEF_NODE_PG_TRENDYAXIS) |
    (1ULL << DEF_NODE_PG_TRENDGRAPH) | (1ULL << DEF_NODE_PG_PIN) | (1ULL << DEF_NODE_PG_LINK) |
    (1ULL << DEF_NODE_SCRIPT) | (1ULL << DEF_NODE_PG_SET_ATTRIBUTE) |
    (1ULL << DEF_NODE_PG_ATTRIBUTE) | (1ULL << DEF_NODE_PG_STRUCT) | (1ULL << DEF_NODE_PG_SET_PIN);

bool IsMapOwner(const CSvgNodeBase *node) {
  return node->Get_pg_type() == DEF_NODE_SVG || node->Get_pg_type() == DEF_NODE_SYMBOL;
}

// Uses, pins, links and page variables: the nodes a variable map holds.
bool IsVariableNode(const CSvgNodeBase *node) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_USE:
  case DEF_NODE_PG_PIN:
  case DEF_NODE_PG_LINK:
  case DEF_NODE_PG_ATTRIBUTE:
    return true;
  default:
    return false;
  }
}

// The name a variable node is mapped under: the id of a use or link, the variable name of a
// pin or page variable.
CString VariableMapKey(CSvgNodeBase *node) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_PG_ATTRIBUTE:
    return NodeAs<CSvgNodePgAttribute>(node)->Get_variable();
  case DEF_NODE_PG_PIN:
    return NodeAs<CSvgNodePgPin>(node)->Get_variable();
  default:
    return node->Get_id();
  }
}

// The node's map owner: its parent when that is a root or a symbol, else the nearest one
// above; null for a node without parent.
CSvgNodeBase *MapOwnerOf(const CSvgHandler &handler, CSvgNodeBase *node) {
  CSvgNodeBase *parent = node->GetParent();
  if (parent == nullptr)
    return nullptr;
  return IsMapOwner(parent) ? parent : handler.GetMapObjectNode(parent);
}

bool HeldByOther(const CSvgNodeMap &map, const CString &key, const CSvgNodeBase *node) {
  const auto found = map.find(key);
  return found != map.end() && found->second != node;
}

// Erases the key when it leads to node; true when it did.
bool EraseIfHeld(CSvgNodeMap &map, const CString &key, const CSvgNodeBase *node) {
  const auto found = map.find(key);
  if (found == map.end() || found->second != node)
    return false;
  map.erase(found);
  return true;
}

// The value memory a value operation by name reaches: a page variable that is not a
// structure, or a pin of any type.
struct NamedValue {
  CSvgNodeBase *node = nullptr;
  void *memory = nullptr;
  int code = -1;
  bool readonly = false;
};

NamedValue FindNamedValue(CSvgHandler &handler, const CString &name) {
  CSvgNodeBase *node = handler.GetVariableFromMapList(name);
  if (node == nullptr)
    node = handler.GetPageVariableNode(name);
  // A global variable is one of every page's values, as the page's web export lists it.
  if (node == nullptr)
    node = handler.GetGlobalPgAttribute(name, false);
  NamedValue found;
  if (node == nullptr)
    return found;
  if (node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE) {
    auto *variable = NodeAs<CSvgNodePgAttribute>(node);
    if (variable->GetVariableType() == DEF_STRUCT)
      return found;
    found = {node, variable->GetValuePointer(), variable->GetVariableType(),
             variable->Get_readonly()};
  } else if (node->Get_pg_type() == DEF_NODE_PG_PIN) {
    auto *pin = NodeAs<CSvgNodePgPin>(node);
    found = {node, pin->GetValuePointer(), pin->GetVariableType(), pin->Get_readonly()};
  }
  return found;
}

bool IsTrueText(const CString &text) {
  return text == u"1" || text == u"TRUE" || text == u"true";
}

// Calls visit (owner symbol, or null for the page's own maps; node) for node and each node
// of its subtree that has a map owner, in document order. A trend chart's parts are reached
// through the chart, never by name, so they are passed over.
template <typename Visit>
void ForEachMapped(const CSvgHandler &handler, CSvgNodeBase *node, const Visit &visit) {
  if (node == nullptr)
    return;
  if (CSvgNodeBase *owner = MapOwnerOf(handler, node))
    visit(owner->Get_pg_type() == DEF_NODE_SYMBOL ? NodeAs<CSvgNodeSymbol>(owner) : nullptr, node);
  if (node->Get_pg_type() == DEF_NODE_PG_TREND)
    return;
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling())
    ForEachMapped(handler, child, visit);
}

void ReportNotVariableNode(const CSvgHandler *page, const char16_t *function, const CString &key) {
  CString message;
  message.Format(u"error : The %s function has entered a node other than the variable node "
                 u"input.(%s)",
                 CString(function), key);
  ReportToProject(page, message, CString());
}

CString Reference(const char16_t *id) {
  return CString(u"#") + id;
}

} // namespace

CSvgNodeBase *CSvgHandler::GetMapObjectNode(CSvgNodeBase *node) const {
  if (node == nullptr)
    return m_pRootObject;
  for (CSvgNodeBase *up = node->GetParent(); up != nullptr; up = up->GetParent())
    if (IsMapOwner(up))
      return up;
  return nullptr;
}

bool CSvgHandler::IsPossibleObjectToMap(CSvgNodeBase *node) const {
  const int code = node->Get_pg_type();
  if (code < 0 || code > 63)
    return true;
  return (kUnmappedTypes & (1ULL << code)) == 0;
}

void CSvgHandler::AddObjectToMapList(const CString &key, CSvgNodeBase *node) {
  if (!m_mapObjectList.emplace(key, node).second) {
    CString message;
    message.Format(u"error : Exist Object Id ; %s", key);
    ReportToProject(this, message, Reference(key));
    return;
  }
  if (m_nSvgFileType == ProjectFileKind::Picture)
    AddTaskObject(node);
}

bool CSvgHandler::DelObjectFromMapList(const char16_t *id) {
  const CString key(id);
  const auto found = m_mapObjectList.find(key);
  if (found == m_mapObjectList.end()) {
    CString message;
    message.Format(u"error : Not Del Variable : %s", key);
    ReportToProject(this, message, Reference(key));
    return false;
  }
  CSvgNodeBase *node = found->second;
  m_mapObjectList.erase(found);
  if (m_nSvgFileType == ProjectFileKind::Picture)
    DeleteTaskObject(node);
  return true;
}

CSvgNodeBase *CSvgHandler::GetObjectFromMapList(const char16_t *id) const {
  const auto found = m_mapObjectList.find(CString(id));
  return found != m_mapObjectList.end() ? found->second : nullptr;
}

void CSvgHandler::AddVariableToMapList(const char16_t *name, CSvgNodeBase *node) {
  const CString key(name);
  if (node == nullptr || !IsVariableNode(node)) {
    ReportNotVariableNode(this, u"AddVariableToMapList", key);
    return;
  }
  CString message;
  if (!m_mapVariableList.emplace(key, node).second) {
    message.Format(u"error : Exist Map Varialbe Id : %s", key);
    ReportToProject(this, message, CString());
    return;
  }
  if (m_nSvgFileType == ProjectFileKind::Picture && node->Get_pg_type() == DEF_NODE_PG_LINK)
    AddTaskObject(node);
}

bool CSvgHandler::DelVariableFromMapList(const char16_t *name, CSvgNodeBase *node) {
  const CString key(name);
  if (node == nullptr || !IsVariableNode(node)) {
    ReportNotVariableNode(this, u"DelVariableFromMapList", key);
    return false;
  }
  CString message;
  const auto found = m_mapVariableList.find(key);
  if (found == m_mapVariableList.end()) {
    message.Format(u"error : Not Del Variable : %s", key);
    ReportToProject(this, message, CString());
    return false;
  }
  CSvgNodeBase *held = found->second;
  m_mapVariableList.erase(found);
  if (m_nSvgFileType == ProjectFileKind::Picture && held->Get_pg_type() == DEF_NODE_PG_LINK)
    DeleteTaskObject(held);
  return true;
}

CSvgNodeBase *CSvgHandler::GetVariableFromMapList(const char16_t *name) const {
  const auto found = m_mapVariableList.find(CString(name));
  return found != m_mapVariableList.end() ? found->second : nullptr;
}

void CSvgHandler::AddMapList(CSvgNodeBase *node) {
  ForEachMapped(*this, node, [this](CSvgNodeSymbol *symbol, CSvgNodeBase *item) {
    const CString id(item->Get_id());
    if (IsPossibleObjectToMap(item)) {
      if (symbol != nullptr)
        symbol->AddObjectToMapList(id, item);
      else
        AddObjectToMapList(id, item);
    }
    if (IsVariableNode(item)) {
      const CString name = VariableMapKey(item);
      if (symbol != nullptr)
        symbol->AddVariableToMapList(name, item);
      else
        AddVariableToMapList(name, item);
    }
  });
}

void CSvgHandler::DelMapList(CSvgNodeBase *node) {
  ForEachMapped(*this, node, [this](CSvgNodeSymbol *symbol, CSvgNodeBase *item) {
    // A key held by another node (a duplicate that was refused) stays with that node.
    const CString id(item->Get_id());
    const CSvgNodeMap &objects = symbol != nullptr ? *symbol->GetObjectMapList() : m_mapObjectList;
    if (IsPossibleObjectToMap(item) && !HeldByOther(objects, id, item)) {
      if (symbol != nullptr)
        symbol->DelObjectFromMapList(id);
      else
        DelObjectFromMapList(id);
    }
    const CSvgNodeMap &variables =
        symbol != nullptr ? *symbol->GetVariableMapList() : m_mapVariableList;
    if (IsVariableNode(item)) {
      const CString name = VariableMapKey(item);
      if (HeldByOther(variables, name, item))
        return;
      if (symbol != nullptr)
        symbol->DelVariableFromMapList(name, item);
      else
        DelVariableFromMapList(name, item);
    }
  });
}

void CSvgHandler::ForgetMappedNode(CSvgNodeBase *node) {
  const bool mapped = EraseIfHeld(m_mapObjectList, node->Get_id(), node);
  const bool mappedVariable =
      IsVariableNode(node) && EraseIfHeld(m_mapVariableList, VariableMapKey(node), node);
  // A task node the page still held must not outlive it in the task manager either.
  if ((mapped || mappedVariable) && m_nSvgFileType == ProjectFileKind::Picture &&
      m_pProject != nullptr && m_pProject->FindTaskObject(node->Get_id()) == node)
    DeleteTaskObject(node);
  // The symbol that maps the node outlives its content (a symbol's children are deleted
  // before it), so its maps are reached through the parents that still stand.
  if (CSvgNodeBase *owner = MapOwnerOf(*this, node);
      owner != nullptr && owner->Get_pg_type() == DEF_NODE_SYMBOL) {
    auto *symbol = NodeAs<CSvgNodeSymbol>(owner);
    EraseIfHeld(*symbol->GetObjectMapList(), node->Get_id(), node);
    if (IsVariableNode(node))
      EraseIfHeld(*symbol->GetVariableMapList(), VariableMapKey(node), node);
  }
  m_pictureValues.ForgetSource(node);
}

void CSvgHandler::SetVariableValue(const char16_t *path, const char16_t *value) {
  const CString target(path);
  const CString text(value);
  VariableStruct var;
  GetVariablePointer(nullptr, CString(), target, &var, false);
  if (var.pValue == nullptr) {
    CString message;
    message.Format(u"error : ExecuteString - Could not find variable (%s=%s)", target, text);
    ReportToProject(this, message, CString());
    return;
  }
  // The element count bounds a character array that takes the whole text.
  ParseElementValue(var.pValue, var.type, text, 0, {var.count > 1 ? var.count : 1});
}

int CSvgHandler::SetVariableValueByMap(const char16_t *name, const char16_t *value) {
  const CString rawName(name);
  const CString rawValue(value);
  CString trimmedName = rawName;
  trimmedName.Trim();
  CString trimmedValue = rawValue;
  trimmedValue.Trim();
  const NamedValue target = FindNamedValue(*this, trimmedName);
  CString message;
  if (target.memory == nullptr) {
    message.Format(u"error : SetVariableValueByMap - Could not find variable (%s=%s)", rawName,
                   rawValue);
    ReportToProject(this, message, CString());
    return 14;
  }
  // A caller outside the page must not change what the page shows as read-only, and a value
  // text has no meaning for structures, pointers and the other kinds below.
  if (target.readonly) {
    message.Format(u"error : SetVariableValueByMap - Read-only variable (%s=%s)", rawName,
                   rawValue);
    ReportToProject(this, message, CString());
    return 0;
  }
  switch (target.code) {
  case DEF_INT: {
    const int number = qm::ReadInt(rawValue);
    std::memcpy(target.memory, &number, sizeof number);
    return 1;
  }
  case DEF_FLOAT: {
    const float number = static_cast<float>(qm::ReadDouble(rawValue));
    std::memcpy(target.memory, &number, sizeof number);
    return 1;
  }
  case DEF_DOUBLE: {
    const double number = qm::ReadDouble(rawValue);
    std::memcpy(target.memory, &number, sizeof number);
    return 1;
  }
  case DEF_BOOL: {
    const unsigned char flag = IsTrueText(rawValue) ? 1 : 0;
    std::memcpy(target.memory, &flag, sizeof flag);
    return 1;
  }
  case DEF_STRING:
    trimmedValue.Trim(u'"');
    *static_cast<CString *>(target.memory) = trimmedValue;
    return 1;
  default:
    message.Format(u"error : SetVariableValueByMap - Could not set a value of this data type "
                   u"(%s=%s)",
                   rawName, rawValue);
    ReportToProject(this, message, CString());
    return 0;
  }
}

int CSvgHandler::SetVariableDefaultValueByMap(const char16_t *name, const char16_t *initial) {
  CString key(name);
  key.Trim();
  const int bracket = key.Find(u'[');
  if (bracket > 0)
    key = key.Left(bracket);
  CSvgNodeBase *node = GetVariableFromMapList(key);
  if (node == nullptr)
    node = GetPageVariableNode(key);
  if (node == nullptr)
    return 0;
  if (node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE) {
    auto *variable = NodeAs<CSvgNodePgAttribute>(node);
    if (variable->GetVariableType() == DEF_STRUCT)
      return 0;
    variable->SetInitialValue(CString(initial));
    return 1;
  }
  if (node->Get_pg_type() == DEF_NODE_PG_PIN) {
    NodeAs<CSvgNodePgPin>(node)->Set_initial(initial);
    return 1;
  }
  return 0;
}

int CSvgHandler::GetVariableValueByMap(const char16_t *name, CString *text, int *type) {
  const CString rawName(name);
  CString key = rawName;
  key.Trim();
  const NamedValue target = FindNamedValue(*this, key);
  if (target.memory == nullptr) {
    CString message;
    message.Format(u"error : GetVariableValueByMap - Could not find variable (%s)", rawName);
    ReportToProject(this, message, CString());
    return 14;
  }
  const CString result =
      CSvgPictureValues::FirstElementText(target.memory, target.code, u"1", u"0");
  if (text != nullptr)
    *text = result;
  if (type != nullptr)
    *type = target.code;
  return 1;
}
