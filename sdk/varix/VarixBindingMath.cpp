// The "varix" entries of elementwise functions, arithmetic, reductions, integer and generator
// functions and matrices: each checks its argument count and handles, then calls its kernel.
#include "sdk/varix/VarixBinding.h"

#include "sdk/varix/VarixArithmetic.h"
#include "sdk/varix/VarixInteger.h"
#include "sdk/varix/VarixMatrix.h"
#include "sdk/varix/VarixReduce.h"
#include "sdk/varix/VarixUnary.h"

#include <array>
#include <utility>

namespace {

using Kernel = std::unique_ptr<Varix> (*)(const Varix &);

// One Varix argument, exactly: the count text on another count, the nil result silently for
// anything that is not a live value.
VarixReply OneValue(VarixCall &call, const char16_t *countText, Kernel kernel) {
  if (call.Count() != 1)
    return VarixReply::NilAfter(countText);
  const Varix *a = call.Get(1);
  return a ? kernel(*a) : VarixReply::Nil();
}

template <int Code> VarixReply Unary(VarixCall &call) {
  const VarixUnaryOperation &op = VarixUnaryOperations()[Code - 1];
  if (call.Count() != 1)
    return VarixReply::NilAfter(op.countText);
  const Varix *a = call.Get(1);
  return a ? VarixApplyUnary(*a, Code) : VarixReply::Nil();
}

template <std::size_t... I> constexpr auto UnaryEntries(std::index_sequence<I...>) {
  return std::array<int (*)(lua_State *), sizeof...(I)>{&VarixEntry<&Unary<int(I) + 1>>...};
}
constexpr auto kUnaryEntries = UnaryEntries(std::make_index_sequence<kVarixUnaryOperationCount>());

// The second operand of the paired arithmetic: a live value or a number; false for a light
// userdata that is no live value.
bool ReadOperand(const VarixCall &call, int i, VarixOperand &operand) {
  if (call.IsLight(i)) {
    operand.varix = call.Get(i);
    return operand.varix != nullptr;
  }
  operand.number = call.Number(i);
  return true;
}

using PairKernel = std::unique_ptr<Varix> (*)(const Varix &, const VarixOperand &);

VarixReply Paired(VarixCall &call, const char16_t *countText, PairKernel kernel) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(countText);
  const Varix *a = call.Get(1);
  VarixOperand b;
  if (a == nullptr || !ReadOperand(call, 2, b))
    return VarixReply::Nil();
  return kernel(*a, b);
}

VarixReply Add(VarixCall &call) {
  return Paired(call, u"error : Add arguments numbers (Data Varix1, Data Varix2 or scalor value)).",
                &VarixAdd);
}
VarixReply Sub(VarixCall &call) {
  return Paired(call, u"error : Sub argument numbers (Data Varix1,Data Varix2(or scalor value)).",
                &VarixSub);
}
VarixReply Mul(VarixCall &call) {
  return Paired(call, u"error : Mul arguments numbers (Data Varix1,Data Varix2 or scalor value).",
                &VarixMul);
}
VarixReply Div(VarixCall &call) {
  return Paired(call, u"error : Div argument numbers (Data Varix1,Data Varix2(or scalor value)).",
                &VarixDiv);
}
VarixReply SubSquare(VarixCall &call) {
  return Paired(call,
                u"error : SubSquare argument numbers (Data Varix1,Data Varix2(or scalor value).",
                &VarixSubSquare);
}
VarixReply SquareSub(VarixCall &call) {
  return Paired(call,
                u"error : SquareSub argument numbers (Data Varix1,Data Varix2(or scalor value).",
                &VarixSquareSub);
}
VarixReply Pow(VarixCall &call) {
  return Paired(call,
                u"error : _Power arguments numbers (Data Varix1,Data Varix2 or scalor vlalue) .",
                &VarixPow);
}

VarixReply Mod(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : Mod arguments numbers (Data Varix1,Data Varix2).");
  const Varix *a = call.Get(1);
  // Only a number divides; a handle there counts as 0, which leaves every element 0.
  const double c = call.IsLight(2) ? 0.0 : call.Number(2);
  return a ? VarixMod(*a, c) : VarixReply::Nil();
}

