#pragma once
// The editor of a grid's integer rows with spin buttons: the grid's own spin editor, its
// buttons fitted to the row's height.
#include <wx/propgrid/advprops.h>

class SpinRowEditor : public wxPGSpinCtrlEditor {
public:
  // The one editor, registered with the grids on first use.
  static wxPGEditor *Get();

  wxString GetName() const override;
  wxPGWindowList CreateControls(wxPropertyGrid *grid, wxPGProperty *property, const wxPoint &pos,
                                const wxSize &size) const override;
};
