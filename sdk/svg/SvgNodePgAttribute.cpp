/*
 * Turns the declaration of a typed variable (type text, name with dimensions, initial text) into
 * value memory that the node owns. The setters record the code and shape, and CreateVariable then
 * replaces the memory and applies the initial text, so type, variable and initial have to be set
 * before it. Reads and writes of values go through the ValueBlock that Block() gives. Saving
 * writes the current values back as the initial text, which is how they survive a save and a load.
 */
#include "sdk/svg/SvgNodePgAttribute.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Notice.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructValueText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

namespace {

// Codes whose value memory the node can make: the table's sized types, strings, structures.
bool IsCreatableCode(int code) {
  // CreateVariable deals with DEF_STRUCT before it asks, so this test decides for the other types.
  return code >= DEF_INT && code <= 26 && code != 6 && code != 7;
}

} // namespace

// Type -1 means that no type is known yet. The initial text "0" starts plain numbers at zero, and
// CreateVariable reads it as "nothing saved" for a structure.
CSvgNodePgAttribute::CSvgNodePgAttribute() : CValueNodeData(-1, 0), m_strInitial(u"0") {
  Set_pg_type(DEF_NODE_PG_ATTRIBUTE);
  Set_pg_nodename(SharedText<u"pg-attribute">());
}

CSvgNodePgAttribute::~CSvgNodePgAttribute() {
  FreeValue();
}

void CSvgNodePgAttribute::Set_type(const char16_t *text) {
  CSvgNodeBase::Set_type(text);
  m_nVariableType = DataTypeNameToCode(CString(text));
  LayoutChanged();
}

void CSvgNodePgAttribute::Set_variable(const char16_t *text) {
  const int count = SplitVariableText(CString(text), m_strVariable, m_strArrayDimension, m_vDims);
  // A negative count from the split is stored as 0, the same as for a scalar. "speed[2][3]" gives
  // the name "speed", the sizes 2 and 3 and the count 6.
  m_nArraySize = count < 0 ? 0 : count;
  LayoutChanged();
}

