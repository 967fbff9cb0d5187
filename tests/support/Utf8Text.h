#pragma once

// UTF-8 copies of the program's UTF-16 text, for comparing with narrow literals and for
// gtest messages.

#include "platform/String.h"

#include <string>

inline std::string Utf8(const CString &text) {
  return qm::ToUtf8(text);
}

// Attribute getters answer a null pointer for a missing value; it shows as "(null)".
inline std::string Utf8(const char16_t *text) {
  return text != nullptr ? qm::ToUtf8(CString(text)) : std::string("(null)");
}
