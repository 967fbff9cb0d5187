// The runtime message window as a real window over a project: one window however often it is
// shown, texts in order each ended by a line feed, the shown flag that gates queueing, the
// pending limit, the kept lines, the close box, several reporting threads and a destruction
// while texts are pending.
#include "sdk/dialogs/DlgRuntimeDebug.h"

#include "platform/Utf.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using qm::test::PumpUntil;

// The library's factory, counting the message windows it makes.
class CountingFactory : public CDialogWindowFactory {
public:
  // The vector only notes a raw pointer. The caller gets the unique_ptr and with it the ownership,
  // so an entry is good only as long as the window's owner keeps the window.
  std::unique_ptr<IDlgRuntimeDebug> CreateRuntimeDebug() override {
    auto window = CDialogWindowFactory::CreateRuntimeDebug();
    made.push_back(dynamic_cast<CDlgRuntimeDebug *>(window.get()));
    return window;
  }
  std::vector<CDlgRuntimeDebug *> made;
};

// The members' order matters: the factory exists before previous installs it, and the project is
// made only once it is installed. The destructor goes the other way: the project, and any message
// window with it, is gone before the former factory returns and the counting one ends.
struct RuntimeDebug : ::testing::Test {
  CountingFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  std::unique_ptr<CQMRProject> project = std::make_unique<CQMRProject>(nullptr, true);

  RuntimeDebug() { SetActiveProject(project.get()); }
  ~RuntimeDebug() override {
    SetActiveProject(nullptr);
    project.reset();
    SetViewWindowFactory(previous);
  }

  // Goes through the API call rather than the factory, so the project makes the window. With no
  // window made, at(0) throws instead of reading past the end.
  CDlgRuntimeDebug &Shown() {
    qmrShowDebugMessage(true);
    EXPECT_EQ(factory.made.size(), 1u);
    return *factory.made.at(0);
  }
  // Takes the project's path, on which the shown flag decides whether a text is queued; tests that
  // call QueueText directly skip that check.
  void Report(const std::string &text) {
    project->ReportMessage(CString(qm::Utf8ToUtf16(text)), CString());
  }
  static std::string Text(CDlgRuntimeDebug &window) {
    return window.GetTextCtrl()->GetValue().utf8_string();
  }
  // Until nothing is pending and the control holds the text.
  static bool WaitForText(CDlgRuntimeDebug &window, const std::string &text) {
    // An empty queue is not enough, because the text thread takes a text out before it appends it.
    // Pumping is what lets the append run, since it is invoked on this thread.
    return PumpUntil([&] { return window.GetPendingCount() == 0 && Text(window) == text; });
  }
  // Without pumping: the text thread has taken the one text queued and now waits for its
  // append on this thread, so it takes no more until this thread runs its calls.
  static bool WaitUntilTextThreadWaitsForUi(CDlgRuntimeDebug &window) {
    // The deadline turns a stalled text thread into a failed assertion instead of an endless loop.
    const auto limit = std::chrono::steady_clock::now() + qm::test::kHangLimit;
    while (window.GetPendingCount() != 0)
      if (std::chrono::steady_clock::now() > limit)
        return false;
      else
        std::this_thread::yield();
    return true;
  }
};

TEST_F(RuntimeDebug, ShowingAgainShowsTheSameWindowAndHidingKeepsIt) {
  CDlgRuntimeDebug &window = Shown();
  EXPECT_TRUE(window.GetWindow()->IsShown());
  EXPECT_TRUE(window.GetShown());
  EXPECT_EQ(window.GetWindow()->GetTitle(), "Runtime message");
  EXPECT_EQ(window.GetWindow()->GetParent(), nullptr);
  qmrShowDebugMessage(true);
  EXPECT_EQ(factory.made.size(), 1u);
  qmrShowDebugMessage(false);
  EXPECT_FALSE(window.GetWindow()->IsShown());
  EXPECT_FALSE(window.GetShown());
  qmrShowDebugMessage(true);
  EXPECT_EQ(factory.made.size(), 1u);
  EXPECT_TRUE(window.GetWindow()->IsShown());
}

TEST_F(RuntimeDebug, WithoutAnActiveProjectNothingIsMade) {
  // The fixture's project still exists here; only the active pointer is cleared.
  SetActiveProject(nullptr);
  qmrShowDebugMessage(true);
  EXPECT_TRUE(factory.made.empty());
}

TEST_F(RuntimeDebug, TextsArriveInOrderEachEndedByALineFeed) {
  CDlgRuntimeDebug &window = Shown();
  Report("info : first");
  Report("warning : second\tword");
  Report("error : 세 번째");
  EXPECT_TRUE(WaitForText(window, "info : first\nwarning : second\tword\nerror : 세 번째\n"));
}

TEST_F(RuntimeDebug, HidingStopsQueueingButPendingTextsStillArrive) {
  CDlgRuntimeDebug &window = Shown();
  Report("info : taken");
  // From here the text thread is held at its first append, so the count of the following texts
  // cannot change under the test.
  ASSERT_TRUE(WaitUntilTextThreadWaitsForUi(window));
  Report("info : pending");
  qmrShowDebugMessage(false);
  // The flag is already cleared, so this text must not join the one pending: the count stays 1.
  Report("info : not queued");
  EXPECT_EQ(window.GetPendingCount(), 1u);
  EXPECT_TRUE(WaitForText(window, "info : taken\ninfo : pending\n"));
  // The wait above returns at the first match, so one more round of events gives a wrongly queued
  // third text the chance to show up.
  qm::test::PumpPending();
  EXPECT_EQ(Text(window), "info : taken\ninfo : pending\n");
}

