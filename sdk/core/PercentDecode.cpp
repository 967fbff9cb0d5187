/*
 * Decodes on UTF-8 bytes rather than UTF-16 units, so a character escaped as several bytes, such
 * as "%C3%A9", comes together before the conversion back.
 */
#include "sdk/core/PercentDecode.h"

#include "platform/Utf.h"

#include <string>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

CString PercentDecode(const CString &text) {
  if (text.Find(u'%') < 0)
    return text;
  const std::string bytes = qm::Utf16ToUtf8(text.View());
  std::string decoded;
  decoded.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Both digits must lie inside the text, so a final "%4" is copied unchanged.
    const int high = bytes[i] == '%' && i + 2 < bytes.size() ? HexDigit(bytes[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(bytes[i + 2]) : -1;
    if (low < 0) {
      decoded += bytes[i];
      continue;
    }
    decoded += static_cast<char>(high * 16 + low);
    // Skips the two digits; decoded output is not scanned again, so "%2541" gives "%41".
    i += 2;
  }
  return CString(qm::Utf8ToUtf16(decoded));
}
