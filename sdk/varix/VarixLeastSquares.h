#pragma once
// Linear least squares without the normal matrix: Householder QR of the design with column
// pivoting, then two steps of refinement of the augmented system r + X c = y, Xt r = 0 with its
// residuals summed in extended precision (which takes the error from the square of the
// condition number, for large residuals, down to the condition number). Each design column is
// first scaled by a power of two to a largest element near 1, which is exact and keeps a
// column's units from deciding which columns count as independent. Forming Xt X would square
// the condition number: even its factorised inverse leaves a quintic in x = 0 ... 20 about 6
// digits of its coefficients, and a degree-10 polynomial none.
#include "sdk/varix/Varix.h"

#include <memory>

enum class LeastSquaresStatus {
  Solved,
  // y's rows are not the design's rows (the test of the matrix product Xt y).
  Mismatch,
  // Some column lies within rounding of the span of the others (or there are fewer rows than
  // columns): the coefficients would be noise.
  RankDeficient,
};

struct LeastSquaresSolution {
  LeastSquaresStatus status = LeastSquaresStatus::Solved;
  // [p, q] double, for q columns of y ([n] is one column); null unless solved.
  std::unique_ptr<Varix> coefficients;
};

// The c minimising |X c - y| column by column, for a design X of [n, p] and y of [n] or
// [n, q]. A pivot of R counts as zero when it is at most LeastSquaresRankTolerance(n, p) times
// the first (largest) one.
LeastSquaresSolution SolveLeastSquares(const Varix &design, const Varix &y);

// max(n, p) units of double rounding: the size, relative to the largest, below which a
// scaled column's remaining part is indistinguishable from rounding.
double LeastSquaresRankTolerance(int rows, int columns);
