/*
 * Shows the definitions of one category, with a context menu to insert, pause, eject, add, modify
 * and delete them. The window keeps no records of its own: it asks the owner's engine by
 * m_category whenever it needs them, and a timer brings values and colours up to date every
 * second. Editors report back through AddDefinition, UpdateDefinition and ApplyInsertion; the
 * first two store to the database before they touch the list and the engine. Open editors are held
 * in three sets, and both they and this window are closed by their holder after a message, not by
 * themselves.
 */
#include "tutorbay/MalfunctionWindow.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/EngineThread.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/MalfunctionEditors.h"
#include "tutorbay/MalfunctionListWindow.h"
#include "tutorbay/ValueText.h"

#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace tutorbay {

namespace {

constexpr int kDefinitionList = 1051;
constexpr int kStatusFilter = 1053;
constexpr int kValueTimer = 3654;

// The values are column indices, so their order has to match the headings added in the
// constructor, from kName at 0 to kStatus at 9.
enum Column {
  kName,
  kDescription,
  kVariable,
  kDelay,
  kDuration,
  kInitial,
  kFinal,
  kCurrent,
  kRecover,
  kStatus
};

// Destroys every editor of the set under the name, or all of them.
template <typename Set> void DestroyEditors(Set &editors, const CString *name) {
  // The loop has no step of its own: erase returns the entry after the removed one, and skipped
  // entries advance by hand. Incrementing an erased iterator would be invalid.
  for (auto editor = editors.begin(); editor != editors.end();) {
    if (name && editor->first != *name) {
      ++editor;
      continue;
    }
    editor->second->Destroy();
    editor = editors.erase(editor);
  }
}

// Brings the open editor of the key forward; false when none is open.
template <typename Set> bool RaiseEditor(const Set &editors, const CString &key) {
  const auto found = editors.find(key);
  if (found == editors.end())
    return false;
  found->second->Show();
  found->second->Raise();
  return true;
}

// Closes the sending editor when the set holds it under its key.
template <typename Set> void CloseSender(Set &editors, wxObject *sender) {
  // The sender is recognised by its address, so no key has to travel with the message, and a
  // sender the set does not hold changes nothing. The return follows at once because erase has
  // invalidated the iterator.
  for (auto editor = editors.begin(); editor != editors.end(); ++editor) {
    if (editor->second == sender) {
      editor->second->Destroy();
      editors.erase(editor);
      return;
    }
  }
}

} // namespace

// Without a value pointer a variable of type 3 shows an empty cell and others show 0. A
// definition's own wording replaces TRUE and FALSE where it is set: with trueText Open, a true
// value reads Open, and with trueText empty it stays TRUE.
CString ShownValue(const MalfunctionRecord &definition) {
  const VariableStruct &variable = definition.variableRecord;
  if (!variable.pValue)
    return variable.type == 3 ? CString() : CString(u"0");
  const CString text = FormatElementValue(variable.pValue, variable.type);
  if (text == u"TRUE" && !definition.trueText.IsEmpty())
    return definition.trueText;
  if (text == u"FALSE" && !definition.falseText.IsEmpty())
    return definition.falseText;
  return text;
}

