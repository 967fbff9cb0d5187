#pragma once
// A member that keeps one small object inside a single 64-byte cache line, although its owner
// comes from the heap with the default alignment of 16 bytes only. The slot holds room for the
// object and for the largest shift that keeps it off a line boundary, and builds the object at
// the first place within where it fits one line. That place follows from the slot's own
// address, so reaching the object takes no load.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <typename T> class CacheLineSlot {
public:
  static constexpr std::size_t kLine = 64;
  static constexpr std::size_t kAlign = 16;
  static_assert(alignof(T) <= kAlign, "the slot places objects of the heap's default alignment");
  static_assert(sizeof(T) <= kLine - kAlign, "an object of more than 48 bytes may need two lines");

  template <typename... Args> explicit CacheLineSlot(Args &&...args) {
    ::new (Place()) T(std::forward<Args>(args)...);
  }
  // The object stays where it was built: it may be listed by its address.
  CacheLineSlot(const CacheLineSlot &) = delete;
  CacheLineSlot &operator=(const CacheLineSlot &) = delete;
  ~CacheLineSlot() { Get()->~T(); }

  T &operator*() { return *Get(); }
  const T &operator*() const { return *Get(); }
  T *operator->() { return Get(); }
  const T *operator->() const { return Get(); }

private:
  // The largest shift from a 16-byte boundary to a place where the object fits one line.
  static constexpr std::size_t MaxShift() {
    std::size_t shift = 0;
    for (std::size_t at = 0; at < kLine; at += kAlign)
      if (at + sizeof(T) > kLine && kLine - at > shift)
        shift = kLine - at;
    return shift;
  }
  void *Place() const {
    const auto at = reinterpret_cast<std::uintptr_t>(m_storage);
    if constexpr (sizeof(T) <= kAlign) {
      return reinterpret_cast<void *>(at);
    } else if constexpr (sizeof(T) <= kLine / 2) {
      // A half line never crosses a line boundary: the next one is the place.
      return reinterpret_cast<void *>((at + kLine / 2 - 1) & ~std::uintptr_t(kLine / 2 - 1));
    } else {
      const std::uintptr_t inLine = at & (kLine - 1);
      return reinterpret_cast<void *>(inLine + sizeof(T) > kLine ? at + (kLine - inLine) : at);
    }
  }
  T *Get() const { return std::launder(static_cast<T *>(Place())); }

  alignas(kAlign) std::byte m_storage[sizeof(T) + MaxShift()];
};
