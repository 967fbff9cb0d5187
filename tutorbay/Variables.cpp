/*
 * Resolves variables by name into descriptors and stores texts through the value addresses they
 * hold.
 */
#include "tutorbay/Variables.h"

#include "sdk/quillmar/QmrApi.h"
#include "tutorbay/ValueText.h"

#include <cstring>

namespace tutorbay {

VariableStruct EmptyVariable() {
  VariableStruct variable;
  // Zeroing first leaves the addresses null and ends the value text, since the copy below brings
  // no terminator.
  std::memset(&variable, 0, sizeof variable);
  variable.type = -1;
  std::u16string_view na = u"N/A";
  std::copy(na.begin(), na.end(), variable.value);
  return variable;
}

VariableStruct ResolveVariable(const CString &name) {
  VariableStruct variable = EmptyVariable();
  qmrGetVariablePointer(nullptr, name, &variable);
  return variable;
}

CString WriteVariable(const VariableStruct &variable, const CString &text) {
  CString error;
  if (!variable.pValue)
    return error;
  if (variable.type < 27 || variable.type > 34) {
    ParseElementValue(variable.pValue, variable.type, text);
    return error;
  }
  void *target = *static_cast<void **>(variable.pValue);
  // Kind 27 has no base code: PointerBaseCode gives -1, so nothing is stored and no error is
  // returned.
  if (target)
    ParseElementValue(target, PointerBaseCode(variable.type), text);
  else
    error.Format(u"error : Set initial value error(%s). void pointer variable need StructItem.",
                 variable.name);
  return error;
}

} // namespace tutorbay
