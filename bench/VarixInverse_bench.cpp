// The array library's inverse and determinant against Eigen's own calls on the same numbers:
// Inverse of a 200 x 200 matrix against MatrixXd::inverse, and both at the largest orders they
// accept (which these times set) against inverse and determinant. The library's calls also
// scale, estimate the condition and build the result value. The counter "ratio" is the
// library's time over Eigen's.
#include "bench/AnchorRatio.h"
#include "sdk/varix/VarixMatrix.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// A random n x n double matrix (elements uniform in [-1, 1], well-conditioned) and its copy as
// Eigen's matrix.
struct Operands {
  explicit Operands(int n) : value(std::make_unique<Varix>()), matrix(n, n) {
    value->Create(2, {n, n});
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        matrix(i, j) = uniform(random);
        value->Set_flat(matrix(i, j), i * n + j);
      }
  }
  std::unique_ptr<Varix> value;
  Eigen::MatrixXd matrix;
};

void BM_Inverse(benchmark::State &state) {
  const Operands operands(static_cast<int>(state.range(0)));
  RunAgainstAnchor(
      state, "ratio", [&] { benchmark::DoNotOptimize(VarixInverse(*operands.value)); },
      [&] {
        const Eigen::MatrixXd inverse = operands.matrix.inverse();
        benchmark::DoNotOptimize(inverse.data());
      });
}
BENCHMARK(BM_Inverse)->Arg(200)->Arg(kMaxInverseOrder)->Unit(benchmark::kMillisecond);

void BM_Det(benchmark::State &state) {
  const Operands operands(static_cast<int>(state.range(0)));
  RunAgainstAnchor(
      state, "ratio", [&] { benchmark::DoNotOptimize(VarixDet(*operands.value)); },
      [&] { benchmark::DoNotOptimize(operands.matrix.determinant()); });
}
BENCHMARK(BM_Det)->Arg(200)->Arg(kMaxDeterminantOrder)->Unit(benchmark::kMillisecond);

} // namespace
