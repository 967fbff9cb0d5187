/*
 * Exercises the request queue of CQMRProject, the worker that drains it, the timing of worker
 * passes and the project's list of views. Requests enter through PostRequest, which does not wait,
 * or SendRequest, which returns an outcome with a state and a result; Rendezvous runs a caller's
 * function while the worker stands still. Tests that need a fixed order hold the worker with
 * ParkedWorker, fill the queue and then let it go. The WorkerCadence tests have no worker thread:
 * they call single passes against a manual clock, so their timings are exact. Tests that change
 * the UI thread or host put them back, because that state outlives the project.
 */
#include "sdk/project/QMRProject.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/script/ScriptParsing.h"
#include "sdk/script/ScriptParsingJS.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/ParkedWorker.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using qm::WaitResult;

// Request arguments are passed by address, so these values need named objects that a pointer can
// refer to.
const std::int32_t kRuntimeMode = 3;
const std::int32_t kEditMode = 0;
const std::int32_t kNoSteps = 0;
const bool kNoWait = false;

using qm::test::ParkedWorker;

// The poster gives up after its timeout, but its request stays queued. The flag can turn on later
// only if the request keeps its own copies of the arguments, since the poster's stack is gone by
// then.
TEST(ProjectWorker, ATimedOutPosterLeavesItsRequestToRunLater) {
  CQMRProject project(nullptr, true);
  ParkedWorker parked(project);
  std::thread poster([&] {
    // Arguments on the poster's stack, gone before the request runs.
    const std::int32_t mode = kRuntimeMode, steps = kNoSteps;
    const bool wait = kNoWait;
    EXPECT_EQ(
        project.SendRequest(kRequestTaskOperationMode, &mode, &steps, &wait, nullptr, 20).state,
        RequestState::TimedOut);
  });
  // Joining before the release fixes the order: the poster has timed out and its locals are dead
  // before the worker can touch the request.
  poster.join();
  EXPECT_FALSE(project.GetRuntimeFlag());
  parked.Release();
  // The queue runs in posting order, so an answered barrier means that the earlier mode request
  // has run too.
  EXPECT_EQ(project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  EXPECT_TRUE(project.GetRuntimeFlag()) << "the abandoned request ran after the barrier's posting";
}

// Both requests come from one thread and ask for different pages. If an answer belonged to the
// thread instead of the request, the late answer for First.svg would be taken for the answer to
// Second.svg.
TEST(ProjectWorker, ARequestThatTimedOutNeverAnswersTheNextOneOfItsPoster) {
  CQMRProject project(nullptr, true);
  CSvgHandler *first = project.GetPageHandler().NewPageFile(u"picture\\First.svg");
  CSvgHandler *second = project.GetPageHandler().NewPageFile(u"picture\\Second.svg");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const std::int32_t page = 0;
  ParkedWorker parked(project);
  CQMRProject::RequestOutcome late;
  CQMRProject::RequestOutcome next;
  std::thread poster([&] {
    late =
        project.SendRequest(kRequestGetHandler, &page, u"picture\\First.svg", nullptr, nullptr, 20);
    // Queued behind the late one, which the worker completes first.
    next = project.SendRequest(kRequestGetHandler, &page, u"picture\\Second.svg", nullptr, nullptr);
  });
  // The second request is posted only after the first has timed out, so a count of 2 shows that
  // the timeout has happened and both wait behind the parked worker. Releasing earlier could let
  // the first one finish in time.
  while (project.GetQueuedRequestCount() < 2)
    std::this_thread::yield();
  parked.Release();
  poster.join();
  EXPECT_EQ(late.state, RequestState::TimedOut);
  // This has to stop the test on failure, because any_cast throws when the result does not hold a
  // CSvgHandler pointer.
  ASSERT_EQ(next.state, RequestState::Done);
  EXPECT_EQ(std::any_cast<CSvgHandler *>(next.result), second);
}

// Four threads make 500 waited calls each, 2000 in all, and each thread asks for its own page. An
// answer handed to the wrong thread shows up as a foreign pointer.
TEST(ProjectWorker, PostersOnSeveralThreadsEachHearTheirOwnAnswers) {
  CQMRProject project(nullptr, true);
  const char16_t *const names[] = {u"picture\\A.svg", u"picture\\B.svg", u"picture\\C.svg",
                                   u"picture\\D.svg"};
  CSvgHandler *pages[4] = {};
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(pages[i] = project.GetPageHandler().NewPageFile(names[i]), nullptr);
  const std::int32_t page = 0;
  // Counted atomically because all four threads may add to it; the test checks it once, after they
  // have joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> posters;
  // The index is captured by value since the loop goes on changing it. The rest is captured by
  // reference and outlives the threads, which are joined below.
  for (int i = 0; i < 4; ++i)
    posters.emplace_back([&, i] {
      for (int call = 0; call < 500; ++call) {
        // Posts that nobody waits for go between, so that records also leave unanswered.
        project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
        const CQMRProject::RequestOutcome outcome =
            project.SendRequest(kRequestGetHandler, &page, names[i], nullptr, nullptr);
        // The state is tested first so that any_cast is skipped for a request without a result; an
        // exception leaving the thread function would end the process.
        if (outcome.state != RequestState::Done ||
            std::any_cast<CSvgHandler *>(outcome.result) != pages[i])
          ++wrong;
      }
    });
  for (std::thread &poster : posters)
    poster.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Clearing the queue has to wake those blocked on it. A sender gets Dropped, and a rendezvous
// returns false without running its function, as the worker never arrived to be parked.
TEST(ProjectWorker, ClearingTheQueueReleasesWaitersAndDroppedRendezvousSkipTheirPart) {
  CQMRProject project(nullptr, true);
  ParkedWorker parked(project);
  // The starting values differ from the expected ones, so the checks pass only if both calls
  // really returned and reported the drop.
  RequestState waited = RequestState::Pending;
  bool rendezvous = true;
  std::atomic<bool> partRan{false};
  std::thread waiter([&] {
    waited = project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr).state;
  });
  std::thread meeter(
      [&] { rendezvous = project.Rendezvous(kRequestDestroyView, [&] { partRan = true; }); });
  // Both must be queued before the clear. One posted after it would wait for a worker that stays
  // parked until the end of the test, and the join would never return.
  while (project.GetQueuedRequestCount() < 2)
    std::this_thread::yield();
  project.ClearRequests();
  waiter.join();
  meeter.join();
  EXPECT_EQ(waited, RequestState::Dropped);
  EXPECT_FALSE(rendezvous);
  EXPECT_FALSE(partRan);
}

// A window about to go takes its queued requests with it; the others stay.
TEST(ProjectWorker, DroppingATargetsRequestsLeavesTheOthersQueued) {
  CQMRProject project(nullptr, true);
  // Only the addresses of these two matter: they stand for the targets that the requests are
  // posted to.
  int gone = 0;
  int other = 0;
  auto goneFirst = std::make_shared<RequestCompletion>();
  auto goneSecond = std::make_shared<RequestCompletion>();
  auto kept = std::make_shared<RequestCompletion>();
  {
    // The inner scope ends the parking: when parked is destroyed the worker goes on and can run
    // what is still queued.
    ParkedWorker parked(project);
    project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, &gone, nullptr, goneFirst);
    project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, &other, nullptr, kept);
    project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, &gone, nullptr, goneSecond);
    // Removes the first and third of the three requests, on both sides of the one that stays, so
    // the count falls from 3 to 1.
    project.DropRequestsFor(&gone);
    EXPECT_EQ(goneFirst->GetState(), RequestState::Dropped);
    EXPECT_EQ(goneSecond->GetState(), RequestState::Dropped);
    EXPECT_EQ(project.GetQueuedRequestCount(), 1u);
    // Null is not a wildcard: the request for the other target stays queued and pending.
    project.DropRequestsFor(nullptr);
    EXPECT_EQ(project.GetQueuedRequestCount(), 1u);
    EXPECT_EQ(kept->GetState(), RequestState::Pending);
  }
  EXPECT_EQ(kept->GetEvent().Wait(), qm::WaitResult::Signalled);
  EXPECT_EQ(kept->GetState(), RequestState::Done);
}

