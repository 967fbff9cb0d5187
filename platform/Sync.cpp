#include "platform/Sync.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>

namespace qm {

Event::Event(bool manualReset, bool initiallySet)
    : m_manualReset(manualReset), m_set(initiallySet) {}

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
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = false;
}

WaitResult Event::Wait(std::uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto isSet = [this] { return m_set; };
  if (milliseconds == INFINITE) {
    m_changed.wait(lock, isSet);
  } else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
    return WaitResult::TimedOut;
  }
  if (!m_manualReset) {
    m_set = false;
  }
  return WaitResult::Signalled;
}

WaitResult Event::WaitOrWake(std::uint32_t milliseconds, bool &woken) {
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
  std::thread thread(std::move(body));
  SetThreadPriority(thread, priority);
  SetThreadAffinity(thread, processor);
  return thread;
}

void SetThreadPriority(std::thread &thread, ThreadPriority priority) {
  if (!thread.joinable()) {
    return;
  }
  // Above-normal levels need a real-time policy on Linux, which only privileged processes get;
  // the lower levels share the normal time-sharing policy. A refusal is not an error here.
  int policy = SCHED_OTHER;
  sched_param param{};
  if (priority == ThreadPriority::TimeCritical || priority == ThreadPriority::Highest) {
    policy = SCHED_RR;
    const int low = sched_get_priority_min(SCHED_RR);
    const int high = sched_get_priority_max(SCHED_RR);
    param.sched_priority = priority == ThreadPriority::TimeCritical ? (low + high) / 2 : low;
  }
  pthread_setschedparam(thread.native_handle(), policy, &param);
}

void SetThreadAffinity(std::thread &thread, int processor) {
  if (!thread.joinable() || processor < 0 || processor >= ProcessorCount() ||
      processor >= CPU_SETSIZE) {
    return;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  pthread_setaffinity_np(thread.native_handle(), sizeof(set), &set);
}

int ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_CONF);
  return count > 0 ? static_cast<int>(count) : 1;
}

} // namespace qm
