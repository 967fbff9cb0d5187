/*
 * Computes correlation, covariance and straight-line fits from one set of deviation sums. The
 * plain functions turn those sums into a number without checking their arguments; the Varix
 * functions check first, then wrap the number as a titled double scalar. Correlation and
 * covariance pass through SameShapePair, while the line functions call UsableLinePoints before
 * fitting. A forecast goes on to PredictLine, which applies slope and intercept to each new x.
 */
#include "sdk/varix/VarixCorrelation.h"

#include "sdk/varix/VarixMoments.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include "platform/StringNumber.h"

#include <cmath>
#include <vector>

namespace {

// Raw sums, not yet divided by a count, with the two means they were taken around.
struct DeviationSums {
  double sxy = 0, sxx = 0, syy = 0, mx = 0, my = 0;
};

// For x = 1, 2, 3 and y = 2, 4, 6 the means are 2 and 4, giving sxy = 4, sxx = 2 and syy = 8. That
// makes the correlation 4 / sqrt(16) = 1 and the slope 4 / 2 = 2.
DeviationSums Sums(const Varix &x, const Varix &y) {
  DeviationSums s;
  s.mx = MeanOfElements(x);
  s.my = MeanOfElements(y);
  // y is read at x's indices, so it must have at least as many elements as x; the callers' shape
  // or count checks ensure that.
  for (int i = 0; i < x.GetCount(); ++i) {
    const double dx = x.Get_flat(i) - s.mx;
    s.sxy = dx * (y.Get_flat(i) - s.my) + s.sxy;
    s.sxx = std::pow(dx, 2.0) + s.sxx;
  }
  // A separate loop, because the line functions accept a y longer than x; my and syy then cover
  // the extra elements too.
  for (int i = 0; i < y.GetCount(); ++i)
    s.syy = std::pow(y.Get_flat(i) - s.my, 2.0) + s.syy;
  return s;
}

std::unique_ptr<Varix> SameShapePair(const Varix &x, const Varix &y,
                                     double (*kernel)(const Varix &, const Varix &),
                                     const char16_t *title, bool squared = false) {
  // Shapes are compared, not counts: {3} against {1, 3} is refused although both hold three
  // elements.
  if (x.GetShape() != y.GetShape()) {
    ReportVarixMessage(u"error : Varix1 shape and Varix2 shape must be same.");
    return nullptr;
  }
  const double value = kernel(x, y);
  return MakeScalarVarix(2, squared ? std::pow(value, 2.0) : value, title);
}

} // namespace

double PearsonCorrelation(const Varix &x, const Varix &y) {
  const DeviationSums s = Sums(x, y);
  return s.sxy / std::sqrt(s.sxx * s.syy);
}

double CovariancePopulation(const Varix &x, const Varix &y) {
  return Sums(x, y).sxy / static_cast<double>(x.GetCount());
}

double CovarianceSample(const Varix &x, const Varix &y) {
  // With one element both the sum and the divisor are 0, so the result is NaN, where the
  // population form gives 0 / 1 = 0.
  return Sums(x, y).sxy / (static_cast<double>(x.GetCount()) - 1);
}

double RegressionSlope(const Varix &x, const Varix &y) {
  const DeviationSums s = Sums(x, y);
  return s.sxy / s.sxx;
}

// The slope is passed in so that a caller needing both values, like VarixForecast, computes it
// once.
double RegressionIntercept(const Varix &x, const Varix &y, double slope) {
  return MeanOfElements(y) - MeanOfElements(x) * slope;
}

std::unique_ptr<Varix> VarixCorrel(const Varix &x, const Varix &y) {
  return SameShapePair(x, y, PearsonCorrelation, u"Correl");
}

std::unique_ptr<Varix> VarixPearson(const Varix &x, const Varix &y) {
  return SameShapePair(x, y, PearsonCorrelation, u"Pearson");
}

std::unique_ptr<Varix> VarixRsq(const Varix &x, const Varix &y) {
  return SameShapePair(x, y, PearsonCorrelation, u"RSQ", true);
}

std::unique_ptr<Varix> VarixCovarianceP(const Varix &x, const Varix &y) {
  return SameShapePair(x, y, CovariancePopulation, u"Covariance Population");
}

std::unique_ptr<Varix> VarixCovarianceS(const Varix &x, const Varix &y) {
  return SameShapePair(x, y, CovarianceSample, u"Covariance Sample");
}

bool UsableLinePoints(const Varix &x, const Varix &y, const char16_t *tooFewText) {
  if (x.GetType() < 0)
    return false;
  // The caller supplies this text because the messages differ between functions.
  if (x.GetCount() < 2 || y.GetCount() < 2) {
    ReportVarixMessage(tooFewText);
    return false;
  }
  if (y.GetCount() < x.GetCount()) {
    ReportVarixMessage(u"error : Varix2 has fewer elements than Varix1.");
    return false;
  }
  return true;
}

std::unique_ptr<Varix> PredictLine(const Varix &newX, double slope, double intercept,
                                   const char16_t *title) {
  auto result = std::make_unique<Varix>();
  // The result is double even for integer input.
  if (!result->Create(2, newX.GetShape()))
    return nullptr;
  for (int i = 0; i < newX.GetCount(); ++i) {
    const double v = newX.Get_flat(i);
    result->Set_flat(v * slope + intercept, i);
    // The label shows the input x, not the prediction: with slope 2 and intercept 0, an x of 4
    // gives the value 8 labelled "4".
    result->AddRowLabel(qm::DoubleToText(v));
  }
  result->SetName(title);
  return result;
}

std::unique_ptr<Varix> VarixSlope(const Varix &x, const Varix &y) {
  if (!UsableLinePoints(x, y, u"error : Slope Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  return MakeScalarVarix(2, RegressionSlope(x, y), u"Slope");
}

std::unique_ptr<Varix> VarixIntercept(const Varix &x, const Varix &y) {
  if (!UsableLinePoints(x, y, u"error : Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  return MakeScalarVarix(2, RegressionIntercept(x, y, RegressionSlope(x, y)), u"Intercept");
}

std::unique_ptr<Varix> VarixSteyx(const Varix &x, const Varix &y) {
  if (!UsableLinePoints(x, y, u"error : Steyx Varix1 and Varix2 must have 2 elements above."))
    return nullptr;
  return MakeScalarVarix(2, RegressionStdError(x, y), u"Steyx");
}

std::unique_ptr<Varix> VarixForecast(const Varix &newX, const Varix &knownX, const Varix &knownY) {
  if (newX.GetType() < 0)
    return nullptr;
  // Just the known points need two elements; newX may hold a single one.
  if (!UsableLinePoints(knownX, knownY, u"error : Varix2 and Varix3 must have 2 elements above."))
    return nullptr;
  const double slope = RegressionSlope(knownX, knownY);
  return PredictLine(newX, slope, RegressionIntercept(knownX, knownY, slope), u"Forecast");
}
