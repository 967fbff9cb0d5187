#pragma once
// The window of one malfunction category: its definitions with live values and states, and the
// place where they are defined, changed, deleted, inserted, paused and ejected.
#include "platform/String.h"
#include "tutorbay/MalfunctionEngine.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <map>
#include <vector>

class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxMenu;

namespace tutorbay {

// The editors' closing messages, each with the closing editor.
inline constexpr int kAnalogInsertClosed = 2030;
inline constexpr int kDigitalInsertClosed = 2031;
inline constexpr int kDefinitionEditorClosed = 2040;

// The context menu's commands: the resource's numbers less 20000, as wx menu ids stay below
// 0x7fff.
inline constexpr int kMenuInsert = 12789;
inline constexpr int kMenuPause = 12790;
inline constexpr int kMenuEject = 12788;
inline constexpr int kMenuAdd = 12779;
inline constexpr int kMenuModify = 12783;
inline constexpr int kMenuDelete = 12781;
inline constexpr int kMenuClose = 12782;

class CDlgMalFunctionList;
class CDlgMalFunctionInfo;
class CDlgMalfunctionInsert;
class CDlgMalfunctionboolinsert;

// The text shown for a definition's value when the list is filled.
CString ShownValue(const MalfunctionRecord &definition);

class CDlgMalFunction : public wxDialog {
public:
  CDlgMalFunction(CDlgMalFunctionList *owner, const CString &category);
  ~CDlgMalFunction() override;

  const CString &Category() const { return m_category; }
  void FillList();
  // Live values and states of the rows listed.
  void RefreshValues();
  void CloseEditors();

  // From the editors.
  void AddDefinition(MalfunctionRecord record);
  void UpdateDefinition(MalfunctionRecord record);
  void ApplyInsertion(MalfunctionRecord record);

  // The context menu as it would open now; the caller owns it.
  wxMenu *CreateContextMenu();

  wxListCtrl *List() const { return m_list; }
  wxComboBox *StatusFilter() const { return m_filter; }
  const std::map<CString, CDlgMalFunctionInfo *, NameOrder> &DefinitionEditors() const {
    return m_definitionEditors;
  }
  const std::map<CString, CDlgMalfunctionInsert *, NameOrder> &AnalogInserts() const {
    return m_analogInserts;
  }
  const std::map<CString, CDlgMalfunctionboolinsert *, NameOrder> &DigitalInserts() const {
    return m_digitalInserts;
  }

private:
  void OnCommand(wxCommandEvent &event);
  void OnContextMenu(wxContextMenuEvent &event);
  void OnActivated(wxListEvent &event);
  void OnFilter(wxCommandEvent &event);
  void OnTimer(wxTimerEvent &event);
  void OnMessage(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);

  void Add();
  void Modify();
  void Delete();
  void Insert(const std::vector<CString> &names);
  void PauseOrEject(bool eject);
  std::vector<CString> SelectedNames() const;
  void AppendRow(const MalfunctionRecord &definition, bool allColumns);
  void SetTiming(long row, const MalfunctionRecord &record);
  void ColourRows();
  void CloseEditorsOf(const CString &name);

  CDlgMalFunctionList *m_owner;
  CString m_category;
  int m_counter = 0;
  std::map<CString, CDlgMalFunctionInfo *, NameOrder> m_definitionEditors;
  std::map<CString, CDlgMalfunctionInsert *, NameOrder> m_analogInserts;
  std::map<CString, CDlgMalfunctionboolinsert *, NameOrder> m_digitalInserts;
  wxListCtrl *m_list = nullptr;
  wxComboBox *m_filter = nullptr;
  wxTimer m_timer;
};

} // namespace tutorbay
