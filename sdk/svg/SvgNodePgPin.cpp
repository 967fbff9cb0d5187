/*
 * Holds the typed value behind a pin of an SVG page and keeps the links attached to it in step
 * with that value. The setters record name, type, dimensions and initial text; CreateVariable then
 * makes the memory and applies the text. A pin named with a leading # owns no memory:
 * UpdatePinInterfaceVariable finds the variable in the parent symbol and SetInterface borrows its
 * address. m_bInterface separates the two cases and decides whether memory is freed or just
 * forgotten. Reshaping and cloning call DeleteVariable before they change the shape, because it
 * works on the old state. Raw memory is checked against m_nAllocSize before CopyWholeValue takes
 * it in.
 */
#include "sdk/svg/SvgNodePgPin.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/Notice.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/SlaveDeviceStruct.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructValueText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr char16_t kAutoOnly[] =
    u"error : SetReShapeValue function. this function only auto flag true";

// Codes whose value memory a pin makes: the table's sized types, strings and structures.
bool IsCreatableCode(int code) {
  // CreateVariable has already dealt with structures, 6, 7 and codes above 26 when it asks, so
  // there this test filters out the codes below DEF_INT, such as the -1 of an unknown type.
  return code >= DEF_INT && code <= 26 && code != 6 && code != 7;
}

// Copies one instance of item from memory a task module or host handed in: a string slot of
// the source is read as a pointer to NUL-terminated UTF-16 (which a text object's slot also
// is) and assigned, every other byte is copied.
void CopyForeignInstance(unsigned char *dest, const unsigned char *source, const StructItem &item,
                         std::int64_t start, int depth) {
  // Bounds the recursion in case a structure contains itself; levels deeper than 32 leave the
  // destination bytes as they were.
  if (depth > 32)
    return;
  // Members lie one after another, and member.size covers all elements of a member. With sizes 4,
  // 8 and 2 the members begin at start, start + 4 and start + 12.
  std::int64_t offset = start;
  for (const StructMemberItem &member : item.members) {
    const int elements = MultiplyDimensions(member.dimensions);
    // A structure member with no nested layout falls through to the plain byte copy at the end of
    // the chain.
    if (member.type == DEF_STRUCT && member.nestedType != nullptr) {
      for (int k = 0; k < elements; ++k)
        CopyForeignInstance(dest, source, *member.nestedType,
                            offset + std::int64_t(k) * member.elementSize, depth + 1);
    } else if (member.type == DEF_STRING && member.elementSize == sizeof(CString)) {
      for (int k = 0; k < elements; ++k) {
        const std::int64_t at = offset + std::int64_t(k) * member.elementSize;
        const char16_t *text = nullptr;
        // The pointer is read with memcpy because nothing guarantees that the slot is aligned
        // inside a block of foreign memory.
        std::memcpy(&text, source + at, sizeof(text));
        // Assigning through the slot leaves the destination with its own text. Copying the pointer
        // bytes would overwrite the text object already living there.
        SetStringSlot(dest + at, CString(text));
      }
    } else if (member.size > 0) {
      std::memcpy(dest + offset, source + offset, static_cast<size_t>(member.size));
    }
    offset += member.size;
  }
}

// The bytes of one element of a type name: the registry's size for a structure; 0 when the
// name names nothing.
int TypeElementSize(const CString &typeName, StructItem **item) {
  *item = nullptr;
  if (DataTypeNameToCode(typeName) == DEF_STRUCT) {
    *item = FindProjectStruct(typeName);
    return *item != nullptr ? (*item)->size : 0;
  }
  // A negative size becomes 0, so callers have a single value to test for an unusable type.
  return std::max(GetDataTypeSize(DataTypeNameToCode(typeName)), 0);
}

} // namespace

CSvgNodePgPin::CSvgNodePgPin() : CValueNodeData(0, 1) {
  Set_pg_type(DEF_NODE_PG_PIN);
  Set_pg_nodename(SharedText<u"pg-pin">());
  // The running number behind the default names STATIC_1, STATIC_2, ...; pages are made on
  // more than one thread.
  static std::atomic<int> pinCounter = 0;
  // fetch_add returns the number before the increase, so the first pin gets 0 + 1, STATIC_1, and
  // two threads cannot draw the same number.
  m_strVariable.Format(u"STATIC_%d", pinCounter.fetch_add(1) + 1);
  CopyFixedText(m_szPinType, u"input");
}

