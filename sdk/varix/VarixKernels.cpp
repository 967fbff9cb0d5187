/*
 * Special functions and probability distributions computed in plain doubles. The gamma and beta
 * functions form the base, the incomplete beta and gamma functions build on them, most
 * distribution functions reduce to one of those two, and most quantiles invert a distribution
 * function by bisection. Where a direct formula would overflow, the code changes to sums of
 * logarithms, usually at an argument of 171. Many results too large for a double are answered with
 * kVarixMaxDouble, and refused beta shapes or a continued fraction that does not settle give NaN.
 */
#include "sdk/varix/VarixKernels.h"

#include "sdk/varix/Varix.h"
#include "sdk/varix/VarixInteger.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kHalfLogTwoPi = 0.9189385332046728;
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kInvSqrt2 = 0.7071067811865476;
// The logarithm of the largest double; exp of anything larger overflows.
constexpr double kLogMaxDouble = 709.782712893384;
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kLanczosG = 9.656578153773316;
constexpr double kLanczosScale = 6233.165698777226;
constexpr double kLanczos[9] = {11440.05294538511,  -32398.802015231835, 35051.45235055716,
                                -18164.13095412607, 4632.329905366668,   -536.9767777033568,
                                22.8754473395181,   -0.2179257487388651, 0.00010831483627258937};

// Counts enter as integers and their halves are formed in double.
double Half(int n) {
  return static_cast<double>(n) / 2.0;
}

// Whether the recursions can raise a shape to a direct case in a few steps: shapes below 1
// are raised by 1 per call, and two such shapes branch, so the floor bounds the calls.
bool RaisableShape(double s) {
  return s > kBetaShapeFloor;
}

// The integral of t^(a-1) (1-t)^(b-1) from 0 to x, not divided by the complete beta function.
// Shapes above 1 go to the continued fraction; smaller ones are raised first, so (0.5, 0.5) splits
// into (0.5, 1.5) and (1.5, 0.5), and each of these reaches (1.5, 1.5) in one more call.
double IncompleteBetaAt(double x, double a, double b) {
  if (a > 1 && b > 1) {
    // The fraction is used on the side of this point where it settles quickly, and the other side
    // is taken from the complement with x and the shapes swapped. For a = 2, b = 3 the change is
    // at 1/3.
    if (x <= (a - 1) / (a + b - 2))
      return IncompleteBetaCF(x, a, b);
    return BetaFn(a, b) - IncompleteBetaCF(1 - x, b, a);
  }
  if (a < 1 && b < 1)
    return IncompleteBetaAt(x, a, b + 1) + IncompleteBetaAt(x, a + 1, b);
  // The closed forms for a shape of exactly 1 must come before the raising steps: with a = 1 and b
  // = 1.5 the last line would raise b again and again without end.
  if (a == 1)
    return (1 - std::pow(1 - x, b)) / b;
  if (b == 1)
    return std::pow(x, a) / a;
  if (a < 1)
    return ((a + b) * IncompleteBetaAt(x, a + 1, b) + std::pow(1 - x, b) * std::pow(x, a)) / a;
  // Here a is above 1 and b below 1, so b is raised.
  return ((a + b) * IncompleteBetaAt(x, a, b + 1) - std::pow(1 - x, b) * std::pow(x, a)) / b;
}

// The same case split as above, each branch divided by the complete beta function, so the result
// runs from 0 to 1. When both shapes are below 1 the two raised values are averaged with the
// weights a and b; for a = b they count half each.
double RegIncompleteBetaAt(double x, double a, double b) {
  if (a > 1 && b > 1) {
    if (x <= (a - 1) / (a + b - 2))
      return IncompleteBetaCF(x, a, b) / BetaFn(a, b);
    return 1 - IncompleteBetaCF(1 - x, b, a) / BetaFn(a, b);
  }
  if (a < 1 && b < 1)
    return (a * RegIncompleteBetaAt(x, a + 1, b) + b * RegIncompleteBetaAt(x, a, b + 1)) / (a + b);
  if (a == 1)
    return 1 - std::pow(1 - x, b) / (BetaFn(a, b) * b);
  if (b == 1)
    return std::pow(x, a) / (BetaFn(a, b) * a);
  if (a < 1)
    return RegIncompleteBetaAt(x, a + 1, b) +
           std::pow(1 - x, b) * std::pow(x, a) / (BetaFn(a, b) * a);
  return RegIncompleteBetaAt(x, a, b + 1) -
         std::pow(1 - x, b) * std::pow(x, a) / (BetaFn(a, b) * b);
}

