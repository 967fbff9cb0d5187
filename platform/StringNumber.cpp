#include "platform/StringNumber.h"
#include "platform/TextViews.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace qm {

namespace {

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
  return loc;
}

bool IsSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool MayBeInNumber(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         c == u'.' || c == u'+' || c == u'-' || c == u'_' || c == u'(' || c == u')';
}

// The run of characters after the white space that a C number parser could look at, as ASCII.
struct Narrow {
  const char16_t *start; // first character after the white space
  std::string text;
};

// Reads up to limit, or to the terminating zero when limit is null.
Narrow NarrowNumber(const char16_t *s, const char16_t *limit = nullptr) {
  Narrow n{s, {}};
  const auto within = [limit](const char16_t *p) { return limit == nullptr || p < limit; };
  while (within(n.start) && IsSpace(*n.start))
    ++n.start;
  for (const char16_t *p = n.start; within(p) && MayBeInNumber(*p); ++p)
    n.text.push_back(static_cast<char>(*p));
  return n;
}

// A plain decimal of at most 15 digits ("-12", "0.50", "3."), with nothing after it that a
// number could go on with. Such a mantissa and its power of ten are exact doubles, so one
// division rounds as strtod does; every other text is left to the general path.
struct PlainDecimal {
  std::int64_t mantissa = 0;
  int fractionDigits = 0;
  bool negative = false;
  const char16_t *end = nullptr;
};

// The bounded and the terminated form are compiled apart, so their loops test one end only:
// every number of a page passes here.
template <bool kBounded>
std::optional<PlainDecimal> ReadPlainDecimalOf(const char16_t *s, const char16_t *limit,
                                               bool integerOnly) {
  constexpr int kMaxDigits = 15;
  const auto within = [limit](const char16_t *p) { return !kBounded || p < limit; };
  const auto isDigit = [&](const char16_t *p) { return within(p) && *p >= u'0' && *p <= u'9'; };
  const char16_t *p = s;
  while (within(p) && IsSpace(*p))
    ++p;
  PlainDecimal plain;
  if (within(p) && *p == u'-') {
    plain.negative = true;
    ++p;
  }
  int digits = 0;
  for (; isDigit(p) && digits < kMaxDigits; ++p, ++digits)
    plain.mantissa = plain.mantissa * 10 + (*p - u'0');
  if (!integerOnly && within(p) && *p == u'.') {
    ++p;
    for (; isDigit(p) && digits < kMaxDigits; ++p, ++digits, ++plain.fractionDigits)
      plain.mantissa = plain.mantissa * 10 + (*p - u'0');
  }
  if (digits == 0 || (within(p) && MayBeInNumber(*p)))
    return std::nullopt;
  plain.end = p;
  return plain;
}

// Reads up to limit, or to the terminating zero when limit is null.
std::optional<PlainDecimal> ReadPlainDecimal(const char16_t *s, const char16_t *limit,
                                             bool integerOnly) {
  return limit == nullptr ? ReadPlainDecimalOf<false>(s, nullptr, integerOnly)
                          : ReadPlainDecimalOf<true>(s, limit, integerOnly);
}

double PlainValue(const PlainDecimal &plain) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double value = static_cast<double>(plain.mantissa) / kPowers[plain.fractionDigits];
  return plain.negative ? -value : value;
}

void SetEnd(const char16_t **end, const char16_t *s, const Narrow &n, const char *narrowEnd) {
  if (!end)
    return;
  const std::ptrdiff_t used = narrowEnd - n.text.c_str();
  *end = used > 0 ? n.start + used : s;
}

// strtod of a narrowed number. A plain decimal text (digits, point, exponent, a leading '-')
// is read by from_chars, which rounds as strtod does and is several times faster; the other
// forms (hexadecimal, inf, nan, a leading '+', values out of range) go to the C library.
double ToDouble(const std::string &text, const char **end) {
  const char *first = text.c_str();
  const char *last = first + text.size();
  const bool plain =
      !text.empty() && text[0] != '+' && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
      });
  if (plain) {
    double value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    if (read.ec == std::errc()) {
      *end = read.ptr;
      return value;
    }
  }
  char *narrowEnd = nullptr;
  const double value = strtod_l(first, &narrowEnd, CLocale());
  *end = narrowEnd;
  return value;
}

bool ValidBase(int base) {
  return base == 0 || (base >= 2 && base <= 36);
}

CString Ascii(const char *s, std::size_t n) {
  CString out;
  char16_t *buf = out.GetBufferSetLength(static_cast<int>(n));
  std::copy(s, s + n, buf);
  return out;
}

} // namespace

