/*
 * Holds the numerical kernels to known values in two ways: rows read from reference tables, and
 * literal cases for poles, overflows and domain edges. A table row names its kernel, and a map
 * from names to adapters turns that name and three doubles into a call, so one loop serves kernels
 * of different signatures. The later tests call the kernels directly and cover gamma values near
 * the overflow limit, shapes that must give NaN, and searches that have to end. The tests share no
 * changing state and can run in any order.
 */
#include "sdk/varix/VarixKernels.h"

#include "sdk/varix/VarixReferenceTables_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kMax = kVarixMaxDouble;
// Kept apart from kMax because an overflow can show as either: GammaFn is expected to give
// infinity at 1000 but max-double at 2000.
const double kInf = std::numeric_limits<double>::infinity();

// Table arguments travel as doubles, so counts are cut back to int here. The cast drops any
// fraction and is defined only for values that fit an int.
int I(double x) {
  return static_cast<int>(x);
}

// Every kernel of the reference table by its name, over three double arguments.
const std::map<std::string, std::function<double(double, double, double)>> &Kernels() {
  // Built on the first call and reused afterwards. A name used in the reference table needs an
  // entry here, and an adapter leaves the arguments its kernel does not take unnamed.
  static const std::map<std::string, std::function<double(double, double, double)>> kernels = {
      {"GammaFn", [](double a, double, double) { return GammaFn(a); }},
      {"LogGammaFn", [](double a, double, double) { return LogGammaFn(a); }},
      {"BetaFn", [](double a, double b, double) { return BetaFn(a, b); }},
      {"RegIncompleteBeta",
       [](double a, double b, double c) { return RegIncompleteBeta(a, b, c); }},
      {"GammaP", [](double a, double b, double) { return GammaP(a, b); }},
      {"StudentTCdf", [](double a, double b, double) { return StudentTCdf(a, I(b)); }},
      {"FCdf", [](double a, double b, double c) { return FCdf(a, I(b), I(c)); }},
      {"FDensity", [](double a, double b, double c) { return FDensity(a, I(b), I(c)); }},
      {"ChiSquaredCdf", [](double a, double b, double) { return ChiSquaredCdf(a, I(b)); }},
      {"ChiSquaredDensity", [](double a, double b, double) { return ChiSquaredDensity(a, I(b)); }},
      {"ChiSquaredQuantile",
       [](double a, double b, double) { return ChiSquaredQuantile(a, I(b)); }},
      {"StudentTQuantile", [](double a, double b, double) { return StudentTQuantile(a, I(b)); }},
      {"StudentTTwoTailQuantile",
       [](double a, double b, double) { return StudentTTwoTailQuantile(a, I(b)); }},
      {"FQuantile", [](double a, double b, double c) { return FQuantile(a, I(b), I(c)); }},
      {"StdNormalQuantile", [](double a, double, double) { return StdNormalQuantile(a); }},
      {"NormalQuantile", [](double a, double b, double c) { return NormalQuantile(a, b, c); }},
      {"LogNormalQuantile",
       [](double a, double b, double c) { return LogNormalQuantile(a, b, c); }},
      {"BetaQuantile", [](double a, double b, double c) { return BetaQuantile(a, b, c); }},
      {"GammaQuantile", [](double a, double b, double c) { return GammaQuantile(a, b, c); }},
      {"StdNormalCdf", [](double a, double, double) { return StdNormalCdf(a); }},
      {"BinomialCoefficient",
       [](double a, double b, double) { return BinomialCoefficient(I(a), I(b)); }},
      {"BinomialPmf", [](double a, double b, double c) { return BinomialPmf(I(a), I(b), c); }},
      {"NegBinomialPmf",
       [](double a, double b, double c) { return NegBinomialPmf(I(a), I(b), c); }},
      {"PoissonCdf", [](double a, double b, double) { return PoissonCdf(I(a), b); }},
      {"GammaDensity", [](double a, double b, double c) { return GammaDensity(a, b, c); }},
      {"WeibullDensity", [](double a, double b, double c) { return WeibullDensity(a, b, c); }},
  };
  return kernels;
}

