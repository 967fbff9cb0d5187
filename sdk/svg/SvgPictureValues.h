#pragma once
// The values a page offers to browsers: a named descriptor per value, each read through the node
// that holds it, since a variable or pin may make its memory again while the list stands.
#include "platform/String.h"
#include "sdk/core/VariableStruct.h"

#include <algorithm>
#include <memory>
#include <vector>

class CSvgNodeBase;

class CSvgPictureValues {
public:
  // The first element of a value as the page's value operations show it: "%d", "%f", the
  // string, trueText when a bool's byte is 1 and falseText otherwise; empty for a null address
  // and for codes without a text.
  static CString FirstElementText(const void *address, int code, const char16_t *trueText,
                                  const char16_t *falseText);

  void Clear() { m_values.clear(); }
  // Appends a value of that name read through source (a page variable, a pin or a trend
  // series) and answers its descriptor, holding source's memory and code as they are now.
  VariableStruct &Add(CSvgNodeBase *source, const CString &name);
  // Drops the values read through node, which is about to be destroyed.
  void ForgetSource(const CSvgNodeBase *node);
  // Drops the values whose descriptor's memory holdsMemory (an address) says is going.
  template <typename HoldsMemory> void ForgetMemory(const HoldsMemory &holdsMemory) {
    std::erase_if(m_values, [&](const Value &value) { return holdsMemory(value.var->pValue); });
  }
  // The descriptors in list order; borrowed.
  std::vector<const VariableStruct *> Descriptors() const;
  // The current values as JSON objects ("VARIABLE", "VALUE") separated by ",", without
  // brackets.
  CString CurrentJson() const;

private:
  struct Value {
    std::unique_ptr<VariableStruct> var;
    CSvgNodeBase *source = nullptr;
  };
  std::vector<Value> m_values;
};
