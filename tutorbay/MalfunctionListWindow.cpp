/*
 * Shows the malfunction categories as rows and keeps the database, the engine's records, the rows
 * and the open category windows in step. Creating, modifying and deleting run the database
 * statement first and touch the engine and the rows after it has succeeded, so a failed statement
 * leaves the screen as it was. The category name is the key throughout: it is read from a row's
 * first column and finds the engine record, the stored row and the entry in m_windows. One small
 * dialog serves creation, where it is modal and read through getters, and modification, where it
 * calls back into UpdateCategory.
 */
#include "tutorbay/MalfunctionListWindow.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/MalfunctionWindow.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tutorbay {

namespace {

constexpr int kCategoryList = 1029;
// The constructor binds the handlers by these button ids and the tests click the buttons by the
// same numbers, so a change here has to be made there too.
constexpr int kShowListButton = 1052;
constexpr int kCreateButton = 1045;
constexpr int kModifyButton = 1030;
constexpr int kDeleteButton = 1044;
constexpr int kNameEdit = 1050;
constexpr int kDescriptionEdit = 1051;

const char16_t kNothingSelected[] = u"No items were selected";

} // namespace

// Scans from the top and stops at the first match: with the rows valves and pump, the text PUMP
// gives 1. Callers look a row up by name right before using it, because each deletion shifts the
// indices below it.
long FindListRow(const wxListCtrl *list, const CString &text) {
  const wxString wanted = ToWx(text);
  for (long row = 0; row < list->GetItemCount(); ++row)
    if (list->GetItemText(row).CmpNoCase(wanted) == 0)
      return row;
  return -1;
}

std::vector<long> SelectedListRows(const wxListCtrl *list) {
  std::vector<long> rows;
  // GetNextItem searches after the row it is given, so -1 starts at the top and each hit feeds the
  // next search. With rows 0 and 2 selected the loop collects 0 and 2, then gets -1 and ends.
  for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(row);
  return rows;
}

CDlgMalFunctionList::CDlgMalFunctionList(wxWindow *parent)
    : wxDialog(parent, 10016, "Malfunction List", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  StackOverProgram(this);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Malfunction Category"), 0, wxALL, 4);
  m_list = new wxListCtrl(this, kCategoryList, wxDefaultPosition, wxSize(470, 240),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  m_list->AppendColumn("Category Name", wxLIST_FORMAT_LEFT, 200);
  m_list->AppendColumn("Description", wxLIST_FORMAT_LEFT, 250);
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  const std::pair<int, const char *> labels[] = {{kShowListButton, "Show List"},
                                                 {kCreateButton, "Create"},
                                                 {kModifyButton, "Modify"},
                                                 {kDeleteButton, "Delete"},
                                                 {wxID_CANCEL, "Close"}};
  for (const auto &[id, label] : labels)
    buttons->Add(new wxButton(this, id, label), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);

  Bind(wxEVT_BUTTON, &CDlgMalFunctionList::OnShowList, this, kShowListButton);
  Bind(wxEVT_BUTTON, &CDlgMalFunctionList::OnCreate, this, kCreateButton);
  Bind(wxEVT_BUTTON, &CDlgMalFunctionList::OnModify, this, kModifyButton);
  Bind(wxEVT_BUTTON, &CDlgMalFunctionList::OnDelete, this, kDeleteButton);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { Hide(); }, wxID_CANCEL);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CDlgMalFunctionList::OnActivated, this);
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgMalFunctionList::OnMessage, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgMalFunctionList::OnClose, this);
}

// Rows are appended to whatever the list already holds, so this expects an empty list.
void CDlgMalFunctionList::LoadMalfunctions() {
  for (const auto &[name, description] : m_engine.Load())
    AppendRow(name, description);
  m_loadedRows = m_list->GetItemCount();
}

// The engine is stopped first so that the refresh reads the states it has left behind; in the
// other order the windows would show the states from before the stop.
void CDlgMalFunctionList::StopMalfunctionThread() {
  m_engine.Stop();
  for (const auto &[name, window] : m_windows)
    window->RefreshValues();
}

// Inserting at the current count puts the row last, and the returned index is needed for the
// description cell. With two rows present the new one gets index 2.
void CDlgMalFunctionList::AppendRow(const CString &name, const CString &description) {
  const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(name));
  m_list->SetItem(row, 1, ToWx(description));
}

std::vector<long> CDlgMalFunctionList::SelectedRows() const {
  return SelectedListRows(m_list);
}

