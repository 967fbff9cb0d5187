#pragma once
// The name prompt for a new node, link, symbol or style: the caller's prompt over one edit.
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgName : public wxDialog {
public:
  enum : int { kIdPrompt = 1018, kIdName = 1020 };

  CDlgName(wxWindow *parent, const CString &prompt);

  // The edit's text, unchecked (wxWindow::GetName keeps the window's own name).
  CString GetEnteredName() const;

  wxTextCtrl *GetNameEdit() const { return m_pName; }

private:
  wxTextCtrl *m_pName;
};
