/*
 * Loads event triggers from the database, then in each pass checks the inserted triggers and moves
 * their commands one step on. A step takes 1000 ms off a delay or duration, however much time
 * really went by. Load resolves the variables before it swaps the table in; RunPass steps the
 * records under the lock and collects error texts and malfunctions, which it hands out after the
 * lock is released. Three flags carry a trigger from pass to pass: inserted arms it, ready means
 * no command is under way, and fired means the condition's present true spell has been used.
 */
#include "tutorbay/TriggerEngine.h"

#include "platform/Ui.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ValueText.h"

#include <cmath>
#include <vector>

namespace tutorbay {

TriggerCommand::TriggerCommand() : descriptor(EmptyVariable()) {}

// Clears the progress alone: delay, duration, the values and currentValue stay, so the next run
// starts over with the same settings.
void TriggerCommand::Reset() {
  step = 0;
  delayRemaining = -1;
  rampStarted = false;
  durationRemaining = -1;
  finished = false;
  firstStep = true;
}

TriggerRecord::TriggerRecord() : left(EmptyVariable()), right(EmptyVariable()) {}

bool IsConditionNumber(const CString &text) {
  const std::u16string_view s = text.View();
  if (s.empty())
    return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A sign or point is stepped over and the character after it must be a digit: "1.2.3" passes,
    // "--1" fails at its second sign and "1-" runs off the end.
    if (s[i] == u'+' || s[i] == u'-' || s[i] == u'.')
      ++i;
    if (i >= s.size() || s[i] < u'0' || s[i] > u'9')
      return false;
  }
  return true;
}

int ConditionOperator(const CString &symbol) {
  const char16_t *symbols[] = {u">", u">=", u"<", u"<=", u"==", u"!="};
  for (int i = 0; i < 6; ++i)
    if (symbol == symbols[i])
      return i + 1;
  return 1;
}

// m_thread is the last member, so it is built after the mutex and table that its pass uses and
// destroyed before them.
TriggerEngine::TriggerEngine() : m_thread([this] { return RunPass(); }) {}

void TriggerEngine::ClassifyRight(TriggerRecord &record) {
  record.rightIsVariable = !IsConditionNumber(record.conditionRight);
  if (!record.rightIsVariable)
    return;
  record.conditionRight.MakeUpper();
  // TRUE and FALSE are not looked up; ConditionHolds reads them from the upper-cased text.
  if (record.conditionRight != u"TRUE" && record.conditionRight != u"FALSE")
    record.right = ResolveVariable(record.conditionRight);
}

std::vector<CString> TriggerEngine::Load() {
  std::map<CString, TriggerRecord, NameOrder> records;
  std::vector<CString> order;
  std::vector<TriggerRecord> loaded;
  const bool ok = WithInstructorDatabase([&] {
    const qm::SqliteTable rows = RunInstructorQuery(u"Select * from trigger_list");
    for (int r = 0; r < rows.RowCount(); ++r) {
      auto text = [&](const char16_t *column) { return rows.GetText(r, column); };
      TriggerRecord record;
      record.name = text(u"Name");
      record.description = text(u"Description");
      record.conditionLeft = text(u"condition_left");
      record.conditionSymbol = text(u"condition_symbol");
      record.conditionRight = text(u"condition_right");
      const CString type = text(u"command_type");
      TriggerCommand &command = record.command;
      if (type == u"set value analog" || type == u"set value digital") {
        command.kind = type == u"set value analog" ? 1 : 2;
        command.variable = text(u"variable");
        command.delay = ReadSeconds(text(u"delay"));
        command.finalValue = text(u"final");
        if (command.kind == 1) {
          command.duration = ReadSeconds(text(u"duration"));
          command.initial = ReadNumber(text(u"initial"));
        }
      } else {
        command.kind = 3;
        command.malfunctionCategory = text(u"malfunction_category");
        command.malfunctionName = text(u"malfunction_name");
      }
      loaded.push_back(record);
    }
  });
  // Rows read before the failure are dropped too, so a half-read table is never swapped in.
  if (!ok)
    loaded.clear();
  // Look-ups wait for the project worker and may show messages: none under the lock.
  for (TriggerRecord &record : loaded) {
    // The first row of a name wins; later ones get neither a look-up nor a place in the order.
    if (records.count(record.name))
      continue;
    // If one of the three parts is empty the trigger counts as having no condition and runs once
    // per activation.
    record.hasCondition = !record.conditionLeft.IsEmpty() && !record.conditionSymbol.IsEmpty() &&
                          !record.conditionRight.IsEmpty();
    if (record.hasCondition) {
      record.left = ResolveVariable(record.conditionLeft);
      ClassifyRight(record);
      record.op = ConditionOperator(record.conditionSymbol);
    }
    if (record.command.kind == 3)
      FindMalfunctionDefinition(record.command.malfunctionCategory, record.command.malfunctionName);
    else
      record.command.descriptor = ResolveVariable(record.command.variable);
    records.emplace(record.name, record);
    order.push_back(record.name);
  }
  // The lock covers just the swap. The old table's inserted flags and activate counts go with it.
  std::lock_guard lock(m_mutex);
  m_records = std::move(records);
  return order;
}

