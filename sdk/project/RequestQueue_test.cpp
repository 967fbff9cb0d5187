#include "sdk/project/RequestQueue.h"

#include "tests/support/FinishWithin.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bounds waits that end at once unless the machine is loaded; only a hang reaches them.
constexpr std::chrono::seconds kHangBound{120};
// A wait for a post that only a post or a wake can end within the test.
constexpr std::int64_t kHourInMicroseconds =
    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::hours(1)).count();

// The requests of one test, each with a completion of its own and its index in the result
// slot, so that what the queue hands out can be told apart and what it freed is seen.
class Posted {
public:
  std::unique_ptr<ProjectRequest> Make(int code, const void *target = nullptr) {
    m_indexes.push_back(std::make_unique<int>(static_cast<int>(m_indexes.size())));
    m_completions.push_back(std::make_shared<RequestCompletion>());
    return std::make_unique<ProjectRequest>(code, nullptr, nullptr, nullptr, target,
                                            m_indexes.back().get(), m_completions.back());
  }
  void Push(RequestQueue &queue, int code, const void *target = nullptr) {
    std::unique_ptr<ProjectRequest> request = Make(code, target);
    ASSERT_TRUE(queue.Push(request));
    EXPECT_EQ(request, nullptr);
  }
  static int IndexOf(const ProjectRequest &request) { return *static_cast<int *>(request.pResult); }
  RequestState StateOf(int index) const { return m_completions[index]->GetState(); }
  // The indexes of the requests still pending or already done, in posting order.
  std::vector<int> NotDropped() const {
    std::vector<int> kept;
    for (std::size_t i = 0; i < m_completions.size(); ++i)
      if (m_completions[i]->GetState() != RequestState::Dropped)
        kept.push_back(static_cast<int>(i));
    return kept;
  }

private:
  std::vector<std::unique_ptr<int>> m_indexes;
  std::vector<std::shared_ptr<RequestCompletion>> m_completions;
};

std::vector<int> PopAll(RequestQueue &queue) {
  std::vector<int> popped;
  while (std::unique_ptr<ProjectRequest> request = queue.Pop())
    popped.push_back(Posted::IndexOf(*request));
  return popped;
}

// Queues of (code, target) pairs and the requests Pop hands out, by posting index; the
// requests merged away are freed, their posters released as dropped.
TEST(RequestQueue, RunsAtTheHeadMergeIntoTheirNewest) {
  int a = 0, b = 0;
  struct Case {
    const char *name;
    std::vector<std::pair<int, const int *>> queue;
    std::vector<int> popped;
  };
  const Case cases[] = {
      {"redraws of one view",
       {{kRequestRender, &a}, {kRequestRender, &a}, {kRequestRender, &b}},
       {1, 2}},
      {"resizes of one view", {{kRequestResize, &a}, {kRequestResize, &a}}, {1}},
      {"resizes of two views", {{kRequestResize, &a}, {kRequestResize, &b}}, {0, 1}},
      {"wheel turns whatever the view", {{kRequestMouseWheel, &a}, {kRequestMouseWheel, &b}}, {1}},
      {"another code between",
       {{kRequestRender, &a}, {kRequestResize, &a}, {kRequestRender, &a}},
       {0, 1, 2}},
      {"a run behind another code",
       {{kRequestBarrier, &a}, {kRequestRender, &a}, {kRequestRender, &a}},
       {0, 2}},
      {"3D frames and resizes",
       {{kRequest3DFrame, &a},
        {kRequest3DFrame, &a},
        {kRequest3DResize, &b},
        {kRequest3DResize, &b},
        {kRequest3DResize, &a}},
       {1, 3, 4}},
      {"other codes never merge", {{kRequestBarrier, &a}, {kRequestBarrier, &a}}, {0, 1}},
  };
  for (const Case &c : cases) {
    RequestQueue queue;
    Posted posted;
    for (const auto &[code, target] : c.queue)
      posted.Push(queue, code, target);
    // Held until the check: a request freed unexecuted releases its poster as dropped.
    std::vector<std::unique_ptr<ProjectRequest>> held;
    std::vector<int> popped;
    while (std::unique_ptr<ProjectRequest> request = queue.Pop()) {
      popped.push_back(Posted::IndexOf(*request));
      held.push_back(std::move(request));
    }
    EXPECT_EQ(popped, c.popped) << c.name;
    EXPECT_EQ(posted.NotDropped(), c.popped) << c.name;
    EXPECT_TRUE(queue.IsEmpty()) << c.name;
  }
}

TEST(RequestQueue, APushBeyondTheBoundIsRefusedAndLeftWithTheCaller) {
  RequestQueue queue;
  Posted posted;
  for (std::size_t i = 0; i < RequestQueue::kMaxQueued; ++i)
    posted.Push(queue, kRequestBarrier);
  std::unique_ptr<ProjectRequest> refused = posted.Make(kRequestBarrier);
  const ProjectRequest *kept = refused.get();
  ASSERT_FALSE(queue.Push(refused));
  EXPECT_EQ(refused.get(), kept);
  EXPECT_EQ(posted.StateOf(Posted::IndexOf(*refused)), RequestState::Pending)
      << "the caller completes what was refused";
  EXPECT_EQ(queue.GetCount(), RequestQueue::kMaxQueued);
  // A place taken frees one.
  ASSERT_NE(queue.Pop(), nullptr);
  EXPECT_TRUE(queue.Push(refused));
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(queue.GetCount(), RequestQueue::kMaxQueued);
}

