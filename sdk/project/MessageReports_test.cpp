/*
 * Checks the report store through its public calls: the limit on kept reports, order under several
 * threads, the span in which the callback hears reports, and the debug window's life. Window tests
 * put a FakeWindows in place, which supplies the factory and records what was made and queued.
 * Callback results gather in a global list, so the test that uses it clears it first.
 */
#include "sdk/project/MessageReports.h"

#include "platform/Utf.h"
#include "tests/support/ViewWindowsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Global because the callback is a plain function pointer and can carry no state of its own.
std::vector<std::string> g_heard;

void Hear(const char16_t *message, const char16_t *extra) {
  g_heard.push_back(qm::Utf16ToUtf8(message) + "|" + qm::Utf16ToUtf8(extra));
}

CString Numbered(std::size_t i) {
  CString text;
  text.Format(u"%d", static_cast<int>(i));
  return text;
}

TEST(MessageReports, KeepsOnlyTheNewest) {
  MessageReports reports;
  // Three reports too many: 0 to 10002 are added, 0 to 2 fall out, so the oldest kept is 3 and the
  // newest 10002.
  constexpr std::size_t kOver = 3;
  for (std::size_t i = 0; i < MessageReports::kKept + kOver; ++i)
    reports.Add(Numbered(i), u"#o");
  const std::vector<MessageReports::Report> kept = reports.Get();
  ASSERT_EQ(kept.size(), MessageReports::kKept);
  EXPECT_EQ(kept.front().message, Numbered(kOver));
  EXPECT_EQ(kept.back().message, Numbered(MessageReports::kKept + kOver - 1));
  EXPECT_EQ(kept.back().object, u"#o");
}

TEST(MessageReports, ReportsOfSeveralThreadsAreEachKeptInTheirOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  MessageReports reports;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&reports, t] {
      // The object text carries the thread number and the message its running number, so the mixed
      // list can be sorted out afterwards. The 800 reports stay below the limit, so none is
      // dropped.
      for (int i = 0; i < kEach; ++i)
        reports.Add(Numbered(i), Numbered(t));
    });
  for (std::thread &thread : threads)
    thread.join();
  // Holds the number expected next from each thread. Threads may interleave freely, but a lost,
  // doubled or swapped report breaks its own thread's count.
  std::vector<int> next(kThreads, 0);
  for (const MessageReports::Report &report : reports.Get()) {
    const int t = std::stoi(qm::ToUtf8(report.object));
    EXPECT_EQ(report.message, Numbered(next[t])) << "thread " << t;
    ++next[t];
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

TEST(MessageReports, TheHostHearsTheReportsMadeWhileItsCallbackIsSet) {
  g_heard.clear();
  MessageReports reports;
  reports.Add(u"before", u"");
  reports.SetCallback(Hear);
  reports.Add(u"first", u"#a");
  reports.Add(u"second", u"");
  reports.SetCallback(nullptr);
  reports.Add(u"after", u"");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"first|#a", "second|"}));
  EXPECT_EQ(reports.Get().size(), 4u) << "every report is kept";
}

TEST(MessageReports, TheDebugWindowQueuesTextsWhileItIsShown) {
  FakeWindows windows;
  MessageReports reports;
  reports.Add(u"no window", u"");
  // Hiding before any show must not reach the factory.
  reports.ShowDebugWindow(false);
  EXPECT_EQ(windows.debugWindows, 0) << "hiding makes no window";
  reports.ShowDebugWindow(true);
  reports.Add(u"shown", u"#a");
  reports.ShowDebugWindow(false);
  reports.Add(u"hidden", u"");
  reports.AppendDebugText(u"hidden text");
  // Showing again reuses the hidden window, and the texts sent while it was hidden do not turn up
  // later.
  reports.ShowDebugWindow(true);
  reports.AppendDebugText(u"window only");
  EXPECT_EQ(windows.debugWindows, 1) << "the window is made once";
  EXPECT_EQ(windows.debugTexts, (std::vector<CString>{u"shown", u"window only"}));
  EXPECT_EQ(reports.Get().size(), 3u) << "texts appended alone are not reports";
}

TEST(MessageReports, WithoutAWindowFactoryNoDebugWindowIsShown) {
  // The test means nothing if a factory is still installed, so it stops here in that case.
  ASSERT_EQ(GetViewWindowFactory(), nullptr);
  MessageReports reports;
  reports.ShowDebugWindow(true);
  reports.Add(u"kept", u"");
  reports.AppendDebugText(u"dropped");
  EXPECT_EQ(reports.Get().size(), 1u);
  FakeWindows windows;
  reports.ShowDebugWindow(true);
  EXPECT_EQ(windows.debugWindows, 1) << "made once a factory is there";
}

} // namespace
