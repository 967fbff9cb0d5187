#pragma once
// Text between the instructor's strings and the wx controls.
#include "platform/String.h"
#include "platform/Utf.h"

#include <wx/string.h>

namespace tutorbay {

inline wxString Wx(const CString &text) {
  return wxString::FromUTF8(qm::Utf16ToUtf8(text.View()));
}

inline CString Text(const wxString &text) {
  return CString(qm::Utf8ToUtf16(text.utf8_string()));
}

} // namespace tutorbay
