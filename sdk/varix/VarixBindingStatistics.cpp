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

#include <initializer_list>

namespace {

using Handle = VarixCall::Handle;
using Kernel = std::unique_ptr<Varix> (*)(const Varix &);
using NumberKernel = std::unique_ptr<Varix> (*)(const Varix &, double);

bool CountIn(const VarixCall &call, std::initializer_list<int> counts) {
  for (int n : counts)
    if (call.Count() == n)
      return true;
  return false;
}

// One value, exactly, and any unusable argument silently nil.
VarixReply Plain(VarixCall &call, const char16_t *countText, Kernel kernel) {
  if (call.Count() != 1)
    return VarixReply::NilAfter(countText);
  const Varix *x = call.Get(1);
  return x ? kernel(*x) : VarixReply::Nil();
}

// One value, exactly; an argument of another kind is reported with kindText.
VarixReply KindChecked(VarixCall &call, const char16_t *countText, const char16_t *kindText,
                       Kernel kernel) {
  if (call.Count() != 1)
    return VarixReply::NilAfter(countText);
  if (!call.IsLight(1))
    return VarixReply::NilAfter(kindText);
  const Varix *x = call.Get(1);
  return x ? kernel(*x) : VarixReply::Nil();
}

// A value and a number, exactly two; a first argument of another kind is reported.
template <typename Value>
VarixReply ValueAndNumber(VarixCall &call, const char16_t *countText, const char16_t *kindText,
                          std::unique_ptr<Varix> (*kernel)(Value &, double)) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(countText);
  if (!call.IsLight(1))
    return VarixReply::NilAfter(kindText);
  Varix *x = call.Get(1);
  return x ? kernel(*x, call.Number(2)) : VarixReply::Nil();
}

// Moments and dispersion.

VarixReply Average(VarixCall &call) {
  return Plain(call, u"error : Average argument numbers (Data Varix).", &VarixAverage);
}
VarixReply AveDev(VarixCall &call) {
  return Plain(call, u"error : AveDev argument numbers (Data Varix).", &VarixAveDev);
}

VarixReply Devsq(VarixCall &call) {
  constexpr const char16_t *kText = u"error : Devsq argument numbers (Data Varix).";
  if (call.Count() != 1 || !call.IsLight(1))
    return VarixReply::NilAfter(kText);
  switch (call.Classify(1)) {
  case Handle::Live:
    return VarixDevsq(*call.Get(1));
  case Handle::Unknown:
    return VarixReply::NilAfter(u"error :  argument numbers (Data Varix)..");
  default:
    return VarixReply::Nil();
  }
}

VarixReply Kurt(VarixCall &call) {
  return KindChecked(call, u"error : Kurt argument numbers (Data Varix1).",
                     u"error : Kurt argument numbers(Data Varix1)..", &VarixKurt);
}
VarixReply Fisher(VarixCall &call) {
  return KindChecked(call, u"error : Fisher argument numbers (Data Varix).",
                     u"error : Fisher argument numbers (Data Varix).", &VarixFisher);
}

