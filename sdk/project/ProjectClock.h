#pragma once
// The project clock: the time mode, the elapsed run time that the task scheduler advances and
// the last project time taken, which the time texts show. Safe on any thread.
#include "platform/String.h"
#include "sdk/project/ProjectTimeMode.h"

#include <atomic>
#include <cstdint>

class ProjectClock {
public:
  // The project time in 100 ns units: in system-time mode the UTC system time as a FILETIME
  // count, else the elapsed run time in milliseconds times 10000. Kept as the last time.
  std::uint64_t Now();
  // The last time as "yyyy-mm-dd hh:mm:ss.mmm" in UTC, without taking a new one.
  CString FormatLast() const;
  ProjectTimeMode GetMode() const { return m_mode.load(); }
  void SetMode(ProjectTimeMode mode) { m_mode.store(mode); }
  // Switches to the mode; the elapsed time starts again at zero when it is elapsed time.
  void SwitchMode(ProjectTimeMode mode);
  // The elapsed run time in milliseconds.
  std::uint64_t GetElapsed() const { return m_elapsed.load(); }
  void SetElapsed(std::uint64_t milliseconds) { m_elapsed.store(milliseconds); }

private:
  std::atomic<ProjectTimeMode> m_mode{ProjectTimeMode::Elapsed};
  std::atomic<std::uint64_t> m_elapsed{0};
  std::atomic<std::uint64_t> m_last{0};
};
