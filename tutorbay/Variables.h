#pragma once
// Runtime variables as the engines hold them: descriptors filled through the C API and value
// texts written through their value addresses.
#include "platform/String.h"
#include "sdk/quillmar/QmrTaskModule.h"

#include <compare>
#include <string_view>

namespace tutorbay {

// A descriptor with nothing resolved: code -1, no address, value text "N/A".
VariableStruct EmptyVariable();
// The project's variable of that name (no page), or an empty descriptor when there is none.
// Blocks until the project worker has served it: never call it holding an engine's lock.
VariableStruct ResolveVariable(const CString &name);
// Stores the text into the variable: through the pointer for the pointer kinds, else by its
// code. Nothing is stored without an address. Returns the error to show (a null pointer),
// which the caller shows once it holds no lock; empty when none.
CString WriteVariable(const VariableStruct &variable, const CString &text);

// Ordinal, case-sensitive order of names, the order of every instructor map.
struct NameOrder {
  bool operator()(const CString &a, const CString &b) const { return a.View() < b.View(); }
};

} // namespace tutorbay
