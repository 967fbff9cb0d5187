#pragma once
// What a project tells the host's debug-message callback, recorded process-wide so that it
// outlives the project (a test that destroys the project still reads what the teardown said).
#include "platform/String.h"
#include "platform/Utf.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qm::test {

class HeardMessages {
public:
  // The callback to hand to CQMRProject::SetCallBackDebugMessage.
  static void Hear(const char16_t *message, const char16_t * /*extra*/) {
    HeardMessages &heard = Get();
    std::lock_guard lock(heard.m_mutex);
    heard.m_messages.push_back(qm::ToUtf8(CString(message)));
    heard.m_changed.notify_all();
  }
  static void Clear() {
    HeardMessages &heard = Get();
    std::lock_guard lock(heard.m_mutex);
    heard.m_messages.clear();
  }
  // Waits until a message that begins with prefix was heard; false after the bound.
  static bool Await(const std::string &prefix,
                    std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    HeardMessages &heard = Get();
    std::unique_lock lock(heard.m_mutex);
    return heard.m_changed.wait_for(lock, bound, [&] {
      for (const std::string &message : heard.m_messages)
        if (message.rfind(prefix, 0) == 0)
          return true;
      return false;
    });
  }
  static std::vector<std::string> Messages() {
    HeardMessages &heard = Get();
    std::lock_guard lock(heard.m_mutex);
    return heard.m_messages;
  }

private:
  static HeardMessages &Get() {
    static HeardMessages heard;
    return heard;
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_messages;
};

} // namespace qm::test
