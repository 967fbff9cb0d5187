#include "sdk/svg/SvgNodePgSetAttribute.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodePgAttribute.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Each element carries a full descriptor, so a text naming a huge shape is refused rather
// than allocated.
constexpr int kMaxElements = 16384;

// Faults of a run-time pass, one bit each.
enum Fault : unsigned {
  kMissingElement = 1u << 0,
  kUnknownAttributeType = 1u << 1,
  kUnknownVariableType = 1u << 2,
  kUnresolvedReference = 1u << 3,
};

bool IsReference(const CString &value) {
  return !value.IsEmpty() && value[0] == u'#';
}

// The bytes a number constant's text gives the type, read again only when the text or the type
// changed since the last time.
const unsigned char *ParsedConstant(InterfaceVariable &element, int code) {
  if (element.parsedCode != code || !(element.parsedText == element.value)) {
    std::memset(element.parsed, 0, sizeof element.parsed);
    ParseElementValue(element.parsed, code, element.value, 0, {});
    element.parsedText = element.value;
    element.parsedCode = code;
  }
  return element.parsed;
}

// Stores a constant element into the variable: a number or bool from the bytes its text gave
// once, any other type from its text.
void StoreConstant(CSvgNodePgAttribute &attribute, InterfaceVariable &element, int index) {
  const int code = attribute.GetVariableType();
  if (!IsNumberElementCode(code)) {
    attribute.SetValue(element.value, index);
    return;
  }
  attribute.SetValueBytes(ParsedConstant(element, code), index);
}

} // namespace

CSvgNodePgSetAttribute::CSvgNodePgSetAttribute() {
  Set_pg_type(DEF_NODE_PG_SET_ATTRIBUTE);
  Set_pg_nodename(u"pg-set-attribute");
}

CSvgNodePgSetAttribute::~CSvgNodePgSetAttribute() {
  RemoveDataList();
}

void CSvgNodePgSetAttribute::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgSetAttribute *>(source);
  if (other == nullptr)
    return;
  Set_variable(other->Get_variable());
  Set_value(other->Get_value());
}

bool CSvgNodePgSetAttribute::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeBase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeField({{u"variable", &m_strVariable}, {u"value", &m_strValue}}, key, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodePgSetAttribute::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"variable") {
    Set_variable(value);
    return true;
  }
  if (key == u"value") {
    Set_value(value);
    return true;
  }
  return false;
}

void CSvgNodePgSetAttribute::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CString values;
  for (const auto &element : m_dataList)
    values += element->value + u",";
  values.TrimRight(u',');
  // Escaped like every attribute value, so a quote or "<" in a constant keeps the file valid.
  WriteAttribute(file, prefix, u"variable", m_strVariable);
  WriteAttribute(file, prefix, u"value", values);
}

void CSvgNodePgSetAttribute::Set_variable(const char16_t *text) {
  m_strVariable = text != nullptr ? text : u"";
  UpdateDataList(m_strVariable, m_strValue);
}

void CSvgNodePgSetAttribute::Set_value(const char16_t *text) {
  m_strValue = text != nullptr ? text : u"";
  UpdateDataList(m_strVariable, m_strValue);
}

const CString &CSvgNodePgSetAttribute::Get_value() {
  // Leading empty elements keep their commas: the text is read back field by field, so
  // dropping them would move every later value to a lower element.
  CString joined;
  for (const auto &element : m_dataList) {
    if (&element != &m_dataList.front())
      joined += u',';
    joined += element->value;
  }
  m_strValue = joined;
  return m_strValue;
}

CString CSvgNodePgSetAttribute::Get_valueByIndex(int index) const {
  const InterfaceVariable *element = GetInterfaceStruct(index);
  return element != nullptr ? element->value : CString();
}

bool CSvgNodePgSetAttribute::Set_valueByIndex(int index, const CString &text) {
  InterfaceVariable *element = GetInterfaceStruct(index);
  if (element == nullptr)
    return false;
  element->value = text;
  return true;
}

InterfaceVariable *CSvgNodePgSetAttribute::GetInterfaceStruct(int index) {
  if (index < 0 || index >= int(m_dataList.size()))
    return nullptr;
  m_pass->watch.Expire();
  return m_dataList[size_t(index)].get();
}

const InterfaceVariable *CSvgNodePgSetAttribute::GetInterfaceStruct(int index) const {
  if (index < 0 || index >= int(m_dataList.size()))
    return nullptr;
  return m_dataList[size_t(index)].get();
}

