#pragma once
// Asks for one name under a prompt ("Symbol Name :").
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgName : public wxDialog {
public:
  CDlgName(wxWindow *parent, const CString &prompt);

  void SetEnteredName(const CString &name);
  CString GetEnteredName() const;

private:
  wxTextCtrl *m_pName = nullptr;
};
