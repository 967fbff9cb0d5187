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
  // The letters typed one soon after another make one search ("gl" finds "Global"); a key of
  // another kind, a press of a button or the keyboard going elsewhere ends it, so that a letter
  // typed next starts a search of its own instead of one for the letters before it and itself.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) {
    const int code = event.GetKeyCode();
    const bool searching = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                           code == '_' || code == '-' || code == WXK_SHIFT;
    if (!searching || event.HasModifiers())
      EndLetterSearch();
    event.Skip();
  });
  const auto press = [this](wxMouseEvent &event) {
    EndLetterSearch();
    event.Skip();
  };
  Bind(wxEVT_LEFT_DOWN, press);
  Bind(wxEVT_RIGHT_DOWN, press);
  Bind(wxEVT_MIDDLE_DOWN, press);
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
    EndLetterSearch();
    event.Skip();
  });
}

void CViewTree::EndLetterSearch() {
  m_findPrefix.clear();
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
