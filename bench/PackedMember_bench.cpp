// Reading a member of a packed structure value through its member path, against reading it
// at a known offset with memcpy.
#include "sdk/core/DataType.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/core/VariableStruct.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Measures what it costs to find a packed structure's member by its path text, with and without
// formatting the value, against a memcpy at an offset known at compile time. Layout describes the
// nested types by hand through Member, allocates one value and stores 2.5 in the member that all
// three benchmarks read.
StructMemberItem Member(int code, const char16_t *name, int elementSize, int count) {
  StructMemberItem member;
  member.type = code;
  member.name = name;
  member.elementSize = elementSize;
  member.size = elementSize * count;
  if (count > 1)
    member.dimensions = {count};
  return member;
}

// Inner { bool on; double level[4]; } (33 bytes); Outer { char tag[3]; Inner parts[8]; int n; }.
struct Layout {
  Layout() {
    inner.name = u"Inner";
    inner.members = {Member(DEF_BOOL, u"on", 1, 1), Member(DEF_DOUBLE, u"level", 8, 4)};
    // One byte for the bool plus 4 * 8 for the doubles, with no padding.
    inner.size = 33;
    outer.name = u"Outer";
    StructMemberItem parts = Member(DEF_STRUCT, u"parts", inner.size, 8);
    // Points into this same object, so a Layout must stay where it was built; a copy would also
    // free the memory twice.
    parts.nestedType = &inner;
    outer.members = {Member(DEF_CHAR, u"tag", 1, 3), parts, Member(DEF_INT, u"n", 4, 1)};
    outer.size = 3 + 8 * inner.size + 4;
    memory = AllocateValueMemory(DEF_STRUCT, &outer, 1);
    const double level = 2.5;
    std::memcpy(static_cast<unsigned char *>(memory) + kLevelOffset, &level, sizeof(level));
  }
  ~Layout() { FreeValueMemory(memory, DEF_STRUCT, &outer, 1); }

  // Comes to 3 + 165 + 1 + 16 = 185, which is not a multiple of 8, so the double is written and
  // read with memcpy rather than through a double pointer.
  static constexpr int kLevelOffset = 3 + 5 * 33 + 1 + 2 * 8; // parts[5].level[2]
  StructItem inner;
  StructItem outer;
  void *memory;
};

void BM_MemberByPath(benchmark::State &state) {
  Layout layout;
  for (auto _ : state) {
    VariableStruct descriptor;
    // The path is resolved anew in each iteration, into a fresh descriptor, so the lookup is part
    // of the measured time.
    GetStructMemberPointer(&layout.outer, u"parts[5].level[2]", layout.memory, layout.outer.size,
                           descriptor);
    double value;
    std::memcpy(&value, descriptor.pValue, sizeof(value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_MemberByPath);

void BM_MemberByPathAsText(benchmark::State &state) {
  Layout layout;
  for (auto _ : state) {
    VariableStruct descriptor;
    GetStructMemberPointer(&layout.outer, u"parts[5].level[2]", layout.memory, layout.outer.size,
                           descriptor);
    // Formats from the type the lookup put in the descriptor, adding the conversion to text to the
    // lookup's cost.
    benchmark::DoNotOptimize(FormatValueAtOffset(descriptor.pValue, 0, descriptor.type));
  }
}
BENCHMARK(BM_MemberByPathAsText);

void BM_MemberByMemcpyPeer(benchmark::State &state) {
  Layout layout;
  const unsigned char *base = static_cast<const unsigned char *>(layout.memory);
  for (auto _ : state) {
    double value;
    std::memcpy(&value, base + Layout::kLevelOffset, sizeof(value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_MemberByMemcpyPeer);

} // namespace
