#pragma once
// Checked casts from a 3D node to its class. A node class that is cast to states the type codes
// its nodes carry in a static `IsNodeCode(int)` (a base class: the codes of all its classes),
// so a cast reads the node's code instead of asking the run-time type.
#include "sdk/x3d/X3DNodeBase.h"

#include <cassert>
#include <type_traits>

// The node as a T when its type code is one of T's; null for a null node or another code.
template <typename T> T *X3DNodeCast(CX3DNodeBase *node) {
  static_assert(std::is_base_of_v<CX3DNodeBase, T>);
  if (node == nullptr || !T::IsNodeCode(node->Get_pg_type()))
    return nullptr;
  assert(dynamic_cast<T *>(node) != nullptr);
  return static_cast<T *>(node);
}

template <typename T> const T *X3DNodeCast(const CX3DNodeBase *node) {
  return X3DNodeCast<T>(const_cast<CX3DNodeBase *>(node));
}

// The node as a T, for a node the caller knows to be one: asserts its code is one of T's. A
// null node gives null.
template <typename T> T *X3DNodeAs(CX3DNodeBase *node) {
  T *cast = X3DNodeCast<T>(node);
  assert(node == nullptr || cast != nullptr);
  return cast;
}

template <typename T> T &X3DNodeAs(CX3DNodeBase &node) {
  return *X3DNodeAs<T>(&node);
}
