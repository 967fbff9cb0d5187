#pragma once
// A constant text that objects start with (the element name of a node class, a default value),
// as one text shared by all of them: a document read from a file makes its nodes by the
// thousand, and each level of a node's construction names it again, so such a text costs no
// allocation.
#include "platform/String.h"

#include <algorithm>
#include <cstddef>

// A text literal as a template argument.
template <std::size_t N> struct SharedTextLiteral {
  constexpr SharedTextLiteral(const char16_t (&literal)[N]) { std::copy_n(literal, N, chars); }
  char16_t chars[N];
};

template <SharedTextLiteral Text> const CString &SharedText() {
  static const CString text(Text.chars);
  return text;
}
