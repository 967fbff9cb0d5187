/*
 * Manages the packed structure value of a symbol instance and the pointers that other nodes hold
 * to it. CreateStruct looks up the definition by name, allocates the value and fills in initial
 * values; members are then reached by byte offset. Clone makes a new value and hands its address
 * to the listed links and glued uses, and the destructor detaches them before the value goes. The
 * interface flag tells whether the value is owned or borrowed, so it has to be right whenever
 * FreeValue runs. Lookups by path try the structure first, then the map of variables.
 */
#include "sdk/svg/SvgNodeSymbol.h"

#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/Notice.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructValueText.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// This is a range test: it counts on the wide-character codes lying next to each other in the
// numbering.
bool IsWideCharCode(int code) {
  return code >= DEF_WCHAR_T && code <= DEF_UNSIGNED_WCHAR_T;
}

// Clears a wide-character member and copies as much of text as it holds, unterminated when
// the text fills it.
void WriteWideMember(unsigned char *at, const StructMemberItem &member, const CString &text) {
  // Capacity counts 2-byte units, and the smaller of the two figures keeps both the clearing and
  // the copy inside the member. A member of 10 elements and 20 bytes takes the first 10 units of a
  // longer text; a text of 3 is followed by seven zeros.
  const int capacity = std::min(member.GetElementCount(), member.size / 2);
  if (capacity <= 0)
    return;
  std::memset(at, 0, size_t(capacity) * 2);
  const int n = std::min(capacity, text.GetLength());
  std::memcpy(at, text.View().data(), size_t(n) * 2);
}

// The kinds of node the variable map takes; adding and deleting apply the same test.
bool IsVariableKind(int code) {
  return code == DEF_NODE_USE || code == DEF_NODE_PG_PIN || code == DEF_NODE_PG_LINK ||
         code == DEF_NODE_PG_ATTRIBUTE;
}

CString Formatted(const char16_t *pattern, const CString &a) {
  CString text;
  text.Format(pattern, a);
  return text;
}

} // namespace

CSvgNodeSymbol::CSvgNodeSymbol() {
  Set_pg_type(DEF_NODE_SYMBOL);
  Set_pg_nodename(SharedText<u"symbol">());
}

CSvgNodeSymbol::~CSvgNodeSymbol() {
  // The maps hold plain pointers, so clearing them deletes no node.
  m_mapObject.clear();
  m_mapVariable.clear();
  CSvgNodeBase *parent = GetParent();
  // Both ends are tested on their own because a link may start and end at this same instance. An
  // end tied to another object is left alone.
  for (CSvgNodePgLink *link : m_linkList) {
    const bool from = parent != nullptr && link->GetFromObject() == parent;
    const bool to = parent != nullptr && link->GetToObject() == parent;
    if (from) {
      link->SetFromObject(nullptr);
      link->SetFromPin(nullptr);
    }
    if (to) {
      link->SetToObject(nullptr);
      link->SetToPin(nullptr);
    }
    // The list named a link that has neither end here, so list and link disagree. Without a parent
    // this is reported for all listed links.
    if (!from && !to)
      ShowNotice(u"Missed Link pointer(symbol).");
  }
  m_linkList.clear();
  // This instance may itself be glued to another use or to a link. It takes itself off their side,
  // so that they do not keep a pointer to a deleted use.
  if (parent != nullptr && parent->Get_pg_type() == DEF_NODE_USE) {
    auto *use = NodeAs<CSvgNodeUse>(parent);
    if (CSvgNodeUse *target = use->GetToUse())
      if (CSvgNodeSymbol *symbol = target->GetSymbolChild())
        symbol->DeleteGlueObject(use);
    if (CSvgNodePgLink *link = use->GetToLink())
      link->DeleteGlueObject(use);
  }
  // The opposite direction: uses glued to this instance drop the address of its value and their
  // reference to it. This has to come before FreeValue, or their "*to" members would point at
  // released memory.
  for (CSvgNodeUse *use : m_glueList) {
    if (CSvgNodeSymbol *symbol = use->GetSymbolChild())
      symbol->SetToQmrObject(nullptr);
    use->SetToUse(nullptr);
  }
  m_glueList.clear();
  FreeValue();
}

