/*
 * Loads, copies and saves a placed instance of a symbol, and passes requests for its value,
 * variables, links and glue to the symbol copy held as its first child. When pins are saved, each
 * is written either as text in its line or as a block appended to the page's side file, with the
 * line holding the block's position. The joins to another use and to a link are borrowed pointers,
 * and the saved to-id text is refreshed from them. The symbol child must be in place before the
 * forwarding methods can do anything; until then they return null, false or an empty name.
 */
#include "sdk/svg/SvgNodeUse.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "sdk/core/DataType.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructSideBlock.h"
#include "sdk/svg/StructValueText.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/ValueNodeSupport.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Rounds to two decimals, so 10.126 is saved as 10.13. The width of 4 adds no blanks to a finite
// value, since even 0.00 fills it.
CString Fixed(float value) {
  CString text;
  text.Format(u"%4.2f", value);
  return text;
}

// A text that already starts with the hash is left alone, so repeated saving does not pile up
// hashes. An empty text becomes a lone hash.
CString WithHash(const CString &text) {
  return text.Left(1) == u"#" ? text : u"#" + text;
}

// Pins whose value goes to the side file rather than into the line.
bool IsSideFilePin(int code, int count) {
  // The count is of array elements, not bytes: 10 structures stay in the line, 11 go to the side
  // file.
  if (code == DEF_STRUCT)
    return count > 10;
  // Strings stay in the line at any count, as they have no fixed element size. For the other types
  // 100 elements stay and 101 go out.
  return code != DEF_STRING && count > 100;
}

// Bytes of one element in a side-file block; 0 for codes whose values are not written.
int SideFileElementSize(int code) {
  switch (code) {
  case DEF_INT:
  case DEF_FLOAT:
    return 4;
  case DEF_DOUBLE:
    return 8;
  case DEF_BOOL:
    return 1;
  default:
    return 0;
  }
}

// Appends the pin's block at the end of the side file; its position, or -1 when no block
// could be placed.
std::int64_t AppendPinBlock(qm::BinaryFile *side, CSvgNodePgPin *pin) {
  void *value = pin->GetValuePointer();
  if (side == nullptr || !side->IsOpen() || value == nullptr ||
      !side->Seek(0, qm::BinaryFile::Origin::End))
    return -1;
  // Taken after seeking to the end and before writing, so it is the start of this block and
  // earlier blocks stay untouched.
  const std::int64_t position = side->Tell();
  // The caller prints the position as an int, so an offset beyond 32 bits is refused here rather
  // than cut there.
  if (position < 0 || position > std::numeric_limits<std::int32_t>::max())
    return -1;
  const int code = pin->GetVariableType();
  // A negative size counts as no memory, which keeps the copy length below from going negative.
  const std::int64_t available = std::max(0, pin->GetAllocSize());
  std::vector<unsigned char> block;
  if (code == DEF_STRUCT) {
    block = StructBlockForFile(value, available, pin->GetStructItem(), pin->GetArraySize());
  } else if (const int size = SideFileElementSize(code); size > 0) {
    // Never read past the pin's memory; a shorter memory is padded so the block keeps its
    // length, which is all the reader knows of it.
    block.assign(size_t(std::int64_t(size) * pin->GetArraySize()), 0);
    const auto *bytes = static_cast<const unsigned char *>(value);
    // For 200 doubles the block is 1600 bytes; if the pin holds only 800, those are copied and the
    // rest stays zero.
    std::copy_n(bytes, std::min<std::int64_t>(available, std::int64_t(block.size())),
                block.begin());
  }
  // An empty block, as from a type without an element size, is not a failure: nothing is written
  // and the position is still returned. A short write gives -1.
  if (!block.empty() && side->Write(block.data(), block.size()) != block.size())
    return -1;
  return position;
}

