#pragma once
// The event-trigger engine: the trigger table and the pass that watches each inserted
// trigger's condition and steps its command. One lock guards the table for a pass and for every
// outside change; variables are resolved and malfunctions handed over without it.
#include "platform/String.h"
#include "tutorbay/EngineThread.h"
#include "tutorbay/Variables.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tutorbay {

struct TriggerCommand {
  TriggerCommand();
  // Back to idle.
  void Reset();

  CString malfunctionCategory;
  CString malfunctionName;
  CString variable;
  CString currentValue;
  int kind = -1; // 1 analog ramp, 2 digital set, 3 malfunction
  int delay = 0;
  int duration = 0;
  double initial = 0;
  CString finalValue;
  double step = 0;
  std::int64_t delayRemaining = -1; // ms
  bool rampStarted = false;
  std::int64_t durationRemaining = -1; // ms
  bool finished = false;
  bool firstStep = true;
  VariableStruct descriptor;
};

struct TriggerRecord {
  TriggerRecord();

  CString name;
  CString description;
  bool hasCondition = false;
  CString conditionLeft;
  CString conditionSymbol;
  int op = 1;
  CString conditionRight;
  bool rightIsVariable = false;
  bool inserted = false;
  bool ready = true;
  bool fired = false;
  TriggerCommand command;
  VariableStruct left;
  VariableStruct right;
  int activateCount = 0;
};

// Whether the right text of a condition is a number: digits, each after at most one of "+",
// "-" or ".".
bool IsConditionNumber(const CString &text);
// ">" 1, ">=" 2, "<" 3, "<=" 4, "==" 5, "!=" 6; anything else 1.
int ConditionOperator(const CString &symbol);

class TriggerEngine {
public:
  TriggerEngine();

  // Reads the table from the database; a failure is shown and leaves it empty. Returns the names
  // loaded in stored order, a repeated name once.
  std::vector<CString> Load();
  // Sets the right side of a record from its text: number, or variable (upper-cased and, unless
  // TRUE or FALSE, resolved).
  static void ClassifyRight(TriggerRecord &record);

  void Activate(const CString &name);
  void Eject(const CString &name);
  // The editor's changes: a name already held keeps its record; a replaced record keeps the
  // activate count of the one it replaces and starts ejected and idle.
  bool Add(const TriggerRecord &record);
  bool Replace(TriggerRecord record);
  void Remove(const CString &name);
  std::optional<TriggerRecord> Find(const CString &name) const;

  // One pass; false, nothing done, while the runtime does not run.
  bool RunPass();
  bool Start(std::uint32_t periodMs);
  // Ends the thread, then ejects every trigger.
  void Stop();
  bool IsRunning() const { return m_thread.IsRunning(); }

  std::map<CString, TriggerRecord, NameOrder> Records() const;

private:
  struct Insertion {
    CString category;
    CString name;
  };
  void Step(TriggerRecord &record, std::vector<Insertion> &insertions,
            std::vector<CString> &errors);

  mutable std::mutex m_mutex;
  std::map<CString, TriggerRecord, NameOrder> m_records;
  EngineThread m_thread;
};

} // namespace tutorbay
