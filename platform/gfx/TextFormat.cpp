/*
 * Translates a font request into a pango font description at construction and frees it on
 * destruction. The arguments are taken as they come, since TextFactory has already checked them.
 */
#include "platform/gfx/TextFormat.h"

#include <pango/pango.h>

namespace qm::gfx {

TextFormat::TextFormat(std::string family, int weight, FontStyle style, float size,
                       std::string locale)
    : m_family(std::move(family)), m_weight(weight), m_style(style), m_size(size),
      m_locale(std::move(locale)), m_description(pango_font_description_new()) {
  pango_font_description_set_family(m_description, m_family.c_str());
  // Pango's weights use the same numeric scale (400 normal, 700 bold), so a cast is enough.
  pango_font_description_set_weight(m_description, PangoWeight(weight));
  pango_font_description_set_style(m_description, style == FontStyle::Italic ? PANGO_STYLE_ITALIC
                                                  : style == FontStyle::Oblique
                                                      ? PANGO_STYLE_OBLIQUE
                                                      : PANGO_STYLE_NORMAL);
  // An absolute size is in device units and ignores the context's resolution: 12 px is stored as
  // 12 * 1024 = 12288.
  pango_font_description_set_absolute_size(m_description, double(size) * PANGO_SCALE);
}

TextFormat::~TextFormat() {
  pango_font_description_free(m_description);
}

} // namespace qm::gfx