// The value of an inline pin line.
CString InlinePinValue(CSvgNodePgPin *pin) {
  if (pin->GetVariableType() == DEF_STRUCT)
    return pin->GetStructInitialValue();
  const int count = pin->GetArraySize();
  // A single value is written bare; two or more become a list in braces, such as {1,2,3}.
  if (count < 2)
    return CString(pin->GetValue(0));
  CString text(u"{");
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      text += u",";
    const CString element(pin->GetValue(i));
    // A text element with a separator in it is quoted, so it reads back as one element.
    text += pin->GetVariableType() == DEF_STRING ? QuoteValueFieldIfNeeded(element) : element;
  }
  return text + u"}";
}

} // namespace

CSvgNodeUse::CSvgNodeUse() {
  Set_pg_type(DEF_NODE_USE);
  Set_pg_nodename(SharedText<u"use">());
}

// Both joins are dereferenced here, so each must be null or still point to a live object when the
// use is destroyed.
CSvgNodeUse::~CSvgNodeUse() {
  // The instance's copy takes the use off the glue lists; without one the use does it itself.
  if (m_pToUse != nullptr)
    if (CSvgNodeSymbol *symbol = m_pToUse->GetSymbolChild())
      symbol->DeleteGlueObject(this);
  if (m_pToLink != nullptr)
    m_pToLink->DeleteGlueObject(this);
}

void CSvgNodeUse::SetToLink(CSvgNodePgLink *link) {
  // Setting the same link again must stop here, or the use would be taken off the glue list and
  // added anew.
  if (m_pToLink == link)
    return;
  // Leaves the old link's list before the pointer changes; afterwards the old link could no longer
  // be reached to drop its entry.
  if (m_pToLink != nullptr)
    m_pToLink->DeleteGlueObject(this);
  m_pToLink = link;
  if (link != nullptr)
    link->AddGlueObject(this);
}

CSvgNodeSymbol *CSvgNodeUse::GetSymbolChild() const {
  CSvgNodeBase *child = GetFirstChild();
  // Only the first child is looked at; a symbol placed further down is not found.
  if (child == nullptr || child->Get_pg_type() != DEF_NODE_SYMBOL)
    return nullptr;
  return NodeAs<CSvgNodeSymbol>(child);
}

void CSvgNodeUse::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeUse *>(source);
  // A source of another kind still hands over the graphic base's part; only the fields of a use
  // are skipped.
  if (other == nullptr)
    return;
  m_strHref = other->m_strHref;
  m_fX = other->m_fX;
  m_fY = other->m_fY;
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  m_bPresentX = other->m_bPresentX;
  m_bPresentY = other->m_bPresentY;
  m_bPresentWidth = other->m_bPresentWidth;
  m_bPresentHeight = other->m_bPresentHeight;
  m_strFromId = other->GetFromId();
  // GetToId first refreshes the source's own text from its joins, so the copy gets the current id
  // even though the pointers themselves are not copied.
  m_strToId = other->GetToId();
  m_pTargetSymbol = other->m_pTargetSymbol;
  m_bInterface = other->m_bInterface;
  m_strInterfaceId = other->m_strInterfaceId;
  m_strValue = other->m_strValue;
  m_fGluePos = other->m_fGluePos;
}

bool CSvgNodeUse::GetAttribute(const char16_t *name, VariableStruct *var) {
  // The base is asked first, so a name it knows never reaches the fields below.
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  const std::pair<std::u16string_view, float *> floats[] = {
      {u"x", &m_fX}, {u"y", &m_fY}, {u"width", &m_fWidth}, {u"height", &m_fHeight}};
  for (const auto &[field, value] : floats) {
    if (key == field) {
      // The member's address is passed on, not a copy of its value, so the description must not
      // outlive the node.
      DescribeValue(var, value);
      return true;
    }
  }
  if (key == u"xlink:href") {
    DescribeValue(var, &m_strHref);
    return true;
  }
  // An unknown name leaves var marked with type -1 and no value. With a null name or var the
  // method has already returned, leaving var as it was.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeUse::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  // The setters are called with present set to true, which for width and height decides whether
  // SaveAttribute writes them.
  const std::pair<std::u16string_view, void (CSvgNodeUse::*)(float, bool)> floats[] = {
      {u"x", &CSvgNodeUse::Set_x},
      {u"y", &CSvgNodeUse::Set_y},
      {u"width", &CSvgNodeUse::Set_width},
      {u"height", &CSvgNodeUse::Set_height}};
  for (const auto &[field, setter] : floats) {
    if (key == field) {
      (this->*setter)(static_cast<float>(qm::ReadDouble(text)), true);
      return true;
    }
  }
  // SVG 2 drawings name the target by a plain href.
  if (key == u"xlink:href" || key == u"href")
    m_strHref = text;
  else if (key == u"from-id")
    m_strFromId = text;
  else if (key == u"to-id")
    m_strToId = text;
  else if (key == u"interface") {
    CString lower = text;
    // Letter case does not matter, so TRUE turns the mode on; other texts, 1 among them, turn it
    // off.
    m_bInterface = lower.MakeLower() == u"true";
  } else if (key == u"interface-id")
    m_strInterfaceId = text.Left(kInterfaceIdLength);
  else if (key == u"value")
    m_strValue = text;
  else if (key == u"glue-pos")
    m_fGluePos = static_cast<float>(qm::ReadDouble(text));
  else
    return false;
  return true;
}

