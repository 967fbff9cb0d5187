/*
 * Binds the two ends of a link to memory and moves the source's value to the target. Attributes
 * and setters supply ids, parameter paths, objects and pins; a change of object, pin or parameter
 * drops the address found before. UpdateOtherRoad looks up missing addresses through
 * UpdateLinkFrom and UpdateLinkTo, then copies, converts or reports. A target of pointer type is
 * aimed at the source instead, and no value is copied. A link may also own a structure value that
 * other links and glued instances refer to, so the destructor detaches them before freeing it.
 */
#include "sdk/svg/SvgNodePgLink.h"

#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/JsonBuilder.h"
#include "sdk/core/Notice.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructValueText.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// Keeps a pointer at most once in the list, which is why RemoveItem may stop at the first match. A
// duplicate gives false and leaves the list as it was.
template <typename T> bool AddUnique(std::vector<T *> &list, T *item) {
  if (std::find(list.begin(), list.end(), item) != list.end())
    return false;
  list.push_back(item);
  return true;
}

// An absent item gives false and changes nothing, so a link can be asked to drop another without
// first checking that it is listed.
template <typename T> bool RemoveItem(std::vector<T *> &list, T *item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end())
    return false;
  list.erase(found);
  return true;
}

template <typename T> bool Contains(const std::vector<T *> &list, T *item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Member offsets are plain sums of sizes, so a slot may start at 12 where an 8-byte pointer would
// want 16. Copying the bytes avoids a misaligned write.
void StorePointer(unsigned char *at, void *pointer) {
  std::memcpy(at, &pointer, sizeof(pointer));
}

} // namespace

CSvgNodePgLink::CSvgNodePgLink() {
  Set_pg_type(DEF_NODE_PG_LINK);
  Set_pg_nodename(u"pg-link");
}

// Undoes the connections in both directions while the structure value still exists. Restoring the
// reference target comes first, as it needs the target object still attached; then the ends forget
// this link, and the links and instances that refer to it are released. DeleteStruct must stay
// last, because the steps before it may still reach into that memory.
CSvgNodePgLink::~CSvgNodePgLink() {
  RestoreReferenceTarget();
  if (m_pFromPin != nullptr)
    m_pFromPin->DeleteLinkObject(this);
  if (m_pToPin != nullptr)
    m_pToPin->DeleteLinkObject(this);
  // The links of an instance are listed by its symbol child, while a link that serves as an end
  // lists them itself.
  for (CSvgNodeBase *end : {m_pFromObject, m_pToObject}) {
    if (CSvgNodeUse *use = NodeCast<CSvgNodeUse>(end)) {
      if (CSvgNodeSymbol *symbol = use->GetSymbolChild())
        symbol->DeleteLinkObject(this);
    } else if (CSvgNodePgLink *link = NodeCast<CSvgNodePgLink>(end)) {
      link->DeleteLinkObject(this);
    }
  }
  // Links that lead to this one lose that end; nothing of them may point into this value.
  const std::vector<CSvgNodePgLink *> links = m_linkList;
  m_linkList.clear();
  for (CSvgNodePgLink *link : links) {
    bool matched = false;
    // The two tests are separate because one link may both start and end here. SetFromObject can
    // also restore a pointer member inside this link's structure, which therefore has to be alive
    // at this point.
    if (link->m_pFromObject == this) {
      link->SetFromObject(nullptr);
      link->SetFromPin(nullptr);
      matched = true;
    }
    if (link->m_pToObject == this) {
      // Set directly, not through SetToObject: a pointer that the other link aimed lies in this
      // link's structure, which is about to be freed, so there is nothing worth restoring.
      link->m_pToObject = nullptr;
      link->m_pToPin = nullptr;
      link->UnbindTo();
      matched = true;
    }
    if (!matched)
      ShowNotice(u"Missed Link pointer(symbol).");
  }
  // Taken first: ungluing each instance takes it off this list.
  const std::vector<CSvgNodeUse *> glued = std::move(m_glueList);
  m_glueList.clear();
  for (CSvgNodeUse *use : glued) {
    use->SetToLink(nullptr);
    if (CSvgNodeSymbol *symbol = use->GetSymbolChild())
      symbol->SetToQmrObject(nullptr);
  }
  DeleteStruct();
}

namespace {

// Whether text fits an end field of capacity units with its terminator. A cut id or
// parameter would name another object, or none, once saved: a text too long is reported and
// refused.
bool FitsEndField(const CSvgHandler *page, const char16_t *text, std::size_t capacity,
                  const CString &linkId, const char16_t *field) {
  // Null counts as length 0 and is accepted. The comparison is strict to leave room for the
  // terminator: with a capacity of 32, a text of 31 units passes and one of 32 is refused.
  const std::size_t length = text != nullptr ? std::u16string_view(text).size() : 0;
  if (length < capacity)
    return true;
  CString message;
  message.Format(u"error : Link (%s) - The %s is longer than %d characters; it is refused.(%s)",
                 linkId, CString(field), int(capacity - 1), CString(text));
  ReportToProject(page, message, linkId);
  return false;
}

} // namespace

