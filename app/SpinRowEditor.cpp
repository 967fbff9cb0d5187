/*
 * Wraps the stock spin editor's control creation in a helper that fits the buttons.
 */
#include "app/SpinRowEditor.h"

#include "platform/SpinButtonFit.h"

#include <wx/propgrid/propgrid.h>

wxPGEditor *SpinRowEditor::Get() {
  // The static initialiser runs once, so repeated calls share one registration; the grid classes
  // own the editor.
  static wxPGEditor *const editor = wxPropertyGrid::RegisterEditorClass(new SpinRowEditor);
  return editor;
}

wxString SpinRowEditor::GetName() const {
  return "SpinRowEditor";
}

wxPGWindowList SpinRowEditor::CreateControls(wxPropertyGrid *grid, wxPGProperty *property,
                                             const wxPoint &pos, const wxSize &size) const {
  wxPGWindowList controls(nullptr);
  // The lambda returns the button, while controls keeps the full pair.
  qm::MakeFittedSpinButton([&] {
    controls = wxPGSpinCtrlEditor::CreateControls(grid, property, pos, size);
    return controls.GetSecondary();
  });
  return controls;
}