void TriggerEngine::Activate(const CString &name) {
  std::lock_guard lock(m_mutex);
  if (const auto found = m_records.find(name); found != m_records.end())
    found->second.inserted = true;
}

void TriggerEngine::Eject(const CString &name) {
  std::lock_guard lock(m_mutex);
  if (const auto found = m_records.find(name); found != m_records.end())
    found->second.inserted = false;
}

bool TriggerEngine::Add(const TriggerRecord &record) {
  std::lock_guard lock(m_mutex);
  return m_records.emplace(record.name, record).second;
}

bool TriggerEngine::Replace(TriggerRecord record) {
  std::lock_guard lock(m_mutex);
  const auto found = m_records.find(record.name);
  if (found == m_records.end())
    return false;
  record.activateCount = found->second.activateCount;
  found->second = std::move(record);
  return true;
}

void TriggerEngine::Remove(const CString &name) {
  std::lock_guard lock(m_mutex);
  m_records.erase(name);
}

std::optional<TriggerRecord> TriggerEngine::Find(const CString &name) const {
  {
    std::lock_guard lock(m_mutex);
    if (const auto found = m_records.find(name); found != m_records.end())
      return found->second;
  }
  // The lock is already released here; held across the message box, it would stall the passes
  // until the user closed it.
  CString message;
  message.Format(u"event trigger 이름: '%s' 이 리스트에 없습니다.", name);
  qm::MessageBox(message);
  return std::nullopt;
}

namespace {

// Goes through the display text, so one path serves the different value types. A variable without
// a value pointer counts as 0.
double Number(const VariableStruct &variable) {
  if (!variable.pValue)
    return 0;
  return ReadNumber(FormatElementValue(variable.pValue, variable.type));
}

bool IsFalseValue(const VariableStruct &variable) {
  return variable.pValue && FormatElementValue(variable.pValue, variable.type) == u"FALSE";
}

bool Compare(int op, double l, double r) {
  switch (op) {
  case 1:
    return l > r;
  case 2:
    return l >= r;
  case 3:
    return l < r;
  case 4:
    return l <= r;
  case 5:
    return l == r;
  case 6:
    return l != r;
  default:
    return false;
  }
}

bool ConditionHolds(const TriggerRecord &record) {
  double l = 0;
  double r = 0;
  // Type 3 compares as 0 or 1. An unresolved right name is 1 unless its text is FALSE, and a right
  // number is 1 unless it is 0: a left TRUE with ">" and "0" gives 1 > 0 and holds.
  if (record.left.type == 3) {
    l = IsFalseValue(record.left) ? 0 : 1;
    if (record.rightIsVariable && record.right.pValue)
      r = IsFalseValue(record.right) ? 0 : 1;
    else if (record.rightIsVariable)
      r = record.conditionRight == u"FALSE" ? 0 : 1;
    else
      r = ReadNumber(record.conditionRight) == 0 ? 0 : 1;
  } else {
    l = Number(record.left);
    r = record.rightIsVariable ? Number(record.right) : ReadNumber(record.conditionRight);
  }
  return Compare(record.op, l, r);
}

} // namespace

