/*
 * Makes a colour row of a property grid show and accept plain rrggbb digits. A value is either
 * custom, carrying its own colour, or automatic, with its colour looked up when it is shown. The
 * constructor and SetAutomatic store through SetColourValue and the text comes from ColourDigits;
 * typed text goes the other way, through ParseDigits.
 */
#include "sdk/dialogs/QmrColourProperty.h"

#include <wx/propgrid/editors.h>
#include <wx/settings.h>

namespace {

// The entries in list order; "기타..." (the custom entry, last) opens the colour dialog.
wxPGChoices ColourChoices() {
  wxPGChoices choices;
  choices.Add(wxString::FromUTF8("기본값"), wxSYS_COLOUR_BTNFACE);
  choices.Add(wxString::FromUTF8("기타..."), wxPG_COLOUR_CUSTOM);
  return choices;
}

// The colour of six hexadecimal digits rrggbb, a leading "#" allowed.
bool ParseDigits(wxString text, wxColour &colour) {
  text.Trim(true).Trim(false);
  if (text.StartsWith("#"))
    text.Remove(0, 1);
  unsigned long rgb = 0;
  // The characters are checked as well as the number, since ToULong alone would accept a sign:
  // "+12345" has six characters and converts.
  if (text.length() != 6 || !text.ToULong(&rgb, 16) || text.find_first_of("+- ") != wxString::npos)
    return false;
  // For "ff8000" rgb is 0xFF8000, which splits into 255, 128 and 0.
  colour.Set((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return true;
}

} // namespace

wxString ColourDigits(const wxColour &colour) {
  return wxString::Format("%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

QmrColourProperty::QmrColourProperty(const wxString &label, const wxString &name,
                                     const wxColour &colour)
    : wxSystemColourProperty(label, name, wxColourPropertyValue(wxPG_COLOUR_CUSTOM, colour)) {
  // The two entries replace the base class's own list, so the colour is set once more afterwards,
  // against the list the row keeps.
  SetChoices(ColourChoices());
  SetColourValue(wxColourPropertyValue(wxPG_COLOUR_CUSTOM, colour));
}

wxColour QmrColourProperty::AutomaticColour() {
  return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

wxColour QmrColourProperty::GetShownColour() const {
  const wxColourPropertyValue value = GetVal();
  return value.m_type == wxPG_COLOUR_CUSTOM ? value.m_colour : AutomaticColour();
}

void QmrColourProperty::SetAutomatic() {
  SetColourValue(wxColourPropertyValue(wxSYS_COLOUR_BTNFACE, AutomaticColour()));
}

void QmrColourProperty::SetColourValue(const wxColourPropertyValue &colour) {
  wxVariant variant;
  variant << colour;
  SetValue(variant);
}

wxString QmrColourProperty::GetText() const {
  wxVariant value = GetValue();
  return ValueToString(value);
}

wxString QmrColourProperty::ValueToString(wxVariant &value, int) const {
  // Decides from the value passed in, which need not be the one the row holds; a type other than
  // custom prints the automatic colour.
  const wxColourPropertyValue colour = GetVal(&value);
  return ColourDigits(colour.m_type == wxPG_COLOUR_CUSTOM ? colour.m_colour : AutomaticColour());
}

wxString QmrColourProperty::ColourToString(const wxColour &colour, int, int) const {
  return ColourDigits(colour);
}

bool QmrColourProperty::StringToValue(wxVariant &value, const wxString &text, int argFlags) const {
  wxColour colour;
  // Digits are tried first and give a custom value, even when they equal the automatic colour.
  if (ParseDigits(text, colour)) {
    value << wxColourPropertyValue(wxPG_COLOUR_CUSTOM, colour);
    return true;
  }
  // The list's own entries; any other text is no colour and changes nothing.
  const wxString entry = wxString(text).Trim(true).Trim(false);
  for (unsigned i = 0; i < m_choices.GetCount(); ++i)
    if (m_choices.GetLabel(i) == entry)
      return wxSystemColourProperty::StringToValue(value, entry, argFlags);
  return false;
}

const wxPGEditor *QmrColourProperty::DoGetEditorClass() const {
  return wxPGEditor_ComboBox;
}