TEST(RequestQueue, DroppingATargetFreesOnlyItsRequests) {
  int gone = 0, other = 0;
  RequestQueue queue;
  Posted posted;
  posted.Push(queue, kRequestBarrier, &gone);
  posted.Push(queue, kRequestBarrier, &other);
  posted.Push(queue, kRequestRender, &gone);
  posted.Push(queue, kRequestBarrier);
  posted.Push(queue, kRequestRender, &other);
  queue.DropFor(&gone);
  EXPECT_EQ(posted.StateOf(0), RequestState::Dropped);
  EXPECT_EQ(posted.StateOf(2), RequestState::Dropped);
  EXPECT_EQ(queue.GetCount(), 3u);
  queue.DropFor(nullptr);
  EXPECT_EQ(queue.GetCount(), 3u) << "a null target drops nothing, not the untargeted requests";
  EXPECT_EQ(PopAll(queue), (std::vector<int>{1, 3, 4}));
}

TEST(RequestQueue, TakingByCodeKeepsTheOrderOfTakenAndLeft) {
  RequestQueue queue;
  Posted posted;
  posted.Push(queue, kRequestGetVariablePointer);
  posted.Push(queue, kRequestBarrier);
  posted.Push(queue, kRequestSetReShapeArray);
  posted.Push(queue, kRequestLuaCall);
  posted.Push(queue, kRequestGetVariablePointer);
  std::vector<int> taken;
  for (const std::unique_ptr<ProjectRequest> &request :
       queue.Take({kRequestGetVariablePointer, kRequestSetReShapeArray}))
    taken.push_back(Posted::IndexOf(*request));
  EXPECT_EQ(taken, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(queue.GetCount(), 2u);
  EXPECT_TRUE(queue.Take({kRequestRender}).empty());
  EXPECT_EQ(PopAll(queue), (std::vector<int>{1, 3}));
}

TEST(RequestQueue, ClearingReleasesEveryPosterAsDropped) {
  RequestQueue queue;
  Posted posted;
  posted.Push(queue, kRequestBarrier);
  posted.Push(queue, kRequestLuaCall);
  queue.Clear();
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_TRUE(posted.NotDropped().empty());
  EXPECT_EQ(queue.Pop(), nullptr);
}

// Waits until the thread tid sits in the futex(2) call of a blocking wait; false after a bound
// only a hang reaches.
bool AwaitBlockedInFutex(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const auto deadline = std::chrono::steady_clock::now() + kHangBound;
  while (std::chrono::steady_clock::now() < deadline) {
    long number = -1;
    if (std::ifstream(path) >> number && number == SYS_futex)
      return true;
    std::this_thread::yield();
  }
  return false;
}

TEST(RequestQueue, APostOrAWakeEndsTheWaitOfABlockedWorker) {
  struct Case {
    const char *name;
    std::function<void(RequestQueue &, Posted &)> end;
    std::size_t queued;
  };
  const Case cases[] = {
      {"a post", [](RequestQueue &queue, Posted &posted) { posted.Push(queue, kRequestBarrier); },
       1},
      {"a wake", [](RequestQueue &queue, Posted &) { queue.Wake(); }, 0},
  };
  for (const Case &c : cases) {
    RequestQueue queue;
    Posted posted;
    std::atomic<pid_t> workerId{0};
    qm::test::FinishWithin(kHangBound, c.name, [&] {
      std::thread worker([&] {
        workerId.store(static_cast<pid_t>(::syscall(SYS_gettid)));
        queue.WaitForPost(kHourInMicroseconds);
      });
      while (workerId.load() == 0)
        std::this_thread::yield();
      EXPECT_TRUE(AwaitBlockedInFutex(workerId.load())) << c.name;
      c.end(queue, posted);
      worker.join();
    });
    EXPECT_EQ(queue.GetCount(), c.queued) << c.name;
  }
}

// A poster and the worker take turns, each waiting a varying few steps after its turn, so that
// posts meet the worker at every point of its way into the wait: one that neither the worker's
// look at the queue nor the wake event caught would leave the worker waiting an hour.
TEST(RequestQueue, NoPostIsLostWhileTheWorkerGoesToWait) {
  constexpr int kRounds = 4000;
  constexpr unsigned kMostSteps = 32;
  const auto pause = [](std::minstd_rand &steps) {
    for (unsigned step = steps() % kMostSteps; step > 0; --step)
      qm::CpuRelax();
  };
  RequestQueue queue;
  std::atomic<int> popped{0};
  std::thread poster([&] {
    Posted posted;
    std::minstd_rand steps(1);
    for (int i = 0; i < kRounds; ++i) {
      pause(steps);
      posted.Push(queue, kRequestBarrier);
      while (popped.load() <= i)
        std::this_thread::yield();
    }
  });
  qm::test::FinishWithin(kHangBound, "the worker's passes", [&] {
    std::minstd_rand steps(2);
    while (popped.load() < kRounds) {
      queue.WaitForPost(kHourInMicroseconds);
      while (queue.Pop() != nullptr)
        popped.fetch_add(1);
      pause(steps);
    }
  });
  poster.join();
  EXPECT_EQ(popped.load(), kRounds);
}

} // namespace
