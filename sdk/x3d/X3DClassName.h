#pragma once
// The element name a node class starts with, as one text shared by every node of the class: a
// page read from a file makes its nodes by the thousand, and each level of a node's
// construction names it again, so a name must cost no allocation of its own.
#include "platform/String.h"

#include <cstddef>

// A name literal as a template argument.
template <std::size_t N> struct X3DNameLiteral {
  constexpr X3DNameLiteral(const char16_t (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i)
      chars[i] = text[i];
  }
  char16_t chars[N];
};

template <X3DNameLiteral Name> const CString &X3DClassName() {
  static const CString name(Name.chars);
  return name;
}
