/*
 * Wraps a wx tree list in a panel and adds cell colours and flags, a check mark per row, and
 * in-place editing of one column. Records keyed by the tree's item ids sit beside the tree and
 * must be created and dropped together with its rows. Selection changes are copied into the
 * records' marks, which the checked-row queries read. A double click puts a text control over the
 * cell; committing it goes through SetItemText, which then reports the new text to the parent
 * window.
 */
#include "tutorbay/SymbolTableCtrl.h"

#include "platform/WxText.h"
#include "tutorbay/InstructorWindows.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace tutorbay {

namespace {

// The only column that opens an editor.
constexpr int kValueColumn = 1;

} // namespace

// The tree itself always allows several selected rows; when m_multiSelect is off, SyncMarks
// reduces them to one mark.
CSymbolTableCtrl::CSymbolTableCtrl(wxWindow *parent, int id) : wxPanel(parent, id) {
  m_tree = new wxTreeListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTL_MULTIPLE);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);
  m_tree->Bind(wxEVT_TREELIST_ITEM_ACTIVATED, &CSymbolTableCtrl::OnActivated, this);
  m_tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, &CSymbolTableCtrl::OnSelectionChanged, this);
}

void CSymbolTableCtrl::InsertColumn(int index, const wxString &header, int width) {
  // The tree list appends only: columns are inserted in order.
  wxASSERT(index == static_cast<int>(m_tree->GetColumnCount()));
  (void)index;
  m_tree->AppendColumn(header, width);
  // Every record keeps one cell per column. SetItemText checks the index only against the tree's
  // column count, so a shorter record would be indexed past its end.
  for (auto &[item, record] : m_records)
    record.cells.resize(m_tree->GetColumnCount());
  Layout();
}

wxTreeListItem CSymbolTableCtrl::InsertItem(const CString &label, const wxColour &rowColour) {
  const wxTreeListItem row = m_tree->AppendItem(m_tree->GetRootItem(), ToWx(label));
  SetItemRecord(row, label, rowColour);
  return row;
}

// The child gets no record: until SetItemRecord is called for it, GetItemText returns empty text
// and it cannot be marked.
wxTreeListItem CSymbolTableCtrl::InsertChild(wxTreeListItem parent, const CString &label) {
  return m_tree->AppendItem(parent, ToWx(label));
}

// Replaces the whole record, so earlier marks, flags and cell colours of the row are lost, and
// each cell starts with the row's colour as its text colour.
void CSymbolTableCtrl::SetItemRecord(wxTreeListItem row, const CString &label,
                                     const wxColour &rowColour) {
  ItemRecord record;
  record.rowColour = rowColour;
  record.cells.resize(m_tree->GetColumnCount());
  for (Cell &cell : record.cells)
    cell.text = rowColour;
  m_records[row.GetID()] = record;
  m_tree->SetItemText(row, 0, ToWx(label));
}

// Gives nullptr for a row without a record. The pointer leads into m_records and ends when
// DropRecords erases the entry.
CSymbolTableCtrl::ItemRecord *CSymbolTableCtrl::Record(wxTreeListItem row) {
  const auto found = m_records.find(row.GetID());
  return found == m_records.end() ? nullptr : &found->second;
}

const CSymbolTableCtrl::ItemRecord *CSymbolTableCtrl::Record(wxTreeListItem row) const {
  const auto found = m_records.find(row.GetID());
  return found == m_records.end() ? nullptr : &found->second;
}

// An unknown column is ignored. A row without a record still gets its text, but its colours and
// flag are not kept.
void CSymbolTableCtrl::SetItemText(wxTreeListItem row, const CString &text, int column,
                                   const wxColour &textColour, const wxColour &back, int cellFlag) {
  if (column < 0 || column >= static_cast<int>(m_tree->GetColumnCount()))
    return;
  m_tree->SetItemText(row, column, ToWx(text));
  if (ItemRecord *record = Record(row)) {
    Cell &cell = record->cells[column];
    cell.text = textColour;
    cell.back = back;
    cell.flag = cellFlag;
  }
  // Only the cell being committed is reported; texts set by the program stay silent.
  if (m_committing && row == m_editRow && column == m_editColumn)
    SendInstructorMessage(GetParent(), kTableValueEdited, row.GetID(), text);
}

