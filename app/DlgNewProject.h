#pragma once
// The new-project dialog: the project's name and the folder it is made in.
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgNewProject : public wxDialog {
public:
  CDlgNewProject(wxWindow *parent, const CString &folder = CString());

  CString GetProjectName() const;
  CString GetFolder() const;
  void SetProjectName(const CString &name);
  void SetFolder(const CString &folder);

private:
  void OnBrowse();

  wxTextCtrl *m_pName = nullptr;
  wxTextCtrl *m_pFolder = nullptr;
};
