#pragma once
// The event-trigger window, owner of the trigger table and its engine, with the list of every
// trigger and its actions, and the trigger editor that creates or changes one trigger.
#include "platform/String.h"
#include "tutorbay/TriggerEngine.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <map>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListCtrl;
class wxListEvent;

namespace tutorbay {

// Sent by a trigger editor that is done, with the editor.
inline constexpr int kTriggerEditorClosed = 2026;

class CDlgAddTrigger;

class CDlgEventTrigger : public wxDialog {
public:
  explicit CDlgEventTrigger(wxWindow *parent);
  ~CDlgEventTrigger() override;

  // Loads the table and lists every trigger loaded.
  void LoadTriggers();
  TriggerEngine &Engine() { return m_engine; }
  // Ends the engine, then shows the ejected triggers.
  void StopEventTriggerThread();

  // From the editors.
  void InsertTrigger(const TriggerRecord &record);
  void UpdateTrigger(const TriggerRecord &record);
  void CloseTriggerEditors();
  // Live counts, states and values of the rows listed.
  void RefreshList();

  wxListCtrl *List() const { return m_list; }
  wxComboBox *StatusFilter() const { return m_filter; }
  const std::map<CString, CDlgAddTrigger *, NameOrder> &Editors() const { return m_editors; }

private:
  void OnInsert(wxCommandEvent &event);
  void OnEject(wxCommandEvent &event);
  void OnCreate(wxCommandEvent &event);
  void OnModify(wxCommandEvent &event);
  void OnDelete(wxCommandEvent &event);
  void OnFilter(wxCommandEvent &event);
  void OnSelected(wxListEvent &event);
  void OnTimer(wxTimerEvent &event);
  void OnMessage(wxCommandEvent &event);
  void OnClose(wxCloseEvent &event);

  void SetInserted(bool inserted);
  void FillRow(long row, const TriggerRecord &record);
  void AppendRow(const TriggerRecord &record);
  void ColourRows();
  // Calls visit for every listed row whose trigger the table holds.
  void ForEachListedTrigger(const std::function<void(long, const TriggerRecord &)> &visit);

  TriggerEngine m_engine;
  int m_counter = 0;
  std::map<CString, CDlgAddTrigger *, NameOrder> m_editors;
  wxListCtrl *m_list = nullptr;
  wxComboBox *m_filter = nullptr;
  wxButton *m_insert = nullptr;
  wxButton *m_eject = nullptr;
  wxButton *m_activate = nullptr;
  wxTimer m_timer;
};

class CDlgAddTrigger : public wxDialog {
public:
  CDlgAddTrigger(CDlgEventTrigger *owner, const CString &key);
  const CString &Key() const { return m_key; }
  // Modify mode over a copy of the trigger.
  void SetRecord(const TriggerRecord &record);

private:
  void OnCondition(wxCommandEvent &event);
  void OnCommandType(wxCommandEvent &event);
  void OnCategory(wxCommandEvent &event);
  void OnOk(wxCommandEvent &event);
  void SendClosed();

  void EnableCondition(bool enabled);
  void EnableFields();
  void FillMalfunctions(const CString &category);

  CDlgEventTrigger *m_owner;
  CString m_key;
  bool m_modify = false;
};

} // namespace tutorbay
