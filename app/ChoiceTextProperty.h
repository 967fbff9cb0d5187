#pragma once
// A text row with a list of choices: it may hold a text outside its choices, and typing can be
// switched on or off while it is shown (an editable list or a fixed one).
#include <wx/propgrid/props.h>

class ChoiceTextProperty : public wxStringProperty {
public:
  ChoiceTextProperty(const wxString &label, const wxString &name, const wxString &value);

  // Adds the choice unless it is listed already.
  void AddOption(const wxString &option);
  void RemoveAllOptions();
  // Typed text accepted (combo box) or only the choices (drop-down list).
  void AllowEdit(bool allow);
  bool IsEditAllowed() const { return m_allowEdit; }
  // The shown text, also while the row is not in a grid.
  wxString GetText() const;

  // A chosen entry becomes the row's text.
  bool IntToValue(wxVariant &value, int number, int argFlags = 0) const override;
  int GetChoiceSelection() const override;

private:
  bool m_allowEdit = true;
};
