/*
 * Shows the triggers in a list and edits them in modeless child dialogs, keeping database, engine
 * and list in step. A change goes to the database first and reaches the engine and the rows only
 * if that succeeds. Rows are tied to engine records by the name in their first column, not by
 * position, because filtering and deleting move them. A timer copies counts, states and live
 * values into the rows while the runtime runs. An editor hands its finished record to the owner,
 * then reports itself closed, and the owner destroys it.
 */
#include "tutorbay/TriggerWindows.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/EngineThread.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tutorbay {

namespace {

constexpr int kTriggerList = 10025;
constexpr int kInsertButton = 10047;
constexpr int kEjectButton = 1038;
constexpr int kActivateButton = 10027;
constexpr int kCreateButton = 10026;
constexpr int kModifyButton = 1076;
constexpr int kDeleteButton = 10028;
constexpr int kStatusFilter = 1082;
constexpr int kRefreshTimer = 1;

// The editor's controls.
constexpr int kName = 10031, kDescription = 1039, kCondition = 1040, kLeft = 10033, kSymbol = 10035,
              kRight = 10037, kCommandType = 1083, kVariable = 1084, kDelay = 1086,
              kDuration = 1087, kInitial = 1063, kFinal = 1088, kCategory = 1089,
              kMalfunction = 1091;

// The order must match the headings added in the constructor. FillRow also relies on the columns
// from kVariableColumn to kCurrentColumn lying side by side, as it blanks them in one loop.
enum Column {
  kNameColumn,
  kDescriptionColumn,
  kConditionColumn,
  kVariableColumn,
  kDelayColumn,
  kDurationColumn,
  kInitialColumn,
  kFinalColumn,
  kCurrentColumn,
  kStatusColumn,
  kCountColumn
};

// The order of the editor's drop-down, not of the operator codes: "<" is index 1 here but operator
// 3. Code that needs the operator must go through the symbol's text.
const char16_t *const kSymbols[] = {u">", u"<", u">=", u"<=", u"==", u"!="};

CString ValueText(const VariableStruct &variable) {
  return variable.pValue ? FormatElementValue(variable.pValue, variable.type) : CString();
}

// The refresh reads through the pointer kinds too.
CString LiveValueText(const VariableStruct &variable) {
  if (!variable.pValue)
    return CString();
  // Types 27 to 34 are read at offset 0 through FormatValueAtOffset; the others use the formatter
  // that ValueText uses.
  if (variable.type >= 27 && variable.type <= 34)
    return FormatValueAtOffset(variable.pValue, 0, variable.type);
  return FormatElementValue(variable.pValue, variable.type);
}

// The texts stored in command_type. Load recognises the two "set value" texts exactly as spelled
// here and takes any other text as a malfunction.
CString CommandTypeText(int kind) {
  return kind == 1   ? CString(u"set value analog")
         : kind == 2 ? CString(u"set value digital")
                     : CString(u"malfunction");
}

} // namespace

