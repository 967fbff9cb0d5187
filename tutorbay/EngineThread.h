#pragma once
// The thread of one instructor engine: it runs the engine's pass once a period while the
// engine is ready (by default: while the project's runtime runs), sleeps a whole second while it
// is not, and ends when the engine says its work is over. A stop sets the flag,
// waits (pumping the UI queue, so a pass that shows a message box can finish) for the finished
// event of the very thread it stops, and joins it.
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tutorbay {

// Whether the project's runtime runs: scripts in run mode, or tasks in step or run mode.
bool RuntimeRunning();

// What the engine's thread does next: a pass after the period, a second's wait, or its end.
enum class EngineReadiness { Pass, Wait, End };

EngineReadiness RuntimeReadiness();

class EngineThread {
public:
  // pass: one pass of the engine; ready: asked before each pause that precedes a pass.
  explicit EngineThread(std::function<bool()> pass,
                        std::function<EngineReadiness()> ready = RuntimeReadiness)
      : m_pass(std::move(pass)), m_ready(std::move(ready)) {}
  EngineThread(const EngineThread &) = delete;
  EngineThread &operator=(const EngineThread &) = delete;
  ~EngineThread() { Stop(); }

  // Starts the thread with the period in milliseconds; false, nothing started, when a thread
  // of this engine runs already.
  bool Start(std::uint32_t periodMs);
  // Ends the thread and returns once it has ended; at once when none runs.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }
  // The thread has left its loop (it may still have to be joined).
  bool HasFinished() const;

private:
  void Run(std::uint32_t periodMs, std::shared_ptr<qm::Event> finished);
  // Sleeps up to the time unless the stop request comes first; false when it came.
  bool Pause(std::uint32_t milliseconds);

  std::function<bool()> m_pass;
  std::function<EngineReadiness()> m_ready;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  // Set by Stop, so a sleeping thread wakes at once.
  qm::Event m_wake{true};
  // One finished event per start: no older thread can release the stop of a newer one.
  std::shared_ptr<qm::Event> m_finished;
};

} // namespace tutorbay
