/*
 * Converts scenarios between instructor database rows and memory. ReadScenarios builds categories,
 * then their scenarios, then the commands, which pass through ReadStoredCommand and land in both
 * containers of their scenario. Saving uses commandIndex alone: StoredCommandStatements turns it
 * into inserts, and SaveScenarioCommands runs them behind a delete of the old rows.
 */
#include "tutorbay/Scenario.h"

#include "tutorbay/DialogControls.h"
#include "tutorbay/ValueText.h"

namespace tutorbay {

// The record stays the empty variable until ResolveVariable supplies a real one, so a command
// without a variable still has a valid record.
ScenarioCommand::ScenarioCommand() : variableRecord(EmptyVariable()), progress(u"wait") {}

// The containers agree only if order numbers are unique and arrive ascending: after 1, 2, 2 the
// map holds two commands and the vector three.
void Scenario::Append(const ScenarioCommand &command) {
  commandIndex[command.orderNumber] = command;
  runSequence.push_back(command);
}

namespace {

// These words must match the ones ReadStoredCommand compares with. A type other than trigger or
// malfunction is stored as "setvalue".
const char16_t *CommandTypeText(int type) {
  if (type == kCommandTrigger)
    return u"eventtrigger";
  if (type == kCommandMalfunction)
    return u"malfunction";
  return u"setvalue";
}

} // namespace

// Reads only the columns that belong to the command type and leaves the other fields at their
// defaults. An unknown type stays a set-value command with an empty variable, which ReadScenarios
// does not try to resolve.
ScenarioCommand ReadStoredCommand(const qm::SqliteTable &rows, int row) {
  auto text = [&](const char16_t *column) { return rows.GetText(row, column); };
  ScenarioCommand command;
  command.orderNumber = static_cast<int>(ReadInteger(text(u"order_num")));
  command.startTime = static_cast<int>(ReadInteger(text(u"start_time")));
  command.description = text(u"description");
  const CString type = text(u"command_type");
  if (type == u"setvalue") {
    command.variable = text(u"variable");
    const CString setType = text(u"setvalue_type");
    // Analog is the default of setValueType, so only digital has to assign it; duration and
    // initial are read for analog alone.
    if (setType == u"analog") {
      command.duration = static_cast<int>(ReadInteger(text(u"duration")));
      command.initial = ReadNumber(text(u"initial"));
    } else if (setType == u"digital") {
      command.setValueType = kSetDigital;
    }
    command.finalValue = text(u"final");
  } else if (type == u"eventtrigger") {
    command.commandType = kCommandTrigger;
    command.triggerName = text(u"trigger_name");
  } else if (type == u"malfunction") {
    command.commandType = kCommandMalfunction;
    command.malfunctionCategory = text(u"malfunction_category");
    command.malfunctionName = text(u"malfunction_function_name");
  }
  return command;
}

std::vector<InstructorStatement> StoredCommandStatements(const Scenario &scenario) {
  // The 14 columns, the 14 placeholders and the value list below must keep the same count and
  // order.
  static const char16_t kInsert[] =
      u"INSERT INTO command_list (category, scenario, order_num, start_time, description, "
      u"command_type, variable, setvalue_type, duration, initial, final, trigger_name, "
      u"malfunction_category, malfunction_function_name) "
      u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  std::vector<InstructorStatement> statements;
  int position = 0;
  // The map runs in ascending order number, so commands numbered 2, 5 and 9 are stored as 1, 2 and
  // 3.
  for (const auto &[number, command] : scenario.commandIndex) {
    ++position;
    statements.push_back(
        {kInsert,
         {scenario.category, scenario.name, IntegerText(position), IntegerText(command.startTime),
          command.description, CommandTypeText(command.commandType), command.variable,
          command.setValueType == kSetDigital ? u"digital" : u"analog",
          IntegerText(command.duration), FormatNumber("%f", command.initial), command.finalValue,
          command.triggerName, command.malfunctionCategory, command.malfunctionName}});
  }
  return statements;
}

// The delete must come first, or it would remove the new rows as well. A scenario without commands
// runs the delete alone and ends up with no rows.
void SaveScenarioCommands(const Scenario &scenario) {
  std::vector<InstructorStatement> statements = {
      {u"DELETE FROM command_list WHERE category = ? AND scenario = ?",
       {scenario.category, scenario.name}}};
  for (InstructorStatement &insert : StoredCommandStatements(scenario))
    statements.push_back(std::move(insert));
  RunInstructorStatements(statements);
}

ScenarioCategories ReadScenarios() {
  ScenarioCategories categories;
  const qm::SqliteTable names = RunInstructorQuery(u"SELECT category FROM scenario_category_list");
  for (int r = 0; r < names.RowCount(); ++r) {
    const CString name = names.GetText(r, 0);
    categories.emplace(name, ScenarioCategory{name, {}});
  }
  // Scenarios are fetched per listed category, so rows whose category is not in
  // scenario_category_list are not read.
  for (auto &[categoryName, category] : categories) {
    const qm::SqliteTable rows = RunInstructorQuery(
        u"SELECT * FROM scenario_list WHERE category = ? ORDER BY rowid", {categoryName});
    for (int r = 0; r < rows.RowCount(); ++r) {
      Scenario scenario;
      scenario.category = categoryName;
      scenario.name = rows.GetText(r, u"name");
      scenario.description = rows.GetText(r, u"description");
      // The map's pair copies the key before it moves the scenario, so the name is still intact. A
      // repeated name keeps the first scenario.
      category.scenarios.emplace(scenario.name, std::move(scenario));
    }
    for (auto &[name, scenario] : category.scenarios) {
      const qm::SqliteTable commands = RunInstructorQuery(
          u"SELECT * FROM command_list WHERE category = ? AND scenario = ? ORDER BY rowid",
          {categoryName, name});
      for (int r = 0; r < commands.RowCount(); ++r) {
        ScenarioCommand command = ReadStoredCommand(commands, r);
        // The variable must be resolved before Append, which copies the command into both
        // containers.
        if (command.commandType == kCommandSetValue && !command.variable.IsEmpty())
          command.variableRecord = ResolveVariable(command.variable);
        // Rowid order follows the ascending inserts of a save, which keeps runSequence in order
        // number.
        scenario.Append(command);
      }
    }
  }
  return categories;
}

} // namespace tutorbay
