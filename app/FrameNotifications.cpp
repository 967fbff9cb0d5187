#include "app/FrameNotifications.h"

#include <cassert>

CFrameNotificationQueue::~CFrameNotificationQueue() {
  Stop();
}

bool CFrameNotificationQueue::Queue(std::unique_ptr<FrameNotification> record) {
  bool kept = false;
  {
    std::lock_guard lock(m_lock);
    if (m_queue.size() < kCapacity) {
      m_queue.push_back(std::move(record));
      kept = true;
    }
  }
  // Also for a dropped record: the worker drains whatever waits.
  m_work.Set();
  return kept;
}

void CFrameNotificationQueue::Start(Poster poster) {
  assert(!m_worker.joinable());
  m_poster = std::move(poster);
  m_running.store(true);
  m_worker = std::thread([this] { Work(); });
}

void CFrameNotificationQueue::Stop() {
  if (!m_worker.joinable())
    return;
  m_running.store(false);
  m_work.Set();
  m_worker.join();
}

std::size_t CFrameNotificationQueue::Size() const {
  std::lock_guard lock(m_lock);
  return m_queue.size();
}

std::unique_ptr<FrameNotification> CFrameNotificationQueue::TakeHead() {
  std::lock_guard lock(m_lock);
  if (m_queue.empty())
    return nullptr;
  std::unique_ptr<FrameNotification> head = std::move(m_queue.front());
  m_queue.pop_front();
  return head;
}

// Resetting before taking the lock loses no wake-up: a record queued after the reset is
// either taken in this pass or its own Set keeps the event signalled.
void CFrameNotificationQueue::Work() {
  while (m_running.load()) {
    m_work.Wait();
    m_work.Reset();
    if (std::unique_ptr<FrameNotification> record = TakeHead()) {
      m_poster(std::move(record));
      m_work.Set();
    }
  }
}
