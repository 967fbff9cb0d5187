/*
 * Computes the chi-squared, F, t and z tests on array values. Each function first rejects a first
 * argument without element type, then checks shape or element count and reports a failure. It next
 * reduces the data to a statistic with the moment helpers and turns that into a probability with
 * the distribution kernels. The chi-squared and F tests return three labelled numbers, the t and z
 * tests a single scalar.
 */
#include "sdk/varix/VarixHypothesis.h"

#include "sdk/varix/VarixArithmetic.h"
#include "sdk/varix/VarixKernels.h"
#include "sdk/varix/VarixMoments.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include <cmath>
#include <initializer_list>

namespace {

// Packs the values into a one-dimensional double value with the labels as row labels in the same
// order. The two lists are not checked against each other, so callers must pass one label per
// value.
std::unique_ptr<Varix> Labelled(std::initializer_list<double> values,
                                std::initializer_list<const char16_t *> labels,
                                const char16_t *title) {
  auto result = std::make_unique<Varix>();
  result->Create(2, {static_cast<int>(values.size())});
  int i = 0;
  for (double v : values)
    result->Set_flat(v, i++);
  for (const char16_t *label : labels)
    result->AddRowLabel(label);
  result->SetName(title);
  return result;
}

// Both samples need two elements because the variances that follow use n - 1, as divisor or as
// degrees of freedom.
bool TwoElementsEach(const Varix &a, const Varix &b, const char16_t *text) {
  if (a.GetCount() >= 2 && b.GetCount() >= 2)
    return true;
  ReportVarixMessage(text);
  return false;
}

} // namespace

std::unique_ptr<Varix> VarixChisqTest(const Varix &actual, const Varix &expected) {
  if (actual.GetType() < 0)
    return nullptr;
  if (actual.GetShape() != expected.GetShape()) {
    ReportVarixMessage(u"error : Varix1 shape Varix2 shape must be same.");
    return nullptr;
  }
  const auto &shape = actual.Shape();
  // A plain vector of n elements counts as one row of n columns, and a value without dimensions as
  // 1 by 1.
  const int r = shape.size() >= 2 ? shape[0] : 1;
  const int c = shape.size() >= 2 ? shape[1] : shape.size() == 1 ? shape[0] : 1;
  if (r == 1 && c == 1) {
    ReportVarixMessage(u"error : Varix1 and Varix2 must have greater than 2 elements.");
    return nullptr;
  }
  // The 1 by 1 case has already returned, so this catches a zero dimension, such as {0, 3}. The
  // product is widened first so that large dimensions do not overflow int.
  if (static_cast<long long>(r) * c <= 1) {
    ReportVarixMessage(
        u"error : column size >= 1 and row size >= 1 and column size * row size > 1.");
    return nullptr;
  }
  const auto difference = SubtractElements(actual, expected);
  // Sums (actual - expected)^2 / expected. For {10, 20, 30, 40} against {15, 15, 35, 35} that is
  // 25/15 + 25/15 + 25/35 + 25/35 = 100/21. The equal shapes checked above let one flat index
  // serve both values.
  double chi = 0.0;
  for (int i = 0; i < difference->GetCount(); ++i)
    chi = std::pow(difference->Get_flat(i), 2.0) / expected.Get_flat(i) + chi;
  // A single row or column makes the product 0, so the longer side less one is used: 1 by 3 gives
  // 2, and 2 by 2 stays at 1.
  long long df = static_cast<long long>(r - 1) * (c - 1);
  if (df == 0)
    df = r == 1 ? c - 1 : r - 1;
  const int degrees = static_cast<int>(df);
  return Labelled({1 - ChiSquaredCdf(chi, degrees), chi, static_cast<double>(degrees)},
                  {u"P-value", u"F-value", u"df"}, u"Chi-Square Test");
}

