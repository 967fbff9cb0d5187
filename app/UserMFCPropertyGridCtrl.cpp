#include "app/UserMFCPropertyGridCtrl.h"

#include <wx/propgrid/propgrid.h>

CUserMFCPropertyGridCtrl::CUserMFCPropertyGridCtrl(wxWindow *parent, wxWindowID id)
    : wxPropertyGridManager(parent, id, wxDefaultPosition, wxDefaultSize,
                            wxPG_SPLITTER_AUTO_CENTER | wxPG_DESCRIPTION | wxPG_BOLD_MODIFIED) {
  AddPage();
  wxPropertyGrid *grid = GetGrid();
  grid->SetCellBackgroundColour(wxColour(30, 30, 30));
  grid->SetCellTextColour(*wxWHITE);
  grid->SetEmptySpaceColour(wxColour(30, 30, 30));
  grid->SetCaptionBackgroundColour(wxColour(50, 50, 50));
  grid->SetCaptionTextColour(*wxWHITE);
  grid->SetLineColour(wxColour(40, 40, 40));
  grid->SetMarginColour(wxColour(50, 50, 50));
  SetDescBoxHeight(60);
}
