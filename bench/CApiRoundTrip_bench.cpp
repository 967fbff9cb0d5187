// One synchronous export round trip through the project's worker (qmrGetSvgPageClass of a
// page of the project), beside its anchor: a bare ping-pong between two threads over qm::Event.
#include "AnchorRatio.h"

#include "platform/Sync.h"
#include "sdk/project/QmrApi.h"

#include <atomic>
#include <thread>

namespace {

constexpr int kCalls = 1000;

// A second thread that answers each ping with a pong.
class PingPong {
public:
  PingPong()
      : m_thread([this] {
          for (;;) {
            m_ping.Wait();
            if (m_stop.load())
              return;
            m_pong.Set();
          }
        }) {}
  ~PingPong() {
    m_stop.store(true);
    m_ping.Set();
    m_thread.join();
  }
  void RoundTrip() {
    m_ping.Set();
    m_pong.Wait();
  }

private:
  qm::Event m_ping{false};
  qm::Event m_pong{false};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

void BM_SyncExportRoundTrip(benchmark::State &state) {
  CQMRProject *project = qmrCreateProject(nullptr);
  if (qmrNewSvgPageFile(u"picture\\Main.svg") == nullptr ||
      qmrGetSvgPageClass(u"picture\\Main.svg") == nullptr)
    state.SkipWithError("the page was not made");
  PingPong pingPong;
  RunAgainstAnchor(
      state, "ratio_to_ping_pong",
      [] {
        for (int i = 0; i < kCalls; ++i)
          benchmark::DoNotOptimize(qmrGetSvgPageClass(u"picture\\Main.svg"));
      },
      [&pingPong] {
        for (int i = 0; i < kCalls; ++i)
          pingPong.RoundTrip();
      });
  qmrDestoryProject(project);
}
BENCHMARK(BM_SyncExportRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
