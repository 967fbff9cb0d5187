/*
 * Shows one scenario's commands in a list and edits them in a working copy of the scenario. A
 * command lives in that copy, which a run also reads and changes, and as a list row; the order
 * number in column 0 ties the two together. Buttons and command editors change the copy under the
 * runner's schedule lock and update the row after letting the lock go. A timer carries progress
 * and live values the other way, from the copy into the rows. The stored tables change only on
 * Save, and closing goes through a message to the owner window.
 */
#include "tutorbay/ScenarioWindow.h"

#include "platform/Ui.h"
#include "platform/WxText.h"
#include "tutorbay/DialogControls.h"
#include "tutorbay/EngineThread.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ScenarioCommandEditor.h"
#include "tutorbay/ScenarioListWindow.h"
#include "tutorbay/ValueText.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <unordered_map>

namespace tutorbay {

namespace {

constexpr int kCommandList = 1056;
constexpr int kRunButton = 1059;
constexpr int kPauseButton = 10030;
constexpr int kAddButton = 1057;
constexpr int kModifyButton = 1127;
constexpr int kDeleteButton = 1058;
constexpr int kSaveButton = 1128;
constexpr int kRefreshTimer = 1;
// The last column, "Current". It also sizes the text array in FillRow, so the columns run from 0
// to 8.
constexpr int kCurrentColumn = 8;

struct ProgressRow {
  const char16_t *progress;
  ProgressColours colours;
};
const ProgressRow kProgressRows[] = {
    {u"wait", {wxColour(33, 89, 104), wxColour(220, 220, 220)}},
    {u"progress", {wxColour(255, 0, 0), wxColour(255, 192, 0)}},
    {u"done", {wxColour(0, 0, 0), wxColour(129, 200, 97)}},
};

// Both ends count: 27 and 34 are pointer kinds, 26 and 35 are not.
bool IsPointerKind(int code) {
  return code >= 27 && code <= 34;
}

// The live value of the variable; added rows follow the pointer kinds to what they point at.
CString LiveValue(const VariableStruct &variable, bool followPointers) {
  // A variable that was not found has no address to read, so its cell stays empty.
  if (!variable.pValue)
    return CString();
  if (followPointers && IsPointerKind(variable.type))
    return FormatValueAtOffset(variable.pValue, 0, variable.type);
  return FormatElementValue(variable.pValue, variable.type);
}

// The variable's descriptor as the record holds it, else looked up by its name.
VariableStruct Resolved(const VariableStruct &held, const CString &name) {
  // The looked-up descriptor is not stored back into the record, so a record without an address is
  // looked up again on each call.
  return held.pValue ? held : ResolveVariable(name);
}

// The trigger without the message the trigger window shows for a missing one.
std::optional<TriggerRecord> QuietTrigger(const CString &name) {
  if (CDlgEventTrigger *window = Registry().eventTrigger) {
    const auto records = window->Engine().Records();
    if (const auto found = records.find(name); found != records.end())
      return found->second;
  }
  // Reached both when no trigger window is registered and when the name is unknown; the timer
  // treats the two alike and leaves the cell as it was.
  return std::nullopt;
}

std::optional<MalfunctionRecord> QuietDefinition(const CString &category, const CString &name) {
  if (CDlgMalFunctionList *list = Registry().malfunctionList)
    return list->Engine().Definition(category, name);
  return std::nullopt;
}

// For FillRow, which runs once when a row is opened, added or changed, so a message about a
// missing trigger may appear. The repeating refresh uses QuietTrigger, or the message would come
// back with every tick.
std::optional<TriggerRecord> ReportedTrigger(const CString &name) {
  if (CDlgEventTrigger *window = Registry().eventTrigger)
    return window->Engine().Find(name);
  return std::nullopt;
}

} // namespace

// Compares the exact text, case included: "done" gives the green row, "Done" gives nothing, and
// the row then keeps the colours it has.
std::optional<ProgressColours> ColoursOfProgress(const CString &progress) {
  for (const ProgressRow &row : kProgressRows)
    if (progress == row.progress)
      return row.colours;
  return std::nullopt;
}

// The order of the steps matters: SetScenario comes first because the caption and the rows read
// the working copy, and the timer starts last because its handler needs the filled list.
CDlgScenarioInfo::CDlgScenarioInfo(CDlgScenarioList *owner, const Scenario &scenario)
    : wxDialog(owner, 10020, "Scenario command list", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_owner(owner), m_timer(this, kRefreshTimer) {
  SetScenario(scenario);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Command"), 0, wxALL, 4);
  m_list = new wxListCtrl(this, kCommandList, wxDefaultPosition, wxSize(900, 260),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  struct ColumnRow {
    const char *heading;
    int width;
    wxListColumnFormat format;
  };
  // Column 0 has width 0: the user does not see the order number, but RowOf, RowsByOrderNumber and
  // the button handlers read it back as the row's key. The sequence here fixes the indices FillRow
  // writes to.
  const ColumnRow columns[] = {
      {"order num", 0, wxLIST_FORMAT_LEFT},     {"Start Time", 70, wxLIST_FORMAT_CENTRE},
      {"Description", 227, wxLIST_FORMAT_LEFT}, {"Set Variable", 160, wxLIST_FORMAT_LEFT},
      {"Delay", 70, wxLIST_FORMAT_LEFT},        {"Duration", 70, wxLIST_FORMAT_LEFT},
      {"Initial", 70, wxLIST_FORMAT_LEFT},      {"Final", 70, wxLIST_FORMAT_LEFT},
      {"Current", 70, wxLIST_FORMAT_LEFT}};
  for (const ColumnRow &column : columns)
    m_list->AppendColumn(column.heading, column.format, column.width);
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  const std::pair<int, const char *> labels[] = {
      {kRunButton, "Run"},       {kPauseButton, "Pause"},   {kAddButton, "Add "},
      {kModifyButton, "Modify"}, {kDeleteButton, "Delete"}, {kSaveButton, "Save"},
      {wxID_CANCEL, "Close"}};
  for (const auto &[id, label] : labels)
    buttons->Add(new wxButton(this, id, label), 0, wxALL, 4);
  sizer->Add(buttons, 0, wxALIGN_RIGHT);
  SetSizerAndFit(sizer);

  CString caption;
  caption.Format(u"Scenario command list - %s", m_working->name);
  SetTitle(ToWx(caption));
  // No lock is needed yet: the copy was made a moment ago and reaches the runner only through the
  // Run button.
  if (m_loaded) {
    for (const auto &[number, command] : m_working->commandIndex) {
      FillRow(m_list->InsertItem(m_list->GetItemCount(), ToWx(IntegerText(number))), command, true);
      // Ends as the highest number in use, so with commands 1 and 3 loaded the next added one
      // becomes 4.
      m_lastOrder = std::max(m_lastOrder, number);
    }
  }
  ShowProgressColours();

  // Hands over the shared pointer, not a copy, so the progress a run sets is what the timer reads
  // here. The engine period is read at the click.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { m_owner->Runner().Run(m_working, EnginePeriod()); },
      kRunButton);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { m_owner->Runner().Pause(); }, kPauseButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioInfo::OnAdd, this, kAddButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioInfo::OnModify, this, kModifyButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioInfo::OnDelete, this, kDeleteButton);
  Bind(wxEVT_BUTTON, &CDlgScenarioInfo::OnSave, this, kSaveButton);
  // The event is not skipped, so wxDialog's own handling of the cancel button does not run and the
  // question about unsaved changes comes first.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent &) { RequestClose(); }, wxID_CANCEL);
  Bind(wxEVT_TIMER, &CDlgScenarioInfo::OnTimer, this, kRefreshTimer);
  Bind(EVT_INSTRUCTOR_MESSAGE, &CDlgScenarioInfo::OnCommandEditorClosed, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgScenarioInfo::OnClose, this);
  m_timer.Start(1000);
}

CDlgScenarioInfo::~CDlgScenarioInfo() {
  m_timer.Stop();
}

// Copies the scenario, so edits stay out of the owner's version until OnSave passes them on. The
// opened category and name are kept beside the copy, which lets Key work without the lock.
void CDlgScenarioInfo::SetScenario(const Scenario &scenario) {
  m_working = std::make_shared<Scenario>(scenario);
  m_openedCategory = scenario.category;
  m_openedName = scenario.name;
  m_loaded = true;
}

CString CDlgScenarioInfo::Key() const {
  return ScenarioKey(m_openedCategory, m_openedName);
}

// The returned copy is built before the lock is released, so callers can work on it at length, as
// OnSave does with the database, without holding up a run.
Scenario CDlgScenarioInfo::Working() const {
  const auto lock = m_owner->Runner().Schedule().Lock();
  return *m_working;
}

// Gives the first selected row, or -1 for none. The list allows several selected rows, but Modify
// and Delete act on this one alone.
long CDlgScenarioInfo::SelectedRow() const {
  return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// Searches by text because numbers and row positions drift apart: after 2 is deleted from 1, 2, 3,
// number 3 sits in row 1.
long CDlgScenarioInfo::RowOf(int orderNumber) const {
  const wxString text = ToWx(IntegerText(orderNumber));
  for (long row = 0; row < m_list->GetItemCount(); ++row)
    if (m_list->GetItemText(row) == text)
      return row;
  return -1;
}

// Reads the rows once for a whole refresh, where calling RowOf for each command would scan the
// list again every time.
std::unordered_map<int, long> CDlgScenarioInfo::RowsByOrderNumber() const {
  std::unordered_map<int, long> rows;
  for (long row = 0; row < m_list->GetItemCount(); ++row)
    rows.emplace(static_cast<int>(ReadInteger(FromWx(m_list->GetItemText(row)))), row);
  return rows;
}

// Builds all texts first and writes them at the end. For triggers and malfunctions, columns 3 to 8
// come from the trigger or malfunction definition, not from the command, and stay empty if there
// is none.
void CDlgScenarioInfo::FillRow(long row, const ScenarioCommand &command, bool loaded) {
  CString texts[kCurrentColumn + 1];
  texts[1] = IntegerText(command.startTime);
  if (command.commandType == kCommandTrigger) {
    texts[2].Format(loaded ? u"(T) %s; %s" : u"(T)%s; %s", command.triggerName,
                    command.description);
    if (const auto trigger = ReportedTrigger(command.triggerName)) {
      const TriggerCommand &action = trigger->command;
      texts[3] = action.variable;
      texts[4] = IntegerText(action.delay);
      texts[5] = IntegerText(action.duration);
      // A loaded row shows the initial value for every kind, an added or changed one only for kind
      // 1.
      if (loaded || action.kind == 1)
        texts[6] = FormatNumber("%f", action.initial);
      texts[7] = action.finalValue;
      texts[8] = LiveValue(Resolved(action.descriptor, action.variable), !loaded);
    }
  } else if (command.commandType == kCommandMalfunction) {
    texts[2].Format(loaded ? u"(M) %s.%s; %s" : u"(M)%s.%s; %s", command.malfunctionCategory,
                    command.malfunctionName, command.description);
    if (const auto definition =
            FindMalfunctionDefinition(command.malfunctionCategory, command.malfunctionName)) {
      texts[3] = definition->variable;
      texts[4] = IntegerText(definition->delay);
      texts[5] = IntegerText(definition->duration);
      if (loaded || definition->functionType == 0)
        texts[6] = FormatNumber("%f", definition->initial);
      texts[7] = definition->finalValue;
      texts[8] = LiveValue(Resolved(definition->variableRecord, definition->variable), !loaded);
    }
  } else {
    texts[2] = command.description;
    texts[3] = command.variable;
    texts[7] = command.finalValue;
    // The two forms differ visibly: an initial value of 2.5 reads "2.5" in a loaded row and
    // "2.500000" after a change, and a changed digital command shows neither duration nor initial
    // value.
    if (loaded) {
      texts[5] = IntegerText(command.duration);
      texts[6] = FormatNumber("%g", command.initial);
    } else if (command.setValueType == kSetAnalog) {
      texts[5] = IntegerText(command.duration);
      texts[6] = FormatNumber("%f", command.initial);
    }
    texts[8] = LiveValue(command.variableRecord, !loaded);
  }
  // Writes the empty texts as well, so a command changed to another type leaves nothing of its old
  // row. Column 0 is left alone because it holds the key.
  for (int column = 1; column <= kCurrentColumn; ++column)
    m_list->SetItem(row, column, ToWx(texts[column]));
}

void CDlgScenarioInfo::AddCommand(const ScenarioCommand &command) {
  ScenarioCommand added = command;
  // Replaces whatever number the caller set. The counter does not go back on a delete, so a number
  // is not used twice within one window.
  added.orderNumber = ++m_lastOrder;
  {
    // Held for the append alone: FillRow may open a message box, and a run would have to wait for
    // the lock until it is answered.
    const auto lock = m_owner->Runner().Schedule().Lock();
    m_working->Append(added);
  }
  const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(IntegerText(added.orderNumber)));
  FillRow(row, added, false);
  ShowProgressColours(row, added.progress);
  m_modified = true;
}

void CDlgScenarioInfo::ModifyCommand(const ScenarioCommand &command) {
  bool replaced = false;
  {
    const auto lock = m_owner->Runner().Schedule().Lock();
    // The command is held twice, in commandIndex and in runSequence, so both copies are replaced
    // under one lock. If it has been deleted meanwhile, neither it nor a row is touched.
    const auto found = m_working->commandIndex.find(command.orderNumber);
    if (found != m_working->commandIndex.end()) {
      found->second = command;
      for (ScenarioCommand &entry : m_working->runSequence)
        if (entry.orderNumber == command.orderNumber)
          entry = command;
      replaced = true;
    }
  }
  if (replaced) {
    const long row = RowOf(command.orderNumber);
    if (row != -1) {
      FillRow(row, command, false);
      ShowProgressColours(row, command.progress);
    }
  }
  m_modified = true;
}

void CDlgScenarioInfo::CloseCommandEditors() {
  std::map<CString, CDlgAddCommand *, NameOrder> editors;
  // Empties m_editors before the loop, so nothing that runs during it can find an editor already
  // given to Destroy.
  editors.swap(m_editors);
  for (const auto &[key, editor] : editors)
    editor->Destroy();
}

void CDlgScenarioInfo::OnAdd(wxCommandEvent &) {
  CString key;
  // Keys such as "add0" cannot clash with those of Modify editors, which are plain order numbers,
  // and the rising counter lets several Add editors be open together.
  key.Format(u"add%d", m_addCounter);
  auto *editor = new CDlgAddCommand(this, key);
  editor->Show();
  m_editors.emplace(key, editor);
  ++m_addCounter;
}

void CDlgScenarioInfo::OnModify(wxCommandEvent &) {
  const long row = SelectedRow();
  if (row == -1)
    return;
  const CString key = FromWx(m_list->GetItemText(row));
  const int number = static_cast<int>(ReadInteger(key));
  ScenarioCommand command;
  {
    const auto lock = m_owner->Runner().Schedule().Lock();
    const auto found = m_working->commandIndex.find(number);
    if (found == m_working->commandIndex.end())
      return;
    command = found->second;
  }
  // One editor for each command: a second Modify on the same row does nothing while the first
  // editor is open.
  if (m_editors.count(key))
    return;
  auto *editor = new CDlgAddCommand(this, key);
  editor->LoadCommand(command);
  editor->Show();
  m_editors.emplace(key, editor);
}

void CDlgScenarioInfo::OnDelete(wxCommandEvent &) {
  const long row = SelectedRow();
  if (row != -1) {
    const CString key = FromWx(m_list->GetItemText(row));
    // An editor still open on this command goes first, since it would have nothing left to change.
    if (const auto editor = m_editors.find(key); editor != m_editors.end()) {
      editor->second->Destroy();
      m_editors.erase(editor);
    }
    const int number = static_cast<int>(ReadInteger(key));
    {
      const auto lock = m_owner->Runner().Schedule().Lock();
      m_working->commandIndex.erase(number);
      std::erase_if(m_working->runSequence,
                    [&](const ScenarioCommand &command) { return command.orderNumber == number; });
    }
    m_list->DeleteItem(row);
  }
  m_modified = true;
}

void CDlgScenarioInfo::OnSave(wxCommandEvent &) {
  // One copy serves the check, the database and the owner, so they agree even if a run changes
  // progress meanwhile. Saving numbers the stored rows from 1 without gaps, while the window keeps
  // its own numbers.
  const Scenario scenario = Working();
  if (!m_owner->HasScenario(scenario.category, scenario.name)) {
    // The scenario is gone from the list: no rows of it may stay behind.
    WithInstructorDatabase([&] {
      RunInstructorQuery(u"DELETE FROM command_list WHERE category = ? AND scenario = ?",
                         {scenario.category, scenario.name});
    });
    qm::MessageBox(u"저장에 실패 했습니다.");
    return;
  }
  // The rows change in one savepoint: a refused row leaves the stored commands and the list
  // window's copy as they were.
  if (!WithInstructorDatabase([&] { SaveScenarioCommands(scenario); }))
    return;
  // Reached only when the rows were stored. After a refusal the early return leaves m_modified
  // set, so closing still asks.
  m_owner->UpdateScenario(scenario);
  qm::MessageBox(u"저장되었습니다.");
  m_modified = false;
}

void CDlgScenarioInfo::RefreshCurrentValues() {
  std::vector<ScenarioCommand> commands;
  {
    const auto lock = m_owner->Runner().Schedule().Lock();
    // Copied so that the lookups and list updates below run without the lock.
    commands = m_working->runSequence;
  }
  const std::unordered_map<int, long> rows = RowsByOrderNumber();
  for (const ScenarioCommand &command : commands) {
    const auto found = rows.find(command.orderNumber);
    if (found == rows.end())
      continue;
    const long row = found->second;
    if (command.commandType == kCommandTrigger) {
      if (const auto trigger = QuietTrigger(command.triggerName))
        m_list->SetItem(
            row, kCurrentColumn,
            ToWx(LiveValue(Resolved(trigger->command.descriptor, trigger->command.variable),
                           false)));
    } else if (command.commandType == kCommandMalfunction) {
      if (const auto definition =
              QuietDefinition(command.malfunctionCategory, command.malfunctionName))
        m_list->SetItem(
            row, kCurrentColumn,
            ToWx(LiveValue(Resolved(definition->variableRecord, definition->variable), false)));
    } else {
      m_list->SetItem(row, kCurrentColumn, ToWx(LiveValue(command.variableRecord, false)));
    }
  }
}

void CDlgScenarioInfo::ShowProgressColours() {
  std::unordered_map<int, CString> progress;
  {
    const auto lock = m_owner->Runner().Schedule().Lock();
    for (const ScenarioCommand &command : m_working->runSequence)
      progress.emplace(command.orderNumber, command.progress);
  }
  for (const auto &[number, row] : RowsByOrderNumber())
    if (const auto found = progress.find(number); found != progress.end())
      ShowProgressColours(row, found->second);
}

void CDlgScenarioInfo::ShowProgressColours(long row, const CString &progress) {
  if (const auto colours = ColoursOfProgress(progress)) {
    m_list->SetItemTextColour(row, colours->text);
    m_list->SetItemBackgroundColour(row, colours->back);
  }
}

// Live values are read only while the runtime is running, but colours follow the progress on every
// tick. Refresh(false) repaints without erasing the background, which avoids flicker.
void CDlgScenarioInfo::OnTimer(wxTimerEvent &) {
  if (RuntimeRunning())
    RefreshCurrentValues();
  ShowProgressColours();
  m_list->Refresh(false);
}

void CDlgScenarioInfo::OnCommandEditorClosed(wxCommandEvent &event) {
  // Other instructor messages share this event type and are passed on to further handlers.
  if (event.GetId() != kCommandEditorClosed) {
    event.Skip();
    return;
  }
  auto *editor = static_cast<CDlgAddCommand *>(event.GetClientData());
  const auto found = m_editors.find(editor->Key());
  if (found == m_editors.end())
    return;
  found->second->Destroy();
  m_editors.erase(found);
}

void CDlgScenarioInfo::RequestClose() {
  if (m_modified) {
    if (qm::MessageBox(u"저장되지 않은 내용이 있습니다.\n창을 닫으시겠습니까?", CString(),
                       qm::MB_OKCANCEL | qm::MB_ICONWARNING) != qm::IDOK)
      return;
    m_modified = false;
  }
  // The window does not destroy itself; the owner does so on this message. A cancelled question
  // returns before this point, and so the window simply stays.
  SendInstructorMessage(m_owner, kScenarioWindowClosed, this);
}

// The title bar's close takes the same path as the Close button. Without a Skip, wxDialog's
// default close handling does not run.
void CDlgScenarioInfo::OnClose(wxCloseEvent &) {
  RequestClose();
}

} // namespace tutorbay
