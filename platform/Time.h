#pragma once
// Clocks and calendar time: a monotonic counter, the system time as a FILETIME count (100 ns
// units since 1601-01-01 00:00:00 UTC) and its calendar fields in UTC or local time. Every
// reading goes through one process-wide clock source, which tests replace with a ManualClock.
#include <atomic>
#include <cstdint>
#include <optional>

namespace qm {

// A FILETIME count: 100 ns units since 1601-01-01 00:00:00 UTC.
using FileTime = std::int64_t;

inline constexpr FileTime kFileTimeUnitsPerMillisecond = 10000;
inline constexpr FileTime kFileTimeUnitsPerSecond = 10000000;

// Calendar fields of one instant, as Windows' SYSTEMTIME.
struct SystemTime {
  int year = 1601;
  int month = 1;     // 1..12
  int dayOfWeek = 1; // 0 = Sunday .. 6 = Saturday
  int day = 1;       // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;

  bool operator==(const SystemTime &) const = default;
};

// The source of every clock reading of the process.
class ClockSource {
public:
  virtual ~ClockSource() = default;
  // The current UTC system time as a FILETIME count.
  virtual FileTime SystemNow() = 0;
  // A monotonic count of nanoseconds from an arbitrary origin.
  virtual std::int64_t SteadyNanoseconds() = 0;
};

// A clock that stands still until moved; while it lives it replaces the process's clock.
// Both readings move together when it is advanced.
class ManualClock : public ClockSource {
public:
  explicit ManualClock(FileTime systemNow);
  ManualClock(const ManualClock &) = delete;
  ManualClock &operator=(const ManualClock &) = delete;
  ~ManualClock() override;

  FileTime SystemNow() override;
  std::int64_t SteadyNanoseconds() override;

  // Sets the system time; the steady count is left alone.
  void SetSystemNow(FileTime systemNow);
  // Moves both readings forward by the given number of milliseconds.
  void AdvanceMilliseconds(std::int64_t milliseconds);

private:
  std::atomic<FileTime> m_systemNow;
  std::atomic<std::int64_t> m_steadyNanoseconds{0};
  ClockSource *m_previous;
};

// The current UTC system time as a FILETIME count.
FileTime FileTimeNow();

// Monotonic counter in ticks, and the ticks per second (like QueryPerformanceCounter and
// QueryPerformanceFrequency).
std::int64_t MonotonicTicks();
std::int64_t MonotonicFrequency();
std::int64_t MonotonicMilliseconds();
std::int64_t MonotonicMicroseconds();
// Microseconds to wait, at most longest, until more than period nanoseconds have passed since
// a MonotonicTicks reading; 0 once they have. Loops that run work when its period has passed
// wait this long, so the work starts when it is due rather than a wait slice later.
std::int64_t MicrosecondsUntilPassed(std::int64_t since, std::int64_t period, std::int64_t longest);

// UTC calendar fields of a FILETIME count; nullopt for a negative count.
std::optional<SystemTime> FileTimeToSystemTime(FileTime time);
// The FILETIME count of UTC calendar fields (dayOfWeek is ignored); nullopt when a field is
// out of range (month 1..12, a day the month has, hour 0..23, minute and second 0..59,
// milliseconds 0..999, year 1601..30827).
std::optional<FileTime> SystemTimeToFileTime(const SystemTime &time);

// Local calendar fields of a UTC FILETIME count, by the process's time zone rules.
std::optional<SystemTime> FileTimeToLocalTime(FileTime time);
// The UTC FILETIME count of local calendar fields; nullopt as SystemTimeToFileTime.
std::optional<FileTime> LocalTimeToFileTime(const SystemTime &time);

// The current time as UTC and as local calendar fields (GetSystemTime, GetLocalTime).
SystemTime CurrentSystemTime();
SystemTime CurrentLocalTime();

} // namespace qm
