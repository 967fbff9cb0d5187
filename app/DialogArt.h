#pragma once
// The pictures the project and file dialogs are drawn with, made in code: the new-project
// banner, the new-file backdrop colour and the new-file type icons (32 by 32, in type order).
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/imaglist.h>

#include <memory>

namespace qm::app {

// The colour behind the dialogs' pictures and statics (black text stays readable on it).
wxColour DialogBackdropColour();
// The banner at the top left of the new-project dialog.
wxBitmap NewProjectPicture();
// The five type icons of the new-file dialog, one per file type in type order.
std::unique_ptr<wxImageList> NewFileTypeIcons();

} // namespace qm::app
