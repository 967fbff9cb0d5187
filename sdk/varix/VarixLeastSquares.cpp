#include "sdk/varix/VarixLeastSquares.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr int kRefinementSteps = 2;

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

// The largest power of two not above the column's largest magnitude, so dividing by it
// changes no digit and leaves elements of at most 2 whose squares cannot overflow; 1 for a zero
// or non-finite column (the rank test or the result shows those).
double PowerOfTwoScale(const double *v, int count) {
  double largest = 0.0;
  for (int i = 0; i < count; ++i)
    largest = std::max(largest, std::fabs(v[i]));
  if (!(largest > 0.0) || !std::isfinite(largest))
    return 1.0;
  int exponent = 0;
  std::frexp(largest, &exponent);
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

// The pivoted Householder factorisation of a scaled design, column-major: R above the
// diagonal (its diagonal apart), the reflection vectors from the diagonal down.
struct Factorisation {
  int n = 0, p = 0;
  std::vector<double> a, diagonal, beta;
  // order[k]: the design column in position k of the factorisation.
  std::vector<int> order;
};

// Factorises f.a in place; false as soon as a pivot is negligible against the first.
bool Factorise(Factorisation &f) {
  const int n = f.n, p = f.p;
  f.diagonal.assign(p, 0.0);
  f.beta.assign(p, 0.0);
  f.order.resize(p);
  std::iota(f.order.begin(), f.order.end(), 0);
  const double tolerance = LeastSquaresRankTolerance(n, p);
  for (int k = 0; k < p; ++k) {
    // The column whose part below row k is largest goes next; norms are recomputed rather
    // than downdated, which costs no more than the reflections and loses nothing to
    // cancellation.
    int best = k;
    double bestNorm = -1.0;
    for (int j = k; j < p; ++j) {
      const double norm = SquaredNorm(&f.a[std::size_t(j) * n + k], n - k);
      if (norm > bestNorm) {
        best = j;
        bestNorm = norm;
      }
    }
    if (best != k) {
      std::swap_ranges(f.a.begin() + std::ptrdiff_t(k) * n, f.a.begin() + std::ptrdiff_t(k + 1) * n,
                       f.a.begin() + std::ptrdiff_t(best) * n);
      std::swap(f.order[k], f.order[best]);
    }
    double *v = &f.a[std::size_t(k) * n + k];
    f.diagonal[k] = MakeReflection(v, n - k, &f.beta[k]);
    // A NaN pivot fails this test and goes on, so non-finite data gives non-finite results as
    // it always has.
    if (std::fabs(f.diagonal[k]) <= tolerance * std::fabs(f.diagonal[0]))
      return false;
    for (int j = k + 1; j < p; ++j)
      ApplyReflection(v, f.beta[k], &f.a[std::size_t(j) * n + k], n - k);
  }
  return true;
}

// Q' v for v of n elements, in place.
void ApplyQTransposed(const Factorisation &f, double *v) {
  for (int k = 0; k < f.p; ++k)
    ApplyReflection(&f.a[std::size_t(k) * f.n + k], f.beta[k], v + k, f.n - k);
}

// Q v for v of n elements, in place.
void ApplyQ(const Factorisation &f, double *v) {
  for (int k = f.p - 1; k >= 0; --k)
    ApplyReflection(&f.a[std::size_t(k) * f.n + k], f.beta[k], v + k, f.n - k);
}

double R(const Factorisation &f, int row, int column) {
  return row == column ? f.diagonal[row] : f.a[std::size_t(column) * f.n + row];
}

// Solves R z = v[0 .. p) in place.
void BackSubstitute(const Factorisation &f, double *v) {
  for (int k = f.p - 1; k >= 0; --k) {
    double sum = v[k];
    for (int j = k + 1; j < f.p; ++j)
      sum -= R(f, k, j) * v[j];
    v[k] = sum / f.diagonal[k];
  }
}

// Solves R' h = v[0 .. p) in place.
void ForwardSubstitute(const Factorisation &f, double *v) {
  for (int k = 0; k < f.p; ++k) {
    double sum = v[k];
    for (int j = 0; j < k; ++j)
      sum -= R(f, j, k) * v[j];
    v[k] = sum / f.diagonal[k];
  }
}

// The least-squares z (in factorisation order) of min |S P z - y| for the scaled design S and
// the pivot permutation P. The first solution loses digits in proportion to the square of the
// design's condition when the residual is large; refinement of the augmented system
// r + S P z = y, (S P)' r = 0, with both of its residuals summed in extended precision, brings
// the error back to the order of the condition itself.
std::vector<double> SolveRefined(const Factorisation &f, const std::vector<double> &s,
                                 const double *y) {
  const int n = f.n, p = f.p;
  const auto column = [&](int k) { return &s[std::size_t(f.order[k]) * n]; };
  std::vector<double> z(y, y + n);
  ApplyQTransposed(f, z.data());
  BackSubstitute(f, z.data());
  z.resize(p);
  std::vector<double> r(n), d(n), h(p);
  for (int i = 0; i < n; ++i) {
    long double sum = y[i];
    for (int k = 0; k < p; ++k)
      sum -= static_cast<long double>(column(k)[i]) * z[k];
    r[i] = static_cast<double>(sum);
  }
  for (int step = 0; step < kRefinementSteps; ++step) {
    // f = y - r - S P z, the residual of the first equation.
    for (int i = 0; i < n; ++i) {
      long double sum = static_cast<long double>(y[i]) - r[i];
      for (int k = 0; k < p; ++k)
        sum -= static_cast<long double>(column(k)[i]) * z[k];
      d[i] = static_cast<double>(sum);
    }
    // g = -(S P)' r, the residual of the second equation.
    for (int k = 0; k < p; ++k) {
      long double sum = 0;
      for (int i = 0; i < n; ++i)
        sum -= static_cast<long double>(column(k)[i]) * r[i];
      h[k] = static_cast<double>(sum);
    }
    ApplyQTransposed(f, d.data());
    ForwardSubstitute(f, h.data());
    // With Q' f = [d1; d2] and R' h = g, the corrections are z's: R^-1 (d1 - h), and r's:
    // Q [h; d2]; the swap leaves d1 - h in h and [h; d2] in d.
    for (int k = 0; k < p; ++k) {
      d[k] -= h[k];
      std::swap(d[k], h[k]);
    }
    BackSubstitute(f, h.data());
    ApplyQ(f, d.data());
    for (int k = 0; k < p; ++k)
      z[k] += h[k];
    for (int i = 0; i < n; ++i)
      r[i] += d[i];
  }
  return z;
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
  std::vector<double> scaled = ColumnMajor(design, n, p);
  std::vector<double> scale(p);
  for (int j = 0; j < p; ++j) {
    double *column = &scaled[std::size_t(j) * n];
    scale[j] = PowerOfTwoScale(column, n);
    for (int i = 0; i < n; ++i)
      column[i] /= scale[j];
  }
  Factorisation f{n, p, scaled, {}, {}, {}};
  if (!Factorise(f)) {
    solution.status = LeastSquaresStatus::RankDeficient;
    return solution;
  }
  const std::vector<double> b = ColumnMajor(y, n, q);
  auto coefficients = std::make_unique<Varix>();
  coefficients->Create(2, {p, q});
  for (int c = 0; c < q; ++c) {
    const std::vector<double> z = SolveRefined(f, scaled, &b[std::size_t(c) * n]);
    for (int k = 0; k < p; ++k)
      coefficients->Set_flat(z[k] / scale[f.order[k]], f.order[k] * q + c);
  }
  solution.coefficients = std::move(coefficients);
  return solution;
}
