/*
 * Checks the distribution functions against closed forms, tabulated constants and the kernels they
 * call. Inputs come from the fixture's Make, and Reports gives back the messages raised while a
 * test runs. Valid parameters go through one table of cases that ExpectValues compares. Refused
 * parameters, a zero scale and the row labels have tests of their own. The expected reports are
 * listed in the order of the calls, so moving or adding a reporting call means changing that list
 * too.
 */
#include "sdk/varix/VarixDistributions.h"

#include "sdk/varix/VarixKernels.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

// Compares one result with its title, double type, element count and values. The tolerance is
// relative above magnitude 1 and absolute below it, so 5.9914645 at 1e-7 may be off by about 6e-7,
// while a tolerance of 0 demands equality. A failed ASSERT leaves only this helper, so the
// caller's loop goes on to its next case.
void ExpectValues(const std::unique_ptr<Varix> &r, const Doubles &expected, double tolerance,
                  const char16_t *title) {
  ASSERT_NE(r, nullptr) << qm::ToUtf8(title);
  EXPECT_EQ(r->GetName(), title);
  EXPECT_EQ(r->GetType(), 2);
  // Must stop here on a mismatch, because the loop indexes expected by the result's count.
  ASSERT_EQ(r->GetCount(), static_cast<int>(expected.size())) << qm::ToUtf8(title);
  for (int i = 0; i < r->GetCount(); ++i)
    EXPECT_NEAR(r->Get_flat(i), expected[i], tolerance * std::max(1.0, std::fabs(expected[i])))
        << qm::ToUtf8(title) << " " << i;
  EXPECT_EQ(static_cast<int>(r->GetRowLabels().size()), r->GetCount());
}

