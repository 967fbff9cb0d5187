#include "sdk/svg/SavedNumberText.h"

#include "platform/PrintedNumber.h"
#include "platform/String.h"

#include <cmath>
#include <string_view>

std::u16string SavedNumberText(const char16_t *format, float value) {
  // PrintedNumber gives what printf gives for the patterns it takes.
  const std::u16string_view pattern(format != nullptr ? format : u"");
  std::size_t at = 1;
  auto number = [&]() {
    int n = 0;
    while (at < pattern.size() && pattern[at] >= u'0' && pattern[at] <= u'9' && n < 100)
      n = n * 10 + (pattern[at++] - u'0');
    return n;
  };
  int width = 0;
  int precision = 6;
  bool shaped = pattern.size() >= 2 && pattern[0] == u'%' && std::isfinite(value);
  if (shaped) {
    width = number();
    if (at < pattern.size() && pattern[at] == u'.') {
      ++at;
      precision = number();
    }
    shaped = at + 1 == pattern.size() && (pattern[at] == u'f' || pattern[at] == u'g') &&
             width <= qm::PrintedNumber::kMaxWidth && precision <= qm::PrintedNumber::kMaxPrecision;
  }
  if (!shaped) {
    CString text;
    text.Format(format, value);
    return std::u16string(text.View());
  }
  return std::u16string(qm::PrintedNumber(value,
                                          pattern[at] == u'f' ? qm::PrintedNumber::Style::Fixed
                                                              : qm::PrintedNumber::Style::General,
                                          precision, width)
                            .View());
}
