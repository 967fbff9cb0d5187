#include "app/DlgNewProject.h"

#include "app/WxText.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgNewProject::CDlgNewProject(wxWindow *parent, const CString &folder)
    : wxDialog(parent, wxID_ANY, "New Project") {
  auto *grid = new wxFlexGridSizer(3, 5, 5);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name :"), 0, wxALIGN_CENTER_VERTICAL);
  m_pName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
  grid->Add(m_pName, 1, wxEXPAND);
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, "Location :"), 0, wxALIGN_CENTER_VERTICAL);
  m_pFolder = new wxTextCtrl(this, wxID_ANY, ToWx(folder));
  grid->Add(m_pFolder, 1, wxEXPAND);
  auto *browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnBrowse(); });
  grid->Add(browse);

  auto *top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  m_pName->SetFocus();
}

CString CDlgNewProject::GetProjectName() const {
  CString name = FromWx(m_pName->GetValue());
  name.Trim();
  return name;
}

CString CDlgNewProject::GetFolder() const {
  CString folder = FromWx(m_pFolder->GetValue());
  folder.Trim();
  return folder;
}

void CDlgNewProject::SetProjectName(const CString &name) {
  m_pName->SetValue(ToWx(name));
}

void CDlgNewProject::SetFolder(const CString &folder) {
  m_pFolder->SetValue(ToWx(folder));
}

void CDlgNewProject::OnBrowse() {
  wxDirDialog dialog(this, "Location", m_pFolder->GetValue());
  if (dialog.ShowModal() == wxID_OK)
    m_pFolder->SetValue(dialog.GetPath());
}
