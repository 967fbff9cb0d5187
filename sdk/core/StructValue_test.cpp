/*
 * Checks the structure operations against raw bytes: StructItem descriptions are built by hand,
 * values are written into a block through the functions under test, and the results are read back
 * at literal offsets. Those offsets follow from the packed member sizes, so adding, removing or
 * resizing a member shifts the expectations after it. Where message boxes matter, a
 * ScriptedAnswerer records them, which shows both that a refusal is reported and that a success
 * stays silent.
 */
#include "sdk/core/StructValue.h"

#include "platform/Ui.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// The sizes are derived from code and dims: a float with dims {3} gets elementSize 4 and size 12.
// A nested item is kept by pointer and its size is read here, so it must be complete beforehand
// and outlive the member.
StructMemberItem Member(int code, const char16_t *name, const char16_t *initial,
                        std::vector<int> dims = {}, StructItem *nested = nullptr) {
  StructMemberItem member;
  member.type = code;
  member.name = name;
  member.initial = initial;
  member.dimensions = dims;
  member.dimensionText = FormatArrayIndices(dims);
  member.nestedType = nested;
  member.elementSize = nested ? nested->size : GetDataTypeSize(code);
  member.size = member.elementSize * MultiplyDimensions(dims);
  return member;
}

// Members lie end to end with no padding, so the sum of their sizes is the instance size: 1 + 4 +
// 12 + 8 + 8 = 33 for the fixture's item.
StructItem Struct(const char16_t *name, std::vector<StructMemberItem> members) {
  StructItem item;
  item.name = name;
  item.members = std::move(members);
  for (const StructMemberItem &member : item.members)
    item.size += member.size;
  return item;
}

// Copies through memcpy because packed members are often unaligned, such as the int at offset 1,
// and dereferencing a cast pointer there would be undefined behaviour. T must be trivially
// copyable, so string slots go through GetStringSlot instead.
template <typename T> T Read(const void *base, int offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char *>(base) + offset, sizeof(T));
  return value;
}

// Packed layout: flag bool @0, a int @1, b float[3] @5, p int* @17, label string @25, 33 bytes.
class PackedStruct : public ::testing::Test {
protected:
  PackedStruct()
      : item(Struct(u"Sample",
                    {Member(DEF_BOOL, u"flag", u"1"), Member(DEF_INT, u"a", u"5"),
                     Member(DEF_FLOAT, u"b", u"1;2,3", {3}), Member(DEF_INT_PTR, u"*p", u"&a"),
                     Member(DEF_STRING, u"label", u"pump")})) {}

  // The count is kept because the destructor has to free with the same item and count as the
  // allocation. Call it once per test: a second call would overwrite memory and lose the first
  // block.
  void *Allocate(int count) {
    memory = AllocateValueMemory(DEF_STRUCT, &item, count);
    this->count = count;
    return memory;
  }
  ~PackedStruct() override { FreeValueMemory(memory, DEF_STRUCT, &item, count); }

  qm::ScriptedAnswerer answers;
  StructItem item;
  void *memory = nullptr;
  int count = 0;
};

// The second instance starts at byte 33, and its p must hold base + 34, the a of that same
// instance, not the a of the first.
TEST_F(PackedStruct, InitialValuesFillEveryInstance) {
  ASSERT_EQ(item.size, 33);
  unsigned char *base = static_cast<unsigned char *>(Allocate(2));
  ASSERT_NE(base, nullptr);
  for (int i = 0; i < 2; ++i)
    ApplyStructInitialValues(base, &item, i * item.size, 2 * item.size);
  for (int i = 0; i < 2; ++i) {
    const int start = i * item.size;
    EXPECT_EQ(Read<std::uint8_t>(base, start + 0), 1);
    EXPECT_EQ(Read<int>(base, start + 1), 5);
    EXPECT_EQ(Read<float>(base, start + 5), 1.f);
    EXPECT_EQ(Read<float>(base, start + 9), 2.f);
    EXPECT_EQ(Read<float>(base, start + 13), 3.f);
    EXPECT_EQ(Read<unsigned char *>(base, start + 17), base + start + 1);
    EXPECT_EQ(GetStringSlot(base + start + 25), u"pump");
  }
  // Applying again keeps the binding and the values.
  ApplyStructInitialValues(base, &item, 0, item.size);
  EXPECT_EQ(Read<int>(base, 1), 5);
  EXPECT_TRUE(answers.Messages().empty());
}