VarixReply Atan2(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : Atan2 arguments numbers (Data Varix1,Data Varix2).");
  const Varix *y = call.Get(1);
  const Varix *x = call.Get(2);
  return y && x ? VarixAtan2(*y, *x) : VarixReply::Nil();
}

VarixReply Reci(VarixCall &call) {
  return OneValue(call, u"error : Reci argument numbers (Data Varix).", &VarixReci);
}

// Sum, Max, Min, Mean and Product: the whole value, or with a direction text per row or column.
template <VarixReduction Op> VarixReply Reduce(VarixCall &call) {
  static constexpr const char16_t *kTexts[] = {
      u"error : Sum arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
      u"error : Max arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
      u"error : Min arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
      u"error : Mean arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
      u"error : Product arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
  };
  const int n = call.Count();
  if (n != 1 && n != 2)
    return VarixReply::NilAfter(kTexts[static_cast<int>(Op)]);
  if (n == 1) {
    const Varix *a = call.Get(1);
    return a ? VarixReduce(*a, Op, nullptr) : VarixReply::Nil();
  }
  const CString direction = call.Text(2);
  const Varix *a = call.Get(1);
  return a ? VarixReduce(*a, Op, &direction) : VarixReply::Nil();
}

VarixReply Fact(VarixCall &call) {
  return OneValue(call, u"error : Fact arguments numbers (Data Varix).", &VarixFact);
}
VarixReply FactDouble(VarixCall &call) {
  return OneValue(call, u"error : FactDouble arguments numbers (Data Varix).", &VarixFactDouble);
}
VarixReply Even(VarixCall &call) {
  return OneValue(call, u"error : Even arguments numbers (Data Varix).", &VarixEven);
}
VarixReply Odd(VarixCall &call) {
  return OneValue(call, u"error : Odd arguments numbers (Data Varix).", &VarixOdd);
}
VarixReply Int(VarixCall &call) {
  return OneValue(call, u"error : Int arguments numbers (Data Varix1).", &VarixInt);
}
VarixReply Sign(VarixCall &call) {
  return OneValue(call, u"error : Sign argument numbers (Data Varix).", &VarixSign);
}
VarixReply GCD(VarixCall &call) {
  return OneValue(call, u"error : GCD arguments numbers (Data Varix).", &VarixGcd);
}
VarixReply LCM(VarixCall &call) {
  return OneValue(call, u"error : LCM arguments numbers (Data Varix).", &VarixLcm);
}
VarixReply InvertRow(VarixCall &call) {
  return OneValue(call, u"error : InvertRow argument numbers (Data Varix).", &VarixInvertRows);
}
VarixReply InvertCol(VarixCall &call) {
  return OneValue(call, u"error : InvertCol argument numbers (Data Varix).", &VarixInvertColumns);
}

using SignificanceKernel = std::unique_ptr<Varix> (*)(const Varix &, const double *);

VarixReply WithSignificance(VarixCall &call, const char16_t *countText, SignificanceKernel kernel) {
  const int n = call.Count();
  if (n != 1 && n != 2)
    return VarixReply::NilAfter(countText);
  const Varix *a = call.Get(1);
  if (a == nullptr)
    return VarixReply::Nil();
  const double significance = n == 2 ? call.Number(2) : 0.0;
  return kernel(*a, n == 2 ? &significance : nullptr);
}

VarixReply Floor(VarixCall &call) {
  return WithSignificance(
      call, u"error : Floor arguments numbers (Data Varix) or (Data Varix,floor value (ex,0.02)).",
      &VarixFloor);
}
VarixReply Ceiling(VarixCall &call) {
  return WithSignificance(
      call,
      u"error : Ceiling arguments numbers (Data Varix) or (Data Varix,ceiling value (ex,0.02)).",
      &VarixCeiling);
}

VarixReply Round(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(
        u"error : Round arguments numbers (Data Varix,Rounded value(ex,0.01)).");
  const Varix *a = call.Get(1);
  return a ? VarixRound(*a, call.Number(2)) : VarixReply::Nil();
}