// The attached object's current id replaces the stored text, so a renamed object is saved under
// its new id. An id that does not fit leaves the stored text alone instead of being cut.
char16_t *CSvgNodePgLink::Get_from_id() {
  if (m_pFromObject != nullptr &&
      std::u16string_view(m_pFromObject->Get_id()).size() < std::size(m_szFromId))
    CopyFixedText(m_szFromId, m_pFromObject->Get_id());
  return m_szFromId;
}

// Changes the text only; the attached object and the bound address stay. While an object is
// attached, the next Get_from_id puts that object's id back if it fits. A refused text keeps the
// old id and gives false.
bool CSvgNodePgLink::Set_from_id(const char16_t *text) {
  if (!FitsEndField(GetSvgHandler(), text, std::size(m_szFromId), CString(Get_id()), u"from-id"))
    return false;
  CopyFixedText(m_szFromId, text);
  return true;
}

char16_t *CSvgNodePgLink::Get_to_id() {
  if (m_pToObject != nullptr &&
      std::u16string_view(m_pToObject->Get_id()).size() < std::size(m_szToId))
    CopyFixedText(m_szToId, m_pToObject->Get_id());
  return m_szToId;
}

bool CSvgNodePgLink::Set_to_id(const char16_t *text) {
  if (!FitsEndField(GetSvgHandler(), text, std::size(m_szToId), CString(Get_id()), u"to-id"))
    return false;
  CopyFixedText(m_szToId, text);
  return true;
}

// The bound address belongs to the old path, so it is dropped once the new one is stored, and
// UpdateLinkFrom has to look it up again. A refused text leaves both path and binding untouched.
bool CSvgNodePgLink::Set_param_from(const char16_t *text) {
  if (!FitsEndField(GetSvgHandler(), text, std::size(m_szParamFrom), CString(Get_id()),
                    u"param-from"))
    return false;
  CopyFixedText(m_szParamFrom, text);
  UnbindFrom();
  return true;
}

bool CSvgNodePgLink::Set_param_to(const char16_t *text) {
  if (!FitsEndField(GetSvgHandler(), text, std::size(m_szParamTo), CString(Get_id()), u"param-to"))
    return false;
  // The restore finds the aimed member through m_szParamTo, so it must run while the old path is
  // still there.
  RestoreReferenceTarget();
  CopyFixedText(m_szParamTo, text);
  UnbindTo();
  return true;
}

void CSvgNodePgLink::SetFromObject(CSvgNodeBase *node) {
  m_pFromObject = node;
  UnbindFrom();
}

// The restore works on the object held in m_pToObject, so it has to run before that pointer is
// replaced; afterwards the old target could no longer be reached.
void CSvgNodePgLink::SetToObject(CSvgNodeBase *node) {
  RestoreReferenceTarget();
  m_pToObject = node;
  UnbindTo();
}

void CSvgNodePgLink::SetFromPin(CSvgNodePgPin *pin) {
  m_pFromPin = pin;
  UnbindFrom();
}

void CSvgNodePgLink::SetToPin(CSvgNodePgPin *pin) {
  RestoreReferenceTarget();
  m_pToPin = pin;
  UnbindTo();
  RefreshTargetDevice();
}

// Keeps the target pin as a device pin only if it has both an interface and a slave device. The
// answer is stored so that a pass tests a single pointer, which means this must be called again
// whenever either condition changes on the pin.
void CSvgNodePgLink::RefreshTargetDevice() {
  const bool device =
      m_pToPin != nullptr && m_pToPin->GetInterface() && m_pToPin->GetSlaveDevice() != nullptr;
  m_pDevicePin = device ? m_pToPin : nullptr;
  ForgetRoad();
}

// An ordinary target stays bound; a reference link loses its target address too, through
// RestoreReferenceTarget. Resetting m_lastFailure lets the same kind of fault be reported again
// for the new source.
void CSvgNodePgLink::UnbindFrom() {
  // A target pointer aimed at the old source must not outlive it.
  RestoreReferenceTarget();
  m_pFromAddress = nullptr;
  m_lastFailure = Failure::None;
  ForgetRoad();
}

// Drops the bookkeeping only. When the target lives on, RestoreReferenceTarget has to run first,
// because m_bReference, the sole note that a pointer there was redirected, is cleared here.
void CSvgNodePgLink::UnbindTo() {
  m_pToAddress = nullptr;
  m_bReference = false;
  m_lastFailure = Failure::None;
  ForgetRoad();
}

