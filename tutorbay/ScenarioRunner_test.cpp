/*
 * Checks the timing of scenario walks, the storing and reading of commands, and the life of the
 * runner's thread. Timing tests drive a ScenarioSchedule by hand through Turn, so a tick happens
 * exactly when the test asks for it. Thread tests use a real ScenarioRunner with a period of 1 and
 * wait for conditions with PumpUntil, comparing with lower bounds where the count of steps is left
 * to the thread. Values are written to and read from the live variables of the test project.
 */
#include "platform/Ui.h"
#include "tests/support/WindowTestSupport.h"

#include "tutorbay/InstructorTestProject.h"
#include "tutorbay/ScenarioRunner.h"
#include "tutorbay/ValueText.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tutorbay {
namespace {

// One set-value command in short form. The tables below fill it by position, so the order of the
// fields matters; start counts from the previous command.
struct CommandSpec {
  int start;
  int setType;
  const char16_t *variable;
  int duration;
  double initial;
  const char16_t *finalValue;
};

class ScenarioWalks : public test::InstructorProject {
protected:
  void SetUp() override {
    InstructorProject::SetUp();
    // The expected texts, such as "2.5", are written with a dot.
    SetDecimalSeparator('.');
  }

  // Numbers the commands from 1 in the order given and leaves the command type at its default, a
  // set value.
  static std::shared_ptr<Scenario> Make(const std::vector<CommandSpec> &specs) {
    auto scenario = std::make_shared<Scenario>();
    scenario->category = u"plant";
    scenario->name = u"start-up";
    int number = 0;
    for (const CommandSpec &spec : specs) {
      ScenarioCommand command;
      command.orderNumber = ++number;
      command.startTime = spec.start;
      command.setValueType = spec.setType;
      command.variable = spec.variable;
      command.duration = spec.duration;
      command.initial = spec.initial;
      command.finalValue = spec.finalValue;
      // The walk looks at the resolved record, not at the name. A name the project lacks gives a
      // record without a value pointer, which the "missing" and "absent" case relies on.
      command.variableRecord = ResolveVariable(spec.variable);
      scenario->Append(command);
    }
    return scenario;
  }

  // One turn of the runner's loop without its thread: the check, then the walk it allows.
  EngineReadiness Turn() {
    const EngineReadiness readiness = m_schedule.Readiness();
    if (readiness == EngineReadiness::Pass)
      m_schedule.Walk();
    return readiness;
  }

  // Reads the variable itself, not the command's currentText, so the formats differ: "2" here
  // where the command holds "2.000000".
  static std::string Text(const char16_t *variable) {
    const VariableStruct live = Live(variable);
    return qm::Utf16ToUtf8(FormatValueAtOffset(live.pValue, 0, live.type).View());
  }

