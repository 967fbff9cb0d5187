/*
 * Keeps watch windows in the instructor database under a category and a name, and brings them
 * back. A save writes one watcher_list row with the window position and one watcher row per
 * watched variable, and loading turns the variable rows back into window entries. The list dialog
 * reads the categories and their watchers into a tree and a parallel map, and finds the watcher to
 * open in that map by the tree texts. Database work runs inside WithInstructorDatabase, and when
 * that returns false the save, create and delete handlers stop before they change their own state.
 */
#include "tutorbay/SavedWatchers.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tutorbay {

namespace {

constexpr int kCategoryCombo = 1071;
constexpr int kNameEdit = 1060;
constexpr int kTree = 1139;
constexpr int kLoadButton = 10001;
constexpr int kCreateCategoryButton = 1140;
constexpr int kDeleteButton = 10005;

// Must run inside WithInstructorDatabase, as its callers do. The query has no ORDER BY, so the
// names come in whatever order the database returns them.
std::vector<CString> StoredCategories() {
  std::vector<CString> categories;
  const qm::SqliteTable rows = RunInstructorQuery(u"select * from watcher_category_list");
  for (int r = 0; r < rows.RowCount(); ++r)
    categories.push_back(rows.GetText(r, 0));
  return categories;
}

} // namespace

// Skipped empty parts shift the later numbers left: "10,,30,40" gives left 10, top 30, right 40
// and bottom 0. Tokenize reports the end by setting position to -1, and the index test keeps a
// fifth number from being written past the array.
WatchRect ParseWindowPosition(const CString &text) {
  int values[4] = {0, 0, 0, 0};
  int index = 0;
  CString copy = text;
  int position = 0;
  for (CString token = copy.Tokenize(u",", position); position != -1 && index < 4;
       token = copy.Tokenize(u",", position))
    values[index++] = static_cast<int>(ReadInteger(token));
  return WatchRect{values[0], values[1], values[2], values[3]};
}