// A reference link has stored the source's address in a pointer member of the target. That member
// is bound again by its path within the target's own structure, so it no longer depends on the
// source. Links that copy values return at once. Clearing m_pToAddress makes the next pass resolve
// the target afresh.
void CSvgNodePgLink::RestoreReferenceTarget() {
  if (!m_bReference)
    return;
  if (CSvgNodeUse *use = NodeCast<CSvgNodeUse>(m_pToObject)) {
    CSvgNodeSymbol *symbol = use->GetSymbolChild();
    if (symbol != nullptr && symbol->GetStructItem() != nullptr)
      BindPointerMemberByPath(symbol->GetStructPointer(), CString(m_szParamTo),
                              symbol->GetStructItem(), 0);
  } else if (CSvgNodePgLink *link = NodeCast<CSvgNodePgLink>(m_pToObject)) {
    if (link->m_pStructItem != nullptr)
      BindPointerMemberByPath(link->m_pStructValue, CString(m_szParamTo), link->m_pStructItem, 0);
  }
  m_bReference = false;
  m_pToAddress = nullptr;
  ForgetRoad();
}

bool CSvgNodePgLink::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  // From here on the result tells whether the name is known, not whether the text was taken: an
  // end id that is too long is reported by its setter, and this still gives true.
  const CString text(value);
  if (IsAttributeName(name, u"from-id"))
    Set_from_id(text);
  else if (IsAttributeName(name, u"param-from"))
    Set_param_from(text);
  else if (IsAttributeName(name, u"to-id"))
    Set_to_id(text);
  else if (IsAttributeName(name, u"param-to"))
    Set_param_to(text);
  else if (IsAttributeName(name, u"hidden"))
    m_bHidden = text == u"true";
  else if (IsAttributeName(name, u"struct"))
    Set_struct(text);
  else if (IsAttributeName(name, u"value"))
    m_strValue = text;
  else if (IsAttributeName(name, u"from-posx"))
    m_fFromPosX = static_cast<float>(qm::ReadDouble(text));
  else if (IsAttributeName(name, u"from-posy"))
    m_fFromPosY = static_cast<float>(qm::ReadDouble(text));
  else if (IsAttributeName(name, u"to-posx"))
    m_fToPosX = static_cast<float>(qm::ReadDouble(text));
  else if (IsAttributeName(name, u"to-posy"))
    m_fToPosY = static_cast<float>(qm::ReadDouble(text));
  else
    return false;
  return true;
}

// The name is kept even if the project declares no such structure, so SaveAttribute writes it back
// and it is not lost. An empty name just removes the structure.
void CSvgNodePgLink::Set_struct(const CString &name) {
  DeleteStruct();
  m_strStruct = name;
  if (!name.IsEmpty())
    CreateStruct(name);
}

// Expects that no value is held, as it overwrites m_pStructValue; its callers run DeleteStruct
// first. The item is stored only once the allocation has succeeded, so a set m_pStructItem implies
// that there is memory behind it.
void CSvgNodePgLink::CreateStruct(const CString &name) {
  StructItem *item = FindProjectStruct(name);
  if (item == nullptr) {
    ReportUndeclaredStruct(name);
    return;
  }
  m_pStructValue = static_cast<unsigned char *>(AllocateValueMemory(DEF_STRUCT, item, 1));
  if (m_pStructValue == nullptr)
    return;
  m_pStructItem = item;
  ForgetRoad();
  ApplyStructInitialValues(m_pStructValue, item, 0, item->size);
  // Comes after the initial values, which would otherwise overwrite the id and type written here.
  UpdateQmrObjectIdAndType(CString(Get_id()));
}

// The item describes what the memory contains, so it must still be set when the value is freed and
// may be cleared only afterwards.
void CSvgNodePgLink::DeleteStruct() {
  FreeValueMemory(m_pStructValue, DEF_STRUCT, m_pStructItem, 1);
  m_pStructValue = nullptr;
  m_pStructItem = nullptr;
  ForgetRoad();
}

void *CSvgNodePgLink::GetStructPointer() const {
  return m_pStructItem != nullptr ? m_pStructValue : nullptr;
}

// Members lie one behind the other without added padding, so the offset is the sum of the sizes
// before: after members of 4 and 8 bytes the third starts at 12. Without a structure or a match
// the result is -1 and found is not written, so callers test the offset before using the member.
int CSvgNodePgLink::MemberOffset(const char16_t *name, const StructMemberItem **found) const {
  if (m_pStructItem == nullptr || m_pStructValue == nullptr)
    return -1;
  int offset = 0;
  for (const StructMemberItem &member : m_pStructItem->members) {
    if (member.name == name) {
      *found = &member;
      return offset;
    }
    offset += member.size;
  }
  return -1;
}

