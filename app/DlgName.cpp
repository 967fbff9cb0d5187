/*
 * Lays out a prompt, one text box and two buttons. No button handlers are bound: New carries
 * wxID_OK and Cancel wxID_CANCEL, so wxDialog's own handling closes the dialog.
 */
#include "app/DlgName.h"

#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgName::CDlgName(wxWindow *parent, const CString &prompt) : wxDialog(parent, 321, "Name") {
  auto *label = new wxStaticText(this, kIdPrompt, ToWx(prompt));
  m_pName = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(220, -1));
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto *create = new wxButton(this, wxID_OK, "New");
  // Return in the name box presses New, as the dialog's OK button.
  create->SetDefault();
  buttons->Add(create);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(label, 0, wxALL, 8);
  column->Add(m_pName, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
  m_pName->SetFocus();
}

// Reads the live text box with no check or trimming here, so an empty name can come back; the
// dialog must still exist when this is called.
CString CDlgName::GetEnteredName() const {
  return FromWx(m_pName->GetValue());
}
