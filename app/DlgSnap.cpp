/*
 * Lays out a small dialog with one name field above OK and Cancel, converting the name between
 * project strings and wx text on its way in and out.
 */
#include "app/DlgSnap.h"

#include "app/WxText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgSnap::CDlgSnap(wxWindow *parent, const wxString &title) : wxDialog(parent, wxID_ANY, title) {
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "IC Name :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  m_pName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, -1));
  row->Add(m_pName, 1, wxEXPAND);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  m_pName->SetFocus();
}

void CDlgSnap::SetSnapName(const CString &name) {
  m_pName->SetValue(ToWx(name));
}

CString CDlgSnap::GetSnapName() const {
  CString name = FromWx(m_pName->GetValue());
  // A field holding only blanks comes back as an empty name, which callers can test for.
  name.Trim();
  return name;
}