// Built without a worker, the project leaves the posted request in its queue, so destruction alone
// can release the waiter. The completion is shared and outlives the project, which lets the waiter
// and the checks still read it.
TEST(ProjectWorker, TeardownReleasesWaitersOfRequestsNobodyRan) {
  auto project = std::make_unique<CQMRProject>();
  auto completion = std::make_shared<RequestCompletion>();
  project->PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr, completion);
  WaitResult waited = WaitResult::TimedOut;
  std::thread waiter([&] { waited = completion->GetEvent().Wait(); });
  // The waiter may reach its wait before or after this point; the test expects the signal to be
  // seen either way.
  project.reset();
  waiter.join();
  EXPECT_EQ(waited, WaitResult::Signalled);
  EXPECT_EQ(completion->GetState(), RequestState::Dropped);
}

// Destroys a project right after posting 100 script calls and compares two independent counts:
// calls the engine saw and completions marked Done. A call that ran but was reported dropped, or
// the reverse, would make them differ.
TEST(ProjectWorker, TeardownWithAWorkerExecutesWhatItsLastPassTakes) {
  std::atomic<int> ran{0};
  class CountingEngine : public CScriptParsing {
  public:
    CountingEngine(CQMRProject *project, std::atomic<int> &ran)
        : CScriptParsing(project), m_ran(ran) {}
    CString ExecuteFunction(const char16_t *, const char16_t *, const char16_t *,
                            const CString &) override {
      ++m_ran;
      return CString();
    }

  private:
    std::atomic<int> &m_ran;
  };
  // Like the counter, the completions live outside the project's scope, because they are read
  // after it has been destroyed.
  std::vector<std::shared_ptr<RequestCompletion>> completions;
  {
    CQMRProject project(nullptr, true);
    project.SetScriptEngines(std::make_unique<CountingEngine>(&project, ran), nullptr, nullptr);
    for (int i = 0; i < 100; ++i) {
      completions.push_back(std::make_shared<RequestCompletion>());
      project.PostRequest(kRequestLuaCall, u"p", u"o", u"f", u"", nullptr, completions.back());
    }
  }
  // Whether the worker's last pass took any of them depends on timing; every request either
  // ran or was dropped, and the count of those that ran is what the engine saw.
  int done = 0;
  for (const auto &completion : completions) {
    const RequestState state = completion->GetState();
    EXPECT_TRUE(state == RequestState::Done || state == RequestState::Dropped);
    done += state == RequestState::Done ? 1 : 0;
  }
  EXPECT_EQ(ran.load(), done);
}

