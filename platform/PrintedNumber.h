#pragma once
// A number's text as printf's "%W.Pf" and "%W.Pg" print it in the "C" locale, held in the
// object itself, so the page writers format numbers without a heap block.
#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm {

class QM_EXPORT PrintedNumber {
public:
  enum class Style : std::uint8_t { Fixed, General }; // 'f', 'g'
  static constexpr int kMaxPrecision = 64;
  static constexpr int kMaxWidth = 128;

  // The text of value with the precision (at most kMaxPrecision), padded with blanks on the
  // left to width (at most kMaxWidth) characters.
  PrintedNumber(double value, Style style, int precision = 6, int width = 0);
  std::u16string_view View() const { return {m_units, m_length}; }
  operator std::u16string_view() const { return View(); }

private:
  // The longest double in fixed notation (309 digits) with its sign, point and decimals.
  static constexpr std::size_t kCapacity = 1 + 309 + 1 + kMaxPrecision + kMaxWidth;

  char16_t m_units[kCapacity];
  std::size_t m_length;
};

} // namespace qm
