/*
 * Chooses the time source by mode and keeps the value in m_last, so that a text formatted later
 * shows the time a caller was given rather than a fresh one.
 */
#include "sdk/project/ProjectClock.h"

#include "platform/Time.h"

std::uint64_t ProjectClock::Now() {
  constexpr auto kUnitsPerMs = static_cast<std::uint64_t>(qm::kFileTimeUnitsPerMillisecond);
  const std::uint64_t now = m_mode.load() == ProjectTimeMode::System
                                ? static_cast<std::uint64_t>(qm::FileTimeNow())
                                : m_elapsed.load() * kUnitsPerMs;
  m_last.store(now);
  return now;
}

CString ProjectClock::FormatLast() const {
  const auto time = qm::FileTimeToSystemTime(static_cast<qm::FileTime>(m_last.load()));
  const qm::SystemTime fields = time.value_or(qm::SystemTime{});
  CString text;
  text.Format(u"%04d-%02d-%02d %02d:%02d:%02d.%03d", fields.year, fields.month, fields.day,
              fields.hour, fields.minute, fields.second, fields.milliseconds);
  return text;
}

void ProjectClock::SwitchMode(ProjectTimeMode mode) {
  m_mode.store(mode);
  // Restarts even when elapsed time was already the mode; a switch to system time keeps the count.
  if (mode == ProjectTimeMode::Elapsed)
    m_elapsed.store(0);
}
