#pragma once
// The name of a new project file: the entered name with the dialog's extension, blanks and tabs
// turned into "_".
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgNewItem : public wxDialog {
public:
  CDlgNewItem(wxWindow *parent, const CString &title, const CString &extension);

  void SetEnteredName(const CString &name);
  // The file name made of the entered name; empty when none was entered.
  CString GetItemName() const;

private:
  wxTextCtrl *m_pName = nullptr;
  CString m_strExtension;
};
