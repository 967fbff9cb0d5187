#pragma once
// The element name a node class starts with, as one text shared by every node of the class:
// a page makes thousands of nodes, and a copy of the name each cost an allocation per node.
#include "platform/String.h"

#include <algorithm>
#include <cstddef>

template <std::size_t N> struct NodeNameLiteral {
  constexpr NodeNameLiteral(const char16_t (&literal)[N]) { std::copy_n(literal, N, text); }
  char16_t text[N];
};

template <NodeNameLiteral Name> const CString &SharedNodeName() {
  static const CString name(Name.text);
  return name;
}
