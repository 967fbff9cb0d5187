/*
 * Drives the request queue, the history timing and the worker thread. Most tests use a manager
 * without a thread and call RunWorkerCycle themselves, which makes the number and order of
 * requests exact. Time is moved by hand: a request with the text "advance" makes the server stub
 * push the clock forward, so the cycle appears to take that long. One test starts the real thread
 * and waits on completions instead. What ran is seen through the stub's records and the completion
 * objects.
 */
#include "sdk/db/DBManager.h"

#include "platform/File.h"
#include "tests/support/DBTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// Records the requests it is given; a request may move the process clock forward while it runs.
class RecordingWebServer : public IDBWebServer {
public:
  // Holds the mutex because the worker thread may call this while the test reads Kinds(). client,
  // when given, points to an int that is raised by one, so a request that outlives its poster
  // really touches the shared data.
  void DispatchRequest(int restKind, void *client, const CString &body) override {
    std::lock_guard lock(m_mutex);
    m_kinds.push_back(restKind);
    if (client != nullptr)
      *static_cast<int *>(client) += 1;
    if (m_clock != nullptr && body == u"advance")
      m_clock->AdvanceMilliseconds(m_advance);
  }
  void CloseClient(void *) override { m_closed.fetch_add(1); }
  void AddClient(void *) override { m_added.fetch_add(1); }
  void Stop() override { m_stopped.fetch_add(1); }

  std::vector<int> Kinds() const {
    std::lock_guard lock(m_mutex);
    return m_kinds;
  }

  qm::ManualClock *m_clock = nullptr;
  std::int64_t m_advance = 0;
  std::atomic<int> m_closed{0};
  std::atomic<int> m_added{0};
  std::atomic<int> m_stopped{0};

private:
  mutable std::mutex m_mutex;
  std::vector<int> m_kinds;
};

// m_manager is declared last and so destroyed first, while the server, project and clock that its
// queued requests may use still exist.
class DBManagerWorkerTest : public ::testing::Test {
protected:
  DBManagerWorkerTest()
      : m_folder("qm_dbworker"),
        m_dbFolder(qm::FromUtf8((m_folder.Path() / "db").string()) + u"/") {}

  // A manager without a thread of its own, its databases open, one recording int tag.
  void StartUnthreaded() {
    m_manager = std::make_unique<CDBManager>(m_project, false);
    ASSERT_TRUE(m_manager->OpenLocalDB(m_dbFolder));
    m_manager->Start();
    ASSERT_EQ(m_manager->AddVariable(u"P", u"", u"int", u"x", u"1", u"", u"true", u""), DB_DONE);
  }
  // Counts through a separate connection to data_table.db, so only rows that reached the file are
  // seen. The table belongs to the tag x of system P.
  int HistoryRows() {
    qm::SqliteDatabase peer;
    peer.Open(m_dbFolder + u"data_table.db");
    qm::SqliteStatement count = peer.Prepare(u"SELECT count(*) FROM HISTORY_P_x");
    count.Step();
    return count.GetInt(0);
  }
  // Passes kind a second time as the value, which DispatchRequest records as restKind.
  void Post(int kind, const CString &text = CString(),
            std::shared_ptr<DBRequestCompletion> completion = nullptr) {
    ASSERT_TRUE(m_manager->PostRequest(kind, kind, &m_server, nullptr, text, completion));
  }

  qm::ManualClock m_clock{qm::SystemTimeToFileTime({2026, 12, 2, 15, 10, 20, 30, 400}).value()};
  qm::test::TempFolder m_folder;
  CString m_dbFolder;
  qm::test::DBTestProject m_project;
  RecordingWebServer m_server;
  std::unique_ptr<CDBManager> m_manager;
};

