/*
 * Shows scenario categories and their scenarios as a two-level tree and lets the user create,
 * delete and open them, with two small modal dialogs asking for the names. The category map is the
 * model and the tree mirrors it by item text, so a selection is turned back into names and looked
 * up in the map. Adding and deleting go to the database first, and a refused statement leaves map
 * and tree as they were. Command windows are registered by key when opened; one that wants to
 * close sends a message and is destroyed here. Nothing is listed until LoadScenarios has run.
 */
#include "tutorbay/ScenarioListWindow.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ScenarioWindow.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace tutorbay {

namespace {

// These ids tie the controls to their handlers, and the create dialogs also find their fields by
// them through FindWindow, so an id must stay with the control type its cast expects.
constexpr int kTree = 10046;
constexpr int kDescription = 1059;
constexpr int kOpenButton = 1119;
constexpr int kCreateCategoryButton = 10036;
constexpr int kCreateScenarioButton = 1118;
constexpr int kDeleteButton = 10044;
constexpr int kModifyButton = 10037;
constexpr int kExportButton = 1120;
constexpr int kImportButton = 1121;
constexpr int kCategoryNameEdit = 1122;
constexpr int kScenarioCategoryCombo = 1125;
constexpr int kScenarioNameEdit = 1124;
constexpr int kScenarioDescriptionEdit = 1126;

// Scans only the direct children of parent and returns the first with exactly this text. Without a
// match the returned id is invalid, so callers test IsOk before using it.
wxTreeItemId ChildNamed(const wxTreeCtrl *tree, wxTreeItemId parent, const wxString &text) {
  wxTreeItemIdValue cookie;
  // The cookie holds the position of the enumeration, so both calls need the same cookie and the
  // same parent.
  for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
       item = tree->GetNextChild(parent, cookie))
    if (tree->GetItemText(item) == text)
      return item;
  return wxTreeItemId();
}

} // namespace

// Category "plant" and name "start-up" give "plant.start-up". Opening and closing a window must
// both build the key here, or the lookup in m_windows misses.
CString ScenarioKey(const CString &category, const CString &name) {
  CString key;
  key.Format(u"%s.%s", category, name);
  return key;
}

// Builds the controls, then binds the handlers. The tree gets just its root here.
CDlgScenarioList::CDlgScenarioList(wxWindow *parent)
    : wxDialog(parent, 10017, "Scenario List", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  StackOverProgram(this);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Scenario List"), 0, wxALL, 4);
  // The root is hidden but real: categories are its children and scenarios its grandchildren, and
  // SelectedScenario tells the two apart by that depth. Single selection is what makes
  // GetSelection usable.
  m_tree = new wxTreeCtrl(this, kTree, wxDefaultPosition, wxSize(320, 260),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
  m_tree->AddRoot(wxString());
  sizer->Add(m_tree, 1, wxEXPAND | wxALL, 4);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxLEFT | wxRIGHT, 4);
  m_description = new wxTextCtrl(this, kDescription);
  sizer->Add(m_description, 0, wxEXPAND | wxALL, 4);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  // Close carries wxID_CANCEL, so the Escape key takes the same path as the button and ends in the
  // Hide bound below.
  const std::pair<int, const char *> labels[] = {{kOpenButton, "Scenario Info"},
                                                 {kCreateCategoryButton, "Create Category"},
                                                 {kCreateScenarioButton, "Create Scenario"},
                                                 {kDeleteButton, "Delete"},
                                                 {wxID_CANCEL, "Close"}};
  for (const auto &[id, label] : labels)
    buttons->Add(new wxButton(this, id, label), 0, wxALL, 4);
  // Kept in the layout but never shown: no command of the list uses them.
  for (const auto &[id, label] : {std::pair<int, const char *>{kModifyButton, "Modify"},
                                  {kExportButton, "Export File"},
                                  {kImportButton, "Import File"}})
    buttons->Add(new wxButton(this, id, label), 0, wxALL, 4)->Show(false);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { OpenScenarioWindow(); }, kOpenButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioList::OnCreateCategory, this, kCreateCategoryButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioList::OnCreateScenario, this, kCreateScenarioButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioList::OnDelete, this, kDeleteButton);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { Hide(); }, wxID_CANCEL);
  // Selecting an item fills in the description; activating it, by double click or Enter, does the
  // same as the Scenario Info button.
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CDlgScenarioList::OnTreeClick, this);
  m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent &) { OpenScenarioWindow(); });
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgScenarioList::OnScenarioWindowClosed, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgScenarioList::OnClose, this);
}

CDlgScenarioList::~CDlgScenarioList() {
  // The runner walks scenarios of this window's command windows: it ends first.
  m_runner.Stop();
}

