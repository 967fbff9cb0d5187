#pragma once
// The explorer's tree control: it remembers the item last pressed with either button (the hot
// item, drawn highlighted), and its search by typed letters lasts only while letters follow.
#include <wx/treectrl.h>

class CViewTree : public wxTreeCtrl {
public:
  CViewTree(wxWindow *parent, wxWindowID id);

  wxTreeItemId GetHotItem() const { return m_hotItem; }
  // Highlights the item (none clears the highlight).
  void SetHotItem(const wxTreeItemId &item);
  // The hot item becomes the item at the point when it is hit on its icon or label, else none.
  void RecordHotItem(const wxPoint &point);
  // Forgets the hot item when it is going away.
  void ForgetItem(const wxTreeItemId &item);

private:
  void EndLetterSearch();

  wxTreeItemId m_hotItem;
};
