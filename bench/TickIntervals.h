#pragma once
// Intervals of a loop that runs work once per period, sampled by watching a count that the
// loop raises (ticks, run time): their median and 99th percentile in milliseconds, reported
// with the period and how far above it each may lie.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// Watches count() for the given time, every 100 us, and appends to intervals the time between
// each change and the one before, per step of the count when steps counts in steps.
template <typename Count>
void SampleIntervals(Count &&count, std::chrono::milliseconds length,
                     std::vector<double> &intervals, double step = 1) {
  auto seen = count();
  auto last = std::chrono::steady_clock::now();
  const auto end = last + length;
  bool first = true;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    const auto now_count = count();
    if (now_count == seen)
      continue;
    const auto now = std::chrono::steady_clock::now();
    if (!first)
      intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count() /
                          (double(now_count - seen) / step));
    first = false;
    seen = now_count;
    last = now;
  }
}

inline void ReportIntervals(benchmark::State &state, std::vector<double> intervals, double period) {
  std::sort(intervals.begin(), intervals.end());
  const auto at = [&](double q) {
    return intervals.empty() ? 0.0 : intervals[std::size_t(q * double(intervals.size() - 1))];
  };
  state.counters["tick_p50_ms"] = at(0.5);
  state.counters["tick_p99_ms"] = at(0.99);
  state.counters["period_ms"] = period;
  state.counters["goal_p50_within_ms"] = 1;
  state.counters["goal_p99_within_ms"] = 3;
}