double ReadDouble(const char16_t *s, const char16_t **end) {
  if (!s) {
    if (end)
      *end = s;
    return 0.0;
  }
  if (const std::optional<PlainDecimal> plain = ReadPlainDecimal(s, nullptr, false)) {
    if (end)
      *end = plain->end;
    return PlainValue(*plain);
  }
  const Narrow n = NarrowNumber(s);
  const char *narrowEnd = nullptr;
  const double value = ToDouble(n.text, &narrowEnd);
  SetEnd(end, s, n, narrowEnd);
  return value;
}

std::int64_t ReadInt64(const char16_t *s, const char16_t **end, int base) {
  if (!s || !ValidBase(base)) {
    if (end)
      *end = s;
    return 0;
  }
  if (base == 10)
    if (const std::optional<PlainDecimal> plain = ReadPlainDecimal(s, nullptr, true)) {
      if (end)
        *end = plain->end;
      return plain->negative ? -plain->mantissa : plain->mantissa;
    }
  const Narrow n = NarrowNumber(s);
  char *narrowEnd = nullptr;
  const long long value = strtoll_l(n.text.c_str(), &narrowEnd, base, CLocale());
  SetEnd(end, s, n, narrowEnd);
  return value;
}

std::uint64_t ReadUInt64(const char16_t *s, const char16_t **end, int base) {
  if (!s || !ValidBase(base)) {
    if (end)
      *end = s;
    return 0;
  }
  const Narrow n = NarrowNumber(s);
  char *narrowEnd = nullptr;
  const unsigned long long value = strtoull_l(n.text.c_str(), &narrowEnd, base, CLocale());
  SetEnd(end, s, n, narrowEnd);
  return value;
}

std::int32_t ReadLong(const char16_t *s, const char16_t **end, int base) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(ReadInt64(s, end, base), INT32_MIN, INT32_MAX));
}

std::uint32_t ReadULong(const char16_t *s, const char16_t **end, int base) {
  if (!s || !ValidBase(base)) {
    if (end)
      *end = s;
    return 0;
  }
  // The magnitude is read after the sign, which then applies modulo 2^32.
  const Narrow n = NarrowNumber(s);
  const bool negative = !n.text.empty() && n.text[0] == '-';
  const char *digits = n.text.c_str() + (negative ? 1 : 0);
  const char *narrowEnd = n.text.c_str();
  std::uint64_t magnitude = 0;
  if (*digits != '+' && *digits != '-') {
    char *digitsEnd = nullptr;
    magnitude = strtoull_l(digits, &digitsEnd, base, CLocale());
    if (digitsEnd != digits)
      narrowEnd = digitsEnd;
  }
  SetEnd(end, s, n, narrowEnd);
  if (magnitude > UINT32_MAX)
    return UINT32_MAX;
  const auto value = static_cast<std::uint32_t>(magnitude);
  return negative ? 0u - value : value;
}

double ReadDouble(std::u16string_view s) {
  // An empty view may have no characters at all to point at.
  if (s.empty())
    return 0.0;
  if (const std::optional<PlainDecimal> plain =
          ReadPlainDecimal(s.data(), s.data() + s.size(), false))
    return PlainValue(*plain);
  const Narrow n = NarrowNumber(s.data(), s.data() + s.size());
  const char *narrowEnd = nullptr;
  return ToDouble(n.text, &narrowEnd);
}

std::int32_t ReadLong(std::u16string_view s, int base) {
  if (s.empty() || !ValidBase(base))
    return 0;
  if (base == 10)
    if (const std::optional<PlainDecimal> plain =
            ReadPlainDecimal(s.data(), s.data() + s.size(), true))
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(
          plain->negative ? -plain->mantissa : plain->mantissa, INT32_MIN, INT32_MAX));
  const Narrow n = NarrowNumber(s.data(), s.data() + s.size());
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      strtoll_l(n.text.c_str(), nullptr, base, CLocale()), INT32_MIN, INT32_MAX));
}

int ReadInt(const char16_t *s) {
  return ReadLong(s, nullptr, 10);
}

double ReadFloat(const char16_t *s) {
  return ReadDouble(s, nullptr);
}

CString DoubleToText(double value, int precision) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                               std::clamp(precision, 0, 64));
  return Ascii(buf, static_cast<std::size_t>(r.ptr - buf));
}

CString DoubleToShortestText(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return Ascii(buf, static_cast<std::size_t>(r.ptr - buf));
}

} // namespace qm