CDlgEventTrigger::CDlgEventTrigger(wxWindow *parent)
    : wxDialog(parent, 10018, "Event Trigger", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_timer(this, kRefreshTimer) {
  StackOverProgram(this);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *filterRow = new wxBoxSizer(wxHORIZONTAL);
  filterRow->Add(new wxStaticText(this, 1081, "Show Status"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 4);
  const wxString states[] = {"All", "Insert", "Eject", "NoCondition"};
  m_filter = new wxComboBox(this, kStatusFilter, "All", wxDefaultPosition, wxDefaultSize, 4, states,
                            wxCB_READONLY);
  m_filter->SetSelection(0);
  filterRow->Add(m_filter, 0, wxALL, 4);
  sizer->Add(filterRow);
  m_list = new wxListCtrl(this, kTriggerList, wxDefaultPosition, wxSize(800, 260),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  const std::pair<const char *, int> columns[] = {
      {"Trigger Name", 100}, {"Description", 100}, {"Condition", 100},    {"Set Variable", 100},
      {"Delay", 50},         {"Duration", 60},     {"Initial", 50},       {"Final", 50},
      {"Current", 50},       {"Status", 50},       {"Activate Count", 60}};
  for (const auto &[heading, width] : columns)
    m_list->AppendColumn(heading, wxLIST_FORMAT_LEFT, width);
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  m_insert = new wxButton(this, kInsertButton, "Insert");
  m_activate = new wxButton(this, kActivateButton, "Activate");
  m_eject = new wxButton(this, kEjectButton, "Eject");
  for (wxButton *button : {m_insert, m_activate, m_eject})
    buttons->Add(button, 0, wxALL, 4);
  const std::pair<int, const char *> actions[] = {{kCreateButton, "Create"},
                                                  {kModifyButton, "Modify"},
                                                  {kDeleteButton, "Delete"},
                                                  {wxID_CANCEL, "Close"}};
  for (const auto &[id, label] : actions)
    buttons->Add(new wxButton(this, id, label), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);
  // Hidden after the fit, so the first size allows for it. OnSelected later swaps it with Insert
  // and Eject.
  m_activate->Hide();

  Bind(wxEVT_BUTTON, &CDlgEventTrigger::OnInsert, this, kInsertButton);
  // Activate and Insert do the same thing to the engine; the label differs because a trigger
  // without a condition runs once and then ejects itself.
  Bind(wxEVT_BUTTON, &CDlgEventTrigger::OnInsert, this, kActivateButton);
  Bind(wxEVT_BUTTON, &CDlgEventTrigger::OnEject, this, kEjectButton);
  Bind(wxEVT_BUTTON, &CDlgEventTrigger::OnCreate, this, kCreateButton);
  Bind(wxEVT_BUTTON, &CDlgEventTrigger::OnModify, this, kModifyButton);
  Bind(wxEVT_BUTTON, &CDlgEventTrigger::OnDelete, this, kDeleteButton);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { Hide(); }, wxID_CANCEL);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent &) {
    // OnModify reads the selection and ignores its event, so an empty one will do.
    wxCommandEvent modify;
    OnModify(modify);
  });
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CDlgEventTrigger::OnSelected, this);
  m_filter->Bind(wxEVT_COMBOBOX, &CDlgEventTrigger::OnFilter, this);
  // Closing the drop-down filters too, so picking the entry already shown rebuilds the list. One
  // choice may run the handler twice, which gives the same rows, as it starts from an empty list.
  m_filter->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgEventTrigger::OnFilter, this);
  Bind(wxEVT_TIMER, &CDlgEventTrigger::OnTimer, this, kRefreshTimer);
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgEventTrigger::OnMessage, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgEventTrigger::OnClose, this);
  m_timer.Start(1000);
}

CDlgEventTrigger::~CDlgEventTrigger() {
  m_timer.Stop();
}

// Rows follow the stored order that Load returns, while the records come as a map sorted by name.
// Both stem from the same load, so the look-up by name finds each one.
void CDlgEventTrigger::LoadTriggers() {
  const std::vector<CString> order = m_engine.Load();
  const auto records = m_engine.Records();
  m_list->DeleteAllItems();
  for (const CString &name : order)
    AppendRow(records.at(name));
}

void CDlgEventTrigger::StopEventTriggerThread() {
  m_engine.Stop();
  // The timer refreshes only while the runtime runs, so the ejected states are shown here at once.
  RefreshList();
}

