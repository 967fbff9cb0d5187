/*
 * Computes continuous distributions, their inverses and confidence half-widths element by element.
 * The functions first deal with the scalar parameters, cutting degrees of freedom to int, and then
 * give MapLabelledElements a title and a lambda for one element. Those that must tell a script "no
 * value at all" from "nil" return a VarixScriptResult built by Value, Nothing or NilResult; the
 * others return a plain pointer. Formulas are either written out in the lambda or left to the
 * kernels, and right-tail variants of chi-square and F are formed as complements.
 */
#include "sdk/varix/VarixDistributions.h"

#include "sdk/varix/VarixKernels.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixResults.h"

#include <algorithm>
#include <cmath>

namespace {

const double kSqrt2 = std::sqrt(2.0);
// Normal densities are divided by this: at the mean with sigma 1 the density is 1 / 2.5066 =
// 0.3989.
const double kSqrt2Pi = std::sqrt(6.283185307179586);

// Leaves none false even when the pointer is null, so a failed mapping reaches the script as nil
// and not as "no value".
VarixScriptResult Value(std::unique_ptr<Varix> value) {
  VarixScriptResult result;
  result.value = std::move(value);
  return result;
}

// For refused shape parameters: reports and sets none, unlike NilResult, which reports and leaves
// both fields at their defaults.
VarixScriptResult Nothing(const char16_t *text) {
  ReportVarixMessage(text);
  VarixScriptResult result;
  result.none = true;
  return result;
}

VarixScriptResult NilResult(const char16_t *text) {
  ReportVarixMessage(text);
  return {};
}

constexpr const char16_t *kShapeText = u"error : alpha or beta value is less than 0";

// One over the beta function, as a quotient of gamma values: for 2 and 3 it is 24 / 1 / 2 = 12.
double BetaScale(double alpha, double beta) {
  return std::tgamma(alpha + beta) / std::tgamma(alpha) / std::tgamma(beta);
}

int Count(double n) {
  return VarixToInt32(n);
}

} // namespace

VarixScriptResult VarixBetaDist(const Varix &x, double alpha, double beta, bool cumulative,
                                const double *range) {
  // A null range means the interval 0 to 1; otherwise it points to the low and the high limit.
  // This test comes before the one for alpha and beta, so with both wrong the result is nil and
  // only the limits are reported.
  if (range && range[0] >= range[1])
    return NilResult(u"error : Arg 5 low limit must be less than arg 6 high limit .");
  if (alpha <= 0 || beta <= 0)
    return Nothing(kShapeText);
  const double a = range ? range[0] : 0.0, b = range ? range[1] : 1.0;
  return Value(MapLabelledElements(
      x, cumulative ? u"Beta Distribution CDF" : u"Beta Distribution PDF", [&](double v) {
        // The limits themselves are accepted. An element outside is reported and becomes 0, and
        // the remaining elements are still computed.
        if (v < a || v > b) {
          CString text;
          text.Format(u"Eval data %f is not between low limit and high limit.", v);
          ReportVarixMessage(text);
          return 0.0;
        }
        // Maps the interval onto 0 to 1: with limits 2 and 6 the element 3 becomes 0.25.
        const double z = range ? (v - a) / (b - a) : v;
        // The scale turns the incomplete integral into a probability; the cap keeps an infinite
        // integral from entering the product.
        if (cumulative)
          return std::min(IncompleteBeta(z, alpha, beta), kVarixMaxDouble) * BetaScale(alpha, beta);
        const double density =
            std::pow(1 - z, beta - 1) * std::pow(z, alpha - 1) * BetaScale(alpha, beta);
        // Stretching the interval thins the density by its width, so the total area stays 1. With
        // alpha and beta 1 on 2 to 6 it is 0.25 throughout.
        return range ? density / (b - a) : density;
      }));
}