// The block has 33 bytes but 12 is passed as its size. The check is made per element: b[0] ends at
// 9 and is written, b[1] stops the instance, so p after it stays null as allocated.
TEST_F(PackedStruct, AMemberPastTheBlockStopsTheInstanceWithOneMessage) {
  unsigned char *base = static_cast<unsigned char *>(Allocate(1));
  ApplyStructInitialValues(base, &item, 0, 12); // b[1] would end at 13
  EXPECT_EQ(Read<int>(base, 1), 5);
  EXPECT_EQ(Read<float>(base, 5), 1.f);
  EXPECT_EQ(Read<float>(base, 9), 0.f);
  EXPECT_EQ(Read<void *>(base, 17), nullptr);
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text,
            u"error : Memory allocation size over the set value offset. (b)");
}

TEST_F(PackedStruct, CopiesRepointPointersAndShareStrings) {
  unsigned char *source = static_cast<unsigned char *>(Allocate(1));
  ApplyStructInitialValues(source, &item, 0, item.size);
  void *copy = AllocateValueMemory(DEF_STRUCT, &item, 1);
  CopyStructMemory(copy, source, &item, 0);
  auto *dest = static_cast<unsigned char *>(copy);
  EXPECT_EQ(Read<unsigned char *>(dest, 17), dest + 1);
  EXPECT_EQ(Read<int>(dest, 1), 5);
  EXPECT_EQ(GetStringSlot(dest + 25), u"pump");
  SetStringSlot(source + 25, u"valve");
  EXPECT_EQ(GetStringSlot(dest + 25), u"pump");
  CopyValueMemory(copy, source, DEF_STRUCT, &item, 1);
  EXPECT_EQ(GetStringSlot(dest + 25), u"valve");
  FreeValueMemory(copy, DEF_STRUCT, &item, 1);
}

// offset counts from the block's base, and size is that of one element. When found is false the
// remaining fields are not looked at.
struct PathCase {
  const char16_t *path;
  bool found;
  int type;
  int offset;
  int count;
  int size;
  const char16_t *dimension;
};

// With four instances of 33 bytes, var[2].b[2] lies at 2 * 33 + 5 + 2 * 4 = 79. Leaving out a
// subscript widens the count for var (4) and b (3), but var.p means the p of the first instance.
// The refused paths include a subscript on a scalar and a step below a plain member.
TEST_F(PackedStruct, MemberPathsResolveIntoDescriptors) {
  unsigned char *base = static_cast<unsigned char *>(Allocate(4));
  const int all = 4 * item.size;
  const PathCase cases[] = {
      {u"var", true, DEF_STRUCT, 0, 4, 33, u""},
      {u"var[1]", true, DEF_STRUCT, 33, 1, 33, u""},
      {u"var[3].a", true, DEF_INT, 3 * 33 + 1, 1, 4, u""},
      {u"var[2].b", true, DEF_FLOAT, 2 * 33 + 5, 3, 4, u"[3]"},
      {u"var[2].b[2]", true, DEF_FLOAT, 2 * 33 + 13, 1, 4, u"[3]"},
      {u"var.p", true, DEF_INT_PTR, 17, 1, 8, u""},
      {u"var[4].a", false, 0, 0, 0, 0, nullptr},
      {u"var[1][0].a", false, 0, 0, 0, 0, nullptr},
      {u"var[0].b[3]", false, 0, 0, 0, 0, nullptr},
      {u"var[0].a[0]", false, 0, 0, 0, 0, nullptr},
      {u"var[0].a.x", false, 0, 0, 0, 0, nullptr},
      {u"var[0].missing", false, 0, 0, 0, 0, nullptr},
  };
  for (const PathCase &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(CString(c.path)));
    VariableStruct descriptor;
    ASSERT_EQ(GetArrayMemberPointer(&item, c.path, {4}, base, all, descriptor), c.found);
    if (!c.found) {
      EXPECT_EQ(descriptor.pValue, nullptr);
      continue;
    }
    EXPECT_EQ(descriptor.type, c.type);
    EXPECT_EQ(descriptor.pValue, base + c.offset);
    EXPECT_EQ(descriptor.count, c.count);
    EXPECT_EQ(descriptor.size, c.size);
    EXPECT_EQ(qm::ToUtf8(CString(descriptor.dimension)), qm::ToUtf8(CString(c.dimension)));
  }
  VariableStruct member;
  ASSERT_TRUE(GetStructMemberPointer(&item, u"b[1]", base, item.size, member));
  EXPECT_EQ(member.pValue, base + 9);
  EXPECT_EQ(member.pMemberItem, &item.members[2]);
  EXPECT_FALSE(GetStructMemberPointer(&item, u"label", base, 30, member));
  EXPECT_FALSE(GetStructMemberPointer(&item, u"", base, item.size, member));
}

