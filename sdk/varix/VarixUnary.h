#pragma once
// The elementwise functions of one operand: each maps every element through one real
// function into a double value of the same shape, titled after the function.
#include "sdk/varix/Varix.h"

#include <memory>

// One row of the operation table: code 1 to 30, script name, title, and the text reported
// when a script passes another count of arguments than one.
struct VarixUnaryOperation {
  int code;
  const char16_t *name;
  const char16_t *title;
  const char16_t *countText;
};

// The 30 operations in code order; `Lgamma` and `GammaLn` share code 29 (the table holds
// `Lgamma`).
const VarixUnaryOperation *VarixUnaryOperations();
inline constexpr int kVarixUnaryOperationCount = 30;
// The row of a script name (GammaLn included), or null.
const VarixUnaryOperation *FindVarixUnaryOperation(const CString &name);
// f(x) of an operation code; 0 for an unknown code.
double VarixUnaryValue(int code, double x);
// The new value, or null for a value without element type or an unknown code. A
// one-dimensional operand gives each argument as a "%g" row label.
std::unique_ptr<Varix> VarixApplyUnary(const Varix &a, int code);
