/*
 * Draws the dialogs' pictures with a wxMemoryDC instead of loading them. Each drawing function
 * selects a new bitmap into the DC, scales its strokes from the requested size and deselects the
 * bitmap before returning it. SetCaptionImages builds on CaptionImage: it reads a button's label
 * and size first, because it later empties the label and fixes the size.
 */
#include "sdk/dialogs/DrawnImages.h"

#include <wx/anybutton.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace {

// A transparent square to draw on.
wxBitmap Canvas(int side) {
  // InitAlpha starts fully opaque, so every pixel is then cleared.
  wxImage image(side, side);
  image.InitAlpha();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.SetAlpha(x, y, wxALPHA_TRANSPARENT);
  return wxBitmap(image);
}

} // namespace

// For side 32, m is 8 and w is 16: the strokes run from 8 to 24, meet at (16, 16) and are 4 pixels
// thick.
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
    // For side 16 the bar runs from 3 to 13 at height 8, 4 pixels thick.
    const int m = side / 5, thick = side / 5 + 1;
    dc.SetPen(wxPen(plus ? wxColour(0, 150, 0) : wxColour(200, 0, 0), thick));
    dc.DrawLine(m, side / 2, side - m, side / 2);
    if (plus)
      dc.DrawLine(side / 2, m, side / 2, side - m);
    dc.SelectObject(wxNullBitmap);
  }
  return bitmap;
}

wxBitmap CaptionImage(const wxString &caption, wxSize size, ButtonLook look) {
  wxBitmap bitmap(size, 24);
  wxMemoryDC dc(bitmap);
  const wxColour face = look == ButtonLook::Checked ? wxColour(40, 90, 160)
                        : look == ButtonLook::Hot   ? wxColour(96, 96, 96)
                                                    : wxColour(64, 64, 64);
  dc.SetBackground(wxBrush(face));
  dc.Clear();
  dc.SetPen(wxPen(look == ButtonLook::Normal ? wxColour(80, 80, 80) : wxColour(150, 150, 150)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(*wxWHITE);
  const wxSize text = dc.GetTextExtent(caption);
  // A caption larger than the face gets a negative offset, so it is cut off on both sides.
  dc.DrawText(caption, (size.x - text.x) / 2, (size.y - text.y) / 2);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void SetCaptionImages(wxAnyButton &button, bool checkable) {
  const wxString caption = button.GetLabel();
  const wxSize size = button.GetSize();
  button.SetBitmap(CaptionImage(caption, size, ButtonLook::Normal));
  button.SetBitmapCurrent(CaptionImage(caption, size, ButtonLook::Hot));
  // A button that isn't checkable is given no pressed image.
  if (checkable)
    button.SetBitmapPressed(CaptionImage(caption, size, ButtonLook::Checked));
  // Emptied once the images are set: the toolkit shows a button's first image beside its label.
  button.SetLabel(wxString());
  // The button keeps the size it was made with: the images fill it.
  button.SetMinSize(size);
  button.SetSize(size);
}