// Two threads hold 50 rendezvous each. The counter inside goes up on entry and down on exit, so a
// value other than 1 after the increment means that two functions ran at once.
TEST(ProjectWorker, RendezvousOnTwoThreadsParkTheWorkerOneAtATime) {
  CQMRProject project(nullptr, true);
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> barrierDuringPart{false};
  auto meet = [&] {
    for (int i = 0; i < 50; ++i) {
      const bool met = project.Rendezvous(kRequestCreateView, [&] {
        if (++inside != 1)
          overlapped = true;
        // Posted while the worker is parked: it cannot have run when the part ends.
        auto completion = std::make_shared<RequestCompletion>();
        project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr,
                            completion);
        // Both threads change the project's view list here, relying on the rendezvous to keep them
        // apart. Each view is removed again, so the list must end empty.
        CQMRView *view = project.CreateView(nullptr);
        project.RemoveView(view);
        if (completion->GetState() != RequestState::Pending)
          barrierDuringPart = true;
        --inside;
      });
      EXPECT_TRUE(met);
    }
  };
  std::thread first(meet);
  std::thread second(meet);
  first.join();
  second.join();
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(barrierDuringPart);
  EXPECT_TRUE(project.GetViews().empty());
}

// The worker calls into the UI thread and waits there. Work sent back to the worker from inside
// that call would deadlock if it were queued, so it must run on the UI thread, which ranOn
// records.
TEST(ProjectWorker, TheWorkersUiCallHoldsTheWorkerSoWorkItSendsThereRunsInPlace) {
  qm::SetUiThread(std::this_thread::get_id());
  {
    CQMRProject project(nullptr, true);
    bool held = false;
    std::thread::id ranOn;
    const std::function<void()> onWorker = [&] {
      project.InvokeOnUiThreadHoldingWorker([&] {
        held = project.HoldsWorker();
        // The worker waits for this call: its work runs here instead of never.
        qmr::RunOnWorker(&project, [&] { ranOn = std::this_thread::get_id(); });
      });
    };
    // The worker's call reaches this thread, the UI thread, while it pumps.
    qm::Event done(true);
    // The request comes from a separate thread because this one is the UI thread and has to pump;
    // blocked in the send, it could not serve the worker's call.
    std::thread poster([&] {
      qmr::RunOnWorker(&project, onWorker);
      done.Set();
    });
    EXPECT_EQ(qm::PumpingWait(done, 60000), WaitResult::Signalled);
    poster.join();
    EXPECT_TRUE(held);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(project.HoldsWorker()) << "the hold outlived the call";
    // Off the worker it is a plain call on the UI thread.
    held = true;
    project.InvokeOnUiThreadHoldingWorker([&] { held = project.HoldsWorker(); });
    EXPECT_FALSE(held);
  }
  // The UI thread is process-wide state; a default id names no thread, so later tests do not
  // inherit this one.
  qm::SetUiThread(std::thread::id());
}