// Puts the node's id and the structure's name into the members called id and type, if there are
// such. The member is zeroed first so that no rest of a longer text remains: in a member of 64
// bytes, count is 32, and an id of 5 characters fills 10 bytes and leaves 54 at zero. Longer texts
// are cut to the member's own size.
bool CSvgNodePgLink::UpdateQmrObjectIdAndType(const CString &id) {
  if (m_pStructItem == nullptr || m_pStructValue == nullptr)
    return false;
  int offset = 0;
  for (const StructMemberItem &member : m_pStructItem->members) {
    const bool isId = member.name == u"id";
    const bool isType = member.name == u"type";
    // Only a wide-character array can take the text, and only within its own bytes.
    const bool wide = member.type >= DEF_WCHAR_T && member.type <= DEF_UNSIGNED_WCHAR_T &&
                      member.elementSize == 2;
    if ((isId || isType) && wide && offset + member.size <= m_pStructItem->size) {
      const CString &text = isId ? id : m_pStructItem->name;
      const int count = member.size / 2;
      unsigned char *at = m_pStructValue + offset;
      std::memset(at, 0, static_cast<size_t>(count) * 2);
      std::memcpy(at, text.GetString(), static_cast<size_t>(std::min(count, text.GetLength())) * 2);
    }
    offset += member.size;
  }
  return false;
}

// The star is part of the member's name. A structure without such a member, or with one too small
// for a pointer, is left unchanged and the result is false.
bool CSvgNodePgLink::SetFromQmrObject(void *object) {
  const StructMemberItem *member = nullptr;
  const int offset = MemberOffset(u"*from", &member);
  if (offset < 0 || member->size < static_cast<int>(sizeof(void *)))
    return false;
  StorePointer(m_pStructValue + offset, object);
  return true;
}

bool CSvgNodePgLink::SetToQmrObject(void *object) {
  const StructMemberItem *member = nullptr;
  const int offset = MemberOffset(u"*to", &member);
  if (offset < 0 || member->size < static_cast<int>(sizeof(void *)))
    return false;
  StorePointer(m_pStructValue + offset, object);
  return true;
}

// The running offset continues from the outer member. If param_from starts at 16 and holds a
// 4-byte type followed by *param, the code goes to 16 and the address to 20. Either nested member
// may be absent; true means that at least one was written.
bool CSvgNodePgLink::SetParamMember(const char16_t *name, void *address, int code) {
  const StructMemberItem *member = nullptr;
  int offset = MemberOffset(name, &member);
  if (offset < 0 || member->nestedType == nullptr)
    return false;
  bool written = false;
  for (const StructMemberItem &nested : member->nestedType->members) {
    if (offset + nested.size <= m_pStructItem->size) {
      if (nested.name == u"type" && nested.size >= 4) {
        const std::int32_t value = code;
        std::memcpy(m_pStructValue + offset, &value, sizeof(value));
        written = true;
      } else if (nested.name == u"*param" && nested.size >= static_cast<int>(sizeof(void *))) {
        StorePointer(m_pStructValue + offset, address);
        written = true;
      }
    }
    offset += nested.size;
  }
  return written;
}

bool CSvgNodePgLink::SetFromQmrParam(void *address, int code) {
  return SetParamMember(u"param_from", address, code);
}

bool CSvgNodePgLink::SetToQmrParam(void *address, int code) {
  return SetParamMember(u"param_to", address, code);
}

bool CSvgNodePgLink::SetValueByName(const CString &path, const CString &value) {
  if (m_pStructItem == nullptr) {
    CString message;
    message.Format(u"error : No structure information is assigned.(%s)", Get_type());
    ReportToProject(GetSvgHandler(), message);
    return false;
  }
  return SetStructMemberByName(m_pStructItem, path, value, CString(), {}, m_pStructValue,
                               m_pStructItem->size, true);
}

// An empty path stands for the whole structure, described as a single DEF_STRUCT. That is how
// another link with an empty parameter takes this link's complete value as its end.
bool CSvgNodePgLink::GetVariablePointer(const CString &path, VariableStruct *var) {
  if (m_pStructItem == nullptr || var == nullptr)
    return false;
  if (path.IsEmpty()) {
    var->type = DEF_STRUCT;
    var->pValue = m_pStructValue;
    var->pStructItem = m_pStructItem;
    var->size = m_pStructItem->size;
    var->count = 1;
    return true;
  }
  return GetStructMemberPointer(m_pStructItem, path, m_pStructValue, m_pStructItem->size, *var);
}

CString CSvgNodePgLink::GetValueByOffset(int offset, int code) {
  if (GetStructPointer() == nullptr || offset < 0 || offset >= m_pStructItem->size)
    return CString();
  return FormatValueAtOffset(m_pStructValue, offset, code);
}

CString CSvgNodePgLink::GetValueByOffsetFromChar(int offset, int code) {
  if (GetStructPointer() == nullptr || offset < 0 || offset >= m_pStructItem->size)
    return CString();
  // The limit passed on is the number of whole characters left in the structure: with a size of
  // 40, an offset of 8 and 2-byte characters it is 16. A type without a known size gives 0.
  const int size = GetDataTypeSize(code);
  return CharArrayToText(m_pStructValue, offset, code,
                         size > 0 ? (m_pStructItem->size - offset) / size : 0);
}

CString CSvgNodePgLink::GetStructInitial(StructItem *item, int start) {
  return GetStructValueText(GetStructPointer(), m_pStructItem ? m_pStructItem->size : 0, item,
                            start);
}

