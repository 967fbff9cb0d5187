#pragma once
// The history list of one database tag: its stored rows of the last 300 seconds (newest first,
// without the newest), then one live row per project-time step while the runtime runs. Times
// show as dates on the system time and as run times on the project's run time. A modeless
// window without parent; it destroys itself when it is closed.
#include "platform/String.h"

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

class CDBManager;
class wxListCtrl;
class wxTimer;

class CDlgDBList : public wxDialog {
public:
  static constexpr int kRefreshMilliseconds = 500;
  // An array tag shows at most this many element columns.
  static constexpr int kMaxElementColumns = 100;
  // A dimension text of more sizes is refused.
  static constexpr std::size_t kMaxDimensions = 20;

  // Made hidden over the manager's tag of that id (without subscripts).
  CDlgDBList(CDBManager &manager, const CString &tagId);
  ~CDlgDBList() override;

  // One tick of the timer: a live row when the runtime runs and the project time moved.
  void Tick();
  // The list's scroll position decides whether new rows are scrolled into view.
  void UpdateFollow();
  bool GetFollow() const { return m_follow; }
  wxListCtrl *GetList() const { return m_pList; }
  wxTimer *GetTimer() const { return m_pTimer; }

private:
  void AddColumns();
  void AppendRow(const CString &time, const std::vector<CString> &values);

  CDBManager &m_manager;
  CString m_tagId;
  bool m_found = false;
  bool m_array = false;
  // Element columns of an array tag.
  int m_columns = 0;
  std::uint64_t m_lastTime = 0;
  bool m_follow = false;
  wxListCtrl *m_pList = nullptr;
  wxTimer *m_pTimer = nullptr;
};
