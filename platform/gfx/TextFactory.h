#pragma once
// Makes text formats and layouts. Families resolve through fontconfig ("Arial" becomes
// Liberation Sans). Layouts made here belong to no render target.
#include "platform/gfx/TextFormat.h"
#include "platform/gfx/TextLayout.h"

#include <memory>
#include <string_view>

typedef struct _PangoFontMap PangoFontMap;

namespace qm::gfx {

class TextFactory {
public:
  TextFactory();
  ~TextFactory();
  TextFactory(const TextFactory &) = delete;
  TextFactory &operator=(const TextFactory &) = delete;

  // Weight 1..999 (400 normal, 700 bold), size in device-independent pixels (> 0), locale
  // such as "ko" (may be empty). InvalidArg otherwise.
  Result CreateTextFormat(std::u16string_view family, int weight, FontStyle style, float size,
                          std::u16string_view locale, std::unique_ptr<TextFormat> &out) const;
  // A layout of UTF-16 `text` in `format` within a box of the maximum width and height
  // (non-negative; very large means unlimited). InvalidArg for a negative or non-finite box.
  Result CreateTextLayout(std::u16string_view text, const TextFormat &format, float maxWidth,
                          float maxHeight, std::unique_ptr<TextLayout> &out) const;

private:
  PangoFontMap *m_fontMap;
};

} // namespace qm::gfx