CSvgNodePgPin::~CSvgNodePgPin() {
  // The links are not deleted here; they just lose their pointers to this pin. Both ends are
  // tested separately because one link may start and end at the same pin.
  for (CSvgNodePgLink *link : m_linkList) {
    bool matched = false;
    if (link->GetFromPin() == this) {
      link->SetFromPin(nullptr);
      link->SetFromObject(nullptr);
      matched = true;
    }
    if (link->GetToPin() == this) {
      link->SetToPin(nullptr);
      link->SetToObject(nullptr);
      matched = true;
    }
    if (!matched)
      ShowNotice(u"Missed Link pointer(pin).");
  }
  m_linkList.clear();
  // The value of an interface pin belongs to the variable it refers to, so it must not be freed
  // with the pin.
  if (!m_bInterface)
    FreeValue();
}

void CSvgNodePgPin::Set_type(const char16_t *text) {
  CSvgNodeBase::Set_type(text);
  // A pin without a type is an int pin, and it is saved with an empty type: read back, the
  // empty text must give the same pin, not a structure of no name.
  const CString name(text);
  // The code is derived from the name here, but CreateVariable is not called. Whoever changes the
  // type of a pin that has a value must delete the value first and create it again afterwards, as
  // SetReShapeValue does.
  m_nVariableType = name.IsEmpty() ? DEF_INT : DataTypeNameToCode(name);
  LayoutChanged();
}

void CSvgNodePgPin::Set_desc(const char16_t *text) {
  CopyFixedText(m_szDesc, text);
}

void CSvgNodePgPin::Set_pin_type(const char16_t *text) {
  CopyFixedText(m_szPinType, text);
}

void CSvgNodePgPin::Set_variable(const char16_t *text) {
  const int count = SplitVariableText(CString(text), m_strVariable, m_strArrayDimension, m_vDims);
  // A negative count from the split is stored as 1, a single value.
  SetArraySize(count < 0 ? 1 : count);
  CSvgHandler *handler = GetSvgHandler();
  if (handler != nullptr && m_strVariable.GetAt(0) == u'#') {
    m_bInterface = true;
    DeviceChanged();
    // While a page is read, the page binds its reference pins once everything is there.
    if (!handler->GetLoadingStatus())
      UpdatePinInterfaceVariable();
  }
}

bool CSvgNodePgPin::SetAttribute(const char16_t *name, const char16_t *value) {
  // The base node is asked first, then the display settings, then the pin's own names; the first
  // one to accept the attribute ends the search. False means that none of them knows the name.
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const CString text(value);
  if (m_display.SetAttribute(name, text))
    return true;
  if (IsAttributeName(name, u"variable") || IsAttributeName(name, u"name")) {
    Set_variable(text);
  } else if (IsAttributeName(name, u"desc")) {
    Set_desc(text);
  } else if (IsAttributeName(name, u"pin-type")) {
    Set_pin_type(text);
  } else if (IsAttributeName(name, u"initial") || IsAttributeName(name, u"default-value")) {
    // The text is just stored. It reaches the value when CreateVariable runs, so attributes may
    // come in any order before that call.
    m_strInitial = text;
  } else if (IsAttributeName(name, u"var-type")) {
    Set_type(text);
  } else if (IsAttributeName(name, u"auto")) {
    // The comparison is exact: a spelling such as True or yes switches the flag off.
    m_bAuto = text == u"true" || text == u"TRUE" || text == u"1";
  } else if (IsAttributeName(name, u"auto-interface")) {
    m_strAutoInterface = text;
  } else if (IsAttributeName(name, u"auto-datatype")) {
    m_strAutoDatatype = text;
  } else {
    return false;
  }
  return true;
}