CString CDlgMalFunctionList::RowName(long row) const {
  return FromWx(m_list->GetItemText(row));
}

CDlgMalFunction *CDlgMalFunctionList::CategoryWindow(const CString &name) const {
  const auto found = m_windows.find(name);
  return found == m_windows.end() ? nullptr : found->second;
}

// A category that already has a window is left alone, neither refilled nor raised, so Show List
// over several rows opens just the missing ones. The window is filled before it is shown.
void CDlgMalFunctionList::OpenCategoryWindow(const CString &name) {
  if (m_windows.count(name))
    return;
  auto *window = new CDlgMalFunction(this, name);
  window->FillList();
  window->Show();
  m_windows.emplace(name, window);
}

// The entry leaves m_windows before the window is destroyed, so CategoryWindow cannot hand out a
// window that is on its way out. A name without an entry is ignored, which also covers a repeated
// close request.
void CDlgMalFunctionList::CloseCategoryWindow(const CString &name) {
  const auto found = m_windows.find(name);
  if (found == m_windows.end())
    return;
  CDlgMalFunction *window = found->second;
  m_windows.erase(found);
  window->CloseEditors();
  window->Destroy();
}

void CDlgMalFunctionList::CloseMalfunctionWindows() {
  std::map<CString, CDlgMalFunction *, NameOrder> windows;
  // After the swap m_windows is empty, so a close message arriving during the loop finds no entry
  // in CloseCategoryWindow and cannot disturb the map being walked.
  windows.swap(m_windows);
  for (const auto &[name, window] : windows) {
    window->CloseEditors();
    window->Destroy();
  }
}

void CDlgMalFunctionList::OnShowList(wxCommandEvent &) {
  const std::vector<long> rows = SelectedRows();
  if (rows.empty()) {
    qm::MessageBox(kNothingSelected);
    return;
  }
  for (long row : rows)
    OpenCategoryWindow(RowName(row));
}

// Works from the first selected row, not from the event's own index. An open window is shown as
// well as raised, because it may have been hidden.
void CDlgMalFunctionList::OnActivated(wxListEvent &) {
  const std::vector<long> rows = SelectedRows();
  if (rows.empty())
    return;
  const CString name = RowName(rows.front());
  if (CDlgMalFunction *window = CategoryWindow(name)) {
    window->Show();
    window->Raise();
  } else {
    OpenCategoryWindow(name);
  }
}

void CDlgMalFunctionList::OnCreate(wxCommandEvent &) {
  CDlgCreateCategory dialog(this);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // The confirmed texts are members of the dialog, so they can still be read after ShowModal has
  // returned.
  const CString name = dialog.Name();
  const CString description = dialog.Description();
  if (!WithInstructorDatabase([&] {
        RunInstructorQuery(u"INSERT INTO malfunction_category (name, description) VALUES (?, ?)",
                           {name, description});
      }))
    return;
  AppendRow(name, description);
  m_engine.AddCategory(name, description);
}

void CDlgMalFunctionList::OnModify(wxCommandEvent &) {
  const std::vector<long> rows = SelectedRows();
  if (rows.empty()) {
    qm::MessageBox(kNothingSelected);
    return;
  }
  // With several rows selected the first one is modified. The dialog is created with new because
  // it is modeless and outlives this handler; it ends itself through Destroy.
  const CString name = RowName(rows.front());
  MalfunctionCategory category;
  const auto categories = m_engine.Categories();
  const auto found = categories.find(name);
  if (found == categories.end())
    return;
  category.name = found->second.name;
  category.description = found->second.description;
  auto *dialog = new CDlgCreateCategory(this, category);
  dialog->Show();
}

// The dialog may be confirmed after its category was deleted, so the engine is asked before the
// statement runs. The row changes last, once both the database and the engine have taken the
// description.
void CDlgMalFunctionList::UpdateCategory(const MalfunctionCategory &category) {
  if (!m_engine.FindCategory(category.name))
    return;
  if (!WithInstructorDatabase([&] {
        RunInstructorQuery(u"UPDATE malfunction_category SET description = ? WHERE name = ?",
                           {category.description, category.name});
      }))
    return;
  if (!m_engine.SetCategoryDescription(category.name, category.description))
    return;
  // The row is found by name because its index may have moved while the dialog was open.
  const long row = FindListRow(m_list, category.name);
  if (row != -1)
    m_list->SetItem(row, 1, ToWx(category.description));
}

