/*
 * Makes, walks, copies and frees blocks of typed values whose string elements are live CString
 * objects at possibly unaligned offsets. VisitStringSlots is the common map: allocation, release
 * and copying use it to find the slots, so they must be given the same code, item and count for a
 * block. The slot functions move a CString's bytes through aligned storage to work on it. A block
 * is registered with LiveValueRanges from the end of its allocation until the start of its
 * release.
 */
#include "sdk/core/TypedMemory.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/LiveValueRanges.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/core/StructItem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace {

// A CString held in aligned storage while the bytes of an unaligned slot pass through it.
class SlotImage {
public:
  explicit SlotImage(const void *slot) { std::memcpy(m_bytes, slot, sizeof(CString)); }
  CString &Text() { return *std::launder(reinterpret_cast<CString *>(m_bytes)); }
  void StoreTo(void *slot) const { std::memcpy(slot, m_bytes, sizeof(CString)); }

private:
  // Raw bytes and not a CString member, so no destructor runs when the image goes out of scope;
  // the slot still owns the text.
  alignas(CString) unsigned char m_bytes[sizeof(CString)];
};

using SlotVisitor = std::function<void(std::int64_t offset)>;

// Visits the string slots of one value of item at start that lie wholly before end.
void VisitStructSlots(const StructItem *item, std::int64_t start, std::int64_t end, int depth,
                      const SlotVisitor &visit) {
  if (item == nullptr || depth > kMaxNestingDepth)
    return;
  // A nested value may not reach past the room its parent gave it, nor past its own type's size;
  // the smaller bound wins.
  end = std::min(end, start + item->size);
  std::int64_t offset = start;
  for (const StructMemberItem &member : item->members) {
    const int elements = member.GetElementCount();
    for (int k = 0; k < elements && member.elementSize > 0; ++k) {
      const std::int64_t at = offset + std::int64_t(k) * member.elementSize;
      // Offsets only grow, so once an element passes the end nothing later in this value can fit.
      if (at + member.elementSize > end)
        return;
      if (member.type == DEF_STRUCT && member.nestedType != nullptr)
        VisitStructSlots(member.nestedType, at, at + member.elementSize, depth + 1, visit);
      else if (member.type == DEF_STRING && member.elementSize == sizeof(CString))
        visit(at);
    }
    // Steps over the whole member, arrays included, by its recorded size.
    offset += member.size;
  }
}

} // namespace

void VisitStringSlots(int code, const StructItem *item, int count, std::int64_t limit,
                      const SlotVisitor &visit) {
  if (code == DEF_STRING) {
    // The whole slot must fit: with 8-byte slots and a limit of 23, offsets 0 and 8 are visited,
    // while 16 would end at 24. A limit of -1 visits nothing.
    for (std::int64_t i = 0; i < count && (i + 1) * std::int64_t(sizeof(CString)) <= limit; ++i)
      visit(i * std::int64_t(sizeof(CString)));
  } else if (code == DEF_STRUCT && item != nullptr && item->size > 0) {
    // A value that merely starts below the limit is still walked and cut inside. For {int;
    // string}, 12 bytes, a limit of 23 gives slot 4 but not 16, which would end at 24.
    for (std::int64_t i = 0; i < count && i * item->size < limit; ++i)
      VisitStructSlots(item, i * item->size, limit, 0, visit);
  }
}

void ConstructStringSlot(void *slot) {
  alignas(CString) unsigned char bytes[sizeof(CString)];
  new (bytes) CString();
  // The bytes carry the new object into the slot, which owns it from here on; the local copy is
  // deliberately not destroyed.
  std::memcpy(slot, bytes, sizeof(CString));
}

void DestroyStringSlot(void *slot) {
  SlotImage image(slot);
  image.Text().~CString();
  std::memset(slot, 0, sizeof(CString));
}

CString GetStringSlot(const void *slot) {
  SlotImage image(slot);
  return image.Text();
}

std::u16string_view ViewStringSlot(const void *slot) {
  // The characters live in the text's own block, not in the slot's bytes.
  SlotImage image(slot);
  return image.Text().View();
}

// The slot must already hold a constructed text, because assignment works on the old value. The
// image is written back since assigning may change the object's bytes.
void SetStringSlot(void *slot, const CString &text) {
  SlotImage image(slot);
  image.Text() = text;
  image.StoreTo(slot);
}

std::int64_t ValueMemorySize(int code, const StructItem *item, int count) {
  const std::int64_t elementSize =
      code == DEF_STRUCT ? (item ? item->size : -1) : GetDataTypeSize(code);
  // A structure without an item arrives here as -1. The count is bounded before the 64-bit
  // multiplication below.
  if (elementSize <= 0 || count < 1 || count > kMaxArrayElements)
    return -1;
  const std::int64_t bytes = elementSize * count;
  return bytes > kMaxValueBytes ? -1 : bytes;
}

void *AllocateValueMemory(int code, const StructItem *item, int count) {
  const std::int64_t bytes = ValueMemorySize(code, item, count);
  if (bytes < 0)
    return nullptr;
  auto *memory = static_cast<unsigned char *>(std::calloc(static_cast<size_t>(bytes), 1));
  if (!memory)
    return nullptr;
  VisitStringSlots(code, item, count, bytes,
                   [memory](std::int64_t at) { ConstructStringSlot(memory + at); });
  LiveValueRanges::Enter(memory, bytes, code, item, count);
  return memory;
}

void FreeValueMemory(void *memory, int code, const StructItem *item, int count) {
  if (!memory)
    return;
  // Unregistered first, so the range is no longer listed while its slots are being destroyed.
  LiveValueRanges::Leave(memory);
  auto *bytes = static_cast<unsigned char *>(memory);
  VisitStringSlots(code, item, count, ValueMemorySize(code, item, count),
                   [bytes](std::int64_t at) { DestroyStringSlot(bytes + at); });
  std::free(memory);
}

// Copying the bytes alone would leave two slots owning one text and lose the destination's old
// one. For {int; string}, bytes 4 to 11 of dest are saved, all 12 bytes are copied, then the saved
// slot is restored and assigned. The blocks must not partly overlap.
void CopyValueMemory(void *dest, const void *src, int code, const StructItem *item, int count) {
  const std::int64_t size = ValueMemorySize(code, item, count);
  if (!dest || !src || size < 0 || dest == src)
    return;
  auto *to = static_cast<unsigned char *>(dest);
  const auto *from = static_cast<const unsigned char *>(src);
  // Keep the destination's slots aside, copy the bytes, then put the slots back and assign.
  std::vector<std::int64_t> slots;
  VisitStringSlots(code, item, count, size, [&slots](std::int64_t at) { slots.push_back(at); });
  std::vector<unsigned char> saved(slots.size() * sizeof(CString));
  for (size_t i = 0; i < slots.size(); ++i)
    std::memcpy(&saved[i * sizeof(CString)], to + slots[i], sizeof(CString));
  std::memcpy(to, from, static_cast<size_t>(size));
  for (size_t i = 0; i < slots.size(); ++i) {
    // Restored before the assignment, which would otherwise act on the source's object as if it
    // were the destination's old text.
    std::memcpy(to + slots[i], &saved[i * sizeof(CString)], sizeof(CString));
    SetStringSlot(to + slots[i], GetStringSlot(from + slots[i]));
  }
}