void CSvgNodePgPin::CreateVariable() {
  DeleteVariable();
  // An interface pin leaves here with a null value; its address comes from
  // UpdatePinInterfaceVariable, which therefore has to run after this method, as in Clone.
  if (m_bInterface)
    return;
  // A size of 0 stands for a single value, so one element is still made.
  const int count = m_nArraySize < 1 ? 1 : m_nArraySize;
  const int code = m_nVariableType;
  if (code == DEF_STRUCT) {
    // The saved value of the structure, so that a page read back holds what it was saved with.
    if (CreateStructValue(CString(Get_type()), count) && !m_strInitial.IsEmpty())
      SetInitialValue(CString(m_strInitial));
    return;
  }
  if (code == 6 || code == 7 || code > 26) {
    ShowNotice(
        u"CSvgNodePgPin::CreateVariable() : Request to create variable of unknown parameter");
    return;
  }
  if (IsCreatableCode(code))
    AllocateValue(code, nullptr, count);
  // A copy is passed because SetInitialValue takes a reference and assigns m_strInitial itself.
  SetInitialValue(CString(m_strInitial));
}

void CSvgNodePgPin::DeleteVariable() {
  // Links bound to this value would keep its address: setting the pin again unbinds their end,
  // and their next pass binds to whatever value the pin holds then.
  for (CSvgNodePgLink *link : m_linkList) {
    if (link->GetFromPin() == this)
      link->SetFromPin(this);
    if (link->GetToPin() == this)
      link->SetToPin(this);
  }
  // Borrowed memory is forgotten, not freed. The flag must therefore still describe the current
  // value when this method is called.
  if (m_bInterface) {
    m_pValue = nullptr;
    SetAllocSize(0);
    return;
  }
  if (m_pValue != nullptr) {
    if (m_nVariableType == -1) {
      ShowNotice(u"Unknown variable type delete requested.");
      return;
    }
    FreeValue();
  }
  m_pStructItem = nullptr;
  SetAllocSize(0);
}

void CSvgNodePgPin::SetInitialValue(const CString &text) {
  m_strInitial = ApplyInitialText(text, CString(Get_type()), m_strVariable);
}

// Copies count elements of size bytes over the current value. There is no bounds check here:
// callers must have made sure that m_pValue is not null and that count * size equals m_nAllocSize.
void CSvgNodePgPin::CopyWholeValue(const void *memory, int count, int size) {
  if (m_nVariableType == DEF_STRING) {
    // For strings the source is an array of pointers to UTF-16 text, one for each element, and
    // each text is assigned to its slot.
    const auto *texts = static_cast<const char16_t *const *>(memory);
    for (int i = 0; i < count; ++i)
      SetStringSlot(static_cast<unsigned char *>(m_pValue) + std::int64_t(i) * sizeof(CString),
                    CString(texts[i]));
  } else if (m_nVariableType == DEF_STRUCT && m_pStructItem != nullptr) {
    // Instance i starts at i * size: with a 24-byte structure the instances begin at 0, 24 and 48.
    // Going through the layout keeps string members from being copied as raw bytes.
    for (int i = 0; i < count; ++i)
      CopyForeignInstance(static_cast<unsigned char *>(m_pValue),
                          static_cast<const unsigned char *>(memory), *m_pStructItem,
                          std::int64_t(i) * m_pStructItem->size, 0);
  } else {
    std::memcpy(m_pValue, memory, static_cast<size_t>(count) * static_cast<size_t>(size));
  }
}

