#pragma once
// A pair of texts with a borrowed pointer: the record of lists that name things and point at
// them, such as a page's list of its symbols.
#include "platform/String.h"

struct NameValueItem {
  CString first;
  CString second;
  void *pointer = nullptr;
};
