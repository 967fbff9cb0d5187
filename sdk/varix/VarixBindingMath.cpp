// The "varix" entries of elementwise functions, arithmetic, reductions, integer and generator
// functions and matrices: each checks its argument count and handles, then calls its kernel.
#include "sdk/varix/VarixBinding.h"

#include "sdk/varix/VarixArithmetic.h"
#include "sdk/varix/VarixInteger.h"
#include "sdk/varix/VarixMatrix.h"
#include "sdk/varix/VarixReduce.h"
#include "sdk/varix/VarixTable.h"
#include "sdk/varix/VarixUnary.h"

#include <array>
#include <utility>

namespace {

using Kernel = std::unique_ptr<Varix> (*)(const Varix &);

// One Varix argument, exactly: the count text on another count, the nil result silently for
// anything that is not a live value.
VarixReply OneValue(VarixCall &call, const VarixRow<Kernel> &row) {
  // The count is tested before the handle, so a call with two arguments is reported even if the
  // first is not live. The kernel can therefore rely on a valid reference.
  if (call.Count() != 1)
    return VarixReply::NilAfter(row.usage);
  const Varix *a = call.Get(1);
  return a ? row.kernel(*a) : VarixReply::Nil();
}

// Code counts from 1 while the operation table counts from 0, hence Code - 1. It is a template
// parameter because a Lua function receives nothing but the state: each operation needs its own
// function to know which one it is.
template <int Code> VarixReply Unary(VarixCall &call) {
  const VarixUnaryOperation &op = VarixUnaryOperations()[Code - 1];
  if (call.Count() != 1)
    return VarixReply::NilAfter(op.countText);
  const Varix *a = call.Get(1);
  return a ? VarixApplyUnary(*a, Code) : VarixReply::Nil();
}

// Expands the indices 0 to N-1 into Unary<1> to Unary<N>, so slot i holds the entry of code i + 1.
template <std::size_t... I> constexpr auto UnaryEntries(std::index_sequence<I...>) {
  return std::array<int (*)(lua_State *), sizeof...(I)>{&VarixEntry<&Unary<int(I) + 1>>...};
}
// Sized by the operation count, so a longer operation table gets its further entries without a
// change here.
constexpr auto kUnaryEntries = UnaryEntries(std::make_index_sequence<kVarixUnaryOperationCount>());

// The second operand of the paired arithmetic: a live value or a number; false for a light
// userdata that is no live value.
bool ReadOperand(const VarixCall &call, int i, VarixOperand &operand) {
  // Add(x, y) fills operand.varix and Add(x, 2) fills operand.number. The light userdata test has
  // to come first, because a stale handle must end in nil and not be read as a number.
  if (call.IsLight(i)) {
    operand.varix = call.Get(i);
    return operand.varix != nullptr;
  }
  operand.number = call.Number(i);
  return true;
}

using PairKernel = std::unique_ptr<Varix> (*)(const Varix &, const VarixOperand &);

// A number is accepted on the right side alone: Sub(x, 2) runs the kernel, while Sub(2, x) answers
// nil silently because the first argument must be a live value.
VarixReply Paired(VarixCall &call, const VarixRow<PairKernel> &row) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(row.usage);
  const Varix *a = call.Get(1);
  VarixOperand b;
  if (a == nullptr || !ReadOperand(call, 2, b))
    return VarixReply::Nil();
  return row.kernel(*a, b);
}

VarixReply Mod(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : Mod arguments numbers (Data Varix1,Data Varix2).");
  const Varix *a = call.Get(1);
  // Only a number divides; a handle there counts as 0, which leaves every element 0.
  const double c = call.IsLight(2) ? 0.0 : call.Number(2);
  // Liveness is required of the first argument only; a stale handle as divisor still gives a
  // result and not nil.
  return a ? VarixMod(*a, c) : VarixReply::Nil();
}

// The order is (y, x), as in std::atan2, and swapping the arguments changes the angle. Both must
// be live values; a plain number on either side gives nil.
VarixReply Atan2(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : Atan2 arguments numbers (Data Varix1,Data Varix2).");
  const Varix *y = call.Get(1);
  const Varix *x = call.Get(2);
  return y && x ? VarixAtan2(*y, *x) : VarixReply::Nil();
}

