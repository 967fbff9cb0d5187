#pragma once
// The dialogs' pictures, drawn in code: the equation editor's picture and the chart setup's
// "Add" and "Remove" images.
#include <wx/bitmap.h>

// A square of side pixels: a blue tile with a white summation sign.
wxBitmap EquationPicture(int side);
// A square of side pixels: a green plus, or a red minus.
wxBitmap PlusMinusImage(bool plus, int side);
