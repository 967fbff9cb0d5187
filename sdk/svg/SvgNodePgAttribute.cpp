#include "sdk/svg/SvgNodePgAttribute.h"

#include "sdk/core/ColorParser.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/StructItem.h"
#include "sdk/svg/StructValueText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <cstring>
#include <string_view>

namespace {

constexpr char16_t kNoStructDefinition[] =
    u"error : There is no definition of the structure in the structure Attribute node. - %s";

bool Is(const char16_t *name, std::u16string_view known) {
  return std::u16string_view(name) == known;
}

bool IsCharacterArrayCode(int code) {
  return code >= DEF_CHAR && code <= DEF_UNSIGNED_WCHAR_T;
}

// Codes whose value memory the node can make: the table's sized types, strings, structures.
bool IsCreatableCode(int code) {
  return code >= DEF_INT && code <= 26 && code != 6 && code != 7;
}

} // namespace

CSvgNodePgAttribute::CSvgNodePgAttribute() : m_strInitial(u"0") {
  Set_pg_type(DEF_NODE_PG_ATTRIBUTE);
  Set_pg_nodename(u"pg-attribute");
}

CSvgNodePgAttribute::~CSvgNodePgAttribute() {
  FreeValue();
}

void CSvgNodePgAttribute::Set_type(const char16_t *text) {
  CSvgNodeBase::Set_type(text);
  m_nVariableType = DataTypeNameToCode(CString(text));
}

void CSvgNodePgAttribute::Set_color(unsigned char red, unsigned char green, unsigned char blue) {
  m_color[0] = red;
  m_color[1] = green;
  m_color[2] = blue;
}

void CSvgNodePgAttribute::Set_variable(const char16_t *text) {
  const CString value(text);
  m_vDims.clear();
  const int bracket = value.Find(u'[');
  if (bracket > 0) {
    m_strVariable = value.Left(bracket);
    m_strArrayDimension = value.Mid(bracket);
    m_nArraySize = CountArrayElements(m_strArrayDimension);
    ParseArrayDimensions(m_strArrayDimension, m_vDims);
  } else {
    m_strVariable = value;
    m_strArrayDimension.Empty();
    m_nArraySize = 0;
  }
}

void CSvgNodePgAttribute::SetArrayDimension(const char16_t *text) {
  m_strArrayDimension = text;
  m_vDims.clear();
  ParseArrayDimensions(m_strArrayDimension, m_vDims);
}

bool CSvgNodePgAttribute::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const CString text(value);
  if (Is(name, u"variable")) {
    CString trimmed = text;
    Set_variable(trimmed.Trim());
  } else if (Is(name, u"desc")) {
    m_strDesc = text;
  } else if (Is(name, u"initial")) {
    m_strInitial = text;
  } else if (Is(name, u"min")) {
    m_strMin = text;
  } else if (Is(name, u"max")) {
    m_strMax = text;
  } else if (Is(name, u"unit")) {
    m_strUnit = text;
  } else if (Is(name, u"readonly")) {
    m_bReadonly = text == u"1" || text == u"true";
  } else if (Is(name, u"visibility")) {
    if (text == u"visible")
      m_bVisibility = true;
    else if (text == u"hidden")
      m_bVisibility = false;
  } else if (Is(name, u"color")) {
    unsigned char color[4] = {m_color[0], m_color[1], m_color[2], 255};
    if (ParseColorValue(text, color) > 0)
      Set_color(color[0], color[1], color[2]);
  } else {
    return false;
  }
  return true;
}

bool CSvgNodePgAttribute::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeBase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  CString *text = nullptr;
  if (Is(name, u"variable"))
    text = &m_strVariable;
  else if (Is(name, u"desc"))
    text = &m_strDesc;
  else if (Is(name, u"initial"))
    text = &m_strInitial;
  if (text != nullptr) {
    var->type = DEF_STRING;
    var->pValue = text;
    var->SetValueText(*text);
    return true;
  }
  if (Is(name, u"value")) {
    var->type = m_nVariableType;
    var->pValue = m_pValue;
    var->count = m_nArraySize;
    var->SetDimensionText(m_strArrayDimension);
    var->SetValueText(IsElementInside(0) ? FormatElementValue(m_pValue, m_nVariableType, 0)
                                         : CString());
    return true;
  }
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

int CSvgNodePgAttribute::ElementSize() const {
  return GetDataTypeSize(m_nVariableType);
}

