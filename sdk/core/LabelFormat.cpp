/*
 * Turns a label format keyword into a code, and a number into label text by that code. Codes are
 * positions in kFormats counted from 1, so the order of the table and the cases of
 * FormatLabelValue have to change together. Code 1 goes through SignificantText and code 2 through
 * a printf pattern, while codes 3 to 14 read the value as a file time and cut their part out of
 * one full date and time text.
 */
#include "sdk/core/LabelFormat.h"

#include "sdk/core/DateTimeText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// The keywords in code order, from code 1.
constexpr const char16_t *kFormats[] = {u"text",
                                        u"number",
                                        u"yyyy-mm-dd",
                                        u"yyyy-mm",
                                        u"yyyy",
                                        u"yy-mm-dd",
                                        u"yy-mm",
                                        u"yy",
                                        u"hh:mm:ss.ms",
                                        u"hh:mm:ss",
                                        u"yyyy-mm-dd hh:mm:ss.ms",
                                        u"yyyy-mm-dd hh:mm:ss",
                                        u"yy-mm-dd hh:mm:ss.ms",
                                        u"yy-mm-dd hh:mm:ss",
                                        u"engineering unit"};
constexpr int kFormatCount = static_cast<int>(std::size(kFormats));

constexpr int kSignificantDigits = 20;

CString Widen(std::string_view text) {
  CString out;
  for (char ch : text) {
    out.AppendChar(static_cast<char16_t>(ch));
  }
  return out;
}

// Drops trailing zeros after a decimal point, then a point left at the end.
void TrimFraction(std::string &digits) {
  // Without a point the trailing zeros count: 100 would otherwise shrink to 1.
  if (digits.find('.') == std::string::npos) {
    return;
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  if (!digits.empty() && digits.back() == '.') {
    digits.pop_back();
  }
}

// The value with 20 significant digits as gcvt writes it: exponent notation below 0.1 (zero
// excepted) or beyond 20 integer digits, fixed notation otherwise, trailing zeros dropped.
CString SignificantText(double value) {
  // Handled first because the texts inf and nan have no exponent for stoi to read.
  if (!std::isfinite(value)) {
    return value != value ? CString(u"nan") : CString(value < 0 ? u"-inf" : u"inf");
  }
  char buffer[512];
  const std::to_chars_result written = std::to_chars(
      buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string scientific(buffer, written.ptr);
  const std::size_t e = scientific.find('e');
  const int exponent = std::stoi(scientific.substr(e + 1));
  if (value == 0.0 || (exponent >= -1 && exponent < kSignificantDigits)) {
    // Digits before and after the point add up to 20: 1234.5 has exponent 3 and gets 16 decimals.
    // The exponent is at most 19 here, so the count can't become negative.
    const int decimals = value == 0.0 ? 0 : kSignificantDigits - 1 - exponent;
    const std::to_chars_result fixedEnd =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string fixed(buffer, fixedEnd.ptr);
    TrimFraction(fixed);
    return Widen(fixed);
  }
  // The mantissa is trimmed without the exponent, whose zeros matter: 0.0625 gives 6.25e-02 and
  // 1e20 gives 1e+20.
  std::string mantissa = scientific.substr(0, e);
  TrimFraction(mantissa);
  return Widen(mantissa + scientific.substr(e));
}

// Chart time axes hold file times in doubles; the count is truncated toward zero. Values beyond
// the 64-bit range give an empty text instead of an undefined conversion.
CString DateTimeText(double value) {
  // The comparison is negated so that NaN, for which < is false, is refused too; 9.2e18 lies just
  // below 2^63.
  if (!(std::fabs(value) < 9.2e18)) {
    return CString();
  }
  return FileTimeToDateTimeText(static_cast<qm::FileTime>(value));
}

} // namespace

int ParseLabelFormat(const CString &text) {
  for (int i = 0; i < kFormatCount; ++i) {
    if (text.View() == kFormats[i]) {
      return i + 1;
    }
  }
  // Unknown words, the empty one included, count as "number"; the comparison above is exact, so
  // case matters.
  return 2;
}

const char16_t *LabelFormatWord(int code) {
  return code >= 1 && code <= kFormatCount ? kFormats[code - 1] : nullptr;
}

CString FormatLabelValue(int code, double value, int decimals) {
  CString label;
  switch (code) {
  case 1:
    return SignificantText(value);
  case 2: {
    CString pattern;
    // With 2 decimals this builds "%.2f", as %% leaves a single percent sign.
    pattern.Format(u"%%.%df", decimals);
    label.Format(pattern, value);
    return label;
  }
  // The cuts count on the layout yyyy-mm-dd hh:mm:ss.mmm, 23 characters long: the time starts at
  // position 11, Right(12) takes it with its milliseconds, and Mid(2) drops the century.
  case 3:
    return DateTimeText(value).Left(10);
  case 4:
    return DateTimeText(value).Left(7);
  case 5:
    return DateTimeText(value).Left(4);
  case 6:
    return DateTimeText(value).Mid(2, 8);
  case 7:
    return DateTimeText(value).Mid(2, 5);
  case 8:
    return DateTimeText(value).Mid(2, 2);
  case 9:
    return DateTimeText(value).Right(12);
  case 10:
    return DateTimeText(value).Mid(11, 8);
  case 11:
    return DateTimeText(value);
  case 12:
    return DateTimeText(value).Left(19);
  case 13:
    return DateTimeText(value).Mid(2);
  case 14:
    return DateTimeText(value).Mid(2, 17);
  case 15:
    // A value of 12345 gives 1.23e+04; decimals has no effect here.
    label.Format(u"%0.2e", value);
    return label;
  default:
    return label;
  }
}
