/*
 * Wraps a wxTreeListCtrl as a table whose cells have their own colours and read-only marks and
 * whose rows can be checked. The record attached to each tree item is the authority: ShowCell
 * renders it into the tree as markup, and ApplySelection copies the checked flags onto the tree's
 * selection, so a change goes into the record first. Presses and arrow keys move the current and
 * anchor rows, and presses are also reported to the parent through Notify. Columns must exist
 * before rows, because a record gets its cells for the columns present when it is made.
 */
#include "sdk/dialogs/SymbolTableCtrl.h"

#include "platform/TreeViewInput.h"
#include "platform/WxText.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

wxDEFINE_EVENT(QM_EVT_SYMBOL_TABLE, CSymbolTableEvent);

namespace {

constexpr int kValueColumn = 1;
constexpr int kEditorId = 1000;

// The record rides on its tree item and goes with it.
struct RecordData : wxClientData {
  CSymbolTableCtrl::ItemRecord record;
};

// The text as content of the renderers' markup.
wxString Escaped(const CString &text) {
  wxString out;
  for (const wxUniChar c : ToWx(text)) {
    switch (static_cast<wchar_t>(c.GetValue())) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// The lowest byte is red and the third is blue, the reverse of the written order: 0x0080FF gives
// "#ff8000".
wxString Hex(CSymbolTableCtrl::Colour colour) {
  return wxString::Format("#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                          (colour >> 16) & 0xFF);
}

// The data view's item ID is the tree list's own node pointer, so it can be wrapped directly. A
// null ID, as after a miss, gives an invalid item.
wxTreeListItem ToItem(const wxDataViewItem &item) {
  return wxTreeListItem(static_cast<wxTreeListModelNode *>(item.GetID()));
}

} // namespace

CSymbolTableCtrl::CSymbolTableCtrl(wxWindow *parent, wxWindowID id, long extraStyle)
    : wxPanel(parent, id) {
  m_tree = new wxTreeListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTL_MULTIPLE | extraStyle);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);
  // Presses are taken before the tree handles them; keys and the wheel come as wx events first.
  const bool tapped =
      qm::TapTreeViewPresses(m_tree->GetDataView(), [this](const qm::TreeViewPress &press) {
        const wxPoint point = GetView()->ScreenToClient(press.screen);
        switch (press.kind) {
        case qm::TreeViewPress::kLeftDown:
          return OnLeftDown(point, press.control, press.shift);
        case qm::TreeViewPress::kRightDown:
          return OnRightDown(point);
        case qm::TreeViewPress::kDoubleClick:
          return OnDoubleClick(point);
        }
        return false;
      });
  wxASSERT_MSG(tapped, "the tree list has no native tree view");
  (void)tapped;
  wxWindow *view = GetView();
  view->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent &) { OnWheel(); });
  view->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &key) {
    const int code = key.GetKeyCode();
    // The numeric keypad's arrows are treated as the plain ones. A key that is not taken has to be
    // skipped, or the tree would never see it; a taken arrow is not, or the tree would move its
    // own selection too.
    const int arrow = code == WXK_UP || code == WXK_NUMPAD_UP       ? WXK_UP
                      : code == WXK_DOWN || code == WXK_NUMPAD_DOWN ? WXK_DOWN
                                                                    : 0;
    if (arrow == 0 || !OnKeyDown(arrow, key.ShiftDown()))
      key.Skip();
  });
  m_tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, &CSymbolTableCtrl::OnSelectionChanged, this);
  m_tree->Bind(wxEVT_TREELIST_ITEM_EXPANDED, &CSymbolTableCtrl::OnExpansionChanged, this);
}

// The data view's inner window. Points from presses, hit tests, cell rectangles and notifications
// are all converted through this one window.
wxWindow *CSymbolTableCtrl::GetView() const {
  return m_tree->GetDataView()->GetMainWindow();
}

