/*
 * Records the values of up to four configured variables as numbered rows in a database and writes
 * a chosen row's values back. The list dialog loads the variable names and headings first, then
 * the stored rows; its database work runs inside WithInstructorDatabase. Create, modify and
 * settings dialogs run modally above it and call back into it, so it keeps list, records and names
 * in step. A stored row's values live in the database and the list cells, not in the in-memory
 * records, and a reset reads them from the cells.
 */
#include "tutorbay/SnapReset.h"

#include "platform/Ui.h"
#include "platform/Utf.h"
#include "platform/WxText.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ctime>

namespace tutorbay {

namespace {

constexpr int kSnapList = 1137;
constexpr int kSnapButton = 1134;
constexpr int kResetButton = 1135;
constexpr int kDeleteButton = 1138;
constexpr int kSettingButton = 1136;
// The settings window uses these three ids again. Each dialog binds its own handlers and keeps
// pointers to its edits, so the overlap causes no mix-up.
constexpr int kNumberEdit = 1060;
constexpr int kPasswordEdit = 1061;
constexpr int kDescriptionEdit = 1062;
// The settings window's variable edits of variables 1 to 4, and their description edits.
constexpr int kVariableEdits[] = {1060, 1062, 1063, 1061};
// Index k belongs to variable k + 1, in step with kVariableEdits: 1142 is the description edit of
// variable 2.
constexpr int kHeadingEdits[] = {1141, 1142, 1143, 1144};

// The pattern must hold exactly one integer conversion: "variable%d" with 3 gives "variable3".
CString Numbered(const char16_t *pattern, int number) {
  CString text;
  text.Format(pattern, number);
  return text;
}

// Builds the time in the machine's local zone with zero-padded fields, so that texts of this form
// sort in time order.
CString LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own buffer, where std::localtime would return shared static storage.
  localtime_r(&now, &local);
  CString text;
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 print as 2024/01.
  text.Format(u"%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// The parent window owns the button, so callers may drop the returned pointer or keep it without
// deleting it.
wxButton *AddButton(wxWindow *parent, wxSizer *row, int id, const char *label) {
  wxButton *button = new wxButton(parent, id, wxString::FromUTF8(label));
  row->Add(button, 0, wxALL, 4);
  return button;
}

// Adds two grid cells, label then edit. A two-column grid therefore shows one edit per row, and a
// four-column grid two.
wxTextCtrl *AddEdit(wxWindow *parent, wxFlexGridSizer *grid, int id, const char *label,
                    long style = 0) {
  grid->Add(new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(label)), 0,
            wxALIGN_CENTER_VERTICAL | wxALL, 4);
  wxTextCtrl *edit =
      new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style);
  grid->Add(edit, 1, wxEXPAND | wxALL, 4);
  return edit;
}

} // namespace

// Turns a variable's current value into the text that is stored, listed and later handed to
// WriteVariable. A variable without a value gives an empty text, which a reset skips.
CString SnapshotValueText(const VariableStruct &variable) {
  if (!variable.pValue)
    return CString();
  // Types 27 to 34, both ends included, are formatted through the offset formatter at offset 0;
  // the others are formatted as a single element.
  if (variable.type >= 27 && variable.type <= 34)
    return FormatValueAtOffset(variable.pValue, 0, variable.type);
  return FormatElementValue(variable.pValue, variable.type);
}