// The order left, top, right, bottom has to match the order in which ParseWindowPosition fills the
// rectangle, since this text is what it reads back.
CString WindowPositionText(const WatchRect &rect) {
  CString text;
  text.Format(u"%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

// A loaded watcher updates its existing row, while a new one needs a name first and is inserted.
// The statements are collected before the database is opened, so no dialog is shown while it is in
// use.
void CDlgWatcher::OnSaveWatcher(wxCommandEvent &) {
  CString category = m_category;
  CString name = m_name;
  const CString position = WindowPositionText(m_rect);
  InstructorStatement header;
  if (m_loaded) {
    if (qm::MessageBox(u"watcher의 이름을 변경 하시겠습니까?", CString(), qm::MB_YESNO) ==
        qm::IDYES) {
      // Cancelling this dialog does not cancel the save: category and name keep their current
      // values, and the update below writes them back with the new position.
      CDlgSaveWatcher dialog(this, CString(), CString());
      if (dialog.ShowModal() == wxID_OK) {
        category = dialog.Category();
        name = dialog.Name();
      }
      // The first three parameters are the new values and the last two the old key. The members
      // must therefore keep the old names until the statements have run.
      header = {u"UPDATE watcher_list SET category = ?, watcher_name = ?, windowpos = ? WHERE "
                u"category = ? AND watcher_name = ?",
                {category, name, position, m_category, m_name}};
    } else {
      // Without a rename the row keeps its key and only the position changes.
      header = {u"UPDATE watcher_list SET windowpos = ? WHERE category = ? AND watcher_name = ?",
                {position, m_category, m_name}};
    }
  } else {
    // A new watcher has no row to fall back on, so cancelling here ends the save before anything
    // is written.
    CDlgSaveWatcher dialog(this, CString(), CString());
    if (dialog.ShowModal() != wxID_OK) {
      qm::MessageBox(u"저장 취소되었습니다.");
      return;
    }
    category = dialog.Category();
    name = dialog.Name();
    header = {u"INSERT INTO watcher_list (category, watcher_name, windowpos) VALUES (?, ?, ?)",
              {category, name, position}};
  }
  std::vector<InstructorStatement> statements = {header};
  if (!m_records.empty()) {
    // The delete uses the old key and the inserts use the new one, so a rename moves the variable
    // rows along with the header row. Deleting first also drops variables that were removed from
    // the window and avoids duplicates.
    statements.push_back(
        {u"DELETE FROM watcher WHERE category = ? AND watcher_name = ?", {m_category, m_name}});
    // The map key is what gets stored as variable_id, and LoadWatcher passes it to
    // AddVariableByName.
    for (const auto &[key, record] : m_records)
      statements.push_back(
          {u"INSERT INTO watcher (category, watcher_name, variable_id) VALUES (?, ?, ?)",
           {category, name, key}});
  }
  // The header row and the variable rows go through one call. If it fails, the members below stay
  // as they were and the window still stands for its earlier state.
  if (!WithInstructorDatabase([&] { RunInstructorStatements(statements); }))
    return;
  // The window is now the saved watcher: its next save updates that row.
  m_category = category;
  SetWatcherName(name);
  m_loaded = true;
  if (!m_records.empty())
    qm::MessageBox(u"저장되었습니다.");
}

// Takes over the identity of the stored watcher first, so that the next OnSaveWatcher updates its
// row instead of asking for a name and inserting another.
void CDlgWatcher::LoadWatcher(const CString &category, const CString &name) {
  m_category = category;
  m_name = name;
  m_loaded = true;
  qm::SqliteTable rows;
  WithInstructorDatabase([&] {
    rows = RunInstructorQuery(
        u"SELECT * FROM watcher WHERE category = ? AND watcher_name = ? ORDER BY rowid",
        {category, name});
  });
  // Column 2 is taken as the variable id, and rows with an empty one are skipped. Variables are
  // added in rowid order.
  for (int r = 0; r < rows.RowCount(); ++r)
    if (const CString key = rows.GetText(r, 2); !key.IsEmpty())
      AddVariableByName(key);
  SetTitle(ToWx(name));
  Layout();
}

// The category list has to be filled before the preset can be searched for, so the selection is
// made at the end.
CDlgSaveWatcher::CDlgSaveWatcher(wxWindow *parent, const CString &presetName,
                                 const CString &presetCategory)
    : wxDialog(parent, 1041, "Modify watcher") {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *grid = new wxFlexGridSizer(2, 4, 4);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Category"), 0, wxALIGN_CENTER_VERTICAL);
  m_combo = new wxComboBox(this, kCategoryCombo, wxString(), wxDefaultPosition, wxSize(200, -1), 0,
                           nullptr, wxCB_DROPDOWN);
  grid->Add(m_combo, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
  m_edit = new wxTextCtrl(this, kNameEdit, ToWx(presetName));
  grid->Add(m_edit, 1, wxEXPAND);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 6);
  sizer->Add(OkCancelRow(this, wxString::FromUTF8("확인"), wxString::FromUTF8("취소")), 0,
             wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  WithInstructorDatabase([&] {
    for (const CString &category : StoredCategories())
      m_combo->Append(ToWx(category));
  });
  // The combo's own prefix search, from after the first entry and wrapping.
  int found = wxNOT_FOUND;
  const unsigned count = m_combo->GetCount();
  const wxString prefix = ToWx(presetCategory).Lower();
  for (unsigned step = 1; step <= count && found == wxNOT_FOUND; ++step) {
    // With three entries, steps 1, 2 and 3 test items 1, 2 and 0, so the first entry comes last.
    // With no entries the loop does not run, which also keeps the modulo from dividing by zero.
    const unsigned item = step % count;
    if (m_combo->GetString(item).Lower().StartsWith(prefix))
      found = static_cast<int>(item);
  }
  // A preset that matches no entry falls back to the first one; an empty list gets no selection at
  // all.
  if (count)
    m_combo->SetSelection(found == wxNOT_FOUND ? 0 : found);
  Bind(wxEVT_BUTTON, &CDlgSaveWatcher::OnOk, this, wxID_OK);
}

// Copies the inputs into members so that the caller can read Name() and Category() after ShowModal
// returns.
void CDlgSaveWatcher::OnOk(wxCommandEvent &) {
  m_name = FromWx(m_edit->GetValue());
  // Only a listed category counts: typed text that names none keeps the selected entry.
  const int selection = m_combo->GetSelection();
  // The true argument makes the match case-sensitive, so "pumps" does not name a listed "Pumps".
  const int typed = m_combo->FindString(m_combo->GetValue(), true);
  const int item = typed != wxNOT_FOUND ? typed : selection;
  // With neither a match nor a selection the category is empty, and GetString is not called with
  // an invalid index.
  m_category = item == wxNOT_FOUND ? CString() : FromWx(m_combo->GetString(item));
  // EndModal is valid only for a dialog shown with ShowModal, hence the test.
  if (IsModal())
    EndModal(wxID_OK);
}

CDlgWatcherList::CDlgWatcherList(wxWindow *parent)
    : wxDialog(parent, 10015, "Watcher List", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  StackOverProgram(this);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Watcher List"), 0, wxALL, 4);
  m_tree = new wxTreeCtrl(this, kTree, wxDefaultPosition, wxSize(280, 260),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
  // The root is hidden but still the parent of every category item. The handlers tell the two
  // levels apart by it: an item whose parent is the root is a category, a deeper one is a watcher.
  m_tree->AddRoot(wxString());
  sizer->Add(m_tree, 1, wxEXPAND | wxALL, 4);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  const std::pair<int, const char *> labels[] = {{kLoadButton, "Load Watcher"},
                                                 {kCreateCategoryButton, "Create Category"},
                                                 {kDeleteButton, "Delete"},
                                                 {wxID_CANCEL, "Cancel"}};
  for (const auto &[id, label] : labels)
    buttons->Add(new wxButton(this, id, label), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  Bind(wxEVT_BUTTON, &CDlgWatcherList::OnLoadWatcher, this, kLoadButton);
  Bind(wxEVT_BUTTON, &CDlgWatcherList::OnCreateCategory, this, kCreateCategoryButton);
  Bind(wxEVT_BUTTON, &CDlgWatcherList::OnDelete, this, kDeleteButton);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OnClose(); }, wxID_CANCEL);
  // The handler does not skip the event, so the default close handling does not run and the window
  // is only hidden by OnClose.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { OnClose(); });
  LoadWatcherTree();
}

// Works in two passes, categories first and then the watchers of each. It appends without
// clearing, so it expects the empty tree and map that the constructor gives it.
void CDlgWatcherList::LoadWatcherTree() {
  SetTitle("Watcher List");
  WithInstructorDatabase([&] {
    for (const CString &category : StoredCategories()) {
      const wxTreeItemId item = m_tree->AppendItem(m_tree->GetRootItem(), ToWx(category));
      // For names that NameOrder treats as equal, emplace keeps the first node, so the watchers
      // are hung under the first tree item.
      m_categories.emplace(category, WatcherCategoryNode{category, item, {}});
    }
    for (auto &[category, node] : m_categories) {
      const qm::SqliteTable rows = RunInstructorQuery(
          u"SELECT * FROM watcher_list WHERE category = ? ORDER BY rowid", {category});
      for (int r = 0; r < rows.RowCount(); ++r) {
        const CString name = rows.GetText(r, 1);
        m_tree->AppendItem(node.item, ToWx(name));
        // The map key is the same text as the tree label, which lets OnLoadWatcher find the node
        // from the selected item.
        node.watchers.emplace(name,
                              SavedWatcherNode{name, ParseWindowPosition(rows.GetText(r, 2))});
      }
    }
  });
}

// Acts only on a watcher item; with no selection or a category selected it does nothing. The
// position comes from the map as it was read when the list was built, not from a new query.
void CDlgWatcherList::OnLoadWatcher(wxCommandEvent &) {
  const wxTreeItemId item = m_tree->GetSelection();
  if (!item.IsOk())
    return;
  const wxTreeItemId parent = m_tree->GetItemParent(item);
  if (!parent.IsOk() || parent == m_tree->GetRootItem())
    return;
  const auto category = m_categories.find(FromWx(m_tree->GetItemText(parent)));
  if (category == m_categories.end())
    return;
  const auto watcher = category->second.watchers.find(FromWx(m_tree->GetItemText(item)));
  if (watcher == category->second.watchers.end())
    return;
  OpenSavedWatcher(category->first, watcher->first, watcher->second.rect);
}

// Asks again only while the entered name is taken and the user agrees to retry. The stored names
// are read afresh in each round, so the test does not depend on what the tree shows.
void CDlgWatcherList::OnCreateCategory(wxCommandEvent &) {
  for (;;) {
    DlgAddWindow prompt(this, CString());
    if (prompt.ShowModal() != wxID_OK)
      return;
    const CString name = prompt.EnteredName();
    std::vector<CString> categories;
    if (!WithInstructorDatabase([&] { categories = StoredCategories(); }))
      return;
    if (std::find(categories.begin(), categories.end(), name) == categories.end()) {
      if (WithInstructorDatabase([&] {
            RunInstructorQuery(u"INSERT INTO watcher_category_list (category) VALUES (?)", {name});
          }))
        m_tree->AppendItem(m_tree->GetRootItem(), ToWx(name));
      // One insert attempt ends the loop, whether or not it succeeded; the tree gets the new item
      // only on success.
      return;
    }
    if (qm::MessageBox(u"존재하는 카테고리 이름입니다. 다시 입력 해주세요.", CString(),
                       qm::MB_OKCANCEL) != qm::IDOK)
      return;
  }
}

// The depth of the selected item decides whether one watcher or a whole category goes. In both
// cases the rows are deleted first, and the open windows, map and tree follow only if that worked,
// so a failure leaves the list as it was.
void CDlgWatcherList::OnDelete(wxCommandEvent &) {
  const wxTreeItemId item = m_tree->GetSelection();
  if (!item.IsOk())
    return;
  const wxTreeItemId parent = m_tree->GetItemParent(item);
  const CString text = FromWx(m_tree->GetItemText(item));
  if (parent.IsOk() && parent != m_tree->GetRootItem()) {
    if (qm::MessageBox(u"선택한 Watcher를 삭제하시겠습니까?", CString(),
                       qm::MB_OKCANCEL | qm::MB_ICONWARNING) != qm::IDOK)
      return;
    const CString category = FromWx(m_tree->GetItemText(parent));
    // A watcher is spread over two tables, so its header row and its variable rows are deleted
    // together.
    if (!WithInstructorDatabase([&] {
          RunInstructorStatements(
              {{u"DELETE FROM watcher_list WHERE category = ? AND watcher_name = ?",
                {category, text}},
               {u"DELETE FROM watcher WHERE category = ? AND watcher_name = ?", {category, text}}});
        }))
      return;
    CloseWatcherByName(text);
    if (const auto found = m_categories.find(category); found != m_categories.end())
      found->second.watchers.erase(text);
    m_tree->Delete(item);
    return;
  }
  if (qm::MessageBox(u"선택한 카테고리를 삭제하시겠습니까?\n(포함된 Watcher가 모두 지워집니다.)",
                     CString(), qm::MB_OKCANCEL | qm::MB_ICONWARNING) != qm::IDOK)
    return;
  // The default category is refused after the confirmation but before any statement runs, so its
  // rows stay.
  if (text == u"default") {
    qm::MessageBox(u"default 카테고리는 지울 수 없습니다.");
    return;
  }
  // Removes the category, its watchers and their variables, one table each.
  if (!WithInstructorDatabase([&] {
        RunInstructorStatements({{u"DELETE FROM watcher_category_list WHERE category = ?", {text}},
                                 {u"DELETE FROM watcher_list WHERE category = ?", {text}},
                                 {u"DELETE FROM watcher WHERE category = ?", {text}}});
      }))
    return;
  if (const auto found = m_categories.find(text); found != m_categories.end()) {
    // The windows are closed by the names in the map, so the map may be cleared only after this
    // loop.
    for (const auto &[name, watcher] : found->second.watchers)
      CloseWatcherByName(name);
    found->second.watchers.clear();
  }
  m_tree->Delete(item);
}

// Hides the dialog without destroying it and then tells the host, which gets no pointer with the
// message.
void CDlgWatcherList::OnClose() {
  Hide();
  SendInstructorMessage(Registry().host, kWatcherListClosed, nullptr);
}

} // namespace tutorbay
