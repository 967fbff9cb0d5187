#pragma once
// The watch table: a multi-column tree table whose rows carry item records (row and cell flags,
// colours, marks), with marks by Ctrl and Shift clicks and an in-place editor over a cell. A
// committed edit is reported to the parent window at once with the row and the text.
#include "platform/String.h"

#include <wx/colour.h>
#include <wx/panel.h>
#include <wx/treelist.h>

#include <map>
#include <vector>

class wxTextCtrl;

namespace tutorbay {

// Sent to the table's parent while an edit is committed; the parameter is the row's id.
inline constexpr int kTableValueEdited = 1124;

class CSymbolTableCtrl : public wxPanel {
public:
  struct Cell {
    int flag = 1;
    wxColour text;
    wxColour back = *wxWHITE;
  };
  struct ItemRecord {
    int rowFlag = 1;
    int mark = 0;
    wxColour rowColour;
    wxColour back = *wxWHITE;
    std::vector<Cell> cells;
  };

  CSymbolTableCtrl(wxWindow *parent, int id);

  void InsertColumn(int index, const wxString &header, int width);
  // A top-level row at the end with its record; every cell in the row colour.
  wxTreeListItem InsertItem(const CString &label, const wxColour &rowColour);
  // A row under the parent, without a record until SetItemRecord.
  wxTreeListItem InsertChild(wxTreeListItem parent, const CString &label);
  void SetItemRecord(wxTreeListItem row, const CString &label, const wxColour &rowColour);
  // Stores the text, and the cell's colours and flag when the row has a record. While an edit is
  // committed, the parent hears of it before this returns.
  void SetItemText(wxTreeListItem row, const CString &text, int column, const wxColour &textColour,
                   const wxColour &back, int cellFlag);
  void SetCellFlag(wxTreeListItem row, int column, int flag);
  // The cell's text; empty when the row has no record.
  CString GetItemText(wxTreeListItem row, int column) const;
  const ItemRecord *Record(wxTreeListItem row) const;
  ItemRecord *Record(wxTreeListItem row);
  // Deletes the row with its children and their records.
  void DeleteRow(wxTreeListItem row);

  void SetMultiSelect(bool on) { m_multiSelect = on; }
  // Marks exactly these rows, as clicks with Ctrl held do.
  void MarkRows(const std::vector<wxTreeListItem> &rows);
  int GetCheckedCount() const;
  // The next visible marked row after the row (from the start for an invalid one).
  wxTreeListItem GetNextCheckedItem(wxTreeListItem row) const;
  // Visible rows in display order.
  std::vector<wxTreeListItem> VisibleRows() const;

  // A double click on the cell: the in-place editor for the Value column, else (both flags
  // set) the row's children open or fold.
  void OnCellDoubleClick(wxTreeListItem row, int column);
  // The in-place editor; null while none is open.
  wxTextCtrl *Editor() const { return m_editor; }
  void CommitEdit();
  void CancelEdit();

  wxTreeListCtrl *Tree() const { return m_tree; }

private:
  void OnActivated(wxTreeListEvent &event);
  void OnSelectionChanged(wxTreeListEvent &event);
  void OnEditorKillFocus(wxFocusEvent &event);
  void CloseEditor();
  void SyncMarks();
  bool IsVisible(wxTreeListItem row) const;
  void DropRecords(wxTreeListItem row);

  wxTreeListCtrl *m_tree;
  std::map<void *, ItemRecord> m_records;
  bool m_multiSelect = false;
  wxTextCtrl *m_editor = nullptr;
  wxTreeListItem m_editRow;
  int m_editColumn = -1;
  wxString m_editOriginal;
  bool m_committing = false;
};

} // namespace tutorbay