void CSvgNodePgLink::SetStructInitial(StructItem *item, int start,
                                      const std::vector<CString> &fields, int *next) {
  SetStructValueFields(GetStructPointer(), m_pStructItem ? m_pStructItem->size : 0, item, start,
                       fields, next);
}

CString CSvgNodePgLink::GetStructInitialValue() {
  if (m_pStructItem == nullptr) {
    ShowNoStructDefinition(m_strStruct);
    return u"{}";
  }
  return u"{" + GetStructInitial(m_pStructItem, 0) + u"}";
}

// Applies the text that SetAttribute merely stored, so the structure must exist by the time this
// is called. The braces are removed in m_strValue itself, and an empty text leaves the structure's
// values as they are.
void CSvgNodePgLink::SetStructInitialValue() {
  m_strValue = StripValueBraces(m_strValue);
  if (m_strValue.IsEmpty())
    return;
  const std::vector<CString> fields = SplitValueFields(m_strValue, u",;", true);
  if (m_pStructItem == nullptr) {
    ShowNoStructDefinition(m_strStruct);
    return;
  }
  int next = 0;
  SetStructInitial(m_pStructItem, 0, fields, &next);
}

// Null is an ordinary answer here, for an instance without its symbol, a link without a structure
// or another kind of node. Clone stores it as it comes in the *from and *to members.
void *CSvgNodePgLink::EndStructValue(CSvgNodeBase *node) {
  if (CSvgNodeUse *use = NodeCast<CSvgNodeUse>(node))
    return use->GetSymbolChild() != nullptr ? use->GetSymbolStructValue() : nullptr;
  if (CSvgNodePgLink *link = NodeCast<CSvgNodePgLink>(node))
    return link->GetStructPointer();
  return nullptr;
}

// A pin takes precedence over the object and its parameter path. With a pin the result is true
// even if its address is still null, so the address has to be tested separately, as
// UpdateOtherRoad does.
bool CSvgNodePgLink::ResolveEnd(CSvgNodeBase *node, CSvgNodePgPin *pin, const char16_t *param,
                                End &end) {
  if (pin != nullptr) {
    end.address = pin->GetValuePointer();
    end.type = pin->GetVariableType();
    end.size = pin->GetAllocSize();
    end.count = pin->GetArraySize() < 1 ? 1 : pin->GetArraySize();
    end.item = pin->GetStructItem();
    return true;
  }
  if (node == nullptr)
    return false;
  VariableStruct descriptor;
  if (CSvgNodeUse *use = NodeCast<CSvgNodeUse>(node))
    use->GetVariablePointer(CString(param), &descriptor);
  else if (CSvgNodePgLink *link = NodeCast<CSvgNodePgLink>(node))
    link->GetVariablePointer(CString(param), &descriptor);
  if (descriptor.pValue == nullptr)
    return false;
  end.address = descriptor.pValue;
  end.type = descriptor.type;
  end.size = descriptor.size;
  // An array member counts its elements, as far as its bytes hold them.
  const int element = GetDataTypeSize(descriptor.type);
  // The declared count is limited by the bytes available: 10 elements of 4 bytes in a member of 24
  // bytes count as 6. The result never drops below 1.
  end.count = std::max(descriptor.count, 1);
  if (element > 0 && descriptor.size > 0)
    end.count = std::max(std::min(end.count, descriptor.size / element), 1);
  end.item = descriptor.pStructItem;
  return true;
}

// Nothing is assigned until the end is resolved, so a failure keeps the earlier binding.
bool CSvgNodePgLink::UpdateLinkFrom() {
  End end;
  if (!ResolveEnd(m_pFromObject, m_pFromPin, m_szParamFrom, end))
    return false;
  ForgetRoad();
  m_pFromAddress = end.address;
  m_nFromType = end.type;
  m_nFromSize = end.size;
  m_nFromCount = end.count;
  m_pFromItem = end.item;
  // For an end given by object and parameter, the address and type are also recorded in this
  // link's own structure, if it has a param_from member; a pin end is not recorded there.
  if (m_pFromPin == nullptr)
    SetFromQmrParam(end.address, end.type);
  return true;
}

// The checks come before the first assignment to the target's fields, so a refused pointer target
// keeps its earlier state. A pointer target depends on the source, which is why this may bind the
// source as well.
bool CSvgNodePgLink::UpdateLinkTo() {
  End end;
  if (!ResolveEnd(m_pToObject, m_pToPin, m_szParamTo, end))
    return false;
  if (IsPointerDataType(end.type)) {
    // A pointer member is aimed only at a bound source, never at nothing.
    if (m_pFromAddress == nullptr && !UpdateLinkFrom())
      return false;
    if (m_pFromAddress == nullptr || end.size < static_cast<int>(sizeof(void *)))
      return false;
  }
  ForgetRoad();
  m_pToAddress = end.address;
  m_nToType = end.type;
  m_nToSize = end.size;
  m_nToCount = end.count;
  m_pToItem = end.item;
  if (m_pToPin == nullptr)
    SetToQmrParam(end.address, end.type);
  // The pointer is written once, and from then on UpdateOtherRoad returns early for this link.
  // Whoever changes an end later must go through RestoreReferenceTarget, which relies on this
  // flag.
  m_bReference = IsPointerDataType(end.type);
  if (m_bReference)
    StorePointer(static_cast<unsigned char *>(m_pToAddress), m_pFromAddress);
  return true;
}

