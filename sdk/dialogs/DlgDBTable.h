#pragma once
// The tag list window of the project database: one row per tag of the manager's tag map, with
// a check box that switches the tag's history, the values refreshed twice a second while the
// runtime runs, and the commands that delete tags, regenerate the table and open a trend of the
// selected tags. Modeless, without parent, on the user-interface thread.
#include "platform/String.h"
#include "sdk/db/DBListWindows.h"
#include "sdk/dialogs/HeldTasks.h"

#include <wx/weakref.h>

#include <array>
#include <optional>
#include <vector>

class CDBManager;
class CDlgDBList;
struct DBDataStruct;
class wxDialog;
class wxListCtrl;
class wxTimer;

class CDlgDBTable : public IDBListWindow {
public:
  // The columns of a row.
  enum Column {
    kColSystem,
    kColPage,
    kColType,
    kColTagId,
    kColVariable,
    kColValue,
    kColDescription,
    kColValid,
    kColumnCount
  };
  // Control ids of the commands.
  enum Command {
    kIdList = 1006,
    kIdHistoryTables = 1007,
    kIdGenerate = 1008,
    kIdAdd = 1010,
    kIdDelete = 1011,
    kIdModify = 1012,
    kIdImport = 1013,
    kIdExport = 1014,
    kIdChart = 1015,
    kIdHistoryList = 1016,
  };
  static constexpr int kRefreshMilliseconds = 500;
  // Tags of more elements keep no history.
  static constexpr int kMaxHistoryElements = 2000;

  struct Row {
    std::array<CString, kColumnCount> texts;
    bool checked = false;
  };

  // Makes the window over the manager, hidden, fills it and starts the refresh.
  explicit CDlgDBTable(CDBManager &owner);
  ~CDlgDBTable() override;
  CDlgDBTable(const CDlgDBTable &) = delete;
  CDlgDBTable &operator=(const CDlgDBTable &) = delete;

  void Show() override;

  // Rebuilds every row from the tag map.
  void FillTagList();
  // Appends a row for the record; nothing for null.
  void AppendTagRow(const DBDataStruct *record);
  // The table side of the tag item dialog: the manager's result (1 added or changed, 13 the
  // tag exists, 5 failure), the rows patched on success.
  int AddItem(const CString &system, const CString &type, const CString &variable,
              const CString &value, bool history, const CString &description);
  int ModifyItem(const CString &formerTagId, const CString &system, const CString &type,
                 const CString &variable, const CString &value, bool history,
                 const CString &description);
  // The task modules held still for a change of tags: running or stepping tasks are frozen
  // until the form that changes them closes, then go on in their mode, so that the runtime's
  // clock, pages and history recording go on; tasks at rest are put in edit mode.
  void HoldTasksForEdit();
  // One refresh of the value column (the timer's tick).
  void RefreshValues();
  // The row's check box turned by the user: applied to the tag's history, or turned back.
  void OnCheckChanged(long row, bool checked);
  // The commands of the buttons.
  // "+": the tag item form in add mode; MOD (and a double click): in modify mode for the one
  // selected row.
  void OnAdd();
  void OnModify();
  void OnDelete();
  // IMP: the DATA_TABLE rows of a chosen database file become tags, and the rows are rebuilt.
  // EXP: the project's tags go into a chosen file's new DATA_TABLE.
  void OnImport();
  void OnExport();
  void OnGenerate();
  void OnChart();
  // LIST: a new history list of the one selected row's tag.
  void OnHistoryList();
  // The history lists opened and not yet closed.
  const std::vector<wxWeakRef<CDlgDBList>> &GetHistoryLists() const { return m_historyLists; }
  // The close box (and Escape): the window goes and the manager forgets it.
  void OnClose();

  wxDialog *GetWindow() const;
  wxListCtrl *GetList() const;
  const std::vector<Row> &GetRows() const { return m_rows; }
  bool IsRefreshRunning() const;
  // The refresh timer, whose Notify is one tick.
  wxTimer *GetTimer() const { return m_pTimer; }

private:
  class Window;
  class List;
  std::vector<long> SelectedRows() const;
  void StopRefresh();
  void StartRefresh();
  void UpdateList();
  // The mode the tasks had before HoldTasksForEdit froze them, given back.
  void ResumeHeldTasks();

  CDBManager &m_owner;
  Window *m_pWindow;
  List *m_pList = nullptr;
  wxTimer *m_pTimer = nullptr;
  std::vector<Row> m_rows;
  std::vector<wxWeakRef<CDlgDBList>> m_historyLists;
  // The running tasks frozen for a form's change, given back their mode when it closes.
  std::optional<CHeldTasks> m_heldTasks;
};
