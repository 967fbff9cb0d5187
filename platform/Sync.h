#pragma once
// Events, the recursive lock and thread start-up with priority and processor affinity.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qm {

// A time-out that never passes.
inline constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

enum class WaitResult { Signalled, TimedOut };

// One step of a loop that watches memory another core is about to write.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A signal that threads wait for. A manual-reset event stays set until Reset and releases every
// waiter; an auto-reset event releases exactly one waiter per Set and then clears itself.
class Event {
public:
  explicit Event(bool manualReset, bool initiallySet = false);
  Event(const Event &) = delete;
  Event &operator=(const Event &) = delete;

  void Set();
  void Reset();
  // Waits until the event is set or the time-out (milliseconds, or INFINITE) passes. An
  // auto-reset event is cleared by the wait it releases.
  WaitResult Wait(std::uint32_t milliseconds = INFINITE);
  // As Wait with a finite time-out in microseconds, for waits that end at a deadline; it
  // blocks at once, without the watch below (a worker's idle wait mostly finds nothing).
  WaitResult WaitMicroseconds(std::int64_t microseconds);
  // As Wait, but also returns early, with woken set and the result TimedOut, once Wake is
  // called; a Wake that came before the wait ends it at once. A pumping wait uses it to run
  // queued calls without polling.
  WaitResult WaitOrWake(std::uint32_t milliseconds, bool &woken);
  // Ends one WaitOrWake (the present one or the next) without setting the event.
  void Wake();
  bool IsManualReset() const { return m_manualReset; }

private:
  // Before it blocks, Wait watches the event for a few microseconds: a partner that answers
  // at once (a request and its completion) then costs no sleep and no wake-up.
  void SpinUntilSet() const;

  const bool m_manualReset;
  // Changed under the lock only; atomic because the spin reads it without.
  std::atomic<bool> m_set;
  bool m_woken = false;
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

// The lock of sections that one thread may enter again while it holds them.
using RecursiveLock = std::recursive_mutex;
using ScopedLock = std::lock_guard<RecursiveLock>;

// Thread priorities, named and ordered as the task records name them.
enum class ThreadPriority {
  Lowest = -2,
  BelowNormal = -1,
  Normal = 0,
  AboveNormal = 1,
  Highest = 2,
  TimeCritical = 15,
};

// Starts body on a new thread, which first takes the priority (see SetThreadPriority), and
// pins it to the processor (see SetThreadAffinity), as far as the system allows.
std::thread StartThread(std::function<void()> body,
                        ThreadPriority priority = ThreadPriority::Normal, int processor = -1);

// Gives the calling thread the priority: TimeCritical the real-time FIFO policy; the others the
// normal policy with the nice values Highest -10, AboveNormal -5, Normal 0, BelowNormal 5,
// Lowest 10. False when the system refuses (no rights): the thread then keeps what it had.
bool SetThreadPriority(ThreadPriority priority);
// Pins the thread to one processor when processor lies in 0..ProcessorCount()-1 and in the
// process's own processor set; any other value leaves the affinity alone, as does a system that
// refuses. True when the thread was pinned.
bool SetThreadAffinity(std::thread &thread, int processor);
int ProcessorCount();
// The processors the calling thread may run on (its affinity, as taskset or a container sets
// it); ProcessorCount() when the system does not say.
int UsableProcessorCount();

} // namespace qm