// Halves [lo, hi] while it is wider than tolerance: cdf(mid) > p moves hi (or, for a falling
// probability, p > cdf(mid) does), else lo; answers the last midpoint (0 when none was taken).
template <typename Cdf>
double Bisect(double p, double lo, double hi, double tolerance, bool falling, Cdf cdf) {
  double mid = 0.0;
  while (hi - lo > tolerance) {
    mid = (hi + lo) * 0.5;
    // Far from 0 the spacing of doubles can exceed the tolerance; the bracket is then final.
    if (!(mid > lo && mid < hi))
      break;
    const double f = cdf(mid);
    // A NaN from cdf fails either comparison and moves lo, so the search then runs to the upper
    // end.
    if (falling ? p > f : f > p)
      hi = mid;
    else
      lo = mid;
  }
  return mid;
}

} // namespace

double Factorial(int k) {
  if (k < 0)
    return 0.0;
  // Saturates past the table, whereas VarixFactorial answers 0 there; Factorial stands in
  // denominators in this code.
  if (k > 170)
    return kVarixMaxDouble;
  return VarixFactorial(k);
}

// Entries 0 and 1 keep the value 0, which is ln 1. Arguments outside the table also give 0, so
// BinomialCoefficient changes to the Stirling form above 170.
double LogFactorial(int k) {
  static const std::array<double, 172> table = [] {
    std::array<double, 172> t{};
    for (int i = 2; i < 172; ++i)
      t[i] = std::lgamma(i + 1.0);
    return t;
  }();
  return k >= 0 && k < 172 ? table[k] : 0.0;
}

double GammaLanczos(double x) {
  // Below 1 the gamma value is taken at x + 1 and divided by x at the end: for 0.5 that is 0.8862
  // / 0.5 = 1.7725.
  const double z = x < 1 ? x + 1 : x;
  if (x > 1755.5)
    return kVarixMaxDouble;
  if (x > 900)
    return GammaDuplication(x);
  double s = 0.0;
  for (int k = 8; k >= 0; --k)
    s += kLanczos[k] / (z + k);
  s = 1 + s;
  const double base = (z + kLanczosG - 0.5) / kE;
  const double power = std::pow(base, z - 0.5);
  double g;
  if (std::isinf(power)) {
    // The power alone overflows from about 170 although the gamma value stays finite up to
    // about 171.6: take it as the square of its half.
    const double half = std::pow(base, (z - 0.5) * 0.5);
    // Multiplied in this order, with the scale divided out between the two halves, so that no
    // intermediate overflows while the result itself still fits.
    g = half / kLanczosScale * s * half;
  } else {
    g = power / kLanczosScale * s;
  }
  return x < 1 ? g / x : g;
}

double GammaDuplication(double x) {
  const int m = VarixToInt32(x);
  const double twoPower = std::ldexp(std::pow(2.0, x - m), m - 1);
  return twoPower / std::sqrt(kPi) * GammaFn(x / 2) * GammaFn(x / 2 + 0.5);
}

double GammaFn(double x) {
  if (x > 0)
    return x <= 1755.5 ? GammaLanczos(x) : kVarixMaxDouble;
  // Zero and the negative integers are poles and give the largest double.
  if (x > -2147483647.0 && x == std::trunc(x))
    return kVarixMaxDouble;
  const double s = std::sin(kPi * x);
  if (s == 0)
    return kVarixMaxDouble;
  if (x < -1754.5)
    return 0.0;
  // Reflection for negative x: the result is pi / (sin(pi x) * gamma(1 - x)). For x = -0.5 the
  // sine is -1 and gamma(1.5) is 0.8862, so r is -0.2821 and the result -3.5449.
  const double r = GammaLanczos(1 - x) * s / kPi;
  if (r == 0)
    return kVarixMaxDouble;
  return 1 / r;
}

namespace {

// Three correction terms are enough because callers come here only above 171, where the last one
// is already near 5e-15. The smallest is added first.
double StirlingLogGamma(double x) {
  const double tail = 0.0007936507936507937 / std::pow(x, 5) -
                      0.002777777777777778 / std::pow(x, 3) + 0.08333333333333333 / x;
  return (x - 0.5) * std::log(x) + (kHalfLogTwoPi - x) + tail;
}

} // namespace