// Columns can only be appended, so the index must equal the present count. The result is the new
// column's number, or -1 once kMaxColumns is reached.
int CSymbolTableCtrl::InsertColumn(int index, const CString &title, int width) {
  assert(index == m_columnCount);
  (void)index;
  if (m_columnCount >= kMaxColumns)
    return -1;
  EndEdit();
  const int column = m_tree->AppendColumn(ToWx(title), width, wxALIGN_LEFT, wxCOL_RESIZABLE);
  wxDataViewColumn *viewColumn = m_tree->GetDataView()->GetColumn(column);
  // ShowCell writes markup into the cells; without this the tags and escapes would appear as plain
  // text.
  if (auto *renderer = dynamic_cast<wxDataViewTextRenderer *>(viewColumn->GetRenderer()))
    renderer->EnableMarkup(true);
  if (column == 0)
    viewColumn->SetMinWidth(kMinFirstColumnWidth);
  m_columnCount = static_cast<int>(m_tree->GetColumnCount());
  return column;
}

// Adds the row below the parent, or at top level when the parent is invalid. The tree's own text
// starts empty, and SetItemRecord fills it in from the record.
wxTreeListItem CSymbolTableCtrl::InsertItem(const CString &text, wxTreeListItem parent,
                                            Colour textColor) {
  const wxTreeListItem item =
      m_tree->AppendItem(parent.IsOk() ? parent : m_tree->GetRootItem(), wxString());
  SetItemRecord(item, text, textColor);
  return item;
}

// Gives the item a fresh record with one cell per present column and the text in the first. An
// earlier record is deleted by SetItemData, so its checked flag and other cells are lost and
// pointers obtained from GetRecord must not be used after this.
void CSymbolTableCtrl::SetItemRecord(wxTreeListItem item, const CString &text, Colour textColor) {
  if (!item.IsOk())
    return;
  auto *data = new RecordData;
  data->record.textColor = textColor;
  data->record.cells.resize(m_columnCount);
  for (Cell &cell : data->record.cells)
    cell.textColor = textColor;
  if (!data->record.cells.empty())
    data->record.cells[0].text = text;
  m_tree->SetItemData(item, data);
  for (int column = 0; column < m_columnCount; ++column)
    ShowCell(item, column);
}

CSymbolTableCtrl::ItemRecord *CSymbolTableCtrl::GetRecord(wxTreeListItem item) const {
  if (!item.IsOk())
    return nullptr;
  // The cast holds because SetItemRecord attaches RecordData. An item without data, such as the
  // root, gives null.
  auto *data = static_cast<RecordData *>(m_tree->GetItemData(item));
  return data ? &data->record : nullptr;
}

void CSymbolTableCtrl::SetRowBackColor(wxTreeListItem item, Colour backColor) {
  if (ItemRecord *record = GetRecord(item)) {
    record->backColor = backColor;
    ShowRow(item);
  }
}

void CSymbolTableCtrl::ShowCell(wxTreeListItem item, int column) {
  const ItemRecord *record = GetRecord(item);
  if (!record || column >= static_cast<int>(record->cells.size()))
    return;
  const Cell &cell = record->cells[column];
  // A colour of the cell wins; the row's colour is used only where the cell has none. The
  // background follows the same rule.
  const Colour text = record->textColor != kNoText && cell.textColor == kNoText ? record->textColor
                                                                                : cell.textColor;
  const Colour back = record->backColor != kNoBack && cell.backColor == kNoBack ? record->backColor
                                                                                : cell.backColor;
  // The text is escaped before the span is put around it: the other way round, the span itself
  // would be escaped.
  wxString markup = Escaped(cell.text);
  if (text != kNoText || back != kNoBack) {
    wxString span = "<span";
    if (text != kNoText)
      span += " foreground=\"" + Hex(text) + "\"";
    if (back != kNoBack)
      span += " background=\"" + Hex(back) + "\"";
    markup = span + ">" + markup + "</span>";
  }
  m_tree->SetItemText(item, column, markup);
}

void CSymbolTableCtrl::ShowRow(wxTreeListItem item) {
  for (int column = 0; column < m_columnCount; ++column)
    ShowCell(item, column);
}

