/*
 * Asks for a file name in front of a fixed extension and lets the dialog close only on a name that
 * passes the rules. Each edit copies the box into m_strName and switches Create on or off; OnOK
 * reads the box again and checks it with NameFault. GetItemName then joins the accepted name and
 * the extension.
 */
#include "app/DlgNewItem.h"

#include "platform/WxText.h"

#include "platform/Ui.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// ASCII only, so Hangul and accented letters are refused.
bool IsAsciiLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsNameCharacter(char16_t c) {
  return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// The message that refuses the name, or nullptr when it passes.
const char16_t *NameFault(CString name) {
  // Trims its own by-value copy: "  ab" passes, while m_strName keeps the blanks that GetItemName
  // turns into underscores.
  name.Trim(u" \t");
  if (name.IsEmpty())
    return u"Input name is empty.";
  // The empty check above must come first, as this reads the first character. A leading digit or
  // underscore is refused, though both may follow later.
  if (!IsAsciiLetter(name[0]))
    return u"Name is invalided.";
  for (int i = 1; i < name.GetLength(); ++i)
    if (!IsNameCharacter(name[i]))
      return u"Name is invalided. special letters included.";
  return nullptr;
}

} // namespace

CDlgNewItem::CDlgNewItem(wxWindow *parent, const CString &caption, const CString &extension)
    : wxDialog(parent, 319, ToWx(caption)) {
  m_pName = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(220, -1));
  m_pExtension = new wxStaticText(this, kIdExtension, ToWx(extension));
  m_pOK = new wxButton(this, wxID_OK, "Create");
  // Return in the name box presses Create once a name is there.
  m_pOK->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Filename :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(m_pName, 1, wxEXPAND | wxRIGHT, 4);
  row->Add(m_pExtension, 0, wxALIGN_CENTER_VERTICAL);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(m_pOK);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 0, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  m_pOK->Disable();
  m_pName->SetFocus();
  m_pName->Bind(wxEVT_TEXT, [this](wxCommandEvent &) {
    m_strName = FromWx(m_pName->GetValue());
    // Only emptiness counts here: a single blank enables Create and is refused later by NameFault.
    m_pOK->Enable(!m_strName.IsEmpty());
  });
  // The handler does not skip the event, so wxDialog's own OK handling does not close the dialog
  // on a refused name.
  m_pOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

void CDlgNewItem::OnOK() {
  m_strName = FromWx(m_pName->GetValue());
  if (const char16_t *fault = NameFault(m_strName)) {
    qm::MessageBox(fault, CString(), qm::MB_OK);
    return;
  }
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

CString CDlgNewItem::GetItemName() const {
  // Works on a copy, so repeated calls give the same result: "  ab" with ".qmrr" gives
  // "__ab.qmrr".
  CString item = m_strName;
  item += FromWx(m_pExtension->GetLabel());
  item.Replace(u' ', u'_');
  item.Replace(u'\t', u'_');
  return item;
}
