#include "tutorbay/EngineThread.h"

#include "tutorbay/InstructorTestProject.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tutorbay {
namespace {

using EngineThreadTest = test::InstructorProject;

TEST_F(EngineThreadTest, ASecondStartStartsNoThreadAndStopEndsTheOne) {
  std::atomic<int> passes{0};
  qm::Event third{true};
  EngineThread thread([&] {
    if (++passes == 3)
      third.Set();
    return true;
  });
  ASSERT_TRUE(thread.Start(1));
  EXPECT_FALSE(thread.Start(1));
  ASSERT_EQ(third.Wait(60000), qm::WaitResult::Signalled);
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  const int after = passes;
  // A new start after the stop runs again, with its own finished signal.
  passes = 0;
  third.Reset();
  ASSERT_TRUE(thread.Start(1));
  ASSERT_EQ(third.Wait(60000), qm::WaitResult::Signalled);
  thread.Stop();
  EXPECT_GE(after, 3);
  EXPECT_TRUE(thread.HasFinished());
}

TEST_F(EngineThreadTest, StopWithoutStartReturnsAndAnIdleRuntimeRunsNoPass) {
  std::atomic<int> passes{0};
  EngineThread thread([&] {
    ++passes;
    return true;
  });
  thread.Stop();
  qmrSetScriptOperationMode(0);
  ASSERT_TRUE(thread.Start(1));
  // The thread waits a second per check while the runtime is off; the stop wakes it at once.
  thread.Stop();
  EXPECT_EQ(passes, 0);
}

} // namespace
} // namespace tutorbay
