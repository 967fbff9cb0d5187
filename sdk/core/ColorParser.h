#pragma once
// Colour texts of pages and styles turned into bytes: functional rgb and rgba texts, "#"
// hexadecimal texts and colour names; and the HSL model of the colour ramps of contour charts.
// Colour bytes are four unsigned bytes: red, green, blue, alpha. Stateless.
#include "platform/Export.h"
#include "platform/String.h"

#include <cstdint>
#include <string_view>

struct HslColor {
  std::int32_t hue; // degrees, 0 to 360
  float saturation; // percent, 0 to 100
  float lightness;  // percent, 0 to 100
  unsigned char alpha;
};

// Reads a colour text into color. Returns 3 for rgb, hexadecimal and named colours (red,
// green and blue written), 4 for rgba (all four written) and -1, writing nothing, when a
// functional text has too few components. Unknown names give black and 3.
QM_EXPORT int ParseColorValue(const CString &text, unsigned char *color);
QM_EXPORT int ParseColorValue(std::u16string_view text, unsigned char *color);
inline int ParseColorValue(const char16_t *text, unsigned char *color) {
  return ParseColorValue(std::u16string_view(text != nullptr ? text : u""), color);
}

// True for the paint texts that draw nothing, "none" and "transparent": a fill or stroke given
// one keeps the colour ParseColorValue reads from it (black) with an opacity of 0.
QM_EXPORT bool IsNoPaintText(const CString &text);
QM_EXPORT bool IsNoPaintText(const char16_t *text);

// The text every colour setter stores: "rgb(r,g,b)" of the first three bytes of color.
QM_EXPORT CString ColorToRgbText(const unsigned char *color);

// Writes the red, green and blue bytes of a colour name (lower-cased, "gray" read as "grey",
// not trimmed); a name not in the table gives black.
QM_EXPORT void LookupNamedColor(const CString &name, unsigned char *color);

// Converts an HSL colour into the four bytes of color and returns color.
QM_EXPORT unsigned char *HslToRgb(unsigned char *color, const HslColor &hsl);

// Converts the four bytes of color (red, green, blue, alpha) into HSL: hue in whole degrees,
// saturation and lightness in percent; alpha is copied.
QM_EXPORT HslColor RgbToHsl(const unsigned char *color);

// One channel of the HSL model, between 0 and 1, for the hue fraction t.
QM_EXPORT float HueToRgbChannel(float p, float q, float t);
