/*
 * Builds a fixed dialog with 120 pixels of blank space above the standard OK and Cancel buttons.
 */
#include "app/DlgProjectProperties.h"

#include <wx/sizer.h>

CDlgProjectProperties::CDlgProjectProperties(wxWindow *parent)
    : wxDialog(parent, 318, "Project Properties") {
  auto *column = new wxBoxSizer(wxVERTICAL);
  column->AddSpacer(120);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(column);
}
