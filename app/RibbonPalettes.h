#pragma once
// The colour buttons of the ribbon and their palette: an Automatic button, the theme colours,
// their fifty shades and the standard colours (each named in its tooltip), the button's own
// items and a button for further colours. Choosing a colour stores it in the button and sends
// the button's command (wxEVT_MENU) to the target; an item sends its own command.
#include "app/RibbonCommandTable.h"

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/popupwin.h>

#include <functional>

class CRibbonListButton;

class CRibbonColourButton {
public:
  explicit CRibbonColourButton(const ribbon::ColourButtonRow &row);

  int GetId() const { return m_row.id; }
  const ribbon::ColourButtonRow &GetRow() const { return m_row; }
  // Invalid while no colour is chosen ("none").
  wxColour GetColour() const { return m_colour; }
  void SetColour(const wxColour &colour) { m_colour = colour; }
  wxColour GetAutomaticColour() const;

  // Opens the palette at the screen point; lists finds the line list of an item, which opens
  // at the same point in the palette's place. The popup deletes itself when dismissed.
  wxPopupTransientWindow *ShowPalette(wxWindow *owner, wxPoint screen, wxEvtHandler *target,
                                      std::function<CRibbonListButton *(int)> lists);

private:
  const ribbon::ColourButtonRow &m_row;
  wxColour m_colour;
};

// The palette's parts, for hit tests.
struct PaletteHit {
  enum Kind { None, Automatic, Colour, Extra, More } kind = None;
  int group = -1; // Colour: 0 theme, 1 shades, 2 standard
  int index = -1; // Colour: index in its group; Extra: index in the button's extras
};

class CRibbonColourPalette : public wxPopupTransientWindow {
public:
  CRibbonColourPalette(wxWindow *owner, CRibbonColourButton &button, wxEvtHandler *target,
                       std::function<CRibbonListButton *(int)> lists);

  // Opens at the screen point (below the palette's button).
  void PopupAt(wxPoint screen);

  // However it goes, the palette deletes itself once.
  void Dismiss() override;
  PaletteHit HitTest(wxPoint client) const;
  // Where a part lies in client pixels (empty when there is none).
  wxRect PartRect(const PaletteHit &part) const;
  // The text shown for a part: a colour's name, a row's label.
  wxString PartText(const PaletteHit &part) const;

  static constexpr int kBox = 17;
  static constexpr int kColumns = 10;

private:
  void OnPaint(wxPaintEvent &);
  void OnMotion(wxMouseEvent &event);
  void OnClick(wxMouseEvent &event);

  CRibbonColourButton &m_button;
  wxEvtHandler *m_target;
  std::function<CRibbonListButton *(int)> m_lists;
  // Where the palette was opened: a line list opens there too, as the palette closes when an
  // item is clicked and a list beside the gone item would stand apart from everything.
  wxPoint m_origin;
  int m_row = 22, m_title = 18, m_width = 0;
  PaletteHit m_hot;
  bool m_ending = false;
};