// A GUI host whose message boxes answer No on the UI thread and record where they ran.
class NoHost : public qm::UiHost {
public:
  int ShowMessageBox(const CString &text, const CString &, unsigned) override {
    texts.push_back(text);
    onUiThread = qm::IsUiThread();
    return qm::IDNO;
  }
  // Discards the function, so an answer in the test below cannot have come by this route.
  void PostToUiThread(std::function<void()>) override {}

  std::vector<CString> texts;
  bool onUiThread = false;
};

// The engine asks its question on the worker while the UI thread is blocked in SendRequest. The
// call can finish only if that wait also serves the question; otherwise each thread would wait for
// the other.
TEST(ProjectWorker, TheUiThreadAnswersTheWorkersQuestionWhileItWaits) {
  class AskingEngine : public CScriptParsing {
  public:
    using CScriptParsing::CScriptParsing;
    CString ExecuteFunction(const char16_t *, const char16_t *, const char16_t *,
                            const CString &) override {
      answer = qm::MessageBox(u"Overwrite?", CString(), qm::MB_YESNO | qm::MB_ICONQUESTION);
      return CString();
    }
    std::atomic<int> answer{0};
  };
  NoHost host;
  qm::InitialiseUi(&host);
  {
    CQMRProject project(nullptr, true);
    auto engine = std::make_unique<AskingEngine>(&project);
    // Ownership moves to the project on the next line, so this pointer is valid only while the
    // project lives, and the answer is read inside the scope.
    AskingEngine *asking = engine.get();
    project.SetScriptEngines(std::move(engine), nullptr, nullptr);
    const char16_t *none = u"";
    EXPECT_EQ(project.SendRequest(kRequestLuaCall, u"p", u"o", u"f", none).state,
              RequestState::Done);
    EXPECT_EQ(asking->answer.load(), qm::IDNO);
  }
  // The host is a local object, so it is unregistered before it goes out of scope.
  qm::SetUiHost(nullptr);
  qm::SetUiThread(std::thread::id());
  ASSERT_EQ(host.texts.size(), 1u);
  EXPECT_EQ(qm::ToUtf8(host.texts[0]), "Overwrite?");
  EXPECT_TRUE(host.onUiThread);
}

