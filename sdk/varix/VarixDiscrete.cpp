/*
 * Computes discrete probabilities element by element. The functions cut their counts to int, and
 * most then pass a title and a lambda to MapLabelledElements, which builds the labelled result;
 * the lambda settles the edge cases before it calls a numeric kernel. The range function builds
 * its result itself because it walks two values in step, and the inverse copies its mapped result
 * into an int value.
 */
#include "sdk/varix/VarixDiscrete.h"

#include "sdk/varix/VarixKernels.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include <cmath>

// Uses F(k) = I(1 - p; n - k, k + 1), the regularised incomplete beta function; for k = 3, n = 10
// and p = 0.5 that is 176 / 1024 = 0.171875. The order of the tests matters: k >= n comes before p
// == 1, so all n successes at p = 1 give 1 and not 0.
double BinomialCdf(int k, int n, double p) {
  if (k < 0)
    return 0.0;
  if (k >= n || p == 0)
    return 1.0;
  if (p == 1 || 1 - p <= 0)
    return 0.0;
  // Reached by a negative p and by a p so small that 1 - p rounds to 1.
  if (1 - p >= 1)
    return 1.0;
  return RegIncompleteBeta(1 - p, static_cast<double>(n) - k, static_cast<double>(k) + 1);
}

std::unique_ptr<Varix> VarixBinomDist(const Varix &k, double n, double p, bool cumulative) {
  const int trials = VarixToInt32(n);
  return MapLabelledElements(
      k, cumulative ? u"Binomial Distribution CDF" : u"Binomial Distribution PDF", [&](double v) {
        const int successes = VarixToInt32(v);
        return cumulative ? BinomialCdf(successes, trials, p) : BinomialPmf(trials, successes, p);
      });
}

std::unique_ptr<Varix> VarixBinomDistRange(const Varix &start, const Varix &end, double n,
                                           double p) {
  if (start.GetType() < 0 || end.GetType() < 0)
    return nullptr;
  const int trials = VarixToInt32(n);
  auto result = std::make_unique<Varix>();
  if (!result->Create(2, start.GetShape()))
    return nullptr;
  for (int i = 0; i < start.GetCount(); ++i) {
    const double s = start.Get_flat(i), e = end.Get_flat(i);
    const int a = VarixToInt32(s), b = VarixToInt32(e);
    // Both ends are included, hence a - 1: for 3 to 5 of 10 at 0.5 the result is 638 / 1024 - 56 /
    // 1024 = 0.568359375. A refused pair keeps the 0 it was created with.
    if (a > 0 && n >= b && b >= a)
      result->Set_flat(BinomialCdf(b, trials, p) - BinomialCdf(a - 1, trials, p), i);
    else
      ReportVarixMessage(u"error : Varix Start > 0 and Varix End <  Trial and end >= start .");
    // Added for refused pairs as well, so labels and elements stay in step; it shows the numbers
    // before truncation.
    CString label;
    label.Format(u"%g-%g", s, e);
    result->AddRowLabel(label);
  }
  result->SetName(u"Binomial Distribution Range");
  return result;
}

std::unique_ptr<Varix> VarixBinomInv(const Varix &p, double n, double alpha) {
  auto result = MapLabelledElements(p, u"Binomial Distribution Inverse", [&](double v) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(v >= 0 && v <= 1)) {
      ReportVarixMessage(u"error : Varix data must be >= 0.0 and <= 1.0.");
      return 0.0;
    }
    // The element is the chance of success per trial and alpha the probability to reach. With n =
    // 10, p = 0.5 and alpha = 0.9 the answer is 7, since F(6) is 0.828 and F(7) is 0.945.
    return static_cast<double>(BinomialQuantile(VarixToInt32(n), alpha, v));
  });
  if (!result)
    return nullptr;
  // The counts are ints: the same elements, labels and title in an int value.
  auto counts = std::make_unique<Varix>();
  counts->Create(0, result->GetShape());
  for (int i = 0; i < result->GetCount(); ++i)
    counts->Set_flat(result->Get_flat(i), i);
  for (const CString &label : result->GetRowLabels())
    counts->AddRowLabel(label);
  counts->SetName(result->GetName());
  return counts;
}

VarixScriptResult VarixHypGeomDist(const Varix &x, double n, double K, double N, bool cumulative) {
  VarixScriptResult out;
  if (x.GetType() < 0)
    return out;
  // Sets none, whereas a value without element type returns above with none still false; a caller
  // can tell the two apart.
  if (N < n || N < K) {
    ReportVarixMessage(u"error : pop sucess and sample size is less than pop size.");
    out.none = true;
    return out;
  }
  const int sample = VarixToInt32(n), successes = VarixToInt32(K), failures = VarixToInt32(N - K);
  out.value = MapLabelledElements(
      x, cumulative ? u"Hyper Geometric Distribution CDF" : u"Hyper Geometric Distribution PDF",
      [&](double v) {
        const int t = VarixToInt32(v);
        if (cumulative)
          return HypergeometricCdf(successes, failures, sample, t);
        if (t < 0)
          return 0.0;
        // Restricts t to possible draws: no more than the sample or the successes, and no fewer
        // than the failures leave over. For t = 2, n = 6, K = 5 and N = 20 the quotient is 10 *
        // 1365 / 38760 = 0.352.
        if ((failures >= sample || t >= sample - failures) && sample >= t &&
            (successes >= sample || successes >= t))
          return BinomialCoefficient(successes, t) * BinomialCoefficient(failures, sample - t) /
                 BinomialCoefficient(successes + failures, sample);
        return 0.0;
      });
  return out;
}

std::unique_ptr<Varix> VarixNegBinomDist(const Varix &k, double r, double p, bool cumulative) {
  const int needed = VarixToInt32(r);
  return MapLabelledElements(
      k, cumulative ? u"Negative Binomial Distribution CDF" : u"Negative Binomial Distribution PDF",
      [&](double v) {
        const int failures = VarixToInt32(v);
        if (!cumulative)
          return NegBinomialPmf(needed, failures, p);
        if (failures < 0 || p == 0)
          return 0.0;
        if (p == 1)
          return 1.0;
        if (p <= 0)
          return 0.0;
        if (p >= 1)
          return 1.0;
        // Gives the chance of at most this many failures before the needed successes: 3 needed, 2
        // failures and p = 0.5 give I(0.5; 3, 3) = 0.5.
        return RegIncompleteBeta(p, needed, static_cast<double>(failures) + 1);
      });
}

std::unique_ptr<Varix> VarixPoissonDist(const Varix &k, double lambda, bool cumulative) {
  return MapLabelledElements(
      k, cumulative ? u"Poisson Distribution CDF" : u"Poisson Distribution PDF", [&](double v) {
        const int count = VarixToInt32(v);
        if (cumulative)
          return PoissonCdf(count, lambda);
        if (count < 0)
          return 0.0;
        // Works in logarithms so that neither the power nor the factorial overflows for large
        // counts. For count 2 and lambda 1 it gives exp(-1) / 2 = 0.1839.
        return std::exp(count * std::log(lambda) - lambda -
                        LogGammaClamped(static_cast<double>(count) + 1));
      });
}
