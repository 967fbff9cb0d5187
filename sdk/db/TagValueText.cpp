/*
 * Turns one element of a record's value block into text: the type code gives the element size, the
 * position is checked against the element count, and the bytes found there are formatted by type.
 */
#include "sdk/db/TagValueText.h"

#include "sdk/core/DataType.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/db/DBDataStruct.h"

#include <cstdint>
#include <cstring>

namespace {

// Copies the bytes instead of casting the pointer, so the address need not be aligned for T.
template <typename T> T Load(const unsigned char *at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

} // namespace

CString FormatTagValueElement(const DBDataStruct *record, int position) {
  if (!record || !record->pValue)
    return CString();
  const int elements = record->count < 2 ? 1 : record->count;
  const int size = GetDataTypeSize(record->type);
  if (position < 0 || position >= elements || size <= 0)
    return CString();
  // Widened before multiplying, so a high position cannot overflow int.
  const unsigned char *at =
      static_cast<const unsigned char *>(record->pValue) + std::int64_t(position) * size;
  CString text;
  switch (record->type) {
  case DEF_INT:
    text.Format(u"%d", Load<std::int32_t>(at));
    break;
  case DEF_FLOAT:
    text.Format(u"%f", static_cast<double>(Load<float>(at)));
    break;
  case DEF_DOUBLE:
    text.Format(u"%f", Load<double>(at));
    break;
  case DEF_BOOL:
    text = Load<std::uint8_t>(at) == 1 ? u"TRUE" : u"FALSE";
    break;
  case DEF_STRING:
    text = GetStringSlot(at);
    break;
  default:
    break;
  }
  return text;
}