void CDlgEventTrigger::FillRow(long row, const TriggerRecord &record) {
  auto set = [&](int column, const CString &text) { m_list->SetItem(row, column, ToWx(text)); };
  set(kNameColumn, record.name);
  set(kDescriptionColumn, record.description);
  CString condition;
  condition.Format(u"%s %s %s", record.conditionLeft, record.conditionSymbol,
                   record.conditionRight);
  set(kConditionColumn, condition);
  // Blanked first because a modified trigger may have changed its kind: going from analog to
  // digital would otherwise leave the old duration and initial value standing.
  for (int column = kVariableColumn; column <= kCurrentColumn; ++column)
    set(column, CString());
  const TriggerCommand &command = record.command;
  if (command.kind == 1 || command.kind == 2) {
    set(kVariableColumn, command.variable);
    set(kDelayColumn, IntegerText(command.delay));
    if (command.kind == 1) {
      set(kDurationColumn, IntegerText(command.duration));
      set(kInitialColumn, FormatNumber("%f", command.initial));
    }
    set(kFinalColumn, command.finalValue);
    set(kCurrentColumn, ValueText(command.descriptor));
  } else if (const std::optional<MalfunctionRecord> definition =
                 FindMalfunctionDefinition(command.malfunctionCategory, command.malfunctionName)) {
    // Function type 0 fills the cells as an analog command does, type 1 as a digital one. For
    // other types, or when no definition is found, they stay blank.
    if (definition->functionType == 0 || definition->functionType == 1) {
      set(kVariableColumn, definition->variable);
      set(kDelayColumn, IntegerText(definition->delay));
      if (definition->functionType == 0) {
        set(kDurationColumn, IntegerText(definition->duration));
        set(kInitialColumn, FormatNumber("%f", definition->initial));
      }
      set(kFinalColumn, definition->finalValue);
      set(kCurrentColumn, ValueText(definition->variableRecord));
    }
  }
  set(kStatusColumn, record.inserted ? CString(u"Insert") : CString(u"Eject"));
  set(kCountColumn, IntegerText(record.activateCount));
}

// ColourRows looks the name up in the engine, so the record must be there before its row is added,
// or the row stays uncoloured until a later pass over the list.
void CDlgEventTrigger::AppendRow(const TriggerRecord &record) {
  const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(record.name));
  FillRow(row, record);
  ColourRows();
}

void CDlgEventTrigger::ForEachListedTrigger(
    const std::function<void(long, const TriggerRecord &)> &visit) {
  // Works on a copy, so the engine's lock is not held while visit runs and visit may call the
  // engine. Rows whose name the engine no longer knows are passed over.
  const auto records = m_engine.Records();
  for (long row = 0; row < m_list->GetItemCount(); ++row) {
    const auto found = records.find(FromWx(m_list->GetItemText(row)));
    if (found != records.end())
      visit(row, found->second);
  }
}

void CDlgEventTrigger::ColourRows() {
  ForEachListedTrigger([&](long row, const TriggerRecord &record) {
    // The missing condition is tested first, so such a trigger keeps its green even while
    // inserted; amber and grey tell inserted from ejected for the rest.
    m_list->SetItemBackgroundColour(row, !record.hasCondition ? wxColour(129, 200, 97)
                                         : record.inserted    ? wxColour(255, 192, 0)
                                                              : wxColour(160, 160, 160));
  });
}

void CDlgEventTrigger::SetInserted(bool inserted) {
  const std::vector<long> rows = SelectedListRows(m_list);
  if (rows.empty()) {
    qm::MessageBox(u"No items were selected");
    return;
  }
  for (long row : rows) {
    // Written at once because the timer leaves the rows alone while the runtime is stopped. The
    // engine call only sets a flag, which the next pass acts on.
    m_list->SetItem(row, kStatusColumn, inserted ? "Insert" : "Eject");
    const CString name = FromWx(m_list->GetItemText(row));
    if (inserted)
      m_engine.Activate(name);
    else
      m_engine.Eject(name);
  }
  ColourRows();
}

void CDlgEventTrigger::OnInsert(wxCommandEvent &) {
  SetInserted(true);
}

void CDlgEventTrigger::OnEject(wxCommandEvent &) {
  SetInserted(false);
}

void CDlgEventTrigger::OnCreate(wxCommandEvent &) {
  CString key;
  // A new trigger has no name yet, so its editor is kept under a generated key. The counter goes
  // up each time, which lets several Create windows stand open side by side.
  key.Format(u"addtrigger%d", m_counter++);
  auto *editor = new CDlgAddTrigger(this, key);
  m_editors.emplace(key, editor);
  editor->Show();
}

