#include "sdk/svg/SavedNumberText.h"

#include "platform/PrintedNumber.h"
#include "platform/String.h"

#include <cmath>

namespace {

// The number of a pattern from at, moving at past its digits; at most a few digits are taken,
// so a longer run makes the pattern one PrintedNumber does not take.
int PatternNumber(const char16_t *&at) {
  int n = 0;
  while (*at >= u'0' && *at <= u'9' && n < 100)
    n = n * 10 + (*at++ - u'0');
  return n;
}

} // namespace

std::u16string SavedNumberText(const char16_t *format, float value) {
  // PrintedNumber gives what printf gives for the patterns it takes. The pattern is read in one
  // pass up to its terminator.
  if (format != nullptr && format[0] == u'%' && std::isfinite(value)) {
    const char16_t *at = format + 1;
    const int width = PatternNumber(at);
    int precision = 6;
    if (*at == u'.') {
      ++at;
      precision = PatternNumber(at);
    }
    if ((at[0] == u'f' || at[0] == u'g') && at[1] == u'\0' &&
        width <= qm::PrintedNumber::kMaxWidth && precision <= qm::PrintedNumber::kMaxPrecision)
      return std::u16string(qm::PrintedNumber(value,
                                              at[0] == u'f' ? qm::PrintedNumber::Style::Fixed
                                                            : qm::PrintedNumber::Style::General,
                                              precision, width)
                                .View());
  }
  CString text;
  text.Format(format, value);
  return std::u16string(text.View());
}