VarixScriptResult VarixBetaInv(const Varix &p, double alpha, double beta, const double *range) {
  if (range && range[0] >= range[1])
    return NilResult(u"error : Arg 4 low limit must be less than arg 5 high limit .");
  if (alpha <= 0 || beta <= 0)
    return Nothing(kShapeText);
  // The limits go to the kernel, which answers on the scale of the interval, so nothing is mapped
  // back here.
  const double a = range ? range[0] : 0.0, b = range ? range[1] : 1.0;
  return Value(MapLabelledElements(p, u"Beta Distribution Inverse",
                                   [&](double v) { return BetaQuantile(v, alpha, beta, a, b); }));
}

std::unique_ptr<Varix> VarixChisqDist(const Varix &x, double k, bool cumulative) {
  // Tested before the cut to int, so 1.5 passes and counts as 1 degree of freedom, while 0.9 is
  // refused.
  if (k < 1) {
    ReportVarixMessage(u"error : Arg 2 degree of freedom must be greater than or equal to 1 .");
    return nullptr;
  }
  const int dof = Count(k);
  return MapLabelledElements(
      x, cumulative ? u"Chi-Square Distribution CDF" : u"Chi-Square Distribution PDF",
      [&](double v) { return cumulative ? ChiSquaredCdf(v, dof) : ChiSquaredDensity(v, dof); });
}

std::unique_ptr<Varix> VarixChisqDistRt(const Varix &x, double k) {
  return MapLabelledElements(x, u"Chi-Square Distribution Right Tailed",
                             [dof = Count(k)](double v) { return 1 - ChiSquaredCdf(v, dof); });
}

std::unique_ptr<Varix> VarixChisqInv(const Varix &p, double k) {
  return MapLabelledElements(p, u"Chi-Square Distribution Inverse",
                             [dof = Count(k)](double v) { return ChiSquaredQuantile(v, dof); });
}

// An area v on the right leaves 1 - v on the left, so 0.05 asks for the quantile of 0.95.
std::unique_ptr<Varix> VarixChisqRtInv(const Varix &p, double k) {
  return MapLabelledElements(p, u"Chi-Square Distribution Right Tailed Inverse",
                             [dof = Count(k)](double v) { return ChiSquaredQuantile(1 - v, dof); });
}

// Alpha is shared by both tails, so 0.05 asks for 1 - 0.025 = 0.975. The quantile is then scaled
// by sigma / sqrt(n), which is 0.5 for sigma 3 and n 36.
std::unique_ptr<Varix> VarixConfidenceNorm(const Varix &alpha, double sigma, double n) {
  const double root = std::sqrt(n);
  return MapLabelledElements(alpha, u"Confidence Normal", [&](double a) {
    return StdNormalUpperQuantile(1 - a / 2) * sigma / root;
  });
}

std::unique_ptr<Varix> VarixConfidenceT(const Varix &alpha, double sigma, double n) {
  const double root = std::sqrt(n);
  // One degree of freedom goes to the estimated mean. The count is cut to int while the root uses
  // n as given: 10.8 means 9 degrees but sqrt(10.8).
  const int dof = Count(n) - 1;
  return MapLabelledElements(alpha, u"Confidence T", [&](double a) {
    return StudentTQuantile(1 - a / 2, dof) * sigma / root;
  });
}

std::unique_ptr<Varix> VarixExponDist(const Varix &x, double lambda, bool cumulative) {
  return MapLabelledElements(
      x, cumulative ? u"Exponential Distribution CDF" : u"Exponential Distribution PDF",
      [&](double v) {
        if (cumulative)
          return v <= 0 ? 0.0 : 1 - std::exp(-lambda * v);
        // Differs from the CDF at exactly 0: the density there is lambda, the cumulative
        // probability 0. Hence < here and <= above.
        return v < 0 ? 0.0 : lambda * std::exp(-lambda * v);
      });
}

std::unique_ptr<Varix> VarixFDist(const Varix &x, double d1, double d2, bool cumulative) {
  // The F distribution is not symmetric in its degrees of freedom, so the order of a and b has to
  // be kept in each call.
  const int a = Count(d1), b = Count(d2);
  return MapLabelledElements(
      x, cumulative ? u"F Distribution CDF" : u"F Distribution PDF",
      [&](double v) { return cumulative ? FCdf(v, a, b) : FDensity(v, a, b); });
}