CDlgMalFunction::CDlgMalFunction(CDlgMalFunctionList *owner, const CString &category)
    : wxDialog(owner, 1027, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_owner(owner), m_category(category), m_timer(this, kValueTimer) {
  CString caption;
  caption.Format(u"Malfunction - %s", category);
  SetTitle(ToWx(caption));
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *filterRow = new wxBoxSizer(wxHORIZONTAL);
  filterRow->Add(new wxStaticText(this, wxID_ANY, "Show Status"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 4);
  const wxString states[] = {"All", "Insert", "Pause", "Eject"};
  m_filter = new wxComboBox(this, kStatusFilter, "All", wxDefaultPosition, wxDefaultSize, 4, states,
                            wxCB_READONLY);
  m_filter->SetSelection(0);
  filterRow->Add(m_filter, 0, wxALL, 4);
  sizer->Add(filterRow);
  m_list = new wxListCtrl(this, kDefinitionList, wxDefaultPosition, wxSize(720, 260),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  const std::pair<const char *, int> columns[] = {
      {"Function Name", 100}, {"Description", 100}, {"Set Variable", 100}, {"Delay", 50},
      {"Duration", 60},       {"Initial", 60},      {"Final", 60},         {"Current", 60},
      {"Recover", 60},        {"Status", 60}};
  for (const auto &[heading, width] : columns)
    m_list->AppendColumn(heading, wxLIST_FORMAT_LEFT, width);
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);
  SetSizerAndFit(sizer);

  Bind(wxEVT_MENU, &CDlgMalFunction::OnCommand, this);
  m_list->Bind(wxEVT_CONTEXT_MENU, &CDlgMalFunction::OnContextMenu, this);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CDlgMalFunction::OnActivated, this);
  m_filter->Bind(wxEVT_COMBOBOX, &CDlgMalFunction::OnFilter, this);
  // Closing the drop-down runs the filter as well, so the list may be rebuilt twice for one
  // choice. That does no harm, since OnFilter starts from an empty list each time.
  m_filter->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgMalFunction::OnFilter, this);
  Bind(wxEVT_TIMER, &CDlgMalFunction::OnTimer, this, kValueTimer);
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgMalFunction::OnMessage, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgMalFunction::OnClose, this);
  // The interval is in milliseconds, so OnTimer runs once a second.
  m_timer.Start(1000);
}

// The ticks are delivered to this window, so they have to end before its members are gone.
CDlgMalFunction::~CDlgMalFunction() {
  m_timer.Stop();
}

// Duration and initial value belong to analog definitions, those with functionType 0. For others
// the two cells stay blank when allColumns is false, as FillList and AddDefinition pass it, and
// are filled when OnFilter passes true.
void CDlgMalFunction::AppendRow(const MalfunctionRecord &definition, bool allColumns) {
  const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(definition.name));
  m_list->SetItem(row, kDescription, ToWx(definition.description));
  m_list->SetItem(row, kVariable, ToWx(definition.variable));
  m_list->SetItem(row, kDelay, ToWx(IntegerText(definition.delay)));
  if (definition.functionType == 0 || allColumns) {
    m_list->SetItem(row, kDuration, ToWx(IntegerText(definition.duration)));
    m_list->SetItem(row, kInitial, ToWx(FormatNumber("%f", definition.initial)));
  }
  m_list->SetItem(row, kFinal, ToWx(definition.finalValue));
  m_list->SetItem(row, kCurrent, ToWx(ShownValue(definition)));
  m_list->SetItem(row, kRecover, ToWx(RecoveryModeText(definition.recoveryMode)));
  m_list->SetItem(row, kStatus, ToWx(definition.state));
}

// Rebuilds the list from the engine, without regard to the chosen filter. A category the engine
// does not know leaves it empty.
void CDlgMalFunction::FillList() {
  m_list->DeleteAllItems();
  if (const auto definitions = m_owner->Engine().FindCategory(m_category))
    for (const auto &[name, definition] : *definitions)
      AppendRow(definition, false);
  ColourRows();
}

// Both sides are compared in capitals, so the entry Pause matches the state Pause as PAUSE. A text
// outside the four choices leaves the list alone. The filter is applied at the moment of choice: a
// row whose state changes later stays until the next choice.
void CDlgMalFunction::OnFilter(wxCommandEvent &) {
  CString wanted = FromWx(m_filter->GetValue());
  wanted.MakeUpper();
  const bool all = wanted == u"ALL";
  if (!all && wanted != u"INSERT" && wanted != u"PAUSE" && wanted != u"EJECT")
    return;
  m_list->DeleteAllItems();
  if (const auto definitions = m_owner->Engine().FindCategory(m_category)) {
    for (const auto &[name, definition] : *definitions) {
      // MakeUpper changes the string it is called on, so it works on a copy and the engine's
      // record keeps its spelling.
      CString state = definition.state;
      if (all || state.MakeUpper() == wanted)
        AppendRow(definition, true);
    }
  }
  ColourRows();
}

