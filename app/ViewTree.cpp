#include "app/ViewTree.h"

namespace {

const wxColour kTreeBackground(80, 80, 80);
const wxColour kHotBackground(150, 150, 150);

} // namespace

CViewTree::CViewTree(wxWindow *parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE) {
  SetBackgroundColour(kTreeBackground);
  SetForegroundColour(*wxWHITE);
}

void CViewTree::SetHotItem(const wxTreeItemId &item) {
  if (m_hotItem.IsOk())
    SetItemBackgroundColour(m_hotItem, kTreeBackground);
  m_hotItem = item;
  if (m_hotItem.IsOk())
    SetItemBackgroundColour(m_hotItem, kHotBackground);
  Refresh();
}

void CViewTree::RecordHotItem(const wxPoint &point) {
  int flags = 0;
  const wxTreeItemId item = HitTest(point, flags);
  const bool onItem = (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                wxTREE_HITTEST_ONITEMSTATEICON)) != 0;
  SetHotItem(onItem ? item : wxTreeItemId());
}

void CViewTree::ForgetItem(const wxTreeItemId &item) {
  if (m_hotItem == item)
    m_hotItem = wxTreeItemId();
}
