#include "sdk/varix/VarixLeastSquares.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// A column-major copy of a matrix of the given rows and columns, read in row-major order.
std::vector<double> ColumnMajor(const Varix &a, int rows, int columns) {
  std::vector<double> out(std::size_t(rows) * columns);
  VisitVarixElements(a, [&](const auto *data) {
    for (int r = 0; data && r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        out[std::size_t(c) * rows + r] = VarixElementValue(data, r * columns + c);
  });
  return out;
}

double SquaredNorm(const double *v, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i)
    sum += v[i] * v[i];
  return sum;
}

// The power of two nearest below-or-at the norm, so dividing by it changes no digit; 1 for a
// zero or non-finite norm (the rank test or the result shows those).
double PowerOfTwoScale(double norm) {
  if (!(norm > 0.0) || !std::isfinite(norm))
    return 1.0;
  int exponent = 0;
  std::frexp(norm, &exponent);
  return std::ldexp(1.0, exponent - 1);
}

// Turns v[0 .. count) into the Householder vector of the reflection H = I - beta v v' that
// maps the original v to (alpha, 0, ..., 0); returns alpha and sets beta (0 for a zero column).
double MakeReflection(double *v, int count, double *beta) {
  const double norm = std::sqrt(SquaredNorm(v, count));
  *beta = 0.0;
  if (norm == 0.0)
    return 0.0;
  // The sign opposite to v[0] avoids cancellation in v[0] - alpha.
  const double alpha = v[0] > 0 ? -norm : norm;
  v[0] -= alpha;
  *beta = 1.0 / (-alpha * v[0]);
  return alpha;
}

void ApplyReflection(const double *v, double beta, double *x, int count) {
  if (beta == 0.0)
    return;
  double dot = 0.0;
  for (int i = 0; i < count; ++i)
    dot += v[i] * x[i];
  const double f = beta * dot;
  for (int i = 0; i < count; ++i)
    x[i] -= f * v[i];
}

} // namespace

double LeastSquaresRankTolerance(int rows, int columns) {
  return std::max(rows, columns) * std::numeric_limits<double>::epsilon();
}

LeastSquaresSolution SolveLeastSquares(const Varix &design, const Varix &y) {
  LeastSquaresSolution solution;
  const int n = design.GetDimensions() == 2 ? design.Shape()[0] : 0;
  const int p = design.GetDimensions() == 2 ? design.Shape()[1] : 0;
  // y reads as the matrix product reads its second operand: [n] as n x 1.
  const bool matrixY = y.GetDimensions() == 1 || y.GetDimensions() == 2;
  if (n == 0 || p == 0 || !matrixY || y.Shape()[0] != n) {
    solution.status = LeastSquaresStatus::Mismatch;
    return solution;
  }
  const int q = y.GetDimensions() == 2 ? y.Shape()[1] : 1;
  if (n < p) {
    solution.status = LeastSquaresStatus::RankDeficient;
    return solution;
  }
  std::vector<double> a = ColumnMajor(design, n, p);
  std::vector<double> b = ColumnMajor(y, n, q);
  std::vector<double> scale(p);
  for (int j = 0; j < p; ++j) {
    double *column = &a[std::size_t(j) * n];
    scale[j] = PowerOfTwoScale(std::sqrt(SquaredNorm(column, n)));
    for (int i = 0; i < n; ++i)
      column[i] /= scale[j];
  }
  // order[k]: the design column in position k of the factorisation.
  std::vector<int> order(p);
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> diagonal(p);
  const double tolerance = LeastSquaresRankTolerance(n, p);
  for (int k = 0; k < p; ++k) {
    // The column whose part below row k is largest goes next; norms are recomputed rather
    // than downdated, which costs no more than the reflections and loses nothing to
    // cancellation.
    int best = k;
    double bestNorm = -1.0;
    for (int j = k; j < p; ++j) {
      const double norm = SquaredNorm(&a[std::size_t(j) * n + k], n - k);
      if (norm > bestNorm) {
        best = j;
        bestNorm = norm;
      }
    }
    if (best != k) {
      std::swap_ranges(a.begin() + std::ptrdiff_t(k) * n, a.begin() + std::ptrdiff_t(k + 1) * n,
                       a.begin() + std::ptrdiff_t(best) * n);
      std::swap(order[k], order[best]);
    }
    double *v = &a[std::size_t(k) * n + k];
    double beta = 0.0;
    diagonal[k] = MakeReflection(v, n - k, &beta);
    // A NaN pivot fails this test and goes on, so non-finite data gives non-finite results as
    // it always has.
    if (std::fabs(diagonal[k]) <= tolerance * std::fabs(diagonal[0])) {
      solution.status = LeastSquaresStatus::RankDeficient;
      return solution;
    }
    for (int j = k + 1; j < p; ++j)
      ApplyReflection(v, beta, &a[std::size_t(j) * n + k], n - k);
    for (int c = 0; c < q; ++c)
      ApplyReflection(v, beta, &b[std::size_t(c) * n + k], n - k);
  }
  auto coefficients = std::make_unique<Varix>();
  coefficients->Create(2, {p, q});
  for (int c = 0; c < q; ++c) {
    double *z = &b[std::size_t(c) * n];
    for (int k = p - 1; k >= 0; --k) {
      double sum = z[k];
      for (int j = k + 1; j < p; ++j)
        sum -= a[std::size_t(j) * n + k] * z[j];
      z[k] = sum / diagonal[k];
    }
    for (int k = 0; k < p; ++k)
      coefficients->Set_flat(z[k] / scale[order[k]], order[k] * q + c);
  }
  solution.coefficients = std::move(coefficients);
  return solution;
}
