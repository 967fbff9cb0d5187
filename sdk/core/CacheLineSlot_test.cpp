#include "sdk/core/CacheLineSlot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

int g_alive = 0;

// An object of Size bytes that counts itself and keeps the value it was made with.
template <std::size_t Size> struct Counted {
  explicit Counted(int v) : value(v) { ++g_alive; }
  Counted(const Counted &) = delete;
  ~Counted() { --g_alive; }
  int value;
  alignas(8) unsigned char pad[Size - 8];
};

// An owner with the slot behind some bytes of its own, built at every 16-byte place of a line.
template <std::size_t Size> void CheckEveryPlaceOfALine() {
  SCOPED_TRACE(Size);
  struct Owner {
    std::uint64_t before[2];
    CacheLineSlot<Counted<Size>> slot{7};
  };
  alignas(64) std::byte buffer[64 + sizeof(Owner)];
  for (std::size_t at = 0; at < 64; at += 16) {
    SCOPED_TRACE(at);
    auto *owner = ::new (buffer + at) Owner;
    EXPECT_EQ(g_alive, 1);
    const auto first = reinterpret_cast<std::uintptr_t>(&*owner->slot);
    const auto last = first + sizeof(Counted<Size>) - 1;
    EXPECT_EQ(first / 64, last / 64) << "the object spans two lines";
    const auto slot = reinterpret_cast<std::uintptr_t>(&owner->slot);
    EXPECT_GE(first, slot);
    EXPECT_LE(last, slot + sizeof owner->slot - 1) << "the object leaves its slot";
    EXPECT_EQ(owner->slot->value, 7);
    owner->slot->value = 8;
    EXPECT_EQ((*owner->slot).value, 8);
    owner->~Owner();
    EXPECT_EQ(g_alive, 0);
  }
}

TEST(CacheLineSlot, KeepsItsObjectInOneLineWhereverItsOwnerLies) {
  CheckEveryPlaceOfALine<16>();
  CheckEveryPlaceOfALine<24>();
  CheckEveryPlaceOfALine<32>();
  CheckEveryPlaceOfALine<40>();
  CheckEveryPlaceOfALine<48>();
}

} // namespace
