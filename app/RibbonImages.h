#pragma once
// The ribbon's pictures: the art provider's where it has one for the command, the rest drawn
// here. Every call returns a valid bitmap of the asked size.
#include <wx/bitmap.h>
#include <wx/string.h>

namespace ribbon {

// The picture of a command, size by size pixels; label names it where it is drawn.
wxBitmap CommandBitmap(int id, const wxString &label, int size);
// Item index of a line strip (weights or dashes): 96 by 13 pixels, the line drawn across.
wxBitmap LineStripBitmap(int strip, int index);
// The width in pixels of line item index of a dash strip's pattern at 1 pixel wide: the dash
// and gap lengths, repeated; empty for a solid line.
const wxArrayInt &DashPattern(int index);
// Item index of a gallery strip, width by height pixels.
wxBitmap GalleryBitmap(int strip, int index, int width, int height);

} // namespace ribbon