TEST_F(RuntimeDebug, AFullQueueDropsTheNextTextAndStillWakes) {
  CDlgRuntimeDebug &window = Shown();
  window.QueueText(u"taken");
  ASSERT_TRUE(WaitUntilTextThreadWaitsForUi(window));
  // The text taken no longer fills a place in the queue, so exactly kMaxPending more fit: "0" to
  // "4999" for a limit of 5000.
  std::string expected = "taken\n";
  for (std::size_t i = 0; i < CDlgRuntimeDebug::kMaxPending; ++i) {
    window.QueueText(CString(qm::Utf8ToUtf16(std::to_string(i))));
    expected += std::to_string(i) + "\n";
  }
  EXPECT_EQ(window.GetPendingCount(), CDlgRuntimeDebug::kMaxPending);
  window.QueueText(u"dropped");
  EXPECT_EQ(window.GetPendingCount(), CDlgRuntimeDebug::kMaxPending);
  // QueueText sets the event even when it drops the text. The text thread cleared it before its
  // take and is now held at the append, so nothing resets it in between, and the manual-reset
  // event stays set when it is looked at.
  EXPECT_TRUE(window.IsWakeSet());
  EXPECT_TRUE(WaitForText(window, expected));
}

TEST_F(RuntimeDebug, TheControlKeepsTheNewestLines) {
  CDlgRuntimeDebug &window = Shown();
  const int extra = 7;
  // Called directly on this thread, so neither the queue nor pumping is involved. With a limit of
  // 10000 the texts are "0" to "10006"; each append past the limit removes one line, which leaves
  // "7" first and "10006" last.
  for (int i = 0; i < CDlgRuntimeDebug::kMaxLines + extra; ++i)
    window.AppendText(CString(qm::Utf8ToUtf16(std::to_string(i))));
  wxTextCtrl *text = window.GetTextCtrl();
  // One is taken off for the empty line after the last line feed.
  EXPECT_EQ(text->GetNumberOfLines() - 1, CDlgRuntimeDebug::kMaxLines);
  EXPECT_EQ(text->GetLineText(0), std::to_string(extra));
  EXPECT_EQ(text->GetLineText(CDlgRuntimeDebug::kMaxLines - 1),
            std::to_string(CDlgRuntimeDebug::kMaxLines + extra - 1));
  // A text of several lines counts each of them.
  window.AppendText(u"a\nb");
  // The text and its line feed add two lines, so "7" and "8" are removed and "9" comes first.
  EXPECT_EQ(text->GetNumberOfLines() - 1, CDlgRuntimeDebug::kMaxLines);
  EXPECT_EQ(text->GetLineText(0), std::to_string(extra + 2));
}

TEST_F(RuntimeDebug, TheCloseBoxHidesTheWindowAndTextsKeepComing) {
  CDlgRuntimeDebug &window = Shown();
  // Close sends an event that can be vetoed; the handler hides the window without calling
  // Show(false), so GetShown stays true and the project goes on queueing.
  window.GetWindow()->Close();
  EXPECT_FALSE(window.GetWindow()->IsShown());
  EXPECT_TRUE(window.GetShown());
  Report("info : while hidden");
  EXPECT_TRUE(WaitForText(window, "info : while hidden\n"));
}

TEST_F(RuntimeDebug, TextsOfFourReportingThreadsArriveEachInItsOrder) {
  CDlgRuntimeDebug &window = Shown();
  constexpr int kThreads = 4;
  constexpr int kTexts = 100;
  std::vector<std::thread> threads;
  // The threads report while this one pumps, so queueing and appending overlap. The 400 texts stay
  // far below kMaxPending, so none may be dropped.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < kTexts; ++i)
        Report("info : " + std::to_string(t) + " " + std::to_string(i));
    });
  // The queue can be empty for a moment between two reports, so the line count decides when all
  // texts have arrived.
  EXPECT_TRUE(PumpUntil([&] {
    return window.GetPendingCount() == 0 &&
           window.GetTextCtrl()->GetNumberOfLines() - 1 == kThreads * kTexts;
  }));
  for (std::thread &thread : threads)
    thread.join();
  // Holds the number expected next from each thread. Lines of different threads may mix freely,
  // but within one thread the numbers must rise by one from 0.
  std::vector<int> next(kThreads, 0);
  wxTextCtrl *text = window.GetTextCtrl();
  for (int line = 0; line < kThreads * kTexts; ++line) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(text->GetLineText(line).utf8_string().c_str(), "info : %d %d", &t, &i),
              2);
    // Must stop the test on failure, because t indexes next in the following line.
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(i, next[t]++);
  }
}

// The destructor clears m_running before it pumps, so the loop ends after the append in flight and
// does not drain the queue; texts still pending go with the window.
TEST_F(RuntimeDebug, DestroyingWithTextsPendingEndsTheTextThread) {
  CDlgRuntimeDebug &window = Shown();
  window.QueueText(u"taken");
  ASSERT_TRUE(WaitUntilTextThreadWaitsForUi(window));
  for (int i = 0; i < 100; ++i)
    window.QueueText(u"pending");
  // The text thread waits for this thread: the destruction runs its append meanwhile.
  project.reset();
  // Only the count is read, since the window behind the noted pointer is gone.
  EXPECT_EQ(factory.made.size(), 1u);
}

} // namespace
