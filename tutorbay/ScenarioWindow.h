#pragma once
// The command window of one scenario: its commands with their live values and progress, the
// command editors that add and change them, saving, and the run and pause requests. The working
// scenario is shared with the runner, whose lock guards every change made here.
#include "platform/String.h"
#include "tutorbay/Scenario.h"

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <unordered_map>

class wxListCtrl;

namespace tutorbay {

// Sent by a command editor that is done, with the editor.
inline constexpr int kCommandEditorClosed = 2036;

class CDlgAddCommand;
class CDlgScenarioList;

struct ProgressColours {
  wxColour text;
  wxColour back;
};
// The row colours of a command's progress; none for an unknown progress.
std::optional<ProgressColours> ColoursOfProgress(const CString &progress);

class CDlgScenarioInfo : public wxDialog {
public:
  // Works on a copy of the scenario, which also keeps the window's key.
  CDlgScenarioInfo(CDlgScenarioList *owner, const Scenario &scenario);
  ~CDlgScenarioInfo() override;

  // From the editors: a new command gets the next order number; a changed one replaces the
  // command of its number and starts again.
  void AddCommand(const ScenarioCommand &command);
  void ModifyCommand(const ScenarioCommand &command);
  void CloseCommandEditors();
  // Column 8 of every row from its command's variable.
  void RefreshCurrentValues();

  // "%s.%s" of the scenario as it was opened.
  CString Key() const;
  // A copy of the working scenario as it is now.
  Scenario Working() const;
  bool Modified() const { return m_modified; }
  wxListCtrl *List() const { return m_list; }
  const std::map<CString, CDlgAddCommand *, NameOrder> &Editors() const { return m_editors; }

private:
  void SetScenario(const Scenario &scenario);
  void OnAdd(wxCommandEvent &event);
  void OnModify(wxCommandEvent &event);
  void OnDelete(wxCommandEvent &event);
  void OnSave(wxCommandEvent &event);
  void OnTimer(wxTimerEvent &event);
  void OnCommandEditorClosed(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);
  void RequestClose();

  long SelectedRow() const;
  long RowOf(int orderNumber) const;
  std::unordered_map<int, long> RowsByOrderNumber() const;
  // Columns 1 to 8 of the row from the command, as loaded or as added.
  void FillRow(long row, const ScenarioCommand &command, bool loaded);
  void ShowProgressColours();
  void ShowProgressColours(long row, const CString &progress);

  CDlgScenarioList *m_owner;
  std::shared_ptr<Scenario> m_working;
  CString m_openedCategory;
  CString m_openedName;
  std::map<CString, CDlgAddCommand *, NameOrder> m_editors;
  int m_addCounter = 0;
  int m_lastOrder = 0;
  bool m_loaded = false;
  bool m_modified = false;
  wxListCtrl *m_list = nullptr;
  wxTimer m_timer;
};

} // namespace tutorbay
