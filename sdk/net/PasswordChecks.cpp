/*
 * Runs queued closures on a few worker threads; the mutex guards the queue, the thread list and
 * the stop flag. Once Stop has joined the threads, a later Submit can start new ones.
 */
#include "sdk/net/PasswordChecks.h"

bool PasswordChecks::Submit(std::function<void()> check) {
  std::lock_guard lock(m_mutex);
  if (m_stop || m_queue.size() >= kQueueLimit)
    return false;
  m_queue.push_back(std::move(check));
  if (m_threads.empty())
    for (unsigned i = 0; i < kThreads; ++i)
      m_threads.emplace_back([this] { Main(); });
  m_changed.notify_one();
  return true;
}

void PasswordChecks::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_queue.clear();
    threads.swap(m_threads);
  }
  m_changed.notify_all();
  // A waking thread must retake the mutex to see m_stop, so the join happens with it free.
  for (std::thread &thread : threads)
    thread.join();
  std::lock_guard lock(m_mutex);
  m_stop = false;
}

void PasswordChecks::Main() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
    if (m_stop)
      return;
    std::function<void()> check = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    check();
    lock.lock();
  }
}
