/*
 * Collects a solution name and an existing location for a new project. ReadEdits copies both boxes
 * into the members and enables OK once neither is empty; typing, a browsed folder and OnOK all go
 * through it. OnOK then checks location, name and the joined folder in that order, and the first
 * failure shows a message and leaves the dialog open. Nothing is created on disk here.
 */
#include "app/DlgNewProject.h"

#include "app/DialogArt.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A solution name is one plain file name: the project folder is made from it.
bool IsPlainFileName(const CString &name) {
  // "." and ".." would point at the location itself or its parent instead of a new folder.
  if (name.IsEmpty() || name == u"." || name == u"..")
    return false;
  // A separator would make the name a path, as in "a\b", and an embedded null would cut it short
  // in OnOK's "%s".
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] == u'\\' || name[i] == u'/' || name[i] == u'\0')
      return false;
  return true;
}

} // namespace

CDlgNewProject::CDlgNewProject(wxWindow *parent)
    : wxDialog(parent, 310, "New Project", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  SetBackgroundColour(qm::app::DialogBackdropColour());
  auto *picture = new wxStaticBitmap(this, wxID_ANY, qm::app::NewProjectPicture());
  m_pSolutionName =
      new wxTextCtrl(this, kIdSolutionName, wxString(), wxDefaultPosition, wxSize(260, -1));
  m_pLocation = new wxTextCtrl(this, kIdLocation, wxString(), wxDefaultPosition, wxSize(260, -1));
  auto *browse = new wxButton(this, kIdBrowse, "Browse...");
  m_pOK = new wxButton(this, wxID_OK, "OK");
  // Return in an edit presses OK once it is enabled.
  m_pOK->SetDefault();
  auto *cancel = new wxButton(this, wxID_CANCEL, "Cancel");

  auto *grid = new wxFlexGridSizer(3, wxSize(6, 6));
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Solution Name :"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSolutionName, 1, wxEXPAND);
  // Fills the third cell of the first row; without it "Location :" would move up into that row.
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, "Location :"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pLocation, 1, wxEXPAND);
  grid->Add(browse);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(m_pOK);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->Add(picture, 0, wxALL, 8);
  column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);

  m_pOK->Disable();
  m_pSolutionName->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { ReadEdits(); });
  m_pLocation->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { ReadEdits(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnBrowse(); });
  m_pOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
}

// The boxes are the source: whatever the members held before is overwritten.
void CDlgNewProject::ReadEdits() {
  m_strSolutionName = FromWx(m_pSolutionName->GetValue());
  m_strLocation = FromWx(m_pLocation->GetValue());
  m_pOK->Enable(!m_strSolutionName.IsEmpty() && !m_strLocation.IsEmpty());
}

void CDlgNewProject::OnBrowse() {
  wxDirDialog browser(nullptr, "프로젝트 디렉토리를 선택하세요", wxString(),
                      wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  // Cancelling the browser leaves both fields as they were.
  if (browser.ShowModal() == wxID_OK)
    SetPickedFolder(FromWx(browser.GetPath()));
}

void CDlgNewProject::SetPickedFolder(const CString &folder) {
  m_strLocation = folder.Left(260);
  // ChangeValue sends no text event. SetValue here would run ReadEdits while the location box
  // still holds the old path, and the picked folder would be lost.
  m_pSolutionName->ChangeValue(ToWx(m_strSolutionName));
  m_pLocation->ChangeValue(ToWx(m_strLocation));
  ReadEdits();
}

void CDlgNewProject::OnOK() {
  ReadEdits();
  // Drops trailing backslashes so the join below has just one: "D:\work\" and "Plant" give
  // "D:\work\Plant".
  while (!m_strLocation.IsEmpty() && m_strLocation[m_strLocation.GetLength() - 1] == u'\\')
    m_strLocation = m_strLocation.Left(m_strLocation.GetLength() - 1);
  if (!qm::PathExists(m_strLocation)) {
    qm::MessageBox(u"Project Directory is not Exist.", CString(), qm::MB_OK);
    return;
  }
  if (!IsPlainFileName(m_strSolutionName)) {
    qm::MessageBox(u"Solution Name is invalid.", CString(), qm::MB_OK);
    return;
  }
  CString folder;
  folder.Format(u"%s\\%s", m_strLocation.GetString(), m_strSolutionName.GetString());
  // The project folder must be new, so anything already at that path is refused.
  if (qm::PathExists(folder)) {
    qm::MessageBox(u"동일한 프로젝트 솔루션 디렉토리가 있습니다.", CString(), qm::MB_OK);
    return;
  }
  // Shows the location without its trailing backslashes, so the box and m_strLocation agree.
  m_pLocation->ChangeValue(ToWx(m_strLocation));
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