TEST(VarixKernels, MatchReferenceTable) {
  const auto rows = qm::test::ReadVarixTable("kernel_reference.csv");
  // Without a minimum row count, an empty table would skip the loop and the test would pass having
  // compared nothing.
  ASSERT_GT(rows.size(), 100u);
  for (const auto &row : rows) {
    // The fields are kernel name, three arguments, expected value and tolerance. They are read by
    // index below, so the count has to hold first.
    ASSERT_EQ(row.size(), 6u);
    const auto kernel = Kernels().find(row[0]);
    // Must stop the test rather than only record a failure, since the end iterator is dereferenced
    // below.
    ASSERT_NE(kernel, Kernels().end()) << row[0];
    // std::stod throws on a field without a number, so a row for a one-argument kernel still needs
    // numbers in the two columns it ignores.
    const double a = std::stod(row[1]), b = std::stod(row[2]), c = std::stod(row[3]);
    const double expected = std::stod(row[4]), tolerance = std::stod(row[5]);
    const double got = kernel->second(a, b, c);
    // Quantiles come from a bisection to an absolute width: their tolerance scales with the
    // larger of 1 and the value.
    const bool quantile = row[0].find("Quantile") != std::string::npos;
    // With a tolerance of 1e-7, a quantile of 0.5 may be off by 1e-7 and one of 50 by 5e-6. For
    // the other kernels the error is purely relative, so an expected 0 must be met exactly.
    const double scale = quantile ? std::max(1.0, std::fabs(expected)) : std::fabs(expected);
    // A NaN result makes this comparison false and so fails the row.
    EXPECT_LE(std::fabs(got - expected), tolerance * scale)
        << row[0] << "(" << a << ", " << b << ", " << c << ") = " << got << ", expected "
        << expected;
  }
}

TEST(VarixKernels, HypergeometricMatchesReference) {
  for (const auto &row : qm::test::ReadVarixTable("hypergeometric_reference.csv")) {
    // The first four columns are K, M, n and x in the kernel's parameter order; the fifth is the
    // expected probability.
    const double got = HypergeometricCdf(std::stoi(row[0]), std::stoi(row[1]), std::stoi(row[2]),
                                         std::stoi(row[3]));
    EXPECT_NEAR(got, std::stod(row[4]), 1e-12 * std::stod(row[4])) << row[0] << " " << row[3];
  }
}