// Runs with the lock held, so it only collects insertions and error texts. An analog command with
// delay 2, duration 3, initial 0 and final 30 waits two calls, writes 0 on the third, then 10, 20
// and 30 on the next three.
void TriggerEngine::Step(TriggerRecord &record, std::vector<Insertion> &insertions,
                         std::vector<CString> &errors) {
  TriggerCommand &command = record.command;
  auto write = [&](const CString &text) {
    command.currentValue = text;
    const CString error = WriteVariable(command.descriptor, text);
    if (!error.IsEmpty())
      errors.push_back(error);
  };
  if (command.kind == 1 && !command.finished) {
    if (command.firstStep) {
      // Widened before multiplying: 2147484 seconds are 2147484000 ms, more than an int holds.
      command.delayRemaining = std::int64_t{command.delay} * 1000;
      command.durationRemaining = std::int64_t{command.duration} * 1000;
      const double difference = ReadNumber(command.finalValue) - command.initial;
      // A duration below 1 avoids the division and puts the whole difference into one step.
      command.step = command.duration < 1 ? difference : difference / command.duration;
      command.firstStep = false;
    }
    if (command.rampStarted) {
      write(FormatNumber("%g", ReadNumber(command.currentValue) + command.step));
      command.durationRemaining -= 1000;
      if (command.durationRemaining < 1) {
        // The running value is read back from six-digit "%g" text, so steps drift: 0 to 10 in 3
        // gives 9.99999 last. Writing the final value ends the ramp exactly on it.
        write(FormatNumber("%g", ReadNumber(command.finalValue)));
        command.finished = true;
      }
    } else {
      if (command.delayRemaining < 1) {
        command.rampStarted = true;
        write(FormatNumber("%g", command.initial));
      }
      command.delayRemaining -= 1000;
    }
  } else if (command.kind == 2 && !command.finished) {
    if (command.firstStep) {
      command.delayRemaining = std::int64_t{command.delay} * 1000;
      command.firstStep = false;
    }
    if (!command.rampStarted) {
      command.rampStarted = command.delayRemaining < 1;
      command.delayRemaining -= 1000;
    }
    // Tested apart from the wait above, so a delay of 0 writes in the very call that starts the
    // command.
    if (command.rampStarted) {
      write(command.finalValue);
      command.finished = true;
    }
  } else if (command.kind == 3) {
    insertions.push_back({command.malfunctionCategory, command.malfunctionName});
    command.finished = true;
  } else if (command.kind == -1) {
    command.finished = true;
  }
  // Setting ready tells RunPass to count the run. Reset clears finished again, so it is not seen
  // as true outside this method.
  if (command.finished) {
    record.ready = true;
    command.Reset();
  }
}

bool TriggerEngine::RunPass() {
  if (!RuntimeRunning())
    return false;
  std::vector<Insertion> insertions;
  std::vector<CString> errors;
  {
    std::lock_guard lock(m_mutex);
    for (auto &[name, record] : m_records) {
      // Ejecting during a ramp abandons it; a later activation starts again from the delay.
      if (!record.inserted) {
        record.ready = true;
        record.fired = false;
        record.command.Reset();
        continue;
      }
      if (record.hasCondition) {
        // The condition is not read while a command runs, so a command once started goes to its
        // end even if the condition turns false.
        if (record.ready) {
          const bool holds = ConditionHolds(record);
          if (holds && !record.fired) {
            record.ready = false;
            record.fired = true;
          } else if (!holds && record.fired) {
            // Only a pass that sees the condition false re-arms the trigger; while it stays true,
            // nothing fires again.
            record.fired = false;
          }
        }
        if (record.fired && !record.ready) {
          Step(record, insertions, errors);
          if (record.ready)
            ++record.activateCount;
        }
      } else if (record.ready) {
        // The first pass after activation only marks the start, so an unconditional command takes
        // its first step one pass later than a conditional one.
        record.ready = false;
      } else {
        Step(record, insertions, errors);
        if (record.ready) {
          ++record.activateCount;
          record.inserted = false;
        }
      }
    }
  }
  // Message boxes and malfunction insertion come after the lock's scope, so they do not hold up
  // Activate, Eject or the editor.
  for (const CString &error : errors)
    qm::MessageBox(error);
  for (const Insertion &insertion : insertions)
    InsertMalfunction(insertion.category, insertion.name);
  return true;
}

bool TriggerEngine::Start(std::uint32_t periodMs) {
  return m_thread.Start(periodMs);
}

void TriggerEngine::Stop() {
  m_thread.Stop();
  // Locked only after the thread's Stop, since a pass still running needs this lock to finish.
  // Activate counts are kept.
  std::lock_guard lock(m_mutex);
  for (auto &[name, record] : m_records) {
    record.inserted = false;
    record.fired = false;
    record.ready = true;
    record.command.Reset();
  }
}

std::map<CString, TriggerRecord, NameOrder> TriggerEngine::Records() const {
  std::lock_guard lock(m_mutex);
  return m_records;
}

} // namespace tutorbay
