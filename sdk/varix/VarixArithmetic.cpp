/*
 * Computes elementwise results by passing a small function to MapElements, which creates an array
 * of the first operand's shape and fills it through Get_flat and Set_flat. The second operand is
 * read through VarixOperandValue or directly by flat index, depending on the operation. Operands
 * are not modified, and a refused operation returns null, in some cases with a report. Pow and
 * Reci also collect a label per element during the same pass.
 */
#include "sdk/varix/VarixArithmetic.h"

#include "sdk/varix/VarixMatrix.h"
#include "sdk/varix/VarixReport.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// A result of a's shape and the given type, element i set to f(a_i, i) through Set_flat.
template <typename F>
std::unique_ptr<Varix> MapElements(const Varix &a, int type, const char16_t *title, F f) {
  auto result = std::make_unique<Varix>();
  if (!result->Create(type, a.GetShape()))
    return nullptr;
  // Elements are visited once each in ascending order; VarixPow and VarixReci append their labels
  // inside f and depend on that order.
  for (int i = 0; i < a.GetCount(); ++i)
    result->Set_flat(f(a.Get_flat(i), i), i);
  result->SetName(title);
  return result;
}

// The labels go onto results of one-dimensional operands only.
void AddRowLabels(const Varix &a, Varix *result, const std::vector<CString> &labels) {
  if (result && a.GetDimensions() == 1)
    for (const CString &label : labels)
      result->AddRowLabel(label);
}

// A one-element value counts as a scalar, so Mul and Div read it through VarixOperandValue.
bool IsScalarOperand(const VarixOperand &b) {
  return !b.varix || b.varix->GetCount() == 1;
}

} // namespace

double VarixOperandValue(const VarixOperand &b, int i) {
  if (!b.varix)
    return b.number;
  if (b.varix->GetCount() == 1)
    return b.varix->GetType() == 2 ? b.varix->Get_flat(0) : -1.0;
  return b.varix->Get_flat(i);
}

// The sum is computed in double and then stored in a's type: int 2 plus 0.5 is stored as 2, and
// bool true plus 1 becomes 2.0, which is stored as false.
std::unique_ptr<Varix> VarixAdd(const Varix &a, const VarixOperand &b) {
  if (a.GetType() < 0) {
    ReportVarixMessage(u"error : Add Varix type is unknown.");
    return nullptr;
  }
  return MapElements(a, a.GetType(), u"Add",
                     [&](double x, int i) { return x + VarixOperandValue(b, i); });
}

std::unique_ptr<Varix> VarixSub(const Varix &a, const VarixOperand &b) {
  if (a.GetType() < 0)
    return nullptr;
  return MapElements(a, a.GetType(), u"Subtract",
                     [&](double x, int i) { return x - VarixOperandValue(b, i); });
}

// Division by zero is not intercepted: under IEEE arithmetic 1 / 0 gives infinity and 0 / 0 gives
// NaN. The type check is left to VarixDiv.
std::unique_ptr<Varix> DivideByScalar(const Varix &a, double s) {
  return MapElements(a, 2, u"NoName", [s](double x, int) { return x / s; });
}

// When b has fewer elements than a, each missing one is reported and multiplies as -1.
std::unique_ptr<Varix> MultiplyElements(const Varix &a, const Varix &b) {
  return MapElements(a, 2, u"NoName", [&](double x, int i) { return x * b.Get_flat(i); });
}

std::unique_ptr<Varix> DivideElements(const Varix &a, const Varix &b) {
  return MapElements(a, 2, u"NoName", [&](double x, int i) { return x / b.Get_flat(i); });
}

std::unique_ptr<Varix> SubtractElements(const Varix &a, const Varix &b) {
  return MapElements(a, 2, u"NoName", [&](double x, int i) { return x - b.Get_flat(i); });
}

std::unique_ptr<Varix> VarixMul(const Varix &a, const VarixOperand &b) {
  std::unique_ptr<Varix> result;
  if (IsScalarOperand(b)) {
    if (a.GetType() < 0)
      return nullptr;
    result = ScaleElements(a, VarixOperandValue(b, 0));
  } else {
    const Varix *both[] = {&a, b.varix};
    // Refuses only when both operands lack an element type; one typed operand is enough to go on.
    if (CommonElementType(2, both) < 0)
      return nullptr;
    result = MultiplyElements(a, *b.varix);
  }
  if (result)
    result->SetName(u"Multiply");
  return result;
}

