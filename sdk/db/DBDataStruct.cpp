/*
 * Allocates, fills and frees the two value blocks of a tag record. Create and SetInitial hold the
 * steps common to both blocks and take a pointer to member that selects one; the public functions
 * add only that choice and their message texts. Filling goes through StoreSingle when count is
 * below 2 and through StorePieces otherwise, and both end in StoreTagElement. A block is freed by
 * the record's type and count, so these must still be the ones it was allocated with.
 */
#include "sdk/db/DBDataStruct.h"

#include "platform/StringNumber.h"
#include "sdk/core/Notice.h"
#include "sdk/core/TypedMemory.h"

#include <cassert>
#include <cstring>

namespace {

// Allocation and release both take the number of elements from here, so they agree. A count of 0,
// 1 or below gives one element.
int BlockElements(const DBDataStruct &record) {
  return record.count < 2 ? 1 : record.count;
}

// Relies on the codes from DEF_INT to DEF_STRING being consecutive, with structures and -1 outside
// that range.
bool IsValueType(int type) {
  return type >= DEF_INT && type <= DEF_STRING;
}

// Copying bytes makes no demand on the alignment of the address. Callers name T explicitly,
// because its size has to match the element size used to compute the address.
template <typename T> void Store(unsigned char *at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

} // namespace

bool ParseTagBool(CString text) {
  text.MakeLower();
  return !(text == u"0" || text == u"false");
}

void StoreTagElement(void *block, int type, int index, const CString &text) {
  // The index is widened before the multiplication, so the offset of a high element does not
  // overflow an int.
  unsigned char *at =
      static_cast<unsigned char *>(block) + std::int64_t(index) * GetDataTypeSize(type);
  switch (type) {
  case DEF_INT:
    Store<std::int32_t>(at, qm::ReadLong(text));
    break;
  case DEF_FLOAT:
    Store<float>(at, static_cast<float>(qm::ReadDouble(text)));
    break;
  case DEF_DOUBLE:
    Store<double>(at, qm::ReadDouble(text));
    break;
  case DEF_BOOL:
    Store<std::uint8_t>(at, ParseTagBool(text) ? 1 : 0);
    break;
  case DEF_STRING:
    SetStringSlot(at, text);
    break;
  default:
    assert(false && "only value types have elements");
  }
}

namespace {

// A single value takes the whole value text; a single bool lower-cases the record's text.
void StoreSingle(DBDataStruct &record, void *block) {
  // This changes the record itself: after "TRUE" its value text reads "true". Array texts stay as
  // they were.
  if (record.type == DEF_BOOL)
    record.value.MakeLower();
  StoreTagElement(block, record.type, 0, record.value);
}

// Piece k of the ";"-separated value text (empty pieces skipped, blanks trimmed) sets element k;
// pieces beyond the block are ignored.
void StorePieces(const DBDataStruct &record, void *block) {
  int pos = 0;
  for (int k = 0; k < record.count; ++k) {
    // Tokenize sets pos to -1 when no piece is left. For "1;;2;" and count 4 it yields 1 and 2,
    // then the loop ends and elements 2 and 3 are not touched.
    CString piece = record.value.Tokenize(u";", pos);
    if (pos < 0)
      break;
    StoreTagElement(block, record.type, k, piece.Trim());
  }
}

void Create(DBDataStruct *record, void *DBDataStruct::*block, const char16_t *unknownType) {
  if (!record)
    return;
  assert(!(record->*block) && "the block is created once");
  // Has to come before the check of the type, which would show the message for unknown types.
  if (record->type == DEF_STRUCT)
    return;
  if (!IsValueType(record->type)) {
    ShowNotice(unknownType);
    return;
  }
  // A count beyond the size limit of value memory leaves the tag without a value.
  void *memory = AllocateValueMemory(record->type, nullptr, BlockElements(*record));
  if (!memory)
    return;
  record->*block = memory;
  if (record->count < 2)
    StoreSingle(*record, memory);
  else
    StorePieces(*record, memory);
}

void SetInitial(DBDataStruct *record, void *DBDataStruct::*block, const char16_t *notAllocated,
                const char16_t *unknownType) {
  if (!record)
    return;
  void *memory = record->*block;
  // A structure also ends here, since Create gives it no block: its creation is silent, but
  // setting its value shows this message.
  if (!memory) {
    ShowNotice(notAllocated);
    return;
  }
  if (!IsValueType(record->type)) {
    ShowNotice(unknownType);
    return;
  }
  if (record->count < 2)
    StoreSingle(*record, memory);
  else
    StorePieces(*record, memory);
}

} // namespace

DBDataStruct::~DBDataStruct() {
  ReleaseValueMemory();
}

void DBDataStruct::ReleaseValueMemory() {
  FreeValueMemory(pValue, type, nullptr, BlockElements(*this));
  FreeValueMemory(pOldValue, type, nullptr, BlockElements(*this));
  // With both pointers null, the destructor does not free the same blocks again after an explicit
  // release.
  pValue = nullptr;
  pOldValue = nullptr;
}

void CreateVariable(DBDataStruct *record) {
  Create(record, &DBDataStruct::pValue,
         u"DBManager::CreateVariable() : Requested unknow variable type create.");
}

void CreateOldVariable(DBDataStruct *record) {
  Create(record, &DBDataStruct::pOldValue,
         u"DBManager::CreateOldVariable() : Requested unknow variable type create.");
}

void SetInitialValue(DBDataStruct *record) {
  SetInitial(record, &DBDataStruct::pValue,
             u"DBManager::SetInitialValue() : Memory is not allocated.",
             u"DBManager::SetInitialValue() : Requested unknow variable type create.");
}

void SetInitialOldValue(DBDataStruct *record) {
  SetInitial(record, &DBDataStruct::pOldValue,
             u"DBManager::SetInitialOldValue() : Memory is not allocated.",
             u"DBManager::SetInitialOldValue() : Requested unknow variable type create.");
}
