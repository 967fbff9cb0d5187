#pragma once
// The web server's password checks, away from the database worker: a few threads of their own
// and a bounded queue, so that a flood of logins costs the logins, not every other request.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class PasswordChecks {
public:
  static constexpr unsigned kThreads = 2;
  static constexpr std::size_t kQueueLimit = 64;

  PasswordChecks() = default;
  PasswordChecks(const PasswordChecks &) = delete;
  PasswordChecks &operator=(const PasswordChecks &) = delete;
  ~PasswordChecks() { Stop(); }

  // Queues the check; false when the queue is full or a stop is under way. The threads start
  // with the first check.
  bool Submit(std::function<void()> check);
  // Drops the checks not begun and waits for those under way.
  void Stop();

private:
  void Main();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_queue;
  std::vector<std::thread> m_threads;
  bool m_stop = false;
};