// Without a worker, PostRequest only queues, and SendRequest runs the queue on the caller's thread
// up to its own request. The mode change posted first has therefore taken effect when the barrier
// is answered.
TEST(ProjectWorker, WithoutAWorkerASynchronousPostDrainsUpToItself) {
  CQMRProject project;
  EXPECT_FALSE(project.HasWorker());
  const std::int32_t mode = kRuntimeMode, steps = kNoSteps;
  const bool wait = kNoWait;
  project.PostRequest(kRequestTaskOperationMode, &mode, &steps, &wait, nullptr);
  EXPECT_EQ(project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Done);
  EXPECT_TRUE(project.GetRuntimeFlag());
  // An id that the project does not handle is still answered, with Unknown, instead of leaving its
  // sender waiting.
  EXPECT_EQ(project.SendRequest(3000, nullptr, nullptr, nullptr, nullptr).state,
            RequestState::Unknown);
  bool partRan = false;
  project.PostRequest(kRequestTaskOperationMode, &kEditMode, &steps, &wait, nullptr);
  // partRan becomes true only if the function ran and the queued switch to edit mode had already
  // cleared the flag.
  EXPECT_TRUE(project.Rendezvous(kRequestCreateView, [&] { partRan = !project.GetRuntimeFlag(); }));
  EXPECT_TRUE(partRan) << "the queue ran before the part";
}

// A script running on the worker sends a request itself. Queued, it would wait for the very thread
// that is waiting.
TEST(ProjectWorker, ASynchronousPostOnTheWorkerRunsInline) {
  CQMRProject project(nullptr, true);
  std::atomic<int> inline_{0};
  class PostingEngine : public CScriptParsing {
  public:
    PostingEngine(CQMRProject *project, std::atomic<int> &result)
        : CScriptParsing(project), m_project(project), m_result(result) {}
    CString ExecuteFunction(const char16_t *, const char16_t *, const char16_t *,
                            const CString &) override {
      // With a timeout of 0 a queued request could not be answered in time, so Done shows that it
      // ran inside the call.
      m_result = static_cast<int>(
          m_project->SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, 0).state);
      return CString();
    }

  private:
    CQMRProject *m_project;
    std::atomic<int> &m_result;
  };
  project.SetScriptEngines(std::make_unique<PostingEngine>(&project, inline_), nullptr, nullptr);
  EXPECT_EQ(project.SendRequest(kRequestLuaCall, u"p", u"o", u"f", u"").state, RequestState::Done);
  EXPECT_EQ(inline_.load(), static_cast<int>(RequestState::Done));
}

// Worker passes run on the test's thread against a clock that moves only when told.
class WorkerCadence : public ::testing::Test {
protected:
  // Advances the clock, runs one pass and says whether it ticked and autosaved.
  std::pair<bool, bool> Pass(std::int64_t milliseconds) {
    clock.AdvanceMilliseconds(milliseconds);
    const CQMRProject::WorkerPass pass = project.RunWorkerPass(0);
    return {pass.ticked, pass.autosaved};
  }

  qm::ManualClock clock{0};
  CQMRProject project;
};

// A tick needs strictly more than the period since the last tick. With 33, an advance of 33 is not
// enough and 1 more ticks at 34; then 20 + 13 = 33 is again too little, so time counts from the
// actual tick and not from when it was due. With 0 one millisecond is enough, and with -1 each
// pass ticks.
TEST_F(WorkerCadence, TheTickFollowsTheUpdatePeriod) {
  struct Case {
    int period;
    std::vector<std::pair<std::int64_t, bool>> passes; // advance, ticked
  };
  const Case cases[] = {
      {33, {{33, false}, {1, true}, {20, false}, {13, false}, {1, true}}},
      {33, {{10, false}, {10, false}, {10, false}, {4, true}}},
      {0, {{0, false}, {1, true}, {0, false}, {5, true}}},
      {-1, {{0, true}, {0, true}, {7, true}}},
  };
  for (const Case &c : cases) {
    project.SetRuntimeFlag(false);
    project.SetUpdatePeriod(c.period);
    // Moves the clock past the longest period with the runtime off, so that the Pass(0) below
    // ticks at once and every case starts from a fresh tick.
    Pass(1000);
    project.SetRuntimeFlag(true);
    Pass(0);
    for (std::size_t i = 0; i < c.passes.size(); ++i)
      EXPECT_EQ(Pass(c.passes[i].first).first, c.passes[i].second)
          << "period " << c.period << ", pass " << i;
  }
}