// Needs the definition and the interface flag as they were when the value was set: the definition
// describes the memory to release, the flag tells whether it is owned. A borrowed value is only
// forgotten. As both pointers end up null, a second call changes nothing.
void CSvgNodeSymbol::FreeValue() {
  if (!m_bInterface && m_pStructValue != nullptr)
    FreeValueMemory(m_pStructValue, DEF_STRUCT, m_pStructItem, 1);
  m_pStructValue = nullptr;
  m_pStructItem = nullptr;
}

void CSvgNodeSymbol::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  // A source of another class gives only what the graphic base copies; the own value then stays
  // untouched.
  auto *other = dynamic_cast<CSvgNodeSymbol *>(source);
  if (other == nullptr)
    return;
  // Must come before the interface flag is copied. With the source's flag already in place, an own
  // value would be taken for a borrowed one and leak, or a borrowed one would be freed.
  FreeValue();
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  m_bPresentWidth = other->m_bPresentWidth;
  m_bPresentHeight = other->m_bPresentHeight;
  m_bInterface = other->m_bInterface;
  m_strStruct = other->m_strStruct;
  // In interface mode this definition stays, but the value remains null until
  // UpdateInterfaceObject binds it. Otherwise CreateStruct looks the definition up again by name.
  m_pStructItem = other->m_pStructItem;
  if (!m_bInterface && !m_strStruct.IsEmpty())
    CreateStruct();
  if (m_pStructItem == nullptr)
    return;
  if (m_pStructItem->size > 0 && m_pStructValue != nullptr &&
      other->GetStructPointer() != nullptr) {
    if (m_bInterface)
      return;
    // The source's current values go over the initial values that CreateStruct has just written.
    CopyStructMemory(m_pStructValue, other->m_pStructValue, m_pStructItem, 0);
    // The value lies at a new address now, so the ends that meet this instance and the uses glued
    // to it are given that address in place of the old one. A link with both ends here gets it
    // twice, once for each side.
    CSvgNodeBase *parent = GetParent();
    for (CSvgNodePgLink *link : m_linkList) {
      if (link->GetFromObject() == parent)
        link->SetFromQmrObject(m_pStructValue);
      if (link->GetToObject() == parent)
        link->SetToQmrObject(m_pStructValue);
    }
    for (CSvgNodeUse *use : m_glueList)
      if (use->GetToUse() == parent)
        if (CSvgNodeSymbol *symbol = use->GetSymbolChild())
          symbol->SetToQmrObject(m_pStructValue);
    return;
  }
  if (!m_bInterface)
    ReportToProject(GetSvgHandler(),
                    Formatted(u"error : Variable node in Clone function Memory size information is "
                              u"different. (%s)",
                              other->m_strStruct));
}

bool CSvgNodeSymbol::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeField({{u"width", &m_fWidth},
                     {u"height", &m_fHeight},
                     {u"device_connection", &m_bDeviceConnection}},
                    key, var))
    return true;
  // An unknown name leaves a cleared description, so a caller that ignores the result does not go
  // on with an earlier pointer.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeSymbol::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"width") {
    // A null value is read as an empty text. Setting the attribute at all marks it present, which
    // is what makes SaveAttribute write it.
    Set_width(static_cast<float>(qm::ReadDouble(value ? value : u"")), true);
    return true;
  }
  if (key == u"height") {
    Set_height(static_cast<float>(qm::ReadDouble(value ? value : u"")), true);
    return true;
  }
  if (key == u"struct") {
    Set_struct(CString(value));
    return true;
  }
  return false;
}

void CSvgNodeSymbol::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  // Sizes are written with two decimals: 12.5 becomes "12.50" and 3 becomes "3.00".
  CString number;
  if (m_bPresentWidth) {
    number.Format(u"%4.2f", m_fWidth);
    WriteAttribute(file, prefix, u"width", number);
  }
  if (m_bPresentHeight) {
    number.Format(u"%4.2f", m_fHeight);
    WriteAttribute(file, prefix, u"height", number);
  }
  if (!m_strStruct.IsEmpty())
    WriteAttribute(file, prefix, u"struct", m_strStruct);
}

