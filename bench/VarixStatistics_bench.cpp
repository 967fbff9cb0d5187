// Statistics of the array library beside plain peers in this program: Sort of 10^3 to 10^6
// doubles (the script function, and its insertion-order kernel alone) against std::sort of
// the same array, Linest of 10^5 observations of 5 variables against a plain accumulation of
// the normal matrix and vector, and TInv over 10^5 probabilities against one Student t
// probability per element (the bisection takes about 41 of them), with the cost per call.
#include "AnchorRatio.h"

#include "sdk/varix/VarixDistributions.h"
#include "sdk/varix/VarixKernels.h"
#include "sdk/varix/VarixOrder.h"
#include "sdk/varix/VarixRegression.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<double> RandomValues(int n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(-1e6, 1e6);
  std::vector<double> values(static_cast<std::size_t>(n));
  for (double &v : values)
    v = uniform(random);
  return values;
}

std::unique_ptr<Varix> ValueOf(const std::vector<double> &values, std::vector<int> shape) {
  auto v = std::make_unique<Varix>();
  v->Create(2, std::move(shape));
  std::copy(values.begin(), values.end(), static_cast<double *>(v->GetData()));
  return v;
}

void SortAnchor(const std::vector<double> &values) {
  std::vector<double> copy = values;
  std::sort(copy.begin(), copy.end());
  benchmark::DoNotOptimize(copy.data());
}

void BM_Sort(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> values = RandomValues(n, 7);
  const auto x = ValueOf(values, {n});
  RunAgainstAnchor(
      state, "ratio_to_std_sort", [&] { benchmark::DoNotOptimize(VarixSort(*x, nullptr)); },
      [&] { SortAnchor(values); });
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_Sort)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_InsertionSorted(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> values = RandomValues(n, 7);
  RunAgainstAnchor(
      state, "ratio_to_std_sort", [&] { benchmark::DoNotOptimize(InsertionSorted(values).data()); },
      [&] { SortAnchor(values); });
}
BENCHMARK(BM_InsertionSorted)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

void BM_LinestMultiple(benchmark::State &state) {
  constexpr int kRows = 100000, kColumns = 5;
  const std::vector<double> xs = RandomValues(kRows * kColumns, 11);
  std::vector<double> ys(kRows);
  for (int r = 0; r < kRows; ++r) {
    double y = 3;
    for (int c = 0; c < kColumns; ++c)
      y += (c + 1) * xs[r * kColumns + c];
    ys[r] = y;
  }
  const auto x = ValueOf(xs, {kRows, kColumns});
  const auto y = ValueOf(ys, {kRows});
  const CString mode = u"Multiple";
  RunAgainstAnchor(
      state, "ratio_to_normal_sums", [&] { benchmark::DoNotOptimize(VarixLinest(*x, *y, mode)); },
      [&] {
        // X'X and X'y of the intercept design, accumulated directly.
        double xtx[6][6] = {}, xty[6] = {};
        for (int r = 0; r < kRows; ++r) {
          double row[6] = {1};
          for (int c = 0; c < kColumns; ++c)
            row[c + 1] = xs[r * kColumns + c];
          for (int i = 0; i < 6; ++i) {
            xty[i] += row[i] * ys[r];
            for (int j = 0; j < 6; ++j)
              xtx[i][j] += row[i] * row[j];
          }
        }
        benchmark::DoNotOptimize(xtx);
        benchmark::DoNotOptimize(xty);
      });
}
BENCHMARK(BM_LinestMultiple)->Unit(benchmark::kMillisecond);

void BM_TInv(benchmark::State &state) {
  constexpr int kCount = 100000;
  std::vector<double> p(kCount);
  for (int i = 0; i < kCount; ++i)
    p[i] = (i + 0.5) / kCount;
  const auto probabilities = ValueOf(p, {kCount});
  RunAgainstAnchor(
      state, "ratio_to_one_cdf", [&] { benchmark::DoNotOptimize(VarixTInv(*probabilities, 12)); },
      [&] {
        double sum = 0;
        for (int i = 0; i < kCount; ++i)
          sum += StudentTCdf(p[i] * 8 - 4, 12);
        benchmark::DoNotOptimize(sum);
      });
  state.counters["ns_per_call"] = state.counters["ms"] * 1e6 / kCount;
}
BENCHMARK(BM_TInv)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