// Replaces the cell's colours and read-only mark along with its text, so a caller who wants to
// keep them must pass them back in. While editing is on, the parent is told of the text, even if
// it is the same as before. Returns 0 only for an item without a record.
int CSymbolTableCtrl::SetItemText(wxTreeListItem item, const CString &text, int column,
                                  Colour textColor, Colour backColor, int readOnly) {
  ItemRecord *record = GetRecord(item);
  if (!record)
    return 0;
  if (column >= 0 && column < static_cast<int>(record->cells.size())) {
    Cell &cell = record->cells[column];
    cell.textColor = textColor;
    cell.backColor = backColor;
    cell.readOnly = readOnly;
    cell.text = text;
    ShowCell(item, column);
  }
  if (m_editing)
    Notify(kTableTextChanged, item, wxPoint(), text);
  return 1;
}

// The quiet way to refresh a value: colours and read-only mark stay, the parent is not told, and
// an equal text returns early without redrawing the cell.
void CSymbolTableCtrl::SetCellText(wxTreeListItem item, int column, const CString &text) {
  ItemRecord *record = GetRecord(item);
  if (!record || column < 0 || column >= static_cast<int>(record->cells.size()))
    return;
  if (record->cells[column].text == text)
    return;
  record->cells[column].text = text;
  ShowCell(item, column);
}

// Read from the record and not from the tree, whose text holds markup and escapes.
CString CSymbolTableCtrl::GetCellText(wxTreeListItem item, int column) const {
  const ItemRecord *record = GetRecord(item);
  if (!record || column < 0 || column >= static_cast<int>(record->cells.size()))
    return CString();
  return record->cells[column].text;
}

CString CSymbolTableCtrl::GetItemText(wxTreeListItem item, int column) const {
  return GetCellText(item, column);
}

int CSymbolTableCtrl::GetChildCount(wxTreeListItem item) const {
  if (!item.IsOk())
    return 0;
  int count = 0;
  for (wxTreeListItem child = m_tree->GetFirstChild(item); child.IsOk();
       child = m_tree->GetNextSibling(child))
    ++count;
  return count;
}

// The index counts from 0, so 2 means two steps on from the first child. An index past the last
// child gives an empty text.
CString CSymbolTableCtrl::GetChildText(wxTreeListItem item, int n) const {
  if (!item.IsOk())
    return CString();
  wxTreeListItem child = m_tree->GetFirstChild(item);
  for (int i = 0; i < n && child.IsOk(); ++i)
    child = m_tree->GetNextSibling(child);
  return child.IsOk() ? GetItemText(child, 0) : CString();
}

wxTreeListItem CSymbolTableCtrl::GetTopLevelItem(wxTreeListItem item) const {
  if (!item.IsOk())
    return wxTreeListItem();
  const wxTreeListItem root = m_tree->GetRootItem();
  // Climbs until the parent is the root; a top-level row is returned unchanged.
  while (item.IsOk() && m_tree->GetItemParent(item) != root)
    item = m_tree->GetItemParent(item);
  return item;
}

// Counts from 0 among the direct children of the top-level row. A top-level row itself, and a row
// more than one level below it, gives -1.
int CSymbolTableCtrl::GetIndexUnderTopLevel(wxTreeListItem item) const {
  if (!item.IsOk())
    return -1;
  const wxTreeListItem top = GetTopLevelItem(item);
  if (m_tree->GetItemParent(item) != top)
    return -1;
  int index = 0;
  for (wxTreeListItem child = m_tree->GetFirstChild(top); child.IsOk();
       child = m_tree->GetNextSibling(child), ++index)
    if (child == item)
      return index;
  return -1;
}

// Visible means that all ancestors are expanded; whether the row is scrolled into view plays no
// part.
bool CSymbolTableCtrl::IsVisible(wxTreeListItem item) const {
  const wxTreeListItem root = m_tree->GetRootItem();
  for (wxTreeListItem parent = m_tree->GetItemParent(item); parent.IsOk() && parent != root;
       parent = m_tree->GetItemParent(parent))
    if (!m_tree->IsExpanded(parent))
      return false;
  return true;
}