void CSvgNodeSymbol::Set_struct(const CString &name) {
  m_strStruct = name;
  // During a page load, or without a page, only the name is kept; the value then waits for a later
  // call of CreateStruct.
  CSvgHandler *page = GetSvgHandler();
  if (page != nullptr && !page->GetLoadingStatus())
    CreateStruct();
}

void CSvgNodeSymbol::CreateStruct() {
  if (m_bInterface)
    return;
  // The old value goes first, whatever becomes of the new name. An empty or undeclared name thus
  // leaves value and definition null instead of a value of the former structure.
  FreeValue();
  if (m_strStruct.IsEmpty())
    return;
  StructItem *item = FindProjectStruct(m_strStruct);
  if (item == nullptr) {
    ReportToProject(GetSvgHandler(),
                    Formatted(u"error : No structure information declared. (%s)", m_strStruct));
    return;
  }
  m_pStructItem = item;
  // A structure without members has a definition but no bytes to hold.
  if (item->size <= 0)
    return;
  m_pStructValue = AllocateValueMemory(DEF_STRUCT, item, 1);
  // The definition is taken back as well, so that later calls do not find a structure with members
  // but no memory behind it.
  if (m_pStructValue == nullptr) {
    m_pStructItem = nullptr;
    ReportToProject(
        GetSvgHandler(),
        Formatted(u"error : Could not allocate the structure value. (%s)", m_strStruct));
    return;
  }
  // The initial values come first because they could otherwise overwrite the instance's id.
  // Without a parent there is no id to write, and the "id" and "type" members keep what was
  // declared.
  ApplyStructInitialValues(m_pStructValue, item, 0, item->size);
  if (CSvgNodeBase *parent = GetParent())
    UpdateQmrObjectIdAndType(parent->Get_id());
}

void CSvgNodeSymbol::DeleteStruct() {
  if (!m_bInterface)
    FreeValue();
}

// Offsets are the running sum of member sizes, without padding: members of 4, 20 and 8 bytes start
// at 0, 4 and 24. Names are compared whole, so a dotted path finds nothing inside a nested
// structure. When no member matches, *offset is left as it was.
const StructMemberItem *CSvgNodeSymbol::FindMember(const CString &name, int *offset) const {
  if (m_pStructItem == nullptr)
    return nullptr;
  int at = 0;
  for (const StructMemberItem &member : m_pStructItem->members) {
    if (member.name == name) {
      *offset = at;
      return &member;
    }
    at += member.size;
  }
  return nullptr;
}

bool CSvgNodeSymbol::UpdateQmrObjectIdAndType(const CString &id) {
  if (m_pStructItem == nullptr || m_pStructValue == nullptr)
    return false;
  auto *base = static_cast<unsigned char *>(m_pStructValue);
  int offset = 0;
  for (const StructMemberItem &member : m_pStructItem->members) {
    // Only wide-character arrays take the texts: any other member of these names keeps its
    // value, and nothing is written past the member or the value.
    const bool inside =
        offset >= 0 && member.size > 0 && offset + member.size <= m_pStructItem->size;
    if (inside && IsWideCharCode(member.type)) {
      if (member.name == u"id")
        WriteWideMember(base + offset, member, id);
      else if (member.name == u"type")
        WriteWideMember(base + offset, member, m_pStructItem->name);
    }
    offset += member.size;
  }
  return false;
}

bool CSvgNodeSymbol::SetPointerMember(const CString &name, void *pointer) {
  if (m_pStructItem == nullptr || m_pStructValue == nullptr || m_pStructItem->members.empty())
    return false;
  int offset = 0;
  // The whole pointer has to fit into the value: with 8-byte pointers and a value of 12 bytes,
  // offset 4 is accepted and offset 5 refused.
  if (FindMember(name, &offset) == nullptr || offset + int(sizeof(void *)) > m_pStructItem->size)
    return false;
  // Copied byte by byte because a packed offset need not be aligned for a pointer. Null is stored
  // like any other address, which is how the destructor clears a glued use.
  std::memcpy(static_cast<unsigned char *>(m_pStructValue) + offset, &pointer, sizeof(void *));
  return true;
}