// Updates the Current and Status cells in place, which keeps the selection and the row order.
// Definitions without a value pointer are passed over.
void CDlgMalFunction::RefreshValues() {
  const auto definitions = m_owner->Engine().FindCategory(m_category);
  if (!definitions)
    return;
  for (const auto &[name, definition] : *definitions) {
    const VariableStruct &variable = definition.variableRecord;
    if (!variable.pValue)
      continue;
    CString text = FormatElementValue(variable.pValue, variable.type);
    if (variable.type == 3 && text == u"TRUE")
      text = definition.trueText;
    else if (variable.type == 3 && text == u"FALSE")
      text = definition.falseText;
    // A definition hidden by the filter has no row, which is no error.
    const long row = FindListRow(m_list, name);
    if (row == -1)
      continue;
    m_list->SetItem(row, kCurrent, ToWx(text));
    m_list->SetItem(row, kStatus, ToWx(definition.state));
  }
}

// Each row is matched to its engine record by name, so this has to run after the engine has been
// changed. The comparison is exact, and a row with another state, or with no record, keeps the
// colour it has.
void CDlgMalFunction::ColourRows() {
  const auto definitions = m_owner->Engine().FindCategory(m_category);
  for (long row = 0; row < m_list->GetItemCount(); ++row) {
    if (!definitions)
      return;
    const auto definition = definitions->find(FromWx(m_list->GetItemText(row)));
    if (definition == definitions->end())
      continue;
    const CString &state = definition->second.state;
    if (state == u"Insert")
      m_list->SetItemBackgroundColour(row, wxColour(255, 143, 59));
    else if (state == u"Pause")
      m_list->SetItemBackgroundColour(row, wxColour(0, 242, 46));
    else if (state == u"Eject")
      m_list->SetItemBackgroundColour(row, *wxWHITE);
  }
}

// Values are read while the runtime is running; the colours follow the engine's states on each
// tick regardless.
void CDlgMalFunction::OnTimer(wxTimerEvent &) {
  if (RuntimeRunning())
    RefreshValues();
  ColourRows();
  Refresh();
}

// The caller owns the returned menu. Add and Close stay enabled without a selection, since they do
// not act on a row.
wxMenu *CDlgMalFunction::CreateContextMenu() {
  auto *menu = new wxMenu("MalFunction");
  menu->Append(kMenuInsert, "Insert");
  menu->Append(kMenuPause, "Pause");
  menu->Append(kMenuEject, "Eject");
  menu->AppendSeparator();
  menu->Append(kMenuAdd, "Add");
  menu->Append(kMenuModify, "Modify");
  menu->Append(kMenuDelete, "Delete");
  menu->AppendSeparator();
  menu->Append(kMenuClose, "Close");
  const bool selected = !SelectedListRows(m_list).empty();
  for (int id : {kMenuInsert, kMenuPause, kMenuEject, kMenuModify, kMenuDelete})
    menu->Enable(id, selected);
  return menu;
}

void CDlgMalFunction::OnContextMenu(wxContextMenuEvent &) {
  wxMenu *menu = CreateContextMenu();
  // PopupMenu returns once the menu has been dismissed and does not take ownership, so the menu is
  // deleted here afterwards.
  PopupMenu(menu);
  delete menu;
}

