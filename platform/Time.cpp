/*
 * Turns clock readings into FILETIME counts and calendar fields and back. The readings go through
 * one atomic pointer to the current clock source, which a ManualClock swaps for itself while it
 * lives. Calendar conversion splits a count into whole days since 1601 and the time within the
 * day. Local conversion shifts the count by the zone's offset and then uses the same UTC code.
 */
#include "platform/Time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace qm {
namespace {

using namespace std::chrono;

constexpr FileTime kUnitsPerDay = 86400 * kFileTimeUnitsPerSecond;
// Seconds from 1601-01-01 to 1970-01-01, both UTC.
constexpr std::int64_t kUnixEpochSeconds =
    duration_cast<seconds>(sys_days{1970y / January / 1} - sys_days{1601y / January / 1}).count();
// The last year that fits whole: the largest 64-bit count falls within 30828, so the products in
// SystemTimeToFileTime cannot overflow.
constexpr int kLastYear = 30827;

class SystemClock : public ClockSource {
public:
  FileTime SystemNow() override {
    const auto sinceUnix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    return kUnixEpochSeconds * kFileTimeUnitsPerSecond + sinceUnix.count() / 100;
  }
  std::int64_t SteadyNanoseconds() override {
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

SystemClock g_systemClock;
std::atomic<ClockSource *> g_clock{&g_systemClock};

ClockSource &Clock() {
  return *g_clock.load();
}

// The local offset from UTC, in seconds, at the given seconds since 1970.
std::int64_t LocalOffsetAt(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm fields{};
  // Without an answer from the C library the offset is 0, so local time then equals UTC.
  if (!localtime_r(&t, &fields)) {
    return 0;
  }
  return fields.tm_gmtoff;
}

} // namespace

// The swap is the last member initialised, so both readings are set before other threads can reach
// this clock. Keep m_previous declared last.
ManualClock::ManualClock(FileTime systemNow)
    : m_systemNow(systemNow), m_previous(g_clock.exchange(this)) {}

// Puts back the clock found at construction, so nested clocks must end in reverse order, as scopes
// do.
ManualClock::~ManualClock() {
  g_clock.store(m_previous);
}

FileTime ManualClock::SystemNow() {
  return m_systemNow.load();
}

std::int64_t ManualClock::SteadyNanoseconds() {
  return m_steadyNanoseconds.load();
}

void ManualClock::SetSystemNow(FileTime systemNow) {
  m_systemNow.store(systemNow);
}

void ManualClock::AdvanceMilliseconds(std::int64_t milliseconds) {
  m_systemNow.fetch_add(milliseconds * kFileTimeUnitsPerMillisecond);
  m_steadyNanoseconds.fetch_add(milliseconds * 1000000);
}

FileTime FileTimeNow() {
  return Clock().SystemNow();
}

std::int64_t MonotonicTicks() {
  return Clock().SteadyNanoseconds();
}

std::int64_t MonotonicFrequency() {
  // Ticks are nanoseconds, so this must change together with MonotonicTicks.
  return 1000000000;
}

std::int64_t MonotonicMilliseconds() {
  return Clock().SteadyNanoseconds() / 1000000;
}

std::int64_t MonotonicMicroseconds() {
  return Clock().SteadyNanoseconds() / 1000;
}

std::int64_t MicrosecondsUntilPassed(std::int64_t since, std::int64_t period,
                                     std::int64_t longest) {
  // Passed means more than the period: the wait ends one nanosecond after it, rounded up.
  const std::int64_t remaining = since + period - MonotonicTicks() + 1;
  if (remaining <= 0)
    return 0;
  // Rounding up avoids waking early: with 2500 ns to go, remaining is 2501 and the wait 3
  // microseconds.
  return std::min(longest, (remaining + 999) / 1000);
}

std::optional<SystemTime> FileTimeToSystemTime(FileTime time) {
  if (time < 0) {
    return std::nullopt;
  }
  // Negative counts are turned away first because division truncates toward zero, which would give
  // a wrong day and a negative time of day.
  const sys_days date = sys_days{1601y / January / 1} + days{time / kUnitsPerDay};
  const year_month_day ymd{date};
  const FileTime inDay = time % kUnitsPerDay;
  const std::int64_t milliseconds = inDay / kFileTimeUnitsPerMillisecond;
  SystemTime fields;
  fields.year = static_cast<int>(ymd.year());
  fields.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  fields.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  fields.dayOfWeek = static_cast<int>(weekday{date}.c_encoding());
  fields.hour = static_cast<int>(milliseconds / 3600000);
  fields.minute = static_cast<int>(milliseconds / 60000 % 60);
  fields.second = static_cast<int>(milliseconds / 1000 % 60);
  fields.milliseconds = static_cast<int>(milliseconds % 1000);
  return fields;
}

std::optional<FileTime> SystemTimeToFileTime(const SystemTime &time) {
  // Checked before the casts to unsigned below, which would turn a negative month or day into a
  // large number.
  if (time.year < 1601 || time.year > kLastYear || time.month < 1 || time.month > 12 ||
      time.day < 1 || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
      time.second < 0 || time.second > 59 || time.milliseconds < 0 || time.milliseconds > 999) {
    return std::nullopt;
  }
  const year_month_day ymd{year{time.year}, month{static_cast<unsigned>(time.month)},
                           day{static_cast<unsigned>(time.day)}};
  // Catches days the month lacks, such as 29 February 1900.
  if (!ymd.ok()) {
    return std::nullopt;
  }
  const std::int64_t dayCount = (sys_days{ymd} - sys_days{1601y / January / 1}).count();
  const std::int64_t milliseconds =
      ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.milliseconds;
  return dayCount * kUnitsPerDay + milliseconds * kFileTimeUnitsPerMillisecond;
}

std::optional<SystemTime> FileTimeToLocalTime(FileTime time) {
  if (time < 0) {
    return std::nullopt;
  }
  const std::int64_t unixSeconds = time / kFileTimeUnitsPerSecond - kUnixEpochSeconds;
  // Only whole seconds are added, so the fraction survives. West of UTC, a count near 0 becomes
  // negative and gives nullopt.
  return FileTimeToSystemTime(time + LocalOffsetAt(unixSeconds) * kFileTimeUnitsPerSecond);
}

std::optional<FileTime> LocalTimeToFileTime(const SystemTime &time) {
  const std::optional<FileTime> asUtc = SystemTimeToFileTime(time);
  if (!asUtc) {
    return std::nullopt;
  }
  // The offset depends on the instant it is taken at: guess with the wall-clock fields read as
  // UTC, then correct once with the offset at the guessed instant (daylight-saving edges).
  const std::int64_t wallSeconds = *asUtc / kFileTimeUnitsPerSecond - kUnixEpochSeconds;
  // For 01:30 on 29 March 2026 in Central Europe, the first lookup, at 01:30 UTC, gives two hours
  // as summer time has begun; the second, at 23:30 UTC the day before, gives the right one hour,
  // so the result is 00:30 UTC.
  std::int64_t offset = LocalOffsetAt(wallSeconds);
  offset = LocalOffsetAt(wallSeconds - offset);
  const FileTime utc = *asUtc - offset * kFileTimeUnitsPerSecond;
  // East of UTC, the first hours of 1601 lie before the epoch and have no count.
  if (utc < 0) {
    return std::nullopt;
  }
  return utc;
}

SystemTime CurrentSystemTime() {
  // A clock set before 1601 gives the default fields, 1 January 1601.
  return FileTimeToSystemTime(FileTimeNow()).value_or(SystemTime{});
}

SystemTime CurrentLocalTime() {
  return FileTimeToLocalTime(FileTimeNow()).value_or(SystemTime{});
}

} // namespace qm
