#pragma once
// The JavaScript functions through which bound page scripts read and write variable memory,
// nodes and tags: the rewritten text carries each variable's type code, address and element
// count, and each node as the number GetNodePointer gave for it. Every address is checked
// against the live value ranges and every node number against the live nodes first: a stale
// or made-up number is reported and never followed.
#include "sdk/script/FunctionHandler.h"

#include <utility>
#include <vector>

// The name and function of each value and node function, in the order of the JavaScript list.
std::vector<std::pair<const char16_t *, JsNativeFunction>> JsValueFunctions();
