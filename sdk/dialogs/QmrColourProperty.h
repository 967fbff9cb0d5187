#pragma once
// A colour row of a property grid: the row's colour, the automatic entry "기본값" (the system
// button-face colour) and "기타..." for the colour dialog. Its text is always six hexadecimal
// digits rrggbb, for the automatic entry those of the button-face colour; such digits typed into
// the row (a leading "#" allowed) set its colour. The chart setup window and the main program's
// panes share it.
#include "platform/Export.h"

#include <wx/propgrid/advprops.h>

class QM_EXPORT QmrColourProperty : public wxSystemColourProperty {
public:
  QmrColourProperty(const wxString &label, const wxString &name, const wxColour &colour);

  wxString ValueToString(wxVariant &value, int argFlags = 0) const override;
  bool StringToValue(wxVariant &value, const wxString &text, int argFlags = 0) const override;
  wxString ColourToString(const wxColour &colour, int index, int argFlags = 0) const override;
  // The colour the row stands for, the automatic one included.
  wxColour GetShownColour() const;
  // Picks the automatic entry.
  void SetAutomatic();
  // The row's text, also while it is not in a grid.
  wxString GetText() const;
  static wxColour AutomaticColour();

protected:
  // A list whose text can also be typed.
  const wxPGEditor *DoGetEditorClass() const override;

private:
  void SetColourValue(const wxColourPropertyValue &colour);
};

// rrggbb, lower case.
wxString ColourDigits(const wxColour &colour);