// The rows in the order they appear on screen. Counting, ranges, arrow keys and the walk over
// checked rows all build on this list, so rows in collapsed branches do not exist for them.
std::vector<wxTreeListItem> CSymbolTableCtrl::VisibleRows() const {
  std::vector<wxTreeListItem> rows;
  for (wxTreeListItem row = m_tree->GetFirstItem(); row.IsOk();) {
    rows.push_back(row);
    // A collapsed row's branch is skipped whole.
    wxTreeListItem next = m_tree->IsExpanded(row) ? m_tree->GetFirstChild(row) : wxTreeListItem();
    // With no child to enter, climbs from the row until some ancestor has a next sibling. After
    // the last leaf of one group this finds the following group; after the very last row nothing
    // is found and the outer loop ends.
    for (wxTreeListItem up = row; !next.IsOk() && up.IsOk() && up != m_tree->GetRootItem();
         up = m_tree->GetItemParent(up))
      next = m_tree->GetNextSibling(up);
    row = next;
  }
  return rows;
}

int CSymbolTableCtrl::GetVisibleRowIndex(wxTreeListItem item) const {
  const std::vector<wxTreeListItem> rows = VisibleRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == item)
      return static_cast<int>(i);
  return -1;
}

int CSymbolTableCtrl::GetCheckedCount() const {
  int count = 0;
  for (const wxTreeListItem &row : VisibleRows())
    if (const ItemRecord *record = GetRecord(row); record && record->checked)
      ++count;
  return count;
}

// An invalid item starts the search at the first row; otherwise rows are passed over up to and
// including the given one. If that row is no longer visible, nothing is found and the caller's
// loop ends.
wxTreeListItem CSymbolTableCtrl::GetNextCheckedItem(wxTreeListItem after) const {
  bool past = !after.IsOk();
  for (const wxTreeListItem &row : VisibleRows()) {
    if (past) {
      if (const ItemRecord *record = GetRecord(row); record && record->checked)
        return row;
    } else if (row == after) {
      past = true;
    }
  }
  return wxTreeListItem();
}

void CSymbolTableCtrl::ApplySelection() {
  // The tree's selection shows the checked rows; changing it reports back, which is ignored.
  m_applying = true;
  for (wxTreeListItem row = m_tree->GetFirstItem(); row.IsOk(); row = m_tree->GetNextItem(row)) {
    const ItemRecord *record = GetRecord(row);
    const bool checked = record && record->checked;
    // Only rows whose state differs are touched. The walk covers collapsed branches too, unlike
    // VisibleRows.
    if (checked != m_tree->IsSelected(row)) {
      if (checked)
        m_tree->Select(row);
      else
        m_tree->Unselect(row);
    }
  }
  m_applying = false;
}

void CSymbolTableCtrl::SetChecked(wxTreeListItem item, bool checked) {
  if (ItemRecord *record = GetRecord(item)) {
    record->checked = checked ? 1 : 0;
    ApplySelection();
  }
}

// Checks the visible rows between two rows and unchecks the other visible ones. The ends may come
// in either order, since each one flips the flag: with a on row 4 and b on row 2, row 2 switches
// it on and row 4 off.
void CSymbolTableCtrl::CheckRange(wxTreeListItem a, wxTreeListItem b) {
  bool inside = false;
  for (const wxTreeListItem &row : VisibleRows()) {
    if (row == a)
      inside = !inside;
    if (row == b)
      inside = !inside;
    ItemRecord *record = GetRecord(row);
    if (!record)
      continue;
    // The ends are named explicitly because the flag is already off again at the lower one, and a
    // range of a single row flips it twice.
    const bool inRange = inside || row == a || row == b;
    // A row with children inside the range keeps its state, so a range gathers leaves and not
    // their groups.
    if (inRange && m_tree->GetFirstChild(row).IsOk())
      continue;
    record->checked = inRange ? 1 : 0;
  }
  ApplySelection();
}

