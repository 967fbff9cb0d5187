// The UTF conversions. The input read as UTF-8 must come back byte for byte when it held no
// invalid sequence; read as UTF-16 units it must come back unit for unit, with each lone
// surrogate as U+FFFD. Every conversion gives well-formed text.
#include "platform/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The units with every unpaired surrogate replaced by U+FFFD.
std::u16string WellFormed(const std::u16string &units) {
  std::u16string out = units;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (IsHigh(out[i]) && i + 1 < out.size() && IsLow(out[i + 1]))
      ++i;
    else if (IsHigh(out[i]) || IsLow(out[i]))
      out[i] = u'\uFFFD';
  }
  return out;
}

void Expect(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "utf: %s\n", what);
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const std::u16string decoded = qm::Utf8ToUtf16(bytes);
  Expect(WellFormed(decoded) == decoded, "UTF-8 decoded into a lone surrogate");
  const std::string encoded = qm::Utf16ToUtf8(decoded);
  Expect(qm::Utf8ToUtf16(encoded) == decoded, "decoded UTF-8 does not encode back to itself");
  if (decoded.find(u'\uFFFD') == std::u16string::npos)
    Expect(encoded == bytes, "valid UTF-8 does not come back byte for byte");

  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  const std::string narrow = qm::Utf16ToUtf8(units);
  Expect(qm::Utf8ToUtf16(narrow) == WellFormed(units),
         "UTF-16 does not come back with its lone surrogates replaced");
  return 0;
}
