#pragma once
// The name of a snapshot of the project's initial conditions, written to its "IC" folder.
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgSnap : public wxDialog {
public:
  explicit CDlgSnap(wxWindow *parent, const wxString &title = "Snap");

  void SetSnapName(const CString &name);
  CString GetSnapName() const;

private:
  wxTextCtrl *m_pName = nullptr;
};
