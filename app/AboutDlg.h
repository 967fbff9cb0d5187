#pragma once
// The about box: the versions of the program and of the libraries it runs with, and the link to
// the online manual.
#include "platform/String.h"

#include <wx/dialog.h>

class wxTextCtrl;

inline constexpr int IDC_ABOUT_VERSIONS = 1000;

// One "- <component> Version : %s\r\n" line per component. The program and the library read
// their files' version notes; SQLite and Scintilla give the versions loaded; the program links
// neither Lua nor V8, so those lines show their names, as a component without a version does.
CString BuildAboutVersionText(const wxString &programPath, const wxString &libraryPath);

class CAboutDlg : public wxDialog {
public:
  // manualAddress: the online manual's web address; the link is left out without one.
  CAboutDlg(wxWindow *parent, const wxString &manualAddress);

  const CString &GetVersionText() const { return m_versionText; }
  wxTextCtrl *GetVersionBox() const { return m_pVersions; }

private:
  CString m_versionText;
  wxTextCtrl *m_pVersions = nullptr;
};
