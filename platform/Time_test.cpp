/*
 * Checks calendar conversion against fixed pairs of counts and fields, local time under chosen
 * zones, and the clock functions under a ManualClock. The zone tests change the TZ variable of the
 * whole process, so their fixture saves and restores it. The clock tests rely on scope: a
 * ManualClock serves every reading until it is destroyed, and then the one before it takes over
 * again.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

namespace qm {

// GoogleTest finds this by argument-dependent lookup, so it must stand in SystemTime's own
// namespace and not in the unnamed one below.
void PrintTo(const SystemTime &t, std::ostream *out) {
  *out << t.year << '-' << t.month << '-' << t.day << " (" << t.dayOfWeek << ") " << t.hour << ':'
       << t.minute << ':' << t.second << '.' << t.milliseconds;
}

namespace {

struct CivilCase {
  FileTime time;
  SystemTime fields;
};

// The weekday comes before the day of the month: {1970, 1, 4, 1} is Thursday, 1 January. In the
// second row, 52500000 units of 100 ns are 5.25 seconds.
const CivilCase kCivilCases[] = {
    {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
    {52500000, {1601, 1, 1, 1, 0, 0, 5, 250}},
    {315359990000000, {1601, 12, 1, 31, 23, 59, 59, 0}},
    {116444736000000000, {1970, 1, 4, 1, 0, 0, 0, 0}},
    {125963423999990000, {2000, 2, 2, 29, 23, 59, 59, 999}},
    {133536836967890000, {2024, 2, 4, 29, 12, 34, 56, 789}},
    {134416942811230000, {2026, 12, 1, 14, 3, 58, 1, 123}},
    {2650467743999990000, {9999, 12, 5, 31, 23, 59, 59, 999}},
};

TEST(Time, FileTimeRoundTripsThroughCivilTime) {
  for (const CivilCase &c : kCivilCases) {
    SCOPED_TRACE(c.time);
    const std::optional<SystemTime> fields = FileTimeToSystemTime(c.time);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(*fields, c.fields);
    EXPECT_EQ(SystemTimeToFileTime(c.fields), c.time);
  }
}

TEST(Time, ConversionIgnoresDayOfWeekAndKeepsSubMillisecondOut) {
  // The weekday is given as Sunday although the date was a Thursday; the count must come out the
  // same.
  SystemTime fields{2024, 2, 0, 29, 12, 34, 56, 789};
  EXPECT_EQ(SystemTimeToFileTime(fields), 133536836967890000);
  // A millisecond has 10000 units, so 9999 more must not reach the next one.
  const std::optional<SystemTime> back = FileTimeToSystemTime(133536836967890000 + 9999);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->milliseconds, 789);
}

TEST(Time, RejectsFieldsOutOfRange) {
  // Apart from the first row, each breaks one rule, with its other fields valid, so a dropped
  // check shows up by its own date or time. The weekday is 0 throughout because it is not
  // examined.
  const SystemTime invalid[] = {
      {1600, 12, 0, 31, 23, 59, 59, 999}, // before the epoch
      {1900, 2, 0, 29, 0, 0, 0, 0},       // 1900 is not a leap year
      {2023, 2, 0, 29, 0, 0, 0, 0},       {2024, 13, 0, 1, 0, 0, 0, 0},
      {2024, 0, 0, 1, 0, 0, 0, 0},        {2024, 4, 0, 31, 0, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0, 0, 0},        {2024, 1, 0, 1, 24, 0, 0, 0},
      {2024, 1, 0, 1, 0, 60, 0, 0},       {2024, 1, 0, 1, 0, 0, 60, 0},
      {2024, 1, 0, 1, 0, 0, 0, 1000},     {2024, 1, 0, 1, -1, 0, 0, 0},
  };
  for (const SystemTime &fields : invalid) {
    SCOPED_TRACE(std::to_string(fields.year) + "-" + std::to_string(fields.month) + "-" +
                 std::to_string(fields.day));
    EXPECT_FALSE(SystemTimeToFileTime(fields).has_value());
    // Local conversion validates through the UTC one, so it must refuse the same fields whatever
    // the zone.
    EXPECT_FALSE(LocalTimeToFileTime(fields).has_value());
  }
  EXPECT_FALSE(FileTimeToSystemTime(-1).has_value());
  EXPECT_FALSE(FileTimeToLocalTime(-1).has_value());
}

// Runs the test body under a given time zone and restores the process's zone afterwards.
class LocalTimeTest : public ::testing::Test {
protected:
  void UseZone(const char *zone) {
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again; localtime_r need not do so by itself.
    tzset();
  }
  void SetUp() override {
    const char *zone = std::getenv("TZ");
    m_hadZone = zone != nullptr;
    // Copied into a string, since the pointer from getenv may not survive the setenv in UseZone.
    m_zone = zone ? zone : "";
  }
  void TearDown() override {
    // A variable that was unset must be removed again, as an empty TZ is not the same as none.
    if (m_hadZone) {
      setenv("TZ", m_zone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

private:
  bool m_hadZone = false;
  std::string m_zone;
};

TEST_F(LocalTimeTest, AppliesZoneOffsetBothWays) {
  // POSIX zone strings count westward, so -9 means nine hours ahead of UTC: midnight UTC reads as
  // 09:00.
  UseZone("KST-9");
  const SystemTime morning{1970, 1, 4, 1, 9, 0, 0, 0};
  EXPECT_EQ(FileTimeToLocalTime(116444736000000000), morning);
  EXPECT_EQ(LocalTimeToFileTime(morning), 116444736000000000);
}

TEST_F(LocalTimeTest, FollowsDaylightSavingTime) {
  // Summer time runs from the last Sunday in March to the last Sunday in October, ending at 03:00
  // local time. Writing the rule out makes the test independent of the zone files installed.
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  // 2026-07-01 12:00 UTC is 14:00 summer time; 2026-12-14 03:58:01.123 UTC is 04:58 winter time.
  const SystemTime summer{2026, 7, 3, 1, 14, 0, 0, 0};
  EXPECT_EQ(FileTimeToLocalTime(134273808000000000), summer);
  EXPECT_EQ(LocalTimeToFileTime(summer), 134273808000000000);
  const SystemTime winter{2026, 12, 1, 14, 4, 58, 1, 123};
  EXPECT_EQ(FileTimeToLocalTime(134416942811230000), winter);
  EXPECT_EQ(LocalTimeToFileTime(winter), 134416942811230000);
}

TEST(Time, SystemClockReadsTheCurrentYear) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const SystemTime fields = CurrentSystemTime();
  EXPECT_EQ(fields.year, utc.tm_year + 1900);
  EXPECT_EQ(fields.month, utc.tm_mon + 1);
}

TEST(Time, MonotonicClockNeverGoesBack) {
  const std::int64_t first = MonotonicTicks();
  const std::int64_t second = MonotonicTicks();
  // Equal readings are allowed, as two calls may fall within one step of the clock.
  EXPECT_LE(first, second);
  EXPECT_GT(MonotonicFrequency(), 0);
}

TEST(Time, TheWaitUntilAPeriodHasPassedEndsJustAfterIt) {
  ManualClock clock(0);
  // Moves the steady count off zero, so that subtracting the longest elapsed time, 99 ms, still
  // gives a positive reading.
  clock.AdvanceMilliseconds(1000);
  const struct {
    std::int64_t elapsed; // nanoseconds since the reading
    std::int64_t period;  // nanoseconds
    std::int64_t longest; // microseconds
    std::int64_t wait;
  } cases[] = {
      {0, 33000000, 10000, 10000},       // far off: the longest wait
      {25000000, 33000000, 10000, 8001}, // 8 ms to go, and just past them
      {33000000, 33000000, 10000, 1},    // exactly the period: passed only after it
      {33000001, 33000000, 10000, 0},    // passed
      {99000000, 33000000, 10000, 0},    // long passed
      {0, 0, 10000, 1},                  // no period: passed as soon as the clock moves
      {0, -1000000, 10000, 0},           // a negative period has always passed
      {0, 1000000000, 0, 0},             // no waiting asked for
      {0, 2500, 10000, 3},               // parts of a microsecond round up
  };
  // For the second row, 33000000 - 25000000 + 1 leaves 8000001 ns, which rounds up to 8001
  // microseconds. The clock stands still, so both readings of it agree exactly.
  for (const auto &c : cases)
    EXPECT_EQ(MicrosecondsUntilPassed(MonotonicTicks() - c.elapsed, c.period, c.longest), c.wait)
        << "after " << c.elapsed << " ns, period " << c.period << " ns";
  const std::int64_t before = MonotonicTicks();
  clock.AdvanceMilliseconds(5);
  // After 5 ms, 28000001 ns remain, giving 28001, well below the longest wait.
  EXPECT_EQ(MicrosecondsUntilPassed(before, 33000000, 100000), 28001)
      << "it reads the process's clock";
}

TEST(Time, ManualClockReplacesTheClockWhileItLives) {
  {
    ManualClock clock(134416942811230000);
    EXPECT_EQ(FileTimeNow(), 134416942811230000);
    EXPECT_EQ(CurrentSystemTime(), (SystemTime{2026, 12, 1, 14, 3, 58, 1, 123}));
    const std::int64_t ticks = MonotonicTicks();
    const std::int64_t milliseconds = MonotonicMilliseconds();

    clock.AdvanceMilliseconds(1500);
    EXPECT_EQ(FileTimeNow(), 134416942811230000 + 1500 * kFileTimeUnitsPerMillisecond);
    // 1500 ms at 1000000000 ticks a second are 1500000000 ticks.
    EXPECT_EQ(MonotonicTicks() - ticks, 1500 * MonotonicFrequency() / 1000);
    EXPECT_EQ(MonotonicMilliseconds() - milliseconds, 1500);
    // Holds exactly because this clock has moved by whole milliseconds only; a real one would show
    // a remainder.
    EXPECT_EQ(MonotonicMicroseconds(), MonotonicMilliseconds() * 1000);

    clock.SetSystemNow(0);
    EXPECT_EQ(CurrentSystemTime(), (SystemTime{1601, 1, 1, 1, 0, 0, 0, 0}));
    {
      ManualClock inner(52500000);
      EXPECT_EQ(FileTimeNow(), 52500000);
    }
    // Shows that the inner clock handed back to the outer one, still at 0, and not to the system
    // clock.
    EXPECT_EQ(FileTimeNow(), 0);
  }
  // With the outer clock gone too, a year after 2000 can only come from the system clock.
  EXPECT_GT(CurrentSystemTime().year, 2000);
}

} // namespace
} // namespace qm
