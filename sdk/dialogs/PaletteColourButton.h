#pragma once
// A colour button over a fixed palette: the button shows its colour; a press opens the
// palette's colours in rows of a set number of columns, with neither an "Other" nor an
// "Automatic" entry. Choosing a colour sets it and sends wxEVT_COLOURPICKER_CHANGED with the
// button's id.
#include <wx/button.h>
#include <wx/popupwin.h>

#include <vector>

class CColourPalettePopup;

// The half-tone palette: the 6 x 6 x 6 colour cube (steps of 51), red slowest, then four greys
// between each two greys of the cube, darkest first; 236 colours.
std::vector<wxColour> HalftonePalette();

class CPaletteColourButton : public wxButton {
public:
  CPaletteColourButton(wxWindow *parent, int id, const wxColour &colour,
                       std::vector<wxColour> palette, int columns,
                       const wxPoint &position = wxDefaultPosition);

  wxColour GetColour() const { return m_colour; }
  void SetColour(const wxColour &colour);
  const std::vector<wxColour> &GetPalette() const { return m_palette; }
  int GetColumns() const { return m_columns; }

  // Opens the palette below the button; it destroys itself once dismissed.
  CColourPalettePopup *ShowPalette();
  // Sets the colour of the palette's entry and sends the change.
  void Choose(int index);

private:
  wxColour m_colour;
  std::vector<wxColour> m_palette;
  int m_columns;
};

class CColourPalettePopup : public wxPopupTransientWindow {
public:
  static constexpr int kCell = 14;
  static constexpr int kMargin = 4;

  explicit CColourPalettePopup(CPaletteColourButton &button);

  // However it goes, the popup destroys itself once.
  void Dismiss() override;
  // The entry under a client point, -1 for none.
  int HitTest(wxPoint client) const;
  // Where an entry lies in client pixels (empty outside the palette).
  wxRect CellRect(int index) const;

private:
  void OnPaint(wxPaintEvent &event);
  void OnClick(wxMouseEvent &event);

  CPaletteColourButton &m_button;
  bool m_ending = false;
};
