/*
 * Runs the notification queue with its real worker thread and checks its capacity, its order and
 * what a stop leaves behind. Records are told apart by their node serial, and a collector passed
 * in as the poster stores what the worker hands over. Where delivery matters, a test waits for the
 * expected count before it stops the queue, because stopping does not drain it.
 */
#include "app/FrameNotifications.h"

#include "platform/Sync.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the worker posted, in order, for a test thread to wait on.
class Received {
public:
  // The callback holds a bare pointer to this object, so the collector must outlive the worker
  // that calls it.
  CFrameNotificationQueue::Poster Poster() {
    return [this](std::unique_ptr<FrameNotification> record) {
      std::lock_guard lock(m_mutex);
      m_records.push_back(std::move(record));
      m_changed.notify_all();
    };
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    // The count is tested before any waiting, so records that arrived earlier are not missed;
    // false means the time limit passed first.
    return m_changed.wait_for(lock, qm::test::kHangLimit,
                              [&] { return m_records.size() >= count; });
  }
  std::vector<int> Serials() {
    std::lock_guard lock(m_mutex);
    std::vector<int> serials;
    for (const auto &record : m_records)
      serials.push_back(record->nodeSerial);
    return serials;
  }
  std::size_t Count() {
    std::lock_guard lock(m_mutex);
    return m_records.size();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<FrameNotification>> m_records;
};

std::unique_ptr<FrameNotification> Numbered(int serial) {
  auto record = std::make_unique<FrameNotification>();
  record->messageId = WM_FRAME_SELECT_NODE;
  record->nodeSerial = serial;
  return record;
}

TEST(FrameNotificationQueue, KeepsThreeHundredWaitingRecordsAndPostsThemInOrder) {
  CFrameNotificationQueue queue;
  int kept = 0;
  std::thread queuing([&] {
    for (int i = 0; i < 305; ++i)
      kept += queue.Queue(Numbered(i)) ? 1 : 0;
  });
  // No worker runs yet, so nothing drains the queue: of 305 records the serials 0 to 299 fit and
  // the last five are dropped.
  queuing.join();
  EXPECT_EQ(kept, 300);
  EXPECT_EQ(queue.Size(), 300u);

  Received received;
  queue.Start(received.Poster());
  ASSERT_TRUE(received.WaitFor(300));
  queue.Stop();
  std::vector<int> expected(300);
  for (int i = 0; i < 300; ++i)
    expected[i] = i;
  EXPECT_EQ(received.Serials(), expected);
  EXPECT_EQ(queue.Size(), 0u);
}

TEST(FrameNotificationQueue, TakesRecordsAgainOnceTheWorkerHasMadeRoom) {
  CFrameNotificationQueue queue;
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(queue.Queue(Numbered(i)));
  EXPECT_FALSE(queue.Queue(Numbered(300)));
  Received received;
  queue.Start(received.Poster());
  // A record leaves the queue before it is posted, so 300 received ones mean an empty queue and
  // the next record must fit.
  ASSERT_TRUE(received.WaitFor(300));
  EXPECT_TRUE(queue.Queue(Numbered(301)));
  ASSERT_TRUE(received.WaitFor(301));
  queue.Stop();
  EXPECT_EQ(received.Serials().back(), 301);
}

TEST(FrameNotificationQueue, RecordsFromSeveralThreadsAllArriveEachThreadInItsOrder) {
  CFrameNotificationQueue queue;
  Received received;
  queue.Start(received.Poster());
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Thread 2 numbers its eighth record 2007, which splits back into 2 and 7 below; this holds
      // while a thread queues at most 1000.
      for (int i = 0; i < kEach; ++i)
        queue.Queue(Numbered(t * 1000 + i));
    });
  for (std::thread &thread : threads)
    thread.join();
  ASSERT_TRUE(received.WaitFor(kThreads * kEach));
  queue.Stop();
  // Starting at -1 lets index 0 pass the greater-than check. Threads may interleave freely, as
  // order is compared only within each one.
  std::vector<int> last(kThreads, -1);
  for (int serial : received.Serials()) {
    const int t = serial / 1000;
    EXPECT_GT(serial % 1000, last[t]);
    last[t] = serial % 1000;
  }
  EXPECT_EQ(received.Count(), std::size_t(kThreads * kEach));
}

TEST(FrameNotificationQueue, StopEndsTheWorkerAndLeavesLaterRecordsQueued) {
  CFrameNotificationQueue queue;
  Received received;
  queue.Start(received.Poster());
  EXPECT_TRUE(queue.IsRunning());
  queue.Stop();
  EXPECT_FALSE(queue.IsRunning());
  // The worker has been joined, so the record is accepted but stays waiting.
  EXPECT_TRUE(queue.Queue(Numbered(7)));
  EXPECT_EQ(queue.Size(), 1u);
  EXPECT_EQ(received.Count(), 0u);
}

} // namespace