// The read fills a local map, and the result of the database call is not checked: if the read
// fails before the assignment, the local is still empty and replaces the old records, so the tree
// never shows stale ones.
void CDlgScenarioList::LoadScenarios() {
  ScenarioCategories categories;
  WithInstructorDatabase([&] { categories = ReadScenarios(); });
  m_categories = std::move(categories);
  BuildScenarioTree();
}

// Rebuilds the items under the kept root in the order of the maps. Items added later by
// AddCategory and AddScenario go to the end of their level until the next rebuild.
void CDlgScenarioList::BuildScenarioTree() {
  const wxTreeItemId root = m_tree->GetRootItem();
  m_tree->DeleteChildren(root);
  for (const auto &[categoryName, category] : m_categories) {
    const wxTreeItemId item = m_tree->AppendItem(root, ToWx(categoryName));
    for (const auto &[name, scenario] : category.scenarios)
      m_tree->AppendItem(item, ToWx(name));
  }
}

// The two reasons for false are not told apart here; the create dialog finds out by asking
// Categories() for the name afterwards.
bool CDlgScenarioList::AddCategory(const CString &name) {
  if (m_categories.count(name))
    return false;
  // The row is inserted before the map and the tree change, so a refusal needs no undoing.
  if (!WithInstructorDatabase([&] {
        RunInstructorQuery(u"INSERT INTO scenario_category_list (category) VALUES (?)", {name});
      }))
    return false;
  m_categories.emplace(name, ScenarioCategory{name, {}});
  m_tree->AppendItem(m_tree->GetRootItem(), ToWx(name));
  Refresh();
  return true;
}

// Names need to be unique within their category only: two categories may each hold a "start-up".
bool CDlgScenarioList::AddScenario(const Scenario &scenario) {
  const auto category = m_categories.find(scenario.category);
  if (category == m_categories.end() || category->second.scenarios.count(scenario.name))
    return false;
  if (!WithInstructorDatabase([&] {
        RunInstructorQuery(
            u"INSERT INTO scenario_list (category, name, description) VALUES (?, ?, ?)",
            {scenario.category, scenario.name, scenario.description});
      }))
    return false;
  // Just the three fields written to the database are taken over. Commands in the given scenario
  // are dropped, so the record in memory matches the stored row.
  Scenario stored;
  stored.category = scenario.category;
  stored.name = scenario.name;
  stored.description = scenario.description;
  category->second.scenarios.emplace(scenario.name, std::move(stored));
  const wxTreeItemId item = ChildNamed(m_tree, m_tree->GetRootItem(), ToWx(scenario.category));
  if (item.IsOk())
    m_tree->AppendItem(item, ToWx(scenario.name));
  Refresh();
  return true;
}

bool CDlgScenarioList::HasScenario(const CString &category, const CString &name) const {
  const auto found = m_categories.find(category);
  return found != m_categories.end() && found->second.scenarios.count(name);
}

// Finds the record by the category and name inside the given scenario, so it cannot rename or move
// one. It changes memory only: neither the database nor the tree is touched.
bool CDlgScenarioList::UpdateScenario(const Scenario &scenario) {
  const auto category = m_categories.find(scenario.category);
  if (category == m_categories.end())
    return false;
  const auto found = category->second.scenarios.find(scenario.name);
  if (found == category->second.scenarios.end())
    return false;
  found->second = scenario;
  return true;
}

CDlgScenarioInfo *CDlgScenarioList::ScenarioWindow(const CString &key) const {
  const auto found = m_windows.find(key);
  return found == m_windows.end() ? nullptr : found->second;
}

// Reads the names back from the item texts. On false the two output strings are left untouched.
bool CDlgScenarioList::SelectedScenario(CString &category, CString &name) const {
  const wxTreeItemId item = m_tree->GetSelection();
  if (!item.IsOk())
    return false;
  const wxTreeItemId parent = m_tree->GetItemParent(item);
  // An item directly under the root is a category, so it does not count as a scenario.
  if (!parent.IsOk() || parent == m_tree->GetRootItem())
    return false;
  category = FromWx(m_tree->GetItemText(parent));
  name = FromWx(m_tree->GetItemText(item));
  return true;
}

// Goes from the selected texts to the record and quietly does nothing when a step finds no match,
// for example when a category is activated.
void CDlgScenarioList::OpenScenarioWindow() {
  CString category, name;
  if (!SelectedScenario(category, name))
    return;
  const auto found = m_categories.find(category);
  if (found == m_categories.end())
    return;
  const auto scenario = found->second.scenarios.find(name);
  if (scenario == found->second.scenarios.end())
    return;
  const CString key = ScenarioKey(category, name);
  // One window per key. The emplace below would not replace an existing entry, so a second window
  // would stay unregistered and could not be closed through the map.
  if (m_windows.count(key))
    return;
  auto *window = new CDlgScenarioInfo(this, scenario->second);
  window->Show();
  m_windows.emplace(key, window);
}

