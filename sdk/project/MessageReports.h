#pragma once
// The project's message reports: the most recent reports kept for reading back, the host's
// debug-message callback that hears each one, and the runtime debug window that shows them
// while it is shown. Safe on any thread.
#include "platform/String.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class IDlgRuntimeDebug;

class MessageReports {
public:
  // A message as it was reported.
  struct Report {
    CString message;
    CString object;
  };
  // The most recent reports kept for reading back; older ones are dropped.
  static constexpr std::size_t kKept = 10000;
  // The host's debug-message callback: (message, extra text).
  using DebugMessageFn = void (*)(const char16_t *message, const char16_t *extra);

  MessageReports();
  MessageReports(const MessageReports &) = delete;
  MessageReports &operator=(const MessageReports &) = delete;
  ~MessageReports();

  // Keeps the report, hands it to the host's callback and queues the message to the runtime
  // debug window.
  void Add(const CString &message, const CString &object);
  // The reports kept, oldest first.
  std::vector<Report> Get() const;
  void SetCallback(DebugMessageFn callback) { m_callback.store(callback); }
  // Queues the message to the runtime debug window while it is shown; else drops it.
  void AppendDebugText(const CString &message);
  // Shows the runtime debug window (made by the window factory the first time) or hides it.
  void ShowDebugWindow(bool show);

private:
  mutable std::mutex m_mutex;
  std::deque<Report> m_reports;
  std::atomic<DebugMessageFn> m_callback{nullptr};
  std::unique_ptr<IDlgRuntimeDebug> m_debugWindow;
};