// Sum, Max, Min, Mean and Product: the whole value, or with a direction text per row or column.
template <VarixReduction Op> VarixReply Reduce(VarixCall &call) {
  // Indexed by the enum's numeric value, so the order here must follow VarixReduction: Sum, Max,
  // Min, Mean, Product. Inserting an enumerator without its text would shift the messages or read
  // past the array.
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
  // A null direction asks the kernel for one result over the whole value; Mean(r, 'column') passes
  // the text instead. The text is not checked here, so judging an unknown direction is left to
  // VarixReduce.
  if (n == 1) {
    const Varix *a = call.Get(1);
    return a ? VarixReduce(*a, Op, nullptr) : VarixReply::Nil();
  }
  const CString direction = call.Text(2);
  const Varix *a = call.Get(1);
  return a ? VarixReduce(*a, Op, &direction) : VarixReply::Nil();
}

using SignificanceKernel = std::unique_ptr<Varix> (*)(const Varix &, const double *);

VarixReply WithSignificance(VarixCall &call, const VarixRow<SignificanceKernel> &row) {
  const int n = call.Count();
  if (n != 1 && n != 2)
    return VarixReply::NilAfter(row.usage);
  const Varix *a = call.Get(1);
  if (a == nullptr)
    return VarixReply::Nil();
  // The pointer keeps an omitted argument apart from an explicit zero: Floor(x) passes null, while
  // Floor(x, 0) passes the address of 0.0. The variable must outlive the kernel call, so it is
  // declared outside the conditional.
  const double significance = n == 2 ? call.Number(2) : 0.0;
  return row.kernel(*a, n == 2 ? &significance : nullptr);
}

// The step is mandatory here, unlike in Floor and Ceiling; Round(x) is reported as a wrong count.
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
  // No handle is involved. The dimension goes on as a double without a range check, so VarixUnit
  // has to deal with fractions, zero and negative numbers.
  return VarixUnit(call.Number(1));
}

VarixReply Rand(VarixCall &call) {
  const int n = call.Count();
  if (n < 1 || n > 3)
    return VarixReply::NilAfter(
        u"error : Rand arguments numbers (\"shape [d1][d2]\") or (\"shape [d1][d2]\",max value) "
        u"or (\"shape [d1][d2]\",min value max value).");
  const CString shape = call.Text(1);
  // The count goes along because the first number changes its meaning: Rand('[2]', 5) passes 2, 5,
  // 0 with 5 as the maximum, while Rand('[2]', 1, 5) passes 3, 1, 5 with 1 as the minimum. The
  // zeros are fillers for arguments not given.
  return VarixRand(shape, n, n >= 2 ? call.Number(2) : 0.0, n == 3 ? call.Number(3) : 0.0);
}

VarixReply MatMul(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : MatMul arguments numbers (Data Varix1,Data Varix2).");
  const Varix *a = call.Get(1);
  const Varix *b = call.Get(2);
  // Only liveness is settled here; whether the two shapes can be multiplied is left to
  // VarixMatMul.
  return a && b ? VarixMatMul(*a, *b) : VarixReply::Nil();
}

// The entries that differ only in name, kernel and text, one table per kind of kernel.

constexpr VarixRow<PairKernel> kPairRows[] = {
    {u"Add", &Paired, &VarixAdd,
     u"error : Add arguments numbers (Data Varix1, Data Varix2 or scalor value))."},
    {u"Sub", &Paired, &VarixSub,
     u"error : Sub argument numbers (Data Varix1,Data Varix2(or scalor value))."},
    {u"Mul", &Paired, &VarixMul,
     u"error : Mul arguments numbers (Data Varix1,Data Varix2 or scalor value)."},
    {u"Div", &Paired, &VarixDiv,
     u"error : Div argument numbers (Data Varix1,Data Varix2(or scalor value))."},
    {u"SubSquare", &Paired, &VarixSubSquare,
     u"error : SubSquare argument numbers (Data Varix1,Data Varix2(or scalor value)."},
    {u"SquareSub", &Paired, &VarixSquareSub,
     u"error : SquareSub argument numbers (Data Varix1,Data Varix2(or scalor value)."},
    {u"Pow", &Paired, &VarixPow,
     u"error : _Power arguments numbers (Data Varix1,Data Varix2 or scalor vlalue) ."},
};