void CDlgMalFunction::OnCommand(wxCommandEvent &event) {
  switch (event.GetId()) {
  case kMenuAdd:
    Add();
    break;
  case kMenuModify:
    Modify();
    break;
  case kMenuDelete:
    Delete();
    break;
  case kMenuInsert: {
    const std::vector<CString> names = SelectedNames();
    // The empty selection is reported here and not in Insert, which is also called by OnActivated
    // with a name of its own.
    if (names.empty())
      qm::MessageBox(u"No items were selected");
    else
      Insert(names);
    break;
  }
  case kMenuPause:
    PauseOrEject(false);
    break;
  case kMenuEject:
    PauseOrEject(true);
    break;
  case kMenuClose:
    // The window does not destroy itself: its owner first removes it from the map of open windows,
    // then closes the editors and destroys it.
    SendInstructorMessage(m_owner, kMalfunctionWindowClosed, nullptr, m_category);
    break;
  default:
    event.Skip();
  }
}

// Returns names and not indices, because names stay valid when rows are deleted.
std::vector<CString> CDlgMalFunction::SelectedNames() const {
  std::vector<CString> names;
  for (long row : SelectedListRows(m_list))
    names.push_back(FromWx(m_list->GetItemText(row)));
  return names;
}

void CDlgMalFunction::OnActivated(wxListEvent &event) {
  if (event.GetIndex() >= 0)
    Insert({FromWx(m_list->GetItemText(event.GetIndex()))});
}

// Each call uses a new key, so several blank editors can be open together: with m_counter at 3 the
// key is info3 and the next call uses info4. Modify files its editors in the same set by
// definition name, so a definition named info3 that is being modified is raised instead.
void CDlgMalFunction::Add() {
  CString key;
  key.Format(u"info%d", m_counter);
  if (!RaiseEditor(m_definitionEditors, key)) {
    auto *editor = new CDlgMalFunctionInfo(this, key);
    editor->Show();
    m_definitionEditors.emplace(key, editor);
  }
  ++m_counter;
}

// Acts on the first selected definition. One editor per name is kept, and a second request brings
// the open one forward with whatever has been typed into it.
void CDlgMalFunction::Modify() {
  const std::vector<CString> names = SelectedNames();
  if (names.empty())
    return;
  const CString &name = names.front();
  const std::optional<MalfunctionRecord> definition =
      m_owner->Engine().Definition(m_category, name);
  if (!definition || RaiseEditor(m_definitionEditors, name))
    return;
  auto *editor = new CDlgMalFunctionInfo(this, name);
  editor->SetModify(*definition);
  editor->Show();
  m_definitionEditors.emplace(name, editor);
}

void CDlgMalFunction::Delete() {
  const std::vector<CString> names = SelectedNames();
  if (names.empty()) {
    qm::MessageBox(u"No items were selected");
    return;
  }
  // Each name is carried through completely before the next, so if a statement fails, the earlier
  // ones are gone from table, engine and list alike, and the rest are untouched.
  for (const CString &name : names) {
    if (!WithInstructorDatabase([&] {
          RunInstructorQuery(
              u"DELETE FROM malfunction_function_list WHERE category = ? AND name = ?",
              {m_category, name});
        }))
      return;
    m_owner->Engine().RemoveDefinition(m_category, name);
    CloseEditorsOf(name);
    // The row is looked up afresh for each name: after row 0 of the selected rows 0 and 1 is
    // deleted, the second one has moved up to 0.
    const long row = FindListRow(m_list, name);
    if (row != -1)
      m_list->DeleteItem(row);
  }
}

void CDlgMalFunction::Insert(const std::vector<CString> &names) {
  for (const CString &name : names) {
    const std::optional<MalfunctionRecord> definition =
        m_owner->Engine().Definition(m_category, name);
    if (!definition)
      continue;
    // The variable's type, not the definition's functionType, decides which editor opens: type 3
    // gets the digital one. Each kind has its own set, with at most one editor per name, and the
    // record is set before the editor is shown.
    if (definition->variableRecord.type == 3) {
      if (RaiseEditor(m_digitalInserts, name))
        continue;
      auto *editor = new CDlgMalfunctionboolinsert(this, name);
      editor->SetRecord(*definition);
      editor->Show();
      m_digitalInserts.emplace(name, editor);
    } else {
      if (RaiseEditor(m_analogInserts, name))
        continue;
      auto *editor = new CDlgMalfunctionInsert(this, name);
      editor->SetRecord(*definition);
      editor->Show();
      m_analogInserts.emplace(name, editor);
    }
  }
}

