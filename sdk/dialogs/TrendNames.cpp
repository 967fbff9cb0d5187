/*
 * Splits the names text at spaces, has the caller's resolver fill one descriptor per name, and
 * sorts each name into variables or errors.
 */
#include "sdk/dialogs/TrendNames.h"

namespace {

// The array's length less its terminating zero: 64 characters leave 63 for the name.
constexpr int kNameLimit = static_cast<int>(sizeof(VariableStruct::name) / sizeof(char16_t)) - 1;

CString DroppedMessage(int kind, const CString &name) {
  CString text;
  if (kind == 0)
    text.Format(u"%s - error : Could not find Tag Data Struct.", name.GetString());
  else
    text.Format(u"%s - error : Could not find variable.", name.GetString());
  return text;
}

} // namespace

TrendNames
ResolveTrendNames(int kind, const CString &names,
                  const std::function<void(const CString &, VariableStruct *)> &resolve) {
  TrendNames result;
  int start = 0;
  while (start <= names.GetLength()) {
    int end = names.Find(u' ', start);
    if (end < 0)
      end = names.GetLength();
    const CString name = names.Mid(start, end - start);
    // For the last name end is the text's length, so start passes it and the loop stops: "a b"
    // gives starts 0, 2 and 4.
    start = end + 1;
    if (name.IsEmpty())
      continue;
    VariableStruct variable;
    if (name.GetLength() <= kNameLimit) {
      variable.SetNameText(name.GetString());
      resolve(name, &variable);
    }
    if (variable.pValue != nullptr)
      result.variables.push_back(variable);
    else
      result.errors.push_back(DroppedMessage(kind, name));
  }
  return result;
}
