#include "sdk/varix/VarixLu.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

using qm::test::VarixTest;
using Sizes = std::vector<int>;

std::unique_ptr<Varix> Square(int type, int n, const std::vector<double> &values) {
  auto v = std::make_unique<Varix>();
  v->Create(type, {n, n});
  for (int i = 0; i < n * n; ++i)
    v->Set_flat(values[i], i);
  return v;
}

std::vector<double> Hilbert(int n) {
  std::vector<double> h(std::size_t(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      h[i * n + j] = 1.0 / (i + j + 1);
  return h;
}

long long Binomial(int n, int k) {
  long long b = 1;
  for (int i = 1; i <= k; ++i)
    b = b * (n - k + i) / i;
  return b;
}

// The exact inverse of the Hilbert matrix of order n: integers, (-1)^(i+j) (i+j-1)
// C(n+i-1, n-j) C(n+j-1, n-i) C(i+j-2, i-1)^2 for 1-based i and j.
std::vector<double> ExactHilbertInverse(int n) {
  std::vector<double> inverse(std::size_t(n) * n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const long long c = Binomial(i + j - 2, i - 1);
      const long long v =
          (i + j - 1) * Binomial(n + i - 1, n - j) * Binomial(n + j - 1, n - i) * c * c;
      inverse[(i - 1) * n + (j - 1)] = (i + j) % 2 == 0 ? double(v) : -double(v);
    }
  return inverse;
}

// The largest column sum of magnitudes.
double OneNorm(const std::vector<double> &a, int n) {
  double norm = 0;
  for (int j = 0; j < n; ++j) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
      sum += std::fabs(a[i * n + j]);
    norm = std::max(norm, sum);
  }
  return norm;
}

// The determinant of an integer matrix by fraction-free elimination (Bareiss), exact while the
// minors fit in 64 bits.
long long ExactDeterminant(std::vector<long long> a, int n) {
  long long sign = 1, previous = 1;
  for (int k = 0; k + 1 < n; ++k) {
    if (a[k * n + k] == 0) {
      int swap = k + 1;
      while (swap < n && a[swap * n + k] == 0)
        ++swap;
      if (swap == n)
        return 0;
      for (int j = 0; j < n; ++j)
        std::swap(a[k * n + j], a[swap * n + j]);
      sign = -sign;
    }
    for (int i = k + 1; i < n; ++i)
      for (int j = k + 1; j < n; ++j)
        a[i * n + j] = (a[i * n + j] * a[k * n + k] - a[i * n + k] * a[k * n + j]) / previous;
    previous = a[k * n + k];
  }
  return sign * a[(n - 1) * n + (n - 1)];
}

TEST_F(VarixTest, HilbertInverseHoldsTheDigitsItsConditionAllows) {
  const int n = 8;
  const MatrixInverse result = InvertMatrix(*Square(2, n, Hilbert(n)));
  ASSERT_EQ(result.status, InverseStatus::Inverted);
  ASSERT_EQ(result.inverse->GetShape(), (Sizes{n, n}));
  const std::vector<double> exact = ExactHilbertInverse(n);
  std::vector<double> error(exact.size());
  for (std::size_t i = 0; i < exact.size(); ++i)
    error[i] = result.inverse->Get_flat(int(i)) - exact[i];
  // The stored Hilbert matrix is itself rounded: the digits its condition allows are those of
  // condition * epsilon (the inverse holds about 7 of the 5.5 that promises).
  const double condition = OneNorm(Hilbert(n), n) * OneNorm(exact, n);
  EXPECT_GT(condition, 3e10);
  const double relative = OneNorm(error, n) / OneNorm(exact, n);
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", relative);
  RecordProperty("relative_error", text);
  EXPECT_LE(relative, condition * std::numeric_limits<double>::epsilon());
  // The estimate is within a factor of a few of the scaled matrix's reciprocal condition.
  EXPECT_GT(result.reciprocalCondition, 1e-12);
  EXPECT_LT(result.reciprocalCondition, 1e-9);
}

TEST_F(VarixTest, InverseRefusesSingularAndIllConditionedMatrices) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::unique_ptr<Varix> matrix;
    InverseStatus status;
  };
  Case cases[] = {
      {Square(2, 2, {1, 2, 2, 4}), InverseStatus::Singular},
      {Square(2, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6}), InverseStatus::Singular},
      {Square(2, 0, {}), InverseStatus::Singular},
      {Square(2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}), InverseStatus::Singular},
      // The decimals of a singular matrix, rounded when stored: a pivot of a rounding unit.
      {Square(2, 3, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}), InverseStatus::IllConditioned},
      {Square(2, 14, Hilbert(14)), InverseStatus::IllConditioned},
      {Square(2, 12, Hilbert(12)), InverseStatus::IllConditioned},
      {Square(2, 10, Hilbert(10)), InverseStatus::Inverted},
      // Float elements carry 7 digits: the Hilbert matrix of order 6 (condition 3e7) has none
      // left to invert, while its double copy has 8.
      {Square(1, 6, Hilbert(6)), InverseStatus::IllConditioned},
      {Square(2, 6, Hilbert(6)), InverseStatus::Inverted},
      {Square(1, 4, Hilbert(4)), InverseStatus::Inverted},
      // Rows of very different units are no ill-conditioning.
      {Square(2, 3, {1e-200, 2e-200, 0, 3e150, 1e150, 2e150, 0, 5, 7}), InverseStatus::Inverted},
      {Square(0, 2, {4, 7, 2, 6}), InverseStatus::Inverted},
      // NaN data is no verdict: it goes through to NaN elements.
      {Square(2, 2, {nan, 1, 1, 1}), InverseStatus::Inverted},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const MatrixInverse result = InvertMatrix(*cases[i].matrix);
    EXPECT_EQ(result.status, cases[i].status) << i;
    EXPECT_EQ(result.inverse != nullptr, cases[i].status == InverseStatus::Inverted) << i;
  }
  const MatrixInverse units = InvertMatrix(*cases[11].matrix);
  // Row 0 times column 0 of the inverse is 1.
  double product = 0;
  for (int k = 0; k < 3; ++k)
    product += cases[11].matrix->Get_flat(k) * units.inverse->Get_flat(k * 3);
  EXPECT_NEAR(product, 1, 1e-14);
  EXPECT_TRUE(std::isnan(InvertMatrix(*cases[13].matrix).inverse->Get_flat(0)));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, DeterminantMatchesExactIntegerDeterminants) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> uniform(-9, 9);
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<long long> values(std::size_t(n) * n);
      for (long long &x : values)
        x = uniform(random);
      const long long exact = ExactDeterminant(values, n);
      const std::vector<double> doubles(values.begin(), values.end());
      const double det = FactorisedDeterminant(*Square(2, n, doubles));
      EXPECT_NEAR(det, double(exact), 1e-12 * std::max(1.0, std::fabs(double(exact))))
          << "order " << n;
      EXPECT_EQ(FactorisedDeterminant(*Square(0, n, doubles)), det) << "order " << n;
    }
  }
}

TEST_F(VarixTest, FactorisedDeterminantCases) {
  struct Case {
    std::unique_ptr<Varix> matrix;
    double determinant;
  };
  Case cases[] = {
      {Square(2, 1, {5}), 5},
      {Square(2, 0, {}), 0},
      {Square(2, 2, {1, 2, 2, 4}), 0},
      // A partial product would overflow: 1e200 * 1e200 before * 1e-300.
      {Square(2, 3, {1e200, 0, 0, 0, 1e200, 0, 0, 0, 1e-300}), 1e100},
      // A subnormal row: its scale is a subnormal power of two.
      {Square(2, 2, {1e-310, 0, 0, 1e300}), 1e-310 * 1e300},
      {Square(2, 2, {0, 1, 1, 0}), -1},
      {Square(3, 2, {1, 1, 0, 1}), 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_DOUBLE_EQ(FactorisedDeterminant(*cases[i].matrix), cases[i].determinant) << i;
  EXPECT_FALSE(std::signbit(FactorisedDeterminant(*cases[2].matrix)));
}

} // namespace