void CSvgNodePgLink::Report(Failure failure, const CString &message) {
  // Reported once per condition: the pass runs every 33 ms and must not flood the host.
  if (m_lastFailure == failure)
    return;
  m_lastFailure = failure;
  ReportToProject(GetSvgHandler(), message, CString(Get_id()));
}

// Keeps raw addresses, the element count and the conversion for repeating the move, without
// checking them. They hold only as long as the binding does, which is why the code that changes a
// binding calls ForgetRoad.
void CSvgNodePgLink::Compile(Road road, const unsigned char *from, unsigned char *to) {
  CompiledTransfer &pass = *m_pass;
  pass.road = road;
  pass.count = m_nFromCount;
  pass.from = from;
  pass.to = to;
  pass.conversion = m_conversion;
}

// Performs one complete pass, with all checks. Links that own a structure or aim a pointer have no
// value to move and succeed at once. A missing address is looked up on each call, so an end that
// becomes available later is picked up then. False means that an end has no address yet or that
// sizes or types do not agree.
bool CSvgNodePgLink::UpdateOtherRoad() {
  if (m_bReference || m_pStructItem != nullptr)
    return true;
  if (m_pFromAddress == nullptr)
    UpdateLinkFrom();
  if (m_pToAddress == nullptr)
    UpdateLinkTo();
  if (m_pFromAddress == nullptr || m_pToAddress == nullptr)
    return false;
  // Tested a second time because UpdateLinkTo may just have turned this into a reference link; a
  // copy now would overwrite the pointer it has stored.
  if (m_bReference)
    return true;
  const auto *from = static_cast<const unsigned char *>(m_pFromAddress);
  auto *to = static_cast<unsigned char *>(m_pToAddress);
  Road road = Road::Bind;
  if (m_nFromType == m_nToType) {
    if (m_nFromType == DEF_STRING) {
      // Both sides must hold all the string slots: three slots of 8 bytes need at least 24 bytes
      // in the source and in the target. The product is taken in 64 bits so that a large count
      // cannot overflow.
      if (m_nFromCount == m_nToCount && m_nFromCount > 0 &&
          std::int64_t(m_nFromCount) * std::int64_t(sizeof(CString)) <=
              std::min(m_nFromSize, m_nToSize))
        CopyStrings(from, to);
    } else if (m_nFromSize != m_nToSize) {
      ReportSizeMismatch();
      return false;
    } else if (from != to) {
      // The loop also covers arrays: with an item of 24 bytes and a target of 72, it copies at 0,
      // 24 and 48.
      if (m_nFromType == DEF_STRUCT && m_pFromItem != nullptr && m_pFromItem == m_pToItem &&
          m_pFromItem->size > 0) {
        // Structure values hold text objects: copied member by member, never as bytes.
        for (int at = 0; at + m_pFromItem->size <= m_nToSize; at += m_pFromItem->size)
          CopyStructMemory(to, from, m_pFromItem, at);
      } else if (m_nToSize == 4) {
        // A scalar of the common sizes copies without the call of a copy of any length.
        std::memcpy(to, from, 4);
        road = Road::Copy4;
      } else if (m_nToSize == 8) {
        std::memcpy(to, from, 8);
        road = Road::Copy8;
      } else {
        // The sizes are equal here, so the target's size fits the source as well. The road stays
        // Bind, and nothing is compiled for these sizes.
        std::memcpy(to, from, static_cast<size_t>(m_nToSize));
      }
    }
  } else if (m_nFromType == DEF_STRING || m_nFromType == DEF_STRUCT) {
    // Only the source's type decides this: a number going to a string target is not refused here.
    ReportTypeMismatch();
    return false;
  } else if (m_nFromCount == m_nToCount && m_nFromType != -1 && m_nToType != -1) {
    // The conversion and element sizes depend on the two types alone, so they are worked out again
    // only when the pair changes, not on each pass.
    if (m_nConvertedFrom != m_nFromType || m_nConvertedTo != m_nToType) {
      m_conversion = IntegerConversion(m_nFromType, m_nToType);
      m_nConvertedFrom = m_nFromType;
      m_nConvertedTo = m_nToType;
      m_nFromElement = GetDataTypeSize(m_nFromType);
      m_nToElement = GetDataTypeSize(m_nToType);
    }
    const int fromElement = m_nFromElement;
    const int toElement = m_nToElement;
    // Each side has to hold its elements in full: 6 elements of 4 bytes need 24. Otherwise nothing
    // is written.
    if (fromElement > 0 && toElement > 0 &&
        std::int64_t(m_nFromCount) * fromElement <= m_nFromSize &&
        std::int64_t(m_nToCount) * toElement <= m_nToSize) {
      // Integers convert directly; the other pairs keep the conversion through the text.
      if (m_conversion.IsValid()) {
        m_conversion.Apply(from, to, m_nFromCount);
        road = Road::Convert;
      } else {
        ConvertThroughText(from, to);
      }
    }
  }
  // Reaching this point ends the earlier fault, so that Report speaks up again if the same one
  // comes back.
  if (m_lastFailure != Failure::None)
    m_lastFailure = Failure::None;
  // A target with a device is sent every value, which the compiled roads do not.
  if (m_pDevicePin != nullptr)
    SendToDevice();
  else if (road != Road::Bind)
    Compile(road, from, to);
  return true;
}