// The wait is the smaller of the limit, given in milliseconds, and the time until the tick, in
// microseconds. As a tick needs more than the period, 1 microsecond is added: with period 33 and
// 25 ms gone, 8 ms remain and the wait is 8001. At 20 ms gone it would be 13001, so the limit of
// 10000 holds.
TEST_F(WorkerCadence, TheWaitForAPostEndsWhenTheTickIsDue) {
  struct Case {
    int period;
    std::vector<std::pair<std::int64_t, std::int64_t>> steps; // advance, wait in microseconds
  };
  // After a tick, each step moves the clock and reads the wait; none of them ticks.
  const Case cases[] = {
      {33, {{0, 10000}, {20, 10000}, {5, 8001}, {7, 1001}, {1, 1}}},
      {10, {{0, 10000}, {3, 7001}, {7, 1}}},
      {100, {{0, 10000}, {90, 10000}, {5, 5001}, {5, 1}}},
      {-1, {{0, 0}}},
  };
  for (const Case &c : cases) {
    project.SetUpdatePeriod(c.period);
    project.SetRuntimeFlag(true);
    // 1000 ms exceeds each period in the table, so this pass ticks and the steps measure from it.
    Pass(1000);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      clock.AdvanceMilliseconds(c.steps[i].first);
      EXPECT_EQ(project.GetWorkerWait(10), c.steps[i].second)
          << "period " << c.period << ", step " << i;
    }
    EXPECT_EQ(project.GetWorkerWait(0), 0) << "a pass asked not to wait does not";
    project.SetRuntimeFlag(false);
    EXPECT_EQ(project.GetWorkerWait(10), 10000) << "no tick is due without the runtime";
  }
}

// The autosave joins the tick and the limit as a third bound on the wait. After 179994 ms, 6 ms
// remain to 180000, plus the 1 microsecond that takes it past the threshold: 6001.
TEST_F(WorkerCadence, TheWaitForAPostEndsWhenTheAutosaveIsDue) {
  project.SetAutoSaveMode(true);
  ASSERT_TRUE(Pass(200000).second);
  clock.AdvanceMilliseconds(179994);
  EXPECT_EQ(project.GetWorkerWait(10), 6001);
  project.SetUpdatePeriod(33);
  project.SetRuntimeFlag(true);
  Pass(0); // ticks now
  EXPECT_EQ(project.GetWorkerWait(10), 6001) << "the autosave is due before the tick";
  clock.AdvanceMilliseconds(3);
  EXPECT_EQ(project.GetWorkerWait(10), 3001);
  project.SetAutoSaveMode(false);
  // With autosave off only the tick is left, 30 ms away, so the limit applies again.
  EXPECT_EQ(project.GetWorkerWait(10), 10000);
}

// A pass runs its queued requests before it decides on the tick. The switch to runtime therefore
// ticks in the same pass, and the switch to edit mode stops a tick although 1000 ms have gone by.
TEST_F(WorkerCadence, TheRuntimeTurnedOnAfterLongIdleTicksInTheNextPass) {
  EXPECT_FALSE(Pass(100000).first);
  const std::int32_t mode = kRuntimeMode, steps = kNoSteps;
  const bool wait = kNoWait;
  project.PostRequest(kRequestTaskOperationMode, &mode, &steps, &wait, nullptr);
  EXPECT_TRUE(Pass(0).first);
  EXPECT_FALSE(Pass(0).first);
  EXPECT_EQ(project.GetTickCount(), 1u);
  project.PostRequest(kRequestTaskOperationMode, &kEditMode, &steps, &wait, nullptr);
  EXPECT_FALSE(Pass(1000).first);
}

// Time without an autosave also counts while autosave is off, which is why turning it on after
// 200000 ms saves at once. From there exactly 180000 ms is not enough, and 180001 is.
TEST_F(WorkerCadence, AutosaveRunsAfterMoreThan180000Milliseconds) {
  EXPECT_FALSE(Pass(200000).second) << "autosave is off";
  project.SetAutoSaveMode(true);
  EXPECT_TRUE(Pass(0).second) << "on after a long time without one: at once";
  EXPECT_FALSE(Pass(180000).second);
  EXPECT_TRUE(Pass(1).second);
  EXPECT_FALSE(Pass(1000).second);
  EXPECT_EQ(project.GetAutoSaveCount(), 2u);
}