void CDlgEventTrigger::OnModify(wxCommandEvent &) {
  const std::vector<long> rows = SelectedListRows(m_list);
  if (rows.empty())
    return;
  const CString name = FromWx(m_list->GetItemText(rows.front()));
  // One editor per trigger: a second request brings the open window forward, and what was typed
  // there is kept.
  if (const auto open = m_editors.find(name); open != m_editors.end()) {
    open->second->Show();
    open->second->Raise();
    return;
  }
  const auto records = m_engine.Records();
  const auto found = records.find(name);
  if (found == records.end())
    return;
  auto *editor = new CDlgAddTrigger(this, name);
  // The editor gets a copy of the record, so the engine can go on stepping the trigger while it is
  // being edited.
  editor->SetRecord(found->second);
  m_editors.emplace(name, editor);
  editor->Show();
}

void CDlgEventTrigger::OnDelete(wxCommandEvent &) {
  const std::vector<long> rows = SelectedListRows(m_list);
  if (rows.empty()) {
    qm::MessageBox(u"No items were selected");
    return;
  }
  const CString name = FromWx(m_list->GetItemText(rows.front()));
  // If the database refuses, engine and row stay as they are, so the trigger does not come back
  // unexpectedly at the next load.
  if (!WithInstructorDatabase(
          [&] { RunInstructorQuery(u"DELETE FROM trigger_list WHERE Name = ?", {name}); }))
    return;
  m_engine.Remove(name);
  m_list->DeleteItem(rows.front());
}

void CDlgEventTrigger::OnFilter(wxCommandEvent &) {
  CString wanted = FromWx(m_filter->GetValue());
  wanted.MakeUpper();
  m_list->DeleteAllItems();
  // Rows come in the map's name order here, not in the stored order that LoadTriggers uses.
  for (const auto &[name, record] : m_engine.Records()) {
    // Insert and Eject look at the flag alone, so an idle trigger without a condition is listed
    // under Eject as well as under NoCondition.
    if (wanted == u"ALL" || (wanted == u"INSERT" && record.inserted) ||
        (wanted == u"EJECT" && !record.inserted) ||
        (wanted == u"NOCONDITION" && !record.hasCondition))
      AppendRow(record);
  }
}

void CDlgEventTrigger::OnSelected(wxListEvent &) {
  const std::vector<long> rows = SelectedListRows(m_list);
  if (rows.empty())
    return;
  const auto records = m_engine.Records();
  const auto found = records.find(FromWx(m_list->GetItemText(rows.front())));
  if (found == records.end())
    return;
  // With a mixed selection the first selected row decides which buttons are shown.
  const bool condition = found->second.hasCondition;
  m_insert->Show(condition);
  m_eject->Show(condition);
  m_activate->Show(!condition);
  // Showing or hiding a button does not move its neighbours; the sizer has to run again to close
  // the gap.
  Layout();
}

void CDlgEventTrigger::RefreshList() {
  ForEachListedTrigger([&](long row, const TriggerRecord &record) {
    m_list->SetItem(row, kCountColumn, ToWx(IntegerText(record.activateCount)));
    m_list->SetItem(row, kStatusColumn, record.inserted ? "Insert" : "Eject");
    CString current;
    // The definition is looked up at each refresh. If it is missing, the lambda returns early and
    // the row keeps the value it showed last.
    if (record.command.kind == 3) {
      if (const auto definition = FindMalfunctionDefinition(record.command.malfunctionCategory,
                                                            record.command.malfunctionName))
        current = LiveValueText(definition->variableRecord);
      else
        return;
    } else {
      current = LiveValueText(record.command.descriptor);
    }
    m_list->SetItem(row, kCurrentColumn, ToWx(current));
  });
  ColourRows();
}

void CDlgEventTrigger::OnTimer(wxTimerEvent &) {
  if (RuntimeRunning())
    RefreshList();
  Refresh();
}

