/*
 * Tests the identifiers under a manual clock, which makes both the digits of the second and the
 * counter predictable. Every call shares one memory of the last second used, so the order of calls
 * within a test decides the expected suffixes.
 */
#include "sdk/core/ObjectId.h"

#include "platform/Time.h"

#include <gtest/gtest.h>

namespace {

constexpr qm::FileTime kUnixEpoch = 116444736000000000;

qm::FileTime AtUnixSeconds(std::int64_t seconds) {
  return kUnixEpoch + seconds * qm::kFileTimeUnitsPerSecond;
}

TEST(ObjectId, CountsIdentifiersWithinOneSecond) {
  qm::ManualClock clock(AtUnixSeconds(1700000000));
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31eq");
  clock.AdvanceMilliseconds(300);
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31eq0");
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31eq1");
  // 300 + 700 milliseconds complete the second: the last digit moves from q to r and the counter
  // is dropped.
  clock.AdvanceMilliseconds(700);
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31er");
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31er0");
  clock.AdvanceMilliseconds(1000);
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31es");
  // A clock set back counts afresh in the second it shows again.
  clock.SetSystemNow(AtUnixSeconds(1700000001));
  // The last second used was 1700000002; any different second, even an earlier one, restarts the
  // counter.
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31er");
  EXPECT_EQ(MakeUniqueObjectId(), u"ID_1r31er0");
}

TEST(ObjectId, DigitsCoverTheWholeRange) {
  {
    qm::ManualClock clock(AtUnixSeconds(0));
    EXPECT_EQ(MakeUniqueObjectId(), u"ID_000000");
  }
  {
    qm::ManualClock clock(AtUnixSeconds(61));
    // 61 is the highest single digit, z, padded with zeros to six places.
    EXPECT_EQ(MakeUniqueObjectId(), u"ID_00000z");
  }
  {
    // Past 62^6 - 1 seconds the body grows a seventh digit instead of wrapping.
    qm::ManualClock clock(AtUnixSeconds(56800235584));
    EXPECT_EQ(MakeUniqueObjectId(), u"ID_1000000");
  }
}

} // namespace
