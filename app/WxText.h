#pragma once
// Text between the program's strings and the wx controls.
#include "platform/String.h"

#include <wx/string.h>

inline wxString ToWx(const CString &text) {
  return wxString::FromUTF8(qm::ToUtf8(text));
}

inline CString FromWx(const wxString &text) {
  return qm::FromUtf8(text.utf8_string());
}