// The rarer roads of a pass live apart, so that the copies and conversions of the common one
// need no room for texts.
void CSvgNodePgLink::CopyStrings(const unsigned char *from, unsigned char *to) {
  // String objects own their text, so each slot is assigned through the slot functions, not copied
  // as bytes. The caller has already checked that the slots fit on both sides.
  for (int i = 0; i < m_nFromCount; ++i)
    SetStringSlot(to + i * sizeof(CString), GetStringSlot(from + i * sizeof(CString)));
}

// Writes each source element as text and parses that into the element with the same index. The
// caller has made sure that both counts are equal, so m_nToCount as the single dimension covers
// every index used.
void CSvgNodePgLink::ConvertThroughText(const unsigned char *from, unsigned char *to) {
  const std::vector<int> dims = {m_nToCount};
  for (int i = 0; i < m_nFromCount; ++i)
    ParseElementValue(to, m_nToType, FormatElementValue(from, m_nFromType, i), i, dims);
}

void CSvgNodePgLink::ReportSizeMismatch() {
  CString message;
  message.Format(u"error : %s.%s -> %s.%s Allocation size is not equal.", Get_from_id(),
                 m_szParamFrom, Get_to_id(), m_szParamTo);
  Report(Failure::Size, message);
}

// Called only for a string or structure source. Each has its own failure code, so a change from
// one fault to the other is still reported.
void CSvgNodePgLink::ReportTypeMismatch() {
  CString message;
  message.Format(
      m_nFromType == DEF_STRING
          ? u"error : %s %s.%s -> %s %s.%s Types of different string can not assign values."
          : u"error : %s %s.%s -> %s %s.%s Types of different structures can not assign "
            u"values.",
      DataTypeCodeToName(m_nFromType), Get_from_id(), m_szParamFrom, DataTypeCodeToName(m_nToType),
      Get_to_id(), m_szParamTo);
  Report(m_nFromType == DEF_STRING ? Failure::StringType : Failure::StructType, message);
}

// Runs after the move and reads the value back from the pin, so the device gets it in the target's
// form, not the source's. It needs m_pDevicePin, which RefreshTargetDevice sets only for a pin
// that has a slave device.
void CSvgNodePgLink::SendToDevice() {
  CJsonBuilder json;
  json.AddValue(u"VARIABLE", CString(m_pDevicePin->Get_variable()));
  json.AddValue(u"SETVALUE", CString(m_pDevicePin->GetValue(0)));
  AddLinkValueSample(m_pDevicePin->GetSlaveDevice(), json.GetJson());
}

bool CSvgNodePgLink::AddLinkObject(CSvgNodePgLink *link) {
  return AddUnique(m_linkList, link);
}

bool CSvgNodePgLink::DeleteLinkObject(CSvgNodePgLink *link) {
  return RemoveItem(m_linkList, link);
}

// The list holds pointers, not ids, so the text is ignored and there is nothing to update; the
// result only says whether the link is listed.
bool CSvgNodePgLink::ModifyLinkObject(CSvgNodePgLink *link, const CString &) {
  return Contains(m_linkList, link);
}

bool CSvgNodePgLink::AddGlueObject(CSvgNodeUse *use) {
  return AddUnique(m_glueList, use);
}

bool CSvgNodePgLink::DeleteGlueObject(CSvgNodeUse *use) {
  return RemoveItem(m_glueList, use);
}

bool CSvgNodePgLink::ModifyGlueObject(CSvgNodeUse *use, const CString &, const CString &) {
  return Contains(m_glueList, use);
}