double LogGammaFn(double x) {
  if (x <= 171)
    return std::log(GammaFn(x));
  return StirlingLogGamma(x);
}

double LogGammaClamped(double x) {
  if (x <= 171) {
    double g = GammaFn(x);
    // The negated comparison catches NaN and infinity alike, so the logarithm of a positive
    // overflow is about 709.78 and not infinite.
    if (!(std::fabs(g) < kVarixMaxDouble))
      g = g < 0 ? -kVarixMaxDouble : kVarixMaxDouble;
    return std::log(g);
  }
  return StirlingLogGamma(x);
}

double LogFactorialStirling(int n) {
  // Converted before adding 1, so the largest int does not overflow.
  const double m = static_cast<double>(n) + 1;
  const double t[7] = {0.0,
                       0.08333333333333333 / m,
                       -0.002777777777777778 / std::pow(m, 3),
                       0.0007936507936507937 / std::pow(m, 5),
                       -0.0005952380952380953 / std::pow(m, 7),
                       0.0008417508417508417 / std::pow(m, 9),
                       -0.0019175269175269176 / std::pow(m, 11)};
  // The series is asymptotic: for small m its later terms grow again. They are dropped from the
  // end while each is larger than the one before it; for m = 1 that leaves four terms, which are
  // then summed from the smallest up.
  int j = 6;
  while (j > 1 && std::fabs(t[j]) > std::fabs(t[j - 1]))
    --j;
  double s = 0.0;
  for (int i = j; i >= 1; --i)
    s += t[i];
  return s + ((m - 0.5) * std::log(m) + (kHalfLogTwoPi - m));
}

double BetaFn(double a, double b) {
  if (a + b <= 171)
    return GammaFn(a) / (GammaFn(a + b) / GammaFn(b));
  const double l = LogGammaFn(a) + LogGammaFn(b) - LogGammaFn(a + b);
  if (l > 11356.523406294144)
    return kVarixMaxDouble;
  return std::exp(l);
}

double LogBetaFn(double a, double b) {
  if (a + b <= 171) {
    if (a == 1 && b == 1)
      return 0.0;
    return std::log(GammaFn(a) / (GammaFn(a + b) / GammaFn(b)));
  }
  return LogGammaFn(a) + LogGammaFn(b) - LogGammaFn(a + b);
}

// Evaluates the continued fraction through its convergents aCur / bCur, two coefficients per pass,
// and multiplies by x^a (1-x)^b / a. At x = 0 the logarithm would be infinite, hence the early
// return; IncompleteBetaAt reaches that case for x = 1 by passing 1 - x.
double IncompleteBetaCF(double x, double a, double b) {
  if (x == 0)
    return 0.0;
  double aPrev = 0.0, bPrev = 1.0, aCur = 1.0, bCur = 1.0;
  double old = 1.0;
  const auto apply = [&](double d) {
    const double aNext = aCur + d * aPrev;
    const double bNext = bCur + d * bPrev;
    aPrev = aCur;
    bPrev = bCur;
    aCur = aNext;
    bCur = bNext;
  };
  bool settled = false;
  for (int m = 0; m < kIncompleteBetaPassLimit; ++m) {
    apply(-(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1)));
    // Dividing all four values by the same number leaves the ratio unchanged and keeps the
    // recurrence from overflowing.
    if (std::fabs(bCur) > 1) {
      const double scale = bCur;
      aPrev /= scale;
      bPrev /= scale;
      aCur /= scale;
      bCur /= scale;
    }
    const int e = m + 1;
    apply(e * (b - e) * x / ((a + 2 * e - 1) * (a + 2 * e)));
    const double next = aCur / bCur;
    // Settled when two successive convergents differ by at most 2.2e-15 of their mean. A NaN also
    // ends the loop, since it would never pass the comparison, and is carried into the result.
    if (std::isnan(next) ||
        2 * std::fabs(next - old) <= 2.220446049250313e-15 * std::fabs(next + old)) {
      settled = true;
      break;
    }
    old = next;
  }
  // Running out of passes gives NaN, not a number that has not converged.
  if (!settled)
    return std::numeric_limits<double>::quiet_NaN();
  return std::exp(b * std::log(1 - x) + a * std::log(x) + std::log(aCur / bCur)) / a;
}

