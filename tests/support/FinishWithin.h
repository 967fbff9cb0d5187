#pragma once
// A bound for work that may hang (a deadlock the test means to show gone).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace qm::test {

// Runs work on a thread of its own and returns once it has finished. Work that is still
// running after the bound is taken for a hang: the failure is printed and the test program
// ends at once, since the work still uses the test's objects and can be neither joined nor
// abandoned.
inline void FinishWithin(std::chrono::seconds bound, const char *what,
                         const std::function<void()> &work) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
  } shared;
  std::thread runner([&] {
    work();
    std::lock_guard lock(shared.mutex);
    shared.done = true;
    shared.changed.notify_all();
  });
  std::unique_lock lock(shared.mutex);
  if (!shared.changed.wait_for(lock, bound, [&] { return shared.done; })) {
    ADD_FAILURE() << what << " did not finish within " << bound.count() << " s";
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
  }
  lock.unlock();
  runner.join();
}

} // namespace qm::test
