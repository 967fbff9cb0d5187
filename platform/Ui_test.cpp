/*
 * Checks how message boxes and queued calls travel between workers and the UI thread. The test
 * thread normally plays the UI thread by calling InitialiseUi, and workers raise boxes or calls
 * that it must serve by pumping or by running the fake host's posted tasks. FakeHost records the
 * boxes that reach it together with the thread they came on. The service's state is process-wide,
 * so the fixture resets it after each test.
 */
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace qm {
namespace {

// A GUI host whose event loop never runs on its own: posted drains pile up until the test runs
// them, as when the UI thread is busy waiting. It answers boxes from a script.
class FakeHost : public UiHost {
public:
  struct Shown {
    CString text;
    CString caption;
    unsigned flags;
    std::thread::id thread;
  };

  int ShowMessageBox(const CString &text, const CString &caption, unsigned flags) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back({text, caption, flags, std::this_thread::get_id()});
    return m_answer;
  }
  void PostToUiThread(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(std::move(task));
  }

  void SetAnswer(int answer) { m_answer = answer; }
  std::vector<Shown> ShownBoxes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
  }
  // Runs what the event loop would have run; returns how many tasks there were.
  std::size_t RunEventLoopOnce() {
    // The tasks are swapped out and run without the lock, because a drain may show a box and
    // ShowMessageBox locks the same non-recursive mutex. A task posted meanwhile waits for the
    // next turn.
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      posted.swap(m_posted);
    }
    for (auto &task : posted) {
      task();
    }
    return posted.size();
  }

private:
  std::mutex m_mutex;
  std::vector<Shown> m_shown;
  std::vector<std::function<void()>> m_posted;
  std::atomic<int> m_answer{IDOK};
};

class UiTest : public ::testing::Test {
protected:
  void TearDown() override {
    RunPendingUiCalls();
    SetUiHost(nullptr);
    SetUiThread(std::thread::id());
  }
};

TEST_F(UiTest, HeadlessPrintsTheTextAndAnswersTheDefaultButton) {
  InitialiseUi();
  // DefaultButton reads the index from bits 8 to 11: MB_DEFBUTTON3 gives 0x200 >> 8 = 2. A yes/no
  // box tests only for index 1, so 2 falls back to IDYES, while the three-button box maps it to
  // IDCANCEL. Icon and placement bits lie outside both masks and change nothing.
  const struct {
    unsigned flags;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_TOPMOST | MB_SETFOREGROUND, IDCANCEL},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(DefaultButton(c.flags), c.answer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(u"디바이스를 제거할까요?", u"Quillmar", c.flags), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quillmar: 디바이스를 제거할까요?\n");
  }

  // Headless, a worker's question is answered on the worker: nobody pumps here.
  int answer = 0;
  testing::internal::CaptureStderr();
  std::thread worker([&] { answer = MessageBox(u"Stop?", CString(), MB_YESNO | MB_DEFBUTTON2); });
  worker.join();
  // With an empty caption the ": " separator is left out too.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Stop?\n");
  EXPECT_EQ(answer, IDNO);
}

TEST_F(UiTest, ScriptedAnswererRecordsEveryBoxFromAnyThread) {
  FakeHost host;
  InitialiseUi(&host);
  // The answerer takes precedence over the host, so no box may reach the host while it lives; the
  // last expectation checks that.
  ScriptedAnswerer answerer;
  answerer.Push(IDNO);
  answerer.Push(IDCANCEL);

  EXPECT_EQ(MessageBox(u"first", u"one", MB_YESNO), IDNO);
  int fromWorker = 0;
  std::thread worker([&] { fromWorker = MessageBox(u"second", u"two", MB_OKCANCEL); });
  worker.join();
  EXPECT_EQ(fromWorker, IDCANCEL);
  // The two scripted answers are used up, so this is the default button: index 2 of yes/no/cancel.
  EXPECT_EQ(MessageBox(u"third", u"three", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  {
    // Each answerer remembers the one it replaced and puts it back when destroyed, so they must
    // nest. The inner box is missing from the outer record, and "fourth" lands there again, which
    // makes four messages.
    ScriptedAnswerer inner;
    inner.Push(IDYES);
    EXPECT_EQ(MessageBox(u"inner", u"", MB_YESNO), IDYES);
    ASSERT_EQ(inner.Messages().size(), 1u);
  }
  EXPECT_EQ(MessageBox(u"fourth"), IDOK);

  const std::vector<ScriptedAnswerer::Message> messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 4u);
  const char16_t *texts[] = {u"first", u"second", u"third", u"fourth"};
  const char16_t *captions[] = {u"one", u"two", u"three", u""};
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].text.Compare(texts[i]), 0) << i;
    EXPECT_EQ(messages[i].caption.Compare(captions[i]), 0) << i;
  }
  EXPECT_EQ(messages[1].flags, MB_OKCANCEL);
  EXPECT_TRUE(host.ShownBoxes().empty());
}

