/*
 * Converts between CString and 8-bit text through the qm UTF helpers, with one encoding behind
 * both the ANSI and the UTF-8 names. Wide input is encoded into a std::string first and then
 * copied into a buffer the caller owns.
 */
#include "sdk/core/TextConvert.h"

#include "platform/Utf.h"

#include <cstdlib>
#include <cstring>

namespace {

char *NewBuffer(const std::string &bytes) {
  // The extra byte takes the NUL that c_str() supplies, so empty text still gives a valid one-byte
  // buffer.
  char *buffer = new char[bytes.size() + 1];
  std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
  return buffer;
}

} // namespace

char *WideToAnsi(const CString &text) {
  return NewBuffer(qm::Utf16ToUtf8(text.View()));
}

CString AnsiToWide(const char *text) {
  return Utf8ToWide(text);
}

char *WideToUtf8(const CString &text) {
  return NewBuffer(qm::Utf16ToUtf8(text.View()));
}

CString Utf8ToWide(const char *text) {
  if (!text)
    return CString();
  return CString(std::u16string_view(qm::Utf8ToUtf16(text)));
}

char *AnsiToUtf8(const char *text) {
  if (!text)
    return nullptr;
  const std::string bytes = qm::Utf16ToUtf8(qm::Utf8ToUtf16(text));
  char *buffer = static_cast<char *>(std::malloc(bytes.size() + 1));
  if (buffer)
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
  return buffer;
}

std::string CStringToStdString(const CString &text) {
  return qm::Utf16ToUtf8(text.View());
}

CString GetVariableBaseName(const CString &path) {
  CString base = path;
  const int dot = base.Find(u'.');
  // A mark at index 0 is no cut, since it would leave an empty name; a[2].b becomes a[2] here and
  // a at the bracket below.
  if (dot > 0)
    base = base.Left(dot);
  const int bracket = base.Find(u'[');
  if (bracket > 0)
    base = base.Left(bracket);
  return base;
}
