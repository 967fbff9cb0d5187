/*
 * Restores the saved value of one pin of a symbol instance in two steps. While attributes arrive,
 * the texts are just stored, but binary-pos at once reads a typed block from the page's side file,
 * using the save type, type and shape stored so far. Later UpdateSetPinValue finds the pin through
 * the symbol under the parent use and hands it the text or the block. A block is dropped after
 * that, so applying a binary node again leaves the pin as it is.
 */
#include "sdk/svg/SvgNodePgSetPin.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructSideBlock.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <string_view>
#include <vector>

namespace {

// The data-type code of a plain block type name; -1 for any other name.
int PlainBlockCode(const CString &type) {
  if (type == u"int")
    return DEF_INT;
  if (type == u"float")
    return DEF_FLOAT;
  if (type == u"double")
    return DEF_DOUBLE;
  if (type == u"bool")
    return DEF_BOOL;
  // "string" and structure names end here too; Set_binary_pos turns strings away first and looks
  // the rest up as structures.
  return -1;
}

} // namespace

CSvgNodePgSetPin::Block::~Block() {
  FreeValueMemory(data, code, item, count);
}

CSvgNodePgSetPin::CSvgNodePgSetPin() {
  Set_pg_type(DEF_NODE_PG_SET_PIN);
  Set_pg_nodename(u"pg-set-pin");
}

CSvgNodePgSetPin::~CSvgNodePgSetPin() = default;

bool CSvgNodePgSetPin::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  // Tested before the view is built, since a string_view made from a null pointer is undefined.
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (key == u"variable")
    Set_variable(value);
  else if (key == u"value")
    Set_value(value);
  else if (key == u"auto")
    Set_auto(value);
  else if (key == u"shape")
    Set_shape(value);
  else if (key == u"var-type")
    Set_type(value);
  else if (key == u"save-type")
    Set_save_type(value);
  else if (key == u"binary-pos")
    Set_binary_pos(value);
  else
    return false;
  return true;
}

// Type and count go back to their start values with the pointer, so the three getters agree that
// nothing is held.
void CSvgNodePgSetPin::ReleaseBlock() {
  m_pBlock.reset();
  m_nBlockType = -1;
  m_nBlockCount = 0;
}

void CSvgNodePgSetPin::Set_binary_pos(const char16_t *text) {
  const std::int32_t position = qm::ReadLong(text != nullptr ? text : u"");
  CSvgHandler *page = GetSvgHandler();
  if (m_strSaveType != u"binary" || page == nullptr)
    return;
  qm::BinaryFile *side = page->GetArrayFileHandle();
  if (side == nullptr || !side->IsOpen()) {
    CString message;
    message.Format(u"error : %s.svg Could not open binary datafile.", CString(page->GetPageName()));
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  if (position < 0)
    return;
  const CString type(Get_type());
  if (type == u"string")
    return;
  int code = PlainBlockCode(type);
  const StructItem *item = nullptr;
  if (code < 0) {
    item = FindProjectStruct(type);
    if (item == nullptr) {
      CString message;
      message.Format(u"error : No structure information declared. (%s)", type);
      ReportToProject(GetSvgHandler(), message);
      return;
    }
    code = DEF_STRUCT;
  }
  const int count = CountArrayElements(m_strShape);
  // The size is a 64-bit number, so adding a position near the 32-bit limit does not wrap. Three
  // ints at position 6 give 6 + 12 = 18, which fits a file of 18 bytes and fails one of 17.
  const std::int64_t bytes = ValueMemorySize(code, item, count);
  // The shape comes from the file: a block that the side file does not hold whole is refused
  // before anything is allocated.
  if (bytes < 0 || position + bytes > side->Size()) {
    CString message;
    message.Format(u"error : %s.svg binary data out of range. (%s)", CString(page->GetPageName()),
                   m_strVariable);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  std::vector<unsigned char> data(static_cast<size_t>(bytes));
  if (!side->Seek(position) || side->Read(data.data(), data.size()) != data.size())
    return;
  void *memory = AllocateValueMemory(code, item, count);
  if (memory == nullptr)
    return;
  LoadStructBlockFromFile(memory, std::move(data), item, count);
  // The old block goes only now that the new one is filled, so a failed read above leaves it in
  // place. ReleaseBlock also resets type and count, so both must be set after it.
  ReleaseBlock();
  m_pBlock = std::make_shared<Block>(memory, code, item, count);
  m_nBlockType = code;
  m_nBlockCount = count;
}

bool CSvgNodePgSetPin::UpdateSetPinValue() {
  if (m_strVariable.IsEmpty())
    return false;
  // The shortened text is kept in the member, so a later call finds the name without its mark.
  if (m_strVariable.Left(1) == u"#")
    m_strVariable = m_strVariable.Mid(1);
  CSvgNodeBase *parent = GetParent();
  if (parent == nullptr || parent->Get_pg_type() != DEF_NODE_USE)
    return false;
  CSvgNodeBase *first = parent->GetFirstChild();
  if (first == nullptr || first->Get_pg_type() != DEF_NODE_SYMBOL)
    return false;
  CSvgNodeBase *node =
      NodeAs<CSvgNodeSymbol>(first)->GetVariableFromMapList(GetVariableBaseName(m_strVariable));
  CString message;
  if (node == nullptr) {
    message.Format(u"error : Failed to initialize the variable.(%s)", m_strValue);
    ReportToProject(GetSvgHandler(), message);
    return false;
  }
  if (node->Get_pg_type() != DEF_NODE_PG_PIN) {
    message.Format(
        u"error : The pin node initialization function does not have a pin node input..(%s)",
        m_strValue);
    ReportToProject(GetSvgHandler(), message);
    return false;
  }
  auto *pin = NodeAs<CSvgNodePgPin>(node);
  // Both sides must agree: the pin is auto now and the saved text is exactly "true". Otherwise the
  // saved shape is not passed on.
  const bool reshape = pin->Get_auto() && m_strAuto == u"true";
  const CString type(Get_type());
  if (m_strSaveType != u"binary") {
    if (reshape)
      pin->SetReShapeValue(type, m_strShape, m_strValue);
    else
      pin->SetInitialValue(m_strValue);
    return true;
  }
  // A binary node without a block, because none was read or it was already applied, changes
  // nothing and still counts as success.
  if (m_pBlock != nullptr) {
    if (reshape)
      pin->SetReShapeValue(m_pBlock->data, type, m_nBlockCount, m_strShape);
    else
      pin->SetInitialValue(m_pBlock->data, type, m_nBlockCount);
    // The pin was given a bare pointer. After this line it may point to freed memory, unless a
    // copy of the node still holds the block.
    ReleaseBlock();
  }
  return true;
}