// Both modes build the same window and differ in the title and in which of Snap and Reset is
// hidden. A mode other than kResetMode acts as snap mode.
CDlgSnapReset::CDlgSnapReset(wxWindow *parent, int mode)
    : wxDialog(parent, 1035, wxString(), wxDefaultPosition, wxSize(700, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_mode(mode) {
  m_list = new wxListCtrl(this, kSnapList, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
  wxButton *snap = AddButton(this, buttons, kSnapButton, "Snap");
  wxButton *reset = AddButton(this, buttons, kResetButton, "Reset");
  AddButton(this, buttons, kDeleteButton, "Delete");
  AddButton(this, buttons, kSettingButton, "Setting");
  AddButton(this, buttons, wxID_CANCEL, "Close");
  wxBoxSizer *layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_list, 1, wxEXPAND | wxALL, 4);
  layout->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizer(layout);

  Bind(wxEVT_BUTTON, &CDlgSnapReset::OnSnap, this, kSnapButton);
  Bind(wxEVT_BUTTON, &CDlgSnapReset::OnReset, this, kResetButton);
  Bind(wxEVT_BUTTON, &CDlgSnapReset::OnDelete, this, kDeleteButton);
  Bind(wxEVT_BUTTON, &CDlgSnapReset::OnSetting, this, kSettingButton);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CDlgSnapReset::OnListDoubleClick, this);

  // Columns must exist before the rows are filled, because FillSnapshotList limits its cells by
  // the column count.
  InitColumns();
  if (m_mode == kResetMode) {
    SetTitle(wxString::FromUTF8("Reset Event"));
    snap->Hide();
  } else {
    SetTitle(wxString::FromUTF8("Snap Event"));
    reset->Hide();
  }
  FillSnapshotList();
}

// Creates three fixed columns and then the value columns, loading the configured names and
// descriptions along the way. The value of variable k (from 1) sits in column k + 2, which the
// other methods write as k + 3 with k from 0.
void CDlgSnapReset::InitColumns() {
  m_list->AppendColumn(wxString::FromUTF8("Num"), wxLIST_FORMAT_LEFT, 60);
  m_list->AppendColumn(wxString::FromUTF8("Time"), wxLIST_FORMAT_LEFT, 150);
  m_list->AppendColumn(wxString::FromUTF8("Description"), wxLIST_FORMAT_LEFT, 150);
  qm::SqliteTable rows;
  WithInstructorDatabase(
      [&] { rows = RunInstructorQuery(u"select * from snap_reset_configuration"); });
  // The result is also empty when the query did not run, so the list still gets four value columns
  // with default headings.
  if (rows.RowCount() == 0) {
    for (int k = 1; k <= 4; ++k)
      m_list->AppendColumn(ToWx(Numbered(u"variable%d", k)), wxLIST_FORMAT_LEFT, 80);
    return;
  }
  for (int r = 0; r < rows.RowCount(); ++r) {
    const CString num = rows.GetText(r, u"num");
    const long long k = ReadInteger(num);
    // Only numbers 1 to 4 fit the four-entry arrays. Number 2 fills index 1 and heads column 4; a
    // row with another number only gets a default heading.
    if (!num.IsEmpty() && k >= 1 && k <= 4) {
      m_variables[k - 1] = rows.GetText(r, u"variable");
      m_descriptions[k - 1] = rows.GetText(r, u"description");
      m_list->InsertColumn(static_cast<long>(k) + 2, ToWx(m_descriptions[k - 1]),
                           wxLIST_FORMAT_LEFT, 80);
    } else {
      m_list->InsertColumn(3 + r, ToWx(Numbered(u"variable%d", 1 + r)), wxLIST_FORMAT_LEFT, 80);
    }
  }
}

// Cells are filled by position and records by column name, so the table's column order has to
// match the list: number, time, description, then the values.
void CDlgSnapReset::FillSnapshotList() {
  qm::SqliteTable rows;
  WithInstructorDatabase(
      [&] { rows = RunInstructorQuery(u"select * from snap_reset_list order by num ASC"); });
  for (int r = 0; r < rows.RowCount(); ++r) {
    const long item = m_list->InsertItem(m_list->GetItemCount(), ToWx(rows.GetText(r, 0)));
    // Seven columns are three fixed ones plus four values. The other two limits cover a narrower
    // table or a list with fewer value columns.
    for (int column = 1;
         column < 7 && column < rows.ColumnCount() && column < m_list->GetColumnCount(); ++column)
      m_list->SetItem(item, column, ToWx(rows.GetText(r, column)));
    SnapshotRecord record;
    record.number = rows.GetText(r, u"num");
    record.time = rows.GetText(r, u"time");
    record.description = rows.GetText(r, u"description");
    // emplace keeps the first record if a number occurs twice, although both rows are listed.
    m_records.emplace(record.number, record);
  }
}

// Reads the variables, stores the row, and only then updates the records and the list. Returns
// false with both unchanged if storing failed.
bool CDlgSnapReset::TakeSnapshot(SnapshotRecord record) {
  FourTexts values;
  // Reading comes before the database work. An unconfigured slot keeps an empty text, so it still
  // takes its place among the bound values.
  for (int k = 0; k < 4; ++k)
    if (!m_variables[k].IsEmpty())
      values[k] = SnapshotValueText(ResolveVariable(m_variables[k]));
  const bool stored = WithInstructorDatabase([&] {
    RunInstructorQuery(
        u"INSERT INTO snap_reset_list (num, description, variable1, variable2, "
        u"variable3, variable4) VALUES (?, ?, ?, ?, ?, ?)",
        {record.number, record.description, values[0], values[1], values[2], values[3]});
  });
  if (!stored)
    return false;
  m_records.emplace(record.number, record);
  const long item = m_list->InsertItem(m_list->GetItemCount(), ToWx(record.number));
  m_list->SetItem(item, 1, ToWx(record.time));
  m_list->SetItem(item, 2, ToWx(record.description));
  for (int k = 0; k < 4 && k + 3 < m_list->GetColumnCount(); ++k)
    m_list->SetItem(item, k + 3, ToWx(values[k]));
  return true;
}

// Changes the description of an existing snapshot; its stored values stay as they were. If the
// update fails, the list and the records are left alone.
void CDlgSnapReset::ModifySnapshot(SnapshotRecord record) {
  if (!WithInstructorDatabase([&] {
        RunInstructorQuery(u"UPDATE snap_reset_list SET description = ? WHERE num = ?",
                           {record.description, record.number});
      }))
    return;
  // The record carries no row index, so the row is looked up by its number; -1 means it is not
  // listed.
  long row = -1;
  for (long i = 0; i < m_list->GetItemCount(); ++i) {
    if (FromWx(m_list->GetItemText(i, 0)).CompareNoCase(record.number) == 0) {
      row = i;
      break;
    }
  }
  // The number is normally present already, and emplace would then keep the old record.
  m_records.insert_or_assign(record.number, record);
  if (row >= 0)
    m_list->SetItem(row, 2, ToWx(record.description));
}

// Takes effect from the next snapshot or reset. It changes memory only; the settings window stores
// the names before calling it.
void CDlgSnapReset::SetSnapshotVariables(const FourTexts &names) {
  m_variables = names;
}

// Renames the value columns in place, with the cells below them untouched. With five columns, only
// k = 0 and 1 have a heading to change.
void CDlgSnapReset::SetSnapshotDescriptions(const FourTexts &descriptions) {
  // A configuration of fewer rows has fewer value columns.
  for (int k = 0; k < 4 && k + 3 < m_list->GetColumnCount(); ++k) {
    wxListItem column;
    // With only the text marked as valid, the column keeps its width and alignment.
    column.SetMask(wxLIST_MASK_TEXT);
    column.SetText(ToWx(descriptions[k]));
    m_list->SetColumn(k + 3, column);
  }
  m_descriptions = descriptions;
}

// Returns -1 when nothing is selected, which callers must check before using the row.
long CDlgSnapReset::FirstSelected() const {
  return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// The dialog calls TakeSnapshot itself when accepted, so the result of ShowModal is not needed
// here. ShowModal returns after closing, which makes a local object sufficient.
void CDlgSnapReset::OnSnap(wxCommandEvent &) {
  CDlgCreateSnap create(this);
  create.ShowModal();
}

void CDlgSnapReset::OnReset(wxCommandEvent &) {
  const long row = FirstSelected();
  if (row >= 0)
    ResetToSnapshot(row);
}

// Writes the row's cell texts back to the variables configured now, since a row holds values but
// no names. Slots are handled independently: an error is shown and the remaining variables are
// still written.
void CDlgSnapReset::ResetToSnapshot(long row) {
  for (int k = 0; k < 4 && k + 3 < m_list->GetColumnCount(); ++k) {
    const CString text = FromWx(m_list->GetItemText(row, k + 3));
    // An empty text is a variable that had no value when the snapshot was taken.
    if (m_variables[k].IsEmpty() || text.IsEmpty())
      continue;
    if (const CString error = WriteVariable(ResolveVariable(m_variables[k]), text);
        !error.IsEmpty())
      qm::MessageBox(error);
  }
}

void CDlgSnapReset::OnDelete(wxCommandEvent &) {
  const long row = FirstSelected();
  if (row < 0)
    return;
  // The number is copied before the row goes, because DeleteItem moves later rows up and the index
  // would then name another row.
  const CString number = FromWx(m_list->GetItemText(row, 0));
  if (!WithInstructorDatabase(
          [&] { RunInstructorQuery(u"DELETE FROM snap_reset_list WHERE num = ?", {number}); }))
    return;
  m_list->DeleteItem(row);
  m_records.erase(number);
}

void CDlgSnapReset::OnSetting(wxCommandEvent &) {
  // Created on first use and kept as a child window, so it is destroyed together with this dialog.
  if (!m_settings)
    m_settings = new CDlgSnapResetSetting(this);
  // This window runs modally, and the toolkit gives no input to a window shown beside a modal
  // one: the settings run modally above it. They stay made for the next "Setting".
  m_settings->ShowModal();
}

void CDlgSnapReset::OnListDoubleClick(wxListEvent &) {
  const long row = FirstSelected();
  if (row < 0)
    return;
  // The cell text is the key into the records; a row without a record opens nothing.
  const auto found = m_records.find(FromWx(m_list->GetItemText(row, 0)));
  if (found == m_records.end())
    return;
  // Modal above this modal window, as the settings are: a window beside it gets no input.
  CDlgCreateSnap modify(this);
  modify.SetModifyRecord(found->second);
  modify.ShowModal();
}

// Serves both creating and modifying. It starts in create mode, and SetModifyRecord switches it
// before it is shown.
CDlgCreateSnap::CDlgCreateSnap(CDlgSnapReset *owner)
    : wxDialog(owner, 1037, wxString::FromUTF8("Create Snap")), m_owner(owner) {
  wxFlexGridSizer *grid = new wxFlexGridSizer(2);
  grid->AddGrowableCol(1);
  m_number = AddEdit(this, grid, kNumberEdit, "Snap Num");
  m_password = AddEdit(this, grid, kPasswordEdit, "Password", wxTE_PASSWORD);
  m_description = AddEdit(this, grid, kDescriptionEdit, "Description");
  wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
  m_accept = AddButton(this, buttons, wxID_OK, "Create");
  AddButton(this, buttons, wxID_CANCEL, "Cancel");
  wxBoxSizer *layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(grid, 1, wxEXPAND | wxALL, 4);
  layout->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(layout);
  Bind(wxEVT_BUTTON, &CDlgCreateSnap::OnAccept, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDlgCreateSnap::OnCancel, this, wxID_CANCEL);
}

// Call before ShowModal. The number becomes read-only because ModifySnapshot uses it to find the
// database row, the list row and the record.
void CDlgCreateSnap::SetModifyRecord(SnapshotRecord record) {
  m_number->ChangeValue(ToWx(record.number));
  m_number->SetEditable(false);
  m_description->ChangeValue(ToWx(record.description));
  m_password->ChangeValue(ToWx(record.password));
  // Moved only after the edits are filled, since the parameter's texts can't be relied on
  // afterwards.
  m_record = std::move(record);
  m_modify = true;
  SetTitle(wxString::FromUTF8("Modify Snap"));
  m_accept->SetLabel(wxString::FromUTF8("Modify"));
}

void CDlgCreateSnap::OnAccept(wxCommandEvent &) {
  m_record.number = FromWx(m_number->GetValue());
  m_record.description = FromWx(m_description->GetValue());
  m_record.password = FromWx(m_password->GetValue());
  // Taken on acceptance, not when the dialog opened, so time spent typing does not count.
  m_record.time = LocalTimeText();
  if (m_modify)
    m_owner->ModifySnapshot(m_record);
  else
    m_owner->TakeSnapshot(m_record);
  // EndModal is valid only while the dialog runs modally.
  if (IsModal())
    EndModal(wxID_OK);
}

void CDlgCreateSnap::OnCancel(wxCommandEvent &) {
  if (IsModal())
    EndModal(wxID_CANCEL);
}

// Builds four rows of name and description edits, then loads the stored configuration into the
// edits and into the copies that OnAccept compares with.
CDlgSnapResetSetting::CDlgSnapResetSetting(CDlgSnapReset *owner)
    : wxDialog(owner, 1039, wxString::FromUTF8("Snap / Reset Setting")), m_owner(owner) {
  wxFlexGridSizer *grid = new wxFlexGridSizer(4);
  grid->AddGrowableCol(1);
  grid->AddGrowableCol(3);
  for (int k = 0; k < 4; ++k) {
    const std::string variable = "variable" + std::to_string(k + 1);
    m_variableEdits[k] = AddEdit(this, grid, kVariableEdits[k], variable.c_str());
    m_descriptionEdits[k] = AddEdit(this, grid, kHeadingEdits[k], "Description");
  }
  wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
  AddButton(this, buttons, wxID_OK, "확인");
  AddButton(this, buttons, wxID_CANCEL, "취소");
  wxBoxSizer *layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(grid, 1, wxEXPAND | wxALL, 4);
  layout->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(layout);
  Bind(wxEVT_BUTTON, &CDlgSnapResetSetting::OnAccept, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDlgSnapResetSetting::OnCancel, this, wxID_CANCEL);

  WithInstructorDatabase([&] {
    const qm::SqliteTable rows = RunInstructorQuery(u"Select * from snap_reset_configuration");
    // An empty table gets its four rows here, because OnAccept only updates existing rows. The
    // edits and copies stay empty, matching what was inserted.
    if (rows.RowCount() == 0) {
      RunInstructorQuery(u"INSERT INTO snap_reset_configuration (num, variable, description) "
                         u"VALUES (1, '', ''), (2, '', ''), (3, '', ''), (4, '', '')");
      return;
    }
    for (int r = 0; r < rows.RowCount(); ++r) {
      const CString num = rows.GetText(r, u"num");
      for (int k = 0; k < 4; ++k) {
        // Numbers are compared as text, so "1" selects index 0; a row outside "1" to "4" matches
        // no slot and is ignored.
        if (num != Numbered(u"%d", k + 1))
          continue;
        m_variables[k] = rows.GetText(r, u"variable");
        m_descriptions[k] = rows.GetText(r, u"description");
        m_variableEdits[k]->ChangeValue(ToWx(m_variables[k]));
        m_descriptionEdits[k]->ChangeValue(ToWx(m_descriptions[k]));
      }
    }
  });
}

// Works on copies, so a failed store leaves the members and the owner with the old configuration.
// Unchanged edits cause no database access, and the window closes in each case.
void CDlgSnapResetSetting::OnAccept(wxCommandEvent &) {
  FourTexts variables = m_variables;
  FourTexts descriptions = m_descriptions;
  bool changed = false;
  for (int k = 0; k < 4; ++k) {
    const CString variable = FromWx(m_variableEdits[k]->GetValue());
    const CString description = FromWx(m_descriptionEdits[k]->GetValue());
    if (variable != variables[k] || description != descriptions[k]) {
      variables[k] = variable;
      descriptions[k] = description;
      changed = true;
    }
  }
  if (changed) {
    // One statement sets a column in all four rows, with values bound in slot order. ELSE can only
    // mean number 4, because WHERE admits no other. The column name is substituted as text since a
    // placeholder can stand for a value but not for a name.
    const CString sql = u"UPDATE snap_reset_configuration SET %s = CASE num WHEN 1 THEN ? WHEN "
                        u"2 THEN ? WHEN 3 THEN ? ELSE ? END WHERE num IN (1, 2, 3, 4)";
    CString setVariables = sql;
    setVariables.Replace(u"%s", u"variable");
    CString setDescriptions = sql;
    setDescriptions.Replace(u"%s", u"description");
    const bool stored = WithInstructorDatabase([&] {
      RunInstructorStatements({{setVariables, {variables.begin(), variables.end()}},
                               {setDescriptions, {descriptions.begin(), descriptions.end()}}});
    });
    if (stored) {
      m_variables = variables;
      m_descriptions = descriptions;
      // The owner is told only after storing, so its next snapshot and its headings agree with the
      // database.
      m_owner->SetSnapshotVariables(variables);
      m_owner->SetSnapshotDescriptions(descriptions);
    }
  }
  Finish(wxID_OK);
}

void CDlgSnapResetSetting::OnCancel(wxCommandEvent &) {
  Finish(wxID_CANCEL);
}

// Closes the window without destroying it, so the owner can show the same object again. EndModal
// would be invalid outside a modal run, where hiding is enough.
void CDlgSnapResetSetting::Finish(int result) {
  if (IsModal())
    EndModal(result);
  else
    Hide();
}

} // namespace tutorbay
