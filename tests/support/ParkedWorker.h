#pragma once
// Holds a project's worker parked in a rendezvous (code 41) until released, so that later
// posts stay queued.
#include "platform/Sync.h"
#include "sdk/project/QMRProject.h"

#include <thread>

namespace qm::test {

class ParkedWorker {
public:
  explicit ParkedWorker(CQMRProject &project)
      : m_thread([this, &project] {
          project.Rendezvous(kRequestCreateView, [this] {
            m_parked.Set();
            m_release.Wait();
          });
        }) {
    m_parked.Wait();
  }
  ~ParkedWorker() { Release(); }
  void Release() {
    m_release.Set();
    if (m_thread.joinable())
      m_thread.join();
  }

private:
  qm::Event m_parked{true};
  qm::Event m_release{true};
  std::thread m_thread;
};

} // namespace qm::test
