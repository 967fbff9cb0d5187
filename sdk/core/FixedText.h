#pragma once
// Fixed-width text fields: copying texts into them (as much as the field holds before its
// terminator), and a field of N units that takes storage only once it is written.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <string_view>

// Copies at most capacity - 1 units of text and terminates; null gives the empty text.
inline void CopyFixedText(char16_t *field, std::size_t capacity, const char16_t *text) {
  assert(field != nullptr && capacity > 0);
  const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  const std::size_t n = std::min(view.size(), capacity - 1);
  std::copy_n(view.data(), n, field);
  field[n] = u'\0';
}

template <std::size_t N> void CopyFixedText(char16_t (&field)[N], const char16_t *text) {
  CopyFixedText(field, N, text);
}

// A text field of N units, terminator included, as a node holds it: empty and without storage
// until a text is set or its address is taken for writing. A set text takes only the units it
// needs; once the address is handed out the field holds all N units at that address for the
// rest of its life, so writes through it land in the field.
template <std::size_t N> class FixedText {
  static_assert(N > 0);

public:
  static constexpr std::size_t kCapacity = N;

  FixedText() = default;
  // A copy holds the same text, at an address of its own.
  FixedText(const FixedText &other) { Set(other.Text()); }
  FixedText &operator=(const FixedText &other) {
    if (this != &other)
      Set(other.Text());
    return *this;
  }

  // The reading form: the text, or the empty text when nothing was written; allocates nothing.
  const char16_t *Text() const { return m_units ? m_units.get() : u""; }
  bool IsEmpty() const { return !m_units || m_units[0] == u'\0'; }

  // The writing form: the address of the whole field, the same from the first call on.
  char16_t *Data() {
    if (!m_bPinned) {
      auto units = std::make_unique<char16_t[]>(N);
      CopyFixedText(units.get(), N, Text());
      m_units = std::move(units);
      m_bPinned = true;
    }
    return m_units.get();
  }

  // Copies as CopyFixedText does: at most N - 1 units, null gives the empty text.
  void Set(const char16_t *text) {
    if (m_bPinned) {
      if (text != m_units.get())
        CopyFixedText(m_units.get(), N, text);
      return;
    }
    const std::size_t length =
        text ? std::min(std::u16string_view(text).size(), N - 1) : std::size_t{0};
    if (length == 0) {
      m_units.reset();
      return;
    }
    auto units = std::make_unique_for_overwrite<char16_t[]>(length + 1);
    CopyFixedText(units.get(), length + 1, text);
    m_units = std::move(units);
  }

private:
  std::unique_ptr<char16_t[]> m_units;
  // True once Data() handed out the address; the storage then holds N units.
  bool m_bPinned = false;
};