// Takes over the description and the structure's values, but not the ends themselves: this link
// keeps its own objects and pins, and only the ids come across as text. A source that is not a
// link gives the base's part alone.
void CSvgNodePgLink::Clone(CSvgNodeBase *node) {
  CSvgNodeBase::Clone(node);
  auto *source = dynamic_cast<CSvgNodePgLink *>(node);
  if (source == nullptr)
    return;
  Set_from_id(source->Get_from_id());
  CopyFixedText(m_szParamFrom, source->m_szParamFrom);
  Set_to_id(source->Get_to_id());
  CopyFixedText(m_szParamTo, source->m_szParamTo);
  m_bHidden = source->m_bHidden;
  m_strValue = source->m_strValue;
  m_fFromPosX = source->m_fFromPosX;
  m_fFromPosY = source->m_fFromPosY;
  m_fToPosX = source->m_fToPosX;
  m_fToPosY = source->m_fToPosY;
  DeleteStruct();
  m_strStruct = source->m_strStruct;
  UnbindFrom();
  UnbindTo();
  if (!m_strStruct.IsEmpty())
    CreateStruct(m_strStruct);
  if (m_pStructItem != nullptr) {
    // Values are copied only between structures of the very same StructItem, since the copy
    // follows that item's layout on both sides.
    void *sourceValue = source->GetStructPointer();
    if (m_pStructItem->size > 0 && m_pStructValue != nullptr && sourceValue != nullptr &&
        source->m_pStructItem == m_pStructItem) {
      CopyStructMemory(m_pStructValue, sourceValue, m_pStructItem, 0);
      // The copied value may have brought along the source's end pointers, so both are written
      // anew. This link's own ends are preferred, and the source's serve as long as none is
      // attached here.
      SetFromQmrObject(EndStructValue(m_pFromObject ? m_pFromObject : source->m_pFromObject));
      SetToQmrObject(EndStructValue(m_pToObject ? m_pToObject : source->m_pToObject));
      // The structure was allocated anew above, so links that start or end here, and the symbols
      // of glued instances, still hold the old address and are given the new one.
      for (CSvgNodePgLink *link : m_linkList) {
        if (link->m_pFromObject == this)
          link->SetFromQmrObject(m_pStructValue);
        if (link->m_pToObject == this)
          link->SetToQmrObject(m_pStructValue);
      }
      for (CSvgNodeUse *use : m_glueList)
        if (use->GetToLink() == this)
          if (CSvgNodeSymbol *symbol = use->GetSymbolChild())
            symbol->SetToQmrObject(m_pStructValue);
    } else {
      CString message;
      message.Format(
          u"error : Link node in Clone function Memory size information is different. (%s)",
          source->m_strStruct);
      ReportToProject(GetSvgHandler(), message);
    }
  }
  // Comes last because binding also records addresses and types in the structure, where the copied
  // values would otherwise replace them.
  UpdateLinkFrom();
  UpdateLinkTo();
}

void CSvgNodePgLink::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeBase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"from-id", CString(Get_from_id()));
  WriteAttribute(file, prefix, u"param-from", CString(m_szParamFrom));
  WriteAttribute(file, prefix, u"to-id", CString(Get_to_id()));
  WriteAttribute(file, prefix, u"param-to", CString(m_szParamTo));
  if (!m_strStruct.IsEmpty())
    WriteAttribute(file, prefix, u"struct", m_strStruct);
  if (m_bHidden)
    WriteAttribute(file, prefix, u"hidden", u"true");
  // The value is read from the structure's memory and not from m_strValue, so changes made since
  // loading are saved.
  if (m_pStructItem != nullptr)
    WriteAttribute(file, prefix, u"value", GetStructInitialValue());
  // The positions are written as a group: one coordinate other than 0 brings out all four, and
  // four zeros bring out none. The format gives six decimals, so 12.5 is saved as 12.500000.
  if (m_fFromPosX != 0 || m_fFromPosY != 0 || m_fToPosX != 0 || m_fToPosY != 0) {
    CString number;
    const std::pair<const char16_t *, float> positions[] = {{u"from-posx", m_fFromPosX},
                                                            {u"from-posy", m_fFromPosY},
                                                            {u"to-posx", m_fToPosX},
                                                            {u"to-posy", m_fToPosY}};
    for (const auto &[name, value] : positions) {
      number.Format(u"%f", static_cast<double>(value));
      WriteAttribute(file, prefix, name, number);
    }
  }
}

// Writes the ends and the hidden mark as SaveAttribute does, but leaves out the structure's name
// and value and the positions.
void CSvgNodePgLink::WebAttributeSave(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeBase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"from-id", CString(Get_from_id()));
  WriteAttribute(file, prefix, u"param-from", CString(m_szParamFrom));
  WriteAttribute(file, prefix, u"to-id", CString(Get_to_id()));
  WriteAttribute(file, prefix, u"param-to", CString(m_szParamTo));
  if (m_bHidden)
    WriteAttribute(file, prefix, u"hidden", u"true");
}

// Looks at the first child only, so a link behind another child is not found. The type codes are
// tested before NodeAs is applied, and a null node, another node type or a polyline without
// children gives null.
CSvgNodePgLink *GetLineLink(CSvgNodeBase *node) {
  if (node == nullptr || node->Get_pg_type() != DEF_NODE_POLYLINE)
    return nullptr;
  CSvgNodeBase *child = node->GetFirstChild();
  if (child == nullptr || child->Get_pg_type() != DEF_NODE_PG_LINK)
    return nullptr;
  return NodeAs<CSvgNodePgLink>(child);
}