bool CSvgNodeSymbol::SetFromQmrObject(void *pointer) {
  return SetPointerMember(u"*from", pointer);
}

bool CSvgNodeSymbol::SetToQmrObject(void *pointer) {
  return SetPointerMember(u"*to", pointer);
}

CString CSvgNodeSymbol::GetValueByOffset(int offset, int code) {
  if (GetStructPointer() == nullptr || offset < 0 || offset >= m_pStructItem->size)
    return CString();
  return FormatValueAtOffset(m_pStructValue, offset, code);
}

CString CSvgNodeSymbol::GetValueByOffsetFromChar(int offset, int code) {
  if (GetStructPointer() == nullptr || offset < 0 || offset >= m_pStructItem->size)
    return CString();
  // The minimum of 1 keeps the division valid for a code without a size. The count covers the
  // whole elements left in the value: 20 bytes from offset 6 in steps of 2 give 7.
  const int step = std::max(1, GetDataTypeSize(code));
  return CharArrayToText(m_pStructValue, offset, code, (m_pStructItem->size - offset) / step);
}

// A structure member hides a pin or page variable of the same name, since the structure is asked
// first. An empty path succeeds as soon as there is a definition, even when a structure without
// bytes leaves pValue null.
bool CSvgNodeSymbol::GetVariablePointer(const CString &path, VariableStruct *var) {
  if (var == nullptr)
    return false;
  if (m_pStructItem != nullptr) {
    if (path.IsEmpty()) {
      var->type = DEF_STRUCT;
      var->pValue = m_pStructValue;
      var->pStructItem = m_pStructItem;
      return true;
    }
    if (GetStructMemberPointer(m_pStructItem, path, m_pStructValue, m_pStructItem->size, *var) &&
        var->pValue != nullptr)
      return true;
  }
  // Pins and page variables of the symbol, also beside a structure value.
  CSvgNodeBase *node = GetVariableFromMapList(GetVariableBaseName(path));
  if (node == nullptr)
    return false;
  if (node->Get_pg_type() == DEF_NODE_PG_PIN)
    NodeAs<CSvgNodePgPin>(node)->GetVariablePointer(path, var);
  else if (node->Get_pg_type() == DEF_NODE_PG_ATTRIBUTE)
    NodeAs<CSvgNodePgAttribute>(node)->GetVariablePointer(path, var);
  return var->pValue != nullptr;
}

// Goes down one instance per dot. For "a.b.x" the use a is taken from the object map, its symbol
// is asked for "b.x", and the symbol under b looks up "x" among its variables. A path that starts
// with a dot is not split but looked up whole.
CSvgNodeBase *CSvgNodeSymbol::GetPageVariableNode(const CString &path) {
  const int dot = path.Find(u'.');
  if (dot <= 0)
    return GetVariableFromMapList(path);
  CSvgNodeBase *use = GetObjectFromMapList(path.Left(dot));
  if (use == nullptr || use->Get_pg_type() != DEF_NODE_USE)
    return nullptr;
  CSvgNodeBase *child = use->GetFirstChild();
  if (child == nullptr || child->Get_pg_type() != DEF_NODE_SYMBOL)
    return nullptr;
  return NodeAs<CSvgNodeSymbol>(child)->GetPageVariableNode(path.Mid(dot + 1));
}

CString CSvgNodeSymbol::ReportObject(const CString &fallback) {
  CSvgNodeBase *parent = GetParent();
  if (parent == nullptr)
    return CString();
  CString object(u"#");
  object += parent->Get_pg_type() == DEF_NODE_USE ? CString(parent->Get_id()) : fallback;
  return object;
}

bool CSvgNodeSymbol::AddObjectToMapList(const CString &id, CSvgNodeBase *node) {
  if (m_mapObject.count(id) != 0) {
    ReportToProject(GetSvgHandler(), Formatted(u"error : (Symbol) Exist Object Id ; %s", id),
                    ReportObject(id));
    return false;
  }
  m_mapObject.emplace(id, node);
  return true;
}