std::unique_ptr<Varix> VarixFDistRt(const Varix &x, double d1, double d2) {
  const int a = Count(d1), b = Count(d2);
  return MapLabelledElements(x, u"F Distribution Right Tailed",
                             [&](double v) { return 1 - FCdf(v, a, b); });
}

std::unique_ptr<Varix> VarixFInv(const Varix &p, double d1, double d2) {
  const int a = Count(d1), b = Count(d2);
  return MapLabelledElements(p, u"F Distribution Inverse",
                             [&](double v) { return FQuantile(v, a, b); });
}

// The right-tail probability is turned into a left-tail one before the quantile is taken, as in
// VarixChisqRtInv.
std::unique_ptr<Varix> VarixFRtInv(const Varix &p, double d1, double d2) {
  const int a = Count(d1), b = Count(d2);
  return MapLabelledElements(p, u"F Distribution Right Tailed Inverse",
                             [&](double v) { return FQuantile(1 - v, a, b); });
}

VarixScriptResult VarixGammaDist(const Varix &x, double alpha, double beta, bool cumulative) {
  if (alpha < 0 || beta < 0)
    return Nothing(kShapeText);
  return Value(MapLabelledElements(
      x, cumulative ? u"Gamma Distribution CDF" : u"Gamma Distribution PDF", [&](double v) {
        // Beta is a scale: the CDF divides the element by it first, so 6 with beta 2 is evaluated
        // at 3. The density takes the element undivided, together with beta.
        return cumulative ? GammaP(v / beta, alpha) : GammaDensity(v, alpha, beta);
      }));
}

VarixScriptResult VarixGammaInv(const Varix &p, double alpha, double beta) {
  if (alpha < 0 || beta < 0)
    return Nothing(kShapeText);
  return Value(MapLabelledElements(p, u"Gamma Distribution Inverse",
                                   [&](double v) { return GammaQuantile(v, alpha, beta); }));
}

// The area between the mean and z, that is the standard normal CDF less 0.5: 0 at z = 0, about
// 0.3413 at 1 and negative below 0.
std::unique_ptr<Varix> VarixGauss(const Varix &z) {
  return MapLabelledElements(
      z, u"Gauss", [](double v) { return (std::erf(v * 0.7071067811865476) + 1) * 0.5 - 0.5; });
}

std::unique_ptr<Varix> VarixLogNormalDist(const Varix &x, double mu, double sigma,
                                          bool cumulative) {
  return MapLabelledElements(
      x, cumulative ? u"Log Normal Distribution CDF" : u"Log Normal Distribution PDF",
      [&](double v) {
        const double d = std::log(v) - mu;
        // Written with erfc because 1 + erf would lose its digits far below the median. At v =
        // exp(mu) d is 0 and the result is 0.5.
        if (cumulative)
          return std::erfc(-d / sigma / kSqrt2) * 0.5;
        // The extra 1 / v comes from the derivative of log(v); without it this would be the normal
        // density of the logarithm.
        return std::exp(-0.5 * std::pow(d, 2.0) / sigma / sigma) * (1 / v / sigma / kSqrt2Pi);
      });
}

std::unique_ptr<Varix> VarixLogNormalInv(const Varix &p, double mu, double sigma) {
  return MapLabelledElements(p, u"Log Normal Distribution Inverse",
                             [&](double v) { return LogNormalQuantile(v, mu, sigma); });
}

std::unique_ptr<Varix> VarixNormalDist(const Varix &x, double mu, double sigma, bool cumulative) {
  return MapLabelledElements(
      x, cumulative ? u"Normal Distribution CDF" : u"Normal Distribution PDF", [&](double v) {
        if (cumulative)
          return (std::erf((v - mu) / sigma / kSqrt2) + 1) * 0.5;
        // Dividing by sigma twice squares it in the exponent. For mu 10, sigma 2 and v 12 the
        // result is exp(-0.5) / 2 / 2.5066 = 0.121.
        return std::exp(-0.5 * std::pow(v - mu, 2.0) / sigma / sigma) * (1 / sigma / kSqrt2Pi);
      });
}

