/*
 * Gives text, element, path and structure access to a typed value held in one raw memory block.
 * CValueNodeData owns the memory and its layout, and for each operation builds a short-lived
 * ValueBlock through Block(), whose methods check ranges and then call the shared element and
 * structure helpers. That block refers to the node's own dimension vector, so it must not outlive
 * the node. Memory is allocated before elements can be stored and must be freed before it is
 * allocated again. Allocating, freeing and reshaping call LayoutChanged, which makes the
 * registered ValueLayoutWatch objects stale.
 */
#include "sdk/svg/ValueNodeSupport.h"

#include "sdk/core/ColorParser.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/Notice.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/StructValueText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

void ShowNoStructDefinition(const CString &name) {
  CString message;
  message.Format(
      u"error : There is no definition of the structure in the structure Attribute node. - %s",
      name);
  ShowNotice(message);
}

void ShowNotAStructure(const CString &name) {
  CString message;
  message.Format(u"error : Initial value of structure When requested, the function was called on "
                 u"a single variable, not a structure. - %s",
                 name);
  ShowNotice(message);
}

void ReportUndeclaredStruct(const CString &name) {
  CString message;
  message.Format(u"error : No structure information declared. (%s)", name);
  ReportToProject(nullptr, message);
}

void ReportUnknownInitialType(const CString &type, const CString &name) {
  CString message;
  message.Format(u"error : The SetInitialValue function found type information of an unknown "
                 u"variable.(%s %s)",
                 type, name);
  ReportToProject(nullptr, message);
}

void ReportCloneSizeMismatch(const CString &name) {
  CString message;
  message.Format(
      u"error : Variable node in Clone function Memory size information is different. (%s)", name);
  ReportToProject(nullptr, message);
}

// Null also when no project is active, so callers handle both cases as an unknown type.
StructItem *FindProjectStruct(const CString &name) {
  CPageProjectServices *project = GetActivePageProject();
  return project != nullptr ? project->GetStructRegistry().FindStructItem(name) : nullptr;
}

int CheckedElementIndex(const std::vector<int> &dims, const CString &subscripts, int count) {
  std::vector<int> indices;
  ParseArrayIndices(subscripts, indices);
  // A differing number of subscripts falls back to element 0 instead of being refused: with dims
  // {2,3}, "[1]" gives 0, while "[1][3]" gives -1 because 3 is not below 3.
  if (indices.size() != dims.size())
    return 0;
  for (size_t i = 0; i < dims.size(); ++i)
    if (indices[i] < 0 || indices[i] >= dims[i])
      return -1;
  const int index = SubscriptVectorToFlatIndex(dims, indices);
  // The dimensions and the count are set separately on a node, so an index that fits the
  // dimensions can still lie beyond the count.
  return index >= 0 && index < count ? index : -1;
}

// Everything after the bracket is kept, so "a[1].b" gives "[1].b"; a path that starts with "["
// gives an empty text.
CString PathSubscripts(const CString &path) {
  const int bracket = path.Find(u'[');
  return bracket > 0 ? path.Mid(bracket) : CString();
}

int ValueBlock::ElementSize() const {
  return GetDataTypeSize(code);
}

// Tests the count and the bytes separately, because SetArraySize changes the count without
// reallocating. With 8-byte elements, count 3 and allocSize 20, index 1 ends at byte 16 and
// passes, while index 2 would end at 24 and is refused. The product is taken in 64 bits so that it
// cannot overflow.
bool ValueBlock::IsInside(int index) const {
  const int size = ElementSize();
  return memory != nullptr && size > 0 && index >= 0 && index < count &&
         std::int64_t(index + 1) * size <= allocSize;
}

int ValueBlock::ShapedCount() const {
  return dims.empty() ? count : MultiplyDimensions(dims);
}

// Does no check of its own; call IsInside first.
void *ValueBlock::ElementAddress(int index) const {
  return static_cast<unsigned char *>(memory) + std::int64_t(index) * ElementSize();
}

CString ValueBlock::ElementText(int index) const {
  return IsInside(index) ? FormatElementValue(memory, code, index) : CString();
}

// Gives no sign when the store is refused; a caller that needs to know tests the index first, as
// SetByPath does.
void ValueBlock::SetElement(const CString &text, int index) const {
  if (code == -1 || !IsInside(index))
    return;
  // A value shaped by its count alone (a task module's reshape) has no dimension sizes.
  ParseElementValue(memory, code, text, index,
                    dims.empty() && count > 1 ? std::vector<int>{count} : dims);
}