TEST_F(VarixTest, ContinuousDistributionsEdgeCases) {
  // With alpha 2 and beta 3 the density is 12x(1-x)^2, giving 1.536 at 0.2 and 1.5 at 0.5, and the
  // CDF is 6x^2 - 8x^3 + 3x^4, giving 0.1808 and 0.6875.
  const auto x = Make(2, {2}, {0.2, 0.5});
  const auto zero = Make(2, {1}, {0});
  // On this range 5 is rescaled to 0.5, and the density is divided by the width: 6 * 0.5 * 0.5 /
  // 10 = 0.15. The inverse scales back, so the median of the uniform case is 5.
  const double range[2] = {0, 10};
  // Owns its result, while the title only points at a string literal.
  struct Case {
    std::unique_ptr<Varix> result;
    Doubles expected;
    double tolerance;
    const char16_t *title;
  };
  // Every function runs while this array is initialised, before the first comparison. Cases with
  // tolerance 0 mostly repeat the kernel call, which pins how parameters are passed on: 1.9
  // degrees of freedom must act as 1, and gamma at 3 with scale 1.5 must reach GammaP as 2. The t
  // density with 4.7 degrees is truncated to 4, giving 0.375 * 1.5625^-2.5 = 0.12288. A normal
  // inverse with sigma 0 is expected to give 0 for each probability, not the mean 5.
  Case cases[] = {
      {VarixBetaDist(*x, 2, 3, true, nullptr).value,
       {0.1808, 0.6875},
       1e-12,
       u"Beta Distribution CDF"},
      {VarixBetaDist(*x, 2, 3, false, nullptr).value,
       {1.536, 1.5},
       1e-12,
       u"Beta Distribution PDF"},
      {VarixBetaDist(*Make(2, {1}, {5}), 2, 2, false, range).value,
       {0.15},
       1e-12,
       u"Beta Distribution PDF"},
      {VarixBetaInv(*Make(2, {1}, {0.5}), 1, 1, range).value,
       {5},
       1e-10,
       u"Beta Distribution Inverse"},
      {VarixChisqDist(*Make(2, {1}, {3}), 1.9, true),
       {ChiSquaredCdf(3, 1)},
       0,
       u"Chi-Square Distribution CDF"},
      {VarixChisqInv(*Make(2, {1}, {0.95}), 2),
       {5.9914645},
       1e-7,
       u"Chi-Square Distribution Inverse"},
      {VarixChisqRtInv(*Make(2, {1}, {0.05}), 2),
       {5.9914645},
       1e-7,
       u"Chi-Square Distribution Right Tailed Inverse"},
      {VarixChisqDistRt(*Make(2, {1}, {5.991464547107979}), 2),
       {0.05},
       1e-12,
       u"Chi-Square Distribution Right Tailed"},
      {VarixConfidenceNorm(*Make(2, {1}, {0.05}), 1, 100), {0.1959964}, 1e-7, u"Confidence Normal"},
      {VarixConfidenceT(*Make(2, {1}, {0.05}), 1, 100),
       {StudentTQuantile(0.975, 99) / 10},
       1e-15,
       u"Confidence T"},
      {VarixExponDist(*zero, 2.5, true), {0}, 0, u"Exponential Distribution CDF"},
      {VarixExponDist(*zero, 2.5, false), {2.5}, 0, u"Exponential Distribution PDF"},
      {VarixGauss(*zero), {0}, 0, u"Gauss"},
      {VarixGauss(*Make(2, {1}, {1.96})), {0.4750021048517795}, 1e-12, u"Gauss"},
      {VarixPhi(*zero), {0.3989423}, 1e-7, u"Phi(Standard Normal Distribution)"},
      {VarixNormalSDist(*zero, true), {0.5}, 0, u"NormalS Distribution CDF"},
      {VarixNormalSDist(*zero, false), {0.3989422804014327}, 1e-15, u"NormalS Distribution PDF"},
      {VarixNormalSInv(*Make(2, {1}, {0.975})), {1.959964}, 1e-6, u"NormalS Distribution Inverse"},
      {VarixNormalDist(*Make(2, {1}, {12}), 10, 2, true),
       {0.8413447460685429},
       1e-12,
       u"Normal Distribution CDF"},
      {VarixNormalDist(*Make(2, {1}, {12}), 10, 2, false),
       {0.12098536225957168},
       1e-12,
       u"Normal Distribution PDF"},
      {VarixNormalInv(*Make(2, {2}, {0.3, 0.9}), 5, 0), {0, 0}, 0, u"Normal Distribution Inverse"},
      {VarixLogNormalDist(*Make(2, {1}, {2}), 0.5, 0.8, true),
       {0.595390608679215},
       1e-12,
       u"Log Normal Distribution CDF"},
      {VarixLogNormalDist(*Make(2, {1}, {2}), 0.5, 0.8, false),
       {0.2421767748848334},
       1e-12,
       u"Log Normal Distribution PDF"},
      {VarixLogNormalInv(*Make(2, {1}, {0.5}), 0.5, 0.8),
       {std::exp(0.5)},
       1e-9,
       u"Log Normal Distribution Inverse"},
      {VarixTDist2T(*zero, 5), {1}, 0, u"T Distribution two-tailed"},
      {VarixTDistRt(*zero, 5), {0.5}, 0, u"T Distribution Right Tailed"},
      {VarixTDist(*Make(2, {1}, {1.5}), 4.7, false), {0.12288}, 1e-12, u"T Distribution PDF"},
      {VarixTDist(*Make(2, {1}, {1.5}), 4, true), {StudentTCdf(1.5, 4)}, 0, u"T Distribution CDF"},
      {VarixTInv(*Make(2, {1}, {0.975}), 10), {2.2281389}, 1e-7, u"T Distribution Inverse"},
      {VarixT2TInv(*Make(2, {1}, {0.05}), 10), {2.2281389}, 1e-7, u"2T Distribution Inverse"},
      {VarixFInv(*Make(2, {1}, {0.95}), 5, 10), {3.3258345}, 1e-7, u"F Distribution Inverse"},
      {VarixFRtInv(*Make(2, {1}, {0.05}), 5, 10),
       {3.3258345},
       1e-7,
       u"F Distribution Right Tailed Inverse"},
      {VarixFDist(*Make(2, {1}, {1.5}), 3, 7, true), {FCdf(1.5, 3, 7)}, 0, u"F Distribution CDF"},
      {VarixFDist(*Make(2, {1}, {1.5}), 3, 7, false),
       {FDensity(1.5, 3, 7)},
       0,
       u"F Distribution PDF"},
      {VarixFDistRt(*Make(2, {1}, {1.5}), 3, 7),
       {1 - FCdf(1.5, 3, 7)},
       0,
       u"F Distribution Right Tailed"},
      {VarixGammaDist(*Make(2, {1}, {3}), 2, 1.5, true).value,
       {GammaP(2, 2)},
       0,
       u"Gamma Distribution CDF"},
      {VarixGammaDist(*Make(2, {1}, {3}), 2, 1.5, false).value,
       {GammaDensity(3, 2, 1.5)},
       0,
       u"Gamma Distribution PDF"},
      {VarixGammaInv(*Make(2, {1}, {0.5}), 2, 3).value,
       {5.035040},
       1e-6,
       u"Gamma Distribution Inverse"},
      {VarixWeibullDist(*Make(2, {1}, {1.5}), 2, 1, true).value,
       {1 - std::exp(-2.25)},
       1e-15,
       u"Weibull Distribution CDF"},
      {VarixWeibullDist(*Make(2, {1}, {1.5}), 2, 1, false).value,
       {WeibullDensity(1.5, 2, 1)},
       0,
       u"Weibull Distribution PDF"},
  };
  for (const Case &c : cases)
    ExpectValues(c.result, c.expected, c.tolerance, c.title);
  // The exact quantile is tan^2(0.4995 * pi), about 405000, but the function is held to a result
  // just below 100. A change to how the quantile is searched for would show up here.
  const double finv = VarixFInv(*Make(2, {1}, {0.999}), 1, 1)->Get_flat(0);
  EXPECT_LT(finv, 100);
  EXPECT_GT(finv, 99.99);
  // None of the calls above may report, including the normal inverse with sigma 0.
  EXPECT_TRUE(Reports().empty());
}

