/*
 * Maps a style attribute name to a setter call that writes a fixed default into a style resource.
 * Adding and deleting an item take the same path through one table and differ only in the presence
 * flag passed along.
 */
#include "app/StyleItemDefaults.h"

#include "sdk/svg/SvgNodeResource.h"

namespace {

struct ItemDefault {
  const char16_t *name;
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr.
  void (*set)(CSvgNodeResource &style, bool present);
};

// Supporting another item takes only a row here. With present true, "stroke-width" runs
// Set_stroke_width(2.0f, true).
constexpr ItemDefault kDefaults[] = {
    {u"background-color", [](CSvgNodeResource &s, bool p) { s.Set_background_color(0, 0, 0, p); }},
    {u"color", [](CSvgNodeResource &s, bool p) { s.Set_color(0, 0, 0, p); }},
    {u"fill", [](CSvgNodeResource &s, bool p) { s.Set_fill(0, 0, 0, p); }},
    {u"fill-opacity", [](CSvgNodeResource &s, bool p) { s.Set_fill_opacity(1.0f, p); }},
    {u"stroke", [](CSvgNodeResource &s, bool p) { s.Set_stroke(0, 0, 0, p); }},
    {u"stroke-opacity", [](CSvgNodeResource &s, bool p) { s.Set_stroke_opacity(1.0f, p); }},
    {u"stroke-width", [](CSvgNodeResource &s, bool p) { s.Set_stroke_width(2.0f, p); }},
    {u"stroke-linecap", [](CSvgNodeResource &s, bool p) { s.Set_stroke_linecap(512, p); }},
    {u"stroke-linejoin", [](CSvgNodeResource &s, bool p) { s.Set_stroke_linejoin(8192, p); }},
    {u"stroke-dasharray", [](CSvgNodeResource &s, bool p) { s.Set_stroke_dasharray(u"", p); }},
    {u"visibility", [](CSvgNodeResource &s, bool p) { s.Set_visibility(true, p); }},
    {u"font-family", [](CSvgNodeResource &s, bool p) { s.Set_font_family(u"Arial", p); }},
    {u"font-size", [](CSvgNodeResource &s, bool p) { s.Set_font_size(20.0f, p); }},
    {u"text-anchor", [](CSvgNodeResource &s, bool p) { s.Set_text_anchor(0, p); }},
    {u"baseline-shift", [](CSvgNodeResource &s, bool p) { s.Set_baseline_shift(0, p); }},
    {u"font-style", [](CSvgNodeResource &s, bool p) { s.Set_font_style(0, p); }},
    {u"font-weight", [](CSvgNodeResource &s, bool p) { s.Set_font_weight(u"", p); }},
    {u"alignment-baseline",
     [](CSvgNodeResource &s, bool p) { s.Set_alignment_baseline(u"", p); }},
};

} // namespace

bool SetStyleItemDefault(CSvgNodeResource &style, const CString &name, bool present) {
  for (const ItemDefault &item : kDefaults)
    if (name == item.name) {
      // The default is passed even when present is false, so a deletion hands the setter the same
      // value as an addition.
      item.set(style, present);
      return true;
    }
  return false;
}