  ScenarioSchedule m_schedule;
};

// The scenario is running, so the first check passes; the walk counts tick 1, finds no commands
// and releases it. The second check then reports End without another tick.
TEST_F(ScenarioWalks, AnEmptyScenarioEndsOnTheFirstWalkKeepingItsRunState) {
  const std::shared_ptr<Scenario> scenario = Make({});
  ASSERT_TRUE(m_schedule.Run(scenario));
  EXPECT_EQ(Turn(), EngineReadiness::Pass);
  EXPECT_EQ(m_schedule.UnderRun(), nullptr);
  EXPECT_EQ(Turn(), EngineReadiness::End);
  EXPECT_EQ(m_schedule.Tick(), 1);
  // The end of a run drops the reference and leaves the scenario's own state alone.
  EXPECT_EQ(scenario->runState, kScenarioRunning);
}

// Each row of seen is one tick, and the number of rows is also the tick on which the run must end.
TEST_F(ScenarioWalks, CommandsRunOnTheTickTheirStartTimesSumTo) {
  struct WalkCase {
    const char *name;
    std::vector<CommandSpec> commands;
    // After each tick: the texts of "amount", then of "flow"; the run is over after the last.
    std::vector<std::pair<std::string, std::string>> seen;
  };
  // In the first case the sums are 0 and 3: "flow" changes on tick 3, and tick 4 is the first past
  // 3 + 0, so it ends the run. In the fourth, the ramp from 0 to 8 steps by 2, but the last
  // command is over at tick 2, so tick 3 ends the run with "flow" at 4.
  const WalkCase cases[] = {
      {"starts 0 and 3",
       {{0, kSetDigital, u"amount", 0, 0, u"4"}, {3, kSetDigital, u"flow", 0, 0, u"2.5"}},
       {{"4", "0"}, {"4", "0"}, {"4", "2.5"}, {"4", "2.5"}}},
      {"start 1 is due on tick 1 too",
       {{1, kSetAnalog, u"flow", 0, 0, u"7"}, {1, kSetDigital, u"amount", 0, 0, u"3"}},
       {{"0", "7"}, {"3", "7"}, {"3", "7"}}},
      {"a negative sum is never reached",
       {{0, kSetDigital, u"amount", 0, 0, u"6"}, {-5, kSetDigital, u"flow", 0, 0, u"9"}},
       {{"6", "0"}}},
      {"the end looks only at the last command",
       {{0, kSetAnalog, u"flow", 4, 0, u"8"}, {2, kSetDigital, u"amount", 0, 0, u"1"}},
       {{"0", "0"}, {"1", "2"}, {"1", "4"}}},
      {"a command without its variable is only done",
       {{0, kSetAnalog, u"missing", 2, 0, u"5"}, {0, kSetDigital, u"absent", 0, 0, u"1"}},
       {{"0", "0"}}},
  };
  for (const WalkCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The live variables outlast a case, so both are set back to 0 first.
    WriteVariable(Live(u"amount"), u"0");
    WriteVariable(Live(u"flow"), u"0");
    const std::shared_ptr<Scenario> scenario = Make(c.commands);
    ASSERT_TRUE(m_schedule.Run(scenario));
    // Release does not reset the tick, so without this call a later case would start at the tick
    // where the one before it ended.
    m_schedule.Restart();
    for (std::size_t tick = 0; tick < c.seen.size(); ++tick) {
      ASSERT_EQ(Turn(), EngineReadiness::Pass) << "tick " << tick + 1;
      EXPECT_EQ(Text(u"amount"), c.seen[tick].first) << "tick " << tick + 1;
      EXPECT_EQ(Text(u"flow"), c.seen[tick].second) << "tick " << tick + 1;
    }
    // Together with the passes above, this pins the end to the last listed tick, neither sooner
    // nor later.
    EXPECT_EQ(Turn(), EngineReadiness::End);
    EXPECT_EQ(m_schedule.Tick(), static_cast<int>(c.seen.size()));
    m_schedule.Release();
  }
}

// From 0 to 10 with duration 5 the step is 2, which makes six writes; the sixth turns the progress
// to done.
TEST_F(ScenarioWalks, ARampWritesEachSecondsValueAndAPauseStretchesIt) {
  const std::shared_ptr<Scenario> scenario = Make({{0, kSetAnalog, u"flow", 5, 0, u"10"}});
  const ScenarioCommand &ramp = scenario->runSequence[0];
  ASSERT_TRUE(m_schedule.Run(scenario));
  const std::vector<std::string> expected = {"0.000000", "2.000000", "4.000000",
                                             "6.000000", "8.000000", "10.000000"};
  for (std::size_t step = 0; step < expected.size(); ++step) {
    // Two ticks have passed, so the ramp stands at 2 and would write 4 next.
    if (step == 2) {
      // Paused and with the runtime off, no tick passes and nothing is written.
      m_schedule.Pause();
      EXPECT_EQ(scenario->runState, kScenarioPaused);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Turn(), EngineReadiness::Wait);
      // The new scenario is not taken: the call resumes the ramp. What holds the next turn back is
      // therefore the runtime alone, so the two causes of waiting are tested apart.
      EXPECT_FALSE(m_schedule.Run(Make({})));
      qmrSetScriptOperationMode(0);
      EXPECT_EQ(Turn(), EngineReadiness::Wait);
      qmrSetScriptOperationMode(1);
      EXPECT_EQ(m_schedule.Tick(), 2);
      EXPECT_EQ(Text(u"flow"), "2");
    }
    // The step after the interruption must write 4, which shows that the waiting turns were not
    // counted.
    ASSERT_EQ(Turn(), EngineReadiness::Pass);
    EXPECT_EQ(qm::Utf16ToUtf8(ramp.currentText.View()), expected[step]);
    EXPECT_EQ(ramp.progress, CString(step + 1 < expected.size() ? u"progress" : u"done"));
  }
  EXPECT_EQ(Text(u"flow"), "10");
  EXPECT_EQ(ramp.stepCount, 6);
  EXPECT_EQ(m_schedule.Tick(), 6);
}