std::unique_ptr<Varix> VarixNormalInv(const Varix &p, double mu, double sigma) {
  return MapLabelledElements(p, u"Normal Distribution Inverse",
                             [&](double v) { return NormalQuantile(v, mu, sigma); });
}

std::unique_ptr<Varix> VarixNormalSDist(const Varix &z, bool cumulative) {
  return MapLabelledElements(
      z, cumulative ? u"NormalS Distribution CDF" : u"NormalS Distribution PDF", [&](double v) {
        return cumulative ? StdNormalCdf(v) : std::exp(-0.5 * std::pow(v, 2.0)) * (1 / kSqrt2Pi);
      });
}

std::unique_ptr<Varix> VarixNormalSInv(const Varix &p) {
  return MapLabelledElements(p, u"NormalS Distribution Inverse",
                             [](double v) { return StdNormalQuantile(v); });
}

// The same formula as the density branch of VarixNormalSDist under another title; a change to one
// has to be made in the other.
std::unique_ptr<Varix> VarixPhi(const Varix &z) {
  return MapLabelledElements(z, u"Phi(Standard Normal Distribution)", [](double v) {
    return std::exp(-0.5 * std::pow(v, 2.0)) * (1 / kSqrt2Pi);
  });
}

std::unique_ptr<Varix> VarixTDist(const Varix &t, double n, bool cumulative) {
  const int dof = Count(n);
  return MapLabelledElements(t, cumulative ? u"T Distribution CDF" : u"T Distribution PDF",
                             [&](double v) {
                               if (cumulative)
                                 return StudentTCdf(v, dof);
                               const double dn = dof;
                               // The density is summed as logarithms and raised once at the end,
                               // which avoids overflowing gamma values for many degrees of
                               // freedom. With 1 degree and v = 0 only the beta term is left,
                               // giving 1 / pi = 0.3183.
                               return std::exp(-(dn + 1) / 2 * std::log(v * v / dn + 1) -
                                               std::log(dn) / 2 - LogBetaFn(dn / 2, 0.5));
                             });
}

std::unique_ptr<Varix> VarixTDist2T(const Varix &t, double n) {
  return MapLabelledElements(t, u"T Distribution two-tailed",
                             [dof = Count(n)](double v) { return StudentTTwoTail(v, dof); });
}

std::unique_ptr<Varix> VarixTDistRt(const Varix &t, double n) {
  return MapLabelledElements(t, u"T Distribution Right Tailed",
                             [dof = Count(n)](double v) { return StudentTRightTail(v, dof); });
}

std::unique_ptr<Varix> VarixTInv(const Varix &p, double n) {
  return MapLabelledElements(p, u"T Distribution Inverse",
                             [dof = Count(n)](double v) { return StudentTQuantile(v, dof); });
}

// Differs from VarixTInv in the meaning of p, which here covers both tails together.
std::unique_ptr<Varix> VarixT2TInv(const Varix &p, double n) {
  return MapLabelledElements(p, u"2T Distribution Inverse", [dof = Count(n)](double v) {
    return StudentTTwoTailQuantile(v, dof);
  });
}

VarixScriptResult VarixWeibullDist(const Varix &x, double alpha, double beta, bool cumulative) {
  if (alpha <= 0 || beta <= 0)
    return Nothing(kShapeText);
  return Value(MapLabelledElements(
      x, cumulative ? u"Weibull Distribution CDF" : u"Weibull Distribution PDF", [&](double v) {
        if (cumulative)
          return v <= 0 ? 0.0 : 1 - std::exp(-std::pow(v / beta, alpha));
        return WeibullDensity(v, alpha, beta);
      }));
}
