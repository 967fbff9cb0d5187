#include "app/FileView.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

CFileView::CFileView(wxWindow *parent, wxWindowID id) : wxPanel(parent, id) {
  m_pTree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
  m_pTree->AddRoot("Project");
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pTree, 1, wxEXPAND);
  SetSizer(sizer);
}
