#include "sdk/svg/StructSideBlock.h"

#include "platform/String.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Nesting deeper than this is a malformed definition (a type that contains itself).
constexpr int kMaxDepth = 32;

// Calls visit with the offset of every string slot of the instance of item at start that lies
// wholly inside [0, end).
void VisitStringSlots(const StructItem *item, std::int64_t start, std::int64_t end, int depth,
                      const std::function<void(std::int64_t)> &visit) {
  if (item == nullptr || depth > kMaxDepth)
    return;
  std::int64_t offset = start;
  for (const StructMemberItem &member : item->members) {
    const int elements = member.GetElementCount();
    for (int k = 0; k < elements && member.elementSize > 0; ++k) {
      const std::int64_t at = offset + std::int64_t(k) * member.elementSize;
      if (at + member.elementSize > end)
        return;
      if (member.type == DEF_STRUCT && member.nestedType != nullptr)
        VisitStringSlots(member.nestedType, at, std::min(end, at + member.elementSize), depth + 1,
                         visit);
      else if (member.type == DEF_STRING && member.elementSize == sizeof(CString))
        visit(at);
    }
    offset += member.size;
  }
}

void VisitValues(const StructItem *item, int count, std::int64_t end,
                 const std::function<void(std::int64_t)> &visit) {
  if (item == nullptr || item->size <= 0)
    return;
  for (int i = 0; i < count; ++i)
    VisitStringSlots(item, std::int64_t(i) * item->size, end, 0, visit);
}

} // namespace

std::vector<unsigned char> StructBlockForFile(const void *value, std::int64_t size,
                                              const StructItem *item, int count) {
  if (value == nullptr || size <= 0)
    return {};
  const auto *bytes = static_cast<const unsigned char *>(value);
  std::vector<unsigned char> block(bytes, bytes + size);
  VisitValues(item, count, size,
              [&](std::int64_t at) { std::memset(block.data() + at, 0, sizeof(CString)); });
  return block;
}

void LoadStructBlockFromFile(void *block, std::vector<unsigned char> bytes, const StructItem *item,
                             int count) {
  if (block == nullptr || bytes.empty())
    return;
  auto *target = static_cast<unsigned char *>(block);
  VisitValues(item, count, std::int64_t(bytes.size()), [&](std::int64_t at) {
    std::memcpy(bytes.data() + at, target + at, sizeof(CString));
  });
  std::memcpy(target, bytes.data(), bytes.size());
}