TEST_F(UiTest, WorkerQuestionIsAnsweredWhileTheUiThreadPumps) {
  FakeHost host;
  // IDNO is not the default of this box, so getting it back proves that the answer came from the
  // host.
  host.SetAnswer(IDNO);
  InitialiseUi(&host);
  const std::thread::id uiThread = std::this_thread::get_id();

  Event done(true);
  int answer = 0;
  std::thread worker([&] {
    answer = MessageBox(u"Save the project?", u"Quillmar", MB_YESNO | MB_ICONQUESTION);
    done.Set();
  });
  // A plain Wait would deadlock here: the worker blocks until its box has been answered on this
  // thread, and this thread would block until the worker sets done. The pumping wait runs the
  // queued box, either in its first drain or after Enqueue wakes it.
  EXPECT_EQ(PumpingWait(done, INFINITE), WaitResult::Signalled);
  worker.join();

  EXPECT_EQ(answer, IDNO);
  const std::vector<FakeHost::Shown> shown = host.ShownBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.Compare(u"Save the project?"), 0);
  EXPECT_EQ(shown[0].caption.Compare(u"Quillmar"), 0);
  EXPECT_EQ(shown[0].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(shown[0].thread, uiThread);
}

TEST_F(UiTest, WorkerNoticeDoesNotBlockAndShowsOnTheUiThreadLater) {
  FakeHost host;
  InitialiseUi(&host);
  // An OK-only box has one possible answer, so it is queued and IDOK returned at once. That is why
  // the join can finish though nothing pumps.
  int answer = 0;
  std::thread worker(
      [&] { answer = MessageBox(u"Could not find Table dialog.", CString(), MB_OK); });
  worker.join();
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(host.ShownBoxes().empty());

  // The event loop's turn shows it, on the UI thread.
  EXPECT_GE(host.RunEventLoopOnce(), 1u);
  const std::vector<FakeHost::Shown> shown = host.ShownBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.Compare(u"Could not find Table dialog."), 0);
  EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
}

TEST_F(UiTest, BoxOnTheUiThreadGoesStraightToTheHost) {
  FakeHost host;
  host.SetAnswer(IDCANCEL);
  InitialiseUi(&host);
  EXPECT_EQ(MessageBox(u"Quit?", u"Quillmar", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(host.ShownBoxes().size(), 1u);
  // No posted task means that the box bypassed the queue.
  EXPECT_EQ(host.RunEventLoopOnce(), 0u);
}

TEST_F(UiTest, InvokedCallRunsOnTheUiThreadBeforeTheWorkerGoesOn) {
  // Without a host no drain is posted, so the worker's call can run only inside the PumpingWait
  // below.
  InitialiseUi();
  const std::thread::id uiThread = std::this_thread::get_id();
  Event done(false);
  std::thread::id ranOn;
  bool ranBeforeReturn = false;
  std::thread worker([&] {
    InvokeOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    // Read as soon as InvokeOnUiThread returns: ranOn would still be the default id if the worker
    // had gone on before the call ran.
    ranBeforeReturn = ranOn == uiThread;
    done.Set();
  });
  EXPECT_EQ(PumpingWait(done), WaitResult::Signalled);
  worker.join();
  EXPECT_TRUE(ranBeforeReturn);
  // The auto-reset event was consumed by the pumping wait.
  EXPECT_EQ(done.Wait(0), WaitResult::TimedOut);
}

TEST_F(UiTest, PumpingWaitTimesOut) {
  InitialiseUi();
  Event never(true);
  // Nothing is queued and nothing sets the event, so the wait ends neither signalled nor woken,
  // and the loop reports the timeout.
  EXPECT_EQ(PumpingWait(never, 20), WaitResult::TimedOut);

  // Off the UI thread it is a plain wait.
  WaitResult offUi = WaitResult::Signalled;
  std::thread worker([&] { offUi = PumpingWait(never, 20); });
  worker.join();
  EXPECT_EQ(offUi, WaitResult::TimedOut);
}

TEST_F(UiTest, UiThreadIsTheInitialisingOneOrTheNamedOne) {
  InitialiseUi();
  EXPECT_TRUE(IsUiThread());
  // Starts as the opposite of the expected value, so the check cannot pass unless the worker wrote
  // it.
  bool workerIsUi = true;
  std::thread worker([&] { workerIsUi = IsUiThread(); });
  worker.join();
  EXPECT_FALSE(workerIsUi);

  std::thread other([&] {
    SetUiThread(std::this_thread::get_id());
    workerIsUi = IsUiThread();
  });
  other.join();
  EXPECT_TRUE(workerIsUi);
  // The stored id stays after that thread has ended, and the test thread no longer matches it.
  EXPECT_FALSE(IsUiThread());

  // With no UI thread named, every thread may show boxes itself.
  SetUiThread(std::thread::id());
  EXPECT_TRUE(IsUiThread());
  std::thread any([&] { workerIsUi = IsUiThread(); });
  any.join();
  EXPECT_TRUE(workerIsUi);
}

} // namespace
} // namespace qm