// Covers refused parameters and out-of-range elements, keeping the two kinds of refusal apart:
// none set means nothing at all, and a null value with none clear means the nil result.
TEST_F(VarixTest, ContinuousDistributionChecks) {
  // Equal limits count as an empty range, since the low limit must be strictly less than the high
  // one.
  const double range[2] = {0, 10}, empty[2] = {5, 5};
  // 11 lies outside [0, 10], so it is reported and its element stays 0, yet it still gets its row
  // label.
  const auto out = VarixBetaDist(*Make(2, {2}, {5, 11}), 2, 2, false, range);
  ASSERT_NE(out.value, nullptr);
  EXPECT_EQ(out.value->Get_flat(1), 0);
  EXPECT_EQ(out.value->GetRowLabels(), (Strings{u"5", u"11"}));
  // A null range means [0, 1], which puts 1.5 outside.
  const auto unitRange = VarixBetaDist(*Make(2, {1}, {1.5}), 2, 2, true, nullptr);
  EXPECT_EQ(unitRange.value->Get_flat(0), 0);
  const auto noShape = VarixBetaDist(*Make(2, {1}, {0.5}), 0, 2, true, nullptr);
  EXPECT_TRUE(noShape.none);
  EXPECT_EQ(noShape.value, nullptr);
  const auto noRange = VarixBetaDist(*Make(2, {1}, {0.5}), 2, 2, true, empty);
  EXPECT_FALSE(noRange.none);
  EXPECT_EQ(noRange.value, nullptr);
  EXPECT_TRUE(VarixBetaInv(*Make(2, {1}, {0.5}), 2, -1, nullptr).none);
  // An empty range is the nil result for the inverse as well. Its report names arguments 4 and 5
  // instead of 5 and 6, because the inverse takes no cumulative flag.
  EXPECT_FALSE(VarixBetaInv(*Make(2, {1}, {0.5}), 2, 2, empty).none);
  EXPECT_EQ(VarixChisqDist(*Make(2, {1}, {1}), 0.5, true), nullptr);
  // Parameters are checked before the value.
  EXPECT_EQ(VarixChisqDist(Varix(), 0, true), nullptr);
  EXPECT_TRUE(VarixGammaDist(*Make(2, {1}, {1}), -1, 1, true).none);
  // The value has no element type, but the negative beta is still what decides the outcome, and it
  // is reported.
  EXPECT_TRUE(VarixGammaInv(Varix(), 1, -1).none);
  // Gamma refuses only negative parameters, so zeros yield a value and add no report. Weibull,
  // tested next, refuses a beta of 0 as well.
  EXPECT_NE(VarixGammaDist(*Make(2, {1}, {1}), 0, 0, true).value, nullptr);
  EXPECT_TRUE(VarixWeibullDist(*Make(2, {1}, {1}), 1, 0, true).none);
  // A value without element type gives null silently, so it has no entry in the list below.
  EXPECT_EQ(VarixGauss(Varix()), nullptr);
  // One entry for each reporting call above, in call order.
  EXPECT_EQ(Reports(),
            (Strings{u"Eval data 11.000000 is not between low limit and high limit.",
                     u"Eval data 1.500000 is not between low limit and high limit.",
                     u"error : alpha or beta value is less than 0",
                     u"error : Arg 5 low limit must be less than arg 6 high limit .",
                     u"error : alpha or beta value is less than 0",
                     u"error : Arg 4 low limit must be less than arg 5 high limit .",
                     u"error : Arg 2 degree of freedom must be greater than or equal to 1 .",
                     u"error : Arg 2 degree of freedom must be greater than or equal to 1 .",
                     u"error : alpha or beta value is less than 0",
                     u"error : alpha or beta value is less than 0",
                     u"error : alpha or beta value is less than 0"}));
}

