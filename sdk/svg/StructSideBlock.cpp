/*
 * Makes file copies of structure values and loads them back. Both directions walk the same string
 * slots with VisitStringSlots, one to zero them in its copy, the other to keep those of the
 * target.
 */
#include "sdk/svg/StructSideBlock.h"

#include "platform/String.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TypedMemory.h"

#include <cstring>

std::vector<unsigned char> StructBlockForFile(const void *value, std::int64_t size,
                                              const StructItem *item, int count) {
  if (value == nullptr || size <= 0)
    return {};
  const auto *bytes = static_cast<const unsigned char *>(value);
  std::vector<unsigned char> block(bytes, bytes + size);
  VisitStringSlots(DEF_STRUCT, item, count, size,
                   [&](std::int64_t at) { std::memset(block.data() + at, 0, sizeof(CString)); });
  return block;
}

void LoadStructBlockFromFile(void *block, std::vector<unsigned char> bytes, const StructItem *item,
                             int count) {
  if (block == nullptr || bytes.empty())
    return;
  auto *target = static_cast<unsigned char *>(block);
  // The block's own string slots go into bytes first, so the copy of the whole block below writes
  // them back unchanged.
  VisitStringSlots(DEF_STRUCT, item, count, std::int64_t(bytes.size()), [&](std::int64_t at) {
    std::memcpy(bytes.data() + at, target + at, sizeof(CString));
  });
  std::memcpy(target, bytes.data(), bytes.size());
}