bool CSvgNodeSymbol::DelObjectFromMapList(const CString &id) {
  if (m_mapObject.erase(id) == 0) {
    ReportToProject(GetSvgHandler(), Formatted(u"error : (Symbol) Not Del Variable : %s", id));
    return false;
  }
  return true;
}

CSvgNodeBase *CSvgNodeSymbol::GetObjectFromMapList(const CString &id) const {
  const auto found = m_mapObject.find(id);
  return found != m_mapObject.end() ? found->second : nullptr;
}

bool CSvgNodeSymbol::AddVariableToMapList(const CString &name, CSvgNodeBase *node) {
  // Null is tested first because the kind is read from the node.
  if (node == nullptr || !IsVariableKind(node->Get_pg_type())) {
    ReportToProject(
        GetSvgHandler(),
        Formatted(u"error : (Symbol)The AddVariableToMapList function has entered a node "
                  u"other than the variable node input.(%s)",
                  name));
    return false;
  }
  if (m_mapVariable.count(name) != 0) {
    ReportToProject(GetSvgHandler(),
                    Formatted(u"error : (Symbol) Exist Map Varialbe Id : %s", name),
                    ReportObject(CString(Get_id())));
    return false;
  }
  m_mapVariable.emplace(name, node);
  return true;
}

// The node serves only for the test of its kind; the entry to erase is found by name alone.
bool CSvgNodeSymbol::DelVariableFromMapList(const CString &name, CSvgNodeBase *node) {
  if (node == nullptr || !IsVariableKind(node->Get_pg_type())) {
    ReportToProject(
        GetSvgHandler(),
        Formatted(u"error : (Symbol) The DelVariableFromMapList function has entered a node "
                  u"other than the variable node input.(%s)",
                  name));
    return false;
  }
  if (m_mapVariable.erase(name) == 0) {
    ReportToProject(GetSvgHandler(), Formatted(u"error : (Symbol) Not Del Variable : %s", name),
                    ReportObject(CString(Get_id())));
    return false;
  }
  return true;
}

CSvgNodeBase *CSvgNodeSymbol::GetVariableFromMapList(const CString &name) const {
  const auto found = m_mapVariable.find(name);
  return found != m_mapVariable.end() ? found->second : nullptr;
}

namespace {

// Entries are compared by address and enter a list once at most, in the order they were added. One
// RemoveListed is therefore enough to forget an item.
template <typename List, typename Item> bool AddUnlisted(List &list, Item *item) {
  if (std::find(list.begin(), list.end(), item) != list.end())
    return false;
  list.push_back(item);
  return true;
}

template <typename List, typename Item> bool RemoveListed(List &list, Item *item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end())
    return false;
  list.erase(found);
  return true;
}

