#pragma once
// The command editor: one scenario command written as a set value (a ramp or a digital set), an
// event-trigger activation or a malfunction insertion, added to or changed in its command
// window when accepted.
#include "platform/String.h"
#include "tutorbay/Scenario.h"

#include <wx/dialog.h>

class wxComboBox;

namespace tutorbay {

class CDlgScenarioInfo;

class CDlgAddCommand : public wxDialog {
public:
  CDlgAddCommand(CDlgScenarioInfo *parent, const CString &key);

  // Shows the command for a change; the edited command becomes a copy of it.
  void LoadCommand(const ScenarioCommand &command);
  const CString &Key() const { return m_key; }
  bool ModifyMode() const { return m_modifyMode == 1; }

private:
  void OnAccept(wxCommandEvent &event);
  void OnCommandTypeCloseUp(wxCommandEvent &event);
  void OnSetValueTypeCloseUp(wxCommandEvent &event);
  void OnMalfunctionCategoryCloseUp(wxCommandEvent &event);
  void Finish();

  // The locks of each command type's controls.
  void LockSetValue(bool locked);
  void ShowCommandType(const wxString &type);
  void ShowSetValueType(const wxString &type);
  void FillMalfunctionNames(const CString &category);

  CDlgScenarioInfo *m_parent;
  CString m_key;
  int m_modifyMode = 0;
  ScenarioCommand m_command;
};

} // namespace tutorbay
