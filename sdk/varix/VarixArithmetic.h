#pragma once
// The elementwise arithmetic between a value and a number or a second value. Every result has
// the first operand's shape; the loops run over its flat elements.
#include "sdk/varix/Varix.h"

#include <memory>

// The second operand as a script gave it: a value (non-null) or a number.
struct VarixOperand {
  const Varix *varix = nullptr;
  double number = 0.0;
};

// Element i of the second operand: the number; the one element of a one-element double value
// and -1 for a one-element value of another type; element i of any other value (reported and
// -1 beyond its count).
double VarixOperandValue(const VarixOperand &b, int i);

// Add and Sub keep a's element type (each value stored as an element of it); Add of a value
// without element type reports "error : Add Varix type is unknown.".
std::unique_ptr<Varix> VarixAdd(const Varix &a, const VarixOperand &b);
std::unique_ptr<Varix> VarixSub(const Varix &a, const VarixOperand &b);
// Double results.
std::unique_ptr<Varix> VarixMul(const Varix &a, const VarixOperand &b);
std::unique_ptr<Varix> VarixDiv(const Varix &a, const VarixOperand &b);
std::unique_ptr<Varix> VarixSubSquare(const Varix &a, const VarixOperand &b);
std::unique_ptr<Varix> VarixSquareSub(const Varix &a, const VarixOperand &b);
// b a number or a value of exactly a's shape (else null); row labels "pow(%g,%g)" for a
// one-dimensional a.
std::unique_ptr<Varix> VarixPow(const Varix &a, const VarixOperand &b);
// a_i - trunc(a_i / c) * c, the truncation by VarixToInt32; elements stay 0 when c is 0.
std::unique_ptr<Varix> VarixMod(const Varix &a, double c);
// atan(y / x), shifted by -pi where x < 0; null with "error : Atan2 Varix shape is not same."
// when SameShape fails.
std::unique_ptr<Varix> VarixAtan2(const Varix &y, const Varix &x);
// 1 / a_i, with "%g" row labels for a one-dimensional a.
std::unique_ptr<Varix> VarixReci(const Varix &a);

// The kernels of Mul and Div: by a scalar, and element by element (b's elements by flat index).
std::unique_ptr<Varix> DivideByScalar(const Varix &a, double s);
std::unique_ptr<Varix> MultiplyElements(const Varix &a, const Varix &b);
std::unique_ptr<Varix> DivideElements(const Varix &a, const Varix &b);
std::unique_ptr<Varix> SubtractElements(const Varix &a, const Varix &b);
