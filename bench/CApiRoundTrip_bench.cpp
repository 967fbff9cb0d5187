// One synchronous export round trip through the project's worker (qmrGetSvgPageClass of a
// page of the project, a bounded wait), beside its anchor: a bare ping-pong between two
// threads over qm::Event.
#include <benchmark/benchmark.h>

#include "bench/AnchorRatio.h"
#include "platform/Sync.h"
#include "sdk/quillmar/QmrApi.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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

// A round of exports and a round of the anchor alternate, so that both meet the same load of
// a shared machine, and the ratio is of their medians: a mean would let a few rounds slowed
// by other processes decide it.
void BM_SyncExportRoundTrip(benchmark::State &state) {
  CQMRProject *project = qmrCreateProject(nullptr);
  if (qmrNewSvgPageFile(u"picture\\Main.svg") == nullptr ||
      qmrGetSvgPageClass(u"picture\\Main.svg") == nullptr)
    state.SkipWithError("the page was not made");
  PingPong pingPong;
  const auto exports = [] {
    for (int i = 0; i < kCalls; ++i)
      benchmark::DoNotOptimize(qmrGetSvgPageClass(u"picture\\Main.svg"));
  };
  const auto pingPongs = [&pingPong] {
    for (int i = 0; i < kCalls; ++i)
      pingPong.RoundTrip();
  };
  std::vector<double> ours;
  std::vector<double> anchor;
  for (auto _ : state) {
    const double time = Milliseconds(exports);
    state.SetIterationTime(time / 1000.0);
    ours.push_back(time);
    anchor.push_back(Milliseconds(pingPongs));
  }
  if (!ours.empty()) {
    state.counters["ms"] = Median(ours);
    state.counters["anchor_ms"] = Median(anchor);
    state.counters["ratio_to_ping_pong"] = Median(ours) / Median(anchor);
    state.counters["goal"] = 1.5;
  }
  qmrDestoryProject(project);
}
BENCHMARK(BM_SyncExportRoundTrip)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace
