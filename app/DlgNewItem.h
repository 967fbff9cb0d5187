#pragma once
// The new-item dialog: the name of a page, library, style, global or 3D page file, given the
// caption and extension by the caller. The name must start with a letter and hold only letters,
// digits and "_" (blanks at either end aside, which are kept and become "_").
#include "platform/String.h"

#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CDlgNewItem : public wxDialog {
public:
  enum : int { kIdName = 1015, kIdExtension = 1053 };

  CDlgNewItem(wxWindow *parent, const CString &caption, const CString &extension);

  // The name as typed and the extension, with every blank and tab replaced by "_".
  // Asking twice gives the same name.
  CString GetItemName() const;

  // Create: checks the name; ends the dialog only when it passes.
  void OnOK();

  wxTextCtrl *GetNameEdit() const { return m_pName; }
  wxButton *GetOKButton() const { return m_pOK; }

private:
  CString m_strName;
  wxTextCtrl *m_pName;
  wxStaticText *m_pExtension;
  wxButton *m_pOK;
};