// The source must hold at least ElementSize() bytes in the element's own type, as they are copied
// without conversion. With dims {2,2} and count 6, elements 4 and 5 are left alone.
void ValueBlock::SetNumberBytes(const void *bytes, int index) const {
  if (!IsNumberElementCode(code) || !IsInside(index))
    return;
  // The same shape as SetElement's, without building it.
  if (index < ShapedCount())
    std::memcpy(ElementAddress(index), bytes, static_cast<size_t>(ElementSize()));
}

void ValueBlock::SetString(const CString &text, int index) const {
  if (code == DEF_STRING && IsInside(index))
    SetStringSlot(ElementAddress(index), text);
}

// For a string block the source must itself be a string slot, not characters.
void ValueBlock::CopyElement(const void *source, int index) const {
  if (source == nullptr || !IsInside(index))
    return;
  // A string slot holds a counted text object: it is assigned, never copied as bytes.
  if (code == DEF_STRING)
    SetStringSlot(ElementAddress(index), GetStringSlot(source));
  else
    std::memcpy(ElementAddress(index), source, static_cast<size_t>(ElementSize()));
}

int ValueBlock::PathIndex(const CString &path) const {
  const CString subscripts = PathSubscripts(path);
  return subscripts.IsEmpty() ? 0 : CheckedElementIndex(dims, subscripts, count);
}

bool ValueBlock::SetByPath(const CString &path, const CString &value) const {
  const int index = PathIndex(path);
  if (index < 0 || !IsInside(index))
    return false;
  // The result tells that the element exists, not that the text was a valid value for it.
  SetElement(value, index);
  return true;
}

bool ValueBlock::Describe(const StructItem *item, const CString &path, const CString &dimensionText,
                          VariableStruct *var) const {
  if (var == nullptr)
    return false;
  // Structure values leave here: the helper fills the descriptor by itself, and dimensionText is
  // not used.
  if (code == DEF_STRUCT)
    return item != nullptr && GetArrayMemberPointer(item, path, dims, memory, allocSize, *var);
  if (!PathSubscripts(path).IsEmpty()) {
    const int index = PathIndex(path);
    if (memory == nullptr || index < 0 || !IsInside(index))
      return false;
    var->type = code;
    var->pValue = ElementAddress(index);
    var->count = 1;
    // One element lies behind the address, not the whole block.
    var->size = ElementSize();
  } else {
    // The whole block is described without a look at memory, so pValue can be null although the
    // result is true.
    var->type = code;
    var->pValue = memory;
    var->count = count;
    var->size = allocSize;
  }
  var->SetDimensionText(dimensionText);
  return true;
}

CString ValueBlock::JoinedText() const {
  CString text;
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      text += u',';
    text += ElementText(i);
  }
  // Empty elements at the front lose their place: "", "" and "5" join to ",,5" and come back as
  // "5".
  return text.TrimLeft(u',');
}

CString ValueBlock::ArrayText() const {
  CString joined;
  for (int i = 0; i < count; ++i) {
    const CString element = ElementText(i);
    // Each element brings a comma before it, and the trim below removes the first: ",1,2" becomes
    // "{1,2}".
    joined += u',';
    joined += code == DEF_STRING ? QuoteValueFieldIfNeeded(element) : element;
  }
  joined.Trim(u',');
  return u"{" + joined + u"}";
}

void ValueBlock::ApplyArrayFields(const CString &text) const {
  const std::vector<CString> fields = SplitValueFields(text, u",", false);
  // Stops at the shorter of the two: surplus fields are dropped, and elements without a field keep
  // their value.
  for (int i = 0; i < count && i < static_cast<int>(fields.size()); ++i)
    SetElement(code == DEF_STRING ? UnquoteValueField(fields[i]) : fields[i], i);
}

CString ValueBlock::ValueAtOffset(int offset, int valueCode) const {
  if (memory == nullptr || offset < 0 || offset >= allocSize)
    return CString();
  return FormatValueAtOffset(memory, offset, valueCode);
}

CString ValueBlock::CharsAtOffset(int offset, int valueCode) const {
  if (memory == nullptr || offset < 0 || offset >= allocSize)
    return CString();
  const int size = GetDataTypeSize(valueCode);
  // The length limit is the number of whole characters left in the block: allocSize 10, offset 4
  // and 2-byte characters give 3.
  return CharArrayToText(memory, offset, valueCode, size > 0 ? (allocSize - offset) / size : 0);
}

CString ValueBlock::StructText(const StructItem *item) const {
  CString text;
  if (item == nullptr)
    return text;
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      text += u',';
    // Instances lie back to back, item->size bytes apart, so instance 2 of a 12-byte structure
    // starts at byte 24.
    text += StructInstanceText(item, i * item->size);
  }
  return text;
}

