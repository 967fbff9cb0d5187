#pragma once
// A watch window: chosen variables of the running project in a tree table, kept current while
// the project runs, written back when a value is typed, trended, and saved as a list under a
// category and a name. Also the one-line name prompt.
#include "platform/String.h"
#include "sdk/quillmar/QmrTaskModule.h"
#include "tutorbay/SymbolTableCtrl.h"
#include "tutorbay/Variables.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <map>
#include <memory>

struct StructItem;
class wxMenu;
class wxTextCtrl;

namespace tutorbay {

// The watch window's menu commands.
inline constexpr int kMenuShowTrend = 32791;
inline constexpr int kMenuAddVariable = 10006;
inline constexpr int kMenuSaveWatcher = 10008;
inline constexpr int kMenuDeleteVariable = 10007;
inline constexpr int kMenuCloseWatcher = 10009;
// wx menu ids stop below 0x7fff (a larger one fails the toolkit's check as the item is made):
// the Show Trend item carries its command less kMenuIdOffset.
inline constexpr int kMenuIdOffset = 0x4000;
inline constexpr int kMenuShowTrendItem = kMenuShowTrend - kMenuIdOffset;

inline const char16_t kVariableNotFound[] =
    u"변수를 찾을 수 없습니다. ID 또는 변수이름을 확인해 주세요. ";

struct WatchRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CDlgWatcher : public wxDialog {
public:
  CDlgWatcher(wxWindow *parent, const CString &name);
  ~CDlgWatcher() override;

  // True when a record was added under "id.text" of the node.
  bool AddVariableByNode(void *node, const CString &text);
  // True when a record was added under the name.
  bool AddVariableByName(const CString &name);
  // The steps both adds share: the record is stored under the key and its rows built, unless
  // the key is held or empty or the record was not found (shown).
  bool AddRecord(const CString &key, const VariableStruct &record, bool wholeArray);
  // Fills the window from the saved list and marks it loaded.
  void LoadWatcher(const CString &category, const CString &name);
  // Top-level rows' values from the live variables.
  void RefreshValues();
  // The labels of the marked rows in visible order, each after a space.
  CString MarkedLabels() const;
  // This becomes the host's current watch window.
  void MakeCurrent();
  // Writes the text typed into the row's Value.
  void WriteEditedValue(wxTreeListItem row, const CString &text);
  // The window's context menu, as it opens.
  static std::unique_ptr<wxMenu> NewMenu();

  const CString &Name() const { return m_name; }
  const CString &Category() const { return m_category; }
  void SetWatcherName(const CString &name);
  bool Loaded() const { return m_loaded; }
  bool Current() const { return m_current; }
  const std::map<CString, VariableStruct, NameOrder> &Records() const { return m_records; }
  const WatchRect &Rect() const { return m_rect; }
  void SetRect(const WatchRect &rect) { m_rect = rect; }
  CSymbolTableCtrl *Table() const { return m_table; }
  // Selects the row alone, as a click does, and remembers it as the selected row.
  void SelectRow(wxTreeListItem row);
  // The top-level row of the label; invalid when there is none.
  wxTreeListItem TopRow(const CString &label) const;

private:
  // Where a row without a record of its own writes its edits.
  struct RowTarget {
    void *address;
    int type;
    std::vector<std::int32_t> dimensions;
  };

  void BuildRows(const CString &key, const VariableStruct &record, bool wholeArray);
  // False when the walk stopped on a member it cannot show.
  bool AddStructMemberRows(const StructItem *structure, wxTreeListItem parent, void *data,
                           const CString &prefix, std::size_t offset, bool shown);
  wxTreeListItem AddRow(wxTreeListItem parent, const CString &label, const wxColour &colour);
  void SetCell(wxTreeListItem row, int column, const CString &text,
               const wxColour &colour = wxColour(0, 0, 0));
  void SetValue(wxTreeListItem row, const CString &text, void *address, int type,
                std::vector<std::int32_t> dimensions = {});
  void ShowCurrentColours();

  void OnShowTrend(wxCommandEvent &event);
  void OnAddVariable(wxCommandEvent &event);
  void OnSaveWatcher(wxCommandEvent &event);
  void OnDeleteVariable(wxCommandEvent &event);
  void OnCloseWatcher();
  void OnContextMenu(wxContextMenuEvent &event);
  // The window's menu at the screen point; at the table's corner for the default position.
  void ShowMenu(const wxPoint &screen);
  void OnTimer(wxTimerEvent &event);
  void OnActivate(wxActivateEvent &event);
  void OnMove(wxMoveEvent &event);
  void OnValueEdited(wxCommandEvent &event);

  CSymbolTableCtrl *m_table = nullptr;
  std::map<CString, VariableStruct, NameOrder> m_records;
  std::map<void *, RowTarget> m_targets;
  wxTreeListItem m_selected;
  CString m_category;
  CString m_name;
  bool m_initialised = false;
  bool m_loaded = false;
  bool m_current = false;
  WatchRect m_rect;
  wxTimer m_timer;
};

// The name prompt: a title for its caption and the name typed.
class DlgAddWindow : public wxDialog {
public:
  DlgAddWindow(wxWindow *parent, const CString &title);
  const CString &EnteredName() const { return m_name; }
  wxTextCtrl *Edit() const { return m_edit; }

private:
  wxTextCtrl *m_edit;
  CString m_name;
};

} // namespace tutorbay
