#pragma once
// The drop-down of a ribbon gallery: all its items in rows of a fixed number of columns, each
// named by its tooltip. A click on an item selects it in the gallery and calls the pick with its
// index; the popup deletes itself when dismissed.
#include <wx/popupwin.h>

#include <functional>
#include <vector>

class wxRibbonGallery;

class CRibbonGalleryPopup : public wxPopupTransientWindow {
public:
  // pictures and names hold the gallery's item pictures and names, in order (an empty name
  // gives no tooltip).
  CRibbonGalleryPopup(wxWindow *owner, wxRibbonGallery *gallery, int columns,
                      std::vector<wxBitmap> pictures, std::vector<wxString> names,
                      std::function<void(int)> pick);

  // The item's cell in client pixels (empty past the last item) and the item at a point (-1).
  wxRect ItemRect(int index) const;
  int HitItem(wxPoint client) const;
  void Dismiss() override;

private:
  void OnPaint(wxPaintEvent &);
  void OnClick(wxMouseEvent &event);
  void OnMotion(wxMouseEvent &event);

  wxRibbonGallery *m_gallery;
  std::vector<wxBitmap> m_pictures;
  std::vector<wxString> m_names;
  int m_pointed = -1;
  int m_columns;
  wxSize m_cell;
  std::function<void(int)> m_pick;
  bool m_ending = false;
};
