#pragma once
// Rounding, integer and generator functions: factorials, floor and ceiling (with and without
// a significance), even and odd, integer part, rounding to decimals, sign, greatest common
// divisor and least common multiple, unit matrices, random values and row or column reversal.
// Truncation of doubles to integers follows VarixToInt32.
#include "sdk/varix/Varix.h"

#include <memory>

// n! for n = 0 to 170 and n!! for n = 0 to 300, each the double nearest the exact value.
double VarixFactorial(int n);
double VarixDoubleFactorial(int n);

// Each returns null for a value without element type. Elements out of range are reported and
// stay 0 (Fact, FactDouble, Floor with a significance).
std::unique_ptr<Varix> VarixFact(const Varix &a);
std::unique_ptr<Varix> VarixFactDouble(const Varix &a);
// significance null gives the int form.
std::unique_ptr<Varix> VarixFloor(const Varix &a, const double *significance);
std::unique_ptr<Varix> VarixCeiling(const Varix &a, const double *significance);
std::unique_ptr<Varix> VarixEven(const Varix &a);
std::unique_ptr<Varix> VarixOdd(const Varix &a);
std::unique_ptr<Varix> VarixInt(const Varix &a);
std::unique_ptr<Varix> VarixRound(const Varix &a, double decimals);
std::unique_ptr<Varix> VarixSign(const Varix &a);

// Greatest common divisor of two integers, 1 when the smaller is below 2 (p itself when p
// equals q).
int GcdOfTwo(int p, int q);
// The greatest common divisor of the truncated elements, 1 when the smallest is below 2 or
// the value has no elements; an int value without dimensions.
std::unique_ptr<Varix> VarixGcd(const Varix &a);
// d = trunc(a_0), then d = trunc(a_i * d / GcdOfTwo(d, trunc(a_i))); 0 once a step meets two
// zeros.
std::unique_ptr<Varix> VarixLcm(const Varix &a);
// The identity of order trunc(n); null for an order below 1 or too large.
std::unique_ptr<Varix> VarixUnit(double n);
// Random values of the shape text: form 1 in [0, 1], form 2 in [0, first], form 3 in [first,
// second]. Null with "error : Matrix dimension is not defined." for a refused shape text.
std::unique_ptr<Varix> VarixRand(const CString &shapeText, int form, double first, double second);
// Rows or columns of a two-dimensional value in reverse order, double; null for other shapes.
std::unique_ptr<Varix> VarixInvertRows(const Varix &a);
std::unique_ptr<Varix> VarixInvertColumns(const Varix &a);
