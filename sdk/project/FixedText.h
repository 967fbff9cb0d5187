#pragma once
// Copying texts into the fixed-width text fields of the records hosts read by layout.
#include <algorithm>
#include <cstddef>
#include <string_view>

// Copies as much of text as the field holds before its terminator; null gives the empty text.
template <std::size_t N> void CopyFixedText(char16_t (&field)[N], const char16_t *text) {
  const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  const std::size_t n = std::min(view.size(), N - 1);
  std::copy_n(view.data(), n, field);
  field[n] = u'\0';
}
