#pragma once
// Ratios of a benchmark to its anchor, measured in the same program: the anchor's wall time
// per run, the middle of several timed runs, and the heap bytes a piece of work leaves held.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// Wall-clock milliseconds of one run of work.
template <typename Work> double Milliseconds(Work &&work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

// The middle one of some times.
inline double Median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// Wall-clock milliseconds of one run of work: the median of rounds timed runs.
template <typename Work> double MedianMilliseconds(int rounds, Work &&work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    times.push_back(elapsed.count());
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[rounds / 2];
}

// Times the benchmark's loop body in wall-clock milliseconds per iteration and records its
// ratio to the anchor's median run under the counter's name.
template <typename Work, typename Anchor>
void RunAgainstAnchor(benchmark::State &state, const char *counter, Work &&work, Anchor &&anchor) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    work();
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  const double ours = elapsed.count() / static_cast<double>(state.iterations());
  const double floor = MedianMilliseconds(15, anchor);
  state.counters["ms"] = ours;
  state.counters["anchor_ms"] = floor;
  state.counters[counter] = ours / floor;
}

// Heap bytes in use, as the C library counts them.
inline std::size_t HeapBytesInUse() {
  return mallinfo2().uordblks;
}
