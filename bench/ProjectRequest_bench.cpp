// Post-to-completion latency of a synchronous barrier request (121) through the project's
// worker thread, beside its anchor: a bare condition-variable round trip between two threads,
// benchmarked on its own and carried as the request's ratio counter. A second benchmark
// samples the worker's runtime tick intervals against update periods of 33, 10 and 100 ms.
#include "bench/TickIntervals.h"
#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A second thread that answers every call at once: the floor of any cross-thread hand-off.
class Echo {
public:
  Echo()
      : m_thread([this] {
          std::unique_lock lock(m_mutex);
          for (;;) {
            m_changed.wait(lock, [this] { return m_asked != m_answered || m_stop; });
            if (m_stop)
              return;
            m_answered = m_asked;
            m_changed.notify_all();
          }
        }) {}
  ~Echo() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  void RoundTrip() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t call = ++m_asked;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_answered == call; });
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::uint64_t m_asked = 0;
  std::uint64_t m_answered = 0;
  bool m_stop = false;
  std::thread m_thread;
};

double EchoNanoseconds() {
  constexpr int kRounds = 20000;
  Echo echo;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i)
    echo.RoundTrip();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kRounds;
}

void BM_ConditionVariableRoundTrip(benchmark::State &state) {
  Echo echo;
  for (auto _ : state)
    echo.RoundTrip();
}
BENCHMARK(BM_ConditionVariableRoundTrip);

void BM_SynchronousBarrierRequest(benchmark::State &state) {
  CQMRProject project(nullptr, true);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const CQMRProject::RequestOutcome outcome =
        project.SendRequest(kRequestBarrier, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(outcome.state);
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double perRequest = elapsed.count() / double(state.iterations());
  state.counters["ratio_to_cv_round_trip"] = perRequest / EchoNanoseconds();
  state.counters["goal"] = 1.5;
}
BENCHMARK(BM_SynchronousBarrierRequest);

// Watches the tick count for two seconds per iteration at the update period the argument sets
// through the C API.
void BM_RuntimeTickInterval(benchmark::State &state) {
  const int period = static_cast<int>(state.range(0));
  std::vector<double> intervals;
  for (auto _ : state) {
    CQMRProject project(nullptr, true);
    SetActiveProject(&project);
    qmrSetHMIScriptUpdateTime(period);
    project.SetRuntimeFlag(true);
    SampleIntervals([&] { return project.GetTickCount(); }, std::chrono::seconds(2), intervals);
    SetActiveProject(nullptr);
  }
  ReportIntervals(state, intervals, period);
}
BENCHMARK(BM_RuntimeTickInterval)
    ->Arg(33)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
