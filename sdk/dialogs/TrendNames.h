#pragma once
// The variables of a pop-up trend from its names text: names separated by single spaces, each
// resolved by the window's kind (0 database tags, 1 project variables).
#include "platform/String.h"
#include "sdk/core/VariableStruct.h"

#include <functional>
#include <vector>

struct TrendNames {
  // The resolved descriptors, in the order of the names.
  std::vector<VariableStruct> variables;
  // One message per dropped name, in order.
  std::vector<CString> errors;
};

// Resolves each name with resolve (which leaves the data pointer null for an unknown name). A
// name that is unknown or longer than a descriptor holds (63 characters) is dropped with the
// kind's message: a cut name could resolve a different variable.
TrendNames ResolveTrendNames(int kind, const CString &names,
                             const std::function<void(const CString &, VariableStruct *)> &resolve);
