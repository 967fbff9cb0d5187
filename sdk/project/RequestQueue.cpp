#include "sdk/project/RequestQueue.h"

#include <algorithm>

namespace {

// The request lock, taken after a short watch while another thread holds it: poster and worker
// each hold it only to push or pop, so waiting here costs less than sleeping in the kernel and
// being woken.
std::unique_lock<std::mutex> LockRequests(std::mutex &mutex) {
  std::unique_lock lock(mutex, std::try_to_lock);
  for (int i = 0; i < 200 && !lock.owns_lock(); ++i) {
    qm::CpuRelax();
    lock.try_lock();
  }
  if (!lock.owns_lock())
    lock.lock();
  return lock;
}

} // namespace

bool RequestQueue::Push(std::unique_ptr<ProjectRequest> &request) {
  {
    const std::unique_lock lock = LockRequests(m_mutex);
    if (m_requests.size() >= kMaxQueued)
      return false;
    m_requests.push_back(std::move(request));
    m_count.store(m_requests.size());
  }
  // Sequentially consistent with the store of the count above and the worker's store of its
  // flag before it looks at the count: a worker that is awake finds the post by the count.
  if (m_workerBlocking.load())
    m_wakeEvent.Set();
  return true;
}

std::unique_ptr<ProjectRequest> RequestQueue::Pop() {
  if (m_count.load(std::memory_order_acquire) == 0)
    return nullptr;
  const std::unique_lock lock = LockRequests(m_mutex);
  if (m_requests.empty())
    return nullptr;
  while (m_requests.size() > 1) {
    const ProjectRequest &head = *m_requests[0];
    const ProjectRequest &next = *m_requests[1];
    const RequestMerge merge = GetRequestMerge(head.nCode);
    const bool merges = head.nCode == next.nCode &&
                        (merge == RequestMerge::AnyTarget ||
                         (merge == RequestMerge::SameTarget && head.pTarget == next.pTarget));
    if (!merges)
      break;
    // Freed unexecuted; posters of these codes never wait.
    m_requests.pop_front();
  }
  std::unique_ptr<ProjectRequest> request = std::move(m_requests.front());
  m_requests.pop_front();
  m_count.store(m_requests.size());
  return request;
}

std::vector<std::unique_ptr<ProjectRequest>> RequestQueue::Take(std::initializer_list<int> codes) {
  std::vector<std::unique_ptr<ProjectRequest>> taken;
  std::lock_guard lock(m_mutex);
  for (auto &request : m_requests)
    if (std::find(codes.begin(), codes.end(), request->nCode) != codes.end())
      taken.push_back(std::move(request));
  m_requests.erase(std::remove(m_requests.begin(), m_requests.end(), nullptr), m_requests.end());
  m_count.store(m_requests.size());
  return taken;
}

void RequestQueue::Clear() {
  std::deque<std::unique_ptr<ProjectRequest>> dropped;
  {
    std::lock_guard lock(m_mutex);
    dropped.swap(m_requests);
    m_count.store(0);
  }
  // Freed outside the lock: a released poster may post again at once.
  dropped.clear();
}

void RequestQueue::DropFor(const void *target) {
  if (target == nullptr)
    return;
  std::deque<std::unique_ptr<ProjectRequest>> dropped;
  {
    std::lock_guard lock(m_mutex);
    std::deque<std::unique_ptr<ProjectRequest>> kept;
    for (std::unique_ptr<ProjectRequest> &request : m_requests)
      (request->pTarget == target ? dropped : kept).push_back(std::move(request));
    m_requests.swap(kept);
    m_count.store(m_requests.size());
  }
  dropped.clear();
}

std::size_t RequestQueue::GetCount() const {
  std::lock_guard lock(m_mutex);
  return m_requests.size();
}

void RequestQueue::WaitForPost(std::int64_t microseconds) {
  // Sequentially consistent with a poster's store of the count and its load of the flag:
  // either the count shows its post here or the post sets the event.
  m_workerBlocking.store(true);
  if (m_count.load() == 0)
    m_wakeEvent.WaitMicroseconds(microseconds);
  m_workerBlocking.store(false);
  // Before the caller drains: a post that arrives meanwhile is drained now or seen by the next
  // wait.
  m_wakeEvent.Reset();
}

bool RequestQueue::WatchForPost(std::chrono::microseconds watch) const {
  const auto until = std::chrono::steady_clock::now() + watch;
  for (unsigned i = 1; m_count.load(std::memory_order_acquire) == 0; ++i) {
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= until)
      return false;
    qm::CpuRelax();
  }
  return true;
}
