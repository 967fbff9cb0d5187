// 1 000 trend series bound to double variables, sampled at 24 Hz for 10 s of simulated project
// time (240 updates each) while a reader thread moves the pending samples into the sample lists
// as the drawing side does. Counters: samples taken per second of wall time, and the longest
// time one sampling append and one move of the reader held the series lock.
#include "sdk/svg/SvgNodePgTrendSeries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kSeries = 1000;
constexpr int kRate = 24;
constexpr int kSeconds = 10;
constexpr double kUnitsPerSecond = 10000000.0;

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration duration) {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
}

void BM_TrendSampling(benchmark::State &state) {
  std::vector<std::unique_ptr<CSvgNodePgTrendSeries>> series;
  std::vector<double> values(kSeries);
  for (int i = 0; i < kSeries; ++i) {
    series.push_back(std::make_unique<CSvgNodePgTrendSeries>());
    series.back()->GetVariableStruct()->type = 2;
    series.back()->GetVariableStruct()->pValue = &values[i];
  }
  double longestAdd = 0;
  double longestMove = 0;
  std::int64_t samples = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto &one : series)
      one->Trendseries_reset();
    state.ResumeTiming();

    std::atomic<bool> done{false};
    double readerLongest = 0;
    std::thread reader([&] {
      while (!done.load(std::memory_order_relaxed)) {
        for (auto &one : series) {
          const Clock::time_point start = Clock::now();
          one->UpdateBufferData();
          readerLongest = std::max(readerLongest, Nanoseconds(Clock::now() - start));
        }
      }
    });
    for (int tick = 0; tick < kRate * kSeconds; ++tick) {
      const double time = tick * kUnitsPerSecond / kRate;
      for (int i = 0; i < kSeries; ++i) {
        values[i] = tick + i;
        const Clock::time_point start = Clock::now();
        series[i]->UpdateInterface(time);
        longestAdd = std::max(longestAdd, Nanoseconds(Clock::now() - start));
      }
      samples += kSeries;
    }
    done = true;
    reader.join();
    longestMove = std::max(longestMove, readerLongest);
  }
  for (auto &one : series)
    one->UpdateBufferData();
  benchmark::DoNotOptimize(series.front()->Get_DataCount());
  state.counters["samples_per_s"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
  state.counters["longest_add_ns"] = longestAdd;
  state.counters["longest_move_ns"] = longestMove;
}

BENCHMARK(BM_TrendSampling)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