TEST_F(PackedStruct, MembersAreSetByPath) {
  unsigned char *base = static_cast<unsigned char *>(Allocate(2));
  const int all = 2 * item.size;
  ApplyStructInitialValues(base, &item, 0, all);
  ApplyStructInitialValues(base, &item, item.size, all);
  EXPECT_TRUE(SetStructMemberByName(&item, u"var[1].a", u"77", u"var", {2}, base, all, true));
  EXPECT_EQ(Read<int>(base, 33 + 1), 77);
  EXPECT_TRUE(SetStructMemberByName(&item, u"var[1].b[2]", u"9.5", u"var", {2}, base, all, true));
  EXPECT_EQ(Read<float>(base, 33 + 13), 9.5f);
  EXPECT_TRUE(SetStructMemberByName(&item, u"label", u"tank", u"", {2}, base, all, true));
  EXPECT_EQ(GetStringSlot(base + 25), u"tank");
  // Through the bound pointer into its target.
  EXPECT_TRUE(SetStructMemberByName(&item, u"*p", u"12", u"", {2}, base, all, true));
  // p was bound to a by its initial value &a, so the 12 replaces the 5 stored there.
  EXPECT_EQ(Read<int>(base, 1), 12);
  EXPECT_TRUE(answers.Messages().empty());

  // A bad subscript on the variable itself is refused without a message, even with report set.
  EXPECT_FALSE(SetStructMemberByName(&item, u"var[1][2].a", u"1", u"var", {2}, base, all, true));
  EXPECT_FALSE(SetStructMemberByName(&item, u"var[2].a", u"1", u"var", {2}, base, all, true));
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_FALSE(SetStructMemberByName(&item, u"other.a", u"1", u"var", {2}, base, all, true));
  EXPECT_FALSE(SetStructMemberByName(&item, u"var.nope", u"1", u"var", {2}, base, all, true));
  EXPECT_FALSE(SetStructMemberByName(&item, u"var.b[3]", u"1", u"var", {2}, base, all, false));
  ASSERT_EQ(answers.Messages().size(), 2u);
  EXPECT_EQ(answers.Messages()[0].text,
            u"error : The name of the configuration variable is different from the variable "
            u"name in the Attribute node.(var, other.a)");
  EXPECT_EQ(answers.Messages()[1].text, u"error : Failed to assign variable value. (var.nope = 1)");
}

TEST(StructValue, NestedStructuresAndPointerRebinding) {
  qm::ScriptedAnswerer answers;
  // Inner: x short @0, y short @2, *q short* @4 -> 12 bytes.
  StructItem inner = Struct(u"Inner", {Member(DEF_SHORT, u"x", u"1"), Member(DEF_SHORT, u"y", u"2"),
                                       Member(DEF_SHORT_PTR, u"*q", u"&y")});
  // Outer: id char[4] @0, parts Inner[2] @4, flags bool[3] @28 -> 31 bytes.
  StructItem outer = Struct(u"Outer", {Member(DEF_CHAR, u"id", u"ab", {4}),
                                       Member(DEF_STRUCT, u"parts", u"", {2}, &inner),
                                       Member(DEF_BOOL, u"flags", u"1,TRUE,true", {3})});
  ASSERT_EQ(outer.size, 31);
  void *memory = AllocateValueMemory(DEF_STRUCT, &outer, 1);
  auto *base = static_cast<unsigned char *>(memory);
  ApplyStructInitialValues(base, &outer, 0, outer.size);
  EXPECT_EQ(CharArrayToText(base, 0, DEF_CHAR, 4), u"ab");
  // parts[1] begins at 4 + 12 = 16, so its y is at 18 and its q at 20; q must point at the y
  // beside it, not at that of parts[0].
  EXPECT_EQ(Read<std::int16_t>(base, 4 + 12 + 2), 2);
  EXPECT_EQ(Read<unsigned char *>(base, 4 + 12 + 4), base + 4 + 12 + 2);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(Read<std::uint8_t>(base, 28 + k), 1);

  // Points q of parts[1] at parts[0].x, a valid but wrong target, so a rebinding can be told from
  // no change.
  unsigned char *elsewhere = base + 4;
  std::memcpy(base + 4 + 12 + 4, &elsewhere, sizeof(elsewhere));
  BindPointerMemberByPath(base, u"parts[1].q", &outer, 0);
  EXPECT_EQ(Read<unsigned char *>(base, 4 + 12 + 4), base + 4 + 12 + 2);
  std::memcpy(base + 4 + 12 + 4, &elsewhere, sizeof(elsewhere));
  BindPointerMemberByPath(base, u"parts[2].q", &outer, 0);
  EXPECT_EQ(Read<unsigned char *>(base, 4 + 12 + 4), elsewhere);

  VariableStruct y;
  ASSERT_TRUE(GetStructMemberPointer(&outer, u"parts[1].y", base, outer.size, y));
  EXPECT_EQ(y.pValue, base + 18);
  EXPECT_EQ(y.type, DEF_SHORT);
  FreeValueMemory(memory, DEF_STRUCT, &outer, 1);

  // The blank after the comma belongs to the second field, which is then stored as 0. Both bytes
  // start at 7 so that the 0 proves a write.
  StructItem spaced = Struct(u"S", {Member(DEF_BOOL, u"f", u"1, 1", {2})});
  std::uint8_t flags[2] = {7, 7};
  ApplyStructInitialValues(flags, &spaced, 0, 2);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_TRUE(answers.Messages().empty());
}