bool CSvgNodePgAttribute::IsElementInside(int index) const {
  const int size = ElementSize();
  const int count = m_nArraySize < 1 ? 1 : m_nArraySize;
  return m_pValue != nullptr && size > 0 && index >= 0 && index < count &&
         std::int64_t(index + 1) * size <= m_nAllocSize;
}

int CSvgNodePgAttribute::PathElementIndex(const CString &path) const {
  const CString subscripts = PathSubscripts(path);
  if (subscripts.IsEmpty())
    return 0;
  return CheckedElementIndex(m_vDims, subscripts, m_nArraySize < 1 ? 1 : m_nArraySize);
}

void CSvgNodePgAttribute::FreeValue() {
  FreeValueMemory(m_pValue, m_nAllocType, m_pStructItem, m_nAllocCount);
  m_pValue = nullptr;
  m_nAllocCount = 0;
  m_nAllocType = -1;
}

void CSvgNodePgAttribute::CreateVariable() {
  DeleteVariable();
  if (m_nArraySize == 0)
    m_nArraySize = 1;
  const int count = m_nArraySize < 1 ? 1 : m_nArraySize;
  const int code = m_nVariableType;
  if (code == DEF_STRUCT) {
    StructItem *item = FindProjectStruct(CString(Get_type()));
    if (item == nullptr) {
      CString message;
      message.Format(u"error : No structure information declared. (%s)", Get_type());
      ReportValueNode(message);
      m_nAllocSize = 0;
      return;
    }
    m_pStructItem = item;
    m_pValue = AllocateValueMemory(DEF_STRUCT, item, count);
    if (m_pValue == nullptr)
      return;
    m_nAllocType = DEF_STRUCT;
    m_nAllocCount = count;
    m_nAllocSize = item->size * count;
    for (int i = 0; i < count; ++i)
      ApplyStructInitialValues(m_pValue, item, i * item->size, m_nAllocSize);
    // The saved value of the structure, so that a page read back holds what it was saved with.
    if (!m_strInitial.IsEmpty() && m_strInitial != u"0")
      SetInitialValue(CString(m_strInitial));
    return;
  }
  if (!IsCreatableCode(code)) {
    ShowValueNodeError(u"CSvgNodePgAttribute::CreateVariable() : Request to create variable of "
                       u"unknown parameter");
  } else {
    m_pValue = AllocateValueMemory(code, nullptr, count);
    if (m_pValue != nullptr) {
      m_nAllocType = code;
      m_nAllocCount = count;
      m_nAllocSize = static_cast<int>(ValueMemorySize(code, nullptr, count));
    }
  }
  SetInitialValue(m_strInitial);
}

void CSvgNodePgAttribute::DeleteVariable() {
  if (m_pValue != nullptr) {
    if (m_nVariableType == -1) {
      ShowValueNodeError(u"Unknown variable type delete requested.");
      return;
    }
    FreeValue();
  }
  m_pValue = nullptr;
  m_pStructItem = nullptr;
  m_nAllocSize = 0;
}

const char16_t *CSvgNodePgAttribute::GetValue(int index) {
  if (m_pValue == nullptr || m_nVariableType == -1)
    return m_strValue;
  m_strValue = IsElementInside(index) ? FormatElementValue(m_pValue, m_nVariableType, index)
                                      : CString();
  return m_strValue;
}

void CSvgNodePgAttribute::SetValue(const char16_t *text, int index) {
  if (m_nVariableType != -1 && IsElementInside(index))
    ParseElementValue(m_pValue, m_nVariableType, CString(text), index, m_vDims);
}

CString CSvgNodePgAttribute::GetValues() {
  if (m_nArraySize == 0)
    return CString(GetValue(0));
  CString text;
  for (int i = 0; i < m_nArraySize; ++i) {
    text += u',';
    text += GetValue(i);
  }
  return text.TrimLeft(u',');
}

bool CSvgNodePgAttribute::SetValueByName(const CString &path, const CString &value, bool report) {
  if (m_nVariableType == DEF_STRUCT) {
    if (m_pStructItem == nullptr) {
      CString message;
      message.Format(u"error : No structure information is assigned.(%s %s)", Get_type(),
                     m_strVariable);
      ReportValueNode(message);
      return false;
    }
    const CString full = m_nArraySize <= 1 ? m_strVariable + u"." + path : path;
    return SetStructMemberByName(m_pStructItem, full, value, m_strVariable, m_vDims, m_pValue,
                                 m_nAllocSize, report);
  }
  const int index = PathElementIndex(path);
  if (index < 0 || !IsElementInside(index))
    return false;
  SetValue(value, index);
  return true;
}