TEST(VarixKernels, EdgeCases) {
  struct Case {
    const char *what;
    double got;
    double expected;
    // Relative to the expected value: 1e-12 on C(200,100), about 9.05e58, allows an error near
    // 9e46. Zero asks for exact equality.
    double tolerance;
  };
  // Every kernel call runs while this array is initialised, before the first comparison. Some
  // values can be checked by hand: the logarithm at a pole is ln(max-double) = 709.78, and
  // ChiQ(0.95,2) is -2 ln 0.05 = 5.9914645. BinomQ(10,0.5,0.01) is 1 although P(0) = 0.99^10 =
  // 0.904 already exceeds 0.5, because the search starts at 1.
  const Case cases[] = {
      {"Gamma(0)", GammaFn(0), kMax, 0},
      {"Gamma(-1)", GammaFn(-1), kMax, 0},
      {"Gamma(-3)", GammaFn(-3), kMax, 0},
      {"Gamma(-0.5)", GammaFn(-0.5), -3.5449077018110, 1e-12},
      {"Gamma(2000)", GammaFn(2000), kMax, 0},
      {"Gamma(-2000.5)", GammaFn(-2000.5), 0, 0},
      {"Gamma(1000) duplication", GammaFn(1000), kInf, 0},
      {"LogGammaFn(171.5) Stirling", LogGammaFn(171.5), 709.1431630309283, 1e-12},
      {"LogGammaClamped(200)", LogGammaClamped(200), LogGammaFn(200), 0},
      {"LogGammaClamped(0) pole", LogGammaClamped(0), 709.782712893384, 1e-15},
      {"LogGammaClamped(-2) pole", LogGammaClamped(-2), 709.782712893384, 1e-15},
      {"LogGammaFn(0) pole", LogGammaFn(0), 709.782712893384, 1e-15},
      {"LogGammaFn(171) last direct", LogGammaFn(171), 706.5730622457875, 1e-12},
      {"C(5,7)", BinomialCoefficient(5, 7), 0, 0},
      {"C(-1,0)", BinomialCoefficient(-1, 0), 0, 0},
      {"C(3,-1)", BinomialCoefficient(3, -1), 0, 0},
      {"C(171,1)", BinomialCoefficient(171, 1), 171, 0},
      {"C(200,100)", BinomialCoefficient(200, 100), 9.0548514656103e58, 1e-12},
      {"C(200,100) not rounded",
       BinomialCoefficient(200, 100) - std::trunc(BinomialCoefficient(200, 100)), 0, 0},
      {"C(2000,1000) overflow", BinomialCoefficient(2000, 1000), kMax, 0},
      {"I(0.3,1,1)", RegIncompleteBeta(0.3, 1, 1), 0.3, 1e-15},
      {"I(0.5,0.5,0.5)", RegIncompleteBeta(0.5, 0.5, 0.5), 0.5, 1e-12},
      {"CF(0,a,b)", IncompleteBetaCF(0, 2.5, 3), 0, 0},
      {"P(0,a)", GammaP(0, 2), 0, 0},
      {"P(-1,a)", GammaP(-1, 2), 0, 0},
      {"P(1,1)", GammaP(1, 1), 1 - 1 / 2.718281828459045, 1e-15},
      {"T cdf(0)", StudentTCdf(0, 7), 0.5, 0},
      {"T right(0)", StudentTRightTail(0, 7), 0.5, 0},
      {"T two(0)", StudentTTwoTail(0, 7), 1, 0},
      {"T right(2.2281389,10)", StudentTRightTail(2.2281388519649, 10), 0.025, 1e-10},
      {"Chi density(0,2)", ChiSquaredDensity(0, 2), 0.5, 0},
      {"Chi density(0,1)", ChiSquaredDensity(0, 1), kMax, 0},
      {"Chi density(0,3)", ChiSquaredDensity(0, 3), 0, 0},
      {"Weibull(0,1,2)", WeibullDensity(0, 1, 2), 0.5, 0},
      {"Weibull(0,0.5,1)", WeibullDensity(0, 0.5, 1), kMax, 0},
      {"Weibull(0,2,1)", WeibullDensity(0, 2, 1), 0, 0},
      {"Poisson(-1)", PoissonCdf(-1, 2), 0, 0},
      {"Poisson(3,0)", PoissonCdf(3, 0), 1, 0},
      {"Hyper(5,15,6,5)", HypergeometricCdf(5, 15, 6, 5), 1, 0},
      {"Hyper(5,2,6,3)", HypergeometricCdf(5, 2, 6, 3), 0, 0},
      {"BinomQ(10,0.5,0.01)", double(BinomialQuantile(10, 0.5, 0.01)), 1, 0},
      {"BinomQ(1,a,0.5)", double(BinomialQuantile(1, 0.3, 0.5)), 1, 0},
      {"BinomQ(n,a,0)", double(BinomialQuantile(25, 0.3, 0)), 0, 0},
      {"BinomQ(n,a,1)", double(BinomialQuantile(25, 0.3, 1)), 25, 0},
      {"BinomQ(20,0.5,0.5)", double(BinomialQuantile(20, 0.5, 0.5)), 10, 0},
      {"ChiQ(0.95,2)", ChiSquaredQuantile(0.95, 2), 5.9914645, 1e-7},
      {"TQ(0.975,10)", StudentTQuantile(0.975, 10), 2.2281389, 1e-7},
      {"T2Q(0.05,10)", StudentTTwoTailQuantile(0.05, 10), 2.2281389, 1e-7},
      {"ZQ(0.975)", StdNormalQuantile(0.975), 1.959964, 1e-6},
      {"ZUpperQ(0.975)", StdNormalUpperQuantile(0.975), 1.959964, 1e-6},
      {"FQ(0.95,5,10)", FQuantile(0.95, 5, 10), 3.3258345, 1e-7},
      {"NormalQ sigma 0", NormalQuantile(0.3, 5, 0), 0, 0},
      {"Binomial pmf p=0 k=0", BinomialPmf(5, 0, 0), 1, 0},
      {"Binomial pmf p=1 k<n", BinomialPmf(5, 3, 1), 0, 0},
      {"NegBinomial p=1 k=0", NegBinomialPmf(3, 0, 1), 1, 0},
      {"Factorial(171)", Factorial(171), kMax, 0},
      {"Factorial(-1)", Factorial(-1), 0, 0},
      {"LogFactorial(171)", LogFactorial(171), 711.71472580229, 1e-13},
      {"Stirling ln 100!", LogFactorialStirling(100), 363.73937555556347, 1e-14},
  };
  for (const Case &c : cases) {
    // Infinite expectations need the equality branch, since infinity minus infinity is NaN and no
    // tolerance would accept it.
    if (c.tolerance == 0)
      EXPECT_EQ(c.got, c.expected) << c.what;
    else
      EXPECT_NEAR(c.got, c.expected, c.tolerance * std::fabs(c.expected)) << c.what;
  }
  // A chi-squared variable with 2000 degrees of freedom has mean 2000, so this quantile lies far
  // past the bracket. The search must close in on the upper end, 1000, without reaching it.
  const double chi = ChiSquaredQuantile(0.999, 2000);
  EXPECT_LT(chi, 1000);
  EXPECT_GT(chi, 999.99);
  // The true quantile is tan^2(pi p / 2), about 4e13, so the result has to settle just under the
  // bracket's end at 100.
  EXPECT_LE(FQuantile(0.9999999, 1, 1), 100);
  EXPECT_GT(FQuantile(0.9999999, 1, 1), 99.99);
  const double beta = BetaQuantile(0.4, 2, 3, 0, 10);
  EXPECT_GE(beta, 0);
  EXPECT_LE(beta, 10);
  // Moving the interval from [0, 1] to [0, 10] only stretches the distribution, so the quantile
  // must grow by the same factor of 10.
  EXPECT_NEAR(beta, 10 * BetaQuantile(0.4, 2, 3), 1e-9);
}