bool CSvgNodePgAttribute::SetAttribute(const char16_t *name, const char16_t *value) {
  // The base and then the display properties get the name first, so the names below are reached
  // only when neither takes it.
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const CString text(value);
  if (m_display.SetAttribute(name, text))
    return true;
  if (IsAttributeName(name, u"variable")) {
    CString trimmed = text;
    // Blanks around the name are cut off, while desc and initial keep theirs.
    Set_variable(trimmed.Trim());
  } else if (IsAttributeName(name, u"desc")) {
    m_strDesc = text;
  } else if (IsAttributeName(name, u"initial")) {
    m_strInitial = text;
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
  if (IsAttributeName(name, u"variable"))
    text = &m_strVariable;
  else if (IsAttributeName(name, u"desc"))
    text = &m_strDesc;
  else if (IsAttributeName(name, u"initial"))
    text = &m_strInitial;
  // The descriptor points at the member itself. A write through it changes the text alone: a new
  // variable text is not split again, so the dimensions stay as they were.
  if (text != nullptr) {
    var->type = DEF_STRING;
    var->pValue = text;
    var->SetValueText(*text);
    return true;
  }
  // The address is null until CreateVariable has made the memory. The value text shows element 0
  // even for an array; count and dimension describe the rest.
  if (IsAttributeName(name, u"value")) {
    var->type = m_nVariableType;
    var->pValue = m_pValue;
    var->count = m_nArraySize;
    var->SetDimensionText(m_strArrayDimension);
    var->SetValueText(Block().ElementText(0));
    return true;
  }
  // An unknown name clears the descriptor, so that an address from an earlier query is not used
  // again.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

void CSvgNodePgAttribute::CreateVariable() {
  DeleteVariable();
  // A scalar has size 0 until now; from here on it counts as one element.
  if (m_nArraySize == 0)
    SetArraySize(1);
  const int count = m_nArraySize < 1 ? 1 : m_nArraySize;
  const int code = m_nVariableType;
  // An empty text or the default "0" is not applied to a structure, so the values from its
  // declaration stay. A member declared with 5 therefore starts at 5.
  if (code == DEF_STRUCT) {
    // The saved value of the structure, so that a page read back holds what it was saved with.
    if (CreateStructValue(CString(Get_type()), count) && !m_strInitial.IsEmpty() &&
        m_strInitial != u"0")
      SetInitialValue(CString(m_strInitial));
    return;
  }
  if (!IsCreatableCode(code)) {
    ShowNotice(u"CSvgNodePgAttribute::CreateVariable() : Request to create variable of "
               u"unknown parameter");
  } else {
    AllocateValue(code, nullptr, count);
  }
  SetInitialValue(m_strInitial);
}

void CSvgNodePgAttribute::DeleteVariable() {
  if (m_pValue != nullptr) {
    if (m_nVariableType == -1) {
      ShowNotice(u"Unknown variable type delete requested.");
      return;
    }
    FreeValue();
  }
  // These are reset even when there was no memory. Clone takes an allocation size of 0 as nothing
  // to copy.
  m_pValue = nullptr;
  m_pStructItem = nullptr;
  SetAllocSize(0);
}

bool CSvgNodePgAttribute::SetValueByName(const CString &path, const CString &value, bool report) {
  if (m_nVariableType == DEF_STRUCT) {
    // For a single structure the path is just the member, so "note" on variable "m" becomes
    // "m.note". For an array the path must already carry name and subscript, such as "m[1].note".
    const CString full = m_nArraySize <= 1 ? m_strVariable + u"." + path : path;
    return Block().SetStructMember(m_pStructItem, Get_type(), m_strVariable, full, value, report);
  }
  return Block().SetByPath(path, value);
}

void CSvgNodePgAttribute::SetValueByMemcpy(const void *source, int index) {
  const ValueBlock block = Block();
  // Without memory, a known type or an element size there is no telling how many bytes to copy, so
  // the call is reported and dropped.
  if (m_pValue == nullptr || m_nVariableType == -1 || block.ElementSize() <= 0) {
    ReportToProject(GetSvgHandler(), u"error : data type information.");
    return;
  }
  block.CopyElement(source, index);
}

void CSvgNodePgAttribute::SetInitialValue(const CString &text) {
  m_strInitial = ApplyInitialText(text, CString(Get_type()), m_strVariable);
}

CString CSvgNodePgAttribute::GetStructInitialValue() {
  // An array of structures without its definition gives its empty text silently.
  return Block().StructInitialText(m_pStructItem, m_strVariable, m_nArraySize < 2);
}

void CSvgNodePgAttribute::Clone(CSvgNodeBase *node) {
  CSvgNodeBase::Clone(node);
  auto *source = dynamic_cast<CSvgNodePgAttribute *>(node);
  // A node of another kind passes on its base attributes and nothing more.
  if (source == nullptr)
    return;
  // The bare name resets the array size to that of a scalar, so the size and dimension setters
  // must come after it, and all of them before CreateVariable.
  Set_variable(source->m_strVariable);
  m_strDesc = source->m_strDesc;
  m_strInitial = source->m_strInitial;
  m_display = source->m_display;
  SetArraySize(source->m_nArraySize);
  SetArrayDimension(source->m_strArrayDimension);
  Set_type(source->Get_type());
  CreateVariable();
  // A plain variable is finished here: its clone starts from the initial text, not from the
  // current values.
  if (m_nVariableType != DEF_STRUCT)
    return;
  // Structure values are copied one element at a time, and only when both blocks have the same
  // size and the definition is known; otherwise the mismatch is reported and the clone keeps its
  // fresh values.
  if (m_nAllocSize > 0 && source->m_pValue != nullptr && source->m_nAllocSize == m_nAllocSize &&
      m_pStructItem != nullptr) {
    for (int i = 0; i < m_nAllocCount; ++i)
      CopyStructMemory(m_pValue, source->m_pValue, m_pStructItem, i * m_pStructItem->size);
  } else {
    ReportCloneSizeMismatch(source->m_strVariable);
  }
}

void CSvgNodePgAttribute::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  if (Get_type()[0] != u'\0')
    WriteAttribute(file, prefix, u"type", CString(Get_type()));
  WriteAttribute(file, prefix, u"variable", m_strVariable + m_strArrayDimension);
  for (const auto &[name, text] : m_display.SavedAttributes())
    WriteAttribute(file, prefix, name, text);
  CString initial;
  bool writeInitial = true;
  if (m_nVariableType == DEF_STRUCT) {
    CSvgNodeBase *parent = GetParent();
    // A structure variable inside a structure declaration is saved without its values.
    writeInitial = parent == nullptr || parent->Get_pg_type() != DEF_NODE_PG_STRUCT;
    if (writeInitial)
      initial = GetStructInitialValue();
  } else if (m_nArraySize < 2) {
    initial = GetValue(0);
  } else {
    initial = Block().ArrayText();
  }
  if (writeInitial) {
    WriteAttribute(file, prefix, u"initial", initial);
    // The written text becomes the initial text, so a later CreateVariable or Clone starts from
    // the saved values.
    m_strInitial = initial;
  }
  if (!m_strDesc.IsEmpty())
    WriteAttribute(file, prefix, u"desc", m_strDesc);
}