// The second Run must wake the first scenario and ignore its own argument, whose state stays idle.
TEST_F(ScenarioWalks, RunResumesTheScenarioUnderRunAndPauseWithoutOneChangesNothing) {
  const std::shared_ptr<Scenario> first = Make({{0, kSetAnalog, u"flow", 3, 0, u"3"}});
  const std::shared_ptr<Scenario> second = Make({});
  m_schedule.Pause();
  EXPECT_EQ(first->runState, kScenarioIdle);
  ASSERT_TRUE(m_schedule.Run(first));
  m_schedule.Pause();
  EXPECT_FALSE(m_schedule.Run(second));
  EXPECT_EQ(first->runState, kScenarioRunning);
  EXPECT_EQ(second->runState, kScenarioIdle);
  EXPECT_EQ(m_schedule.UnderRun(), first);
}

// The order numbers 2, 5, 9 and 12 have gaps and must come back as 1 to 4. The quotes in the
// category and the description would break a statement that pasted its values into the SQL text.
TEST_F(ScenarioWalks, StoredCommandsReadBackAsTheyWereWithOrderNumbersRenumbered) {
  Scenario scenario;
  scenario.category = u"plant's \"A\"";
  scenario.name = u"기동";
  ScenarioCommand ramp;
  ramp.orderNumber = 2;
  ramp.startTime = 4;
  ramp.description = u"열기 'now'";
  ramp.variable = u"flow";
  ramp.duration = 6;
  ramp.initial = 2.5;
  ramp.finalValue = u"9.75";
  ScenarioCommand digital;
  digital.orderNumber = 5;
  digital.setValueType = kSetDigital;
  digital.variable = u"valve";
  digital.finalValue = u"true";
  ScenarioCommand trigger;
  trigger.orderNumber = 9;
  trigger.startTime = -2;
  trigger.commandType = kCommandTrigger;
  trigger.triggerName = u"hot";
  ScenarioCommand malfunction;
  malfunction.orderNumber = 12;
  malfunction.commandType = kCommandMalfunction;
  malfunction.malfunctionCategory = u"pump";
  malfunction.malfunctionName = u"seal";
  for (const ScenarioCommand &command : {ramp, digital, trigger, malfunction})
    scenario.Append(command);
  RunInstructorQuery(u"INSERT INTO scenario_category_list (category) VALUES (?)",
                     {scenario.category});
  RunInstructorQuery(u"INSERT INTO scenario_list (category, name, description) VALUES (?, ?, ?)",
                     {scenario.category, scenario.name, CString(u"d")});
  // This scenario's category has no row of its own, so reading must leave it out; the single
  // category expected below checks that.
  RunInstructorQuery(u"INSERT INTO scenario_list (category, name) VALUES ('nowhere', 'lost')");
  RunInstructorStatements(StoredCommandStatements(scenario));

  const qm::SqliteTable stored = RunInstructorQuery(
      u"SELECT order_num, setvalue_type, initial, setvalue FROM command_list ORDER BY rowid");
  ASSERT_EQ(stored.RowCount(), 4);
  EXPECT_EQ(stored.GetText(0, 0), CString(u"1"));
  EXPECT_EQ(stored.GetText(3, 0), CString(u"4"));
  EXPECT_EQ(stored.GetText(0, 2), CString(u"2.500000"));
  EXPECT_EQ(stored.GetText(1, 1), CString(u"digital"));
  // The trigger never chose a set-value type, so its row holds the default.
  EXPECT_EQ(stored.GetText(2, 1), CString(u"analog"));
  EXPECT_TRUE(stored.IsNull(0, 3));

  const ScenarioCategories categories = ReadScenarios();
  ASSERT_EQ(categories.size(), 1u);
  const Scenario &read = categories.at(scenario.category).scenarios.at(scenario.name);
  EXPECT_EQ(read.description, CString(u"d"));
  ASSERT_EQ(read.runSequence.size(), 4u);
  ASSERT_EQ(read.commandIndex.size(), 4u);
  const ScenarioCommand &r0 = read.runSequence[0];
  EXPECT_EQ(r0.orderNumber, 1);
  EXPECT_EQ(r0.startTime, 4);
  EXPECT_EQ(r0.description, ramp.description);
  EXPECT_EQ(r0.commandType, kCommandSetValue);
  EXPECT_EQ(r0.setValueType, kSetAnalog);
  EXPECT_EQ(r0.duration, 6);
  EXPECT_EQ(r0.initial, 2.5);
  EXPECT_EQ(r0.finalValue, CString(u"9.75"));
  EXPECT_EQ(r0.progress, CString(u"wait"));
  // Pointers cannot be stored, so reading has to resolve the variable against the running project
  // again.
  EXPECT_EQ(r0.variableRecord.pValue, Live(u"flow").pValue);
  const ScenarioCommand &r1 = read.runSequence[1];
  EXPECT_EQ(r1.setValueType, kSetDigital);
  EXPECT_EQ(r1.finalValue, CString(u"true"));
  EXPECT_EQ(r1.variableRecord.type, 3);
  const ScenarioCommand &r2 = read.runSequence[2];
  EXPECT_EQ(r2.commandType, kCommandTrigger);
  EXPECT_EQ(r2.startTime, -2);
  EXPECT_EQ(r2.triggerName, CString(u"hot"));
  EXPECT_EQ(r2.variableRecord.pValue, nullptr);
  const ScenarioCommand &r3 = read.runSequence[3];
  EXPECT_EQ(r3.commandType, kCommandMalfunction);
  EXPECT_EQ(r3.malfunctionCategory, CString(u"pump"));
  EXPECT_EQ(r3.malfunctionName, CString(u"seal"));
  // The index uses the new numbers: the malfunction is found under 4, not under 12.
  EXPECT_EQ(read.commandIndex.at(4).malfunctionName, CString(u"seal"));
  // A scenario without commands yields no statements at all.
  EXPECT_TRUE(StoredCommandStatements(Scenario{}).empty());
}

