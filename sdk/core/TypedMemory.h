#pragma once
// Value memory of typed variables: one block of elements of one data type, or of packed
// structure values. A string element (code 4) is a CString constructed in its 8-byte slot, so
// blocks are made, copied and released only through these functions. Slots inside packed
// structures may be unaligned; they are reached by copying their bytes, never by a pointer.
#include "platform/String.h"

#include <cstdint>
#include <functional>
#include <string_view>

struct StructItem;

// Largest value block, in bytes.
inline constexpr std::int64_t kMaxValueBytes = std::int64_t(1) << 30;

// The string slot at slot: construct it empty, destroy it, read it, write it.
void ConstructStringSlot(void *slot);
void DestroyStringSlot(void *slot);
CString GetStringSlot(const void *slot);
// The characters of the slot's text without a copy; good while the slot keeps that text.
std::u16string_view ViewStringSlot(const void *slot);
void SetStringSlot(void *slot, const CString &text);

// Calls visit with the byte offset of every string slot of count elements of code (item gives
// the structure of code 5) that lies wholly inside the first limit bytes, in increasing order:
// string members (8-byte slots) of the structure, of its arrays and of structures nested in it.
// Each value is cut at its type's size and each nested value at its member's element size, so
// no slot is visited twice; a member that passes the end stops the walk of that value, and
// nesting deeper than a type can hold (a type that contains itself) is not followed.
void VisitStringSlots(int code, const StructItem *item, int count, std::int64_t limit,
                      const std::function<void(std::int64_t offset)> &visit);

// Bytes of count elements of code (item gives the size of a structure, code 5); -1 when the
// element has no size, count is below 1 or the block would pass kMaxValueBytes.
std::int64_t ValueMemorySize(int code, const StructItem *item, int count);
// A new zeroed block of count elements with every string slot constructed (string members of
// structures included); null when ValueMemorySize refuses or memory is exhausted.
void *AllocateValueMemory(int code, const StructItem *item, int count);
// Destroys the string slots of a block made by AllocateValueMemory and frees it; null is ignored.
void FreeValueMemory(void *memory, int code, const StructItem *item, int count);
// Copies count elements from src to dest (both made for the same code, item and count): string
// slots are assigned, every other byte is copied as it is.
void CopyValueMemory(void *dest, const void *src, int code, const StructItem *item, int count);
