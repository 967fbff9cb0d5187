// Array library kernels beside plain loops over the same numbers, run in this program: the
// matrix product against a plain triple loop (n = 50, 100, 300), and Sum and Mean of 10^6
// doubles against a plain accumulation loop (the inverse and the determinant are timed in
// VarixInverse_bench). Each kernel run carries its ratio to its peer as the counter "ratio".
#include "bench/VarixAnchors.h"
#include "sdk/varix/VarixMatrix.h"
#include "sdk/varix/VarixReduce.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Fills a value by a fixed formula without random numbers, so equal shape and scale give equal
// data in each benchmark. The second term repeats every 7 elements: i = 8 adds 0.01 to sin(8 *
// scale).
std::unique_ptr<Varix> Filled(std::vector<int> shape, double scale) {
  auto v = std::make_unique<Varix>();
  v->Create(2, std::move(shape));
  // The buffer of a value created with type 2 is accessed as doubles throughout these benchmarks.
  auto *data = static_cast<double *>(v->GetData());
  for (int i = 0; i < v->GetCount(); ++i)
    data[i] = std::sin(i * scale) + 0.01 * (i % 7);
  return v;
}

// Doubles the number of calls until one batch lasts over 0.2 s, then returns that batch's average;
// the shorter batches before it act only as warm-up. A call of 30 ms runs in batches of 1, 2, 4
// and 8, and the last, 240 ms, gives 240 / 8 = 30 ms.
template <typename F> double NanosecondsPerCall(F call) {
  int rounds = 1;
  while (true) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
      call();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    // The cap of 2^20 rounds ends the search for calls too short to fill 0.2 s.
    if (elapsed.count() > 2e8 || rounds >= (1 << 20))
      return elapsed.count() / rounds;
    rounds *= 2;
  }
}

// Takes its own clock readings around the benchmark loop to get the kernel's mean time, then
// divides by the peer's. With 2 ms per kernel call and 4 ms per peer call the ratio is 0.5, so
// below 1 the kernel is faster.
template <typename Kernel, typename Peer>
void RunAgainst(benchmark::State &state, Kernel kernel, Peer peer) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    kernel();
  // Read before the peer runs, which keeps the peer's time out of the kernel's.
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["ratio"] = elapsed.count() / double(state.iterations()) / NanosecondsPerCall(peer);
}

void BM_MatMul(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = Filled({n, n}, 0.37);
  const auto b = Filled({n, n}, 0.11);
  // Allocated once, so the peer's time holds no allocation; n is widened before the
  // multiplication.
  std::vector<double> out(std::size_t(n) * n);
  RunAgainst(
      state, [&] { benchmark::DoNotOptimize(MatrixProduct(*a, *b)); },
      [&] {
        benchmark::DoNotOptimize(PlainProduct(static_cast<const double *>(a->GetData()),
                                              static_cast<const double *>(b->GetData()), out.data(),
                                              n));
      });
}
BENCHMARK(BM_MatMul)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// The peer alone: the plain triple loop.
void BM_MatMulPlainLoop(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  // Same shapes and scales as in BM_MatMul, so the two times can be compared directly.
  const auto a = Filled({n, n}, 0.37);
  const auto b = Filled({n, n}, 0.11);
  std::vector<double> out(std::size_t(n) * n);
  for (auto _ : state)
    benchmark::DoNotOptimize(PlainProduct(static_cast<const double *>(a->GetData()),
                                          static_cast<const double *>(b->GetData()), out.data(),
                                          n));
}
BENCHMARK(BM_MatMulPlainLoop)->Arg(50)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// Shared by Sum and Mean; for Mean the peer does one division more after the same accumulation
// loop.
void RunReduction(benchmark::State &state, VarixReduction op) {
  constexpr int kCount = 1000000;
  const auto a = Filled({kCount}, 0.001);
  const auto *data = static_cast<const double *>(a->GetData());
  RunAgainst(
      state, [&] { benchmark::DoNotOptimize(VarixReduce(*a, op, nullptr)); },
      [&] {
        const double sum = PlainSum(data, kCount);
        benchmark::DoNotOptimize(op == VarixReduction::Mean ? sum / kCount : sum);
      });
  // Counts the kernel's elements only, 10^6 per iteration; the peer's calls are not included.
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Sum(benchmark::State &state) {
  RunReduction(state, VarixReduction::Sum);
}
BENCHMARK(BM_Sum)->Unit(benchmark::kMicrosecond);

void BM_Mean(benchmark::State &state) {
  RunReduction(state, VarixReduction::Mean);
}
BENCHMARK(BM_Mean)->Unit(benchmark::kMicrosecond);

// The peer alone: the plain accumulation loop.
void BM_SumPlainLoop(benchmark::State &state) {
  constexpr int kCount = 1000000;
  // The same numbers as in RunReduction, so the item rates are comparable.
  const auto a = Filled({kCount}, 0.001);
  for (auto _ : state)
    benchmark::DoNotOptimize(PlainSum(static_cast<const double *>(a->GetData()), kCount));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SumPlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
