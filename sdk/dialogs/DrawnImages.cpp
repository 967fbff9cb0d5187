#include "sdk/dialogs/DrawnImages.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// A transparent square to draw on.
wxBitmap Canvas(int side) {
  wxImage image(side, side);
  image.InitAlpha();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.SetAlpha(x, y, wxALPHA_TRANSPARENT);
  return wxBitmap(image);
}

} // namespace

wxBitmap EquationPicture(int side) {
  wxBitmap bitmap(side, side, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(wxColour(34, 78, 160)));
  dc.SetBrush(wxBrush(wxColour(53, 113, 202)));
  dc.DrawRoundedRectangle(0, 0, side, side, side / 6.0);
  // The summation sign as five strokes: top, two diagonals meeting in the middle, bottom.
  const int m = side / 4, w = side - 2 * m;
  dc.SetPen(wxPen(*wxWHITE, side / 10 + 1));
  dc.DrawLine(m, m, m + w, m);
  dc.DrawLine(m, m, side / 2, side / 2);
  dc.DrawLine(side / 2, side / 2, m, m + w);
  dc.DrawLine(m, m + w, m + w, m + w);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap PlusMinusImage(bool plus, int side) {
  wxBitmap bitmap = Canvas(side);
  {
    wxMemoryDC dc(bitmap);
    const int m = side / 5, thick = side / 5 + 1;
    dc.SetPen(wxPen(plus ? wxColour(0, 150, 0) : wxColour(200, 0, 0), thick));
    dc.DrawLine(m, side / 2, side - m, side / 2);
    if (plus)
      dc.DrawLine(side / 2, m, side / 2, side - m);
    dc.SelectObject(wxNullBitmap);
  }
  return bitmap;
}
