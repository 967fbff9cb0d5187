/*
 * Checks events, the recursive lock and thread settings with real threads and the kernel's own
 * answers. The event tests poll with a zero time-out to see whether a signal is left, and block
 * with INFINITE where a partner must release them, so a lost signal shows as a hang. The thread
 * tests read affinity, policy and nice value back through system calls. They change those settings
 * on short-lived threads, so the thread running the tests keeps its own.
 */
#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace qm {
namespace {

// Spins (yielding) until the condition holds; the test's own time-out catches a hang.
template <typename Condition> void AwaitCondition(Condition condition) {
  while (!condition()) {
    // Yielding lets the awaited thread run even when both share one processor.
    std::this_thread::yield();
  }
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event event(true);
  EXPECT_TRUE(event.IsManualReset());
  // A zero time-out turns the wait into a poll: it reports the state without blocking.
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
  event.Set();
  EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
  // The second wait after a single Set would hang if the first had cleared the event.
  EXPECT_EQ(event.Wait(INFINITE), WaitResult::Signalled);
  event.Reset();
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
  EXPECT_EQ(Event(true, true).Wait(0), WaitResult::Signalled);
}

TEST(Event, AMicrosecondWaitEndsAtItsTimeOutOrWhenSet) {
  Event event(false);
  EXPECT_EQ(event.WaitMicroseconds(0), WaitResult::TimedOut);
  EXPECT_EQ(event.WaitMicroseconds(-5), WaitResult::TimedOut) << "a past deadline does not wait";
  EXPECT_EQ(event.WaitMicroseconds(300), WaitResult::TimedOut);
  event.Set();
  EXPECT_EQ(event.WaitMicroseconds(300), WaitResult::Signalled);
  EXPECT_EQ(event.WaitMicroseconds(0), WaitResult::TimedOut) << "the wait cleared the event";
  std::thread setter([&] { event.Set(); });
  // The limit is 600 seconds, so Signalled can only come from the setter, whether it sets before
  // or during the wait.
  EXPECT_EQ(event.WaitMicroseconds(600000000), WaitResult::Signalled);
  setter.join();
}

TEST(Event, WakeEndsOneWaitWithoutSettingTheEvent) {
  Event event(false);
  // Starts as true so that the check below proves WaitOrWake writes false when no Wake came.
  bool woken = true;
  EXPECT_EQ(event.WaitOrWake(0, woken), WaitResult::TimedOut);
  EXPECT_FALSE(woken);
  event.Wake();
  // The Wake came before this wait and must be remembered, or the wait would hang. The result is
  // TimedOut although no time-out can pass; only woken tells the two apart.
  EXPECT_EQ(event.WaitOrWake(INFINITE, woken), WaitResult::TimedOut);
  EXPECT_TRUE(woken);
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
  std::thread setter([&] { event.Set(); });
  EXPECT_EQ(event.WaitOrWake(INFINITE, woken), WaitResult::Signalled);
  // False here also shows that the earlier Wake was used up by the wait it ended.
  EXPECT_FALSE(woken);
  setter.join();
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut) << "an auto-reset event is cleared by the wait";
}

TEST(Event, ManualResetReleasesEveryWaiter) {
  Event event(true);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (event.Wait(INFINITE) == WaitResult::Signalled) {
        ++released;
      }
    });
  }
  // No count of waiters is needed first: a thread that reaches Wait after this Set still finds the
  // event set.
  event.Set();
  for (std::thread &waiter : waiters) {
    waiter.join();
  }
  EXPECT_EQ(released.load(), 3);
  EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
  Event event(false);
  std::atomic<int> waiting{0};
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      // Counted just before the wait, so a counted thread may not be blocked yet. That does no
      // harm, since the event keeps its signal until a wait takes it.
      ++waiting;
      if (event.Wait(INFINITE) == WaitResult::Signalled) {
        ++released;
      }
    });
  }
  AwaitCondition([&] { return waiting.load() == 3; });
  for (int round = 1; round <= 3; ++round) {
    event.Set();
    // Each round waits for its release before the next Set, because two Sets with no wait between
    // them leave one signal. Comparing with >= lets a surplus release end the loop and fail the
    // exact check below instead of hanging.
    AwaitCondition([&] { return released.load() >= round; });
    // The released waiter consumed the signal: nothing is left for anyone else.
    EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
    EXPECT_EQ(released.load(), round);
  }
  for (std::thread &waiter : waiters) {
    waiter.join();
  }
}

TEST(Event, AutoResetKeepsASignalUntilOneWaitTakesIt) {
  Event event(false);
  event.Set();
  // Signals do not add up: the second Set finds the event already set, so one wait takes
  // everything.
  event.Set();
  EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
  event.Set();
  event.Reset();
  EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
}

TEST(Event, WaitTimesOutWhenNeverSet) {
  Event manual(true);
  Event automatic(false);
  EXPECT_EQ(manual.Wait(20), WaitResult::TimedOut);
  EXPECT_EQ(automatic.Wait(20), WaitResult::TimedOut);
}