// The question comes before the selection is read, so an empty selection is reported after the
// user has agreed. With several rows selected just the first is deleted.
void CDlgMalFunctionList::OnDelete(wxCommandEvent &) {
  if (qm::MessageBox(
          u"선택한 카테고리를 삭제하시겠습니까?\n(카테고리내의 Malfunction이 모두 지워집니다.)",
          CString(), qm::MB_OKCANCEL | qm::MB_ICONWARNING) != qm::IDOK)
    return;
  const std::vector<long> rows = SelectedRows();
  if (rows.empty()) {
    qm::MessageBox(kNothingSelected);
    return;
  }
  const long row = rows.front();
  const CString name = RowName(row);
  if (!WithInstructorDatabase([&] {
        // The definitions refer to their category by name, so without the second statement they
        // would stay stored under a category that no longer exists.
        RunInstructorStatements(
            {{u"DELETE FROM malfunction_category WHERE name = ?", {name}},
             {u"DELETE FROM malfunction_function_list WHERE category = ?", {name}}});
      }))
    return;
  // The category's window and editors show its records: they go before the records do.
  CloseCategoryWindow(name);
  m_engine.RemoveCategory(name);
  // The index read above still fits, since closing the window and removing the engine record leave
  // the list's rows alone.
  m_list->DeleteItem(row);
}

void CDlgMalFunctionList::OnMessage(wxCommandEvent &event) {
  if (event.GetId() == kMalfunctionWindowClosed)
    CloseCategoryWindow(FromWx(event.GetString()));
  else
    event.Skip();
}

// The event is not skipped, so default handling does not run and the window keeps its rows, its
// engine and its category windows for the next Show.
void CDlgMalFunctionList::OnClose(wxCloseEvent &) {
  Hide();
}

CDlgCreateCategory::CDlgCreateCategory(wxWindow *parent)
    : wxDialog(parent, 1025, "Category Create") {
  Build();
}

CDlgCreateCategory::CDlgCreateCategory(CDlgMalFunctionList *owner,
                                       const MalfunctionCategory &category)
    : wxDialog(owner, 1025, "Category Create"), m_mode(1), m_owner(owner) {
  // These have to be filled before Build, which copies them into the boxes when m_mode is 1.
  m_category.name = category.name;
  m_category.description = category.description;
  Build();
}

void CDlgCreateCategory::Build() {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *grid = new wxFlexGridSizer(2, 4, 4);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
  m_nameEdit = new wxTextCtrl(this, kNameEdit, wxString(), wxDefaultPosition, wxSize(220, -1));
  grid->Add(m_nameEdit, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxALIGN_CENTER_VERTICAL);
  m_descriptionEdit = new wxTextCtrl(this, kDescriptionEdit);
  grid->Add(m_descriptionEdit, 1, wxEXPAND);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 6);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *ok = new wxButton(this, wxID_OK, "Create");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  if (m_mode == 1) {
    // ChangeValue fills a box without sending a text event. The name is locked because
    // UpdateCategory finds the category by it.
    m_nameEdit->ChangeValue(ToWx(m_category.name));
    m_nameEdit->SetEditable(false);
    m_descriptionEdit->ChangeValue(ToWx(m_category.description));
    CString caption;
    caption.Format(u"Modify category - %s", m_category.name);
    SetTitle(ToWx(caption));
    ok->SetLabel("Modify");
  }
  Bind(wxEVT_BUTTON, &CDlgCreateCategory::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDlgCreateCategory::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgCreateCategory::OnClose, this);
}

// The texts go into members first, since OnCreate reads them after the dialog has ended. EndModal
// needs a running modal loop, hence the IsModal test; in modify mode the owner gets the category
// directly and the dialog destroys itself.
void CDlgCreateCategory::OnOk(wxCommandEvent &) {
  m_name = FromWx(m_nameEdit->GetValue());
  m_description = FromWx(m_descriptionEdit->GetValue());
  m_category.name = m_name;
  m_category.description = m_description;
  if (m_mode == 1) {
    m_owner->UpdateCategory(m_category);
    Destroy();
  } else if (IsModal()) {
    EndModal(wxID_OK);
  }
}

void CDlgCreateCategory::OnCancel(wxCommandEvent &) {
  if (m_mode == 1)
    Destroy();
  else if (IsModal())
    EndModal(wxID_CANCEL);
}

// Sends the title bar's close box down the same path as the Cancel button, so a modal dialog ends
// and a modeless one is destroyed.
void CDlgCreateCategory::OnClose(wxCloseEvent &) {
  wxCommandEvent cancel;
  OnCancel(cancel);
}

} // namespace tutorbay