double IncompleteBeta(double x, double a, double b) {
  // The shapes are tested once here; the recursion below repeats no test and only raises them.
  if (!RaisableShape(a) || !RaisableShape(b))
    return std::numeric_limits<double>::quiet_NaN();
  return IncompleteBetaAt(x, a, b);
}

double RegIncompleteBeta(double x, double a, double b) {
  if (!RaisableShape(a) || !RaisableShape(b))
    return std::numeric_limits<double>::quiet_NaN();
  return RegIncompleteBetaAt(x, a, b);
}

// Sums 20 terms (-x)^k / (k! (k + a)). GammaP sends only 0 < x <= 1 here, where the last term is
// below 1e-18; for larger x the alternating terms would cancel.
double GammaPSeriesSmall(double x, double a) {
  double s = 0.0;
  for (int k = 19; k >= 0; --k)
    s += std::pow(-x, k) / (Factorial(k) * (k + a));
  if (a <= 171)
    return std::pow(x, a) * s / GammaFn(a);
  return std::exp(a * std::log(x) + std::log(s) - LogGammaFn(a));
}

// The sum of x^n / (a (a+1) ... (a+n)) times the prefactor x^a e^-x / gamma(a). Callers keep x
// below about a + 1, so the terms shrink from the start.
double GammaPSeries(double x, double a) {
  bool direct = a <= 171;
  double d = direct ? std::pow(x, a) * std::exp(-x) / GammaFn(a) : 0.0;
  // From x near 144 the power overflows although the prefactor is small: take the log form.
  if (!direct || !std::isfinite(d)) {
    direct = false;
    d = std::exp(a * std::log(x) - x - LogGammaFn(a));
  }
  // As d multiplies the finished sum, a term may be left out once d * t is no more than kEpsilon *
  // s. Where this quotient is unusable, kEpsilon itself is the limit.
  double tau = kEpsilon / d;
  if ((!direct && d == 0) || !(tau > 0))
    tau = kEpsilon;
  double t = 1 / a, s = 1 / a, c = 0.0;
  double n = 1;
  while (t > tau * s) {
    t = t * x / (a + n);
    n += 1;
    const double y = c + t;
    const double u = s + y;
    // Compensated summation: c holds the low bits that the addition to s rounded away and enters
    // with the next term.
    c = (s - u) + y;
    s = u;
  }
  t = t * x / (a + n);
  n += 1;
  // The tail is gathered in a sum of its own, so terms too small to change s one by one still
  // count together.
  double total = c + t;
  if (total > tau * total) {
    do {
      t = t * x / (a + n);
      const double y = c + t;
      const double u = total + y;
      c = (total - u) + y;
      total = u;
      if (c < 0) {
        c = 0;
        break;
      }
      n += 1;
    } while (c + t > tau * total);
  }
  return d * s + d * (total + c);
}

namespace {

// ln of t_0 + ... + t_(m-1) with t_0 = 1/a and t_i = t_(i-1) x / (a + i) = x^i G(a) / G(a+i+1),
// for sums beyond the doubles. The terms rise towards the last (x / (a + i) > 1 below m), so
// the sum runs down from it and stops where the remaining terms no longer count.
double LogSkippedSum(double x, double a, std::int64_t m) {
  // The last skipped term, x^(m-1) gamma(a) / gamma(a + m), in logarithms.
  double logTerm = static_cast<double>(m - 1) * std::log(x) + LogGammaFn(a) -
                   LogGammaFn(a + static_cast<double>(m));
  double logSum = logTerm;
  // A term 40 below the sum in logarithms is about 4e-18 of it, less than a double can show.
  for (std::int64_t i = m - 1; i > 0 && logTerm > logSum - 40; --i) {
    logTerm += std::log(a + static_cast<double>(i)) - std::log(x);
    logSum += std::log1p(std::exp(logTerm - logSum));
  }
  return logSum;
}

} // namespace

