#pragma once
// Square matrices through Eigen's LU factorisation with partial pivoting. Rows and then columns
// are first divided by powers of two to a largest element in [1, 2): the scaling changes no
// digit, and it keeps the units of a row or a column (the entries of a normal matrix Xt X span
// many magnitudes) from passing for ill-conditioning. The inverse is refused when a pivot is
// exactly zero, or when the estimate of the scaled matrix's reciprocal condition number in the
// 1-norm is below the precision of the element type: its elements would carry no correct digit.
#include "sdk/varix/Varix.h"

#include <memory>

enum class InverseStatus {
  Inverted,
  // A pivot is exactly zero (so is the determinant), or the order is 0.
  Singular,
  // The matrix lies within the rounding of its element type of a singular one.
  IllConditioned,
};

struct MatrixInverse {
  InverseStatus status = InverseStatus::Inverted;
  // [n, n] double; null unless inverted.
  std::unique_ptr<Varix> inverse;
  // The estimate for the scaled matrix: 0 when singular, NaN for non-finite elements.
  double reciprocalCondition = 0;
};

// The inverse of a two-dimensional square value. Non-finite elements are no verdict on the
// condition: they go through to non-finite elements of the inverse.
MatrixInverse InvertMatrix(const Varix &a);

// The determinant of a two-dimensional square value from the same factorisation: the pivot
// order's sign, the pivots and the scales multiplied as mantissa and exponent, so that no
// partial product overflows or underflows; 0 for order 0.
double FactorisedDeterminant(const Varix &a);

// The relative precision of values of an element type: float's machine epsilon for float
// elements, double's for the others (int and bool elements are exact, and the factorisation
// works in double).
double InverseConditionTolerance(int type);