// The column list and the values are built side by side and must stay in the same order. Columns
// that the command kind does not use are left out of the statement.
void CDlgEventTrigger::InsertTrigger(const TriggerRecord &record) {
  const TriggerCommand &command = record.command;
  CString sql = u"INSERT INTO trigger_list (Name, Description, condition_left, "
                u"condition_symbol, condition_right, command_type";
  std::vector<CString> values = {record.name,           record.description,
                                 record.conditionLeft,  record.conditionSymbol,
                                 record.conditionRight, CommandTypeText(command.kind)};
  if (command.kind == 1) {
    sql += u", variable, delay, duration, initial, final";
    values.insert(values.end(),
                  {command.variable, IntegerText(command.delay), IntegerText(command.duration),
                   FormatNumber("%f", command.initial), command.finalValue});
  } else if (command.kind == 2) {
    sql += u", variable, delay, final";
    values.insert(values.end(), {command.variable, IntegerText(command.delay), command.finalValue});
  } else {
    sql += u", malfunction_category, malfunction_name";
    values.insert(values.end(), {command.malfunctionCategory, command.malfunctionName});
  }
  sql += u") VALUES (?";
  // One mark per value, the first being in the text already: a digital trigger has 6 + 3 = 9
  // values, so eight more are added.
  for (std::size_t i = 1; i < values.size(); ++i)
    sql += u", ?";
  sql += u")";
  if (!WithInstructorDatabase([&] { RunInstructorQuery(sql, values); }))
    return;
  // Added before AppendRow, whose colouring finds the record in the engine.
  m_engine.Add(record);
  AppendRow(record);
}

// The values must follow the order of the question marks, with the name last for the WHERE clause.
// An analog trigger binds 5 + 5 + 1 = 11 of them.
void CDlgEventTrigger::UpdateTrigger(const TriggerRecord &record) {
  const TriggerCommand &command = record.command;
  CString sql = u"UPDATE trigger_list SET Description = ?, condition_left = ?, "
                u"condition_symbol = ?, condition_right = ?, command_type = ?";
  std::vector<CString> values = {record.description, record.conditionLeft, record.conditionSymbol,
                                 record.conditionRight, CommandTypeText(command.kind)};
  if (command.kind == 1) {
    // Each branch blanks the columns belonging to the other kinds, so a trigger that changes its
    // kind leaves no old settings in its stored row.
    sql += u", variable = ?, delay = ?, duration = ?, initial = ?, final = ?, "
           u"malfunction_category = '', malfunction_name = ''";
    values.insert(values.end(),
                  {command.variable, IntegerText(command.delay), IntegerText(command.duration),
                   FormatNumber("%f", command.initial), command.finalValue});
  } else if (command.kind == 2) {
    sql += u", variable = ?, delay = ?, final = ?, malfunction_category = '', "
           u"malfunction_name = '', duration = '', initial = ''";
    values.insert(values.end(), {command.variable, IntegerText(command.delay), command.finalValue});
  } else {
    sql += u", malfunction_category = ?, malfunction_name = ?, setvalue = '', variable = '', "
           u"delay = '', duration = '', initial = '', final = ''";
    values.insert(values.end(), {command.malfunctionCategory, command.malfunctionName});
  }
  sql += u" WHERE Name = ?";
  values.push_back(record.name);
  if (!WithInstructorDatabase([&] { RunInstructorQuery(sql, values); }))
    return;
  if (!m_engine.Replace(record))
    return;
  const long row = FindListRow(m_list, record.name);
  // The row may be missing because the filter hides it; the database and the engine are up to date
  // all the same.
  if (row != -1) {
    const auto records = m_engine.Records();
    // Filled from the engine's copy because Replace carried the activate count over; the record
    // from the editor still has 0.
    FillRow(row, records.at(record.name));
  }
  ColourRows();
}

void CDlgEventTrigger::CloseTriggerEditors() {
  std::map<CString, CDlgAddTrigger *, NameOrder> editors;
  // The map is emptied before the first Destroy, so m_editors never points to an editor that is
  // being destroyed.
  editors.swap(m_editors);
  for (const auto &[key, editor] : editors)
    editor->Destroy();
}

