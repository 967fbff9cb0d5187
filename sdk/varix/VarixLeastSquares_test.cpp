#include "sdk/varix/VarixLeastSquares.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

using qm::test::VarixTest;
using Sizes = std::vector<int>;

// A design of n rows whose columns have sizes far apart (1e-150 to 1e250, whose squares would
// overflow), so the factorisation both rescales and reorders them, and y = design * coefficients
// for each column of coefficients (p x q, row-major).
struct Problem {
  std::unique_ptr<Varix> design, y;
};

Problem MakeProblem(int n, const std::vector<double> &scales, const std::vector<double> &c, int q) {
  const int p = static_cast<int>(scales.size());
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Problem problem{std::make_unique<Varix>(), std::make_unique<Varix>()};
  problem.design->Create(2, {n, p});
  problem.y->Create(2, q == 1 ? Sizes{n} : Sizes{n, q});
  for (int r = 0; r < n; ++r) {
    std::vector<long double> sums(q, 0.0L);
    for (int j = 0; j < p; ++j) {
      const double v = uniform(random) * scales[j];
      problem.design->Set_flat(v, r * p + j);
      for (int k = 0; k < q; ++k)
        sums[k] += static_cast<long double>(v) * c[j * q + k];
    }
    for (int k = 0; k < q; ++k)
      problem.y->Set_flat(static_cast<double>(sums[k]), r * q + k);
  }
  return problem;
}

TEST_F(VarixTest, LeastSquaresRecoversCoefficientsInDesignOrder) {
  const std::vector<double> scales = {1e-150, 1, 1e250, 3e7};
  // Two right-hand sides, solved together, each as if alone.
  // Every term contributes about as much to y, so each coefficient is determined.
  const std::vector<double> c = {2e150, -1e150, 0.5, 4, -3e-250, 7e-250, 1.25e-7, -8e-8};
  const Problem both = MakeProblem(30, scales, c, 2);
  const LeastSquaresSolution solution = SolveLeastSquares(*both.design, *both.y);
  ASSERT_EQ(solution.status, LeastSquaresStatus::Solved);
  ASSERT_EQ(solution.coefficients->GetShape(), (Sizes{4, 2}));
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(solution.coefficients->Get_flat(i), c[i], 1e-13 * std::fabs(c[i])) << i;
  const Problem first = MakeProblem(30, scales, {c[0], c[2], c[4], c[6]}, 1);
  const LeastSquaresSolution alone = SolveLeastSquares(*first.design, *first.y);
  ASSERT_EQ(alone.status, LeastSquaresStatus::Solved);
  EXPECT_EQ(alone.coefficients->GetShape(), (Sizes{4, 1}));
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(alone.coefficients->Get_flat(j), solution.coefficients->Get_flat(j * 2)) << j;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, LeastSquaresFitsAnInconsistentSystem) {
  // y = 1 + 2x with residuals +1, -1, -1, +1 orthogonal to both columns.
  const auto design = Make(2, {4, 2}, {1, 0, 1, 1, 1, 2, 1, 3});
  const auto y = Make(0, {4}, {2, 2, 4, 8});
  const LeastSquaresSolution solution = SolveLeastSquares(*design, *y);
  ASSERT_EQ(solution.status, LeastSquaresStatus::Solved);
  EXPECT_NEAR(solution.coefficients->Get_flat(0), 1, 1e-14);
  EXPECT_NEAR(solution.coefficients->Get_flat(1), 2, 1e-14);
}

TEST_F(VarixTest, LeastSquaresRefusesWhatItCannotSolve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double rounding = std::numeric_limits<double>::epsilon();
  struct Case {
    std::unique_ptr<Varix> design, y;
    LeastSquaresStatus status;
  };
  Case cases[] = {
      // Column 2 is twice column 1.
      {Make(2, {3, 3}, {1, 1, 2, 1, 2, 4, 1, 3, 6}), Make(2, {3}, {1, 2, 3}),
       LeastSquaresStatus::RankDeficient},
      // Column 1 differs from column 0 by a quarter of a rounding unit: equal once stored.
      {Make(2, {3, 2}, {1, 1 + rounding / 4, 2, 2 + rounding / 2, 3, 3}), Make(2, {3}, {1, 2, 3}),
       LeastSquaresStatus::RankDeficient},
      {Make(2, {2, 3}, {1, 2, 3, 1, 5, 7}), Make(2, {2}, {1, 2}),
       LeastSquaresStatus::RankDeficient},
      {Make(2, {3, 2}, {0, 0, 0, 0, 0, 0}), Make(2, {3}, {1, 2, 3}),
       LeastSquaresStatus::RankDeficient},
      // A part of one column only a thousand rounding units off the other is still solvable.
      {Make(2, {3, 2}, {1, 1, 1, 1 + 1000 * rounding, 1, 1}), Make(2, {3}, {1, 2, 3}),
       LeastSquaresStatus::Solved},
      {Make(2, {3, 2}, {1, 1, 1, 2, 1, 3}), Make(2, {2}, {1, 2}), LeastSquaresStatus::Mismatch},
      {Make(2, {3, 2}, {1, 1, 1, 2, 1, 3}), Make(2, {1, 3}, {1, 2, 3}),
       LeastSquaresStatus::Mismatch},
      {Make(2, {3, 2}, {1, 1, 1, 2, 1, 3}), Make(2, {3, 1, 1}, {1, 2, 3}),
       LeastSquaresStatus::Mismatch},
      // NaN data is no rank verdict: it goes through to NaN coefficients.
      {Make(2, {3, 2}, {1, nan, 1, 2, 1, 3}), Make(2, {3}, {1, 2, 3}), LeastSquaresStatus::Solved},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const LeastSquaresSolution solution = SolveLeastSquares(*cases[i].design, *cases[i].y);
    EXPECT_EQ(solution.status, cases[i].status) << i;
    EXPECT_EQ(solution.coefficients != nullptr, cases[i].status == LeastSquaresStatus::Solved) << i;
  }
  const LeastSquaresSolution withNan = SolveLeastSquares(*cases[8].design, *cases[8].y);
  EXPECT_TRUE(std::isnan(withNan.coefficients->Get_flat(1)));
  EXPECT_TRUE(Reports().empty());
}

} // namespace
