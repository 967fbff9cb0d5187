/*
 * Finds a real function by its script name and applies it to each element of an array value. A
 * name leads to a row, the row gives a code, and VarixApplyUnary runs VarixUnaryValue with that
 * code over the elements, then takes the title from the same row. The table, the switch and
 * kVarixUnaryOperationCount are tied together by the code alone, so an operation is added to all
 * three at once.
 */
#include "sdk/varix/VarixUnary.h"

#include "platform/StringNumber.h"

#include <cmath>

namespace {

// Fourteen decimals, as the degree and radian conversions use it.
constexpr double kPi14 = 3.14159265358979;

// Row i must hold code i + 1: VarixApplyUnary reads the title at code - 1 instead of searching. A
// new code is therefore appended, not inserted.
const VarixUnaryOperation kOperations[kVarixUnaryOperationCount] = {
    {1, u"Acos", u"Arccosine ", u"error : Acos arguments numbers (Data Varix)."},
    {2, u"Acosh", u"Inverse Hyperbolic Cosine", u"error : Acosh arguments numbers (Data Varix)."},
    {3, u"Acot", u"Arccotangent ", u"error : Acot arguments numbers (Data Varix)."},
    {4, u"Acoth", u"Hyperbolic Arccotangent ", u"error : Acoth arguments numbers (Data Varix)."},
    {5, u"Asin", u"Arcsine ", u"error : Asin arguments numbers (Data Varix)."},
    {6, u"Asinh", u"Inverse Hyperbolic Sine", u"error : Asinh arguments numbers (Data Varix)."},
    {7, u"Atan", u"Arctangent ", u"error : Atan arguments numbers (Data Varix)."},
    {8, u"Atanh", u"Inverse Hyperbolic Tangent", u"error : Atanh arguments numbers (Data Varix)."},
    {9, u"Cos", u"Cosine ", u"error : Cos arguments numbers (Data Varix)."},
    {10, u"Cosh", u"Hyperbolic Cosine", u"error : Cosh arguments numbers (Data Varix)."},
    {11, u"Cot", u"Cotangent ", u"error : Cot arguments numbers (Data Varix)."},
    {12, u"Coth", u"Hyperbolic Cotangent ", u"error : Coth arguments numbers (Data Varix)."},
    {13, u"Csc", u"Cosecant", u"error : Csc arguments numbers (Data Varix)."},
    {14, u"Csch", u"Hyperbolic Cosecant", u"error : Csch arguments numbers (Data Varix)."},
    {15, u"Degree", u"Radian To Degree", u"error : Degree arguments numbers (Data Varix)."},
    {16, u"Exp", u"Exponential", u"error : Exp arguments numbers (Data Varix)."},
    {17, u"Ln", u"Natural Logarithm", u"error : Ln arguments numbers (Data Varix)."},
    {18, u"Log10", u"Logarithm10", u"error : Log10 arguments numbers (Data Varix)."},
    {19, u"Radian", u"Degree To Radian", u"error : Radian arguments numbers (Data Varix)."},
    {20, u"Sec", u"Secant", u"error : Sec argument numbers (Data Varix)."},
    {21, u"Sech", u"Hyperbolic Secant", u"error : Sech argument numbers (Data Varix)."},
    {22, u"Sin", u"Sine", u"error : Sin argument numbers (Data Varix)."},
    {23, u"Sinh", u"Hyperbolic Sine", u"error : Sinh argument numbers (Data Varix)."},
    {24, u"Sqrt", u"Squareroot", u"error : Sqrt argument numbers (Data Varix)."},
    {25, u"Square", u"Square", u"error : Square argument numbers (Data Varix)."},
    {26, u"Tan", u"Tangent", u"error : Tan argument numbers (Data Varix)."},
    {27, u"Tanh", u"Hyperbolic Tangent", u"error : Tanh argument numbers (Data Varix)."},
    {28, u"Gamma", u"Gamma", u"error : Gamma argument numbers (Data Varix)."},
    {29, u"Lgamma", u"Logarithm Gamma", u"error : Lgamma argument numbers (Data Varix)."},
    {30, u"Abs", u"Absolute ", u"error : Abs arguments numbers (Data Varix)."},
};

} // namespace