void CDlgEventTrigger::OnMessage(wxCommandEvent &event) {
  if (event.GetId() != kTriggerEditorClosed) {
    // Passed on so that another handler can take the messages that do not concern editors.
    event.Skip();
    return;
  }
  auto *editor = static_cast<CDlgAddTrigger *>(event.GetClientData());
  const auto found = m_editors.find(editor->Key());
  // The entry must hold this very window, not just its key, before it is erased and the window
  // destroyed.
  if (found != m_editors.end() && found->second == editor) {
    m_editors.erase(found);
    editor->Destroy();
  }
}

// Hides the window instead of destroying it, so the engine it owns, the timer and any editors live
// on and the window can be shown again.
void CDlgEventTrigger::OnClose(wxCloseEvent &) {
  Hide();
}

// Builds the form for a new trigger; SetRecord turns it into the form for an existing one. The
// drop-downs are filled and the defaults set before the handlers are bound, so EnableCondition and
// EnableFields are called by hand to match the first choices.
CDlgAddTrigger::CDlgAddTrigger(CDlgEventTrigger *owner, const CString &key)
    : wxDialog(owner, 10019, "Create Event Trigger"), m_owner(owner), m_key(key) {
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  auto *grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto label = [&](const char *text) {
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)), 0,
              wxALIGN_CENTER_VERTICAL);
  };
  auto edit = [&](int id, const char *text) {
    label(text);
    grid->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(200, -1)), 1,
              wxEXPAND);
  };
  auto list = [&](int id, const char *text) {
    label(text);
    grid->Add(new wxComboBox(this, id, wxString(), wxDefaultPosition, wxSize(200, -1), 0, nullptr,
                             wxCB_READONLY),
              1, wxEXPAND);
  };
  edit(kName, "Trigger Name");
  edit(kDescription, "Description");
  grid->Add(new wxCheckBox(this, kCondition, "Condition"));
  auto *condition = new wxBoxSizer(wxHORIZONTAL);
  condition->Add(new wxTextCtrl(this, kLeft, wxString(), wxDefaultPosition, wxSize(90, -1)));
  condition->Add(new wxComboBox(this, kSymbol, wxString(), wxDefaultPosition, wxSize(60, -1), 0,
                                nullptr, wxCB_READONLY));
  condition->Add(new wxTextCtrl(this, kRight, wxString(), wxDefaultPosition, wxSize(90, -1)));
  grid->Add(condition);
  list(kCommandType, "Command Type");
  edit(kVariable, "Variable");
  edit(kDelay, "Delay(sec)");
  edit(kDuration, "Duration(sec)");
  edit(kInitial, "Initial Value");
  edit(kFinal, "Final Value");
  list(kCategory, "Category");
  list(kMalfunction, "Malfunction");
  sizer->Add(grid, 1, wxEXPAND | wxALL, 6);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *ok = new wxButton(this, wxID_OK, "Create");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);

  wxComboBox *symbol = ComboOf(this, kSymbol);
  for (const char16_t *s : kSymbols)
    symbol->Append(ToWx(s));
  symbol->SetSelection(0);
  EnableCondition(false);
  wxComboBox *type = ComboOf(this, kCommandType);
  // The order fixes the indexes that SetRecord selects: 0 analog, 1 digital, 2 malfunction.
  // Lower-cased, the first two labels equal the stored command texts, which is how EnableFields
  // and OnOk tell them apart.
  for (const char *text : {"Set Value Analog", "Set Value Digital", "Malfunction"})
    type->Append(text);
  type->SetSelection(0);
  wxComboBox *category = ComboOf(this, kCategory);
  if (const auto categories = Registry().malfunctionList)
    for (const auto &[name, entry] : categories->Engine().Categories())
      category->Append(ToWx(name));
  if (category->GetCount())
    category->SetSelection(0);
  for (int id : {kDelay, kDuration, kInitial})
    SetEditText(this, id, u"0");
  SetEditText(this, kFinal, u"100");
  EnableFields();

  FindWindow(kCondition)->Bind(wxEVT_CHECKBOX, &CDlgAddTrigger::OnCondition, this);
  type->Bind(wxEVT_COMBOBOX, &CDlgAddTrigger::OnCommandType, this);
  type->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgAddTrigger::OnCommandType, this);
  category->Bind(wxEVT_COMBOBOX, &CDlgAddTrigger::OnCategory, this);
  // Closing the drop-down counts as picking, so the malfunctions are also filled in when the
  // category already shown is chosen again.
  category->Bind(wxEVT_COMBOBOX_CLOSEUP, &CDlgAddTrigger::OnCategory, this);
  Bind(wxEVT_BUTTON, &CDlgAddTrigger::OnOk, this, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { SendClosed(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { SendClosed(); });
}

// Locked text fields keep their content and can still be read and copied. OnOk takes the condition
// only if the box is ticked, so leftover text does no harm.
void CDlgAddTrigger::EnableCondition(bool enabled) {
  EditOf(this, kLeft)->SetEditable(enabled);
  EditOf(this, kRight)->SetEditable(enabled);
  ComboOf(this, kSymbol)->Enable(enabled);
}

// Opens the fields that OnOk reads for the chosen type and locks the others without clearing them:
// digital leaves variable, delay and final value open but locks duration and initial value. A text
// that is none of the three types changes nothing.
void CDlgAddTrigger::EnableFields() {
  const wxString type = ComboOf(this, kCommandType)->GetValue().Lower();
  const bool analog = type == "set value analog";
  const bool digital = type == "set value digital";
  const bool malfunction = type == "malfunction";
  if (!analog && !digital && !malfunction)
    return;
  EditOf(this, kVariable)->SetEditable(!malfunction);
  EditOf(this, kDelay)->SetEditable(!malfunction);
  EditOf(this, kDuration)->SetEditable(analog);
  EditOf(this, kInitial)->SetEditable(analog);
  EditOf(this, kFinal)->SetEditable(!malfunction);
  ComboOf(this, kCategory)->Enable(malfunction);
  ComboOf(this, kMalfunction)->Enable(malfunction);
}

// Clearing also drops the selection, so callers choose an entry afterwards. An unknown category
// leaves the list empty.
void CDlgAddTrigger::FillMalfunctions(const CString &category) {
  wxComboBox *malfunctions = ComboOf(this, kMalfunction);
  malfunctions->Clear();
  if (const auto definitions = FindMalfunctionCategory(category))
    for (const auto &[name, definition] : *definitions)
      malfunctions->Append(ToWx(name));
}

void CDlgAddTrigger::SetRecord(const TriggerRecord &record) {
  m_modify = true;
  SetEditText(this, kName, record.name);
  // The name is locked because the UPDATE statement, the engine's Replace and the owner's map of
  // editors all find the trigger by it.
  EditOf(this, kName)->SetEditable(false);
  SetEditText(this, kDescription, record.description);
  if (record.hasCondition) {
    static_cast<wxCheckBox *>(FindWindow(kCondition))->SetValue(true);
    EnableCondition(true);
    SetEditText(this, kLeft, record.conditionLeft);
    SetEditText(this, kRight, record.conditionRight);
    // A symbol not in the list shows as ">", which is also what ConditionOperator makes of it.
    int symbol = 0;
    for (int i = 0; i < 6; ++i)
      if (record.conditionSymbol == kSymbols[i])
        symbol = i;
    ComboOf(this, kSymbol)->SetSelection(symbol);
  }
  const TriggerCommand &command = record.command;
  if (command.kind == 1 || command.kind == 2) {
    SetEditText(this, kVariable, command.variable);
    SetEditText(this, kDelay, IntegerText(command.delay));
    if (command.kind == 1) {
      SetEditText(this, kDuration, IntegerText(command.duration));
      SetEditText(this, kInitial, FormatNumber("%f", command.initial));
    }
    SetEditText(this, kFinal, command.finalValue);
  } else {
    wxComboBox *category = ComboOf(this, kCategory);
    // The category has to be settled first, as it decides which malfunctions are listed. When the
    // stored one is not found the first entry is taken, and the same goes for the malfunction
    // below.
    if (!SelectByPrefix(category, command.malfunctionCategory) && category->GetCount())
      category->SetSelection(0);
    FillMalfunctions(FromWx(category->GetValue()));
    wxComboBox *malfunction = ComboOf(this, kMalfunction);
    if (!SelectByPrefix(malfunction, command.malfunctionName) && malfunction->GetCount())
      malfunction->SetSelection(0);
  }
  ComboOf(this, kCommandType)->SetSelection(command.kind == 1 ? 0 : command.kind == 2 ? 1 : 2);
  // Selecting the type from code sends no event, so the fields are opened and locked here.
  EnableFields();
  CString caption;
  caption.Format(u"Modify trigger - %s", record.name);
  SetTitle(ToWx(caption));
  static_cast<wxButton *>(FindWindow(wxID_OK))->SetLabel("Modify");
}

void CDlgAddTrigger::OnCondition(wxCommandEvent &event) {
  EnableCondition(event.IsChecked());
}

void CDlgAddTrigger::OnCommandType(wxCommandEvent &) {
  EnableFields();
}

// Preselects the first malfunction of the new category, so that a category with entries never
// leaves the choice blank.
void CDlgAddTrigger::OnCategory(wxCommandEvent &) {
  FillMalfunctions(FromWx(ComboOf(this, kCategory)->GetValue()));
  wxComboBox *malfunctions = ComboOf(this, kMalfunction);
  if (malfunctions->GetCount())
    malfunctions->SetSelection(0);
}

// Builds a complete record with its variables already resolved, so the engine can store it without
// a look-up under its lock. The run-time flags keep their defaults, which means that a saved
// trigger starts ejected and idle.
void CDlgAddTrigger::OnOk(wxCommandEvent &) {
  TriggerRecord record;
  record.name = EditText(this, kName);
  record.description = EditText(this, kDescription);
  if (static_cast<wxCheckBox *>(FindWindow(kCondition))->GetValue()) {
    record.hasCondition = true;
    record.conditionLeft = EditText(this, kLeft);
    record.left = ResolveVariable(record.conditionLeft);
    record.conditionSymbol = FromWx(ComboOf(this, kSymbol)->GetValue());
    record.op = ConditionOperator(record.conditionSymbol);
    record.conditionRight = EditText(this, kRight);
    // Upper-cases a right side that is not a number, so a typed "true" is stored and listed as
    // "TRUE".
    TriggerEngine::ClassifyRight(record);
  }
  TriggerCommand &command = record.command;
  const wxString type = ComboOf(this, kCommandType)->GetValue().Lower();
  if (type == "set value analog" || type == "set value digital") {
    command.kind = type == "set value analog" ? 1 : 2;
    command.variable = EditText(this, kVariable);
    command.descriptor = ResolveVariable(command.variable);
    command.delay = static_cast<int>(ReadInteger(EditText(this, kDelay)));
    command.finalValue = EditText(this, kFinal);
    if (command.kind == 1) {
      command.duration = static_cast<int>(ReadInteger(EditText(this, kDuration)));
      command.initial = ReadNumber(EditText(this, kInitial));
    }
  } else {
    command.kind = 3;
    command.malfunctionCategory = FromWx(ComboOf(this, kCategory)->GetValue());
    command.malfunctionName = FromWx(ComboOf(this, kMalfunction)->GetValue());
  }
  if (m_modify)
    m_owner->UpdateTrigger(record);
  else
    m_owner->InsertTrigger(record);
  // The owner destroys the editor in answer to this message, so it has to stay the last step.
  SendClosed();
}

void CDlgAddTrigger::SendClosed() {
  Hide();
  // Sends the editor's own pointer, by which the owner finds the key and checks that the entry is
  // the right one.
  SendInstructorMessage(m_owner, kTriggerEditorClosed, this);
}

} // namespace tutorbay