void CSvgNodePgPin::SetInitialValue(const void *memory, const CString &typeName, int count) {
  // This overload never reshapes the pin. The type name must equal the pin's own text exactly, and
  // a value must already exist.
  if (typeName != CString(Get_type()) || m_pValue == nullptr) {
    ReportToProject(
        GetSvgHandler(),
        u"error : The type of pin variable is different from the type of data to be initialized.");
    return;
  }
  StructItem *item = nullptr;
  const int size = TypeElementSize(typeName, &item);
  CString message;
  if (size == 0) {
    message.Format(u"error : Pin memory size is zero. (%s)", typeName);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  // The product is formed in 64 bits so that a large count cannot wrap round to a matching size.
  // Three elements of 4 bytes are accepted when the pin holds exactly 12 bytes.
  if (memory == nullptr || std::int64_t(count) * size != m_nAllocSize) {
    message.Format(u"error : The memory size of the pin is different. (%s)", typeName);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  CopyWholeValue(memory, count, size);
}

CString CSvgNodePgPin::GetStructInitialValue() {
  return Block().StructInitialText(m_pStructItem, m_strVariable, true);
}

void CSvgNodePgPin::SetValueByMemcpy(const void *memory, int byteCount) {
  if (byteCount != m_nAllocSize) {
    ReportToProject(GetSvgHandler(), u"error : Value memory size is different.");
    return;
  }
  if (m_pValue == nullptr || m_nVariableType == -1) {
    ReportToProject(GetSvgHandler(), u"error : data type information.");
    return;
  }
  // A null source is ignored without a report and the value stays as it was, unlike the two
  // failures above.
  if (memory == nullptr)
    return;
  const int size = m_nVariableType == DEF_STRUCT && m_pStructItem != nullptr
                       ? m_pStructItem->size
                       : Block().ElementSize();
  // The test also guards the division. With 40 bytes and 8-byte elements, 5 elements are copied.
  if (size > 0)
    CopyWholeValue(memory, byteCount / size, size);
}

bool CSvgNodePgPin::SetValueByName(const CString &path, const CString &value, bool report) {
  if (m_nVariableType == DEF_STRUCT)
    return Block().SetStructMember(m_pStructItem, Get_type(), m_strVariable, path, value, report);
  return Block().SetByPath(path, value);
}

// Walks the declaration nodes below the pin to find the member a dotted path names. The pin's
// first child is the structure declaration, its children are the members, and a member that is
// itself a structure carries its own declaration as first child.
bool CSvgNodePgPin::GetStructPointerAndType(const CString &path, VariableStruct *var) {
  if (var == nullptr || GetFirstChild() == nullptr)
    return false;
  CSvgNodeBase *current = this;
  CSvgNodePgAttribute *matched = nullptr;
  int pos = 0;
  // The first piece is read and dropped, as the search starts at this pin. For A.B.C, B is looked
  // for in the pin's declaration and C in the declaration under B.
  path.Tokenize(u".", pos);
  for (CString piece = path.Tokenize(u".", pos); pos >= 0; piece = path.Tokenize(u".", pos)) {
    CSvgNodeBase *declaration = current->GetFirstChild();
    if (declaration == nullptr || declaration->Get_pg_type() != DEF_NODE_PG_STRUCT)
      return false;
    for (CSvgNodeBase *child = declaration->GetFirstChild(); child;
         child = child->GetNextSibling()) {
      // A child of another kind ends the whole lookup if it comes before the wanted member.
      if (child->Get_pg_type() != DEF_NODE_PG_ATTRIBUTE)
        return false;
      auto *member = NodeAs<CSvgNodePgAttribute>(child);
      if (piece == CString(member->Get_variable())) {
        current = member;
        matched = member;
        break;
      }
    }
  }
  // The path has to end at a member that is not a structure. On success just the address and the
  // type code are filled in; the other fields of var keep what the caller put there.
  if (matched != nullptr && matched->GetVariableType() != DEF_STRUCT) {
    var->pValue = matched->GetValuePointer();
    var->type = matched->GetVariableType();
    return true;
  }
  CString message;
  message.Format(u"error : %s : Global Variable need append parameter.", path);
  ShowNotice(message);
  return false;
}

void CSvgNodePgPin::SetInterface(int code, void *memory, int size, SlaveDeviceStruct *device) {
  // Must come before the flag is set: while the flag is clear, memory the pin owns is freed here,
  // whereas afterwards the pointer would merely be dropped.
  DeleteVariable();
  m_bInterface = true;
  m_nVariableType = code;
  m_pValue = memory;
  SetAllocSize(size);
  m_pSlaveDevice = device;
  m_strSlaveDeviceKey = device != nullptr ? device->key : CString();
  // The base setter stores the name alone. The pin's own Set_type would derive m_nVariableType
  // again from the text and announce a layout change.
  CSvgNodeBase::Set_type(DataTypeCodeToName(code));
  DeviceChanged();
}

void CSvgNodePgPin::DeviceChanged() {
  // Links that merely start at this pin are skipped, since the refresh concerns the device at a
  // link's target.
  for (CSvgNodePgLink *link : m_linkList)
    if (link->GetToPin() == this)
      link->RefreshTargetDevice();
}

CString CSvgNodePgPin::ReferenceReportId() const {
  CSvgNodeBase *symbol = GetParent();
  CSvgNodeBase *owner = symbol != nullptr ? symbol->GetParent() : nullptr;
  if (owner == nullptr)
    return CString();
  // A symbol placed through a use node is reported under the id of that use node, otherwise under
  // its own id. Without a grandparent the id is empty.
  return CString(owner->Get_pg_type() == DEF_NODE_USE ? owner->Get_id() : symbol->Get_id());
}

void CSvgNodePgPin::UpdatePinInterfaceVariable() {
  CSvgNodeBase *parent = GetParent();
  // Pins that own their value, or that do not sit directly under a symbol, are left alone without
  // a report.
  if (!m_bInterface || parent == nullptr || parent->Get_pg_type() != DEF_NODE_SYMBOL)
    return;
  const CString id = ReferenceReportId();
  CString message;
  if (m_strVariable.GetAt(0) != u'#') {
    message.Format(
        u"error : The reference variable must contain a # in the first character.(%s, %s)",
        m_strVariable, id);
    ReportToProject(GetSvgHandler(), message, id);
    return;
  }
  VariableStruct found;
  auto *symbol = NodeAs<CSvgNodeSymbol>(parent);
  // The leading # is cut off for the lookup, so #Speed searches the symbol for Speed. When nothing
  // is found the pin keeps its present state.
  if (!symbol->GetVariablePointer(m_strVariable.Mid(1), &found) || found.pValue == nullptr) {
    message.Format(u"error : The pin reference variable(%s) was not found in the symbol node(%s).",
                   m_strVariable, id);
    ReportToProject(GetSvgHandler(), message, id);
    return;
  }
  // The pin claims what the reference holds: its elements' bytes, never more than the block
  // behind the address.
  int element = GetDataTypeSize(found.type);
  if (found.type == DEF_STRUCT)
    element = found.pStructItem != nullptr ? found.pStructItem->size : found.size;
  // With 4-byte elements and a count of 10 the claim is 40 bytes; if the block found has 24, the
  // limit below lowers it to 24. A count of 0 is taken as 1, and an unknown element size falls
  // back to the size of the block.
  std::int64_t claim = element > 0 ? std::int64_t(element) * std::max(found.count, 1) : found.size;
  if (found.size > 0)
    claim = std::min<std::int64_t>(claim, found.size);
  SetInterface(found.type, found.pValue, static_cast<int>(claim), nullptr);
}

void CSvgNodePgPin::SetReShapeValue(const CString &typeName, const CString &dimension,
                                    const CString &initial) {
  // With an unchanged shape just the value is set, and the auto flag is not needed. The dimension
  // text is compared as well as the count, because 2 by 3 and 3 by 2 both have 6 elements.
  if (typeName == CString(Get_type()) && CountArrayElements(dimension) == m_nArraySize &&
      dimension == m_strArrayDimension) {
    SetInitialValue(initial);
    return;
  }
  if (!m_bAuto) {
    ReportToProject(GetSvgHandler(), kAutoOnly);
    return;
  }
  DeleteVariable();
  Set_type(typeName);
  SetArrayDimension(dimension);
  SetArraySize(CountArrayElements(dimension));
  // Has to be stored before CreateVariable, which reads it to fill the new memory.
  m_strInitial = initial;
  CreateVariable();
}

void CSvgNodePgPin::SetReShapeValue(const void *memory, const CString &typeName, int count,
                                    const CString &dimension) {
  // Unlike the text overload, this one demands the auto flag even when the shape stays the same.
  if (!m_bAuto) {
    ReportToProject(GetSvgHandler(), kAutoOnly);
    return;
  }
  const bool sameType = typeName == CString(Get_type());
  // Counts 0 and 1 both mean a single value, so going from one to the other does not rebuild the
  // memory.
  const bool scalarPair = (count == 0 && m_nArraySize == 1) || (count == 1 && m_nArraySize == 0);
  if (!(sameType && (count == m_nArraySize || scalarPair))) {
    DeleteVariable();
    SetArraySize(count);
    Set_type(typeName);
    // Fills the new memory from the stored initial text first. If a check further down fails, the
    // pin keeps the new shape with that value.
    CreateVariable();
    ReportToProject(GetSvgHandler(), u"warning : Pin array memory size changed.");
  }
  SetArrayDimension(dimension);
  StructItem *item = nullptr;
  const int size = TypeElementSize(typeName, &item);
  CString message;
  if (size == 0) {
    message.Format(DataTypeNameToCode(typeName) == DEF_STRUCT
                       ? u"error : No structure information declared. (%s)"
                       : u"error : Pin memory size is zero. (%s)",
                   typeName);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  // A task module gives a single value a count of 0.
  const int elements = count < 1 ? 1 : count;
  if (memory == nullptr || m_pValue == nullptr || std::int64_t(elements) * size != m_nAllocSize) {
    message.Format(u"error : The memory size of the pin is different. (%s)", typeName);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  CopyWholeValue(memory, elements, size);
}

// Refusing duplicates keeps each link in the list once, which is why DeleteLinkObject can stop
// after erasing one entry. Neither method creates or deletes the link itself.
bool CSvgNodePgPin::AddLinkObject(CSvgNodePgLink *link) {
  if (std::find(m_linkList.begin(), m_linkList.end(), link) != m_linkList.end())
    return false;
  m_linkList.push_back(link);
  return true;
}

bool CSvgNodePgPin::DeleteLinkObject(CSvgNodePgLink *link) {
  const auto found = std::find(m_linkList.begin(), m_linkList.end(), link);
  if (found == m_linkList.end())
    return false;
  m_linkList.erase(found);
  return true;
}

// Both texts are ignored; the result just tells whether the link is attached to this pin.
bool CSvgNodePgPin::ModifyLinkObject(CSvgNodePgLink *link, const CString &, const CString &) {
  return std::find(m_linkList.begin(), m_linkList.end(), link) != m_linkList.end();
}

CSvgNodePgLink *CSvgNodePgPin::GetLinkObjectByFromIdnVar(const CString &fromId,
                                                         const CString &variable) {
  for (CSvgNodePgLink *link : m_linkList) {
    CSvgNodeBase *source = link->GetFromObject();
    CSvgNodePgPin *pin = link->GetFromPin();
    // Links lacking a source object or source pin are passed over, and the first match in list
    // order is returned.
    if (source != nullptr && pin != nullptr && fromId == CString(source->Get_id()) &&
        variable == CString(pin->Get_variable()))
      return link;
  }
  return nullptr;
}

CString CSvgNodePgPin::GetHiddenInterfaceVariable() {
  CString text;
  for (CSvgNodePgLink *link : m_linkList) {
    if (!link->Get_hidden())
      continue;
    text += u"#";
    text += link->Get_from_id();
    text += u".";
    text += link->Get_param_from();
    text += u";";
  }
  // Each hidden link adds a piece ending in a semicolon, and the last one is trimmed off: sources
  // a1.Out and b2.Run give #a1.Out;#b2.Run. The member is rebuilt on every call, also when
  // IsHiddenInterfaceVariable asks.
  m_strHiddenInterface = text.Trim(u';');
  return m_strHiddenInterface;
}

bool CSvgNodePgPin::IsHiddenInterfaceVariable() {
  return !GetHiddenInterfaceVariable().IsEmpty();
}

bool CSvgNodePgPin::RemoveHiddenTransfer() {
  // Deleting a link takes it out of this list, so the hidden ones are gathered first.
  std::vector<CSvgNodePgLink *> hidden;
  for (CSvgNodePgLink *link : m_linkList)
    if (link->Get_hidden())
      hidden.push_back(link);
  for (CSvgNodePgLink *link : hidden) {
    CSvgHandler *handler =
        link->GetSvgHandler() != nullptr ? link->GetSvgHandler() : GetSvgHandler();
    if (handler == nullptr)
      continue;
    CSvgNodeBase *line = link->GetParent();
    // The parent node is deleted together with its children, which include the link; a link
    // without a parent is deleted by itself.
    handler->DeleteObjectWithChild(line != nullptr ? line : link);
  }
  m_strHiddenInterface.Empty();
  return true;
}

CString CSvgNodePgPin::GetUseId() {
  CSvgNodeBase *parent = GetParent();
  CSvgNodeBase *grand = parent != nullptr ? parent->GetParent() : nullptr;
  if (grand != nullptr && grand->Get_pg_type() == DEF_NODE_USE)
    return CString(grand->Get_id());
  return CString();
}

void CSvgNodePgPin::Clone(CSvgNodeBase *node) {
  // The base part is copied for any kind of node; the rest needs the source to be a pin.
  CSvgNodeBase::Clone(node);
  auto *source = dynamic_cast<CSvgNodePgPin *>(node);
  if (source == nullptr)
    return;
  // Own memory goes before the shape and the interface flag of the source are taken.
  DeleteVariable();
  Set_variable(source->m_strVariable);
  Set_desc(source->m_szDesc);
  Set_pin_type(source->m_szPinType);
  m_strInitial = source->m_strInitial;
  m_display = source->m_display;
  m_bAuto = source->m_bAuto;
  m_strAutoInterface = source->m_strAutoInterface;
  m_strAutoDatatype = source->m_strAutoDatatype;
  // Set_variable above was given the bare name and set the array size from that, so the source's
  // size and dimensions have to be taken after it.
  SetArraySize(source->m_nArraySize);
  SetArrayDimension(source->m_strArrayDimension);
  m_pStructItem = source->m_pStructItem;
  CSvgNodeBase::Set_type(source->Get_type());
  // The code is copied directly rather than derived from the name, which is why the base setter is
  // used above.
  m_nVariableType = source->m_nVariableType;
  m_bInterface = source->m_bInterface;
  m_pSlaveDevice = source->m_pSlaveDevice;
  m_strSlaveDeviceKey = source->m_strSlaveDeviceKey;
  DeviceChanged();
  // A pin that is not a structure starts from the source's initial text, not from its current
  // value; the current memory is copied for structures alone, further down.
  CreateVariable();
  if (m_bInterface) {
    // The copy looks its reference up again in its own parent symbol instead of keeping the
    // source's address.
    UpdatePinInterfaceVariable();
    return;
  }
  if (m_nVariableType != DEF_STRUCT)
    return;
  // The memory is copied when both blocks have the same size. Otherwise the structure keeps the
  // value CreateVariable gave it and the mismatch is reported.
  if (m_nAllocSize > 0 && m_pValue != nullptr && source->m_pValue != nullptr &&
      source->m_nAllocSize == m_nAllocSize && m_pStructItem != nullptr) {
    for (int i = 0; i < m_nAllocCount; ++i)
      CopyStructMemory(m_pValue, source->m_pValue, m_pStructItem, i * m_pStructItem->size);
    return;
  }
  ReportCloneSizeMismatch(m_strVariable);
}

void CSvgNodePgPin::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  WriteAttribute(file, prefix, u"type", CString(Get_type()));
  // Name and dimensions are joined into one text, which Set_variable splits again on reading.
  WriteAttribute(file, prefix, u"variable", m_strVariable + m_strArrayDimension);
  for (const auto &[name, text] : m_display.SavedAttributes())
    WriteAttribute(file, prefix, name, text);
  if (m_szDesc[0] != u'\0')
    WriteAttribute(file, prefix, u"desc", CString(m_szDesc));
  WriteAttribute(file, prefix, u"pin-type", CString(m_szPinType));
  // The current value is written as the initial text, so a page read back starts with what the pin
  // held when saved; m_strInitial is updated on the way. An interface pin writes none, since its
  // value belongs to the variable it refers to.
  if (!m_bInterface) {
    if (m_nVariableType == DEF_STRUCT) {
      m_strInitial = GetStructInitialValue();
    } else if (m_nArraySize < 2) {
      m_strInitial = GetValue(0);
    } else {
      m_strInitial = Block().ArrayText();
    }
    WriteAttribute(file, prefix, u"initial", m_strInitial);
  }
  if (m_bAuto) {
    WriteAttribute(file, prefix, u"auto", u"true");
    WriteAttribute(file, prefix, u"auto-interface", m_strAutoInterface);
    WriteAttribute(file, prefix, u"auto-datatype", m_strAutoDatatype);
  }
}
