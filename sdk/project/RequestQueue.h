#pragma once
// The project's request queue: the requests posted for the worker in posting order, the lock
// that posters and the worker hold only to push or take, and the wake event of a worker that
// blocks waiting for a post. Posters run on any thread (the UI thread, task threads, the
// worker itself); one worker waits.
#include "platform/Sync.h"
#include "sdk/project/ProjectRequest.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

class RequestQueue {
public:
  // At most this many requests wait in the queue; a push beyond is refused.
  static constexpr std::size_t kMaxQueued = 65536;

  RequestQueue() = default;
  RequestQueue(const RequestQueue &) = delete;
  RequestQueue &operator=(const RequestQueue &) = delete;

  // Appends the request and wakes a worker blocked in WaitForPost. False when the queue holds
  // kMaxQueued requests: the request is then left with the caller, untouched.
  bool Push(std::unique_ptr<ProjectRequest> &request);
  // The next request, merging runs of redraws, resizes and wheel turns at the head of the
  // queue (the older requests of a run are freed unexecuted); null when the queue is empty.
  std::unique_ptr<ProjectRequest> Pop();
  // Takes the requests whose code is one of codes out of the queue, in their order.
  std::vector<std::unique_ptr<ProjectRequest>> Take(std::initializer_list<int> codes);
  // Frees every queued request unexecuted; their posters learn that they were dropped.
  void Clear();
  // The same for the requests aimed at target; a null target drops nothing.
  void DropFor(const void *target);
  // The number of queued requests, read under the lock.
  std::size_t GetCount() const;
  // Whether the queue is empty, read without the lock.
  bool IsEmpty() const { return m_count.load() == 0; }

  // The worker's side. Blocks until a post or Wake, at most microseconds; returns at once when
  // a request is queued. A Wake while no worker blocks ends the next wait at once.
  void WaitForPost(std::int64_t microseconds);
  // Watches the queue for a post without blocking for at most watch; true when one came.
  bool WatchForPost(std::chrono::microseconds watch) const;
  // Ends the present wait for a post, or the next one.
  void Wake() { m_wakeEvent.Set(); }

private:
  mutable std::mutex m_mutex;
  std::deque<std::unique_ptr<ProjectRequest>> m_requests;
  // The size of m_requests, stored under the lock, so that a look at an empty queue needs no
  // lock; and whether the worker blocks on m_wakeEvent, the only time a post needs to set it.
  std::atomic<std::size_t> m_count{0};
  std::atomic<bool> m_workerBlocking{false};
  qm::Event m_wakeEvent{true};
};