// A row holds the script name, the shared entry, the kernel and the text for a wrong count. A
// further function of one value needs just a row here, since VarixMathBindings appends the whole
// table.
constexpr VarixRow<Kernel> kValueRows[] = {
    {u"Reci", &OneValue, &VarixReci, u"error : Reci argument numbers (Data Varix)."},
    {u"Fact", &OneValue, &VarixFact, u"error : Fact arguments numbers (Data Varix)."},
    {u"FactDouble", &OneValue, &VarixFactDouble,
     u"error : FactDouble arguments numbers (Data Varix)."},
    {u"Even", &OneValue, &VarixEven, u"error : Even arguments numbers (Data Varix)."},
    {u"Odd", &OneValue, &VarixOdd, u"error : Odd arguments numbers (Data Varix)."},
    {u"Int", &OneValue, &VarixInt, u"error : Int arguments numbers (Data Varix1)."},
    {u"Sign", &OneValue, &VarixSign, u"error : Sign argument numbers (Data Varix)."},
    {u"GCD", &OneValue, &VarixGcd, u"error : GCD arguments numbers (Data Varix)."},
    {u"LCM", &OneValue, &VarixLcm, u"error : LCM arguments numbers (Data Varix)."},
    {u"InvertRow", &OneValue, &VarixInvertRows,
     u"error : InvertRow argument numbers (Data Varix)."},
    {u"InvertCol", &OneValue, &VarixInvertColumns,
     u"error : InvertCol argument numbers (Data Varix)."},
    {u"Det", &OneValue, &VarixDet, u"error : Det arguments numbers (Data Varix(scalor matrix))."},
    {u"Inverse", &OneValue, &VarixInverse,
     u"error : Inverse arguments numbers (Data Varix(square matrix))."},
    {u"Transpose", &OneValue, &VarixTranspose,
     u"error : Transpose arguments numbers (Data Varix)."},
};

// Kept apart from the one-value rows because these kernels also take the significance pointer,
// which makes the row a different type.
constexpr VarixRow<SignificanceKernel> kSignificanceRows[] = {
    {u"Floor", &WithSignificance, &VarixFloor,
     u"error : Floor arguments numbers (Data Varix) or (Data Varix,floor value (ex,0.02))."},
    {u"Ceiling", &WithSignificance, &VarixCeiling,
     u"error : Ceiling arguments numbers (Data Varix) or (Data Varix,ceiling value (ex,0.02))."},
};

} // namespace

std::vector<VarixBinding> VarixMathBindings() {
  // Listed by hand are the functions with argument rules of their own; the tables and the unary
  // loop add the rest.
  std::vector<VarixBinding> bindings = {
      {u"Mod", &VarixEntry<&Mod>},
      {u"Atan2", &VarixEntry<&Atan2>},
      {u"Sum", &VarixEntry<&Reduce<VarixReduction::Sum>>},
      {u"Max", &VarixEntry<&Reduce<VarixReduction::Max>>},
      {u"Min", &VarixEntry<&Reduce<VarixReduction::Min>>},
      {u"Mean", &VarixEntry<&Reduce<VarixReduction::Mean>>},
      {u"Product", &VarixEntry<&Reduce<VarixReduction::Product>>},
      {u"Round", &VarixEntry<&Round>},
      {u"Unit", &VarixEntry<&Unit>},
      {u"Rand", &VarixEntry<&Rand>},
      {u"MatMul", &VarixEntry<&MatMul>},
  };
  AppendVarixRows<kPairRows>(bindings);
  AppendVarixRows<kValueRows>(bindings);
  AppendVarixRows<kSignificanceRows>(bindings);
  // Name and entry are paired by position, so both must use code - 1. The GammaLn alias after the
  // loop takes slot 28, which is code 29: inserting or removing an operation before that slot
  // would silently point the alias at another function.
  for (int code = 1; code <= kVarixUnaryOperationCount; ++code)
    bindings.push_back({VarixUnaryOperations()[code - 1].name, kUnaryEntries[code - 1]});
  // Two names of one function.
  bindings.push_back({u"GammaLn", kUnaryEntries[28]});
  return bindings;
}
