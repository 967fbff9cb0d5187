#include "platform/PrintedNumber.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qm {

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int kFastPrecision = 9;

// The count last decimal digits of value at out; returns their end.
char16_t *PrintDigits(char16_t *out, std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  }
  return out + count;
}

// The number of decimal digits of value, at least one.
int DigitCount(std::uint64_t value) {
  int count = 1;
  for (; value >= 10; value /= 10)
    ++count;
  return count;
}

// printf's text of value for the common page numbers, in integer arithmetic that gives exactly
// what printf gives: integral values (in general style, those that print without an exponent)
// and, in fixed style, any value below 1e9 with at most 9 decimals, rounded to the nearest,
// ties to even. Null for any other value.
char16_t *PrintExactly(char16_t *out, double value, bool fixed, int precision) {
  if (!std::isfinite(value) || precision > kFastPrecision)
    return nullptr;
  const bool negative = std::signbit(value);
  const double magnitude = negative ? -value : value;
  if (!(magnitude < 1e9))
    return nullptr;
  std::uint64_t scaled = 0;
  int decimals = precision;
  const auto whole = static_cast<std::uint64_t>(magnitude);
  if (static_cast<double>(whole) == magnitude) {
    if (!fixed) {
      // "%.0g" prints one significant digit, as "%.1g" does.
      if (whole >= kPowersOfTen[std::max(precision, 1)])
        return nullptr;
      decimals = 0;
    }
    scaled = whole * kPowersOfTen[decimals];
  } else {
    if (!fixed)
      return nullptr;
    // magnitude = mantissa / 2^shift exactly; scaled = magnitude * 10^decimals, rounded.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int exponent = static_cast<int>(bits >> 52);
    if (exponent == 0)
      return nullptr;
    const std::uint64_t mantissa =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - exponent;
    if (shift <= 0 || shift >= 120)
      return nullptr;
    using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    scaled = static_cast<std::uint64_t>(product >> shift);
    const Wide rest = product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (scaled & 1) != 0))
      ++scaled;
  }
  char16_t *p = out;
  if (negative)
    *p++ = u'-';
  const std::uint64_t integral = scaled / kPowersOfTen[decimals];
  p = PrintDigits(p, integral, DigitCount(integral));
  if (decimals > 0) {
    *p++ = u'.';
    p = PrintDigits(p, scaled % kPowersOfTen[decimals], decimals);
  }
  return p;
}

} // namespace

PrintedNumber::PrintedNumber(double value, Style style, int precision, int width) {
  assert(precision >= 0 && precision <= kMaxPrecision && width >= 0 && width <= kMaxWidth);
  precision = std::clamp(precision, 0, kMaxPrecision);
  width = std::clamp(width, 0, kMaxWidth);
  const bool fixed = style == Style::Fixed;
  char16_t *end = PrintExactly(m_units, value, fixed, precision);
  if (end == nullptr) {
    // std::to_chars with a precision is defined as printf in the "C" locale.
    char digits[kCapacity];
    const char *last =
        std::to_chars(digits, digits + sizeof digits, value,
                      fixed ? std::chars_format::fixed : std::chars_format::general, precision)
            .ptr;
    end = std::copy(static_cast<const char *>(digits), last, m_units);
  }
  const auto length = static_cast<std::size_t>(end - m_units);
  const std::size_t pad = length < static_cast<std::size_t>(width) ? width - length : 0;
  if (pad > 0) {
    std::copy_backward(m_units, end, end + pad);
    std::fill_n(m_units, pad, u' ');
  }
  m_length = pad + length;
}

} // namespace qm