void ValueBlock::ApplyStructFields(const StructItem *item,
                                   const std::vector<CString> &fields) const {
  // One cursor runs through all instances, so each continues at the field where the one before it
  // stopped.
  int next = 0;
  if (item != nullptr)
    for (int i = 0; i < count; ++i)
      SetStructInstance(item, i * item->size, fields, &next);
}

CString ValueBlock::StructInstanceText(const StructItem *item, int start) const {
  return GetStructValueText(memory, allocSize, item, start);
}

void ValueBlock::SetStructInstance(const StructItem *item, int start,
                                   const std::vector<CString> &fields, int *next) const {
  SetStructValueFields(memory, allocSize, item, start, fields, next);
}

CString ValueBlock::StructInitialText(const StructItem *item, const CString &name,
                                      bool showMissing) const {
  // The type is tested before the definition, so a plain variable gives "{}" even when item is
  // null.
  if (code != DEF_STRUCT) {
    ShowNotAStructure(name);
    return u"{}";
  }
  if (item == nullptr) {
    if (showMissing)
      ShowNoStructDefinition(name);
    return CString();
  }
  return StructText(item);
}

bool ValueBlock::SetStructMember(const StructItem *item, const CString &typeName,
                                 const CString &name, const CString &path, const CString &value,
                                 bool report) const {
  // A missing definition is reported even when report is false; that flag is only handed on to the
  // member walk.
  if (item == nullptr) {
    CString message;
    message.Format(u"error : No structure information is assigned.(%s %s)", typeName, name);
    ReportToProject(nullptr, message);
    return false;
  }
  return SetStructMemberByName(item, path, value, name, dims, memory, allocSize, report);
}

void ValueLayoutWatch::Watch(CValueNodeData *data) {
  // Cleared before the early return, so watching the same node again also makes the watch stale
  // until Renew.
  m_nMark = 0;
  if (data == m_pData)
    return;
  // The old node must drop this address, or its next LayoutChanged would write through it after
  // the watch is gone.
  if (m_pData != nullptr)
    std::erase(m_pData->m_watches, this);
  m_pData = data;
  if (data != nullptr)
    data->m_watches.push_back(this);
}

// Clearing m_pData keeps a watch that outlives the node from reaching into its destroyed list when
// it is moved to another node or destroyed.
CValueNodeData::~CValueNodeData() {
  for (ValueLayoutWatch *watch : m_watches) {
    watch->m_pData = nullptr;
    watch->m_nMark = 0;
  }
}

void CValueNodeData::SetArrayDimension(const char16_t *text) {
  m_strArrayDimension = text;
  m_vDims.clear();
  ParseArrayDimensions(m_strArrayDimension, m_vDims);
  LayoutChanged();
}

const char16_t *CValueNodeData::GetValue(int index) {
  // Without memory or type the last text stands, which lets a node answer with text it was given
  // earlier.
  if (m_pValue == nullptr || m_nVariableType == -1)
    return m_strValue;
  // The returned pointer refers to m_strValue, so the next call may invalidate it; copy the text
  // to keep it.
  m_strValue = Block().ElementText(index);
  return m_strValue;
}

void CValueNodeData::SetValue(const char16_t *text, int index) {
  Block().SetElement(CString(text), index);
}

CString CValueNodeData::ApplyInitialText(const CString &text, const CString &typeName,
                                         const CString &name) {
  const CString stripped = StripValueBraces(text);
  // Text with nothing left inside its braces writes nothing, so the value memory keeps its
  // content.
  if (stripped.IsEmpty())
    return stripped;
  const int code = m_nVariableType;
  // Structures are handled before the array test because an array of structures takes its fields
  // through the structure walk, not element by element.
  if (code == DEF_STRUCT) {
    if (m_pStructItem == nullptr)
      ShowNoStructDefinition(name);
    else
      Block().ApplyStructFields(m_pStructItem, SplitValueFields(stripped, u",;", true));
    return stripped;
  }
  if (code == -1) {
    ReportUnknownInitialType(typeName, name);
    return stripped;
  }
  if (m_nArraySize >= 2) {
    Block().ApplyArrayFields(stripped);
    return stripped;
  }
  // Braces can be part of a string's own content, so a single string keeps the text as given,
  // while other scalars use the stripped one.
  const CString kept = code == DEF_STRING ? text : stripped;
  SetValue(kept, 0);
  return kept;
}

CString CValueNodeData::GetValues() {
  return Block().JoinedText();
}

void CValueNodeData::SetValueToString(const CString &text, int index) {
  Block().SetString(text, index);
}

bool CValueNodeData::GetVariablePointer(const CString &path, VariableStruct *var) {
  return Block().Describe(m_pStructItem, path, m_strArrayDimension, var);
}

void CValueNodeData::SetStructInitial(StructItem *item, int start,
                                      const std::vector<CString> &fields, int *next) {
  Block().SetStructInstance(item, start, fields, next);
}

