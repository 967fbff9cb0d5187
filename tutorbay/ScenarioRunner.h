#pragma once
// The scenario runner: the scenario under run, walked once a period on its own thread, with the
// commands that are due executed in order. The scenario is shared with the command window that
// asked for the run, so a window that closes mid-run leaves the walk a valid scenario. One lock
// guards the scenario under run and its commands for a whole walk and for every outside change;
// triggers, malfunctions and the UI thread's message boxes are reached only after it is released.
#include "tutorbay/EngineThread.h"
#include "tutorbay/Scenario.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tutorbay {

// What a command hands to the other engines once the walk has released its lock.
struct ScenarioHandover {
  int commandType;
  CString first; // trigger name, or malfunction category
  CString second;
};

// One step of the command, changed in place; the value written, the trigger activations and
// malfunction insertions it asks for, and errors to show, are collected by the caller.
void ExecuteScenarioCommand(ScenarioCommand &command, std::vector<ScenarioHandover> &handovers,
                            std::vector<CString> &errors);

// The run state without its thread: requests, the check before each walk and the walk.
class ScenarioSchedule {
public:
  // Resumes the scenario under run; with none, the given one becomes it. True in that case.
  bool Run(const std::shared_ptr<Scenario> &scenario);
  // Pauses the scenario under run; nothing without one.
  void Pause();
  // Pass while the scenario under run runs and the runtime runs; Wait while either pauses; End
  // once the run is over (and the scenario under run is released).
  EngineReadiness Readiness();
  // The next tick: executes the commands due, then ends the run when its last command is over.
  // A command's error is posted to the UI thread, which shows it in a message box.
  void Walk();
  // Back to tick 0 for a new thread.
  void Restart();
  // Releases the scenario under run after its thread was stopped.
  void Release();

  std::shared_ptr<Scenario> UnderRun() const;
  int Tick() const;
  // Held by whoever reads or changes a scenario that may be under run.
  std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_mutex); }

private:
  mutable std::mutex m_mutex;
  std::shared_ptr<Scenario> m_underRun;
  std::int32_t m_tick = 0;
  bool m_ending = false;
};

class ScenarioRunner {
public:
  ScenarioRunner();

  // The Run button: resumes the scenario under run, else runs this one on a new thread (an
  // ending thread is joined first, so the request is not lost).
  void Run(const std::shared_ptr<Scenario> &scenario, std::uint32_t periodMs);
  void Pause() { m_schedule.Pause(); }
  // Ends the thread and releases the scenario under run; at once when none runs.
  void Stop();
  bool IsRunning() const { return m_thread.IsRunning() && !m_thread.HasFinished(); }

  ScenarioSchedule &Schedule() { return m_schedule; }

private:
  ScenarioSchedule m_schedule;
  EngineThread m_thread;
};

} // namespace tutorbay