// Raises a by m until the series converges from its first term, then adds the m skipped terms
// back. For x = 10 and a = 2.5, m is 7 and the series runs at 9.5, where x is below a + 1. The
// count is 64 bits wide so that adding 1 to the largest int cannot overflow.
double GammaPShifted(double x, double a) {
  const std::int64_t m = static_cast<std::int64_t>(VarixToInt32(x - a - 1)) + 1;
  double t = 1 / a;
  double s = t;
  for (std::int64_t i = 1; i < m && std::isfinite(s); ++i) {
    t = t * x / (a + static_cast<double>(i));
    s += t;
  }
  const double raised = a + static_cast<double>(m);
  if (a <= 171) {
    const double skipped = std::pow(x, a) * std::exp(-x) / GammaFn(a) * s;
    if (std::isfinite(skipped))
      return GammaPSeries(x, raised) + skipped;
  }
  // The power or the sum of the skipped terms overflows from x near 144 (the terms peak near
  // e^x): add them back in logarithms.
  const double logSum = std::isfinite(s) ? std::log(s) : LogSkippedSum(x, a, m);
  return GammaPSeries(x, raised) + std::exp(a * std::log(x) + logSum - x - LogGammaFn(a));
}

// Picks the method by range: for a = 3 the alternating series serves x up to 1, the plain series x
// below 4, and the shifted form everything from 4 on.
double GammaP(double x, double a) {
  if (x <= 0)
    return 0.0;
  if (std::fabs(x) <= 1)
    return GammaPSeriesSmall(x, a);
  if (std::fabs(x) < a + 1)
    return GammaPSeries(x, a);
  return GammaPShifted(x, a);
}

double BinomialCoefficient(int n, int k) {
  if (n < 0 || k < 0 || k > n)
    return 0.0;
  // Up to 170 the factorials are finite, and the product in the denominator never exceeds n!.
  if (n <= 170)
    return Factorial(n) / (Factorial(n - k) * Factorial(k));
  const auto lf = [](int j) { return j <= 170 ? LogFactorial(j) : LogFactorialStirling(j); };
  const double l = LogFactorialStirling(n) - lf(k) - lf(n - k);
  if (l >= kLogMaxDouble)
    return kVarixMaxDouble;
  const double r = std::exp(l);
  // The logarithmic route leaves a small error, so results below 2^32 - 1 are rounded to the
  // nearest integer; larger ones are returned as they come.
  return r < 4294967295.0 ? std::trunc(r + 0.5) : r;
}

namespace {

// The two-tailed probability c of Student's t.
double StudentTTail(double t, int n) {
  // y is n / (n + t^2), so the result does not depend on the sign of t and callers bring the sign
  // in themselves. For t = 1 and n = 1, y is 0.5 and the tail 0.5, which makes StudentTCdf 0.75.
  const double y = 1 / (t * t / n + 1);
  if (y <= 0)
    return 0.0;
  if (y >= 1)
    return 1.0;
  return RegIncompleteBeta(y, Half(n), 0.5);
}

} // namespace

double StudentTCdf(double t, int n) {
  const double c = StudentTTail(t, n);
  if (t > 0)
    return 1 - c / 2;
  if (t < 0)
    return c / 2;
  return 0.5;
}

double StudentTTwoTail(double t, int n) {
  return StudentTTail(t, n);
}

double StudentTRightTail(double t, int n) {
  const double c = StudentTTail(t, n);
  if (t > 0)
    return c / 2;
  if (t < 0)
    return 1 - c / 2;
  return 0.5;
}

double FDensity(double x, int d1, int d2) {
  if (x <= 0)
    return 0.0;
  const double h1 = Half(d1), h2 = Half(d2);
  // The powers are combined as logarithms before the single exp, so large degrees of freedom do
  // not overflow on the way.
  return std::exp(h2 * std::log(static_cast<double>(d2)) + h1 * std::log(static_cast<double>(d1)) +
                  (h1 - 1) * std::log(x) - (h2 + h1) * std::log(d1 * x + d2) - LogBetaFn(h1, h2));
}

double FCdf(double x, int d1, int d2) {
  if (x <= 0)
    return 0.0;
  const double h1 = Half(d1), h2 = Half(d2);
  const double y = h1 * x / (h1 * x + h2);
  if (y <= 0)
    return 0.0;
  if (y >= 1)
    return 1.0;
  return RegIncompleteBeta(y, h1, h2);
}

