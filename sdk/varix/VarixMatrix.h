#pragma once
// Matrix functions over the last two dimensions of a value (rows, then columns; leading
// dimensions index pages). Det and Inverse factorise (VarixLu: LU with partial pivoting of the
// power-of-two scaled matrix); Inverse refuses a matrix whose condition leaves its inverse no
// correct digit. Every result is double.
#include "sdk/varix/Varix.h"

#include <memory>

// The largest orders Det and Inverse accept; larger ones are refused with a report (the work
// grows as n^3). Set from bench/VarixInverse_bench: at these orders one call costs about a
// third of the worker's 33 ms tick (Inverse 256: 12 ms, Det 400: 9 ms).
inline constexpr int kMaxDeterminantOrder = 400;
inline constexpr int kMaxInverseOrder = 256;

// The page-wise transpose; [n] reads as [n, 1]. A value without dimensions gives an empty value.
std::unique_ptr<Varix> TransposeLastTwo(const Varix &a);
// Every element times s; an empty value for a value without element type.
std::unique_ptr<Varix> ScaleElements(const Varix &a, double s);
// A * B ([n] reads as [n, 1]), summing each element over k in ascending order. On a mismatch
// of the inner dimensions (or of the pages) it reports "error : MatMul Varix1 col num and
// Varix2 row num must be same." and returns an empty value.
std::unique_ptr<Varix> MatrixProduct(const Varix &a, const Varix &b);
// The page-by-page product of values of three or more dimensions with equal leading sizes.
std::unique_ptr<Varix> BatchMatrixProduct(const Varix &a, const Varix &b);

// The script functions: null for unusable arguments (silently, as scripts expect), with a
// report for an order above the limits, a singular or ill-conditioned matrix (Inverse) or a
// dimension mismatch (MatMul).
std::unique_ptr<Varix> VarixDet(const Varix &a);
std::unique_ptr<Varix> VarixTranspose(const Varix &a);
std::unique_ptr<Varix> VarixInverse(const Varix &a);
std::unique_ptr<Varix> VarixMatMul(const Varix &a, const Varix &b);
