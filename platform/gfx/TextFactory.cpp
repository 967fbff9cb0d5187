/*
 * Checks arguments and builds text formats and layouts around one pango font map, which the
 * factory owns and every layout's context comes from. A context is fully configured before its
 * pango layout is created, and the finished TextLayout takes over both objects.
 */
#include "platform/gfx/TextFactory.h"

#include "platform/gfx/Counters.h"

#include "platform/Utf.h"

#include <cmath>
#include <pango/pangocairo.h>

namespace qm::gfx {

TextFactory::TextFactory() : m_fontMap(pango_cairo_font_map_new()) {}

TextFactory::~TextFactory() {
  g_object_unref(m_fontMap);
}

Result TextFactory::CreateTextFormat(std::u16string_view family, int weight, FontStyle style,
                                     float size, std::u16string_view locale,
                                     std::unique_ptr<TextFormat> &out) const {
  out.reset();
  if (weight < 1 || weight > 999 || !std::isfinite(size) || size <= 0)
    return Result::InvalidArg;
  out.reset(new TextFormat(Utf16ToUtf8(family), weight, style, size, Utf16ToUtf8(locale)));
  NoteCreated(CreatedKind::TextFormat);
  return Result::Ok;
}

Result TextFactory::CreateTextLayout(std::u16string_view text, const TextFormat &format,
                                     float maxWidth, float maxHeight,
                                     std::unique_ptr<TextLayout> &out) const {
  out.reset();
  if (!(maxWidth >= 0) || !(maxHeight >= 0) || std::isnan(maxWidth) || std::isnan(maxHeight))
    return Result::InvalidArg;
  PangoContext *context = pango_font_map_create_context(m_fontMap);
  pango_cairo_context_set_resolution(context, 96);
  // Without this pango rounds glyph positions to whole pixels, and text widths would no longer
  // scale evenly with the font size.
  pango_context_set_round_glyph_positions(context, FALSE);
  if (!format.GetLocaleName().empty())
    pango_context_set_language(context, pango_language_from_string(format.GetLocaleName().c_str()));
  PangoLayout *layout = pango_layout_new(context);
  // Pango copies the description, so the format may be destroyed before the layout.
  pango_layout_set_font_description(layout, format.Description());
  // No unref here: the layout's destructor releases the context and the pango layout.
  out.reset(new TextLayout(context, layout, std::u16string(text), maxWidth, maxHeight));
  NoteCreated(CreatedKind::TextLayout);
  return Result::Ok;
}

} // namespace qm::gfx
