#include "sdk/core/TypedMemory.h"

#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kSlot = sizeof(CString);

StructMemberItem Member(int type, std::int32_t elementSize, std::vector<std::int32_t> dims = {},
                        StructItem *nested = nullptr) {
  StructMemberItem member;
  member.type = type;
  member.elementSize = elementSize;
  member.dimensions = std::move(dims);
  member.size = elementSize * member.GetElementCount();
  member.nestedType = nested;
  return member;
}

StructItem Struct(std::vector<StructMemberItem> members) {
  StructItem item;
  item.members = std::move(members);
  for (const StructMemberItem &member : item.members)
    item.size += member.size;
  return item;
}

std::vector<std::int64_t> Slots(int code, const StructItem *item, int count, std::int64_t limit) {
  std::vector<std::int64_t> slots;
  VisitStringSlots(code, item, count, limit, [&](std::int64_t at) { slots.push_back(at); });
  return slots;
}

// Types shared by the cases: offsets are those of the packed layout, no padding.
struct Types {
  // {int; string}: string as the last member, at 4.
  StructItem last = Struct({Member(DEF_INT, 4), Member(DEF_STRING, kSlot)});
  // {string[2]; double; last[2]}: arrays of strings and of structures.
  StructItem outer = Struct({Member(DEF_STRING, kSlot, {2}), Member(DEF_DOUBLE, 8),
                             Member(DEF_STRUCT, last.size, {2}, &last)});
  // {outer; string}: nested two deep.
  StructItem deep = Struct({Member(DEF_STRUCT, outer.size, {}, &outer), Member(DEF_STRING, kSlot)});
  StructItem empty = Struct({});
  // {string[0]; string}: a zero-length array takes no bytes and has no slots.
  StructItem zeroLength = Struct({Member(DEF_STRING, kSlot, {0}), Member(DEF_STRING, kSlot)});
  // {char[8]}: eight bytes that are no string slot.
  StructItem bytes = Struct({Member(DEF_CHAR, 1, {8})});
};

TEST(VisitStringSlots, FindsEverySlotOfPackedValues) {
  const Types t;
  const auto full = std::int64_t(1) << 30;
  struct Case {
    const char *name;
    int code;
    const StructItem *item;
    int count;
    std::int64_t limit;
    std::vector<std::int64_t> slots;
  };
  const Case cases[] = {
      {"strings", DEF_STRING, nullptr, 3, full, {0, 8, 16}},
      {"strings cut by the limit", DEF_STRING, nullptr, 3, 23, {0, 8}},
      {"not a string", DEF_INT, nullptr, 4, full, {}},
      {"structure without item", DEF_STRUCT, nullptr, 2, full, {}},
      {"empty structure", DEF_STRUCT, &t.empty, 3, full, {}},
      {"string as last member", DEF_STRUCT, &t.last, 1, full, {4}},
      {"array of values", DEF_STRUCT, &t.last, 3, full, {4, 16, 28}},
      {"arrays of strings and structures", DEF_STRUCT, &t.outer, 1, full, {0, 8, 28, 40}},
      {"nested two deep", DEF_STRUCT, &t.deep, 2, full, {0, 8, 28, 40, 48, 56, 64, 84, 96, 104}},
      {"zero-length array", DEF_STRUCT, &t.zeroLength, 2, full, {0, 8}},
      {"no string members", DEF_STRUCT, &t.bytes, 2, full, {}},
      {"slot cut by the limit", DEF_STRUCT, &t.last, 2, 23, {4}},
      {"limit inside a nested value", DEF_STRUCT, &t.outer, 1, 47, {0, 8, 28}},
      {"nothing fits", DEF_STRUCT, &t.last, 2, 11, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Slots(c.code, c.item, c.count, c.limit), c.slots);
  }
}

TEST(VisitStringSlots, CutsValuesAtTheSizeOfTheirType) {
  Types t;
  // A nested type that grew after the member was declared: only the part inside the member's
  // element is walked, so no slot of the next element is visited twice.
  StructItem grown = Struct({Member(DEF_STRING, kSlot), Member(DEF_STRING, kSlot)});
  StructItem holder = Struct({Member(DEF_STRUCT, kSlot, {2}, &grown)});
  EXPECT_EQ(Slots(DEF_STRUCT, &holder, 1, 1 << 20), (std::vector<std::int64_t>{0, 8}));
  // A type whose recorded size is below its members' ends each value at that size.
  t.last.size = 8;
  EXPECT_EQ(Slots(DEF_STRUCT, &t.last, 2, 1 << 20), (std::vector<std::int64_t>{}));
}

TEST(VisitStringSlots, StopsAtATypeThatContainsItself) {
  StructItem self;
  self.members.push_back(Member(DEF_STRUCT, kSlot, {}, &self));
  self.size = kSlot;
  EXPECT_TRUE(Slots(DEF_STRUCT, &self, 1, 1 << 20).empty());
}

TEST(TypedMemory, StringSlotsSurviveCopyAndFree) {
  const Types t;
  void *a = AllocateValueMemory(DEF_STRUCT, &t.deep, 2);
  void *b = AllocateValueMemory(DEF_STRUCT, &t.deep, 2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto *bytes = static_cast<unsigned char *>(a);
  for (std::int64_t at : Slots(DEF_STRUCT, &t.deep, 2, std::int64_t(2) * t.deep.size)) {
    EXPECT_EQ(GetStringSlot(bytes + at), CString());
    CString text;
    text.Format(u"text at %d", int(at));
    SetStringSlot(bytes + at, text);
  }
  CopyValueMemory(b, a, DEF_STRUCT, &t.deep, 2);
  FreeValueMemory(a, DEF_STRUCT, &t.deep, 2);
  EXPECT_EQ(GetStringSlot(static_cast<unsigned char *>(b) + 104), CString(u"text at 104"));
  EXPECT_EQ(GetStringSlot(static_cast<unsigned char *>(b) + 4 + 24 + 12), CString(u"text at 40"));
  // Unaligned slots are viewed in place, the empty one included.
  EXPECT_EQ(ViewStringSlot(static_cast<unsigned char *>(b) + 104), u"text at 104");
  EXPECT_EQ(ViewStringSlot(static_cast<unsigned char *>(b) + 4 + 24 + 12), u"text at 40");
  SetStringSlot(static_cast<unsigned char *>(b) + 104, CString());
  EXPECT_EQ(ViewStringSlot(static_cast<unsigned char *>(b) + 104), u"");
  FreeValueMemory(b, DEF_STRUCT, &t.deep, 2);
}

} // namespace
