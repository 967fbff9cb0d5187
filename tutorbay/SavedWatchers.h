#pragma once
// Saved watchers: the save dialog of a watch window and the list of saved watchers by category,
// from which one is opened or deleted and categories are created.
#include "platform/String.h"
#include "tutorbay/Variables.h"
#include "tutorbay/WatcherWindow.h"

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include <map>

class wxComboBox;
class wxTextCtrl;

namespace tutorbay {

// "10,,30,40": the first four numbers between commas (empty parts skipped), 0 for a missing one.
WatchRect ParseWindowPosition(const CString &text);
CString WindowPositionText(const WatchRect &rect);

class CDlgSaveWatcher : public wxDialog {
public:
  CDlgSaveWatcher(wxWindow *parent, const CString &presetName, const CString &presetCategory);
  const CString &Name() const { return m_name; }
  const CString &Category() const { return m_category; }
  wxComboBox *CategoryCombo() const { return m_combo; }
  wxTextCtrl *NameEdit() const { return m_edit; }

private:
  void OnOk(wxCommandEvent &event);

  wxComboBox *m_combo;
  wxTextCtrl *m_edit;
  CString m_name;
  CString m_category;
};

class CDlgWatcherList : public wxDialog {
public:
  struct SavedWatcherNode {
    CString name;
    WatchRect rect;
  };
  struct WatcherCategoryNode {
    CString category;
    wxTreeItemId item;
    std::map<CString, SavedWatcherNode, NameOrder> watchers;
  };

  explicit CDlgWatcherList(wxWindow *parent);

  wxTreeCtrl *Tree() const { return m_tree; }
  const std::map<CString, WatcherCategoryNode, NameOrder> &Categories() const {
    return m_categories;
  }

private:
  void LoadWatcherTree();
  void OnLoadWatcher(wxCommandEvent &event);
  void OnCreateCategory(wxCommandEvent &event);
  void OnDelete(wxCommandEvent &event);
  void OnClose();

  wxTreeCtrl *m_tree;
  std::map<CString, WatcherCategoryNode, NameOrder> m_categories;
};

} // namespace tutorbay
