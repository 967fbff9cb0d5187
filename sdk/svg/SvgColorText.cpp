#include "sdk/svg/SvgColorText.h"

#include "sdk/core/ColorParser.h"

#include <algorithm>

unsigned char *SvgColorText::Get() {
  if (text != parsed) {
    parsed = text;
    unsigned char color[4] = {rgb[0], rgb[1], rgb[2], 255};
    if (ParseColorValue(parsed, color) != -1)
      std::copy_n(color, 3, rgb);
  }
  return rgb;
}

void SvgColorText::Set(unsigned char red, unsigned char green, unsigned char blue) {
  rgb[0] = red;
  rgb[1] = green;
  rgb[2] = blue;
  text = ColorToRgbText(rgb);
  // The bytes are the text's: a holder writing back the text parsed before must be read anew.
  parsed = text;
}

bool SvgColorText::Read(const CString &value) {
  unsigned char color[4] = {rgb[0], rgb[1], rgb[2], 255};
  if (ParseColorValue(value, color) == -1)
    return false;
  Set(color[0], color[1], color[2]);
  return true;
}
