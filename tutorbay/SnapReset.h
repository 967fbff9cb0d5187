#pragma once
// The instructor's snapshot window with its create/modify window and its settings window: a
// numbered list of snapshots of four chosen runtime variables, kept in the instructor database.
// Everything here runs on the UI thread. Dialog ids 1 and 2 are wx's OK and Cancel.
#include "platform/String.h"
#include "tutorbay/Variables.h"

#include <wx/dialog.h>

#include <array>
#include <map>

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace tutorbay {

inline constexpr int kSnapMode = 0;
inline constexpr int kResetMode = 1;

// Number, time, description, password and four spare texts. The password is kept only here,
// in memory: it is never stored or shown unmasked.
struct SnapshotRecord {
  CString number;
  CString time;
  CString description;
  CString password;
  std::array<CString, 4> spare;
};

using FourTexts = std::array<CString, 4>;

// The value text a snapshot keeps: the pointer kinds followed to their target, every other
// kind as its element text; empty without an address.
CString SnapshotValueText(const VariableStruct &variable);

class CDlgSnapResetSetting;

class CDlgSnapReset : public wxDialog {
public:
  // Builds the window in the mode and fills it from the database.
  CDlgSnapReset(wxWindow *parent, int mode);

  // Stores a new snapshot of the four variables' values and lists it; false, nothing listed,
  // when the database refused it.
  bool TakeSnapshot(SnapshotRecord record);
  // Stores the record's changed description (in the list, the record map and the database).
  void ModifySnapshot(SnapshotRecord record);
  // Writes the values that the list's row holds back into the configured variables; a
  // variable without a name or without a stored value is left as it is.
  void ResetToSnapshot(long row);
  void SetSnapshotVariables(const FourTexts &names);
  void SetSnapshotDescriptions(const FourTexts &descriptions);

  wxListCtrl *List() const { return m_list; }
  const std::map<CString, SnapshotRecord, NameOrder> &Records() const { return m_records; }
  CDlgSnapResetSetting *Settings() const { return m_settings; }

private:
  void InitColumns();
  void FillSnapshotList();
  long FirstSelected() const;
  void OnSnap(wxCommandEvent &event);
  void OnReset(wxCommandEvent &event);
  void OnDelete(wxCommandEvent &event);
  void OnSetting(wxCommandEvent &event);
  void OnListDoubleClick(wxListEvent &event);

  int m_mode;
  CDlgSnapResetSetting *m_settings = nullptr;
  std::map<CString, SnapshotRecord, NameOrder> m_records;
  wxListCtrl *m_list;
  FourTexts m_variables;
  FourTexts m_descriptions;
};

// Asks for the number, password and description of a new snapshot, or changes the description
// of an existing one.
class CDlgCreateSnap : public wxDialog {
public:
  explicit CDlgCreateSnap(CDlgSnapReset *owner);
  void SetModifyRecord(SnapshotRecord record);

  wxTextCtrl *NumberEdit() const { return m_number; }
  wxTextCtrl *PasswordEdit() const { return m_password; }
  wxTextCtrl *DescriptionEdit() const { return m_description; }

private:
  void OnAccept(wxCommandEvent &event);
  void OnCancel(wxCommandEvent &event);

  CDlgSnapReset *m_owner;
  SnapshotRecord m_record;
  bool m_modify = false;
  wxTextCtrl *m_number;
  wxTextCtrl *m_password;
  wxTextCtrl *m_description;
  wxButton *m_accept;
};

// The four recorded variables and the headings of their columns, run modally above the
// snapshot window.
class CDlgSnapResetSetting : public wxDialog {
public:
  explicit CDlgSnapResetSetting(CDlgSnapReset *owner);

  wxTextCtrl *VariableEdit(int k) const { return m_variableEdits[k]; }
  wxTextCtrl *DescriptionEdit(int k) const { return m_descriptionEdits[k]; }

private:
  void OnAccept(wxCommandEvent &event);
  void OnCancel(wxCommandEvent &event);
  // Ends the modal run with the result; the window is hidden and kept.
  void Finish(int result);

  CDlgSnapReset *m_owner;
  std::array<wxTextCtrl *, 4> m_variableEdits;
  FourTexts m_variables;
  FourTexts m_descriptions;
  std::array<wxTextCtrl *, 4> m_descriptionEdits;
};

} // namespace tutorbay