const VarixUnaryOperation *VarixUnaryOperations() {
  return kOperations;
}

const VarixUnaryOperation *FindVarixUnaryOperation(const CString &name) {
  // No row carries this alias, so the scan below would miss it. Index 28 is the row of code 29,
  // Lgamma.
  if (name == u"GammaLn")
    return &kOperations[28];
  for (const VarixUnaryOperation &op : kOperations)
    if (name == op.name)
      return &op;
  return nullptr;
}

// Points outside a function's domain are not refused: the floating-point result goes through, as
// NaN for Sqrt of -1 or minus infinity for Ln of 0.
double VarixUnaryValue(int code, double x) {
  switch (code) {
  case 1:
    return std::acos(x);
  case 2:
    return std::acosh(x);
  case 3:
    // The result takes the sign of x: -1 gives -pi/4, not 3pi/4. At 0 the quotient is infinite and
    // gives pi/2, at -0.0 it gives -pi/2.
    return std::atan(1.0 / x);
  case 4:
    // For 2 this is half the logarithm of 3, about 0.5493. Between -1 and 1 the quotient is
    // negative and the result NaN.
    return 0.5 * std::log((x + 1.0) / (x - 1.0));
  case 5:
    return std::asin(x);
  case 6:
    return std::asinh(x);
  case 7:
    return std::atan(x);
  case 8:
    return std::atanh(x);
  case 9:
    return std::cos(x);
  case 10:
    return std::cosh(x);
  case 11:
    return 1.0 / std::tan(x);
  case 12:
    // Both overflow for a large argument, so 1000 gives infinity over infinity, a NaN.
    return std::cosh(x) / std::sinh(x);
  case 13:
    return 1.0 / std::sin(x);
  case 14:
    return 1.0 / std::sinh(x);
  case 15:
    return x * 180.0 / kPi14;
  case 16:
    return std::exp(x);
  case 17:
    return std::log(x);
  case 18:
    return std::log10(x);
  case 19:
    return x * kPi14 / 180.0;
  case 20:
    return 1.0 / std::cos(x);
  case 21:
    return 1.0 / std::cosh(x);
  case 22:
    return std::sin(x);
  case 23:
    return std::sinh(x);
  case 24:
    return std::sqrt(x);
  case 25:
    return std::pow(x, 2.0);
  case 26:
    return std::tan(x);
  case 27:
    return std::tanh(x);
  case 28:
    return std::tgamma(x);
  case 29:
    return std::lgamma(x);
  case 30:
    return std::fabs(x);
  default:
    return 0.0;
  }
}

std::unique_ptr<Varix> VarixApplyUnary(const Varix &a, int code) {
  // The code test also guards the table access at the end: 0 would index before the first row and
  // 31 past the last.
  if (a.GetType() < 0 || code < 1 || code > kVarixUnaryOperationCount)
    return nullptr;
  auto result = std::make_unique<Varix>();
  if (!result->Create(2, a.GetShape()))
    return nullptr;
  // A scalar has no dimension and a matrix has two, so neither gets labels.
  const bool labels = a.GetDimensions() == 1;
  auto *out = static_cast<double *>(result->GetData());
  const int count = std::min(a.GetCount(), result->GetCount());
  // The generic lambda is compiled for each element type the visitor passes. With null data the
  // loop ends at once and the result stays as Create made it.
  VisitVarixElements(a, [&](const auto *data) {
    for (int i = 0; data && i < count; ++i) {
      const double x = VarixElementValue(data, i);
      out[i] = VarixUnaryValue(code, x);
      if (labels)
        result->AddRowLabel(qm::DoubleToText(x));
    }
  });
  result->SetName(kOperations[code - 1].title);
  return result;
}