void CSymbolTableCtrl::SetCellFlag(wxTreeListItem row, int column, int flag) {
  if (ItemRecord *record = Record(row);
      record && column >= 0 && column < static_cast<int>(record->cells.size()))
    record->cells[column].flag = flag;
}

// A row without a record reads as empty even if the tree shows text for it.
CString CSymbolTableCtrl::GetItemText(wxTreeListItem row, int column) const {
  if (!row.IsOk() || !Record(row))
    return CString();
  return FromWx(m_tree->GetItemText(row, column));
}

// Works through the children first and needs them still in the tree, so it must run before
// DeleteItem.
void CSymbolTableCtrl::DropRecords(wxTreeListItem row) {
  for (wxTreeListItem child = m_tree->GetFirstChild(row); child.IsOk();
       child = m_tree->GetNextSibling(child))
    DropRecords(child);
  m_records.erase(row.GetID());
}

void CSymbolTableCtrl::DeleteRow(wxTreeListItem row) {
  // Cancelling writes the original text back to the edited row, which therefore has to exist
  // still.
  if (m_editor)
    CancelEdit();
  DropRecords(row);
  m_tree->DeleteItem(row);
}

// Visible means that every ancestor is expanded; scrolling plays no part.
bool CSymbolTableCtrl::IsVisible(wxTreeListItem row) const {
  for (wxTreeListItem parent = m_tree->GetItemParent(row);
       parent.IsOk() && parent != m_tree->GetRootItem(); parent = m_tree->GetItemParent(parent))
    if (!m_tree->IsExpanded(parent))
      return false;
  return true;
}

std::vector<wxTreeListItem> CSymbolTableCtrl::VisibleRows() const {
  std::vector<wxTreeListItem> rows;
  for (wxTreeListItem row = m_tree->GetFirstItem(); row.IsOk(); row = m_tree->GetNextItem(row))
    if (IsVisible(row))
      rows.push_back(row);
  return rows;
}

void CSymbolTableCtrl::SyncMarks() {
  wxTreeListItems selected;
  m_tree->GetSelections(selected);
  // In single-selection mode only the last row returned counts: of three selected rows, one gets
  // the mark. The size test also protects end() - 1 on an empty list. The tree's own selection is
  // unchanged.
  if (!m_multiSelect && selected.size() > 1)
    selected.erase(selected.begin(), selected.end() - 1);
  for (auto &[item, record] : m_records)
    record.mark = 0;
  for (const wxTreeListItem &row : selected)
    if (ItemRecord *record = Record(row))
      record->mark = 1;
}

void CSymbolTableCtrl::MarkRows(const std::vector<wxTreeListItem> &rows) {
  m_tree->UnselectAll();
  for (const wxTreeListItem &row : rows)
    m_tree->Select(row);
  // Called directly, so the marks do not depend on a selection event following Select.
  SyncMarks();
}

// Marked rows under a collapsed parent are not counted.
int CSymbolTableCtrl::GetCheckedCount() const {
  int count = 0;
  for (const wxTreeListItem &row : VisibleRows())
    if (const ItemRecord *record = Record(row); record && record->mark == 1)
      ++count;
  return count;
}

// An invalid row starts from the top, and feeding each result back in walks the marked rows. With
// A, B and C visible and B and C marked, the results are B, C, then an invalid item. A starting
// row that is not visible also gives an invalid item.
wxTreeListItem CSymbolTableCtrl::GetNextCheckedItem(wxTreeListItem row) const {
  const std::vector<wxTreeListItem> rows = VisibleRows();
  bool after = !row.IsOk();
  for (const wxTreeListItem &visible : rows) {
    if (after) {
      if (const ItemRecord *record = Record(visible); record && record->mark == 1)
        return visible;
    } else if (visible == row) {
      after = true;
    }
  }
  return wxTreeListItem();
}

void CSymbolTableCtrl::OnSelectionChanged(wxTreeListEvent &event) {
  SyncMarks();
  event.Skip();
}

void CSymbolTableCtrl::OnActivated(wxTreeListEvent &event) {
  // The column under the pointer: the activation itself names only the row.
  wxDataViewItem item;
  wxDataViewColumn *column = nullptr;
  wxDataViewCtrl *view = m_tree->GetDataView();
  view->HitTest(view->ScreenToClient(wxGetMousePosition()), item, column);
  // Without a column under the pointer, 0 is passed, which never opens the editor.
  OnCellDoubleClick(event.GetItem(), column ? static_cast<int>(column->GetModelColumn()) : 0);
}