// VarS, VarP, StdevS, StdevP, Skew and SkewP share one order of checks and texts.
template <int Index> VarixReply Dispersion(VarixCall &call) {
  static constexpr const char16_t *kNames[] = {u"VarS",   u"VarP", u"StdevS",
                                               u"StdevP", u"Skew", u"SkewP"};
  static constexpr Kernel kKernels[] = {&VarixVarS,   &VarixVarP, &VarixStdevS,
                                        &VarixStdevP, &VarixSkew, &VarixSkewP};
  CString text;
  if (call.Count() != 1) {
    text.Format(u"error : %s argument numbers (Data Varix1,Data Varix2).", kNames[Index]);
    return VarixReply::NilAfter(text);
  }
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

VarixReply Grouped(VarixCall &call, const char16_t *countText, DirectionKernel kernel) {
  if (!CountIn(call, {1, 2}))
    return VarixReply::NilAfter(countText);
  if (call.Count() == 1) {
    const Varix *x = call.Get(1);
    return x ? kernel(*x, nullptr) : VarixReply::Nil();
  }
  const CString direction = call.Text(2);
  const Varix *x = call.Get(1);
  return x ? kernel(*x, &direction) : VarixReply::Nil();
}

VarixReply GeoMean(VarixCall &call) {
  return Grouped(
      call,
      u"error : GeoMean arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
      &VarixGeoMean);
}
VarixReply HarMean(VarixCall &call) {
  return Grouped(
      call,
      u"error : HarMean arguments numbers (Data Varix) or (Data Varix,\"column\" or \"row\").",
      &VarixHarMean);
}

VarixReply Standardize(VarixCall &call) {
  if (call.Count() != 3)
    return VarixReply::NilAfter(
        u"error : Standardize argument numbers (Eval Varix,Mean, Standard deviation).");
  const Varix *x = call.Get(1);
  return x ? VarixStandardize(*x, call.Number(2), call.Number(3)) : VarixReply::Nil();
}

VarixReply Permut(VarixCall &call) {
  constexpr const char16_t *kText =
      u"error : Permut argument 2 (Data Varix1(n),Data Varix2(k)) or (scalor n, scalor k).";
  if (call.Count() != 2)
    return VarixReply::NilAfter(kText);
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
  if (call.Count() == 1) {
    if (!call.IsLight(1))
      return VarixReply::NilAfter(
          u"error : Sort argument numbers(Data Varix) or (Data Varix,ref column).");
    const Varix *x = call.Get(1);
    return x && x->GetType() >= 0 ? VarixSort(*x, nullptr) : VarixReply::Nil();
  }
  const Varix *x = call.Get(1);
  const double ref = call.Number(2);
  return x ? VarixSort(*x, &ref) : VarixReply::Nil();
}

template <bool Average> VarixReply Rank(VarixCall &call) {
  const char16_t *name = Average ? u"RankAvg" : u"RankEq";
  CString text;
  if (!CountIn(call, {1, 2})) {
    text.Format(u"error : %s argument numbers (Data Varix) or (Data Varix,ref column number).",
                name);
    return VarixReply::NilAfter(text);
  }
  if (!call.IsLight(1)) {
    text.Format(call.Count() == 1
                    ? u"error : %s argument numbers(Data Varix) or (Data Varix,ref column number)."
                    : u"error : %s argument numbers(Data Varix) or (Data Varix,ref column number)",
                name);
    return VarixReply::NilAfter(text);
  }
  const Varix *x = call.Get(1);
  if (x == nullptr)
    return VarixReply::Nil();
  const double ref = call.Count() == 2 ? call.Number(2) : 0.0;
  const double *key = call.Count() == 2 ? &ref : nullptr;
  return Average ? VarixRankAvg(*x, key) : VarixRankEq(*x, key);
}

VarixReply Large(VarixCall &call) {
  return ValueAndNumber<const Varix>(
      call, u"error : Large argument numbers (Data Varix,position num).",
      u"error : Large argument numbers(Data Varix,position num).", &VarixLarge);
}
VarixReply Small(VarixCall &call) {
  return ValueAndNumber<Varix>(call, u"error : Small argument numbers (Data Varix,position num).",
                               u"error : Small argument numbers(Data Varix,position num).",
                               &VarixSmall);
}
VarixReply Percentile(VarixCall &call) {
  return ValueAndNumber<const Varix>(
      call, u"error : Percentile argument numbers (Data Varix,num(0< num < 1).",
      u"error : Percentile argument numbers(Data Varix,num(0< num < 1).", &VarixPercentile);
}
VarixReply PercentRank(VarixCall &call) {
  return ValueAndNumber<const Varix>(
      call, u"error : PercentRank argument numbers (Data Varix,Eval Data).",
      u"error : PercentRank argument numbers(Data Varix,Eval Data.", &VarixPercentRank);
}
VarixReply TrimMean(VarixCall &call) {
  return ValueAndNumber<Varix>(
      call, u"error : TrimMean argument numbers (Data Varix,Trim Percent).",
      u"error : TrimMean argument numbers(Data Varix,Trim Percent).", &VarixTrimMean);
}

VarixReply Median(VarixCall &call) {
  return Plain(call, u"error : Median argument numbers (Data Varix).", &VarixMedian);
}
VarixReply Mode(VarixCall &call) {
  return KindChecked(call, u"error : Mode argument numbers (Data Varix).",
                     u"error : Mode argument numbers(Data Varix).", &VarixMode);
}
VarixReply Quartile(VarixCall &call) {
  return KindChecked(call, u"error : Quartile argument numbers (Data Varix).",
                     u"error : Quartile argument numbers(Data Varix).", &VarixQuartile);
}

VarixReply Frequency(VarixCall &call) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(u"error : Frequency argument numbers (Raw Data Varix,Bins array).");
  if (!call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(u"error : Frequency argument numbers(Raw Data Varix,Bins array).");
  const Varix *data = call.Get(1);
  const Varix *bins = call.Get(2);
  return data && bins ? VarixFrequency(*data, *bins) : VarixReply::Nil();
}

// Correlation and straight-line regression.

using PairKernel = std::unique_ptr<Varix> (*)(const Varix &, const Varix &);

// Two series of one shape: the count text also for a non-handle, the marker text for a
// handle that is no live value.
VarixReply Series(VarixCall &call, const char16_t *countText, const char16_t *markerText,
                  PairKernel kernel) {
  if (call.Count() != 2 || !call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(countText);
  const Handle a = call.Classify(1), b = call.Classify(2);
  if (a == Handle::Null || b == Handle::Null)
    return VarixReply::Nil();
  if (a != Handle::Live || b != Handle::Live)
    return VarixReply::NilAfter(markerText);
  return kernel(*call.Get(1), *call.Get(2));
}

VarixReply Correl(VarixCall &call) {
  return Series(call, u"error : Correl argument numbers (Data Varix1,Data Varix2).",
                u"error : Correl argument numbers (Data Varix1,Data Varix2)..", &VarixCorrel);
}
VarixReply Pearson(VarixCall &call) {
  return Series(call, u"error : Pearson argument numbers (Data Varix1,Data Varix2).",
                u"error : Pearson argument numbers (Data Varix1,Data Varix2)..", &VarixPearson);
}
VarixReply Rsq(VarixCall &call) {
  return Series(call, u"error : Rsq argument numbers (Data Varix1,Data Varix2).",
                u"error : Rsq argument numbers (Data Varix1,Data Varix2)..", &VarixRsq);
}
VarixReply CovarianceP(VarixCall &call) {
  return Series(call, u"error : CovarianceP argument numbers (Data Varix1,Data Varix2).",
                u"error :  CovarianceP argument numbers (Data Varix1,Data Varix2)..",
                &VarixCovarianceP);
}
VarixReply CovarianceS(VarixCall &call) {
  return Series(call, u"error : CovarianceS argument numbers (Data Varix1,Data Varix2).",
                u"error :  CovarianceS argument numbers (Data Varix1,Data Varix2)..",
                &VarixCovarianceS);
}

// x and y of a line fit: the count text, the kind text, then silently nil.
VarixReply Line(VarixCall &call, const char16_t *countText, const char16_t *kindText,
                PairKernel kernel) {
  if (call.Count() != 2)
    return VarixReply::NilAfter(countText);
  if (!call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(kindText);
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  return x && y ? kernel(*x, *y) : VarixReply::Nil();
}

VarixReply Slope(VarixCall &call) {
  return Line(call, u"error : Slope argument numbers (Data Varix1(x1),Data Varix2(y1)).",
              u"error : Slope argument numbers(Data Varix1(x1),Data Varix2(y1))..", &VarixSlope);
}
VarixReply Intercept(VarixCall &call) {
  return Line(call, u"error : Intercept argument numbers (Data Varix1(x1),Data Varix2(y1)).",
              u"error : Intercept argument numbers(Data Varix1(x1),Data Varix2(y1))..",
              &VarixIntercept);
}
VarixReply Steyx(VarixCall &call) {
  return Line(call, u"error : Steyx argument numbers (Data Varix1,Data Varix2).",
              u"error : Steyx argument numbers(Data Varix1(x1),Data Varix2(y1))..", &VarixSteyx);
}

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
  if (call.IsLight(3) ? newX == nullptr : !call.IsText(3) || !IsLinestMode(call.Text(3)))
    return VarixReply::NilAfter(kUnknown);
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  if (x == nullptr || y == nullptr)
    return VarixReply::Nil();
  return newX ? VarixLinest(*x, *y, *newX) : VarixLinest(*x, *y, call.Text(3));
}

VarixReply Logest(VarixCall &call) {
  if (call.Count() != 3 || !call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(u"error : Logest argument numbers (Data Varix1(x1),Data "
                                u"Varix2(y1),B(true : B = 1,false : b = calculated).");
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  return x && y ? VarixLogest(*x, *y, call.Boolean(3)) : VarixReply::Nil();
}

using PredictionKernel = std::unique_ptr<Varix> (*)(const Varix &, const Varix &, const Varix &);

// Trend and Growth: the new x is a live value or a number (a numeric string included).
VarixReply Prediction(VarixCall &call, const char16_t *name, PredictionKernel kernel) {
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
  std::unique_ptr<Varix> number;
  const Varix *newX = call.Get(3);
  if (!call.IsLight(3) && call.IsNumber(3)) {
    number = VarixNumberValue(call.Number(3));
    newX = number.get();
  } else if (!call.IsLight(3) && call.IsText(3)) {
    text.Format(u"error : if %s argument 3(x) is string, use Varix.", name);
    return VarixReply::NilAfter(text);
  }
  if (newX == nullptr) {
    text.Format(u"error : %s argument 3(x) is unknown.", name);
    return VarixReply::NilAfter(text);
  }
  const Varix *x = call.Get(1);
  const Varix *y = call.Get(2);
  return x && y ? kernel(*x, *y, *newX) : VarixReply::Nil();
}

VarixReply Trend(VarixCall &call) {
  return Prediction(call, u"trend", &VarixTrend);
}
VarixReply Growth(VarixCall &call) {
  return Prediction(call, u"Growth", &VarixGrowth);
}

// Hypothesis tests.

VarixReply TwoSamples(VarixCall &call, const char16_t *text, PairKernel kernel) {
  if (call.Count() != 2 || !call.IsLight(1) || !call.IsLight(2))
    return VarixReply::NilAfter(text);
  const Varix *a = call.Get(1);
  const Varix *b = call.Get(2);
  return a && b ? kernel(*a, *b) : VarixReply::Nil();
}

VarixReply ChisqTest(VarixCall &call) {
  return TwoSamples(call, u"error : ChisqTest argument numbers (Actual Varix1,Expect Varix2).",
                    &VarixChisqTest);
}
VarixReply FTest(VarixCall &call) {
  return TwoSamples(call, u"error : FTest argument numbers (Data Varix1,Data Varix2).",
                    &VarixFTest);
}

VarixReply TTest(VarixCall &call) {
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
  return a && b ? VarixTTest(*a, *b, call.Number(3), call.Number(4)) : VarixReply::Nil();
}

VarixReply ZTest(VarixCall &call) {
  if (!CountIn(call, {2, 3}) || !call.IsLight(1))
    return VarixReply::NilAfter(
        u"error : ZTest argument numbers (Data Varix1,x) or (Data Varix1,x ,sigma).");
  const Varix *sample = call.Get(1);
  if (sample == nullptr)
    return VarixReply::Nil();
  const double sigma = call.Number(3);
  return VarixZTest(*sample, call.Number(2), call.Count() == 3 ? &sigma : nullptr);
}

// Distributions. Parameter checks come before the value's: a handle that is no live value
// reaches the kernel as a value without element type, which gives the nil result after them.

const Varix &NoValue() {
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
  if (!call.IsLight(1))
    return VarixReply::Nil();
  const Varix *v = call.Get(1);
  return compute(v ? *v : NoValue());
}

VarixReply BetaDist(VarixCall &call) {
  return Distribution(call, {4, 6},
                      u"error : BetaDist argument numbers (Probabilty Varix,alpha num, "
                      u"beta num, iscumulative,optional probility range start, optional "
                      u"probility range end,).",
                      [&](const Varix &x) -> VarixReply {
                        const double range[] = {call.Number(5), call.Number(6)};
                        return VarixBetaDist(x, call.Number(2), call.Number(3), call.Boolean(4),
                                             call.Count() == 6 ? range : nullptr);
                      });
}

VarixReply BetaInv(VarixCall &call) {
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

VarixReply ChisqDist(VarixCall &call) {
  return Distribution(call, {3},
                      u"error : ChisqDist argument numbers (Eval Varix,degrees of freedom, "
                      u"cumulative(true = cumulative)).",
                      [&](const Varix &x) -> VarixReply {
                        return VarixChisqDist(x, call.Number(2), call.Boolean(3));
                      });
}

// The distributions of a value and one number.
template <NumberKernel Kernel> VarixReply OneParameter(VarixCall &call, const char16_t *text) {
  return Distribution(call, {2}, text,
                      [&](const Varix &x) -> VarixReply { return Kernel(x, call.Number(2)); });
}

VarixReply ChisqDistRt(VarixCall &call) {
  return OneParameter<&VarixChisqDistRt>(
      call, u"error : ChisqDistRt argument numbers (Eval Varix,degrees of freedom)).");
}
VarixReply ChisqInv(VarixCall &call) {
  return OneParameter<&VarixChisqInv>(
      call, u"error : ChisqDistInv argument numbers (Probability Varix,degrees of freedom).");
}
VarixReply ChisqRtInv(VarixCall &call) {
  return OneParameter<&VarixChisqRtInv>(call, u"error : ChisqDistRtInv argument numbers (Right "
                                              u"Tail Probability Varix,degrees of freedom)).");
}
VarixReply TDist2T(VarixCall &call) {
  return OneParameter<&VarixTDist2T>(
      call, u"error : TDist2T argument numbers (Eval Varix,degrees of freedom).");
}
VarixReply TDistRt(VarixCall &call) {
  return OneParameter<&VarixTDistRt>(
      call, u"error : TDistRt argument numbers (Eval Varix,degrees of freedom).");
}
VarixReply TInv(VarixCall &call) {
  return OneParameter<&VarixTInv>(
      call, u"error : TDistInv argument numbers (Probibility Varix,degrees of freedom).");
}
VarixReply T2TInv(VarixCall &call) {
  return OneParameter<&VarixT2TInv>(
      call, u"error : TDist2TInv argument numbers (Probibility Varix,degrees of freedom).");
}

using TwoNumberKernel = std::unique_ptr<Varix> (*)(const Varix &, double, double);

template <TwoNumberKernel Kernel> VarixReply TwoParameters(VarixCall &call, const char16_t *text) {
  return Distribution(call, {3}, text, [&](const Varix &x) -> VarixReply {
    return Kernel(x, call.Number(2), call.Number(3));
  });
}

VarixReply ConfidenceNorm(VarixCall &call) {
  return TwoParameters<&VarixConfidenceNorm>(
      call, u"error : ConfidenceNorm argument numbers (significance level Varix, standard "
            u"deviation scalor value,sample size scalor value).");
}
VarixReply ConfidenceT(VarixCall &call) {
  return TwoParameters<&VarixConfidenceT>(
      call, u"error : ConfidenceT argument numbers (significance level Varix, standard deviation "
            u"scalor value,sample size scalor value).");
}
VarixReply FDistRt(VarixCall &call) {
  return TwoParameters<&VarixFDistRt>(call, u"error : FDistRt argument numbers (Eval Varix,degrees "
                                            u"of freedom1,degrees of freedom2)).");
}
VarixReply FInv(VarixCall &call) {
  return TwoParameters<&VarixFInv>(call, u"error : FDistInv argument numbers (Probability "
                                         u"Varix,degrees of freedom1,degrees of freedom2).");
}
VarixReply FRtInv(VarixCall &call) {
  return TwoParameters<&VarixFRtInv>(call, u"error : FDistRtInv argument numbers (Right Tail "
                                           u"Probability Varix,degrees of freedom1,degrees of "
                                           u"freedom2)).");
}
VarixReply LogNormalInv(VarixCall &call) {
  return TwoParameters<&VarixLogNormalInv>(
      call, u"error : LogNormalDistInv argument numbers (Probability Varix,Mean, Standard "
            u"deviation, cumulative(true = cumulative)).");
}
VarixReply NormalInv(VarixCall &call) {
  return TwoParameters<&VarixNormalInv>(
      call, u"error : NormalDistInv argument numbers (Probability Varix,Mean, Standard deviation, "
            u"cumulative(true = cumulative)).");
}

using FlagKernel = std::unique_ptr<Varix> (*)(const Varix &, double, bool);

template <FlagKernel Kernel> VarixReply ParameterAndFlag(VarixCall &call, const char16_t *text) {
  return Distribution(call, {3}, text, [&](const Varix &x) -> VarixReply {
    return Kernel(x, call.Number(2), call.Boolean(3));
  });
}

VarixReply ExponDist(VarixCall &call) {
  return ParameterAndFlag<&VarixExponDist>(
      call,
      u"error : ExponDist argument numbers (Eval Varix,Lambda, cumulative(true = cumulative)).");
}
VarixReply TDist(VarixCall &call) {
  return ParameterAndFlag<&VarixTDist>(call, u"error : TDist argument numbers (Eval Varix,degrees "
                                             u"of freedom, cumulative(true = cumulative)).");
}
VarixReply PoissonDist(VarixCall &call) {
  return ParameterAndFlag<&VarixPoissonDist>(
      call, u"error : PoissonDist argument numbers (Eval Varix,Mean, cumulative(true = "
            u"cumulative)).");
}

using TwoAndFlagKernel = std::unique_ptr<Varix> (*)(const Varix &, double, double, bool);

template <TwoAndFlagKernel Kernel>
VarixReply TwoParametersAndFlag(VarixCall &call, const char16_t *text) {
  return Distribution(call, {4}, text, [&](const Varix &x) -> VarixReply {
    return Kernel(x, call.Number(2), call.Number(3), call.Boolean(4));
  });
}

VarixReply FDist(VarixCall &call) {
  return TwoParametersAndFlag<&VarixFDist>(
      call, u"error : FDist argument numbers (Eval Varix,degrees of freedom1,degrees of freedom2, "
            u"cumulative(true = cumulative)).");
}
VarixReply LogNormalDist(VarixCall &call) {
  return TwoParametersAndFlag<&VarixLogNormalDist>(
      call, u"error : LogNormalDist argument numbers (Eval Varix,Mean, Standard deviation, "
            u"cumulative(true = cumulative)).");
}
VarixReply NormalDist(VarixCall &call) {
  return TwoParametersAndFlag<&VarixNormalDist>(
      call, u"error : NormalDist argument numbers (Eval Varix,Mean, Standard deviation, "
            u"cumulative(true = cumulative)).");
}
VarixReply BinomDist(VarixCall &call) {
  return TwoParametersAndFlag<&VarixBinomDist>(
      call, u"error : BinomDist argument numbers (Sucess Varix,Trial num, probility, "
            u"cumulative(true = cumulative)).");
}
VarixReply NegBinomDist(VarixCall &call) {
  return TwoParametersAndFlag<&VarixNegBinomDist>(
      call, u"error : NegBinomDist argument numbers (Failure Varix,Sucess num, probility, "
            u"cumulative(true = cumulative)).");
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
  return Distribution(
      call, {2},
      u"error : NormalSDist argument numbers (Eval Varix,cumulative(true = "
      u"cumulative)).",
      [&](const Varix &x) -> VarixReply { return VarixNormalSDist(x, call.Boolean(2)); });
}

VarixReply BinomDistRange(VarixCall &call) {
  return Distribution(call, {4},
                      u"error : BinomDistRange argument numbers (Sucess Varix1,Sucess "
                      u"Varix2,Trial num, probility).",
                      [&](const Varix &x) -> VarixReply {
                        const Varix *end = call.Get(2);
                        if (!call.Get(1) || end == nullptr || end->GetType() < 0)
                          return VarixReply::Nil();
                        return VarixBinomDistRange(x, *end, call.Number(3), call.Number(4));
                      });
}

VarixReply BinomInv(VarixCall &call) {
  return TwoParameters<&VarixBinomInv>(
      call, u"error : BinomDistInv argument numbers (Probability Varix,Trial num, Criterion).");
}

VarixReply HypGeomDist(VarixCall &call) {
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

// Conditional aggregates.

using ConditionKernel = std::unique_ptr<Varix> (*)(lua_State *, const Varix &, const CString &);

VarixReply Conditional(VarixCall &call, const char16_t *name, ConditionKernel kernel) {
  if (call.Count() != 2) {
    CString text;
    text.Format(u"error : %s argument numbers (num Varix1,conditions(lua script : \"d > 1.5 and d "
                u"< 3.5\").",
                name);
    return VarixReply::NilAfter(text);
  }
  const Varix *v = call.Get(1);
  if (v == nullptr)
    return VarixReply::Nil();
  return kernel(call.GetState(), *v, call.Text(2));
}

VarixReply SumIf(VarixCall &call) {
  if (!CountIn(call, {2, 3}))
    return VarixReply::NilAfter(
        u"error : SumIf argument numbers (num Varix1,conditions(lua script : \"d > 1.5 and d < "
        u"3.5\") or  (num Varix1,\"column\" or \"row\", conditions(lua script : \"d > 1.5 and d < "
        u"3.5\").");
  const Varix *v = call.Get(1);
  if (v == nullptr)
    return VarixReply::Nil();
  const CString condition = call.Text(2);
  if (call.Count() == 2)
    return VarixSumIf(call.GetState(), *v, condition, nullptr);
  const CString mode = call.Text(3);
  return VarixSumIf(call.GetState(), *v, condition, &mode);
}

VarixReply AverageIf(VarixCall &call) {
  return Conditional(call, u"AverageIf", &VarixAverageIf);
}
VarixReply Count(VarixCall &call) {
  return Conditional(call, u"Count", &VarixCount);
}
VarixReply MaxIf(VarixCall &call) {
  return Conditional(call, u"MaxIf", &VarixMaxIf);
}
VarixReply MinIf(VarixCall &call) {
  return Conditional(call, u"MinIf", &VarixMinIf);
}

} // namespace

std::vector<VarixBinding> VarixStatisticsBindings() {
  return {
      {u"Average", &VarixEntry<&Average>},
      {u"AveDev", &VarixEntry<&AveDev>},
      {u"Devsq", &VarixEntry<&Devsq>},
      {u"Kurt", &VarixEntry<&Kurt>},
      {u"Fisher", &VarixEntry<&Fisher>},
      {u"VarS", &VarixEntry<&Dispersion<0>>},
      {u"VarP", &VarixEntry<&Dispersion<1>>},
      {u"StdevS", &VarixEntry<&Dispersion<2>>},
      {u"StdevP", &VarixEntry<&Dispersion<3>>},
      {u"Skew", &VarixEntry<&Dispersion<4>>},
      {u"SkewP", &VarixEntry<&Dispersion<5>>},
      {u"GeoMean", &VarixEntry<&GeoMean>},
      {u"HarMean", &VarixEntry<&HarMean>},
      {u"Standardize", &VarixEntry<&Standardize>},
      {u"Permut", &VarixEntry<&Permut>},
      {u"Sort", &VarixEntry<&Sort>},
      {u"RankEq", &VarixEntry<&Rank<false>>},
      {u"RankAvg", &VarixEntry<&Rank<true>>},
      {u"Large", &VarixEntry<&Large>},
      {u"Small", &VarixEntry<&Small>},
      {u"Median", &VarixEntry<&Median>},
      {u"Mode", &VarixEntry<&Mode>},
      {u"Percentile", &VarixEntry<&Percentile>},
      {u"PercentRank", &VarixEntry<&PercentRank>},
      {u"Quartile", &VarixEntry<&Quartile>},
      {u"TrimMean", &VarixEntry<&TrimMean>},
      {u"Frequency", &VarixEntry<&Frequency>},
      {u"Correl", &VarixEntry<&Correl>},
      {u"Pearson", &VarixEntry<&Pearson>},
      {u"Rsq", &VarixEntry<&Rsq>},
      {u"CovarianceP", &VarixEntry<&CovarianceP>},
      {u"CovarianceS", &VarixEntry<&CovarianceS>},
      {u"Slope", &VarixEntry<&Slope>},
      {u"Intercept", &VarixEntry<&Intercept>},
      {u"Steyx", &VarixEntry<&Steyx>},
      {u"Forecast", &VarixEntry<&Forecast>},
      {u"Linest", &VarixEntry<&Linest>},
      {u"Logest", &VarixEntry<&Logest>},
      {u"Trend", &VarixEntry<&Trend>},
      {u"Growth", &VarixEntry<&Growth>},
      {u"ChisqTest", &VarixEntry<&ChisqTest>},
      {u"FTest", &VarixEntry<&FTest>},
      {u"TTest", &VarixEntry<&TTest>},
      {u"ZTest", &VarixEntry<&ZTest>},
      {u"BetaDist", &VarixEntry<&BetaDist>},
      {u"BetaInv", &VarixEntry<&BetaInv>},
      {u"ChisqDist", &VarixEntry<&ChisqDist>},
      {u"ChisqDistRt", &VarixEntry<&ChisqDistRt>},
      {u"ChisqInv", &VarixEntry<&ChisqInv>},
      {u"ChisqRtInv", &VarixEntry<&ChisqRtInv>},
      {u"ConfidenceNorm", &VarixEntry<&ConfidenceNorm>},
      {u"ConfidenceT", &VarixEntry<&ConfidenceT>},
      {u"ExponDist", &VarixEntry<&ExponDist>},
      {u"FDist", &VarixEntry<&FDist>},
      {u"FDistRt", &VarixEntry<&FDistRt>},
      {u"FInv", &VarixEntry<&FInv>},
      {u"FRtInv", &VarixEntry<&FRtInv>},
      {u"GammaDist", &VarixEntry<&GammaDist>},
      {u"GammaInv", &VarixEntry<&GammaInv>},
      {u"Gauss", &VarixEntry<&Gauss>},
      {u"LogNormalDist", &VarixEntry<&LogNormalDist>},
      {u"LogNormalInv", &VarixEntry<&LogNormalInv>},
      {u"NormalDist", &VarixEntry<&NormalDist>},
      {u"NormalInv", &VarixEntry<&NormalInv>},
      {u"NormalSDist", &VarixEntry<&NormalSDist>},
      {u"NormalSInv", &VarixEntry<&NormalSInv>},
      {u"Phi", &VarixEntry<&Phi>},
      {u"TDist", &VarixEntry<&TDist>},
      {u"TDist2T", &VarixEntry<&TDist2T>},
      {u"TDistRt", &VarixEntry<&TDistRt>},
      {u"TInv", &VarixEntry<&TInv>},
      {u"T2TInv", &VarixEntry<&T2TInv>},
      {u"WeibullDist", &VarixEntry<&WeibullDist>},
      {u"BinomDist", &VarixEntry<&BinomDist>},
      {u"BinomDistRange", &VarixEntry<&BinomDistRange>},
      {u"BinomInv", &VarixEntry<&BinomInv>},
      {u"HypGeomDist", &VarixEntry<&HypGeomDist>},
      {u"NegBinomDist", &VarixEntry<&NegBinomDist>},
      {u"PoissonDist", &VarixEntry<&PoissonDist>},
      {u"SumIf", &VarixEntry<&SumIf>},
      {u"AverageIf", &VarixEntry<&AverageIf>},
      {u"Count", &VarixEntry<&Count>},
      {u"MaxIf", &VarixEntry<&MaxIf>},
      {u"MinIf", &VarixEntry<&MinIf>},
  };
}