template <typename List, typename Item> bool IsListed(const List &list, Item *item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

bool CSvgNodeSymbol::AddLinkObject(CSvgNodePgLink *link) {
  return AddUnlisted(m_linkList, link);
}

bool CSvgNodeSymbol::DeleteLinkObject(CSvgNodePgLink *link) {
  return RemoveListed(m_linkList, link);
}

// The two texts play no part: the list holds pointers, so an entry stays valid when the names
// around it change.
bool CSvgNodeSymbol::ModifyLinkObject(CSvgNodePgLink *link, const CString &, const CString &) {
  return IsListed(m_linkList, link);
}

bool CSvgNodeSymbol::AddGlueObject(CSvgNodeUse *use) {
  return AddUnlisted(m_glueList, use);
}

bool CSvgNodeSymbol::DeleteGlueObject(CSvgNodeUse *use) {
  return RemoveListed(m_glueList, use);
}

bool CSvgNodeSymbol::ModifyGlueObject(CSvgNodeUse *use, const CString &, const CString &) {
  return IsListed(m_glueList, use);
}

namespace {

constexpr char16_t kNoDefinition[] =
    u"error : There is no definition of the structure in the structure Attribute node. - %s";

} // namespace

// The result is "{}" in two cases: without a definition, which also shows a notice, and silently
// for a definition that has no value in memory.
CString CSvgNodeSymbol::GetStructInitialValue() {
  if (m_pStructItem == nullptr) {
    ShowNotice(Formatted(kNoDefinition, m_strStruct));
    return u"{}";
  }
  return u"{" + GetStructInitial(m_pStructItem, 0) + u"}";
}

CString CSvgNodeSymbol::GetStructInitial(const StructItem *item, int offset) {
  if (GetStructPointer() == nullptr)
    return CString();
  // The size passed is that of the whole value, not of item, because offset counts from the start
  // of the value also for a nested structure.
  return GetStructValueText(m_pStructValue, m_pStructItem->size, item, offset);
}

void CSvgNodeSymbol::SetStructInitialValue(const CString &text) {
  const std::vector<CString> pieces = SplitValueFields(StripValueBraces(text), u",;", true);
  // A text that yields no pieces is dropped before the definition is looked at, so it causes no
  // notice.
  if (pieces.empty())
    return;
  if (m_pStructItem == nullptr) {
    ShowNotice(Formatted(kNoDefinition, m_strStruct));
    return;
  }
  // The position is passed by pointer, so that nested structures continue in the same flat list of
  // pieces where the members before them stopped.
  int index = 0;
  SetStructInitial(m_pStructItem, 0, pieces, &index);
}

void CSvgNodeSymbol::SetStructInitial(const StructItem *item, int offset,
                                      const std::vector<CString> &pieces, int *index) {
  if (GetStructPointer() == nullptr)
    return;
  SetStructValueFields(m_pStructValue, m_pStructItem->size, item, offset, pieces, index);
}

bool CSvgNodeSymbol::SetValueByName(const CString &path, const CString &value, bool report) {
  if (m_pStructItem == nullptr) {
    ReportToProject(GetSvgHandler(), Formatted(u"error : No structure information is assigned.(%s)",
                                               CString(Get_type())));
    return false;
  }
  return SetStructMemberByName(m_pStructItem, path, value, CString(), {}, m_pStructValue,
                               m_pStructItem->size, report);
}

// Touches only page variables whose type has this name, with one warning for each. The symbol's
// own value and definition stay; DeleteStruct is the call that drops those.
void CSvgNodeSymbol::NotifyDeleteStruct(const CString &name) {
  CSvgHandler *page = GetSvgHandler();
  const CString file = page != nullptr ? CString(page->GetRelativeFileName()) : CString();
  const CString object = GetParent() != nullptr ? CString(GetParent()->Get_id()) : CString();
  for (const auto &[key, node] : m_mapVariable) {
    if (node->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE || name != node->Get_type())
      continue;
    auto *variable = NodeAs<CSvgNodePgAttribute>(node);
    variable->SetStructItem(nullptr);
    CString message;
    message.Format(u"warning : Referenced variable found. (%s-%s %s).", file,
                   CString(variable->Get_variable()), name);
    ReportToProject(GetSvgHandler(), message, object);
  }
}

void CSvgNodeSymbol::UpdateInterface(bool on) {
  if (on) {
    // Has to run before the flag is set: with the flag on, FreeValue would take the own value for
    // a borrowed one and never release it.
    FreeValue();
    m_bInterface = true;
    return;
  }
  // CreateStruct below starts with FreeValue, which releases memory when the flag is off. The
  // borrowed pointers must be gone by then, or the source instance's value would be freed. Calling
  // this with false outside interface mode also makes the value anew, which resets it to its
  // initial values.
  if (m_bInterface) {
    // The value belongs to the source instance.
    m_pStructValue = nullptr;
    m_pStructItem = nullptr;
  }
  m_bInterface = false;
  CreateStruct();
}

// The tests all come before the first assignment, so up to there a failure leaves an earlier
// binding as it was.
bool CSvgNodeSymbol::UpdateInterfaceObject(const CString &id) {
  if (!m_bInterface) {
    ReportToProject(GetSvgHandler(), u"error : Interfaces variable is false.");
    return false;
  }
  CString key = id;
  // "#pump" and "pump" name the same object; the lookup takes the id without the sign.
  if (key.Left(1) == u"#")
    key = key.Mid(1);
  CPageProjectServices *project = GetActivePageProject();
  CSvgNodeBase *source = project != nullptr ? project->FindTaskObject(key) : nullptr;
  if (source == nullptr) {
    ReportToProject(GetSvgHandler(),
                    Formatted(u"error : %s - The interface source object does not exist.", key));
    return false;
  }
  CSvgNodeBase *child = source->GetFirstChild();
  if (child == nullptr || child->Get_pg_type() != DEF_NODE_SYMBOL)
    return false;
  auto *symbol = NodeAs<CSvgNodeSymbol>(child);
  // Both instances must come from the symbol of the same id, as their pins are matched by position
  // afterwards.
  if (CString(Get_id()) != symbol->Get_id()) {
    CString message;
    message.Format(u"error : %s, %s - Different types of interfaces.", CString(Get_id()),
                   CString(symbol->Get_id()));
    ReportToProject(GetSvgHandler(), message);
    return false;
  }
  // The address is borrowed once, not followed: when the source makes its value again, this
  // binding has to be repeated.
  m_pStructValue = symbol->GetStructPointer();
  m_pStructItem = symbol->m_pStructItem;
  m_strStruct = symbol->m_strStruct;
  return UpdateInterfaceSubObject(this, symbol);
}

// Walks both lists of children in step and pairs them by position, not by name. A difference in
// kind stops the walk, but pins bound before it stay bound. When one list is longer, its remaining
// children are passed over and the result is still true.
bool CSvgNodeSymbol::UpdateInterfaceSubObject(CSvgNodeBase *node, CSvgNodeBase *source) {
  if (node == nullptr || source == nullptr)
    return false;
  CSvgNodeBase *mine = node->GetFirstChild();
  CSvgNodeBase *theirs = source->GetFirstChild();
  for (; mine != nullptr && theirs != nullptr;
       mine = mine->GetNextSibling(), theirs = theirs->GetNextSibling()) {
    if (mine->Get_pg_type() != theirs->Get_pg_type()) {
      ReportToProject(GetSvgHandler(),
                      Formatted(u"error : %s - Symbol node tree is different.", CString(Get_id())));
      return false;
    }
    if (mine->Get_pg_type() == DEF_NODE_PG_PIN) {
      auto *from = NodeAs<CSvgNodePgPin>(theirs);
      NodeAs<CSvgNodePgPin>(mine)->SetInterface(from->GetVariableType(), from->GetValuePointer(),
                                                from->GetAllocSize(), nullptr);
    }
  }
  return true;
}

bool CSvgNodeSymbol::UpdateInterfaceDevice(CSvgNodeBase *node, const CString &device,
                                           SlaveDeviceStruct *record) {
  if (node == nullptr)
    return false;
  CSvgHandler *page = GetSvgHandler();
  for (CSvgNodeBase *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_PIN) {
      ReportToProject(GetSvgHandler(),
                      Formatted(u"error : %s - Symbol node tree is different.", CString(Get_id())));
      return false;
    }
    auto *pin = NodeAs<CSvgNodePgPin>(child);
    // Device "plc" and a pin variable "run" give the tag "@plc.run".
    const CString tag = u"@" + device + u"." + CString(pin->Get_variable());
    // A new description for each pin, so the memory found for one pin cannot carry over to the
    // next.
    VariableStruct var;
    if (page != nullptr)
      page->GetVariablePointer(this, CString(), tag, &var, true);
    // An unresolved tag costs only this pin: it is reported, the other pins are still bound and
    // the result stays true. A child that is not a pin, in contrast, ends the whole run with
    // false.
    if (var.pValue == nullptr) {
      CString message;
      message.Format(u"error : %s - Interface device variable not find(%s).", CString(Get_id()),
                     tag);
      ReportToProject(GetSvgHandler(), message);
      continue;
    }
    pin->SetInterface(var.type, var.pValue, var.size, record);
  }
  return true;
}

// Looks at direct children only and passes over those that are not pins.
void CSvgNodeSymbol::UpdatePinInterfaceVariable() {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_PIN)
      NodeAs<CSvgNodePgPin>(child)->UpdatePinInterfaceVariable();
}
