#pragma once
// The form of a new user profile: name, user id, password twice and the administrator mark.
// Add checks the fields and ends the modal run; the password stays in the form's controls
// only until the caller has handed it on, and no message names it.
#include "platform/String.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class CDlgAddUser : public wxDialog {
public:
  static constexpr int kDialogId = 1038;
  enum Control {
    kIdName = 1018,
    kIdUserId = 1019,
    kIdPassword = 1020,
    kIdConfirm = 1021,
    kIdAdmin = 1028
  };

  explicit CDlgAddUser(wxWindow *parent);

  // The Add button: the first failing check shows its message and keeps the form open; true
  // (and the run ends with OK) when every check passed.
  bool OnOK();
  CString GetUserName() const;
  CString GetUserId() const;
  CString GetPassword() const;
  bool IsAdmin() const;
  // Empties both password fields.
  void ForgetPassword();

private:
  wxTextCtrl *m_pName;
  wxTextCtrl *m_pUserId;
  wxTextCtrl *m_pPassword;
  wxTextCtrl *m_pConfirm;
  wxCheckBox *m_pAdmin;
};
