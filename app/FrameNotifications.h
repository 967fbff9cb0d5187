#pragma once
// The frame's notification pipeline: the library's callbacks run on whatever thread raises the
// event and put a record into a bounded queue; one worker thread of the frame hands each record
// to the user-interface thread, where the frame handles it. No window is touched off that thread.
#include "platform/String.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The frame's message values; a posted record's message is its id.
inline constexpr int WM_FRAME_SELECT_NODE = 0x8130;
inline constexpr int WM_FRAME_DEBUG_MESSAGE = 0x8131;
inline constexpr int WM_FRAME_SCRIPT_EDITOR_CLOSED = 0x8134;
inline constexpr int WM_FRAME_SELECT_NODE_3D = 0x813E;
inline constexpr int WM_VIEW_OBJECT_DELETED = 0x81BD;
inline constexpr int WM_FRAME_ACTIVATE_HOME = 0x81BE;

// One queued notification. A select record borrows its node and carries the node's serial
// number, read while the node was certainly alive, so the handler can tell whether it still is.
struct FrameNotification {
  int messageId = -1;
  void *node = nullptr;
  int nodeSerial = 0;
  // A 3D select record's: the page its node belonged to when queued (null for a node of no page).
  const void *page = nullptr;
  CString text;
  CString source;
};

class CFrameNotificationQueue {
public:
  // Records beyond this many waiting ones are dropped.
  static constexpr std::size_t kCapacity = 300;
  // Hands a record to the user-interface thread; called on the worker, must not block.
  using Poster = std::function<void(std::unique_ptr<FrameNotification>)>;

  CFrameNotificationQueue() = default;
  CFrameNotificationQueue(const CFrameNotificationQueue &) = delete;
  CFrameNotificationQueue &operator=(const CFrameNotificationQueue &) = delete;
  ~CFrameNotificationQueue();

  // Appends a record from any thread; false when the queue was full and the record dropped.
  bool Queue(std::unique_ptr<FrameNotification> record);
  // Starts the worker, which posts the records one by one in arrival order.
  void Start(Poster poster);
  // Clears the running flag, wakes the worker and waits until it has left its loop. Records
  // still queued then stay queued; the next Start posts them.
  void Stop();
  bool IsRunning() const { return m_running.load(); }
  std::size_t Size() const;

private:
  void Work();
  std::unique_ptr<FrameNotification> TakeHead();

  mutable std::mutex m_lock; // guards m_queue only, never held while posting
  std::deque<std::unique_ptr<FrameNotification>> m_queue;
  qm::Event m_work{true};
  std::atomic<bool> m_running{false};
  Poster m_poster;
  std::thread m_worker;
};
