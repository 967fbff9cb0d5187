/*
 * Lays out a form of labelled fields and lets its modal run end with OK only when the entries pass
 * the checks. A click on Add reaches OnOK, which stops at the first failing check and shows one
 * message; Cancel is left to wxDialog. The getters read the controls directly, so they also work
 * after the modal run, as long as the dialog object exists and ForgetPassword has not yet emptied
 * the password.
 */
#include "sdk/dialogs/DlgAddUser.h"

#include "platform/Ui.h"
#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgAddUser::CDlgAddUser(wxWindow *parent)
    : wxDialog(parent, kDialogId, "Add User", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU) {
  SetBackgroundColour(wxColour(50, 50, 50));
  auto *grid = new wxFlexGridSizer(2, wxSize(8, 8));
  // Adds one row. The grid fills from left to right, so the label must be added before its edit.
  // The dialog owns both controls; the returned pointer is only borrowed.
  const auto field = [&](const char *label, int id, long style) {
    auto *text = new wxStaticText(this, wxID_ANY, label);
    text->SetForegroundColour(*wxWHITE);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    auto *edit =
        new wxTextCtrl(this, id, wxString(), wxDefaultPosition, FromDIP(wxSize(220, -1)), style);
    grid->Add(edit, 1, wxEXPAND);
    return edit;
  };
  m_pName = field("USER NAME :", kIdName, 0);
  m_pUserId = field("USER ID(e-mail) :", kIdUserId, 0);
  m_pPassword = field("PASSWORD :", kIdPassword, wxTE_PASSWORD);
  m_pConfirm = field("CONFIRM PASSWORD :", kIdConfirm, wxTE_PASSWORD);
  m_pAdmin = new wxCheckBox(this, kIdAdmin, "Admin Account");
  m_pAdmin->SetForegroundColour(*wxWHITE);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *add = new wxButton(this, wxID_OK, "Add");
  add->SetDefault();
  buttons->Add(add, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL | wxEXPAND, 16);
  auto *bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(m_pAdmin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
  bottom->AddStretchSpacer();
  bottom->Add(buttons, 0, wxRIGHT, 12);
  top->Add(bottom, 0, wxEXPAND | wxBOTTOM, 12);
  // The fit measures what the sizers hold, so it comes after the last control is added.
  SetSizerAndFit(top);
  // The event is not skipped, so the dialog's standard OK handling does not close the form after a
  // refused check.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent &) {
        if (OnOK())
          EndModal(wxID_OK);
      },
      wxID_OK);
}

CString CDlgAddUser::GetUserName() const {
  return FromWx(m_pName->GetValue());
}

CString CDlgAddUser::GetUserId() const {
  return FromWx(m_pUserId->GetValue());
}

CString CDlgAddUser::GetPassword() const {
  return FromWx(m_pPassword->GetValue());
}

bool CDlgAddUser::IsAdmin() const {
  return m_pAdmin->GetValue();
}

void CDlgAddUser::ForgetPassword() {
  // ChangeValue sends no text event, unlike SetValue.
  m_pPassword->ChangeValue(wxString());
  m_pConfirm->ChangeValue(wxString());
}

// The comparison comes last, so two blank passwords are refused as empty and not accepted as
// equal. A wholly blank form reports the user ID, although the name stands first on the form.
bool CDlgAddUser::OnOK() {
  const char16_t *refusal = nullptr;
  if (m_pUserId->IsEmpty())
    refusal = u"User ID is empty. Input the User Id.";
  else if (m_pName->IsEmpty())
    refusal = u"User Name is empty. Input the User Name.";
  else if (m_pPassword->IsEmpty())
    refusal = u"Password is empty. Input the password.";
  else if (m_pConfirm->IsEmpty())
    refusal = u"Confirm password is empty. Input the confirm password.";
  else if (m_pPassword->GetValue() != m_pConfirm->GetValue())
    refusal = u"Confirm password wrong value.";
  if (refusal == nullptr)
    return true;
  qm::MessageBox(refusal, CString(), qm::MB_OK);
  return false;
}
