/*
 * Runs an engine's pass on its own thread, paced to a period. Run asks m_ready before each step,
 * pauses, then calls m_pass. Every sleep goes through Pause, which Stop cuts short by setting
 * m_stop and then m_wake.
 */
#include "tutorbay/EngineThread.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

namespace tutorbay {

bool RuntimeRunning() {
  const int task = qmrGetTaskOperationMode();
  return qmrGetScriptOperationMode() || task == 2 || task == 3;
}

EngineReadiness RuntimeReadiness() {
  return RuntimeRunning() ? EngineReadiness::Pass : EngineReadiness::Wait;
}

bool EngineThread::Start(std::uint32_t periodMs) {
  // A thread that left its loop by itself stays joinable, so a new start needs Stop first.
  if (m_thread.joinable())
    return false;
  m_stop = false;
  m_wake.Reset();
  m_finished = std::make_shared<qm::Event>(true);
  m_thread = std::thread(&EngineThread::Run, this, periodMs, m_finished);
  return true;
}

void EngineThread::Stop() {
  if (!m_thread.joinable())
    return;
  m_stop = true;
  m_wake.Set();
  qm::PumpingWait(*m_finished);
  m_thread.join();
}

bool EngineThread::HasFinished() const {
  return m_finished && m_finished->Wait(0) == qm::WaitResult::Signalled;
}

bool EngineThread::Pause(std::uint32_t milliseconds) {
  return m_wake.Wait(milliseconds) == qm::WaitResult::TimedOut && !m_stop;
}

void EngineThread::Run(std::uint32_t periodMs, std::shared_ptr<qm::Event> finished) {
  std::int64_t lastPassMs = 0;
  while (!m_stop) {
    const EngineReadiness readiness = m_ready();
    if (readiness == EngineReadiness::End)
      break;
    if (readiness == EngineReadiness::Wait) {
      if (!Pause(1000))
        break;
      continue;
    }
    // The last pass counts towards the period: with 1000 ms, a pass of 300 leaves a pause of 700.
    // A pass of 1200 leaves -200, and the pause is then 5 ms.
    const std::int64_t rest = static_cast<std::int64_t>(periodMs) - lastPassMs;
    if (!Pause(static_cast<std::uint32_t>(rest > 0 ? rest : 5)))
      break;
    const std::int64_t start = qm::MonotonicMilliseconds();
    m_pass();
    lastPassMs = qm::MonotonicMilliseconds() - start;
  }
  finished->Set();
}

} // namespace tutorbay