void CSvgNodePgSetAttribute::SetConnectChildAttribute(CSvgNodePgAttribute *attribute) {
  m_pConnectAttribute = attribute;
  m_pass->watch.Watch(attribute);
}

void CSvgNodePgSetAttribute::RemoveDataList() {
  m_pass->watch.Expire();
  m_dataList.clear();
}

void CSvgNodePgSetAttribute::UpdateDataList(CString variable, CString value) {
  RemoveDataList();
  CString base = variable;
  int count = 1;
  const int bracket = variable.Find(u'[');
  if (bracket > 0) {
    base = variable.Left(bracket);
    count = CountArrayElements(variable.Mid(bracket));
  }
  if (count > kMaxElements) {
    CString message;
    message.Format(u"error : pg-set-attribute %s has more than %d elements.", variable,
                   kMaxElements);
    ReportToProject(GetSvgHandler(), message);
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    auto element = std::make_unique<InterfaceVariable>();
    element->name.Format(u"%s[%d]", base, i);
    m_dataList.push_back(std::move(element));
  }
  m_nArraySize = count;
  if (m_dataList.empty())
    return;
  // Field k of the text, trimmed, is element k's value; an empty field leaves its element
  // empty rather than handing its place to the next value (",,,9" sets the fourth element).
  int start = 0;
  for (const auto &element : m_dataList) {
    const int comma = value.Find(u',', start);
    CString field = comma < 0 ? value.Mid(start) : value.Mid(start, comma - start);
    element->value = field.Trim();
    if (comma < 0)
      break;
    start = comma + 1;
  }
}

void CSvgNodePgSetAttribute::Compile(const CSvgNodePgAttribute &attribute) {
  m_copies.clear();
  m_general.clear();
  const int code = attribute.GetVariableType();
  const int size = GetDataTypeSize(code);
  auto *memory = static_cast<unsigned char *>(attribute.GetValuePointer());
  // The bytes go where a copy of the element would put them: inside the element count and
  // the block, and for number constants inside the dimension shape. Elements outside take
  // no road at all, as a copy there would store nothing.
  const int count = attribute.GetArraySize() < 1 ? 1 : attribute.GetArraySize();
  const std::int64_t alloc = attribute.GetAllocSize();
  const int shaped = attribute.GetShapedCount();
  auto inside = [&](int index, bool constant) {
    return index < count && std::int64_t(index + 1) * std::int64_t(size) <= alloc &&
           (!constant || index < shaped);
  };
  std::vector<ByteCopy> copies;
  // Strings are assigned and other pairs converted: those, and every fault, take the general road.
  const bool bytes = code != -1 && code != DEF_STRING && size > 0;
  for (int i = 0; i < m_nArraySize; ++i) {
    InterfaceVariable *element = i < int(m_dataList.size()) ? m_dataList[size_t(i)].get() : nullptr;
    if (!bytes || element == nullptr) {
      m_general.push_back(i);
      continue;
    }
    ByteCopy copy = {memory + std::size_t(i) * std::size_t(size), nullptr, size, {}};
    if (element->variable.pValue != nullptr) {
      if (m_nVariableType == -1 || element->variable.type != code) {
        m_general.push_back(i);
        continue;
      }
      if (inside(i, false)) {
        copy.source = static_cast<const unsigned char *>(element->variable.pValue);
        copies.push_back(copy);
      }
    } else if (IsReference(element->value)) {
      m_general.push_back(i);
    } else if (!element->value.IsEmpty()) {
      if (!IsNumberElementCode(code)) {
        m_general.push_back(i);
        continue;
      }
      if (inside(i, true)) {
        std::memcpy(copy.bytes, ParsedConstant(*element, code), sizeof copy.bytes);
        copies.push_back(copy);
      }
    }
  }
  OneCopy &pass = *m_pass;
  if (m_general.empty() && copies.size() == 1 && (size == 4 || size == 8)) {
    const ByteCopy &copy = copies.front();
    pass.target = copy.target;
    if (copy.source != nullptr) {
      pass.source = copy.source;
      pass.watch.Renew(size == 4 ? kCopy4 : kCopy8);
    } else {
      std::memcpy(pass.bytes, copy.bytes, sizeof pass.bytes);
      pass.watch.Renew(size == 4 ? kConstant4 : kConstant8);
    }
    return;
  }
  m_copies = std::move(copies);
  for (ByteCopy &copy : m_copies)
    if (copy.source == nullptr)
      copy.source = copy.bytes;
  pass.watch.Renew(m_general.empty() && !m_copies.empty() ? kCopies : kGeneral);
}

