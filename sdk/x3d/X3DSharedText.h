#pragma once
// A constant text that nodes start with (the element name of their class, a default value), as
// one text shared by every node: a page read from a file makes its nodes by the thousand, and
// each level of a node's construction names it again, so such a text costs no allocation.
#include "platform/String.h"

#include <cstddef>

// A text literal as a template argument.
template <std::size_t N> struct X3DTextLiteral {
  constexpr X3DTextLiteral(const char16_t (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i)
      chars[i] = text[i];
  }
  char16_t chars[N];
};

template <X3DTextLiteral Text> const CString &X3DSharedText() {
  static const CString text(Text.chars);
  return text;
}