// 50 requests need three cycles, 21 + 21 + 8, and the fourth finds the queue empty. The value i
// numbers the requests, so the recorded kinds show their order.
TEST_F(DBManagerWorkerTest, ACycleRunsAtMostTwentyOneRequestsInPostingOrder) {
  StartUnthreaded();
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(
        m_manager->PostRequest(DBRequest::kWebRequest, i, &m_server, nullptr, u"", nullptr));
  EXPECT_EQ(m_manager->RunWorkerCycle(0).executed, 21);
  EXPECT_EQ(m_manager->RunWorkerCycle(0).executed, 21);
  EXPECT_EQ(m_manager->RunWorkerCycle(0).executed, 8);
  EXPECT_EQ(m_manager->RunWorkerCycle(0).executed, 0);
  const std::vector<int> kinds = m_server.Kinds();
  ASSERT_EQ(kinds.size(), 50u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(kinds[i], i);
}

TEST_F(DBManagerWorkerTest, RequestKindsReachTheirTargetsAndSignalAsTheyShould) {
  StartUnthreaded();
  std::vector<std::shared_ptr<DBRequestCompletion>> done;
  // Kind 9 matches no case in ExecuteRequest. It counts among the six executed but completes with
  // false, so the loop below leaves out the last entry.
  for (int kind : {0, 1, 2, 4, 6, 9}) {
    done.push_back(std::make_shared<DBRequestCompletion>());
    Post(kind, CString(), done.back());
  }
  EXPECT_EQ(m_manager->RunWorkerCycle(0).executed, 6);
  EXPECT_EQ(m_server.Kinds().size(), 1u);
  EXPECT_EQ(m_server.m_closed.load(), 1);
  EXPECT_EQ(m_server.m_added.load(), 1);
  EXPECT_EQ(m_server.m_stopped.load(), 1);
  for (std::size_t i = 0; i + 1 < done.size(); ++i)
    EXPECT_TRUE(done[i]->executed.load()) << i;
  EXPECT_EQ(done.back()->done.Wait(0), qm::WaitResult::Signalled) << "an unknown kind is freed";
  EXPECT_FALSE(done.back()->executed.load());
}

TEST_F(DBManagerWorkerTest, HistoryPassOncePerClockSecondAndNoneWhileTimeStandsStill) {
  StartUnthreaded();
  m_server.m_clock = &m_clock;
  m_server.m_advance = 600;
  std::vector<bool> passes;
  // Stores a new value in x, then runs one cycle whose request takes 600 ms on the manual clock.
  // The number of cycles so far serves as the value, so it differs each time.
  auto cycle = [&] {
    CString value;
    value.Format(u"%d", static_cast<int>(passes.size()));
    m_manager->SetTagElementValue(m_manager->FindTag(u"@P.x"), value, 0);
    Post(DBRequest::kWebRequest, u"advance");
    passes.push_back(m_manager->RunWorkerCycle(0).historyPassed);
  };
  for (int i = 0; i < 6; ++i)
    cycle();
  // 600 ms per cycle: the sum passes 1000 ms in the third cycle's test, then every second one.
  EXPECT_EQ(passes, (std::vector<bool>{false, false, true, false, true, false}));
  EXPECT_EQ(HistoryRows(), 2);

  // The project time stands still: the passes come, and write nothing.
  m_project.m_fixedTime.store(m_project.GetCurrentTime());
  for (int i = 0; i < 6; ++i)
    cycle();
  // The sum stood at 1200 ms after six cycles, so passes come in cycles 7, 9 and 11. One of them
  // adds a row: 2 + 1 = 3.
  EXPECT_EQ(HistoryRows(), 3) << "only the first pass at the frozen time writes";

  // Recording off: no pass, and the sum still starts again.
  m_project.m_fixedTime.store(0);
  m_manager->SetRecording(false);
  passes.clear();
  for (int i = 0; i < 4; ++i)
    cycle();
  EXPECT_EQ(passes, (std::vector<bool>(4, false)));
  EXPECT_EQ(HistoryRows(), 3);
}

// The cases build on each other, since elapsed time adds up: 600, 995, 1000, 1001 ms. The 400 ms
// left at first are capped at 10 ms, 5 ms left give 5001 microseconds, and exactly 1000 ms elapsed
// leaves 1. The last cycle sees 1001 ms, passes and starts again from 0.
TEST_F(DBManagerWorkerTest, TheWaitForAPostEndsWhenTheHistoryPassIsDue) {
  StartUnthreaded();
  m_server.m_clock = &m_clock;
  EXPECT_EQ(m_manager->GetWorkerWait(10), 10000);
  const struct {
    std::int64_t cycle; // milliseconds the cycle's request takes
    bool passed;
    std::int64_t wait; // microseconds the next cycle waits at most
  } cases[] = {
      {600, false, 10000}, {395, false, 5001}, {5, false, 1},
      {1, false, 0}, // exactly 1000 ms is not yet more: the next cycle passes at once
      {0, true, 10000},
  };
  for (const auto &c : cases) {
    m_server.m_advance = c.cycle;
    Post(DBRequest::kWebRequest, u"advance");
    EXPECT_EQ(m_manager->RunWorkerCycle(0).historyPassed, c.passed) << c.cycle;
    EXPECT_EQ(m_manager->GetWorkerWait(10), c.wait) << c.cycle;
  }
  // A longest wait of 0 gives 0 even with the whole period left.
  EXPECT_EQ(m_manager->GetWorkerWait(0), 0);
}

TEST_F(DBManagerWorkerTest, APosterThatGaveUpLeavesTheLateRequestItsData) {
  StartUnthreaded();
  {
    auto completion = std::make_shared<DBRequestCompletion>();
    auto client = std::make_shared<int>(0);
    ASSERT_TRUE(
        m_manager->PostRequest(DBRequest::kWebRequest, 7, &m_server, client, u"body", completion));
    // No thread runs the queue, so the wait has to time out.
    EXPECT_EQ(completion->done.Wait(10), qm::WaitResult::TimedOut);
  }
  // The poster's references are gone; the request still runs on what it shares.
  EXPECT_EQ(m_manager->RunWorkerCycle(0).executed, 1);
  EXPECT_EQ(m_server.Kinds(), std::vector<int>{7});
}

TEST_F(DBManagerWorkerTest, TheCompletionCallbackHearsOnceWhetherTheRequestRan) {
  StartUnthreaded();
  std::vector<bool> heard;
  const auto listening = [&heard] {
    auto completion = std::make_shared<DBRequestCompletion>();
    // Captures the plain pointer: a shared one stored in the completion's own callback would keep
    // the completion alive forever.
    completion->onDone = [&heard, raw = completion.get()](bool executed) {
      // The event is set before the callback runs.
      EXPECT_EQ(raw->done.Wait(0), qm::WaitResult::Signalled);
      heard.push_back(executed);
    };
    return completion;
  };
  ASSERT_TRUE(
      m_manager->PostRequest(DBRequest::kWebRequest, 1, &m_server, nullptr, u"", listening()));
  EXPECT_TRUE(heard.empty()) << "not before the worker ran it";
  m_manager->RunWorkerCycle(0);
  EXPECT_EQ(heard, std::vector<bool>{true});
  // A request the queue refuses is heard at once, as not run.
  for (std::size_t i = 0; i < CDBManager::kMaxOutsideRequests; ++i)
    ASSERT_TRUE(m_manager->PostRequest(DBRequest::kAddClient, 0, &m_server, nullptr, u"", nullptr));
  // The queue is full of kAddClient requests, yet a kWebRequest is refused, because the outside
  // kinds share one limit. The callback runs inside PostRequest, before it returns.
  EXPECT_FALSE(
      m_manager->PostRequest(DBRequest::kWebRequest, 1, &m_server, nullptr, u"", listening()));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(DBManagerWorkerTest, OutsideRequestsAreBoundedAndTheOthersAlwaysQueue) {
  StartUnthreaded();
  // i % 3 takes kinds 0, 1 and 2 in turn, so the limit is filled by a mix of outside kinds.
  for (std::size_t i = 0; i < CDBManager::kMaxOutsideRequests; ++i)
    ASSERT_TRUE(m_manager->PostRequest(i % 3, 0, &m_server, nullptr, u"", nullptr));
  auto refused = std::make_shared<DBRequestCompletion>();
  EXPECT_FALSE(m_manager->PostRequest(DBRequest::kWebRequest, 0, &m_server, nullptr, u"", refused));
  EXPECT_EQ(refused->done.Wait(0), qm::WaitResult::Signalled);
  EXPECT_FALSE(refused->executed.load());
  // These two kinds are not counted, so they queue even while the limit is reached.
  EXPECT_TRUE(m_manager->PostRequest(DBRequest::kResetHistory, 0, nullptr, nullptr, u"", nullptr));
  EXPECT_TRUE(m_manager->PostRequest(DBRequest::kGenerateDB, 0, nullptr, nullptr, u"", nullptr));
  // One cycle takes requests off the front, and each outside one frees a place.
  m_manager->RunWorkerCycle(0);
  EXPECT_TRUE(m_manager->PostRequest(DBRequest::kWebRequest, 0, &m_server, nullptr, u"", nullptr))
      << "room again once requests ran";
}

TEST_F(DBManagerWorkerTest, SynchronousWrappersRunTheQueueWithoutAThread) {
  StartUnthreaded();
  Post(DBRequest::kWebRequest);
  // Puts a row in place for the reset to remove, so a count of 0 means the reset ran.
  m_manager->GetConnector().InsertHistoryValue(u"HISTORY_P_x", 1, u"1");
  m_manager->ResetHistorySync();
  EXPECT_EQ(m_server.Kinds().size(), 1u) << "the earlier request ran first";
  EXPECT_EQ(HistoryRows(), 0);
  EXPECT_EQ(m_manager->DeleteSlaveDeviceSync(u"none", u"kim"), DB_DEVICE_NOT_FOUND);
}

TEST_F(DBManagerWorkerTest, TheThreadRunsRequestsAndStoppingDiscardsTheRest) {
  auto manager = std::make_unique<CDBManager>(m_project, true);
  ASSERT_TRUE(manager->OpenLocalDB(m_dbFolder));
  manager->Start();
  auto completion = std::make_shared<DBRequestCompletion>();
  ASSERT_TRUE(manager->PostRequest(DBRequest::kWebRequest, 3, &m_server, nullptr, u"", completion));
  // The timeout is only an upper bound against a hang; the wait ends as soon as the worker
  // signals.
  ASSERT_EQ(completion->done.Wait(60000), qm::WaitResult::Signalled);
  EXPECT_TRUE(completion->executed.load());
  manager->ResetHistorySync();
  EXPECT_TRUE(manager->IsWorkerRunning());
  // A restart stops the thread first; the request posted meanwhile runs on the new one.
  manager->Start();
  auto later = std::make_shared<DBRequestCompletion>();
  ASSERT_TRUE(manager->PostRequest(DBRequest::kAddClient, 0, &m_server, nullptr, u"", later));
  ASSERT_EQ(later->done.Wait(60000), qm::WaitResult::Signalled);
  EXPECT_EQ(m_server.m_added.load(), 1);
  manager.reset();
  EXPECT_EQ(m_server.Kinds(), std::vector<int>{3});
}

TEST_F(DBManagerWorkerTest, DestructionSignalsDiscardedRequestsAsNotRun) {
  StartUnthreaded();
  auto completion = std::make_shared<DBRequestCompletion>();
  Post(DBRequest::kWebRequest, CString(), completion);
  // The request is still queued here because no cycle has run. Destroying the manager must signal
  // it, or a waiter would hang.
  m_manager.reset();
  EXPECT_EQ(completion->done.Wait(0), qm::WaitResult::Signalled);
  EXPECT_FALSE(completion->executed.load());
  EXPECT_TRUE(m_server.Kinds().empty());
}

} // namespace