// Row indices can be kept through the loop because it changes cells and neither adds nor removes
// rows.
void CDlgMalFunction::PauseOrEject(bool eject) {
  const std::vector<long> rows = SelectedListRows(m_list);
  if (rows.empty()) {
    qm::MessageBox(u"No items were selected");
    return;
  }
  MalfunctionEngine &engine = m_owner->Engine();
  for (long row : rows) {
    const CString name = FromWx(m_list->GetItemText(row));
    const std::optional<MalfunctionRecord> definition = engine.Definition(m_category, name);
    if (!definition)
      continue;
    if (eject)
      engine.EjectMalfunction(*definition);
    else
      engine.PauseMalfunction(*definition);
    // The definition fetched above is a copy from before the call, so the new state has to be read
    // from the engine again.
    if (const auto now = engine.Definition(m_category, name))
      m_list->SetItem(row, kStatus, ToWx(now->state));
  }
  ColourRows();
}

void CDlgMalFunction::SetTiming(long row, const MalfunctionRecord &record) {
  m_list->SetItem(row, kDelay, ToWx(IntegerText(record.delay)));
  // Rows of digital definitions keep their Duration and Initial cells as they are.
  if (record.functionType == 0) {
    m_list->SetItem(row, kDuration, ToWx(IntegerText(record.duration)));
    m_list->SetItem(row, kInitial, ToWx(FormatNumber("%f", record.initial)));
  }
  m_list->SetItem(row, kFinal, ToWx(record.finalValue));
}

// The engine gets the record even when the filter hides its row; the cells are updated just when
// there is one.
void CDlgMalFunction::ApplyInsertion(MalfunctionRecord record) {
  m_owner->Engine().ActivateMalfunction(record);
  const long row = FindListRow(m_list, record.name);
  if (row != -1)
    SetTiming(row, record);
  ColourRows();
}

namespace {

// The values a definition stores, in the order of the stored columns after category and name.
std::vector<CString> StoredColumns(const MalfunctionRecord &r, bool update) {
  const bool analog = r.functionType == 0;
  // An update writes the limits for a digital definition too, while a new digital definition
  // passes empty texts for them.
  const bool storeRange = analog || update;
  return {r.description,
          analog ? CString(u"analog") : CString(u"digital"),
          RecoveryModeText(r.recoveryMode),
          r.variable,
          IntegerText(r.delay),
          analog ? IntegerText(r.duration) : CString(),
          analog ? FormatNumber("%f", r.initial) : CString(),
          r.finalValue,
          r.unit,
          storeRange ? FormatNumber("%f", r.minimum) : CString(),
          storeRange ? FormatNumber("%f", r.maximum) : CString(),
          r.trueText,
          r.falseText};
}

} // namespace

// The record is taken by value because the window sets the category and the starting state itself,
// whatever the editor filled in.
void CDlgMalFunction::AddDefinition(MalfunctionRecord record) {
  record.category = m_category;
  record.state = u"Eject";
  std::vector<CString> values = {record.category, record.name};
  for (CString &value : StoredColumns(record, false))
    values.push_back(std::move(value));
  // A digital definition stores no duration and initial value: their columns stay NULL.
  const CString sql =
      record.functionType == 0
          ? CString(u"INSERT INTO malfunction_function_list (category, name, description, "
                    u"function_type, recover, variable, delay, duration, initial, final, unit, "
                    u"min_value, max_value, show_true, show_false) VALUES (?, ?, ?, ?, ?, ?, ?, "
                    u"?, ?, ?, ?, ?, ?, ?, ?)")
          : CString(u"INSERT INTO malfunction_function_list (category, name, description, "
                    u"function_type, recover, variable, delay, final, unit, min_value, "
                    u"max_value, show_true, show_false) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    u"?, ?)");
  if (record.functionType != 0)
    values.erase(values.begin() + 7, values.begin() + 9);
  if (!WithInstructorDatabase([&] { RunInstructorQuery(sql, values); }))
    return;
  AppendRow(record, false);
  m_owner->Engine().AddDefinition(record);
  // The colours come last because they are looked up in the engine, which knows the definition
  // from the line above.
  ColourRows();
}