std::unique_ptr<Varix> VarixFTest(const Varix &a, const Varix &b) {
  if (a.GetType() < 0)
    return nullptr;
  if (!TwoElementsEach(a, b, u"error : Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  const double va = PopulationVariance(a), vb = PopulationVariance(b);
  const int na = a.GetCount(), nb = b.GetCount();
  // Putting the larger variance on top keeps F at 1 or more, so the upper tail can be doubled for
  // the two-tailed p. The degrees of freedom must swap along with the variances: {1, 2, 3} against
  // {1, 3} gives 1 / (2/3) = 1.5 with 1 and 2 degrees.
  const bool aOnTop = va >= vb;
  const double f = aOnTop ? va / vb : vb / va;
  const int d1 = aOnTop ? na - 1 : nb - 1;
  const int d2 = aOnTop ? nb - 1 : na - 1;
  return Labelled({f, FQuantile(0.975, d1, d2), 2 * (1 - FCdf(f, d1, d2))},
                  {u"Fcalc", u"Ftwo-tailed(0.05)", u"P-Value"}, u"F Test");
}

std::unique_ptr<Varix> VarixTTest(const Varix &a, const Varix &b, double tails, double type) {
  if (a.GetType() < 0)
    return nullptr;
  if (!TwoElementsEach(a, b, u"error :TTest Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  // Counts are held as doubles so that divisions such as 1 / nb below are not integer divisions.
  const double na = a.GetCount(), nb = b.GetCount();
  const double ma = MeanOfElements(a), mb = MeanOfElements(b);
  double t = 0;
  int df = 0;
  const char16_t *title = nullptr;
  switch (VarixToInt32(type)) {
  case 1: {
    if (nb < na) {
      ReportVarixMessage(u"error :TTest Type 1 (Paired) Varix2 must have as many elements as "
                         u"Varix1.");
      return nullptr;
    }
    const double sd = SampleStdev(*SubtractElements(a, b));
    t = (ma - mb) / (sd / std::sqrt(na));
    df = static_cast<int>(na) - 1;
    title = u"TTest Type = 1(Paired)";
    break;
  }
  case 2: {
    const double sa = SampleStdev(a), sb = SampleStdev(b);
    df = static_cast<int>(na + nb - 2);
    // Weights each sample variance by its own degrees of freedom. {1, 2, 3} against {4, 5, 6}
    // pools to 1 with df 4, so t = -3 / sqrt(2/3), about -3.67.
    const double pooled = ((na - 1) * std::pow(sa, 2.0) + (nb - 1) * std::pow(sb, 2.0)) / df;
    t = ((ma - mb) / std::sqrt(pooled)) / std::sqrt(1 / nb + 1 / na);
    title = u"TTest Type = 2(Equal Variance)";
    break;
  }
  case 3: {
    const double qa = SampleVariance(a) / na, qb = SampleVariance(b) / nb;
    t = (ma - mb) / std::sqrt(qb + qa);
    // Welch-Satterthwaite degrees of freedom, cut to an integer because df is an int in all three
    // types.
    df = VarixToInt32(std::pow(qb + qa, 2.0) /
                      (std::pow(qb, 2.0) / (nb - 1) + std::pow(qa, 2.0) / (na - 1)));
    title = u"TTest Type = 3(Unequal Variance)";
    break;
  }
  default:
    return MakeScalarVarix(2, 0.0, nullptr);
  }
  // The one-tailed result is the lower tail, so the sign of t matters and swapping the samples
  // changes it. A tails value that does not convert to 1 gives the two-tailed probability.
  const double p = VarixToInt32(tails) == 1 ? StudentTCdf(t, df) : StudentTTwoTail(t, df);
  return MakeScalarVarix(2, p, title);
}

std::unique_ptr<Varix> VarixZTest(const Varix &sample, double x, const double *sigma) {
  if (sample.GetType() < 0)
    return nullptr;
  if (sample.GetCount() < 2) {
    ReportVarixMessage(u"error :ZTest Varix1 and Varix2 must have 2 elements above.");
    return nullptr;
  }
  // Dividing by n - 1 in the sample deviation is why two elements are needed, though the check
  // above applies even when sigma is given.
  const double s = sigma ? *sigma : SampleStdev(sample);
  const double z =
      (MeanOfElements(sample) - x) / (s / std::sqrt(static_cast<double>(sample.GetCount())));
  return MakeScalarVarix(2, 1 - StdNormalCdf(z), sigma ? u"Z Test sigma" : u"Z Test nonsigma");
}