void CSvgNodeUse::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"xlink:href", WithHash(m_strHref));
  WriteAttribute(file, prefix, u"x", Fixed(m_fX));
  WriteAttribute(file, prefix, u"y", Fixed(m_fY));
  // Unlike x and y, which are written every time, the size goes out only when it was marked
  // present.
  if (m_bPresentWidth)
    WriteAttribute(file, prefix, u"width", Fixed(m_fWidth));
  if (m_bPresentHeight)
    WriteAttribute(file, prefix, u"height", Fixed(m_fHeight));
  if (!m_strInterfaceId.IsEmpty()) {
    WriteAttribute(file, prefix, u"interface-id", WithHash(m_strInterfaceId));
    WriteAttribute(file, prefix, u"interface", m_bInterface ? u"true" : u"false");
  }
  if (!m_strFromId.IsEmpty())
    WriteAttribute(file, prefix, u"from-id", GetFromId());
  if (!m_strToId.IsEmpty())
    WriteAttribute(file, prefix, u"to-id", GetToId());
  // Zero is the field's initial value, so leaving it out reads back the same. A position of 0.25
  // is written as 0.250000.
  if (m_fGluePos > 0) {
    CString number;
    number.Format(u"%f", m_fGluePos);
    WriteAttribute(file, prefix, u"glue-pos", number);
  }
  CSvgNodeSymbol *symbol = GetSymbolChild();
  // The value is taken from the live symbol copy, not from m_strValue, so changes made since
  // loading are saved.
  if (!m_bInterface && symbol != nullptr && symbol->GetStructItem() != nullptr)
    WriteAttribute(file, prefix, u"value", symbol->GetStructInitialValue());
}

void CSvgNodeUse::SaveSetPins(qm::Writer *file, const char16_t *indent) {
  CSvgNodeSymbol *symbol = GetSymbolChild();
  if (file == nullptr || symbol == nullptr || CString(Get_type()) == u"hmi")
    return;
  CSvgHandler *page = GetSvgHandler();
  // Without a page there is no side file; a large pin then still gets its line, with binary-pos
  // -1.
  qm::BinaryFile *side = page != nullptr ? page->GetArrayFileHandle() : nullptr;
  for (CSvgNodeBase *child = symbol->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() != DEF_NODE_PG_PIN)
      continue;
    auto *pin = NodeAs<CSvgNodePgPin>(child);
    // A pin whose name an earlier pin of the symbol took is out of reach by that name: its line
    // would be read back into the earlier pin and overwrite that pin's value.
    const CSvgNodeBase *named = symbol->GetVariableFromMapList(CString(pin->Get_variable()));
    // A pin the map does not know at all is still written; only one whose name leads to a
    // different pin is skipped.
    if (named != nullptr && named != pin)
      continue;
    const CString shape = pin->GetArrayDimension();
    const CString variable = u"#" + CString(pin->Get_variable()) + shape;
    const CString autoPiece = pin->Get_auto() ? CString(u" auto=\"true\"") : CString();
    CString line;
    if (IsSideFilePin(pin->GetVariableType(), pin->GetArraySize())) {
      CString position;
      // The cast loses nothing, because AppendPinBlock returns -1 or a position that fits 32 bits.
      position.Format(u"%d", int(AppendPinBlock(side, pin)));
      line.Format(u"<pg-set-pin variable=\"%s\" save-type=\"%s\"%s shape=\"%s\" type=\"%s\" "
                  u"binary-pos=\"%s\"/>",
                  EscapeXml(variable), CString(u"binary"), autoPiece, EscapeXml(shape),
                  EscapeXml(CString(pin->Get_type())), position);
    } else {
      // Names, types and values are escaped because they stand inside quoted attributes, where a
      // quote or an angle bracket would break the line.
      line.Format(u"<pg-set-pin variable=\"%s\"%s shape=\"%s\" type=\"%s\" value=\"%s\"/>",
                  EscapeXml(variable), autoPiece, EscapeXml(shape),
                  EscapeXml(CString(pin->Get_type())), EscapeXml(InlinePinValue(pin)));
    }
    WriteText(file, CString(indent) + line);
  }
}

