#pragma once
// A multi-column tree table: named columns over a tree whose rows carry one text cell per
// column, per-row and per-cell colours, a set of checked rows of its own (shown as the tree's
// selection), in-place editing of the value column and notifications to the owning window. It
// holds only what its owner puts in and reports clicks and edits back.
//
// Notifications are CSymbolTableEvent events sent synchronously to the parent window; the event
// id names the kind:
//   kTableTextChanged  (1124) SetItemText while editing (a committed edit or a bulk set)
//   kTableLeftDown     (1125) left button down in the tree
//   kTableRightDown    (1126) right button down in the tree
//   kTableDoubleClick  (1127) double-click on a cell
// Each carries the current row (may be invalid) and, for the mouse ones, the pointer's screen
// position; the text one carries the new text.
#include "platform/String.h"

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/treelist.h>

#include <cstdint>
#include <vector>

class wxTextCtrl;

inline constexpr int kTableTextChanged = 1124;
inline constexpr int kTableLeftDown = 1125;
inline constexpr int kTableRightDown = 1126;
inline constexpr int kTableDoubleClick = 1127;

class CSymbolTableEvent : public wxCommandEvent {
public:
  CSymbolTableEvent(wxEventType type, int id, wxTreeListItem item, wxPoint screen, CString text)
      : wxCommandEvent(type, id), m_item(item), m_screen(screen), m_text(std::move(text)) {}
  wxEvent *Clone() const override { return new CSymbolTableEvent(*this); }
  wxTreeListItem GetItem() const { return m_item; }
  wxPoint GetScreenPosition() const { return m_screen; }
  const CString &GetText() const { return m_text; }

private:
  wxTreeListItem m_item;
  wxPoint m_screen;
  CString m_text;
};

wxDECLARE_EVENT(QM_EVT_SYMBOL_TABLE, CSymbolTableEvent);

class CSymbolTableCtrl : public wxPanel {
public:
  // Colours are 0x00BBGGRR; a text colour 0 and a background 0xFFFFFF mean none.
  using Colour = std::uint32_t;
  static constexpr Colour kNoText = 0;
  static constexpr Colour kNoBack = 0xFFFFFF;
  static constexpr int kMaxColumns = 16;
  static constexpr int kMinFirstColumnWidth = 100;

  struct Cell {
    int readOnly = 1;
    Colour textColor = kNoText;
    Colour backColor = kNoBack;
    CString text;
  };
  struct ItemRecord {
    int flag = 1;
    int checked = 0;
    Colour textColor = kNoText;
    Colour backColor = kNoBack;
    std::vector<Cell> cells;
  };

  // extraStyle adds wxTreeListCtrl styles (the multiple selection is always on).
  CSymbolTableCtrl(wxWindow *parent, wxWindowID id, long extraStyle = 0);

  // Appends a column (columns are appended in order: index must be the column count); the
  // index, or -1 past the column limit. Commits an open edit first.
  int InsertColumn(int index, const CString &title, int width);
  // A new last child of the parent (the root when invalid) with a fresh record.
  wxTreeListItem InsertItem(const CString &text, wxTreeListItem parent, Colour textColor = 0);
  void SetItemRecord(wxTreeListItem item, const CString &text, Colour textColor);
  // Stores text, colours and read-only flag of the cell (column 0 also the label); while an
  // edit or bulk set is in progress the parent hears kTableTextChanged before this returns.
  int SetItemText(wxTreeListItem item, const CString &text, int column, Colour textColor,
                  Colour backColor, int readOnly);
  // Replaces one cell's text only: no label change, no colours, no notification.
  void SetCellText(wxTreeListItem item, int column, const CString &text);
  void SetValueText(wxTreeListItem item, const CString &text) { SetCellText(item, 1, text); }
  // Column 0 is the label; other columns the cell text (empty without a record).
  CString GetItemText(wxTreeListItem item, int column) const;
  CString GetCellText(wxTreeListItem item, int column) const;
  ItemRecord *GetRecord(wxTreeListItem item) const;
  // The row's own background (kNoBack: none), shown at once.
  void SetRowBackColor(wxTreeListItem item, Colour backColor);