void CSvgNodePgSetAttribute::UpdateElement(int index, unsigned &faults,
                                           const InterfaceVariable *&unresolved) {
  CSvgNodePgAttribute *attribute = GetConnectChildAttribute();
  InterfaceVariable *element =
      index < int(m_dataList.size()) ? m_dataList[size_t(index)].get() : nullptr;
  if (element == nullptr) {
    faults |= kMissingElement;
    return;
  }
  if (attribute == nullptr)
    return;
  const void *address = element->variable.pValue;
  if (address == nullptr) {
    // A reference the page could not resolve is not a constant: "#name" stays out of the
    // variable instead of being read as a number.
    if (IsReference(element->value)) {
      faults |= kUnresolvedReference;
      if (unresolved == nullptr || unresolved->value.GetLength() < 2)
        unresolved = element;
      return;
    }
    if (attribute->GetVariableType() == -1)
      faults |= kUnknownAttributeType;
    if (!element->value.IsEmpty())
      StoreConstant(*attribute, *element, index);
    return;
  }
  if (m_nVariableType == -1) {
    faults |= kUnknownVariableType;
    return;
  }
  const int code = element->variable.type;
  if (code == attribute->GetVariableType()) {
    if (code == 4) {
      if (attribute->GetValuePointer() != nullptr)
        attribute->SetValueToString(GetStringSlot(address), index);
    } else {
      attribute->SetValueByMemcpy(address, index);
    }
  } else {
    // Integers convert directly; the other pairs keep the conversion through the text.
    unsigned char converted[8];
    if (ConvertIntegerElement(address, code, converted, attribute->GetVariableType(), 0))
      attribute->SetValueBytes(converted, index);
    else
      attribute->SetValue(FormatElementValue(address, code, 0), index);
  }
}

void CSvgNodePgSetAttribute::CopyCompiled() {
  if (CopyOne())
    return;
  for (const ByteCopy &copy : m_copies)
    CopyElementBytes(copy);
}

void CSvgNodePgSetAttribute::UpdateOtherRoad() {
  if (m_pass->watch.Mark() == kCopies)
    CopyCompiled();
  else
    UpdateGeneral();
}

void CSvgNodePgSetAttribute::UpdateGeneral() {
  unsigned faults = 0;
  const InterfaceVariable *unresolved = nullptr;
  CSvgNodePgAttribute *attribute = GetConnectChildAttribute();
  if (attribute == nullptr || attribute->GetValuePointer() == nullptr) {
    m_pass->watch.Expire();
    for (int i = 0; i < m_nArraySize; ++i)
      UpdateElement(i, faults, unresolved);
  } else {
    if (!m_pass->watch.IsCurrent())
      Compile(*attribute);
    CopyCompiled();
    for (int index : m_general)
      UpdateElement(index, faults, unresolved);
  }
  if ((faults | m_nReportedFaults) != 0)
    ReportFaults(faults, unresolved);
}

void CSvgNodePgSetAttribute::ReportFaults(unsigned faults, const InterfaceVariable *unresolved) {
  // Only faults that were not there in the previous pass are reported, and never with a
  // window that would hold the pass up.
  const unsigned fresh = faults & ~m_nReportedFaults;
  m_nReportedFaults = faults;
  if (fresh == 0)
    return;
  CString message;
  if (fresh & kMissingElement) {
    message.Format(u"error : Interface info struct error. (%s)", m_strVariable);
    ReportToProject(GetSvgHandler(), message);
  }
  if (fresh & kUnknownAttributeType) {
    message.Format(u"error : Unknown variable type in set interface. (%s)", m_strVariable);
    ReportToProject(GetSvgHandler(), message);
  }
  if (fresh & kUnknownVariableType)
    ReportToProject(GetSvgHandler(), u"error : Unknown variable type in set interface.");
  if (fresh & kUnresolvedReference) {
    message.Format(u"error : %s - Could not find set attribute interface variable",
                   unresolved->value.Mid(1));
    CString object;
    if (GetParent() != nullptr)
      object.Format(u"#%s", CString(GetParent()->Get_id()));
    ReportToProject(GetSvgHandler(), message, object);
  }
}