// The worker watches the queue before it blocks only after answering a poster that waited for
// its request: posts that nobody waits for leave the core to their poster.
TEST_F(WorkerCadence, OnlyAnAnsweredPosterIsWatchedFor) {
  struct Case {
    const char *name;
    bool waited;
  };
  const Case cases[] = {{"a post nobody waits for", false},
                        {"a request its poster waits for", true}};
  for (const Case &c : cases) {
    ASSERT_TRUE(project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    c.waited ? std::make_shared<RequestCompletion>() : nullptr));
    const CQMRProject::WorkerPass pass = project.RunWorkerPass(0);
    EXPECT_EQ(pass.executed, 1) << c.name;
    EXPECT_EQ(pass.answered, c.waited ? 1 : 0) << c.name;
    // A post already queued: a watch finds it at its first look.
    ASSERT_TRUE(project.PostRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr));
    // The request is already queued, so false means that the watch did not look at all, not that
    // it found nothing.
    EXPECT_EQ(project.WatchForPost(1000), c.waited) << c.name;
    // Takes the request out, so the next case starts with an empty queue; it also shows that
    // watching removed nothing.
    EXPECT_EQ(project.ExecutePendingRequests(), 1) << c.name;
  }
}

// Type 0, the default, gives a view with a scroll window, and type 1 one with a 3D window and no
// scroll window. The fake windows are declared before the project so that they are still there
// when it destroys its remaining view.
TEST(ProjectViews, ViewsAreMadeOnTheFactorysWindowsAndRemoved) {
  FakeWindows windows;
  CQMRProject project;
  CQMRView *first = project.CreateView(nullptr);
  CQMRView *second = project.CreateView(nullptr, 1);
  EXPECT_EQ(project.GetViews(), (std::vector<CQMRView *>{first, second}));
  auto *window = dynamic_cast<FakeWindows::Window *>(first->GetDrawScrollView());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->project, &project);
  EXPECT_TRUE(window->engine);
  EXPECT_EQ(first->GetProject(), &project);
  EXPECT_EQ(first->GetViewType(), 0);
  EXPECT_EQ(second->GetViewType(), 1);
  EXPECT_EQ(second->GetDrawScrollView(), nullptr);
  EXPECT_EQ(dynamic_cast<FakeWindows::Window3D *>(second->GetDraw3DView())->project, &project);

  project.SetActiveView(first);
  // Removing the active view must also clear the active pointer, which would otherwise refer to a
  // destroyed view.
  project.RemoveView(first);
  EXPECT_EQ(project.GetActiveView(), nullptr);
  EXPECT_EQ(windows.destroyed, 1);
  EXPECT_EQ(project.GetViews(), (std::vector<CQMRView *>{second}));
  project.RemoveView(nullptr);
  // The project takes over and destroys a view even if it is not in its list, so it has to come
  // from new. The count goes from 1 to 2 across both calls, so the null call destroyed nothing.
  project.RemoveView(new CQMRView(nullptr, 0));
  EXPECT_EQ(windows.destroyed, 2) << "an unlisted view is destroyed too";
}

// Two views give two detach calls for the same page, and the runtime window, which is kept apart
// from the view list, gets one of its own.
TEST(ProjectViews, APageLeavesEveryViewAndTheRuntimeWindow) {
  FakeWindows windows;
  CQMRProject project;
  project.CreateView(nullptr);
  project.CreateView(nullptr);
  project.SetRuntimeView(std::make_unique<FakeWindows::Runtime>(windows));
  CSvgHandler page;
  project.DetachPageFromViews(&page);
  EXPECT_EQ(windows.detached, (std::vector<CSvgHandler *>{&page, &page}));
  EXPECT_EQ(windows.runtimeDetached, (std::vector<CSvgHandler *>{&page}));
}

} // namespace
