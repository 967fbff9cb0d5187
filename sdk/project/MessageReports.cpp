/*
 * Stores each report under the mutex, then passes it to the host's callback and to the debug
 * window, which have no part in what is kept.
 */
#include "sdk/project/MessageReports.h"

#include "sdk/project/ViewWindows.h"

MessageReports::MessageReports() = default;

MessageReports::~MessageReports() = default;

void MessageReports::Add(const CString &message, const CString &object) {
  {
    std::lock_guard lock(m_mutex);
    if (m_reports.size() == kKept)
      m_reports.pop_front();
    m_reports.push_back({message, object});
  }
  // Runs with the mutex released, since it is not recursive and a callback may call back into this
  // object. One load keeps the tested pointer the called one if SetCallback intervenes.
  if (DebugMessageFn callback = m_callback.load())
    callback(message, object);
  AppendDebugText(message);
}

std::vector<MessageReports::Report> MessageReports::Get() const {
  std::lock_guard lock(m_mutex);
  return {m_reports.begin(), m_reports.end()};
}

void MessageReports::AppendDebugText(const CString &message) {
  std::lock_guard lock(m_mutex);
  if (m_debugWindow != nullptr && m_debugWindow->GetShown())
    m_debugWindow->QueueText(message);
}

void MessageReports::ShowDebugWindow(bool show) {
  std::lock_guard lock(m_mutex);
  // Without a factory the pointer stays null, so a later show tries again.
  if (show && m_debugWindow == nullptr)
    if (IViewWindowFactory *factory = GetViewWindowFactory())
      m_debugWindow = factory->CreateRuntimeDebug();
  if (m_debugWindow != nullptr)
    m_debugWindow->Show(show);
}