VarixReply Unit(VarixCall &call) {
  if (call.Count() != 1)
    return VarixReply::NilAfter(u"error :Unit arguments numbers (dimension number).");
  return VarixUnit(call.Number(1));
}

VarixReply Rand(VarixCall &call) {
  const int n = call.Count();
  if (n < 1 || n > 3)
    return VarixReply::NilAfter(
        u"error : Rand arguments numbers (\"shape [d1][d2]\") or (\"shape [d1][d2]\",max value) "
        u"or (\"shape [d1][d2]\",min value max value).");
  const CString shape = call.Text(1);
  return VarixRand(shape, n, n >= 2 ? call.Number(2) : 0.0, n == 3 ? call.Number(3) : 0.0);
}

VarixReply Det(VarixCall &call) {
  return OneValue(call, u"error : Det arguments numbers (Data Varix(scalor matrix)).", &VarixDet);
}
VarixReply Inverse(VarixCall &call) {
  return OneValue(call, u"error : Inverse arguments numbers (Data Varix(square matrix)).",
                  &VarixInverse);
}
VarixReply Transpose(VarixCall &call) {
  return OneValue(call, u"error : Transpose arguments numbers (Data Varix).", &VarixTranspose);
}

VarixReply MatMul(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : MatMul arguments numbers (Data Varix1,Data Varix2).");
  const Varix *a = call.Get(1);
  const Varix *b = call.Get(2);
  return a && b ? VarixMatMul(*a, *b) : VarixReply::Nil();
}

} // namespace

std::vector<VarixBinding> VarixMathBindings() {
  std::vector<VarixBinding> bindings = {
      {u"Add", &VarixEntry<&Add>},
      {u"Sub", &VarixEntry<&Sub>},
      {u"Mul", &VarixEntry<&Mul>},
      {u"Div", &VarixEntry<&Div>},
      {u"SubSquare", &VarixEntry<&SubSquare>},
      {u"SquareSub", &VarixEntry<&SquareSub>},
      {u"Pow", &VarixEntry<&Pow>},
      {u"Mod", &VarixEntry<&Mod>},
      {u"Atan2", &VarixEntry<&Atan2>},
      {u"Reci", &VarixEntry<&Reci>},
      {u"Sum", &VarixEntry<&Reduce<VarixReduction::Sum>>},
      {u"Max", &VarixEntry<&Reduce<VarixReduction::Max>>},
      {u"Min", &VarixEntry<&Reduce<VarixReduction::Min>>},
      {u"Mean", &VarixEntry<&Reduce<VarixReduction::Mean>>},
      {u"Product", &VarixEntry<&Reduce<VarixReduction::Product>>},
      {u"Fact", &VarixEntry<&Fact>},
      {u"FactDouble", &VarixEntry<&FactDouble>},
      {u"Even", &VarixEntry<&Even>},
      {u"Odd", &VarixEntry<&Odd>},
      {u"Int", &VarixEntry<&Int>},
      {u"Sign", &VarixEntry<&Sign>},
      {u"GCD", &VarixEntry<&GCD>},
      {u"LCM", &VarixEntry<&LCM>},
      {u"InvertRow", &VarixEntry<&InvertRow>},
      {u"InvertCol", &VarixEntry<&InvertCol>},
      {u"Floor", &VarixEntry<&Floor>},
      {u"Ceiling", &VarixEntry<&Ceiling>},
      {u"Round", &VarixEntry<&Round>},
      {u"Unit", &VarixEntry<&Unit>},
      {u"Rand", &VarixEntry<&Rand>},
      {u"Det", &VarixEntry<&Det>},
      {u"Inverse", &VarixEntry<&Inverse>},
      {u"Transpose", &VarixEntry<&Transpose>},
      {u"MatMul", &VarixEntry<&MatMul>},
  };
  for (int code = 1; code <= kVarixUnaryOperationCount; ++code)
    bindings.push_back({VarixUnaryOperations()[code - 1].name, kUnaryEntries[code - 1]});
  // Two names of one function.
  bindings.push_back({u"GammaLn", kUnaryEntries[28]});
  return bindings;
}
