#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/RequestTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What a host's parked work saw of the project while it ran.
struct ParkedWork {
  CQMRProject *project = nullptr;
  std::vector<std::shared_ptr<RequestCompletion>> before;
  std::shared_ptr<RequestCompletion> during = std::make_shared<RequestCompletion>();
  int runs = 0;
  bool beforeDone = false;
  bool heldWorker = false;
  bool duringPending = false;
};

void RunParked(void *context) {
  auto &work = *static_cast<ParkedWork *>(context);
  ++work.runs;
  work.beforeDone = true;
  for (const auto &completion : work.before)
    work.beforeDone = work.beforeDone && completion->GetState() == RequestState::Done;
  work.heldWorker = work.project->HoldsWorker();
  // Posted while the worker is parked: it cannot run before the work ends.
  work.project->PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr,
                            work.during);
  work.duringPending = work.during->GetState() == RequestState::Pending;
}

class RunWhileWorkerParkedTest : public ::testing::TestWithParam<bool> {
protected:
  RunWhileWorkerParkedTest() : project(nullptr, GetParam()) { SetActiveProject(&project); }
  ~RunWhileWorkerParkedTest() override { SetActiveProject(nullptr); }

  CQMRProject project;
};

} // namespace

TEST_P(RunWhileWorkerParkedTest, QueuedRequestsRunFirstThenTheWorkWhileTheWorkerWaits) {
  ParkedWork work;
  work.project = &project;
  for (int i = 0; i < 3; ++i) {
    work.before.push_back(std::make_shared<RequestCompletion>());
    ASSERT_TRUE(project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    work.before.back()));
  }
  ASSERT_TRUE(qmrRunWhileWorkerParked(RunParked, &work));
  EXPECT_EQ(work.runs, 1);
  EXPECT_TRUE(work.beforeDone) << "the requests queued before ran first";
  EXPECT_TRUE(work.duringPending) << "nothing posted during the work ran during it";
  if (GetParam()) {
    EXPECT_TRUE(work.heldWorker) << "the caller holds the parked worker";
    work.during->GetEvent().Wait();
    EXPECT_EQ(work.during->GetState(), RequestState::Done) << "released, the worker goes on";
  } else {
    EXPECT_EQ(project.ExecutePendingRequests(), 1);
  }
}

// A request sent by parked work (a pane that asks the library for a style class while it shows a
// selection) is executed in place: the parked worker cannot take it, and the sender would wait
// out its time-out and hear nothing.
TEST_P(RunWhileWorkerParkedTest, ARequestSentByParkedWorkIsExecutedInPlace) {
  RequestState state = RequestState::Pending;
  auto work = [&] {
    state = project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, 1000).state;
  };
  ASSERT_TRUE(
      qmrRunWhileWorkerParked([](void *c) { (*static_cast<decltype(work) *>(c))(); }, &work));
  EXPECT_EQ(state, RequestState::Done);
}

// Work parked inside parked work (a pane shown while the caller holds the worker) runs in place:
// asking the parked worker again would wait for ever.
TEST_P(RunWhileWorkerParkedTest, WorkParkedInsideParkedWorkRunsInPlace) {
  int inner = 0;
  bool held = false;
  auto outerWork = [&] {
    auto innerWork = [&] {
      ++inner;
      held = project.HoldsWorker();
    };
    qmrRunWhileWorkerParked([](void *c) { (*static_cast<decltype(innerWork) *>(c))(); },
                            &innerWork);
  };
  ASSERT_TRUE(qmrRunWhileWorkerParked([](void *c) { (*static_cast<decltype(outerWork) *>(c))(); },
                                      &outerWork));
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(held, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Worker, RunWhileWorkerParkedTest, ::testing::Bool());

TEST(RunWhileWorkerParked, WithoutAProjectTheWorkRunsAndANullFunctionIsRefused) {
  SetActiveProject(nullptr);
  int runs = 0;
  EXPECT_TRUE(
      qmrRunWhileWorkerParked([](void *context) { ++*static_cast<int *>(context); }, &runs));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(qmrRunWhileWorkerParked(nullptr, &runs));
}
