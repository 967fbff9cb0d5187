/*
 * Keeps a property row's text apart from its list of choices: the text is the row's value, and the
 * list is matched against it by label whenever an index is asked for.
 */
#include "app/ChoiceTextProperty.h"

#include <wx/propgrid/propgrid.h>

ChoiceTextProperty::ChoiceTextProperty(const wxString &label, const wxString &name,
                                       const wxString &value)
    : wxStringProperty(label, name, value) {
  SetEditor(wxPGEditor_ComboBox);
}

void ChoiceTextProperty::AddOption(const wxString &option) {
  // Straight into the list: the grid's own insertion moves the value to a choice.
  if (m_choices.Index(option) == wxNOT_FOUND)
    m_choices.Add(option);
}

void ChoiceTextProperty::RemoveAllOptions() {
  // The shown text stays: only the list is emptied.
  const wxString text = GetText();
  SetChoices(wxPGChoices());
  SetValue(wxVariant(text));
}

void ChoiceTextProperty::AllowEdit(bool allow) {
  m_allowEdit = allow;
  SetEditor(allow ? wxPGEditor_ComboBox : wxPGEditor_Choice);
}

wxString ChoiceTextProperty::GetText() const {
  return GetValue().GetString();
}

bool ChoiceTextProperty::IntToValue(wxVariant &value, int number, int) const {
  // With three choices, 0 to 2 pass, while -1 and 3 are refused and leave the value untouched.
  if (number < 0 || number >= static_cast<int>(m_choices.GetCount()))
    return false;
  value = wxVariant(m_choices.GetLabel(static_cast<unsigned>(number)));
  return true;
}

int ChoiceTextProperty::GetChoiceSelection() const {
  // A text outside the choices gives wxNOT_FOUND, so no entry is marked for it.
  return m_choices.IsOk() ? m_choices.Index(GetText()) : wxNOT_FOUND;
}