// Selecting a category leaves the description of the last scenario in the field.
void CDlgScenarioList::OnTreeClick(wxTreeEvent &) {
  CString category, name;
  if (SelectedScenario(category, name)) {
    const auto found = m_categories.find(category);
    if (found != m_categories.end()) {
      const auto scenario = found->second.scenarios.find(name);
      // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
      // typing.
      if (scenario != found->second.scenarios.end())
        m_description->ChangeValue(ToWx(scenario->second.description));
    }
  }
  Refresh();
}

// Takes the window out of the map, then closes its editors and destroys it. A key without a window
// is ignored, so DeleteScenario can call this without checking.
void CDlgScenarioList::CloseScenarioWindow(const CString &key) {
  const auto found = m_windows.find(key);
  if (found == m_windows.end())
    return;
  CDlgScenarioInfo *window = found->second;
  // The key may refer to the very entry erased here, as it does when OnScenarioWindowClosed passes
  // it, so it must not be read after this line. The window pointer was copied out for the same
  // reason.
  m_windows.erase(found);
  window->CloseCommandEditors();
  window->Destroy();
}

void CDlgScenarioList::CloseScenarioWindows() {
  std::map<CString, CDlgScenarioInfo *, NameOrder> windows;
  // The map is emptied before the first window closes: whatever runs during the closing finds no
  // registered window and cannot disturb this loop.
  windows.swap(m_windows);
  for (const auto &[key, window] : windows) {
    window->CloseCommandEditors();
    window->Destroy();
  }
}

// The dialog calls AddCategory on this window itself, so its result needs no handling here.
void CDlgScenarioList::OnCreateCategory(wxCommandEvent &) {
  CDlgScenarioCategoryCreate dialog(this);
  dialog.ShowModal();
}

void CDlgScenarioList::OnCreateScenario(wxCommandEvent &) {
  CDlgScenarioCreate dialog(this);
  dialog.ShowModal();
}

// Removes the scenario row and its command rows, then the open window, the record and the tree
// item. If the database refuses, all of these stay.
void CDlgScenarioList::DeleteScenario(const CString &category, const CString &name) {
  if (!WithInstructorDatabase([&] {
        RunInstructorStatements(
            {{u"DELETE FROM scenario_list WHERE category = ? AND name = ?", {category, name}},
             {u"DELETE FROM command_list WHERE category = ? AND scenario = ?", {category, name}}});
      }))
    return;
  CloseScenarioWindow(ScenarioKey(category, name));
  const auto found = m_categories.find(category);
  if (found != m_categories.end())
    found->second.scenarios.erase(name);
  // The item is searched below its own category, because another category may hold a scenario of
  // the same name.
  const wxTreeItemId parent = ChildNamed(m_tree, m_tree->GetRootItem(), ToWx(category));
  if (parent.IsOk()) {
    const wxTreeItemId item = ChildNamed(m_tree, parent, ToWx(name));
    if (item.IsOk())
      m_tree->Delete(item);
  }
}

// Command rows are matched by category alone, which covers the scenarios of that category without
// naming them.
void CDlgScenarioList::DeleteCategory(const CString &category) {
  if (!WithInstructorDatabase([&] {
        RunInstructorStatements(
            {{u"DELETE FROM scenario_category_list WHERE category = ?", {category}},
             {u"DELETE FROM scenario_list WHERE category = ?", {category}},
             {u"DELETE FROM command_list WHERE category = ?", {category}}});
      }))
    return;
  m_categories.erase(category);
  // Deleting the category item takes its scenario items with it, just as erasing the map entry
  // took their records.
  const wxTreeItemId item = ChildNamed(m_tree, m_tree->GetRootItem(), ToWx(category));
  if (item.IsOk())
    m_tree->Delete(item);
}

// Deletes the selected scenario or the selected category after a confirmation; answering anything
// but OK changes nothing.
void CDlgScenarioList::OnDelete(wxCommandEvent &) {
  const wxTreeItemId item = m_tree->GetSelection();
  if (!item.IsOk())
    return;
  CString category, name;
  if (SelectedScenario(category, name)) {
    if (qm::MessageBox(u"선택한 시나리오를 삭제하시겠습니까?\n(시나리오의 내용이 모두 지워집니다.)",
                       CString(), qm::MB_OKCANCEL | qm::MB_ICONWARNING) == qm::IDOK)
      DeleteScenario(category, name);
    // Returns even when the user declined. Falling through would offer to delete a category named
    // by the scenario's text.
    return;
  }
  if (qm::MessageBox(
          u"선택한 카테고리를 삭제하시겠습니까?\n(카테고리내의 시나리오가 모두 지워집니다.)",
          CString(), qm::MB_OKCANCEL | qm::MB_ICONWARNING) == qm::IDOK)
    DeleteCategory(FromWx(m_tree->GetItemText(item)));
}

