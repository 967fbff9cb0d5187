/*
 * Draws the dialogs' artwork in memory at run time: a backdrop colour, a banner that fades into
 * it, and a list of lettered page icons built from one table.
 */
#include "app/DialogArt.h"

#include <wx/dcmemory.h>

#include <iterator>

namespace qm::app {

namespace {

constexpr int kIconSize = 32;

// Each type's icon: a page of its colour with its letter.
struct TypeIcon {
  unsigned char red, green, blue;
  const char *letter;
};
// Table order sets the image index: "P" is 0, "G" is 4. No colour here may equal the magenta mask
// used below, or that page would turn transparent.
constexpr TypeIcon kTypeIcons[] = {
    {66, 133, 244, "P"}, {52, 168, 83, "H"},  {234, 67, 53, "L"},
    {251, 188, 5, "S"},  {128, 90, 213, "G"},
};

} // namespace

wxColour DialogBackdropColour() {
  return wxColour(232, 238, 246);
}

wxBitmap NewProjectPicture() {
  wxBitmap picture(240, 48);
  wxMemoryDC dc(picture);
  dc.GradientFillLinear(wxRect(0, 0, 240, 48), wxColour(40, 80, 150), DialogBackdropColour());
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFontInfo(14).Bold());
  dc.DrawText("New Project", 12, 12);
  // Releases the bitmap from the DC so the finished picture can be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return picture;
}

std::unique_ptr<wxImageList> NewFileTypeIcons() {
  auto icons =
      std::make_unique<wxImageList>(kIconSize, kIconSize, true, int(std::size(kTypeIcons)));
  for (const TypeIcon &type : kTypeIcons) {
    wxBitmap icon(kIconSize, kIconSize);
    {
      // The inner scope destroys the DC, which frees the bitmap before Add reads it.
      wxMemoryDC dc(icon);
      dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
      dc.Clear();
      dc.SetBrush(wxBrush(wxColour(type.red, type.green, type.blue)));
      dc.SetPen(*wxBLACK_PEN);
      // Leaves a 24 by 28 page with magenta margins, which the mask makes transparent.
      dc.DrawRectangle(4, 2, kIconSize - 8, kIconSize - 4);
      dc.SetTextForeground(*wxWHITE);
      dc.SetFont(wxFontInfo(12).Bold());
      const wxSize extent = dc.GetTextExtent(type.letter);
      dc.DrawText(type.letter, (kIconSize - extent.x) / 2, (kIconSize - extent.y) / 2);
    }
    icons->Add(icon, wxColour(255, 0, 255));
  }
  return icons;
}

} // namespace qm::app
