#include "app/DlgNewItem.h"

#include "app/WxText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgNewItem::CDlgNewItem(wxWindow *parent, const CString &title, const CString &extension)
    : wxDialog(parent, wxID_ANY, ToWx(title)), m_strExtension(extension) {
  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Name :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  m_pName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, -1));
  row->Add(m_pName, 1, wxEXPAND);
  row->Add(new wxStaticText(this, wxID_ANY, ToWx(extension)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
           5);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  m_pName->SetFocus();
}

void CDlgNewItem::SetEnteredName(const CString &name) {
  m_pName->SetValue(ToWx(name));
}

CString CDlgNewItem::GetItemName() const {
  CString name = FromWx(m_pName->GetValue());
  name.Trim();
  if (name.IsEmpty())
    return CString();
  name.Replace(u' ', u'_');
  name.Replace(u'\t', u'_');
  return name + m_strExtension;
}
