#pragma once
// Copying texts into fixed-width text fields: as much as the field holds before its
// terminator.
#include <algorithm>
#include <cassert>
#include <cstddef>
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