// Other messages arrive with the same event type, so the id is checked and foreign ones are
// skipped on to further handlers.
void CDlgScenarioList::OnScenarioWindowClosed(wxCommandEvent &event) {
  if (event.GetId() != kScenarioWindowClosed) {
    event.Skip();
    return;
  }
  // The pointer is just compared with the registered windows until a match is found, so a late
  // message from a window already removed has no effect.
  auto *window = static_cast<CDlgScenarioInfo *>(event.GetClientData());
  for (const auto &[key, open] : m_windows) {
    if (open == window) {
      // This erases the entry the loop stands on, so the loop must be left at once.
      CloseScenarioWindow(key);
      return;
    }
  }
}

// The window is hidden, not destroyed, so the records, the registered command windows and the
// runner remain for the next time it is shown.
void CDlgScenarioList::OnClose(wxCloseEvent &) {
  Hide();
}

CDlgScenarioCategoryCreate::CDlgScenarioCategoryCreate(CDlgScenarioList *owner)
    : wxDialog(owner, 10023, "Create Category"), m_owner(owner) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  row->Add(new wxTextCtrl(this, kCategoryNameEdit, wxString(), wxDefaultPosition, wxSize(220, -1)),
           1, wxEXPAND | wxALL, 4);
  sizer->Add(row, 1, wxEXPAND | wxALL, 4);
  sizer->Add(OkCancelRow(this, "Create", "Cancel"), 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  // The handler does not skip the event, so the standard OK handling does not close the dialog.
  // After a refusal it stays open for another name.
  Bind(wxEVT_BUTTON, &CDlgScenarioCategoryCreate::OnCreate, this, wxID_OK);
}

void CDlgScenarioCategoryCreate::OnCreate(wxCommandEvent &) {
  const CString name = FromWx(static_cast<wxTextCtrl *>(FindWindow(kCategoryNameEdit))->GetValue());
  if (m_owner->AddCategory(name)) {
    // EndModal is valid only while the dialog is shown by ShowModal.
    if (IsModal())
      EndModal(wxID_OK);
    return;
  }
  // A refused database row has been shown already; only a clash is named here.
  if (m_owner->Categories().count(name))
    qm::MessageBox(u"같은 이름의 카테고리가 존재합니다.");
}

CDlgScenarioCreate::CDlgScenarioCreate(CDlgScenarioList *owner)
    : wxDialog(owner, 10024, "Create Scenario"), m_owner(owner) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *grid = new wxFlexGridSizer(2, 4, 4);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Category"), 0, wxALIGN_CENTER_VERTICAL);
  // The combo box is not read-only, so a category that does not exist can be typed; AddScenario
  // refuses it.
  auto *combo = new wxComboBox(this, kScenarioCategoryCombo, wxString(), wxDefaultPosition,
                               wxSize(220, -1), 0, nullptr, wxCB_DROPDOWN);
  grid->Add(combo, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, kScenarioNameEdit), 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, kScenarioDescriptionEdit), 1, wxEXPAND);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 6);
  sizer->Add(OkCancelRow(this, "Create", "Cancel"), 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  for (const auto &[name, category] : owner->Categories())
    combo->Append(ToWx(name));
  // Preselects the first category. With no categories the field stays blank.
  if (combo->GetCount())
    combo->SetSelection(0);
  Bind(wxEVT_BUTTON, &CDlgScenarioCreate::OnCreate, this, wxID_OK);
}

void CDlgScenarioCreate::OnCreate(wxCommandEvent &) {
  Scenario scenario;
  scenario.category =
      FromWx(static_cast<wxComboBox *>(FindWindow(kScenarioCategoryCombo))->GetValue());
  scenario.name = FromWx(static_cast<wxTextCtrl *>(FindWindow(kScenarioNameEdit))->GetValue());
  scenario.description =
      FromWx(static_cast<wxTextCtrl *>(FindWindow(kScenarioDescriptionEdit))->GetValue());
  if (m_owner->AddScenario(scenario)) {
    if (IsModal())
      EndModal(wxID_OK);
    return;
  }
  // AddScenario gives no reason for false, so it is worked out again: a missing category or a name
  // clash is told here, and otherwise the database refused the row, which has been shown already.
  if (!m_owner->Categories().count(scenario.category) ||
      m_owner->HasScenario(scenario.category, scenario.name))
    qm::MessageBox(u"카테고리가 존재하지않거나 같은 이름의 시나리오가 존재합니다.");
}

} // namespace tutorbay