bool CSvgNodePgAttribute::GetVariablePointer(const CString &path, VariableStruct *var) {
  if (var == nullptr)
    return false;
  if (m_nVariableType == DEF_STRUCT) {
    if (m_pStructItem == nullptr)
      return false;
    return GetArrayMemberPointer(m_pStructItem, path, m_vDims, m_pValue, m_nAllocSize, *var);
  }
  if (!PathSubscripts(path).IsEmpty()) {
    const int index = PathElementIndex(path);
    if (m_pValue == nullptr || index < 0 || !IsElementInside(index))
      return false;
    var->type = m_nVariableType;
    var->pValue = static_cast<unsigned char *>(m_pValue) + std::int64_t(index) * ElementSize();
    var->count = 1;
    // One element lies behind the address, not the whole block.
    var->size = ElementSize();
  } else {
    var->type = m_nVariableType;
    var->pValue = m_pValue;
    var->count = m_nArraySize < 2 ? 1 : m_nArraySize;
    var->size = m_nAllocSize;
  }
  var->SetDimensionText(m_strArrayDimension);
  return true;
}

void CSvgNodePgAttribute::SetValueByMemcpy(const void *source, int index) {
  const int size = ElementSize();
  if (m_pValue == nullptr || m_nVariableType == -1 || size <= 0) {
    ReportValueNode(u"error : data type information.");
    return;
  }
  if (source == nullptr || !IsElementInside(index))
    return;
  void *target = static_cast<unsigned char *>(m_pValue) + std::int64_t(index) * size;
  // A string slot holds a counted text object: it is assigned, never copied as bytes.
  if (m_nVariableType == DEF_STRING)
    SetStringSlot(target, GetStringSlot(source));
  else
    std::memcpy(target, source, static_cast<size_t>(size));
}

void CSvgNodePgAttribute::SetValueToString(const CString &text, int index) {
  if (m_nVariableType == DEF_STRING && IsElementInside(index))
    SetStringSlot(static_cast<unsigned char *>(m_pValue) + std::int64_t(index) * sizeof(CString),
                  text);
}

void CSvgNodePgAttribute::SetInitialValue(const CString &given) {
  // The text may be this node's own initial text, which changes below.
  const CString text = given;
  const int code = m_nVariableType;
  if (code == DEF_STRUCT) {
    m_strInitial = StripValueBraces(text);
    if (m_strInitial.IsEmpty())
      return;
    const std::vector<CString> fields = SplitValueFields(m_strInitial, u",;", true);
    if (m_pStructItem == nullptr) {
      CString message;
      message.Format(kNoStructDefinition, m_strVariable);
      ShowValueNodeError(message);
      return;
    }
    int next = 0;
    if (m_nArraySize < 2) {
      SetStructInitial(m_pStructItem, 0, fields, &next);
    } else {
      for (int i = 0; i < m_nArraySize; ++i)
        SetStructInitial(m_pStructItem, i * m_pStructItem->size, fields, &next);
    }
    return;
  }
  if (code == -1) {
    CString message;
    message.Format(
        u"error : The SetInitialValue function found type information of an unknown variable.(%s %s)",
        Get_type(), m_strVariable);
    ReportValueNode(message);
    return;
  }
  m_strInitial = StripValueBraces(text);
  if (m_strInitial.IsEmpty())
    return;
  if (m_nArraySize > 1) {
    const std::vector<CString> fields = SplitValueFields(m_strInitial, u",", false);
    for (int j = 0; j < m_nArraySize && j < static_cast<int>(fields.size()); ++j)
      SetValue(code == DEF_STRING ? UnquoteValueField(fields[j]) : fields[j], j);
  }
  if (code == DEF_STRING)
    m_strInitial = text;
  if (m_nArraySize < 2 || IsCharacterArrayCode(code))
    SetValue(m_strInitial, 0);
}

void CSvgNodePgAttribute::SetStructInitial(StructItem *item, int start,
                                           const std::vector<CString> &fields, int *next) {
  SetStructValueFields(m_pValue, m_nAllocSize, item, start, fields, next);
}

CString CSvgNodePgAttribute::GetStructInitial(StructItem *item, int start) {
  return GetStructValueText(m_pValue, m_nAllocSize, item, start);
}

