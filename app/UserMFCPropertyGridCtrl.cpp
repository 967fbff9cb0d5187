#include "app/UserMFCPropertyGridCtrl.h"

#include <wx/propgrid/propgrid.h>

#include <algorithm>

namespace {
constexpr int kDescriptionBoxHeight = 60;
// Room for the description box, the splitter above it and a grid row.
const wxSize kSmallestSize(64, kDescriptionBoxHeight + 100);
} // namespace

CUserMFCPropertyGridCtrl::CUserMFCPropertyGridCtrl(wxWindow *parent, wxWindowID id)
    : wxPropertyGridManager(parent, id, wxDefaultPosition, kSmallestSize,
                            wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED) {
  AddPage();
  wxPropertyGrid *grid = GetGrid();
  grid->SetCellBackgroundColour(wxColour(30, 30, 30));
  grid->SetCellTextColour(*wxWHITE);
  grid->SetEmptySpaceColour(wxColour(30, 30, 30));
  grid->SetCaptionBackgroundColour(wxColour(50, 50, 50));
  grid->SetCaptionTextColour(*wxWHITE);
  grid->SetLineColour(wxColour(40, 40, 40));
  grid->SetMarginColour(wxColour(50, 50, 50));
  // The description box comes once the manager has taken a size of its own: until its first
  // layout it places the box by a width of 0.
  Bind(wxEVT_SIZE, &CUserMFCPropertyGridCtrl::OnFirstSize, this);
}

void CUserMFCPropertyGridCtrl::OnFirstSize(wxSizeEvent &event) {
  event.Skip();
  Unbind(wxEVT_SIZE, &CUserMFCPropertyGridCtrl::OnFirstSize, this);
  // After the manager's own handler has laid it out at this size.
  CallAfter([this] {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxPG_DESCRIPTION);
    SetDescBoxHeight(kDescriptionBoxHeight);
  });
}

void CUserMFCPropertyGridCtrl::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  // wxDefaultCoord (-1) keeps a coordinate as it is, and stays so.
  if (width != wxDefaultCoord)
    width = std::max(width, kSmallestSize.x);
  if (height != wxDefaultCoord)
    height = std::max(height, kSmallestSize.y);
  wxPropertyGridManager::DoSetSize(x, y, width, height, sizeFlags);
}
