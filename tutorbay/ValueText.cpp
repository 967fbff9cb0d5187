/*
 * Turns the raw memory of a typed variable into text and back, with an integer code choosing the
 * type. Formatting reads at a byte offset and follows one pointer for codes 28 to 34, while
 * parsing writes straight into the caller's memory. Floating-point text always passes through the
 * "C" locale, and a decimal separator shared by the whole process is swapped in or out around it.
 * That separator comes from the environment on first use unless SetDecimalSeparator has set one
 * before.
 */
#include "tutorbay/ValueText.h"

#include "platform/Utf.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <mutex>
#include <string>

namespace tutorbay {

namespace {

// Zero means not determined yet, so storing 0 makes the next DecimalSeparator call look it up
// again.
std::atomic<char> g_separator{0};

// The "C" locale for the number readers, so the process's locale never matters.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// Gives a reference in place, for CString members: a live, aligned object must already be at that
// address.
template <typename T> T &At(void *value, std::size_t offset) {
  return *reinterpret_cast<T *>(static_cast<char *>(value) + offset);
}
template <typename T> const T &At(const void *value, std::size_t offset) {
  return *reinterpret_cast<const T *>(static_cast<const char *>(value) + offset);
}
// Members of packed structures need not be aligned, so scalars are copied out and in.
template <typename T> T Load(const void *value, std::size_t offset) {
  T out;
  std::memcpy(&out, static_cast<const char *>(value) + offset, sizeof out);
  return out;
}
template <typename T> void Store(void *value, T in) {
  std::memcpy(value, &in, sizeof in);
}

CString Text(const std::string &utf8) {
  return CString(qm::Utf8ToUtf16(utf8));
}

// The value goes through a variable argument list, so its type must match the pattern exactly;
// hence the casts at the calls.
CString Printf(const char *pattern, auto value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return Text(buffer);
}

// The text as the C reader sees it: the separator in use becomes '.', and a '.' that is not
// the separator ends the number.
std::string NumberSource(const CString &text) {
  const char separator = DecimalSeparator();
  std::string source = qm::Utf16ToUtf8(text.View());
  if (separator == '.')
    return source;
  for (char &c : source) {
    // With ',' as separator "1,5" becomes "1.5", while "1.5" is cut at the marker character and
    // reads as 1.
    if (c == '.')
      c = '\x01';
    else if (c == separator)
      c = '.';
  }
  return source;
}

} // namespace

char ReadDecimalSeparator(const char *localeName) {
  const locale_t locale = newlocale(LC_ALL_MASK, localeName, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0))
    return '.';
  const char *radix = nl_langinfo_l(RADIXCHAR, locale);
  // Only a one-byte radix fits the char kept here; an empty or longer one falls back to '.'. It is
  // copied out before freelocale because the string belongs to the locale.
  const char separator = radix && radix[0] && !radix[1] ? radix[0] : '.';
  freelocale(locale);
  return separator;
}

char DecimalSeparator() {
  char separator = g_separator.load();
  if (separator == 0) {
    separator = ReadDecimalSeparator("");
    char expected = 0;
    // If another thread has stored a separator meanwhile, the exchange fails and leaves that value
    // in expected, so a choice made by SetDecimalSeparator is not overwritten.
    if (!g_separator.compare_exchange_strong(expected, separator))
      separator = expected;
  }
  return separator;
}

void SetDecimalSeparator(char separator) {
  g_separator = separator;
}

CString FormatNumber(const char *pattern, double value) {
  char buffer[512];
  // uselocale switches the calling thread only, and the previous locale must be put back before
  // returning.
  const locale_t previous = uselocale(CLocale());
  std::snprintf(buffer, sizeof buffer, pattern, value);
  uselocale(previous);
  const char separator = DecimalSeparator();
  if (separator != '.')
    for (char *c = buffer; *c; ++c)
      if (*c == '.')
        *c = separator;
  return Text(buffer);
}

// Text that starts with no number gives 0, and anything after the number is ignored.
double ReadNumber(const CString &text) {
  const std::string source = NumberSource(text);
  return strtod_l(source.c_str(), nullptr, CLocale());
}

// Reading stops at the first character that is not a digit, so "3.7" gives 3; values out of range
// end at the long long limits.
long long ReadInteger(const CString &text) {
  const std::string source = qm::Utf16ToUtf8(text.View());
  return std::strtoll(source.c_str(), nullptr, 10);
}

