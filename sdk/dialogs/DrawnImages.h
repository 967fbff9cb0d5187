#pragma once
// The dialogs' pictures, drawn in code: the equation editor's picture, the chart setup's
// "Add" and "Remove" images and the faces of the tag list's and trend window's buttons.
#include <wx/bitmap.h>
#include <wx/string.h>

class wxAnyButton;

// A square of side pixels: a blue tile with a white summation sign.
wxBitmap EquationPicture(int side);
// A square of side pixels: a green plus, or a red minus.
wxBitmap PlusMinusImage(bool plus, int side);

enum class ButtonLook { Normal, Hot, Checked };
// A flat button face of that size with the caption centred: dark grey, lighter while the
// pointer is over it, blue while checked.
wxBitmap CaptionImage(const wxString &caption, wxSize size, ButtonLook look);
// Gives a borderless button its faces drawn from the caption it was made with (normal, hot
// and, for check buttons, checked, shown as the pressed face) and empties its label, which
// the images now carry.
void SetCaptionImages(wxAnyButton &button, bool checkable);