double ChiSquaredDensity(double x, int k) {
  if (x < 0)
    return 0.0;
  // The logarithm below cannot take 0, so the limits are given directly: unbounded for k = 1, 0.5
  // for k = 2 and 0 above.
  if (x == 0)
    return k == 1 ? kVarixMaxDouble : k == 2 ? 0.5 : 0.0;
  const double h = Half(k);
  return 0.5 * std::exp((h - 1) * std::log(x / 2) - x / 2 - LogGammaClamped(h));
}

double ChiSquaredCdf(double x, int k) {
  if (x <= 0)
    return 0.0;
  return GammaP(x / 2, Half(k));
}

double GammaDensity(double x, double k, double theta) {
  if (x <= 0)
    return 0.0;
  if (k <= 171) {
    double g = GammaFn(k);
    // Near k = 0 the gamma value can be infinite, and dividing by it would turn the density into
    // 0.
    g = g > kVarixMaxDouble ? kVarixMaxDouble : g < -kVarixMaxDouble ? -kVarixMaxDouble : g;
    return std::pow(x, k - 1) * std::exp(-x / theta) / g / std::pow(theta, k);
  }
  return std::exp((k - 1) * std::log(x) - x / theta - LogGammaClamped(k) - k * std::log(theta));
}

double WeibullDensity(double x, double k, double lambda) {
  if (x < 0)
    return 0.0;
  // At 0 the shape alone decides: 0 for k above 1, 1 / lambda for k = 1, and unbounded below 1.
  if (x == 0)
    return k > 1 ? 0.0 : k == 1 ? 1 / lambda : kVarixMaxDouble;
  const double l =
      (k - 1) * std::log(x) + std::log(k) - std::pow(x / lambda, k) - k * std::log(lambda);
  return l >= kLogMaxDouble ? kVarixMaxDouble : std::exp(l);
}

double BinomialPmf(int n, int k, double p) {
  if (k < 0 || k > n)
    return 0.0;
  // p of 0 and 1 are settled first because 0 * log(0) in the sum below would be NaN.
  if (p == 0)
    return k == 0 ? 1.0 : 0.0;
  if (p == 1)
    return k == n ? 1.0 : 0.0;
  const double dn = n, dk = k;
  return std::exp(LogGammaClamped(dn + 1) - LogGammaClamped(dk + 1) - LogGammaClamped(dn - dk + 1) +
                  dk * std::log(p) + (dn - dk) * std::log(1 - p));
}

double NegBinomialPmf(int r, int k, double p) {
  if (k < 0 || p == 0)
    return 0.0;
  if (p == 1)
    return k == 0 ? 1.0 : 0.0;
  const double dr = r, dk = k;
  // The probability of k failures before success number r: for r = 2, k = 1, p = 0.5 it is 2 *
  // 0.25 * 0.5 = 0.25.
  return std::exp(LogGammaClamped(dr + dk) - LogGammaClamped(dk + 1) - LogGammaClamped(dr) +
                  dr * std::log(p) + dk * std::log(1 - p));
}

double HypergeometricCdf(int K, int M, int n, int x) {
  const int lo = std::max(0, n - M);
  const int hi = std::min(K, n);
  if (x < lo)
    return 0.0;
  if (x >= hi)
    return 1.0;
  if (hi < lo)
    return 0.0;
  // Starts with the probability at the lowest possible count and derives each further one from the
  // last by a ratio. For K = 3, M = 2, n = 3 the counts run from 1 to 3: p is 0.3 at 1, times 4 /
  // 2 is 0.6 at 2, so x = 2 gives 0.9.
  double p =
      BinomialCoefficient(M, n - lo) * BinomialCoefficient(K, lo) / BinomialCoefficient(K + M, n);
  double total = p;
  for (int k = lo; k < x; ++k) {
    const double dk = k;
    p = p * ((K - dk) * (n - dk)) / ((M - n + dk + 1) * (dk + 1));
    total += p;
  }
  return total;
}

double PoissonCdf(int k, double lambda) {
  if (k < 0)
    return 0.0;
  if (lambda <= 0)
    return 1.0;
  // Uses the identity with the incomplete gamma function; for k = 0 it reduces to e^-lambda. k
  // becomes a double before 1 is added, so the largest int does not overflow.
  return 1 - GammaP(lambda, static_cast<double>(k) + 1);
}

double StdNormalCdf(double z) {
  return (std::erf(z / std::sqrt(2.0)) + 1) / 2;
}

