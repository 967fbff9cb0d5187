#pragma once
// Checked casts from a page node to its class. Each node class states the type codes its
// nodes carry in a static `IsNodeCode(int)` (a base class: the codes of all its classes), so a
// cast reads the node's code instead of asking the run-time type.
#include "sdk/svg/SvgNodeBase.h"

#include <cassert>
#include <type_traits>

// The node as a T when its type code is one of T's; null for a null node or another code.
template <typename T> T *NodeCast(CSvgNodeBase *node) {
  static_assert(std::is_base_of_v<CSvgNodeBase, T>);
  if (node == nullptr || !T::IsNodeCode(node->Get_pg_type()))
    return nullptr;
  assert(dynamic_cast<T *>(node) != nullptr);
  return static_cast<T *>(node);
}

template <typename T> const T *NodeCast(const CSvgNodeBase *node) {
  return NodeCast<T>(const_cast<CSvgNodeBase *>(node));
}

// The node as a T, for a node the caller knows to be one: asserts its code is one of T's. A
// null node gives null.
template <typename T> T *NodeAs(CSvgNodeBase *node) {
  T *cast = NodeCast<T>(node);
  assert(node == nullptr || cast != nullptr);
  return cast;
}

template <typename T> const T *NodeAs(const CSvgNodeBase *node) {
  return NodeAs<T>(const_cast<CSvgNodeBase *>(node));
}
