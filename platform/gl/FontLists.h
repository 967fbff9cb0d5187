#pragma once
// Display lists of a font's glyphs, one list per character code, for drawing text with
// glCallLists: bitmap glyphs at a pixel height (labels at a raster position) and outline glyphs
// one unit high, extruded along -z (text in the scene). The family is matched by fontconfig,
// so a family that is not installed falls back to the nearest one. Codes are Latin-1.
//
// Both need a current GL context; the lists belong to it.
#include <string>

namespace qm::gl {

struct FontRequest {
  std::string family;
  bool bold = false;
  bool italic = false;
};

// Reserves 256 lists and fills those of the codes [0, count) with the font's bitmaps of that
// pixel height, each advancing the raster position by its width. The base of the lists, or 0
// when no font was found or no list could be reserved (then none is kept).
unsigned BuildBitmapFontLists(const FontRequest &font, int pixelHeight, int count);

// Reserves 256 lists and fills all of them with the font's outlines, 1 unit per em, each list
// translating by its advance along x. Solid: filled front and back faces `depth` apart joined
// by side walls; otherwise the contours as lines on both faces. The base, or 0 as above.
unsigned BuildOutlineFontLists(const FontRequest &font, float depth, bool solid);

// The file of the font that fontconfig matches to the request; empty when none.
std::string FindFontFile(const FontRequest &font);

} // namespace qm::gl