// Clears the flags from the start row through its later siblings and all their subtrees, collapsed
// ones included; an invalid start means the whole table. The kept row is only spared, not checked,
// and its children are cleared like the rest.
void CSymbolTableCtrl::UncheckAllExcept(wxTreeListItem keep, wxTreeListItem start) {
  // The lambda is handed to itself as an argument, since it cannot name itself in order to
  // recurse.
  const auto walk = [&](auto &&self, wxTreeListItem from) -> void {
    for (wxTreeListItem row = from; row.IsOk(); row = m_tree->GetNextSibling(row)) {
      if (row != keep)
        if (ItemRecord *record = GetRecord(row))
          record->checked = 0;
      if (const wxTreeListItem child = m_tree->GetFirstChild(row); child.IsOk())
        self(self, child);
    }
  };
  walk(walk, start.IsOk() ? start : FirstTopLevel());
  ApplySelection();
}

// Checks the direct children only and leaves all other flags alone, so it adds to what is checked
// already.
void CSymbolTableCtrl::CheckChildren(wxTreeListItem item) {
  if (!item.IsOk())
    return;
  for (wxTreeListItem child = m_tree->GetFirstChild(item); child.IsOk();
       child = m_tree->GetNextSibling(child))
    if (ItemRecord *record = GetRecord(child))
      record->checked = 1;
  ApplySelection();
}

void CSymbolTableCtrl::SetCheckedItemsText(wxTreeListItem first, int column, const CString &text) {
  for (wxTreeListItem row = first; row.IsOk(); row = m_tree->GetNextSibling(row)) {
    if (const ItemRecord *record = GetRecord(row);
        record && record->checked && column >= 0 &&
        column < static_cast<int>(record->cells.size())) {
      // SetItemText overwrites colours and read-only mark as well, so the cell's present ones are
      // handed back to it.
      const Cell cell = record->cells[column];
      SetItemText(row, text, column, cell.textColor, cell.backColor, cell.readOnly);
    }
    if (const wxTreeListItem child = m_tree->GetFirstChild(row); child.IsOk())
      SetCheckedItemsText(child, column, text);
  }
}

wxTreeListItem CSymbolTableCtrl::FirstTopLevel() const {
  return m_tree->GetFirstChild(m_tree->GetRootItem());
}

void CSymbolTableCtrl::UncheckAll() {
  UncheckAllExcept(wxTreeListItem(), wxTreeListItem());
}

// The row is checked after the rest is cleared, as the clearing leaves its flag unchanged. An
// invalid item ends with nothing checked.
void CSymbolTableCtrl::CheckOnly(wxTreeListItem item) {
  UncheckAllExcept(item, wxTreeListItem());
  SetChecked(item, true);
}

bool CSymbolTableCtrl::HitTest(wxPoint viewPoint, wxTreeListItem &item, int &column) const {
  wxDataViewItem hit;
  wxDataViewColumn *hitColumn = nullptr;
  m_tree->GetDataView()->HitTest(viewPoint, hit, hitColumn);
  item = ToItem(hit);
  // A point beside the columns counts as column 0, so the column alone does not tell whether a
  // cell was hit; the result does.
  column = hitColumn ? static_cast<int>(hitColumn->GetModelColumn()) : 0;
  return item.IsOk();
}

void CSymbolTableCtrl::Notify(int id, wxTreeListItem item, wxPoint screen, const CString &text) {
  wxWindow *parent = GetParent();
  if (!parent)
    return;
  CSymbolTableEvent event(QM_EVT_SYMBOL_TABLE, id, item, screen, text);
  event.SetEventObject(this);
  // The parent handles the event before this returns, so the caller's state must already be up to
  // date when it notifies.
  parent->GetEventHandler()->ProcessEvent(event);
}