// The row names a variable and a digital type, but with the unknown type "jump" both are ignored
// and the defaults remain. The order number "x" is not a number and reads as 0.
TEST_F(ScenarioWalks, AnUnknownStoredCommandTypeLoadsAsASetValueWithoutVariable) {
  RunInstructorQuery(u"INSERT INTO scenario_category_list (category) VALUES ('c')");
  RunInstructorQuery(u"INSERT INTO scenario_list (category, name) VALUES ('c', 's')");
  RunInstructorQuery(u"INSERT INTO command_list (category, scenario, order_num, start_time, "
                     u"command_type, variable, setvalue_type, final) VALUES ('c', 's', 'x', '3', "
                     u"'jump', 'flow', 'digital', '1')");
  // Copies the command, because the map returned by ReadScenarios is gone at the end of this
  // statement.
  const ScenarioCommand command = ReadScenarios().at(u"c").scenarios.at(u"s").runSequence.at(0);
  EXPECT_EQ(command.orderNumber, 0);
  EXPECT_EQ(command.startTime, 3);
  EXPECT_EQ(command.commandType, kCommandSetValue);
  EXPECT_EQ(command.setValueType, kSetAnalog);
  EXPECT_TRUE(command.variable.IsEmpty());
  EXPECT_EQ(command.variableRecord.type, -1);
}

using ScenarioThread = ScenarioWalks;

