/*
 * Plays a scenario as a timeline in which a walk is one tick and a command's start time counts
 * from the command before it. ScenarioRunner lets its thread ask Readiness and then call Walk,
 * while Run, Pause and Stop come from outside, so the state they share sits behind the schedule's
 * mutex. A walk changes commands under that lock and collects errors and handovers to deliver
 * afterwards. A new run needs the old thread stopped, then Restart, then Start.
 */
#include "tutorbay/ScenarioRunner.h"

#include "platform/Ui.h"
#include "tutorbay/InstructorWindows.h"
#include "tutorbay/ValueText.h"

namespace tutorbay {

namespace {

// The progress texts, shared: a walk sets one on every command it steps.
const CString &Done() {
  static const CString text(u"done");
  return text;
}
const CString &InProgress() {
  static const CString text(u"progress");
  return text;
}

// The text is recorded even if the write fails. An empty error means success, and a failing ramp
// goes on, adding an error at each step.
void WriteCommandValue(ScenarioCommand &command, const CString &text,
                       std::vector<CString> &errors) {
  command.currentText = text;
  const CString error = WriteVariable(command.variableRecord, text);
  if (!error.IsEmpty())
    errors.push_back(error);
}

} // namespace

// Takes no lock itself: Walk calls it with the schedule's mutex held, which is why outside effects
// are only collected.
void ExecuteScenarioCommand(ScenarioCommand &command, std::vector<ScenarioHandover> &handovers,
                            std::vector<CString> &errors) {
  if (command.commandType == kCommandTrigger) {
    handovers.push_back({kCommandTrigger, command.triggerName, CString()});
    command.progress = Done();
  } else if (command.commandType == kCommandMalfunction) {
    handovers.push_back(
        {kCommandMalfunction, command.malfunctionCategory, command.malfunctionName});
    command.progress = Done();
  } else if (command.commandType == kCommandSetValue && command.setValueType == kSetAnalog) {
    if (!command.variableRecord.pValue) {
      command.progress = Done();
    } else if (command.duration == 0) {
      WriteCommandValue(command, FormatNumber("%f", ReadNumber(command.finalValue)), errors);
      command.stepCount = 0;
      command.progress = Done();
    } else if (command.duration > 0) {
      // The ramp's fields stay as they were since its first step (a changed command starts
      // again at step count 0), so its step is worked out once.
      if (command.stepCount == 0)
        command.step = (ReadNumber(command.finalValue) - command.initial) / command.duration;
      // The value is computed from the initial one, not added up, so rounding does not pile up.
      // From 0 to 10 with duration 5 the step is 2 and the writes are 0, 2, 4, 6, 8 and 10:
      // duration + 1 writes, both ends included.
      WriteCommandValue(
          command, FormatNumber("%f", command.stepCount * command.step + command.initial), errors);
      ++command.stepCount;
      command.progress = command.stepCount > command.duration ? Done() : InProgress();
    }
  } else if (command.commandType == kCommandSetValue && command.setValueType == kSetDigital) {
    if (command.variableRecord.pValue)
      WriteCommandValue(command, command.finalValue, errors);
    command.progress = Done();
  }
}

bool ScenarioSchedule::Run(const std::shared_ptr<Scenario> &scenario) {
  std::lock_guard lock(m_mutex);
  if (m_underRun) {
    m_underRun->runState = kScenarioRunning;
    return false;
  }
  m_underRun = scenario;
  m_underRun->runState = kScenarioRunning;
  return true;
}

void ScenarioSchedule::Pause() {
  std::lock_guard lock(m_mutex);
  if (m_underRun)
    m_underRun->runState = kScenarioPaused;
}

// m_ending is tested first, so an ended run reports End even while the runtime is off. A state
// that is neither paused nor running, or no scenario, ends the run.
EngineReadiness ScenarioSchedule::Readiness() {
  const bool runtime = RuntimeRunning();
  std::lock_guard lock(m_mutex);
  if (m_ending)
    return EngineReadiness::End;
  if (!runtime)
    return EngineReadiness::Wait;
  const int state = m_underRun ? m_underRun->runState : kScenarioIdle;
  if (state == kScenarioPaused)
    return EngineReadiness::Wait;
  if (state == kScenarioRunning)
    return EngineReadiness::Pass;
  m_ending = true;
  m_underRun.reset();
  return EngineReadiness::End;
}

void ScenarioSchedule::Walk() {
  std::vector<ScenarioHandover> handovers;
  std::vector<CString> errors;
  {
    std::lock_guard lock(m_mutex);
    // The lock was free since Readiness, so the scenario may have been released in between.
    if (!m_underRun || m_ending)
      return;
    ++m_tick;
    std::vector<ScenarioCommand> &sequence = m_underRun->runSequence;
    // Sums of whole seconds wrap as 32-bit values: a negative sum is never reached.
    std::uint32_t sum = 0;
    for (ScenarioCommand &command : sequence) {
      sum += static_cast<std::uint32_t>(command.startTime);
      // Starts 0 and 3 are due on ticks 1 and 3. Start -5 after 0 wraps to 4294967291, so the loop
      // stops there.
      if (static_cast<std::uint32_t>(m_tick) < sum)
        break;
      if (command.progress != Done())
        ExecuteScenarioCommand(command, handovers, errors);
    }
    // Steps of the last command extend the run: start 0 with duration 5 has made 6 steps at tick
    // 6, and tick 7 ends it. Leaving the loop at a positive sum keeps that sum above the tick, so
    // the run goes on; a sum of -5 is signed again here and ends it.
    if (sequence.empty() ||
        m_tick > static_cast<std::int32_t>(sum +
                                           static_cast<std::uint32_t>(sequence.back().stepCount))) {
      m_ending = true;
      m_underRun.reset();
    }
  }
  // The walk runs on the runner's thread: its errors are shown by the UI thread, as a notice
  // the walk does not wait for.
  for (const CString &error : errors)
    qm::PostToUiThread([error] { qm::MessageBox(error); });
  for (const ScenarioHandover &handover : handovers) {
    if (handover.commandType == kCommandTrigger)
      ActivateTrigger(handover.first);
    else
      InsertMalfunction(handover.first, handover.second);
  }
}

void ScenarioSchedule::Restart() {
  std::lock_guard lock(m_mutex);
  m_tick = 0;
  m_ending = false;
}

void ScenarioSchedule::Release() {
  std::lock_guard lock(m_mutex);
  m_underRun.reset();
  m_ending = false;
}

// The returned pointer keeps the scenario alive, but reading its commands still needs Lock().
std::shared_ptr<Scenario> ScenarioSchedule::UnderRun() const {
  std::lock_guard lock(m_mutex);
  return m_underRun;
}

int ScenarioSchedule::Tick() const {
  std::lock_guard lock(m_mutex);
  return m_tick;
}

ScenarioRunner::ScenarioRunner()
    : m_thread(
          [this] {
            m_schedule.Walk();
            return true;
          },
          [this] { return m_schedule.Readiness(); }) {}

void ScenarioRunner::Run(const std::shared_ptr<Scenario> &scenario, std::uint32_t periodMs) {
  if (!m_schedule.Run(scenario))
    return;
  // No scenario was under run, so no thread walks: one that is ending is joined.
  m_thread.Stop();
  // Must stand between Stop and Start: earlier, the ending thread could see m_ending cleared and
  // go on; later, the new one could see the old tick.
  m_schedule.Restart();
  m_thread.Start(periodMs);
}

void ScenarioRunner::Stop() {
  // Joined first, so no late Readiness sets m_ending again after Release has cleared it.
  m_thread.Stop();
  m_schedule.Release();
}

} // namespace tutorbay