// The short script forms read the scale as 0 (and GammaDist's flag as false): the density
// divides by 0^alpha and is NaN, and the quantile's probability is undefined everywhere, so
// the search runs to the end of its bracket.
TEST_F(VarixTest, ShortGammaFormsReadScaleZero) {
  const auto dist = VarixGammaDist(*Make(2, {2}, {0.5, 3}), 2, 0, false);
  ASSERT_NE(dist.value, nullptr);
  EXPECT_EQ(dist.value->GetName(), u"Gamma Distribution PDF");
  // NaN compares unequal to everything, itself included, so it has to be tested with isnan.
  EXPECT_TRUE(std::isnan(dist.value->Get_flat(0)));
  EXPECT_TRUE(std::isnan(dist.value->Get_flat(1)));
  const auto inv = VarixGammaInv(*Make(2, {1}, {0.5}), 2, 0);
  ASSERT_NE(inv.value, nullptr);
  // The search compares against an undefined probability at each step and ends at 1000, the upper
  // end of its bracket.
  EXPECT_NEAR(inv.value->Get_flat(0), 1000, 1e-6);
}

// Labels follow the flat element order whatever the shape, so a {2, 2, 1} value has four row
// labels and no column labels. The last check shows that an input of type 0 still gives a result
// of type 2.
TEST_F(VarixTest, DistributionLabelsFollowEveryElement) {
  const auto r = VarixNormalSDist(*Make(2, {2, 2, 1}, {0.25, 1, -2, 3.5}), true);
  EXPECT_EQ(r->GetShape(), (Sizes{2, 2, 1}));
  EXPECT_EQ(r->GetRowLabels(), (Strings{u"0.25", u"1", u"-2", u"3.5"}));
  EXPECT_TRUE(r->GetColumnLabels().empty());
  EXPECT_EQ(VarixPhi(*Make(0, {3}, {1, 2, 3}))->GetType(), 2);
}

} // namespace
