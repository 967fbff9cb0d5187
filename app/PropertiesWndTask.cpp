// The pane's task mode: one task's module, cycle, state, processor and priority, each edit
// written into the task's record and its database row.
#include "app/PropertiesWnd.h"

#include "app/ChoiceTextProperty.h"
#include "app/FileView.h"
#include "platform/WxText.h"

#include "platform/Sync.h"
#include "platform/Ui.h"
#include "sdk/project/TaskManager.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/propgrid/propgrid.h>

#include <charconv>
#include <string>

namespace {

// Zero means no override, and TaskProcessorCount then asks the platform. A positive count replaces
// the machine's, both in the CPU choices and in the check of an edited value.
int g_processorCount = 0;

// name is the label in the grid, key picks the record's field and is what qmrSetTaskProperty
// receives, description becomes the row's help string.
struct TaskRow {
  const char16_t *name;
  const char16_t *key;
  const char16_t *description;
};
// The rows appear in this order. UpdateTaskProperty looks a label up here to get back to its key,
// so a label is changed in this one place. The tests compare these texts literally.
const TaskRow kTaskRows[] = {
    {u"Task Module", u"task_module", u"Task Moudle"}, {u"Cycle (Hz)", u"cycle", u"Task Cycle"},
    {u"Task In/Out", u"active", u"Task In/Out"},      {u"CPU", u"CPU", u"CPU"},
    {u"priority", u"priority", u"prioritu"},
};

// Suggestions, not limits: a task may run at 100 or be set to 50, because IsTaskValue checks just
// the lower bound.
const char16_t *const kCycles[] = {u"1", u"2", u"3", u"4", u"6", u"8", u"12", u"24"};
const char16_t *const kPriorities[] = {u"THREAD_PRIORITY_TIME_CRITICAL", u"THREAD_PRIORITY_HIGHEST",
                                       u"THREAD_PRIORITY_ABOVE_NORMAL",  u"THREAD_PRIORITY_NORMAL",
                                       u"THREAD_PRIORITY_BELOW_NORMAL",  u"THREAD_PRIORITY_LOWEST"};

// The record's value as its row shows it.
CString RecordText(const TaskStruct &task, const CString &key) {
  CString text;
  if (key == u"task_module")
    return task.module;
  if (key == u"cycle")
    text.Format(u"%d", task.cycle);
  else if (key == u"active")
    text = task.active.load() == 1 ? u"In" : u"Out";
  else if (key == u"CPU")
    text.Format(u"%d", task.cpu);
  else if (key == u"priority")
    text = task.priority;
  return text;
}

// A whole decimal number, nothing else.
bool ReadWhole(const CString &text, int &number) {
  // from_chars skips no blanks and takes no plus sign, and it stops at the first character that is
  // not a digit. "2.5" reads as 2 with at left on the point, so the comparison with end refuses
  // it. A number too large for int comes back as an error.
  const std::string digits = qm::ToUtf8(text);
  const char *end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, number);
  return error == std::errc() && at == end && !digits.empty();
}

// Whether the value can be handed to the task: a cycle of at least 1, an existing processor.
bool IsTaskValue(const CString &key, const CString &value) {
  int number = 0;
  if (key == u"cycle")
    return ReadWhole(value, number) && number >= 1;
  // -1 is valid and is also the first choice in the list. With 4 processors the accepted values
  // are -1 to 3, and 4 is refused.
  if (key == u"CPU")
    return ReadWhole(value, number) && number >= -1 &&
           number < CPropertiesWnd::TaskProcessorCount();
  // Keys without a rule here pass, and qmrSetTaskProperty alone decides about them.
  return true;
}

} // namespace

int CPropertiesWnd::TaskProcessorCount() {
  return g_processorCount > 0 ? g_processorCount : qm::ProcessorCount();
}

void CPropertiesWnd::SetTaskProcessorCount(int count) {
  g_processorCount = count;
}

// A name without a record, such as a task that is gone, gets no rows, but the pane still enters
// task mode with that name.
void CPropertiesWnd::ShowTask(const CString &task) {
  EnterMode(kModeTask, CString(), task);
  if (TaskStruct *record = qmrGetTaskProperty(task))
    AddTaskGroups(record);
  m_pGrid->Refresh();
}

void CPropertiesWnd::AddTaskGroups(TaskStruct *task) {
  ClearGrid();
  wxPGProperty *group = AppendGroup(task->id);
  for (const TaskRow &spec : kTaskRows) {
    const wxString label = ToWx(CString(spec.name));
    const wxString value = ToWx(RecordText(*task, spec.key));
    const CString key(spec.key);
    wxPGProperty *row = nullptr;
    if (key == u"task_module") {
      row = new wxStringProperty(label, group->GetName() + "." + label, value);
      row->Enable(false);
    } else {
      // The last branch below takes whatever key is left, so a row added to kTaskRows needs its
      // own branch or it will offer the thread priorities.
      auto *list = new ChoiceTextProperty(label, group->GetName() + "." + label, value);
      if (key == u"cycle")
        for (const char16_t *cycle : kCycles)
          list->AddOption(ToWx(CString(cycle)));
      else if (key == u"active")
        for (const char *state : {"In", "Out"})
          list->AddOption(state);
      else if (key == u"CPU")
        for (int cpu = -1; cpu < TaskProcessorCount(); ++cpu)
          list->AddOption(wxString::Format("%d", cpu));
      else
        for (const char16_t *priority : kPriorities)
          list->AddOption(ToWx(CString(priority)));
      row = list;
    }
    row->SetHelpString(ToWx(CString(spec.description)));
    GetGrid()->AppendIn(group, row);
  }
}

void CPropertiesWnd::UpdateTaskProperty(const EditedRow &row) {
  // A name that is no label in the table is used as the key itself.
  CString key = row.name;
  for (const TaskRow &spec : kTaskRows)
    if (row.name == spec.name)
      key = spec.key;
  CString value = row.value;
  // The trimmed copy is what gets checked and written, while the refusal message quotes the text
  // as it was typed.
  value.Trim();
  IPropertiesHost *host = m_pHost;
  // This test also covers the host calls at the end of the method, which are made for the same key
  // without another null check.
  if (key == u"active" && (host == nullptr || !host->IsProjectLoaded())) {
    qm::MessageBox(u"프로젝트가 로드되어 있지 않습니다.", CString(), qm::MB_OK);
    return;
  }
  // The range check comes first, so a refused cycle or CPU number does not reach the record or the
  // database.
  if (!IsTaskValue(key, value) || !qmrSetTaskProperty(m_strModeItem, key, value, true)) {
    CString message;
    message.Format(u"Could not update property value - %s=%s", row.name.GetString(),
                   row.value.GetString());
    qm::MessageBox(message, CString(), qm::MB_OK);
    TaskStruct *task = qmrGetTaskProperty(m_strModeItem);
    // The grid already holds the refused text, so the row is set back from the record. Without a
    // record there is nothing to show back and the message is the whole answer.
    if (wxPGProperty *shown = FindRow(row); shown != nullptr && task != nullptr)
      shown->SetValueFromString(ToWx(RecordText(*task, key)));
    return;
  }
  // The explorer's task branch shows whether each task runs.
  if (key == u"active" && host->GetFileView() != nullptr)
    host->GetFileView()->FillTaskBranch(qmrGetActiveProject());
}