bool CSymbolTableCtrl::OnLeftDown(wxPoint point, bool control, bool shift) {
  // While a cell is being edited, a press goes to EndEdit and has no other effect.
  if (m_editor) {
    EndEdit();
    return true;
  }
  wxTreeListItem item;
  // The hit is remembered for OnKeyDown, which extends ranges only if the last press was on a row.
  m_lastHitOnCell = HitTest(point, item, m_currentColumn);
  m_currentItem = item;
  if (!m_lastHitOnCell) {
    UncheckAll();
  } else if (m_multiSelect) {
    // A press without Shift sets the anchor of later ranges. With Shift the anchor stays where it
    // is, or starts at the first top-level row if there is none.
    if (!shift)
      m_anchorItem = item;
    else if (!m_anchorItem.IsOk())
      m_anchorItem = FirstTopLevel();
    // Ctrl and Shift together add the row's children, Ctrl alone toggles the row, and Shift takes
    // the children of a group or the range from the anchor to a leaf. A plain press leaves just
    // this row checked.
    if (control && shift) {
      CheckChildren(item);
    } else if (control) {
      const ItemRecord *record = GetRecord(item);
      SetChecked(item, !(record && record->checked));
    } else if (shift) {
      if (m_tree->GetFirstChild(item).IsOk()) {
        UncheckAll();
        CheckChildren(item);
      } else {
        CheckRange(m_anchorItem, item);
      }
    } else {
      CheckOnly(item);
    }
  } else {
    CheckOnly(item);
  }
  // Sent after the checks are updated, so the parent sees the new state. For a press on empty
  // space the item is invalid.
  Notify(kTableLeftDown, item, GetView()->ClientToScreen(point));
  // The tree may still open or fold the row; its own selection change is undone.
  return false;
}

bool CSymbolTableCtrl::OnRightDown(wxPoint point) {
  if (m_editor) {
    EndEdit();
    return true;
  }
  wxTreeListItem item;
  m_lastHitOnCell = HitTest(point, item, m_currentColumn);
  m_currentItem = item;
  if (m_lastHitOnCell) {
    // Several checked rows are left alone, so that a menu can act on all of them. With none the
    // row under the pointer is checked, and with exactly one the check moves to it.
    const int checked = GetCheckedCount();
    if (checked == 0) {
      if (!m_anchorItem.IsOk())
        m_anchorItem = item.IsOk() ? item : FirstTopLevel();
      SetChecked(item, true);
    } else if (checked == 1) {
      CheckOnly(item);
    }
  }
  Notify(kTableRightDown, item, GetView()->ClientToScreen(point));
  return true;
}

bool CSymbolTableCtrl::OnDoubleClick(wxPoint point) {
  wxTreeListItem item;
  int column = 0;
  if (!HitTest(point, item, column))
    return false;
  m_currentItem = item;
  m_currentColumn = column;
  const ItemRecord *record = GetRecord(item);
  // The cell's read-only mark counts only if the record's flag is 1. A double click on such a cell
  // folds or opens the row; elsewhere it starts editing, but only in the value column.
  const bool readOnly = record && record->flag == 1 &&
                        column < static_cast<int>(record->cells.size()) &&
                        record->cells[column].readOnly;
  if (readOnly) {
    if (m_tree->GetFirstChild(item).IsOk()) {
      if (m_tree->IsExpanded(item))
        m_tree->Collapse(item);
      else
        m_tree->Expand(item);
    }
  } else if (column == kValueColumn) {
    BeginEdit(item, column);
  }
  Notify(kTableDoubleClick, item, GetView()->ClientToScreen(point));
  return true;
}

bool CSymbolTableCtrl::OnWheel() {
  // The tree never scrolls with the wheel.
  EndEdit();
  return true;
}