// The zeroed block makes p a null pointer, and 5 names no member, so there is no target to store
// into. The call reports this yet returns true; the null base returns false.
TEST(StructValue, NullPointerWithoutHolderIsReported) {
  qm::ScriptedAnswerer answers;
  const StructMemberItem member = Member(DEF_INT_PTR, u"*p", u"");
  unsigned char block[8] = {};
  EXPECT_TRUE(SetMemberInitialValue(block, 0, member, u"5", nullptr, 0));
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text,
            u"error : Set initial value error(*p). void pointer variable need StructItem.");
  EXPECT_FALSE(SetMemberInitialValue(nullptr, 0, member, u"5", nullptr, 0));
}

TEST(StructValue, InitialValueFieldsAndTransferStructures) {
  EXPECT_EQ(GetInitialValueField(u"a,,b", 1), u"b");
  EXPECT_EQ(GetInitialValueField(u"a,,b", 2), u"");
  EXPECT_EQ(GetInitialValueField(u"1;2,3", 2), u"3");
  std::vector<StructMemberItem> members;
  for (const char16_t *name : {u"id", u"type", u"*from", u"*to", u"param_from", u"x"})
    members.push_back(Member(DEF_INT, name, u""));
  // Struct takes its own copy of members, so renaming the sixth here leaves the vector unchanged
  // for the seven-member case. The name param_to in sixth place is not enough.
  StructItem six = Struct(u"T", members);
  six.members[5].name = u"param_to";
  EXPECT_FALSE(IsTransferStruct(&six));
  members.push_back(Member(DEF_INT, u"param_to", u""));
  const StructItem seven = Struct(u"T", members);
  EXPECT_TRUE(IsTransferStruct(&seven));
  EXPECT_FALSE(IsTransferStruct(nullptr));
}

// Both the element count and the byte size are limited. 1 << 26 doubles (512 MiB) pass, while one
// more element fails even for bools; 2048 structures of 1 MiB fail although the count is small.
// ValueMemorySize signals refusal with -1, AllocateValueMemory with a null pointer.
TEST(TypedMemory, RefusesSizesPastTheCap) {
  EXPECT_EQ(AllocateValueMemory(DEF_DOUBLE, nullptr, 0), nullptr);
  EXPECT_EQ(AllocateValueMemory(DEF_STRUCT, nullptr, 1), nullptr);
  EXPECT_EQ(AllocateValueMemory(DEF_VOID_PTR + 10, nullptr, 1), nullptr);
  EXPECT_EQ(ValueMemorySize(DEF_DOUBLE, nullptr, 1 << 26), std::int64_t(8) << 26);
  EXPECT_EQ(ValueMemorySize(DEF_BOOL, nullptr, (1 << 26) + 1), -1);
  StructItem big;
  big.size = 1 << 20;
  EXPECT_EQ(ValueMemorySize(DEF_STRUCT, &big, 2048), -1);
}

} // namespace
