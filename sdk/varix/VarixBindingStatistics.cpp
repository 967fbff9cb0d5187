// The "varix" entries of the statistics families: moments, order statistics, correlation and
// regression, hypothesis tests, distributions and the conditional aggregates. Each makes its
// family's argument checks in their order, with their texts, then calls its kernel.
#include "sdk/varix/VarixBinding.h"

#include "sdk/varix/VarixConditional.h"
#include "sdk/varix/VarixCorrelation.h"
#include "sdk/varix/VarixDiscrete.h"
#include "sdk/varix/VarixDistributions.h"
#include "sdk/varix/VarixHypothesis.h"
#include "sdk/varix/VarixMoments.h"
#include "sdk/varix/VarixOrder.h"
#include "sdk/varix/VarixRegression.h"
#include "sdk/varix/VarixTable.h"

#include <initializer_list>

namespace {

using Handle = VarixCall::Handle;
using Kernel = std::unique_ptr<Varix> (*)(const Varix &);
using NumberKernel = std::unique_ptr<Varix> (*)(const Varix &, double);
using MutableNumberKernel = std::unique_ptr<Varix> (*)(Varix &, double);

// Compares the count with a list of exact values, not a range: with {4, 6}, as BetaDist passes, a
// call with five arguments is refused.
bool CountIn(const VarixCall &call, std::initializer_list<int> counts) {
  for (int n : counts)
    if (call.Count() == n)
      return true;
  return false;
}

// One value, exactly, and any unusable argument silently nil.
VarixReply Plain(VarixCall &call, const VarixRow<Kernel> &row) {
  // The count is the only condition that carries a text here. The kind of the argument is never
  // asked, so a number in place of a handle and a dead handle look the same to the caller.
  if (call.Count() != 1)
    return VarixReply::NilAfter(row.usage);
  const Varix *x = call.Get(1);
  // Kernels take a reference, so the null test has to stand before the dereference. The kernel's
  // unique_ptr converts to the reply.
  return x ? row.kernel(*x) : VarixReply::Nil();
}

// One value, exactly; an argument of another kind is reported with kindText.
VarixReply KindChecked(VarixCall &call, const VarixRow<Kernel> &row) {
  if (call.Count() != 1)
    return VarixReply::NilAfter(row.usage);
  // IsLight asks only about the kind of the argument. A handle that is no live value passes it and
  // is caught by the null test below, which answers nil without a text.
  if (!call.IsLight(1))
    return VarixReply::NilAfter(row.kindUsage);
  const Varix *x = call.Get(1);
  return x ? row.kernel(*x) : VarixReply::Nil();
}

// A value and a number, exactly two; a first argument of another kind is reported.
template <typename Value>
VarixReply ValueAndNumber(VarixCall &call,
                          const VarixRow<std::unique_ptr<Varix> (*)(Value &, double)> &row) {
  // The kernel type in the row depends on Value, so the same checks serve kNumberRows with const
  // Varix and kMutableNumberRows with Varix. A row must name the instantiation that matches its
  // table.
  if (call.Count() != 2)
    return VarixReply::NilAfter(row.usage);
  if (!call.IsLight(1))
    return VarixReply::NilAfter(row.kindUsage);
  // Held without const because the kernels of Small and TrimMean take a mutable reference. They
  // work on the very object Get returned, not on a copy made here; for the const rows the
  // reference simply becomes const at the call.
  Varix *x = call.Get(1);
  return x ? row.kernel(*x, call.Number(2)) : VarixReply::Nil();
}

// Moments and dispersion.

VarixReply Devsq(VarixCall &call) {
  // Count and kind share this one text; only an Unknown handle has another, below.
  constexpr const char16_t *kText = u"error : Devsq argument numbers (Data Varix).";
  if (call.Count() != 1 || !call.IsLight(1))
    return VarixReply::NilAfter(kText);
  // Classify separates what Get would fold into one null pointer: an Unknown handle is reported
  // with a text, while the states left to default, Null among them, give a bare nil.
  switch (call.Classify(1)) {
  case Handle::Live:
    // Dereferenced without a null test, which relies on Classify and Get agreeing: an argument
    // reported as Live must yield a pointer.
    return VarixDevsq(*call.Get(1));
  case Handle::Unknown:
    return VarixReply::NilAfter(u"error :  argument numbers (Data Varix)..");
  default:
    return VarixReply::Nil();
  }
}

// VarS, VarP, StdevS, StdevP, Skew and SkewP share one order of checks and texts.
template <int Index> VarixReply Dispersion(VarixCall &call) {
  // Index picks from both arrays, so kNames and kKernels must keep the same order, and that order
  // must match the Dispersion numbers in VarixStatisticsBindings. Dispersion<3>, for example, is
  // registered as StdevP, puts "StdevP" into its texts and calls VarixStdevP. Swapping two
  // elements in one array alone would still compile and pair a name with another function's
  // kernel.
  static constexpr const char16_t *kNames[] = {u"VarS",   u"VarP", u"StdevS",
                                               u"StdevP", u"Skew", u"SkewP"};
  static constexpr Kernel kKernels[] = {&VarixVarS,   &VarixVarP, &VarixStdevS,
                                        &VarixStdevP, &VarixSkew, &VarixSkewP};
  CString text;
  if (call.Count() != 1) {
    // The count text speaks of two values although exactly one is accepted; the two texts below
    // name one. They are separate literals and cannot be merged without changing what a script
    // reads.
    text.Format(u"error : %s argument numbers (Data Varix1,Data Varix2).", kNames[Index]);
    return VarixReply::NilAfter(text);
  }
  // Every state but Live returns from inside the switch, so the kernel call after it can
  // dereference Get(1) untested. The texts for NotLight and Unknown differ only in the final dots,
  // one against two, which is how a reader of the message can tell the two cases apart.
  switch (call.Classify(1)) {
  case Handle::NotLight:
    text.Format(u"error : %s argument numbers (Data Varix1).", kNames[Index]);
    return VarixReply::NilAfter(text);
  case Handle::Null:
    return VarixReply::Nil();
  case Handle::Unknown:
    text.Format(u"error : %s argument numbers (Data Varix1)..", kNames[Index]);
    return VarixReply::NilAfter(text);
  case Handle::Live:
    break;
  }
  return kKernels[Index](*call.Get(1));
}

using DirectionKernel = std::unique_ptr<Varix> (*)(const Varix &, const CString *);

// Handler for kernels with an optional direction. Kinds are not reported: apart from the count,
// whatever keeps Get(1) from yielding a value ends in a silent nil.
VarixReply Grouped(VarixCall &call, const VarixRow<DirectionKernel> &row) {
  if (!CountIn(call, {1, 2}))
    return VarixReply::NilAfter(row.usage);
  // The one-argument form is passed on as a null direction, not as an empty string, so the kernel
  // can tell an omitted direction from any text that was given.
  if (call.Count() == 1) {
    const Varix *x = call.Get(1);
    return x ? row.kernel(*x, nullptr) : VarixReply::Nil();
  }
  // A named local, because the kernel receives its address; it lives until the call has returned.
  // The text is not compared with "column" or "row" here, so judging an unfamiliar word is left to
  // the kernel.
  const CString direction = call.Text(2);
  const Varix *x = call.Get(1);
  return x ? row.kernel(*x, &direction) : VarixReply::Nil();
}

// Only the count is reported. The mean and the deviation are read after the value has proved live,
// and go to the kernel without a range check here.
VarixReply Standardize(VarixCall &call) {
  if (call.Count() != 3)
    return VarixReply::NilAfter(
        u"error : Standardize argument numbers (Eval Varix,Mean, Standard deviation).");
  const Varix *x = call.Get(1);
  return x ? VarixStandardize(*x, call.Number(2), call.Number(3)) : VarixReply::Nil();
}

// The two forms, a pair of values or a pair of numbers, are told apart by looking at both
// arguments together, and the overload of VarixPermut follows from the form.
VarixReply Permut(VarixCall &call) {
  constexpr const char16_t *kText =
      u"error : Permut argument 2 (Data Varix1(n),Data Varix2(k)) or (scalor n, scalor k).";
  if (call.Count() != 2)
    return VarixReply::NilAfter(kText);
  // Once both arguments are handles the choice is final: if either is dead the answer is nil, with
  // no attempt at the number form. A mixed pair, such as a value and a number, fails both tests
  // and ends at the text on the last line.
  if (call.IsLight(1) && call.IsLight(2)) {
    const Varix *n = call.Get(1);
    const Varix *k = call.Get(2);
    return n && k ? VarixPermut(*n, *k) : VarixReply::Nil();
  }
  if (call.IsNumber(1) && call.IsNumber(2))
    return VarixPermut(call.Number(1), call.Number(2));
  return VarixReply::NilAfter(kText);
}

// Order statistics and ranking.

VarixReply Sort(VarixCall &call) {
  if (!CountIn(call, {1, 2}))
    return VarixReply::NilAfter(
        u"error : Sort argument numbers (Data Varix) or (Data Varix,ref column).");
  // The two forms check differently. Without a column, a non-handle is reported and a value
  // without element type (a negative GetType) is turned away before the kernel. With a column, a
  // first argument that gives no value ends in a silent nil, and the type is not looked at here.
  if (call.Count() == 1) {
    if (!call.IsLight(1))
      return VarixReply::NilAfter(
          u"error : Sort argument numbers(Data Varix) or (Data Varix,ref column).");
    const Varix *x = call.Get(1);
    return x && x->GetType() >= 0 ? VarixSort(*x, nullptr) : VarixReply::Nil();
  }
  const Varix *x = call.Get(1);
  // Needs a name because the kernel takes a pointer; a null pointer there means that no column was
  // given.
  const double ref = call.Number(2);
  return x ? VarixSort(*x, &ref) : VarixReply::Nil();
}

// One body for both rankings. Average selects the name in the texts and the kernel, so the checks
// of RankEq and RankAvg cannot drift apart.
template <bool Average> VarixReply Rank(VarixCall &call) {
  const char16_t *name = Average ? u"RankAvg" : u"RankEq";
  CString text;
  if (!CountIn(call, {1, 2})) {
    text.Format(u"error : %s argument numbers (Data Varix) or (Data Varix,ref column number).",
                name);
    return VarixReply::NilAfter(text);
  }
  if (!call.IsLight(1)) {
    // The count is 1 or 2 by now, so the condition separates just those two forms. Their texts
    // differ only in the closing full stop.
    text.Format(call.Count() == 1
                    ? u"error : %s argument numbers(Data Varix) or (Data Varix,ref column number)."
                    : u"error : %s argument numbers(Data Varix) or (Data Varix,ref column number)",
                name);
    return VarixReply::NilAfter(text);
  }
  const Varix *x = call.Get(1);
  if (x == nullptr)
    return VarixReply::Nil();
  // In the one-argument form the 0.0 is only a filler: key stays null, so the kernel never sees
  // it. In the two-argument form key points at ref, which therefore has to be a local of this
  // function and not of an inner block.
  const double ref = call.Count() == 2 ? call.Number(2) : 0.0;
  const double *key = call.Count() == 2 ? &ref : nullptr;
  return Average ? VarixRankAvg(*x, key) : VarixRankEq(*x, key);
}

// Takes the data first and the bins second, and hands them on in that order. Its count and kind
// texts differ only by the space before the parenthesis.
VarixReply Frequency(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : Frequency argument numbers (Raw Data Varix,Bins array).");
  if (!call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(u"error : Frequency argument numbers(Raw Data Varix,Bins array).");
  const Varix *data = call.Get(1);
  const Varix *bins = call.Get(2);
  // Both values must be live; one dead handle is enough for a silent nil, whichever of the two it
  // is.
  return data && bins ? VarixFrequency(*data, *bins) : VarixReply::Nil();
}

// Correlation and straight-line regression.

using PairKernel = std::unique_ptr<Varix> (*)(const Varix &, const Varix &);

// Two series of one shape: the count text also for a non-handle, the marker text for a
// handle that is no live value.
VarixReply Series(VarixCall &call, const VarixRow<PairKernel> &row) {
  if (call.Count() != 2 || !call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(row.usage);
  const Handle a = call.Classify(1), b = call.Classify(2);
  // Null is looked for in both arguments before any other state is reported. With an Unknown first
  // and a Null second argument the result is therefore a bare nil, not the marker text; testing
  // the arguments one after the other would change that.
  if (a == Handle::Null || b == Handle::Null)
    return VarixReply::Nil();
  if (a != Handle::Live || b != Handle::Live)
    return VarixReply::NilAfter(row.kindUsage);
  // Both states are Live here, so both pointers are dereferenced without a further test.
  return row.kernel(*call.Get(1), *call.Get(2));
}

// x and y of a line fit: the count text, the kind text, then silently nil.
VarixReply Line(VarixCall &call, const VarixRow<PairKernel> &row) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(row.usage);
  if (!call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(row.kindUsage);
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  // Unlike Series, this works from Get alone and cannot tell a Null handle from an Unknown one, so
  // neither is reported. Moving a row between the two handlers changes what scripts see for dead
  // handles.
  return x && y ? row.kernel(*x, *y) : VarixReply::Nil();
}

// The points to evaluate come first, then the known x and the known y. Trend and Growth put their
// new x last, so the order of arguments does not carry over between them.
VarixReply Forecast(VarixCall &call) {
  if (call.Count() != 3)
    return VarixReply::NilAfter(u"error : Forecast argument numbers (Eval Data Varix(x),Known Data "
                                u"Varix1(x1),Known Data Varix2(y1)).");
  if (!call.IsLight(1) || !call.IsLight(2) || !call.IsLight(3))
    return VarixReply::NilAfter(u"error : Forecast argument numbers(Eval Data Varix{x),Known Data "
                                u"Varix1(x1),Known Data Varix2(y1))..");
  const Varix *newX = call.Get(1);
  const Varix *x = call.Get(2);
  const Varix *y = call.Get(3);
  // All three must be live; a single dead handle gives nil with no hint at which one it was.
  return newX && x && y ? VarixForecast(*newX, *x, *y) : VarixReply::Nil();
}

// Least-squares fits.

VarixReply Linest(VarixCall &call) {
  if (call.Count() != 3)
    return VarixReply::NilAfter(
        u"error : Linest argument numbers (Data Varix1(x1),Data Varix2(y1),new x(Varix or scalar) "
        u"or mode string (\"Simple\" or \"Multiple\" or \"Polynomial = dim\")).");
  if (!call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(
        u"error : Linest argument 3 (Data Varix1(x1),Data Varix2(y1),new x(Varix or scalar) or "
        u"mode string (\"Simple\" or \"Multiple\" or \"Polynomial = dim\")).");
  constexpr const char16_t *kUnknown = u"error : Linest unknown argument 3 .";
  // The third argument is judged before x and y.
  const Varix *newX = call.Get(3);
  // Reads as two cases. A handle fails when it gives no live value; anything else fails unless it
  // is a text that IsLinestMode accepts. The || stops at the first failure, so Text(3) is not read
  // for an argument that is no text. As this runs first, a call with a dead x and an unaccepted
  // mode gets the argument 3 text, not a silent nil.
  if (call.IsLight(3) ? newX == nullptr : !call.IsText(3) || !IsLinestMode(call.Text(3)))
    return VarixReply::NilAfter(kUnknown);
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  if (x == nullptr || y == nullptr)
    return VarixReply::Nil();
  // A null newX can only mean an accepted mode text here, because the check above has already
  // turned away a handle without a live value. The choice between the two overloads depends on
  // that check staying in front.
  return newX ? VarixLinest(*x, *y, *newX) : VarixLinest(*x, *y, call.Text(3));
}

// Count and kinds of x and y share one text. The third argument is read with Boolean as it comes,
// and its kind is not checked here.
VarixReply Logest(VarixCall &call) {
  if (call.Count() != 3 || !call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(u"error : Logest argument numbers (Data Varix1(x1),Data "
                                u"Varix2(y1),B(true : B = 1,false : b = calculated).");
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  return x && y ? VarixLogest(*x, *y, call.Boolean(3)) : VarixReply::Nil();
}

using PredictionKernel = std::unique_ptr<Varix> (*)(const Varix &, const Varix &, const Varix &);

// Trend and Growth: the new x is a live value or a number (a numeric string included). The
// row's usage is the name its texts give.
VarixReply Prediction(VarixCall &call, const VarixRow<PredictionKernel> &row) {
  // Here usage holds a bare name, not a finished message, and is put into every text below.
  const char16_t *name = row.usage;
  CString text;
  if (call.Count() != 3) {
    text.Format(u"error : %s argument numbers (Data Varix1(x1),Data Varix2(y1),new x(Varix or "
                u"scalar)).",
                name);
    return VarixReply::NilAfter(text);
  }
  if (!call.IsLight(1) || !call.IsLight(2)) {
    text.Format(u"error : %s argument 3 (Data Varix1(x1),Data Varix2(y1),new x(Varix or scalar)).",
                name);
    return VarixReply::NilAfter(text);
  }
  // Owns the temporary value made for a numeric third argument. It is declared outside the branch
  // because newX points into it until the kernel has returned; inside the branch it would be
  // destroyed before use.
  std::unique_ptr<Varix> number;
  const Varix *newX = call.Get(3);
  // The number test has to precede the text test: the string "2.5" is taken as the number 2.5 by
  // this branch, and with the order reversed it would be refused by the string text.
  if (!call.IsLight(3) && call.IsNumber(3)) {
    number = VarixNumberValue(call.Number(3));
    newX = number.get();
  } else if (!call.IsLight(3) && call.IsText(3)) {
    text.Format(u"error : if %s argument 3(x) is string, use Varix.", name);
    return VarixReply::NilAfter(text);
  }
  // Catches a handle with no live value as well as an argument that is neither handle, number nor
  // string. It stands before x and y are fetched, so an unusable new x is reported even when x or
  // y would give a silent nil.
  if (newX == nullptr) {
    text.Format(u"error : %s argument 3(x) is unknown.", name);
    return VarixReply::NilAfter(text);
  }
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  return x && y ? row.kernel(*x, *y, *newX) : VarixReply::Nil();
}

// Hypothesis tests.

VarixReply TwoSamples(VarixCall &call, const VarixRow<PairKernel> &row) {
  // One text covers count and kind, and kindUsage is never read, which is why the rows that use
  // this handler give only a usage.
  if (call.Count() != 2 || !call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(row.usage);
  const Varix *a = call.Get(1);
  const Varix *b = call.Get(2);
  return a && b ? row.kernel(*a, *b) : VarixReply::Nil();
}

VarixReply TTest(VarixCall &call) {
  // The count and kind texts differ by a single closing parenthesis, so the two checks cannot be
  // joined without changing a message.
  if (call.Count() != 4)
    return VarixReply::NilAfter(
        u"error : TTest argument numbers (Data Varix1,Data Varix2,tails = 1 "
        u"(one-tailed) or 2 (two-tailed),type(1,2,3))).");
  if (!call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(
        u"error : TTest argument numbers (Data Varix1,Data Varix2,tails = 1 "
        u"(one-tailed) or 2 (two-tailed),type(1,2,3)).");
  const Varix *a = call.Get(1);
  const Varix *b = call.Get(2);
  // The number of tails and the test type are passed on as plain doubles. Values outside those the
  // text lists are not stopped here.
  return a && b ? VarixTTest(*a, *b, call.Number(3), call.Number(4)) : VarixReply::Nil();
}

VarixReply ZTest(VarixCall &call) {
  if (!CountIn(call, {2, 3}) || !call.IsLight(1))
    return VarixReply::NilAfter(
        u"error : ZTest argument numbers (Data Varix1,x) or (Data Varix1,x ,sigma).");
  const Varix *sample = call.Get(1);
  if (sample == nullptr)
    return VarixReply::Nil();
  // Read in both forms, but its address is passed only when three arguments were given. In the
  // two-argument form the kernel gets null, meaning no sigma, and whatever was read here goes
  // unused.
  const double sigma = call.Number(3);
  return VarixZTest(*sample, call.Number(2), call.Count() == 3 ? &sigma : nullptr);
}

// Distributions. Parameter checks come before the value's: a handle that is no live value
// reaches the kernel as a value without element type, which gives the nil result after them.

const Varix &NoValue() {
  // One const object shared by all calls and never destroyed before program exit, so a reference
  // to it stays valid however long a kernel holds it. C++ initialises it once, on first use, even
  // when several threads arrive together.
  static const Varix none;
  return none;
}

// The count test with its text, a first argument that is a handle, then compute on the value
// (a value without element type for a handle that is no live value).
template <typename Compute>
VarixReply Distribution(VarixCall &call, std::initializer_list<int> counts, const char16_t *text,
                        Compute compute) {
  if (!CountIn(call, counts))
    return VarixReply::NilAfter(text);
  // A first argument that is no handle ends here with a bare nil, and compute does not run. Only a
  // real handle goes further, whether or not its value is live.
  if (!call.IsLight(1))
    return VarixReply::Nil();
  const Varix *v = call.Get(1);
  // compute runs before this function returns and is not stored. That is what allows the handlers
  // below to pass lambdas that capture call and row by reference.
  return compute(v ? *v : NoValue());
}

VarixReply BetaDist(VarixCall &call) {
  // The range bounds come as a pair or not at all, so five arguments are refused and the optional
  // part never has to be checked for a missing end.
  return Distribution(call, {4, 6},
                      u"error : BetaDist argument numbers (Probabilty Varix,alpha num, "
                      u"beta num, iscumulative,optional probility range start, optional "
                      u"probility range end,).",
                      [&](const Varix &x) -> VarixReply {
                        // Filled in both forms, but handed over only with six arguments. With
                        // four, the kernel receives null and the two numbers are ignored.
                        const double range[] = {call.Number(5), call.Number(6)};
                        return VarixBetaDist(x, call.Number(2), call.Number(3), call.Boolean(4),
                                             call.Count() == 6 ? range : nullptr);
                      });
}

VarixReply BetaInv(VarixCall &call) {
  // There is no cumulative flag here, so the optional bounds sit at arguments 4 and 5, one place
  // earlier than in BetaDist, and the counts are 3 and 5.
  return Distribution(call, {3, 5},
                      u"error : BetaInv argument numbers (Probabilty Varix,alpha num, "
                      u"beta num,optional probility range start, optional probility "
                      u"range end,).",
                      [&](const Varix &x) -> VarixReply {
                        const double range[] = {call.Number(4), call.Number(5)};
                        return VarixBetaInv(x, call.Number(2), call.Number(3),
                                            call.Count() == 5 ? range : nullptr);
                      });
}

// The distributions of a value and one number.
VarixReply OneParameter(VarixCall &call, const VarixRow<NumberKernel> &row) {
  // The 2 counts the value itself plus one number. row.kindUsage is not used by this handler or by
  // the other row handlers built on Distribution.
  return Distribution(call, {2}, row.usage,
                      [&](const Varix &x) -> VarixReply { return row.kernel(x, call.Number(2)); });
}

using TwoNumberKernel = std::unique_ptr<Varix> (*)(const Varix &, double, double);

VarixReply TwoParameters(VarixCall &call, const VarixRow<TwoNumberKernel> &row) {
  // Three arguments, as in ParameterAndFlag, but here the last is read as a number. Each handler
  // takes rows of its own kernel type, so a kernel with a bool parameter cannot end up in the
  // wrong table unnoticed.
  return Distribution(call, {3}, row.usage, [&](const Varix &x) -> VarixReply {
    return row.kernel(x, call.Number(2), call.Number(3));
  });
}

using FlagKernel = std::unique_ptr<Varix> (*)(const Varix &, double, bool);

VarixReply ParameterAndFlag(VarixCall &call, const VarixRow<FlagKernel> &row) {
  // Argument 3 is read with Boolean, so it reaches the kernel as a flag and not as a second
  // parameter.
  return Distribution(call, {3}, row.usage, [&](const Varix &x) -> VarixReply {
    return row.kernel(x, call.Number(2), call.Boolean(3));
  });
}

using TwoAndFlagKernel = std::unique_ptr<Varix> (*)(const Varix &, double, double, bool);

VarixReply TwoParametersAndFlag(VarixCall &call, const VarixRow<TwoAndFlagKernel> &row) {
  // Value, two numbers and a flag. The order of the arguments in the script is the order of the
  // kernel's parameters.
  return Distribution(call, {4}, row.usage, [&](const Varix &x) -> VarixReply {
    return row.kernel(x, call.Number(2), call.Number(3), call.Boolean(4));
  });
}

VarixReply WeibullDist(VarixCall &call) {
  return Distribution(call, {4},
                      u"error : WeibullDist argument numbers (Probabilty Varix,alpha num, "
                      u"beta num, iscumulative,).",
                      [&](const Varix &x) -> VarixReply {
                        return VarixWeibullDist(x, call.Number(2), call.Number(3), call.Boolean(4));
                      });
}

VarixReply GammaDist(VarixCall &call) {
  return Distribution(call, {3, 4},
                      u"error : GammaDist argument numbers (Eval Varix,alpha num, "
                      u"cumulative(true = cumulative)) or (Eval Varix,alpha num, beta "
                      u"num,cumulative(true = cumulative)).",
                      [&](const Varix &x) -> VarixReply {
                        // The scale is argument 3 and the flag argument 4 in both forms.
                        return VarixGammaDist(x, call.Number(2), call.Number(3), call.Boolean(4));
                      });
}

VarixReply GammaInv(VarixCall &call) {
  return Distribution(call, {2, 3},
                      u"error : GammaDistInv argument numbers (Cumulative probability "
                      u"Varix, alpha num) or (Cumulative probability Varix, alpha num, "
                      u"beta num).",
                      [&](const Varix &x) -> VarixReply {
                        return VarixGammaInv(x, call.Number(2), call.Number(3));
                      });
}

VarixReply Gauss(VarixCall &call) {
  // Makes its own checks because a non-handle is answered with a text here. Distribution, which
  // Phi uses, answers the same argument with a bare nil.
  if (call.Count() != 1)
    return VarixReply::NilAfter(u"error : Gauss argument numbers (Data Varix).");
  if (!call.IsLight(1))
    return VarixReply::NilAfter(u"error : argument numbers (Data Varix).");
  const Varix *z = call.Get(1);
  return z ? VarixGauss(*z) : VarixReply::Nil();
}

VarixReply Phi(VarixCall &call) {
  return Distribution(call, {1}, u"error : Phi argument numbers (Eval Varix).",
                      [&](const Varix &x) -> VarixReply { return VarixPhi(x); });
}

VarixReply NormalSInv(VarixCall &call) {
  return Distribution(call, {1},
                      u"error : NormalSDistInv argument numbers (Probability "
                      u"Varix,cumulative(true = cumulative)).",
                      [&](const Varix &x) -> VarixReply { return VarixNormalSInv(x); });
}

VarixReply NormalSDist(VarixCall &call) {
  // There are no parameters between value and flag, so the flag is argument 2.
  return Distribution(
      call, {2},
      u"error : NormalSDist argument numbers (Eval Varix,cumulative(true = "
      u"cumulative)).",
      [&](const Varix &x) -> VarixReply { return VarixNormalSDist(x, call.Boolean(2)); });
}

VarixReply BinomDistRange(VarixCall &call) {
  // The first value passes through Distribution; the second is an ordinary argument that the
  // lambda has to check itself.
  return Distribution(call, {4},
                      u"error : BinomDistRange argument numbers (Sucess Varix1,Sucess "
                      u"Varix2,Trial num, probility).",
                      [&](const Varix &x) -> VarixReply {
                        const Varix *end = call.Get(2);
                        // Get(1) is asked again because x may be NoValue(). A dead first handle
                        // thus gives nil here, before the kernel can look at the trial number and
                        // the probability. The second value must be live and must also have an
                        // element type, as a negative GetType marks one without.
                        if (!call.Get(1) || end == nullptr || end->GetType() < 0)
                          return VarixReply::Nil();
                        return VarixBinomDistRange(x, *end, call.Number(3), call.Number(4));
                      });
}

VarixReply HypGeomDist(VarixCall &call) {
  // The type test in the lambda also stops the value without element type that Distribution passes
  // for a dead handle, so the kernel with its population check is not reached for it.
  return Distribution(call, {5},
                      u"error : HypGeomDist argument numbers (Sucess Varix,Sample size "
                      u"num,Pop sucess num,Pop size num, cumulative(true = cumulative)).",
                      [&](const Varix &x) -> VarixReply {
                        // The population check follows the value's.
                        if (x.GetType() < 0)
                          return VarixReply::Nil();
                        return VarixHypGeomDist(x, call.Number(2), call.Number(3), call.Number(4),
                                                call.Boolean(5));
                      });
}

// Conditional aggregates; a row's usage is the name its texts give.

using ConditionKernel = std::unique_ptr<Varix> (*)(lua_State *, const Varix &, const CString &);

// The row's name is put into the one message this handler has. A first argument that yields no
// value is not reported, whatever its kind.
VarixReply Conditional(VarixCall &call, const VarixRow<ConditionKernel> &row) {
  if (call.Count() != 2) {
    CString text;
    text.Format(u"error : %s argument numbers (num Varix1,conditions(lua script : \"d > 1.5 and d "
                u"< 3.5\").",
                row.usage);
    return VarixReply::NilAfter(text);
  }
  const Varix *v = call.Get(1);
  if (v == nullptr)
    return VarixReply::Nil();
  // The kernel receives the Lua state together with the condition, which the usage text describes
  // as a Lua expression over d, such as "d > 1.5 and d < 3.5". The text is passed on unexamined.
  return row.kernel(call.GetState(), *v, call.Text(2));
}

VarixReply SumIf(VarixCall &call) {
  if (!CountIn(call, {2, 3}))
    return VarixReply::NilAfter(
        u"error : SumIf argument numbers (num Varix1,conditions(lua script : \"d > 1.5 and d < "
        u"3.5\") or  (num Varix1,\"column\" or \"row\", conditions(lua script : \"d > 1.5 and d < "
        u"3.5\").");
  // The value is fetched before the texts are read, so a dead handle gives nil without the
  // condition being looked at.
  const Varix *v = call.Get(1);
  if (v == nullptr)
    return VarixReply::Nil();
  const CString condition = call.Text(2);
  // The two-argument form is passed on as a null mode, the same convention as the direction in
  // Grouped.
  if (call.Count() == 2)
    return VarixSumIf(call.GetState(), *v, condition, nullptr);
  const CString mode = call.Text(3);
  return VarixSumIf(call.GetState(), *v, condition, &mode);
}

// The entries that differ only in name, kernel and texts, one table per kind of kernel.

constexpr VarixRow<Kernel> kValueRows[] = {
    {u"Average", &Plain, &VarixAverage, u"error : Average argument numbers (Data Varix)."},
    {u"AveDev", &Plain, &VarixAveDev, u"error : AveDev argument numbers (Data Varix)."},
    {u"Kurt", &KindChecked, &VarixKurt, u"error : Kurt argument numbers (Data Varix1).",
     u"error : Kurt argument numbers(Data Varix1).."},
    {u"Fisher", &KindChecked, &VarixFisher, u"error : Fisher argument numbers (Data Varix).",
     u"error : Fisher argument numbers (Data Varix)."},
    {u"Median", &Plain, &VarixMedian, u"error : Median argument numbers (Data Varix)."},
    {u"Mode", &KindChecked, &VarixMode, u"error : Mode argument numbers (Data Varix).",
     u"error : Mode argument numbers(Data Varix)."},
    {u"Quartile", &KindChecked, &VarixQuartile, u"error : Quartile argument numbers (Data Varix).",
     u"error : Quartile argument numbers(Data Varix)."},
};

// These rows leave kindUsage out because Grouped never reads it.
constexpr VarixRow<DirectionKernel> kDirectionRows[] = {
    {u"GeoMean", &Grouped, &VarixGeoMean,
     u"error : GeoMean arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\")."},
    {u"HarMean", &Grouped, &VarixHarMean,
     u"error : HarMean arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\")."},
};

// Two handlers share this kernel type. ValueAndNumber reports a non-handle, so its rows need both
// texts; OneParameter answers it with a bare nil and its rows stop after the usage. The name
// inside a text is not always the entry's own: ChisqInv reports itself as ChisqDistInv, and T2TInv
// as TDist2TInv.
constexpr VarixRow<NumberKernel> kNumberRows[] = {
    {u"Large", &ValueAndNumber<const Varix>, &VarixLarge,
     u"error : Large argument numbers (Data Varix,position num).",
     u"error : Large argument numbers(Data Varix,position num)."},
    {u"Percentile", &ValueAndNumber<const Varix>, &VarixPercentile,
     u"error : Percentile argument numbers (Data Varix,num(0< num < 1).",
     u"error : Percentile argument numbers(Data Varix,num(0< num < 1)."},
    {u"PercentRank", &ValueAndNumber<const Varix>, &VarixPercentRank,
     u"error : PercentRank argument numbers (Data Varix,Eval Data).",
     u"error : PercentRank argument numbers(Data Varix,Eval Data."},
    {u"ChisqDistRt", &OneParameter, &VarixChisqDistRt,
     u"error : ChisqDistRt argument numbers (Eval Varix,degrees of freedom))."},
    {u"ChisqInv", &OneParameter, &VarixChisqInv,
     u"error : ChisqDistInv argument numbers (Probability Varix,degrees of freedom)."},
    {u"ChisqRtInv", &OneParameter, &VarixChisqRtInv,
     u"error : ChisqDistRtInv argument numbers (Right "
     u"Tail Probability Varix,degrees of freedom))."},
    {u"TDist2T", &OneParameter, &VarixTDist2T,
     u"error : TDist2T argument numbers (Eval Varix,degrees of freedom)."},
    {u"TDistRt", &OneParameter, &VarixTDistRt,
     u"error : TDistRt argument numbers (Eval Varix,degrees of freedom)."},
    {u"TInv", &OneParameter, &VarixTInv,
     u"error : TDistInv argument numbers (Probibility Varix,degrees of freedom)."},
    {u"T2TInv", &OneParameter, &VarixT2TInv,
     u"error : TDist2TInv argument numbers (Probibility Varix,degrees of freedom)."},
};

// A separate table because a function taking Varix & does not convert to NumberKernel, which takes
// const Varix &.
constexpr VarixRow<MutableNumberKernel> kMutableNumberRows[] = {
    {u"Small", &ValueAndNumber<Varix>, &VarixSmall,
     u"error : Small argument numbers (Data Varix,position num).",
     u"error : Small argument numbers(Data Varix,position num)."},
    {u"TrimMean", &ValueAndNumber<Varix>, &VarixTrimMean,
     u"error : TrimMean argument numbers (Data Varix,Trim Percent).",
     u"error : TrimMean argument numbers(Data Varix,Trim Percent)."},
};

// Three handlers share this kernel type and differ in what they report. Series has a text for an
// Unknown handle, Line has a text for a non-handle and stays silent on dead ones, and TwoSamples
// uses its single text for both count and kind.
constexpr VarixRow<PairKernel> kPairRows[] = {
    {u"Correl", &Series, &VarixCorrel,
     u"error : Correl argument numbers (Data Varix1,Data Varix2).",
     u"error : Correl argument numbers (Data Varix1,Data Varix2).."},
    {u"Pearson", &Series, &VarixPearson,
     u"error : Pearson argument numbers (Data Varix1,Data Varix2).",
     u"error : Pearson argument numbers (Data Varix1,Data Varix2).."},
    {u"Rsq", &Series, &VarixRsq, u"error : Rsq argument numbers (Data Varix1,Data Varix2).",
     u"error : Rsq argument numbers (Data Varix1,Data Varix2).."},
    {u"CovarianceP", &Series, &VarixCovarianceP,
     u"error : CovarianceP argument numbers (Data Varix1,Data Varix2).",
     u"error :  CovarianceP argument numbers (Data Varix1,Data Varix2).."},
    {u"CovarianceS", &Series, &VarixCovarianceS,
     u"error : CovarianceS argument numbers (Data Varix1,Data Varix2).",
     u"error :  CovarianceS argument numbers (Data Varix1,Data Varix2).."},
    {u"Slope", &Line, &VarixSlope,
     u"error : Slope argument numbers (Data Varix1(x1),Data Varix2(y1)).",
     u"error : Slope argument numbers(Data Varix1(x1),Data Varix2(y1)).."},
    {u"Intercept", &Line, &VarixIntercept,
     u"error : Intercept argument numbers (Data Varix1(x1),Data Varix2(y1)).",
     u"error : Intercept argument numbers(Data Varix1(x1),Data Varix2(y1)).."},
    {u"Steyx", &Line, &VarixSteyx, u"error : Steyx argument numbers (Data Varix1,Data Varix2).",
     u"error : Steyx argument numbers(Data Varix1(x1),Data Varix2(y1)).."},
    {u"ChisqTest", &TwoSamples, &VarixChisqTest,
     u"error : ChisqTest argument numbers (Actual Varix1,Expect Varix2)."},
    {u"FTest", &TwoSamples, &VarixFTest,
     u"error : FTest argument numbers (Data Varix1,Data Varix2)."},
};

// The last field is the name for the messages, not a message, and is shown as spelt: an unusable
// new x gives "error : trend argument 3(x) is unknown." for Trend.
constexpr VarixRow<PredictionKernel> kPredictionRows[] = {
    {u"Trend", &Prediction, &VarixTrend, u"trend"},
    {u"Growth", &Prediction, &VarixGrowth, u"Growth"},
};

// The usage is printed as it stands, while the count is fixed at three by TwoParameters. Changing
// how many arguments a kernel needs means moving its row to another handler, not just editing the
// text.
constexpr VarixRow<TwoNumberKernel> kTwoNumberRows[] = {
    {u"ConfidenceNorm", &TwoParameters, &VarixConfidenceNorm,
     u"error : ConfidenceNorm argument numbers (significance level Varix, standard "
     u"deviation scalor value,sample size scalor value)."},
    {u"ConfidenceT", &TwoParameters, &VarixConfidenceT,
     u"error : ConfidenceT argument numbers (significance level Varix, standard deviation "
     u"scalor value,sample size scalor value)."},
    {u"FDistRt", &TwoParameters, &VarixFDistRt,
     u"error : FDistRt argument numbers (Eval Varix,degrees "
     u"of freedom1,degrees of freedom2))."},
    {u"FInv", &TwoParameters, &VarixFInv,
     u"error : FDistInv argument numbers (Probability "
     u"Varix,degrees of freedom1,degrees of freedom2)."},
    {u"FRtInv", &TwoParameters, &VarixFRtInv,
     u"error : FDistRtInv argument numbers (Right Tail "
     u"Probability Varix,degrees of freedom1,degrees of "
     u"freedom2))."},
    {u"LogNormalInv", &TwoParameters, &VarixLogNormalInv,
     u"error : LogNormalDistInv argument numbers (Probability Varix,Mean, Standard "
     u"deviation, cumulative(true = cumulative))."},
    {u"NormalInv", &TwoParameters, &VarixNormalInv,
     u"error : NormalDistInv argument numbers (Probability Varix,Mean, Standard deviation, "
     u"cumulative(true = cumulative))."},
    {u"BinomInv", &TwoParameters, &VarixBinomInv,
     u"error : BinomDistInv argument numbers (Probability Varix,Trial num, Criterion)."},
};

// Kernels with one number before the flag; those with two are in kTwoAndFlagRows.
constexpr VarixRow<FlagKernel> kFlagRows[] = {
    {u"ExponDist", &ParameterAndFlag, &VarixExponDist,
     u"error : ExponDist argument numbers (Eval Varix,Lambda, cumulative(true = cumulative))."},
    {u"TDist", &ParameterAndFlag, &VarixTDist,
     u"error : TDist argument numbers (Eval Varix,degrees "
     u"of freedom, cumulative(true = cumulative))."},
    {u"PoissonDist", &ParameterAndFlag, &VarixPoissonDist,
     u"error : PoissonDist argument numbers (Eval Varix,Mean, cumulative(true = "
     u"cumulative))."},
    {u"ChisqDist", &ParameterAndFlag, &VarixChisqDist,
     u"error : ChisqDist argument numbers (Eval Varix,degrees of freedom, "
     u"cumulative(true = cumulative))."},
};

constexpr VarixRow<TwoAndFlagKernel> kTwoAndFlagRows[] = {
    {u"FDist", &TwoParametersAndFlag, &VarixFDist,
     u"error : FDist argument numbers (Eval Varix,degrees of freedom1,degrees of freedom2, "
     u"cumulative(true = cumulative))."},
    {u"LogNormalDist", &TwoParametersAndFlag, &VarixLogNormalDist,
     u"error : LogNormalDist argument numbers (Eval Varix,Mean, Standard deviation, "
     u"cumulative(true = cumulative))."},
    {u"NormalDist", &TwoParametersAndFlag, &VarixNormalDist,
     u"error : NormalDist argument numbers (Eval Varix,Mean, Standard deviation, "
     u"cumulative(true = cumulative))."},
    {u"BinomDist", &TwoParametersAndFlag, &VarixBinomDist,
     u"error : BinomDist argument numbers (Sucess Varix,Trial num, probility, "
     u"cumulative(true = cumulative))."},
    {u"NegBinomDist", &TwoParametersAndFlag, &VarixNegBinomDist,
     u"error : NegBinomDist argument numbers (Failure Varix,Sucess num, probility, "
     u"cumulative(true = cumulative))."},
};

// As in kPredictionRows, the last field is a name that the handler formats into its text. A full
// message placed here would be nested inside another one.
constexpr VarixRow<ConditionKernel> kConditionRows[] = {
    {u"AverageIf", &Conditional, &VarixAverageIf, u"AverageIf"},
    {u"Count", &Conditional, &VarixCount, u"Count"},
    {u"MaxIf", &Conditional, &VarixMaxIf, u"MaxIf"},
    {u"MinIf", &Conditional, &VarixMinIf, u"MinIf"},
};

} // namespace

// Builds the complete list afresh on each call and returns it by value. Handlers with checks of
// their own are listed by hand, and the tables are appended after them; no name occurs twice
// across the two groups.
std::vector<VarixBinding> VarixStatisticsBindings() {
  // Each handler is a template argument of VarixEntry, so it must be known at compile time. The
  // Dispersion numbers are positions in its kNames and kKernels and have to agree with the name
  // registered beside them.
  std::vector<VarixBinding> bindings = {
      {u"Devsq", &VarixEntry<&Devsq>},
      {u"VarS", &VarixEntry<&Dispersion<0>>},
      {u"VarP", &VarixEntry<&Dispersion<1>>},
      {u"StdevS", &VarixEntry<&Dispersion<2>>},
      {u"StdevP", &VarixEntry<&Dispersion<3>>},
      {u"Skew", &VarixEntry<&Dispersion<4>>},
      {u"SkewP", &VarixEntry<&Dispersion<5>>},
      {u"Standardize", &VarixEntry<&Standardize>},
      {u"Permut", &VarixEntry<&Permut>},
      {u"Sort", &VarixEntry<&Sort>},
      {u"RankEq", &VarixEntry<&Rank<false>>},
      {u"RankAvg", &VarixEntry<&Rank<true>>},
      {u"Frequency", &VarixEntry<&Frequency>},
      {u"Forecast", &VarixEntry<&Forecast>},
      {u"Linest", &VarixEntry<&Linest>},
      {u"Logest", &VarixEntry<&Logest>},
      {u"TTest", &VarixEntry<&TTest>},
      {u"ZTest", &VarixEntry<&ZTest>},
      {u"BetaDist", &VarixEntry<&BetaDist>},
      {u"BetaInv", &VarixEntry<&BetaInv>},
      {u"GammaDist", &VarixEntry<&GammaDist>},
      {u"GammaInv", &VarixEntry<&GammaInv>},
      {u"Gauss", &VarixEntry<&Gauss>},
      {u"NormalSDist", &VarixEntry<&NormalSDist>},
      {u"NormalSInv", &VarixEntry<&NormalSInv>},
      {u"Phi", &VarixEntry<&Phi>},
      {u"WeibullDist", &VarixEntry<&WeibullDist>},
      {u"BinomDistRange", &VarixEntry<&BinomDistRange>},
      {u"HypGeomDist", &VarixEntry<&HypGeomDist>},
      {u"SumIf", &VarixEntry<&SumIf>},
  };
  // The tables are template arguments too, which works because they are constexpr arrays with
  // static storage. A new row in an existing table is registered without a change here, but a new
  // table needs its own line: without one its names would be missing from the result.
  AppendVarixRows<kValueRows>(bindings);
  AppendVarixRows<kDirectionRows>(bindings);
  AppendVarixRows<kNumberRows>(bindings);
  AppendVarixRows<kMutableNumberRows>(bindings);
  AppendVarixRows<kPairRows>(bindings);
  AppendVarixRows<kPredictionRows>(bindings);
  AppendVarixRows<kTwoNumberRows>(bindings);
  AppendVarixRows<kFlagRows>(bindings);
  AppendVarixRows<kTwoAndFlagRows>(bindings);
  AppendVarixRows<kConditionRows>(bindings);
  return bindings;
}