bool CSymbolTableCtrl::OnKeyDown(int keyCode, bool shift) {
  const bool up = keyCode == WXK_UP;
  const std::vector<wxTreeListItem> rows = VisibleRows();
  int index = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == m_currentItem)
      index = static_cast<int>(i);
  // If the current row is not visible, Down starts at the first row and Up does nothing. At either
  // end the step leaves the list, for example from index 4 to 5 in five rows, and nothing changes,
  // yet the key still counts as used.
  const int next = index < 0 ? (rows.empty() ? -1 : 0) : index + (up ? -1 : 1);
  if (next < 0 || next >= static_cast<int>(rows.size()) || (index < 0 && up))
    return true;
  m_currentItem = rows[next];
  if (m_multiSelect && m_lastHitOnCell) {
    if (!shift)
      m_anchorItem = m_currentItem;
    else if (!m_anchorItem.IsOk())
      m_anchorItem = FirstTopLevel();
    if (shift && m_anchorItem != m_currentItem)
      CheckRange(m_anchorItem, m_currentItem);
    else
      CheckOnly(m_currentItem);
  } else {
    CheckOnly(m_currentItem);
  }
  m_tree->EnsureVisible(m_currentItem);
  return true;
}

void CSymbolTableCtrl::OnSelectionChanged(wxTreeListEvent &event) {
  // Put off until the tree has finished its own selection change, which the records then overrule.
  // Changes made by ApplySelection itself are passed over, or each would call for another round.
  if (!m_applying)
    CallAfter([this] { ApplySelection(); });
  event.Skip();
}

void CSymbolTableCtrl::OnExpansionChanged(wxTreeListEvent &event) {
  ApplySelection();
  event.Skip();
}

void CSymbolTableCtrl::BeginEdit(wxTreeListItem item, int column) {
  if (m_editor)
    CloseEditor();
  if (!GetRecord(item))
    return;
  // From here until CloseEditor, SetItemText reports changes to the parent.
  m_editing = true;
  m_currentItem = item;
  m_currentColumn = column;
  wxDataViewCtrl *view = m_tree->GetDataView();
  const wxRect cell = view->GetItemRect(wxDataViewItem(item.GetID()), view->GetColumn(column));
  // The rectangle is relative to the tree's view, but the editor is a child of this panel, so the
  // position is converted by way of the screen.
  const wxPoint at = ScreenToClient(GetView()->ClientToScreen(cell.GetPosition()));
  m_editOriginal = ToWx(GetCellText(item, column));
  m_editor =
      new wxTextCtrl(this, kEditorId, m_editOriginal, at, cell.GetSize(), wxTE_PROCESS_ENTER);
  m_editor->Raise();
  m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { EndEdit(); });
  // Escape is caught at this early stage, before a surrounding dialog can take it as its own
  // cancel key.
  m_editor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &key) {
    if (key.GetKeyCode() == WXK_ESCAPE)
      CancelEdit();
    else
      key.Skip();
  });
  m_editor->SetFocus();
  m_editor->SelectAll();
}

void CSymbolTableCtrl::CloseEditor() {
  // The editor may be running its own handler: it goes once that is over.
  wxTextCtrl *editor = m_editor;
  // Cleared before the focus moves and the window is hidden, so that events raised by those steps
  // find no open editor.
  m_editor = nullptr;
  m_editing = false;
  m_currentItem = wxTreeListItem();
  m_currentColumn = 0;
  GetView()->SetFocus();
  editor->Hide();
  // The local pointer is captured because m_editor may belong to a newer editor by the time this
  // runs.
  CallAfter([editor] { editor->Destroy(); });
}

// Stores the text and closes the editor, but only while exactly one visible row is checked;
// otherwise it does nothing. The text must be stored first, since CloseEditor resets the current
// row and column and ends the editing state that makes SetItemText tell the parent.
void CSymbolTableCtrl::EndEdit() {
  if (!m_editor || GetCheckedCount() != 1)
    return;
  const CString text = FromWx(m_editor->GetValue());
  if (const ItemRecord *record = GetRecord(m_currentItem);
      record && m_currentColumn < static_cast<int>(record->cells.size())) {
    const Cell cell = record->cells[m_currentColumn];
    SetItemText(m_currentItem, text, m_currentColumn, cell.textColor, cell.backColor,
                cell.readOnly);
  }
  CloseEditor();
}

// Drops the typed text. Nothing was written to the cell while typing, so there is nothing to
// restore.
void CSymbolTableCtrl::CancelEdit() {
  if (m_editor)
    CloseEditor();
}