// Clamps where a plain cast would wrap: "3000000000" gives 2147483647.
int ReadSeconds(const CString &text) {
  return static_cast<int>(std::clamp<long long>(ReadInteger(text), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Maps a pointer code to the code of what it points to, 30 to 2 (double) for instance, and others
// to -1. No result is itself a pointer code, so formatting follows one level only.
int PointerBaseCode(int code) {
  switch (code) {
  case 28:
    return 0;
  case 29:
    return 1;
  case 30:
    return 2;
  case 31:
    return 3;
  case 32:
    return 14;
  case 33:
    return 19;
  case 34:
    return 22;
  default:
    return -1;
  }
}

CString FormatElementValue(const void *value, int code) {
  return FormatValueAtOffset(value, 0, code);
}

CString FormatValueAtOffset(const void *value, std::size_t offset, int code) {
  if (!value)
    return CString();
  switch (code) {
  case 0:
  case 17:
  case 18:
    return Printf("%d", Load<int>(value, offset));
  case 14:
  case 15:
    return Printf("%d", static_cast<int>(Load<short>(value, offset)));
  case 16:
    return Printf("%d", static_cast<int>(Load<unsigned short>(value, offset)));
  case 1:
  case 25:
    return FormatNumber("%g", Load<float>(value, offset));
  case 2:
  case 26:
    return FormatNumber("%g", Load<double>(value, offset));
  case 3:
    // Only a byte of exactly 1 counts as TRUE.
    return Load<std::uint8_t>(value, offset) == 1 ? CString(u"TRUE") : CString(u"FALSE");
  case 4:
    return At<CString>(value, offset);
  case 8:
  case 9:
  case 10:
    // Read as unsigned so that a byte of 0xE9 becomes U+00E9 and is not sign-extended.
    return CString(static_cast<char16_t>(Load<unsigned char>(value, offset)));
  case 11:
  case 12:
  case 13:
    return CString(Load<char16_t>(value, offset));
  case 19:
  case 20:
  case 21:
    return Printf("%ld", static_cast<long>(Load<std::int32_t>(value, offset)));
  case 22:
  case 23:
  case 24:
    return Printf("%lld", static_cast<long long>(Load<std::int64_t>(value, offset)));
  case 27:
    return Printf("%lld", static_cast<long long>(Load<std::int64_t>(value, offset)));
  default:
    break;
  }
  const int base = PointerBaseCode(code);
  if (base < 0)
    return CString();
  // The slot holds an address, so the value is formatted from there at offset 0; a null address
  // gives empty text.
  const void *target = Load<void *>(value, offset);
  return target ? FormatValueAtOffset(target, 0, base) : CString();
}

// False means a null address or a code not handled here, pointer codes included. Numeric text that
// cannot be read still returns true and stores 0.
bool ParseElementValue(void *value, int code, const CString &text,
                       const std::vector<std::int32_t> &dimensions) {
  if (!value)
    return false;
  switch (code) {
  case 0:
  case 17:
  case 18:
  case 19:
  case 20:
  case 21:
    Store<std::int32_t>(value, static_cast<std::int32_t>(ReadInteger(text)));
    return true;
  case 14:
  case 15:
  case 16:
    // Signed and unsigned share the 16 bits: "65535" under code 16 is stored as -1 and formats as
    // 65535 again.
    Store<std::int16_t>(value, static_cast<std::int16_t>(ReadInteger(text)));
    return true;
  case 22:
  case 23:
  case 24:
    Store<std::int64_t>(value, ReadInteger(text));
    return true;
  case 1:
  case 25:
    Store<float>(value, static_cast<float>(ReadNumber(text)));
    return true;
  case 2:
  case 26:
    Store<double>(value, ReadNumber(text));
    return true;
  case 3:
    Store<std::uint8_t>(value, text == u"1" || text == u"TRUE" || text == u"true");
    return true;
  case 4:
    At<CString>(value, 0) = text;
    return true;
  default:
    break;
  }
  const bool narrow = code >= 8 && code <= 10;
  const bool wide = code >= 11 && code <= 13;
  if (!narrow && !wide)
    return false;
  // Counts elements over all dimensions, taking any that is not positive as 1: {4, 0, 3} gives 12.
  std::size_t room = 1;
  for (std::int32_t dimension : dimensions)
    room *= static_cast<std::size_t>(dimension > 0 ? dimension : 1);
  if (dimensions.empty()) {
    // A single character accepts exactly one; other lengths leave the old value and still return
    // true.
    if (text.GetLength() != 1)
      return true;
    if (narrow)
      Store<char>(value, static_cast<char>(text[0]));
    else
      Store<char16_t>(value, text[0]);
    return true;
  }
  // One element is kept for the closing zero: with room for 8, a text of 10 is cut to 7. Room is
  // at least 1, so the subtraction cannot wrap.
  const std::size_t count = std::min<std::size_t>(text.GetLength(), room - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (narrow)
      static_cast<char *>(value)[i] = static_cast<char>(text[static_cast<int>(i)]);
    else
      static_cast<char16_t *>(value)[i] = text[static_cast<int>(i)];
  }
  if (narrow)
    static_cast<char *>(value)[count] = 0;
  else
    static_cast<char16_t *>(value)[count] = 0;
  return true;
}

} // namespace tutorbay
