#pragma once
// Scenario records: categories of named scenarios, each a timed sequence of commands, with the
// text form in which the instructor database keeps them.
#include "platform/Sqlite.h"
#include "platform/String.h"
#include "sdk/quillmar/QmrTaskModule.h"
#include "tutorbay/InstructorDatabase.h"
#include "tutorbay/Variables.h"

#include <map>
#include <vector>

namespace tutorbay {

inline constexpr int kCommandSetValue = 0;
inline constexpr int kCommandMalfunction = 3;
inline constexpr int kCommandTrigger = 4;
inline constexpr int kSetAnalog = 1;
inline constexpr int kSetDigital = 2;

inline constexpr int kScenarioIdle = 0;
inline constexpr int kScenarioRunning = 1;
inline constexpr int kScenarioPaused = 2;

struct ScenarioCommand {
  ScenarioCommand();

  int orderNumber = 0;
  int startTime = 0; // seconds after the previous command's due time
  CString description;
  int commandType = kCommandSetValue;
  CString variable;
  int setValueType = kSetAnalog;
  int duration = 0; // seconds
  double initial = 0;
  CString finalValue;
  CString currentText;
  CString triggerName;
  CString malfunctionCategory;
  CString malfunctionName;
  double step = 0;
  int stepCount = 0;
  VariableStruct variableRecord;
  CString progress;
};

struct Scenario {
  // Adds the command to both containers.
  void Append(const ScenarioCommand &command);

  CString category;
  CString name;
  CString description;
  int runState = kScenarioIdle;
  std::map<int, ScenarioCommand> commandIndex;
  // The same commands in ascending order number: the runner walks and changes these.
  std::vector<ScenarioCommand> runSequence;
};

struct ScenarioCategory {
  CString name;
  std::map<CString, Scenario, NameOrder> scenarios;
};

using ScenarioCategories = std::map<CString, ScenarioCategory, NameOrder>;

// The command of one command_list row, with its variable still unresolved.
ScenarioCommand ReadStoredCommand(const qm::SqliteTable &rows, int row);
// One insert per command into command_list in their stored form, renumbered 1, 2, 3 ... in
// order number, so any number of commands stays within a statement's parameter limit.
std::vector<InstructorStatement> StoredCommandStatements(const Scenario &scenario);
// Replaces the scenario's rows of command_list by its commands in one savepoint: a failure
// leaves the stored commands as they were. Throws SqliteException.
void SaveScenarioCommands(const Scenario &scenario);

// Every category, scenario and command of the database; set-value variables resolved. Throws
// SqliteException; blocks on the project worker for each variable, so call it holding no lock.
ScenarioCategories ReadScenarios();

} // namespace tutorbay