// The direct Lanczos power overflows from about 170 although the gamma value is finite up to
// about 171.6; the beta function near a + b = 171 depends on it.
TEST(VarixKernels, GammaFiniteUpToItsOverflow) {
  // Dividing by the expected value makes the tolerance relative; an absolute one would mean
  // nothing at 1e304. The reference is 169!, since Gamma(n) = (n - 1)!.
  EXPECT_NEAR(GammaFn(170) / 4.269068009004705e304, 1, 1e-12);
  EXPECT_NEAR(GammaFn(171) / 7.257415615307999e306, 1, 1e-12);
  EXPECT_NEAR(GammaFn(171.5) / 9.483367566824803e307, 1, 1e-12);
  EXPECT_EQ(GammaFn(171.7), kInf);
  EXPECT_NEAR(LogGammaFn(170), 701.4372638087372, 1e-12 * 701);
  // The gamma value is still finite here, so the clamp must not act and both logarithms have to
  // agree.
  EXPECT_NEAR(LogGammaClamped(170), 701.4372638087372, 1e-12 * 701);
  // The reflection formula Gamma(x) Gamma(1 - x) = pi / sin(pi x) at x = -169.5. The sine is 1
  // there, so a tiny and a huge factor must multiply to pi.
  EXPECT_NEAR(GammaFn(-169.5) * GammaFn(170.5),
              3.141592653589793 / std::sin(3.141592653589793 * -169.5), 1e-10);
  // B(a, b) for a + b between 170 and 171.
  EXPECT_NEAR(BetaFn(100, 70.5) / 2.3979821760008416e-51, 1, 1e-11);
  // Here a + b = 170.75. In the quotient Gamma(a) Gamma(b) / Gamma(a + b), an infinite denominator
  // would give 0, whose logarithm is not finite.
  EXPECT_NEAR(BetaFn(0.5, 170.25) / 0.13594093130212442, 1, 1e-11);
  EXPECT_TRUE(std::isfinite(LogBetaFn(85, 85.5)));
}

// Shapes that the recursions cannot raise to a direct case, and fractions that never settle,
// answer NaN at once instead of recursing or looping without end.
TEST(VarixKernels, HostileShapesAnswerNaN) {
  const double nan = std::nan("");
  // Each pair holds a NaN or a shape at or below kBetaShapeFloor. At -1e300 adding 1 changes
  // nothing in a double, so raising the shape step by step would never end.
  const double shapes[][2] = {{nan, 2},   {2, nan},         {-1e9, 0.5}, {0.5, -1e9},
                              {-30, -30}, {-1e300, -1e300}, {-kInf, 3}};
  for (const auto &s : shapes) {
    EXPECT_TRUE(std::isnan(IncompleteBeta(0.3, s[0], s[1]))) << s[0] << " " << s[1];
    EXPECT_TRUE(std::isnan(RegIncompleteBeta(0.3, s[0], s[1]))) << s[0] << " " << s[1];
  }
  // Shapes a little below 0 still recurse to a value.
  EXPECT_FALSE(std::isnan(IncompleteBeta(0.3, -2.5, -3.5)));
  EXPECT_TRUE(std::isnan(IncompleteBetaCF(0.5, kInf, kInf)));
  // Negative degrees of freedom from a script reach the recursion through the F distribution.
  EXPECT_TRUE(std::isnan(FCdf(0.5, -1000, -1000)));
  // Either outcome is accepted; what matters is that the call returns for a count near the lowest
  // int.
  EXPECT_TRUE(std::isnan(FCdf(0.5, -2147483647, 4)) || FCdf(0.5, -2147483647, 4) <= 1);
  // Arguments far beyond the shape: the skipped terms are summed down from the largest, in
  // O(sqrt x) steps; the logarithmic prefactor keeps about 1e-16 of x ln x (here 1e-3).
  EXPECT_NEAR(GammaP(2e9, 1.5), 1.0, 1e-3);
  // Equals GammaP(2e9, 2.5), as the chi-squared CDF halves both its argument and its degrees of
  // freedom, so it takes the same long summation.
  EXPECT_NEAR(ChiSquaredCdf(4e9, 5), 1.0, 1e-3);
  // A bracket that rounding cannot halve to the tolerance ends the search.
  EXPECT_NEAR(NormalQuantile(0.5, 1e10, 1), 1e10, 1e-3);
  // The median is exp(700), about 1e304, where neighbouring doubles lie more than 1e288 apart, so
  // no small absolute width can be reached.
  EXPECT_TRUE(std::isfinite(LogNormalQuantile(0.5, 700, 1)));
  // A NaN shape leaves the bisection nothing to compare with, yet it must end inside its bracket;
  // a NaN result would fail this check too.
  EXPECT_GE(BetaQuantile(0.5, nan, 2), 0.0);
}

} // namespace