  int GetChildCount(wxTreeListItem item) const;
  CString GetChildText(wxTreeListItem item, int n) const;
  wxTreeListItem GetTopLevelItem(wxTreeListItem item) const;
  // The position among the direct children of its top-level ancestor, -1 when it is no such
  // child.
  int GetIndexUnderTopLevel(wxTreeListItem item) const;
  // Rows counted from the first visible row to the item; -1 when it is not visible.
  int GetVisibleRowIndex(wxTreeListItem item) const;
  // Visible rows (every ancestor expanded) in display order.
  std::vector<wxTreeListItem> VisibleRows() const;

  int GetCheckedCount() const;
  // The next visible checked row after the item (from the top when invalid); invalid when none.
  wxTreeListItem GetNextCheckedItem(wxTreeListItem after) const;
  void CheckRange(wxTreeListItem a, wxTreeListItem b);
  void UncheckAllExcept(wxTreeListItem keep, wxTreeListItem start);
  void CheckChildren(wxTreeListItem item);
  // Sets one row's check (records and the tree's selection stay in step).
  void SetChecked(wxTreeListItem item, bool checked);
  // For the first item, its following siblings and recursively their children: every checked
  // row gets SetItemText of the column with the text and the cell's own colours and flag.
  void SetCheckedItemsText(wxTreeListItem first, int column, const CString &text);

  // The row and column under a point of the tree view's client area; false on no row.
  bool HitTest(wxPoint viewPoint, wxTreeListItem &item, int &column) const;

  void SetMultiSelect(bool on) { m_multiSelect = on; }
  bool IsEditing() const { return m_editing; }
  void SetEditing(bool on) { m_editing = on; }
  // Opens the in-place editor over the item's value cell.
  void BeginEdit(wxTreeListItem item, int column);
  // Commits the open editor when exactly one visible row is checked; otherwise it stays open.
  void EndEdit();
  // Closes the editor without a notification.
  void CancelEdit();
  wxTextCtrl *GetEditor() const { return m_editor; }
  wxTreeListItem GetCurrentItem() const { return m_currentItem; }
  // The column of the last click or edit.
  int GetCurrentColumn() const { return m_currentColumn; }

  wxTreeListCtrl *GetTree() const { return m_tree; }
  // The window that receives the tree's clicks and keys.
  wxWindow *GetView() const;
  int GetColumnCount() const { return m_columnCount; }

private:
  // The tree's own input, taken before the tree handles it: each returns true when the tree
  // must not see it. Points are in the view's client pixels.
  bool OnLeftDown(wxPoint point, bool control, bool shift);
  bool OnRightDown(wxPoint point);
  bool OnDoubleClick(wxPoint point);
  bool OnWheel();
  bool OnKeyDown(int keyCode, bool shift);
  void OnSelectionChanged(wxTreeListEvent &event);
  void OnExpansionChanged(wxTreeListEvent &event);
  void Notify(int id, wxTreeListItem item, wxPoint screen, const CString &text = CString());
  void ShowCell(wxTreeListItem item, int column);
  void ShowRow(wxTreeListItem item);
  void UncheckAll();
  void CheckOnly(wxTreeListItem item);
  void ApplySelection();
  void CloseEditor();
  bool IsVisible(wxTreeListItem item) const;
  wxTreeListItem FirstTopLevel() const;

  wxTreeListCtrl *m_tree;
  int m_columnCount = 0;
  bool m_multiSelect = false;
  bool m_editing = false;
  bool m_applying = false;
  wxTextCtrl *m_editor = nullptr;
  wxTreeListItem m_currentItem;
  wxTreeListItem m_anchorItem;
  int m_currentColumn = 0;
  bool m_lastHitOnCell = false;
  wxString m_editOriginal;
};