double BetaQuantile(double p, double a, double b, double A, double B) {
  const double y = Bisect(p, 0.0, 1.0, 1e-11, false, [&](double mid) {
    // The cap keeps an infinite value out of the normalising product. The quantile is found on [0,
    // 1] and then stretched to [A, B].
    return std::min(IncompleteBeta(mid, a, b), kVarixMaxDouble) * std::tgamma(a + b) /
           std::tgamma(a) / std::tgamma(b);
  });
  return A + (B - A) * y;
}

double ChiSquaredQuantile(double p, int k) {
  // The bracket limits the answer to 1000: a p not reached there converges to that end. About 40
  // halvings bring the width under 1e-9.
  return Bisect(p, 0.0, 1000.0, 1e-9, false, [&](double mid) { return GammaP(mid / 2, Half(k)); });
}

double GammaQuantile(double p, double k, double theta) {
  // The bracket is in units of x, before the division by theta, so the limit of 1000 holds for the
  // scaled result.
  return Bisect(p, 0.0, 1000.0, 1e-9, false, [&](double mid) {
    const double y = mid / theta;
    return y <= 0 ? 0.0 : GammaP(y, k);
  });
}

double FQuantile(double p, int d1, int d2) {
  return Bisect(p, 0.0, 100.0, 1e-9, false, [&](double mid) { return FCdf(mid, d1, d2); });
}

double StudentTQuantile(double p, int n) {
  return Bisect(p, -1000.0, 1000.0, 1e-9, false, [&](double mid) { return StudentTCdf(mid, n); });
}

double StudentTTwoTailQuantile(double p, int n) {
  // The two-tailed probability is not monotone over this bracket, but the first midpoint is 0,
  // where it is 1. For p up to 1 that moves lo to 0, and the search goes on in the positive half,
  // where the probability falls.
  return Bisect(p, -1000.0, 1000.0, 1e-9, true,
                [&](double mid) { return StudentTTwoTail(mid, n); });
}

double StdNormalQuantile(double p) {
  return Bisect(p, -100.0, 100.0, 1e-9, false, [](double mid) { return StdNormalCdf(mid); });
}

double StdNormalUpperQuantile(double p) {
  // The bracket starts at 0, so a p below 0.5 ends next to 0.
  return Bisect(p, 0.0, 100.0, 1e-9, false,
                [](double mid) { return (std::erf(mid * kInvSqrt2) + 1) / 2; });
}

double NormalQuantile(double p, double mu, double sigma) {
  return Bisect(p, mu - 100000 * sigma, mu + 100000 * sigma, 1e-9, false, [&](double mid) {
    return (std::erf((mid - mu) / sigma / std::sqrt(2.0)) + 1) / 2;
  });
}

double LogNormalQuantile(double p, double mu, double sigma) {
  // Ten deviations above the location lie beyond every quantile of a probability below 1.
  double upper = std::exp(mu + 10 * std::fabs(sigma));
  // Negated so that an infinite or NaN limit is replaced as well.
  if (!(upper <= kVarixMaxDouble))
    upper = kVarixMaxDouble;
  return Bisect(p, 0.0, upper, 1e-9, false, [&](double mid) {
    // erfc of the negated argument keeps tiny lower-tail probabilities that adding 1 to erf would
    // round away.
    return std::erfc(-(std::log(mid) - mu) / sigma / std::sqrt(2.0)) * 0.5;
  });
}

int BinomialQuantile(int n, double alpha, double p) {
  if (p == 0)
    return 0;
  if (p == 1 || n <= 1)
    return n;
  int lo = 0, hi = n;
  while (hi - lo > 1) {
    const std::int64_t sum = static_cast<std::int64_t>(lo) + hi;
    // The midpoint is rounded up: 0 and 5 give 3. With hi - lo of at least 2 it stays below hi, so
    // every pass narrows the bracket and n - mid is at least 1. The 64-bit sum cannot overflow.
    const int mid = static_cast<int>(sum / 2 + (sum % 2 != 0 ? 1 : 0));
    double f;
    if (1 - p <= 0)
      f = 0.0;
    else if (1 - p >= 1)
      f = 1.0;
    else
      f = RegIncompleteBeta(1 - p, static_cast<double>(n) - mid, static_cast<double>(mid) + 1);
    if (alpha <= f)
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}