std::unique_ptr<Varix> VarixDiv(const Varix &a, const VarixOperand &b) {
  std::unique_ptr<Varix> result;
  if (IsScalarOperand(b)) {
    if (a.GetType() < 0)
      return nullptr;
    result = DivideByScalar(a, VarixOperandValue(b, 0));
  } else {
    const Varix *both[] = {&a, b.varix};
    if (CommonElementType(2, both) < 0)
      return nullptr;
    result = DivideElements(a, *b.varix);
  }
  // The kernel titled its result "NoName", so the title is set here, and only if a result was
  // created.
  if (result)
    result->SetName(u"Divide");
  return result;
}

std::unique_ptr<Varix> VarixSubSquare(const Varix &a, const VarixOperand &b) {
  if (a.GetType() < 0)
    return nullptr;
  return MapElements(a, 2, u"Subtract Square",
                     [&](double x, int i) { return std::pow(x - VarixOperandValue(b, i), 2.0); });
}

// Squares each side before subtracting: 3 and 1 give 9 - 1 = 8, where VarixSubSquare gives (3 -
// 1)^2 = 4.
std::unique_ptr<Varix> VarixSquareSub(const Varix &a, const VarixOperand &b) {
  if (a.GetType() < 0)
    return nullptr;
  return MapElements(a, 2, u"Square Subtract", [&](double x, int i) {
    return std::pow(x, 2.0) - std::pow(VarixOperandValue(b, i), 2.0);
  });
}

std::unique_ptr<Varix> VarixPow(const Varix &a, const VarixOperand &b) {
  // Stricter than SameShape: {6} with {2,3} is refused despite equal counts, and a one-element
  // exponent value is not spread over a longer a.
  if (a.GetType() < 0 || (b.varix && b.varix->Shape() != a.Shape()))
    return nullptr;
  std::vector<CString> labels;
  auto result = MapElements(a, 2, u"Power", [&](double x, int i) {
    // Reads b directly rather than through VarixOperandValue, so a one-element int exponent of 3
    // counts as 3, not -1.
    const double e = b.varix ? b.varix->Get_flat(i) : b.number;
    CString label;
    label.Format(u"pow(%g,%g)", x, e);
    labels.push_back(label);
    return std::pow(x, e);
  });
  AddRowLabels(a, result.get(), labels);
  return result;
}

std::unique_ptr<Varix> VarixMod(const Varix &a, double c) {
  if (a.GetType() < 0)
    return nullptr;
  // The remainder takes the sign of x: for -7 and 3 the quotient -2.33 truncates to -2, and -7 + 6
  // leaves -1.
  return MapElements(a, 2, u"Mod",
                     [c](double x, int) { return c == 0.0 ? 0.0 : x - VarixToInt32(x / c) * c; });
}

std::unique_ptr<Varix> VarixAtan2(const Varix &y, const Varix &x) {
  if (y.GetType() < 0 || x.GetType() < 0)
    return nullptr;
  if (!SameShape(&y, &x)) {
    ReportVarixMessage(u"error : Atan2 Varix shape is not same.");
    return nullptr;
  }
  return MapElements(y, 2, u"Atan2(y/x)", [&](double yi, int i) {
    const double xi = x.Get_flat(i);
    // For x = 0 the quotient is infinite and the angle is plus or minus pi/2; 0 / 0 gives NaN.
    // With y = 1 and x = -1, -pi/4 is shifted to -5pi/4.
    const double angle = std::atan(yi / xi);
    return xi < 0 ? angle - kPi : angle;
  });
}

std::unique_ptr<Varix> VarixReci(const Varix &a) {
  if (a.GetType() < 0)
    return nullptr;
  std::vector<CString> labels;
  auto result = MapElements(a, 2, u"Reciprocal", [&](double x, int) {
    CString label;
    // The label shows the operand, not the result: element 4 is labelled "4" and holds 0.25.
    label.Format(u"%g", x);
    labels.push_back(label);
    return 1.0 / x;
  });
  AddRowLabels(a, result.get(), labels);
  return result;
}