void CSymbolTableCtrl::OnCellDoubleClick(wxTreeListItem row, int column) {
  if (!row.IsOk())
    return;
  const ItemRecord *record = Record(row);
  // A cell is locked only when both its row and the cell carry flag 1; a row without a record is
  // never locked.
  const bool locked = record && record->rowFlag == 1 && column >= 0 &&
                      column < static_cast<int>(record->cells.size()) &&
                      record->cells[column].flag == 1;
  if (column == kValueColumn && !locked) {
    // The open edit is committed before m_editRow and m_editColumn are overwritten, or its text
    // would go to the new cell.
    if (m_editor)
      CommitEdit();
    m_editRow = row;
    m_editColumn = column;
    m_editOriginal = m_tree->GetItemText(row, column);
    // The rectangle is relative to the tree's view, while the editor is a child of the panel; the
    // two agree because the sizer gives the tree the whole panel.
    wxRect cell = m_tree->GetDataView()->GetItemRect(wxDataViewItem(row.GetID()),
                                                     m_tree->GetDataView()->GetColumn(column));
    m_editor = new wxTextCtrl(this, wxID_ANY, m_editOriginal, cell.GetPosition(), cell.GetSize(),
                              wxTE_PROCESS_ENTER);
    m_editor->SelectAll();
    m_editor->SetFocus();
    m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { CommitEdit(); });
    // Escape is not skipped, so an enclosing dialog does not take it as its own cancel key.
    m_editor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &key) {
      if (key.GetKeyCode() == WXK_ESCAPE)
        CancelEdit();
      else
        key.Skip();
    });
    m_editor->Bind(wxEVT_KILL_FOCUS, &CSymbolTableCtrl::OnEditorKillFocus, this);
    return;
  }
  // A double click on a locked cell opens or closes the row's branch instead.
  if (locked && m_tree->GetFirstChild(row).IsOk()) {
    if (m_tree->IsExpanded(row))
      m_tree->Collapse(row);
    else
      m_tree->Expand(row);
  }
}

void CSymbolTableCtrl::OnEditorKillFocus(wxFocusEvent &event) {
  event.Skip();
  // A click elsewhere commits, once the focus change is over.
  CallAfter([this] {
    // Enter or Escape may have closed the editor before this queued call runs.
    if (m_editor && !m_committing)
      CommitEdit();
  });
}

void CSymbolTableCtrl::CloseEditor() {
  // The editor may be handling its own key: it is hidden, loses the focus without a commit and
  // goes once that handling is over.
  wxTextCtrl *editor = m_editor;
  // Cleared before the focus moves, so a commit already queued finds no editor and does nothing.
  m_editor = nullptr;
  editor->Unbind(wxEVT_KILL_FOCUS, &CSymbolTableCtrl::OnEditorKillFocus, this);
  m_tree->SetFocus();
  editor->Hide();
  CallAfter([editor] { editor->Destroy(); });
}

void CSymbolTableCtrl::CommitEdit() {
  if (!m_editor)
    return;
  // Read before CloseEditor, which clears m_editor. The text is passed on even if it equals the
  // original.
  const CString text = FromWx(m_editor->GetValue());
  CloseEditor();
  if (ItemRecord *record = Record(m_editRow)) {
    // A copy, because SetItemText takes the colours by reference and writes to this same cell.
    const Cell cell = record->cells[m_editColumn];
    m_committing = true;
    SetItemText(m_editRow, text, m_editColumn, cell.text, cell.back, cell.flag);
    m_committing = false;
  } else {
    m_committing = true;
    SetItemText(m_editRow, text, m_editColumn, wxColour(), *wxWHITE, 1);
    m_committing = false;
  }
}

// Restores the text directly in the tree, so the parent is not told and the cell's colours and
// flag stay.
void CSymbolTableCtrl::CancelEdit() {
  if (!m_editor)
    return;
  m_tree->SetItemText(m_editRow, m_editColumn, m_editOriginal);
  CloseEditor();
}

} // namespace tutorbay
