#pragma once
// Matrix functions over the last two dimensions of a value (rows, then columns; leading
// dimensions index pages). Determinants are the cofactor expansion along the first row, each
// minor's determinant computed once (memoized over the set of its columns), so results equal
// the plain recursive expansion bit for bit at a cost of n * 2^n instead of n!. Every result is
// double.
#include "sdk/varix/Varix.h"

#include <memory>

// The largest orders Det and Inverse accept; larger ones are refused with a report (the memo
// holds 2^n doubles, and Inverse expands n^2 minors). Set from bench/Varix_bench: at these
// orders one call costs about a millisecond of the worker's 33 ms tick (Det 16: 1.3 ms,
// Inverse 12: 0.9 ms), while Det 20 and Inverse 16 take most of a tick (28 and 23 ms).
inline constexpr int kMaxDeterminantOrder = 16;
inline constexpr int kMaxInverseOrder = 12;

// The first-row cofactor expansion of a square matrix (the value's last two dimensions); 0 for
// an order below 1, the element for one element, NaN above kMaxDeterminantOrder.
double LaplaceDeterminant(const Varix &a);
// Element (i, j): (-1)^(i+j) times the determinant of the minor without row i and column j; a
// 1x1 matrix gives [[1]]; an empty value above kMaxInverseOrder.
std::unique_ptr<Varix> CofactorMatrix(const Varix &a);
// The page-wise transpose; [n] reads as [n, 1]. A value without dimensions gives an empty value.
std::unique_ptr<Varix> TransposeLastTwo(const Varix &a);
// Every element times s; an empty value for a value without element type.
std::unique_ptr<Varix> ScaleElements(const Varix &a, double s);
// The transposed cofactor matrix times 1 / determinant, without a zero test; an empty value
// above kMaxInverseOrder.
std::unique_ptr<Varix> InverseByAdjugate(const Varix &a);
// A * B ([n] reads as [n, 1]), summing each element over k in ascending order. On a mismatch
// of the inner dimensions (or of the pages) it reports "error : MatMul Varix1 col num and
// Varix2 row num must be same." and returns an empty value.
std::unique_ptr<Varix> MatrixProduct(const Varix &a, const Varix &b);
// The page-by-page product of values of three or more dimensions with equal leading sizes.
std::unique_ptr<Varix> BatchMatrixProduct(const Varix &a, const Varix &b);

// The script functions: null for unusable arguments (silently, as scripts expect), with a
// report for an order above the limits, a zero determinant (Inverse) or a dimension mismatch
// (MatMul).
std::unique_ptr<Varix> VarixDet(const Varix &a);
std::unique_ptr<Varix> VarixTranspose(const Varix &a);
std::unique_ptr<Varix> VarixInverse(const Varix &a);
std::unique_ptr<Varix> VarixMatMul(const Varix &a, const Varix &b);
