#include "platform/Sync.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace qm {

namespace {

// How long a wait watches the event before it blocks.
constexpr std::chrono::microseconds kSpinLimit{20};

} // namespace

Event::Event(bool manualReset, bool initiallySet)
    : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::SpinUntilSet() const {
  const auto until = std::chrono::steady_clock::now() + kSpinLimit;
  for (unsigned i = 1; !m_set.load(std::memory_order_acquire); ++i) {
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= until)
      return;
    CpuRelax();
  }
}

void Event::Set() {
  // Notify under the lock: a released waiter may destroy the event as soon as it wakes.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = true;
  if (m_manualReset) {
    m_changed.notify_all();
  } else {
    m_changed.notify_one();
  }
}

void Event::Reset() {
  // A clear event stays clear without the lock: a Set racing with this one comes after it.
  if (!m_set.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = false;
}

WaitResult Event::Wait(std::uint32_t milliseconds) {
  if (milliseconds != INFINITE) {
    if (milliseconds > 0)
      SpinUntilSet();
    return WaitMicroseconds(std::int64_t(milliseconds) * 1000);
  }
  SpinUntilSet();
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_set.load(); });
  if (!m_manualReset) {
    m_set = false;
  }
  return WaitResult::Signalled;
}

// The workers' wait between posts: it blocks at once, since a spin there mostly finds no post
// and only takes the core from the threads that post.
WaitResult Event::WaitMicroseconds(std::int64_t microseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto isSet = [this] { return m_set.load(); };
  if (!m_changed.wait_for(lock, std::chrono::microseconds(std::max<std::int64_t>(microseconds, 0)),
                          isSet))
    return WaitResult::TimedOut;
  if (!m_manualReset) {
    m_set = false;
  }
  return WaitResult::Signalled;
}

WaitResult Event::WaitOrWake(std::uint32_t milliseconds, bool &woken) {
  if (milliseconds != 0)
    SpinUntilSet();
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto ready = [this] { return m_set || m_woken; };
  if (milliseconds == INFINITE) {
    m_changed.wait(lock, ready);
  } else {
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
  }
  if (m_set) {
    if (!m_manualReset) {
      m_set = false;
    }
    woken = false;
    return WaitResult::Signalled;
  }
  woken = m_woken;
  m_woken = false;
  return WaitResult::TimedOut;
}

void Event::Wake() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_woken = true;
  m_changed.notify_all();
}

std::thread StartThread(std::function<void()> body, ThreadPriority priority, int processor) {
  std::thread thread([priority, body = std::move(body)] {
    SetThreadPriority(priority);
    body();
  });
  SetThreadAffinity(thread, processor);
  return thread;
}

bool SetThreadPriority(ThreadPriority priority) {
  if (priority == ThreadPriority::TimeCritical) {
    sched_param param{};
    const int low = sched_get_priority_min(SCHED_FIFO);
    const int high = sched_get_priority_max(SCHED_FIFO);
    param.sched_priority = (low + high) / 2;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  }
  int nice = 0;
  switch (priority) {
  case ThreadPriority::Highest:
    nice = -10;
    break;
  case ThreadPriority::AboveNormal:
    nice = -5;
    break;
  case ThreadPriority::BelowNormal:
    nice = 5;
    break;
  case ThreadPriority::Lowest:
    nice = 10;
    break;
  default:
    break;
  }
  // A thread started by a real-time thread inherits its policy: back to time sharing first.
  int policy = SCHED_OTHER;
  sched_param current{};
  if (pthread_getschedparam(pthread_self(), &policy, &current) != 0)
    return false;
  if (policy != SCHED_OTHER) {
    const sched_param normal{};
    if (pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal) != 0)
      return false;
  }
  // On Linux the nice value of a thread id belongs to that thread alone.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0;
}

bool SetThreadAffinity(std::thread &thread, int processor) {
  if (!thread.joinable() || processor < 0 || processor >= ProcessorCount() ||
      processor >= CPU_SETSIZE) {
    return false;
  }
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || !CPU_ISSET(processor, &allowed))
    return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return pthread_setaffinity_np(thread.native_handle(), sizeof(set), &set) == 0;
}

int ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_CONF);
  return count > 0 ? static_cast<int>(count) : 1;
}

int UsableProcessorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) <= 0)
    return ProcessorCount();
  return CPU_COUNT(&allowed);
}

} // namespace qm