void CDlgMalFunction::UpdateDefinition(MalfunctionRecord record) {
  record.category = m_category;
  // The editor may be confirmed after its definition was deleted; in that case nothing is stored
  // or shown.
  if (!m_owner->Engine().Definition(m_category, record.name))
    return;
  std::vector<CString> values = StoredColumns(record, true);
  // The last two values fill the WHERE clause, so their order matters: the 13 stored columns come
  // first, then category and name. The name is the key and is not itself changed.
  values.push_back(m_category);
  values.push_back(record.name);
  if (!WithInstructorDatabase([&] {
        RunInstructorQuery(u"UPDATE malfunction_function_list SET description = ?, "
                           u"function_type = ?, recover = ?, variable = ?, delay = ?, "
                           u"duration = ?, initial = ?, final = ?, unit = ?, min_value = ?, "
                           u"max_value = ?, show_true = ?, show_false = ? WHERE category = ? AND "
                           u"name = ?",
                           values);
      }))
    return;
  // A row hidden by the filter is not updated, but the engine still receives the new record below.
  const long row = FindListRow(m_list, record.name);
  if (row != -1) {
    m_list->SetItem(row, kDescription, ToWx(record.description));
    m_list->SetItem(row, kVariable, ToWx(record.variable));
    m_list->SetItem(row, kRecover, ToWx(RecoveryModeText(record.recoveryMode)));
    m_list->SetItem(row, kStatus, ToWx(record.state));
    SetTiming(row, record);
    m_list->SetItem(row, kCurrent, ToWx(ShownValue(record)));
  }
  m_owner->Engine().ReplaceDefinition(record);
  ColourRows();
}

// Looks in all three sets, since a definition can have its modify editor and an insert editor open
// at once. Blank editors opened by Add stay open, as they are filed under their own keys.
void CDlgMalFunction::CloseEditorsOf(const CString &name) {
  DestroyEditors(m_definitionEditors, &name);
  DestroyEditors(m_analogInserts, &name);
  DestroyEditors(m_digitalInserts, &name);
}

void CDlgMalFunction::CloseEditors() {
  DestroyEditors(m_definitionEditors, nullptr);
  DestroyEditors(m_analogInserts, nullptr);
  DestroyEditors(m_digitalInserts, nullptr);
}

void CDlgMalFunction::OnMessage(wxCommandEvent &event) {
  // The sender is used for comparing addresses and is not called through this pointer.
  auto *sender = static_cast<wxObject *>(event.GetClientData());
  switch (event.GetId()) {
  case kDefinitionEditorClosed:
    CloseSender(m_definitionEditors, sender);
    break;
  case kAnalogInsertClosed:
    CloseSender(m_analogInserts, sender);
    break;
  case kDigitalInsertClosed:
    CloseSender(m_digitalInserts, sender);
    break;
  default:
    event.Skip();
  }
}

// The event is not skipped, so the owner does the destroying. It calls CloseEditors again on the
// way, which then finds the sets empty.
void CDlgMalFunction::OnClose(wxCloseEvent &) {
  CloseEditors();
  SendInstructorMessage(m_owner, kMalfunctionWindowClosed, nullptr, m_category);
}

} // namespace tutorbay
