/*
 * Builds the about box and the version text it shows. BuildAboutVersionText gathers one version
 * per component, from files or from the loaded libraries, and formats each into its line, using a
 * fixed fallback when the version is empty. The dialog's constructor keeps that text unchanged for
 * GetVersionText and puts a copy with other line ends into a read-only box. The controls are
 * children of the dialog, which destroys them, so m_pVersions is a plain pointer that is valid as
 * long as the dialog.
 */
#include "app/AboutDlg.h"

#include "app/QuillmarVersion.h"
#include "platform/WxText.h"

#include <sqlite3.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

namespace {

CString FileVersion(const wxString &path) {
  // GetFileVersionText also reports a major number, which is not needed here.
  int major = 0;
  return GetFileVersionText(path, major);
}

// A version of 0.0.0 is turned into an empty text so that the caller shows the fallback name
// instead.
CString ScintillaVersion() {
  const wxVersionInfo info = wxStyledTextCtrl::GetLibraryVersionInfo();
  if (info.GetMajor() == 0 && info.GetMinor() == 0 && info.GetMicro() == 0)
    return CString();
  CString text;
  text.Format(u"%d.%d.%d", info.GetMajor(), info.GetMinor(), info.GetMicro());
  return text;
}

} // namespace

CString BuildAboutVersionText(const wxString &programPath, const wxString &libraryPath) {
  struct Component {
    CString version;
    const char16_t *fallback;
    const char16_t *line;
  };
  // The order of the rows is the order of the lines in the box. Every line text must hold exactly
  // one %s, as it is used as the format below. An empty version always selects the fallback, which
  // is how the Lua and V8 rows get their fixed names.
  const Component components[] = {
      {FileVersion(programPath), u"", u"- Quillmar Version : %s\r\n"},
      {FileVersion(libraryPath), u"", u"- Quillmar library Version : %s\r\n"},
      {CString(), u"lua5.3.0", u"- lua script library Version : %s\r\n"},
      {CString(), u"V8", u"- javasscript library Version : %s\r\n"},
      {qm::FromUtf8(sqlite3_libversion()), u"sqlite3", u"- sqlite library Version : %s\r\n"},
      {ScintillaVersion(), u"scilexer", u"- scilexer library Version : %s\r\n"},
  };
  CString text;
  for (const Component &component : components) {
    CString line;
    // Both branches are pointers to characters, as %s needs; the version's pointer stays valid
    // because the components array owns the string.
    line.Format(component.line,
                component.version.IsEmpty() ? component.fallback : component.version.GetString());
    text += line;
  }
  return text;
}

CAboutDlg::CAboutDlg(wxWindow *parent, const wxString &manualAddress)
    : wxDialog(parent, wxID_ANY, "About Quillmar") {
  m_versionText =
      BuildAboutVersionText(wxStandardPaths::Get().GetExecutablePath(), GetLibraryFilePath());

  auto *top = new wxBoxSizer(wxVERTICAL);
  auto *title = new wxBoxSizer(wxHORIZONTAL);
  title->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
             0, wxALL, 8);
  title->Add(new wxStaticText(this, wxID_ANY, "Quillmar"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 8);
  top->Add(title);
  // The control shows the lines with the toolkit's line ends.
  CString shown = m_versionText;
  shown.Replace(u"\r\n", u"\n");
  m_pVersions = new wxTextCtrl(this, IDC_ABOUT_VERSIONS, ToWx(shown), wxDefaultPosition,
                               wxSize(360, 120), wxTE_MULTILINE | wxTE_READONLY);
  top->Add(m_pVersions, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto *bottom = new wxBoxSizer(wxHORIZONTAL);
  if (!manualAddress.empty())
    bottom->Add(new wxHyperlinkCtrl(this, wxID_ANY, "Online Manual", manualAddress), 0,
                wxALIGN_CENTER_VERTICAL);
  // The spacer takes the free width, so OK stays at the right edge with or without the link.
  bottom->AddStretchSpacer();
  bottom->Add(new wxButton(this, wxID_OK, "OK"));
  top->Add(bottom, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  // Escape then acts as a press of OK, the dialog's one button.
  SetEscapeId(wxID_OK);
}