TEST(RecursiveLock, OwnerReentersOthersWait) {
  RecursiveLock lock;
  ScopedLock outer(lock);
  {
    ScopedLock inner(lock);
    bool otherGotIt = true;
    // The attempt needs another thread, since the owner's own try_lock would succeed. The join
    // comes while both guards still hold the lock, and it makes reading otherGotIt free of a race.
    std::thread other([&] {
      otherGotIt = lock.try_lock();
      if (otherGotIt) {
        lock.unlock();
      }
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
  }
}

cpu_set_t AffinityOf(pthread_t thread) {
  cpu_set_t set;
  // Cleared first, so a failed query gives an empty set rather than stray bits.
  CPU_ZERO(&set);
  pthread_getaffinity_np(thread, sizeof(set), &set);
  return set;
}

// Starts a thread with the given settings and returns the affinity it ends up with, read once
// the settings have been applied.
cpu_set_t StartedThreadAffinity(ThreadPriority priority, int processor, bool &ran) {
  // Holds the body back until StartThread has returned, so the affinity is read after pinning and
  // not while it is under way. The body uses locals by reference, which the join below keeps alive
  // long enough.
  Event applied(true);
  cpu_set_t seen;
  std::thread thread = StartThread(
      [&] {
        applied.Wait(INFINITE);
        seen = AffinityOf(pthread_self());
        ran = true;
      },
      priority, processor);
  applied.Set();
  thread.join();
  return seen;
}

TEST(UsableProcessorCount, FollowsTheCallingThreadsAffinity) {
  const cpu_set_t process = AffinityOf(pthread_self());
  EXPECT_EQ(UsableProcessorCount(), CPU_COUNT(&process));
  int first = 0;
  // Ends at a set bit, because a running thread has at least one processor it may use.
  while (!CPU_ISSET(first, &process))
    ++first;
  // Pins a thread of its own, as narrowing the test's thread would pass to every thread it starts
  // later.
  std::thread pinned([first] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    EXPECT_EQ(UsableProcessorCount(), 1);
  });
  pinned.join();
}

TEST(StartThread, AppliesAffinityWhenTheProcessorExists) {
  const cpu_set_t process = AffinityOf(pthread_self());
  ASSERT_GT(ProcessorCount(), 0);

  bool ran = false;
  cpu_set_t pinned = StartedThreadAffinity(ThreadPriority::TimeCritical, 0, ran);
  EXPECT_TRUE(ran);
  // Under a container or taskset, processor 0 may lie outside the process's set; then pinning is
  // left undone and only the run itself is checked.
  if (CPU_ISSET(0, &process)) {
    EXPECT_EQ(CPU_COUNT(&pinned), 1);
    EXPECT_TRUE(CPU_ISSET(0, &pinned));
  }

  // Processor numbers that must not pin: the default, one past the last, and another negative. A
  // new thread inherits its creator's affinity, so it must equal the set read above.
  const struct {
    ThreadPriority priority;
    int processor;
  } unchanged[] = {{ThreadPriority::Normal, -1},
                   {ThreadPriority::Highest, ProcessorCount()},
                   {ThreadPriority::Lowest, -7}};
  for (const auto &c : unchanged) {
    SCOPED_TRACE(c.processor);
    ran = false;
    cpu_set_t seen = StartedThreadAffinity(c.priority, c.processor, ran);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(CPU_EQUAL(&seen, &process));
  }
}

TEST(StartThread, SettingsOnAnEmptyThreadObjectAreIgnored) {
  std::thread none;
  // A default-constructed std::thread stands for no running thread, so there is nothing to pin.
  EXPECT_FALSE(SetThreadAffinity(none, 0));
  EXPECT_FALSE(none.joinable());
}

// The policy and nice value a thread ends up with after asking for a priority.
struct PrioritySeen {
  bool applied;
  int policy;
  int nice;
};

PrioritySeen ApplyOnFreshThread(ThreadPriority priority) {
  PrioritySeen seen{};
  std::thread([&] {
    seen.applied = SetThreadPriority(priority);
    sched_param param{};
    pthread_getschedparam(pthread_self(), &seen.policy, &param);
    // On Linux the nice value belongs to each thread, so passing the thread id reads this thread
    // alone.
    seen.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  }).join();
  return seen;
}

TEST(SetThreadPriority, NamedLevelsMapToThePolicyAndNiceValues) {
  const struct {
    ThreadPriority priority;
    int nice;
  } levels[] = {{ThreadPriority::Highest, -10},
                {ThreadPriority::AboveNormal, -5},
                {ThreadPriority::Normal, 0},
                {ThreadPriority::BelowNormal, 5},
                {ThreadPriority::Lowest, 10}};
  for (const auto &level : levels) {
    SCOPED_TRACE(level.nice);
    const PrioritySeen seen = ApplyOnFreshThread(level.priority);
    // Raising priority needs rights; lowering it never does.
    if (level.nice >= 0) {
      EXPECT_TRUE(seen.applied);
    }
    if (seen.applied) {
      EXPECT_EQ(seen.policy, SCHED_OTHER);
      EXPECT_EQ(seen.nice, level.nice);
    }
  }
  const PrioritySeen critical = ApplyOnFreshThread(ThreadPriority::TimeCritical);
  // Either outcome passes, but the reported result must agree with the policy the kernel shows.
  EXPECT_EQ(critical.policy, critical.applied ? SCHED_FIFO : SCHED_OTHER)
      << "a refusal keeps the thread as it was";
}

} // namespace
} // namespace qm