void CSvgNodeUse::SetInterfaceId(const CString &id) {
  if (!m_bInterface) {
    CString message;
    message.Format(u"error : %s - It is not an interface object.", CString(Get_id()));
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  // An id the field cannot hold whole would name another object once cut.
  if (id.GetLength() > kInterfaceIdLength) {
    CString message;
    message.Format(u"error : %s - Interface id is too long. (%s)", CString(Get_id()), id);
    ReportToProject(GetSvgHandler(), message);
    return;
  }
  CSvgNodeSymbol *symbol = GetSymbolChild();
  // The id is stored only after the symbol has bound to the object, so a failed attempt leaves the
  // earlier id in place.
  if (symbol != nullptr && symbol->UpdateInterfaceObject(id))
    m_strInterfaceId = id;
}

// The link is read last, so its id wins when both joins are set. The text is kept in the member,
// so the last known id remains after a join is cleared.
const CString &CSvgNodeUse::GetToId() {
  if (m_pToUse != nullptr)
    m_strToId = m_pToUse->Get_id();
  if (m_pToLink != nullptr)
    m_strToId = m_pToLink->Get_id();
  return m_strToId;
}

CString CSvgNodeUse::GetSymbolStructName() const {
  CSvgNodeSymbol *symbol = GetSymbolChild();
  return symbol != nullptr ? symbol->Get_struct() : CString();
}

// Unlike GetSymbolStructName, which quietly returns an empty name, a missing symbol child is
// reported to the project here.
void *CSvgNodeUse::GetSymbolStructValue() {
  CSvgNodeSymbol *symbol = GetSymbolChild();
  if (symbol == nullptr) {
    CString message;
    message.Format(u"error : %s - Memory error in symbol structure", CString(Get_id()));
    ReportToProject(GetSvgHandler(), message);
    return nullptr;
  }
  return symbol->GetStructPointer();
}

bool CSvgNodeUse::GetVariablePointer(const CString &path, VariableStruct *var) {
  CSvgNodeSymbol *symbol = GetSymbolChild();
  // False covers both a missing symbol child and a path the symbol does not resolve.
  return symbol != nullptr && symbol->GetVariablePointer(path, var);
}

bool CSvgNodeUse::AddLinkObject(CSvgNodePgLink *link) {
  CSvgNodeSymbol *symbol = GetSymbolChild();
  return symbol != nullptr && symbol->AddLinkObject(link);
}

bool CSvgNodeUse::AddGlueObject(CSvgNodeUse *use) {
  CSvgNodeSymbol *symbol = GetSymbolChild();
  // The glue list belongs to the symbol copy, which is why the destructor reaches it through the
  // other use's GetSymbolChild.
  return symbol != nullptr && symbol->AddGlueObject(use);
}

void CSvgNodeUse::UpdateQmrObjectIdAndType() {
  if (CSvgNodeSymbol *symbol = GetSymbolChild())
    symbol->UpdateQmrObjectIdAndType(CString(Get_id()));
}