TEST_F(ScenarioThread, TheRunOutlivesTheWindowThatAskedForIt) {
  ScenarioRunner runner;
  auto steps = [&] {
    // UnderRun takes the same mutex as Lock and that mutex is not recursive, so the pointer must
    // be fetched before the lock; the other order would deadlock.
    const std::shared_ptr<Scenario> scenario = runner.Schedule().UnderRun();
    auto lock = runner.Schedule().Lock();
    return scenario ? scenario->runSequence[0].stepCount : -1;
  };
  // Watches the scenario without keeping it alive, so the checks below show who still owns it.
  std::weak_ptr<Scenario> watched;
  {
    // The command window's working scenario: the window goes while its ramp runs.
    std::shared_ptr<Scenario> working = Make({{0, kSetAnalog, u"flow", 100000, 0, u"100000"}});
    watched = working;
    runner.Run(working, 1);
    ASSERT_TRUE(qm::test::PumpUntil([&] { return steps() >= 2; }));
  }
  // The block's own pointer is gone, so the schedule's reference is what keeps the scenario alive.
  EXPECT_FALSE(watched.expired());
  const int before = steps();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return steps() >= before + 2; }));
  runner.Stop();
  // Stop released the last reference, which destroys the scenario.
  EXPECT_TRUE(watched.expired());
  // The ramp rises by 1 a step and its first write is 0, so after n steps the value is n - 1. At
  // least before + 2 steps were seen, hence before + 1.
  EXPECT_GE(ReadNumber(FormatElementValue(Live(u"flow").pValue, 1)), before + 1);
}

TEST_F(ScenarioThread, ARunAfterAnEndedRunStartsANewThread) {
  ScenarioRunner runner;
  // An empty scenario ends on its first walk, which gives a finished thread without waiting for a
  // ramp.
  runner.Run(Make({}), 1);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return !runner.IsRunning(); }));
  // The ended thread is still to be joined: the next run joins it and walks anew.
  const std::shared_ptr<Scenario> next = Make({{0, kSetDigital, u"amount", 0, 0, u"12"}});
  runner.Run(next, 1);
  ASSERT_TRUE(qm::test::PumpUntil([&] {
    // The runner's thread writes the progress text, so it is read under the schedule's lock.
    auto lock = runner.Schedule().Lock();
    return next->runSequence[0].progress == u"done";
  }));
  EXPECT_EQ(Text(u"amount"), "12");
  runner.Stop();
  EXPECT_FALSE(runner.IsRunning());
  EXPECT_EQ(runner.Schedule().UnderRun(), nullptr);
}

// With 100000 steps the ramp cannot finish by itself during the test, so the end seen here comes
// from Stop.
TEST_F(ScenarioThread, StopEndsARunThatWouldGoOn) {
  ScenarioRunner runner;
  const std::shared_ptr<Scenario> scenario = Make({{0, kSetAnalog, u"flow", 100000, 0, u"1"}});
  runner.Run(scenario, 1);
  ASSERT_TRUE(qm::test::PumpUntil([&] { return runner.Schedule().Tick() >= 1; }));
  runner.Stop();
  EXPECT_FALSE(runner.IsRunning());
  EXPECT_EQ(runner.Schedule().UnderRun(), nullptr);
  // Stopping releases the scenario but does not set its state back.
  EXPECT_EQ(scenario->runState, kScenarioRunning);
}

// A command whose write fails is told in a message box by the UI thread: the runner's thread
// shows no window and does not wait for one.
TEST_F(ScenarioWalks, AWriteErrorIsShownByTheUiThreadNotTheRunners) {
  void *nothing = nullptr;
  ScenarioCommand command;
  command.orderNumber = 1;
  command.commandType = kCommandSetValue;
  command.setValueType = kSetDigital;
  command.finalValue = u"1";
  // The pointer is set, so the command is not passed over as one without a variable; the write is
  // tried and fails for this type. The name p is what the message quotes.
  command.variableRecord.type = 27;
  command.variableRecord.pValue = &nothing;
  command.variableRecord.name[0] = u'p';
  command.variableRecord.name[1] = u'\0';
  auto scenario = std::make_shared<Scenario>();
  scenario->Append(command);
  qm::ScriptedAnswerer answers;
  // Makes the test's thread the UI thread, so the walk on the second thread has to post its
  // message.
  qm::SetUiThread(std::this_thread::get_id());
  ASSERT_TRUE(m_schedule.Run(scenario));
  std::thread runner([&] { m_schedule.Walk(); });
  // The walk is over before the check, so finding no message is not a matter of timing: it is
  // still queued until the pending calls run.
  runner.join();
  EXPECT_TRUE(answers.Messages().empty());
  qm::RunPendingUiCalls();
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(qm::Utf16ToUtf8(answers.Messages()[0].text.View()),
            "error : Set initial value error(p). void pointer variable need StructItem.");
}

} // namespace
} // namespace tutorbay
