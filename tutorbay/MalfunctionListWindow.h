#pragma once
// The malfunction list window: the project's categories, their creation, description changes,
// deletion and opening, and the owner of the malfunction engine and of the category windows.
#include "platform/String.h"
#include "tutorbay/MalfunctionEngine.h"

#include <wx/dialog.h>

#include <map>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace tutorbay {

// Sent by a category window with its category name: its owner closes it.
inline constexpr int kMalfunctionWindowClosed = 2029;

class CDlgMalFunction;

class CDlgMalFunctionList : public wxDialog {
public:
  explicit CDlgMalFunctionList(wxWindow *parent);

  // Loads the engine and lists each stored category once, in stored order.
  void LoadMalfunctions();
  MalfunctionEngine &Engine() { return m_engine; }
  // Ends every malfunction and the engine thread, then shows the ended states.
  void StopMalfunctionThread();

  // The modify dialog's confirmation: a category that is gone changes nothing.
  void UpdateCategory(const MalfunctionCategory &category);
  // Closes every category window with its editors.
  void CloseMalfunctionWindows();

  wxListCtrl *List() const { return m_list; }
  CDlgMalFunction *CategoryWindow(const CString &name) const;
  std::size_t CategoryWindowCount() const { return m_windows.size(); }

private:
  void OnShowList(wxCommandEvent &event);
  void OnCreate(wxCommandEvent &event);
  void OnModify(wxCommandEvent &event);
  void OnDelete(wxCommandEvent &event);
  void OnActivated(wxListEvent &event);
  void OnMessage(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);

  std::vector<long> SelectedRows() const;
  CString RowName(long row) const;
  void AppendRow(const CString &name, const CString &description);
  void OpenCategoryWindow(const CString &name);
  void CloseCategoryWindow(const CString &name);

  MalfunctionEngine m_engine;
  int m_loadedRows = 0;
  std::map<CString, CDlgMalFunction *, NameOrder> m_windows;
  wxListCtrl *m_list = nullptr;
};

// Asks for a category's name and description: modal to create one, modeless over a copy of an
// existing category to change its description.
class CDlgCreateCategory : public wxDialog {
public:
  explicit CDlgCreateCategory(wxWindow *parent);
  CDlgCreateCategory(CDlgMalFunctionList *owner, const MalfunctionCategory &category);

  const CString &Name() const { return m_name; }
  const CString &Description() const { return m_description; }
  wxTextCtrl *NameEdit() const { return m_nameEdit; }
  wxTextCtrl *DescriptionEdit() const { return m_descriptionEdit; }

private:
  void Build();
  void OnOk(wxCommandEvent &event);
  void OnCancel(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);

  int m_mode = 0; // 0 create, 1 modify
  CDlgMalFunctionList *m_owner = nullptr;
  MalfunctionCategory m_category;
  CString m_name;
  CString m_description;
  wxTextCtrl *m_nameEdit = nullptr;
  wxTextCtrl *m_descriptionEdit = nullptr;
};

// Row search by the first column's text, ignoring case as the list's own search does; -1 when
// no row has it.
long FindListRow(const wxListCtrl *list, const CString &text);
// The selected rows in list order.
std::vector<long> SelectedListRows(const wxListCtrl *list);

} // namespace tutorbay
