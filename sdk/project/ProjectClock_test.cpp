/*
 * Drives the clock with a manual system time and hand-set elapsed milliseconds, and checks the
 * count taken, the text of it and the effect of a mode switch. The text test relies on order: a
 * changed mode or elapsed time shows after the next Now and not before.
 */
#include "sdk/project/ProjectClock.h"

#include "platform/Time.h"

#include <gtest/gtest.h>

namespace {

constexpr auto kUnitsPerMs = static_cast<std::uint64_t>(qm::kFileTimeUnitsPerMillisecond);

TEST(ProjectClock, EachModeTakesItsOwnTime) {
  // 2026-03-01 12:34:56.789 UTC.
  const qm::FileTime system = *qm::SystemTimeToFileTime({2026, 3, 0, 1, 12, 34, 56, 789});
  // Stands in for the system time that Now reads, so exact counts can be compared.
  qm::ManualClock manual(system);
  ProjectClock clock;
  EXPECT_EQ(clock.GetMode(), ProjectTimeMode::Elapsed);
  clock.SetElapsed(5250);
  EXPECT_EQ(clock.Now(), 5250 * kUnitsPerMs);
  clock.SetMode(ProjectTimeMode::System);
  EXPECT_EQ(clock.Now(), static_cast<std::uint64_t>(system));
  manual.AdvanceMilliseconds(1000);
  EXPECT_EQ(clock.Now(), static_cast<std::uint64_t>(system) + 1000 * kUnitsPerMs);
  EXPECT_EQ(clock.GetElapsed(), 5250u) << "the system time leaves the run time alone";
}

TEST(ProjectClock, TheTextIsOfTheLastTimeTaken) {
  const qm::FileTime system = *qm::SystemTimeToFileTime({2026, 3, 0, 1, 12, 34, 56, 789});
  qm::ManualClock manual(system);
  ProjectClock clock;
  // A last time of zero is the FILETIME epoch, the start of 1601.
  EXPECT_EQ(qm::ToUtf8(clock.FormatLast()), "1601-01-01 00:00:00.000") << "none taken yet";
  // One day is 86400000 ms, so with 999 ms more the text moves to 2 January.
  clock.SetElapsed(86400000 + 999);
  EXPECT_EQ(qm::ToUtf8(clock.FormatLast()), "1601-01-01 00:00:00.000");
  clock.Now();
  EXPECT_EQ(qm::ToUtf8(clock.FormatLast()), "1601-01-02 00:00:00.999");
  clock.SetMode(ProjectTimeMode::System);
  EXPECT_EQ(qm::ToUtf8(clock.FormatLast()), "1601-01-02 00:00:00.999");
  clock.Now();
  EXPECT_EQ(qm::ToUtf8(clock.FormatLast()), "2026-03-01 12:34:56.789");
}

TEST(ProjectClock, SwitchingToElapsedTimeStartsItAtZero) {
  struct Case {
    ProjectTimeMode from;
    ProjectTimeMode to;
    std::uint64_t elapsed;
  };
  // The second row switches to the mode already set and still expects zero.
  const Case cases[] = {
      {ProjectTimeMode::System, ProjectTimeMode::Elapsed, 0},
      {ProjectTimeMode::Elapsed, ProjectTimeMode::Elapsed, 0},
      {ProjectTimeMode::Elapsed, ProjectTimeMode::System, 5000},
  };
  for (const Case &c : cases) {
    ProjectClock clock;
    clock.SetMode(c.from);
    clock.SetElapsed(5000);
    clock.SwitchMode(c.to);
    EXPECT_EQ(clock.GetMode(), c.to);
    EXPECT_EQ(clock.GetElapsed(), c.elapsed)
        << static_cast<int>(c.from) << " to " << static_cast<int>(c.to);
  }
}

} // namespace