CString CSvgNodePgAttribute::GetStructInitialValue() {
  if (m_nVariableType != DEF_STRUCT) {
    CString message;
    message.Format(u"error : Initial value of structure When requested, the function was called "
                   u"on a single variable, not a structure. - %s",
                   m_strVariable);
    ShowValueNodeError(message);
    return u"{}";
  }
  if (m_pStructItem == nullptr) {
    if (m_nArraySize < 2) {
      CString message;
      message.Format(kNoStructDefinition, m_strVariable);
      ShowValueNodeError(message);
    }
    return CString();
  }
  if (m_nArraySize < 2)
    return GetStructInitial(m_pStructItem, 0);
  CString text;
  for (int i = 0; i < m_nArraySize; ++i) {
    if (i > 0)
      text += u',';
    text += GetStructInitial(m_pStructItem, i * m_pStructItem->size);
  }
  return text;
}

CString CSvgNodePgAttribute::GetValueByOffset(int offset, int code) {
  if (m_pValue == nullptr || offset < 0 || offset >= m_nAllocSize)
    return CString();
  return FormatValueAtOffset(m_pValue, offset, code);
}

CString CSvgNodePgAttribute::GetValueByOffsetFromChar(int offset, int code) {
  if (m_pValue == nullptr || offset < 0 || offset >= m_nAllocSize)
    return CString();
  const int size = GetDataTypeSize(code);
  return CharArrayToText(m_pValue, offset, code, size > 0 ? (m_nAllocSize - offset) / size : 0);
}

void CSvgNodePgAttribute::Clone(CSvgNodeBase *node) {
  CSvgNodeBase::Clone(node);
  auto *source = dynamic_cast<CSvgNodePgAttribute *>(node);
  if (source == nullptr)
    return;
  Set_variable(source->m_strVariable);
  m_strDesc = source->m_strDesc;
  m_strInitial = source->m_strInitial;
  m_bReadonly = source->m_bReadonly;
  m_bVisibility = source->m_bVisibility;
  Set_color(source->m_color[0], source->m_color[1], source->m_color[2]);
  m_strMin = source->m_strMin;
  m_strMax = source->m_strMax;
  m_strUnit = source->m_strUnit;
  m_nArraySize = source->m_nArraySize;
  SetArrayDimension(source->m_strArrayDimension);
  Set_type(source->Get_type());
  CreateVariable();
  if (m_nVariableType != DEF_STRUCT)
    return;
  if (m_nAllocSize > 0 && source->m_pValue != nullptr && source->m_nAllocSize == m_nAllocSize &&
      m_pStructItem != nullptr) {
    for (int i = 0; i < m_nAllocCount; ++i)
      CopyStructMemory(m_pValue, source->m_pValue, m_pStructItem, i * m_pStructItem->size);
  } else {
    CString message;
    message.Format(u"error : Variable node in Clone function Memory size information is "
                   u"different. (%s)",
                   source->m_strVariable);
    ReportValueNode(message);
  }
}

void CSvgNodePgAttribute::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  if (Get_type()[0] != u'\0')
    WriteAttribute(file, prefix, u"type", CString(Get_type()));
  WriteAttribute(file, prefix, u"variable", m_strVariable + m_strArrayDimension);
  if (m_bReadonly)
    WriteAttribute(file, prefix, u"readonly", u"true");
  if (!m_bVisibility)
    WriteAttribute(file, prefix, u"visibility", u"false");
  if (m_color[0] != 0 || m_color[1] != 0 || m_color[2] != 0)
    WriteAttribute(file, prefix, u"color", ColorToRgbText(m_color));
  if (!m_strMin.IsEmpty())
    WriteAttribute(file, prefix, u"min", m_strMin);
  if (!m_strMax.IsEmpty())
    WriteAttribute(file, prefix, u"max", m_strMax);
  if (!m_strUnit.IsEmpty())
    WriteAttribute(file, prefix, u"unit", m_strUnit);
  CString initial;
  bool writeInitial = true;
  if (m_nVariableType == DEF_STRUCT) {
    CSvgNodeBase *parent = GetParent();
    writeInitial = parent == nullptr || parent->Get_pg_type() != DEF_NODE_PG_STRUCT;
    if (writeInitial)
      initial = GetStructInitialValue();
  } else if (m_nArraySize < 2) {
    initial = GetValue(0);
  } else {
    CString joined;
    for (int i = 0; i < m_nArraySize; ++i) {
      const CString element(GetValue(i));
      joined += u',';
      joined += m_nVariableType == DEF_STRING ? QuoteValueFieldIfNeeded(element) : element;
    }
    joined.Trim(u',');
    initial = u"{" + joined + u"}";
  }
  if (writeInitial) {
    WriteAttribute(file, prefix, u"initial", initial);
    m_strInitial = initial;
  }
  if (!m_strDesc.IsEmpty())
    WriteAttribute(file, prefix, u"desc", m_strDesc);
}
