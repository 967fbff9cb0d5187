/*
 * Drives the watch through a request's progress callback, then once directly with no percent or
 * cancel target set.
 */
#include "platform/DownloadCallback.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DownloadCallback, StoresThePercentAndStopsOnCancelOrDeadline) {
  struct Case {
    std::uint64_t progress, maximum;
    bool cancel;
    bool pastDeadline;
    bool goesOn;
    int percent;
  };
  // A percent of -1 means nothing was stored. 1 of 3 gives 33 because the cast to int drops the
  // fraction.
  const Case cases[] = {
      {50, 200, false, false, true, 25}, {0, 0, false, false, true, -1},
      {7, 0, false, false, true, -1},    {200, 200, false, false, true, 100},
      {1, 3, false, false, true, 33},    {50, 200, true, false, false, -1},
      {50, 200, false, true, false, -1},
  };
  for (const Case &c : cases) {
    std::atomic<int> percent{-1};
    std::atomic<bool> cancel{c.cancel};
    CDownloadCallback callback;
    callback.percent = &percent;
    callback.cancel = &cancel;
    // One tick before now, so the deadline has already passed when the callback compares it.
    if (c.pastDeadline)
      callback.deadline = CDownloadCallback::Tick() - 1;
    HttpRequest request;
    callback.Attach(request);
    EXPECT_EQ(request.progress(c.progress, c.maximum), c.goesOn) << c.progress << "/" << c.maximum;
    EXPECT_EQ(percent.load(), c.percent) << c.progress << "/" << c.maximum;
  }
}

TEST(DownloadCallback, WorksWithoutTargets) {
  // Null targets are skipped and the default deadline cannot pass.
  const CDownloadCallback callback;
  EXPECT_TRUE(callback.OnProgress(5, 10));
}

} // namespace
} // namespace qm
