#pragma once
// The new-project dialog: a solution name and the folder the project's own folder is made in.
// It only collects the answer; the caller creates "<location>\<solution name>" and the project.
#include "platform/String.h"

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class CDlgNewProject : public wxDialog {
public:
  enum : int { kIdSolutionName = 1001, kIdLocation = 1002, kIdBrowse = 1003 };

  explicit CDlgNewProject(wxWindow *parent);

  // The solution name as typed, after IDOK.
  CString GetSolutionName() const { return m_strSolutionName; }
  // The location without trailing backslashes, after IDOK.
  CString GetLocation() const { return m_strLocation; }

  // Takes a folder as the browser's pick does: the location becomes it.
  void SetPickedFolder(const CString &folder);
  // OK: checks the location and the project folder; ends the dialog only when both pass.
  void OnOK();

  wxTextCtrl *GetSolutionNameEdit() const { return m_pSolutionName; }
  wxTextCtrl *GetLocationEdit() const { return m_pLocation; }
  wxButton *GetOKButton() const { return m_pOK; }

private:
  void ReadEdits();
  void OnBrowse();

  CString m_strSolutionName;
  CString m_strLocation;
  wxTextCtrl *m_pSolutionName;
  wxTextCtrl *m_pLocation;
  wxButton *m_pOK;
};