CString CValueNodeData::GetStructInitial(StructItem *item, int start) {
  return Block().StructInstanceText(item, start);
}

CString CValueNodeData::GetValueByOffset(int offset, int code) {
  return Block().ValueAtOffset(offset, code);
}

CString CValueNodeData::GetValueByOffsetFromChar(int offset, int code) {
  return Block().CharsAtOffset(offset, code);
}

// Overwrites m_pValue without freeing it, so FreeValue has to run first when the node holds
// memory. Watches go stale even if the allocation is refused.
bool CValueNodeData::AllocateValue(int code, StructItem *item, int count) {
  LayoutChanged();
  m_pValue = AllocateValueMemory(code, item, count);
  if (m_pValue == nullptr)
    return false;
  // Recorded apart from m_nVariableType and m_nArraySize, which may change later, so that
  // FreeValue can use the original type and count.
  m_nAllocType = code;
  m_nAllocCount = count;
  m_nAllocSize = static_cast<int>(ValueMemorySize(code, item, count));
  return true;
}

bool CValueNodeData::CreateStructValue(const CString &typeName, int count) {
  StructItem *item = FindProjectStruct(typeName);
  if (item == nullptr) {
    ReportUndeclaredStruct(typeName);
    return false;
  }
  // Stays set even if the allocation below fails.
  m_pStructItem = item;
  if (!AllocateValue(DEF_STRUCT, item, count))
    return false;
  // Each instance gets the declared values at its own byte offset; the block size goes along as
  // the limit.
  for (int i = 0; i < count; ++i)
    ApplyStructInitialValues(m_pValue, item, i * item->size, m_nAllocSize);
  return true;
}

// The structure definition must still be the one used for allocating, so call this before
// SetStructItem or CreateStructValue replaces it. The allocation records are read before they are
// reset.
void CValueNodeData::FreeValue() {
  FreeValueMemory(m_pValue, m_nAllocType, m_pStructItem, m_nAllocCount);
  LayoutChanged();
  m_pValue = nullptr;
  m_nAllocCount = 0;
  m_nAllocType = -1;
}

// The name must not be null. True means that the name is known, even when a visibility or colour
// text changed nothing.
bool ValueDisplay::SetAttribute(const char16_t *name, const CString &text) {
  const std::u16string_view key(name);
  if (key == u"readonly") {
    // Any text other than "1" or "true" clears the flag, unlike visibility below.
    readonly = text == u"1" || text == u"true";
  } else if (key == u"visibility") {
    // Any other text leaves the flag as it was.
    if (text == u"visible")
      visibility = true;
    else if (text == u"hidden")
      visibility = false;
  } else if (key == u"color") {
    // Parsing works on a copy that starts from the present colour, so a refused text cannot leave
    // a half-changed one; the fourth byte is dropped.
    unsigned char parsed[4] = {color[0], color[1], color[2], 255};
    if (ParseColorValue(text, parsed) > 0)
      std::copy_n(parsed, 3, color);
  } else if (key == u"min") {
    // The limits are stored as text and not checked as numbers here.
    min = text;
  } else if (key == u"max") {
    max = text;
  } else if (key == u"unit") {
    unit = text;
  } else {
    return false;
  }
  return true;
}

std::vector<std::pair<const char16_t *, CString>> ValueDisplay::SavedAttributes() const {
  std::vector<std::pair<const char16_t *, CString>> pieces;
  if (readonly)
    pieces.emplace_back(u"readonly", u"true");
  if (!visibility)
    pieces.emplace_back(u"visibility", u"false");
  // Black is the default and is left out, so a black set on purpose is not saved either.
  if (color[0] != 0 || color[1] != 0 || color[2] != 0)
    pieces.emplace_back(u"color", ColorToRgbText(color));
  for (const auto &[key, text] : {std::pair<const char16_t *, const CString *>{u"min", &min},
                                  {u"max", &max},
                                  {u"unit", &unit}})
    if (!text->IsEmpty())
      pieces.emplace_back(key, *text);
  return pieces;
}

// "a[2][3]" gives the name "a" and the dimension text "[2][3]". Without a bracket, or with one at
// the very start, the whole text becomes the name, and -1 tells a plain variable from an array.
int SplitVariableText(const CString &text, CString &name, CString &dimensionText,
                      std::vector<int> &dims) {
  dims.clear();
  const int bracket = text.Find(u'[');
  if (bracket <= 0) {
    name = text;
    dimensionText.Empty();
    return -1;
  }
  name = text.Left(bracket);
  dimensionText = text.Mid(bracket);
  ParseArrayDimensions(dimensionText, dims);
  return CountArrayElements(dimensionText);
}
