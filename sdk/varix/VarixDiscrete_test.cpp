/*
 * Compares the discrete distributions with figures that can be worked out by hand, and then covers
 * the inverse binomial and the refusals. Both tests use the shared fixture directly, whose report
 * list shows that valid input is silent and in which order refusals are reported.
 */
#include "sdk/varix/VarixDiscrete.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;

TEST_F(VarixTest, DiscreteDistributionsEdgeCases) {
  struct Case {
    std::unique_ptr<Varix> result;
    Doubles expected;
    const char16_t *title;
  };
  const auto three = Make(2, {1}, {3});
  // The first row is 120 / 1024, as C(10, 3) is 120. In the row with -1, 10 and 3.9, a count below
  // 0 gives 0, a count equal to n gives 1, and 3.9 is cut to 3. The negative binomial density is
  // C(4, 2) / 32 = 0.1875. With lambda 0 all probability lies at 0, so the CDF is 1.
  Case cases[] = {
      {VarixBinomDist(*three, 10, 0.5, false), {0.1171875}, u"Binomial Distribution PDF"},
      {VarixBinomDist(*three, 10, 0.5, true), {0.171875}, u"Binomial Distribution CDF"},
      {VarixBinomDist(*Make(2, {3}, {-1, 10, 3.9}), 10, 0.5, true),
       {0, 1, 0.171875},
       u"Binomial Distribution CDF"},
      {VarixBinomDist(*Make(2, {2}, {0, 4}), 10, 0, true), {1, 1}, u"Binomial Distribution CDF"},
      {VarixBinomDistRange(*three, *Make(2, {1}, {5}), 10, 0.5),
       {0.568359375},
       u"Binomial Distribution Range"},
      {VarixHypGeomDist(*Make(2, {1}, {2}), 6, 5, 20, false).value,
       {0.3521671826625387},
       u"Hyper Geometric Distribution PDF"},
      {VarixHypGeomDist(*Make(2, {1}, {2}), 6, 5, 20, true).value,
       {0.8686790505675954},
       u"Hyper Geometric Distribution CDF"},
      {VarixNegBinomDist(*Make(2, {1}, {2}), 3, 0.5, false),
       {0.1875},
       u"Negative Binomial Distribution PDF"},
      {VarixNegBinomDist(*Make(2, {1}, {2}), 3, 0.5, true),
       {0.5},
       u"Negative Binomial Distribution CDF"},
      {VarixPoissonDist(*Make(2, {2}, {2, -1}), 1, false),
       {0.18393972058572117, 0},
       u"Poisson Distribution PDF"},
      {VarixPoissonDist(*Make(2, {2}, {2, -1}), 1, true),
       {0.9196986029286058, 0},
       u"Poisson Distribution CDF"},
      {VarixPoissonDist(*Make(2, {1}, {2}), 0, true), {1}, u"Poisson Distribution CDF"},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.result, nullptr) << qm::ToUtf8(c.title);
    EXPECT_EQ(c.result->GetName(), c.title);
    EXPECT_EQ(c.result->GetType(), 2);
    const Doubles got = Values(*c.result);
    ASSERT_EQ(got.size(), c.expected.size());
    // A tolerance is needed because the kernels work in floating point; type and title above are
    // compared exactly.
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.expected[i], 1e-12) << qm::ToUtf8(c.title) << " " << i;
  }
  EXPECT_EQ(VarixBinomDistRange(*three, *Make(2, {1}, {5}), 10, 0.5)->GetRowLabels(),
            (Strings{u"3-5"}));
  // Labels go by element, not by row: a 2 by 2 value has four.
  EXPECT_EQ(VarixBinomDist(*Make(2, {2, 2}, {1, 2, 3, 4}), 5, 0.5, true)->GetRowLabels().size(),
            4u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, BinomialInverseAndRefusals) {
  const auto half = Make(2, {1}, {0.5});
  const auto r = VarixBinomInv(*half, 10, 0.9);
  EXPECT_EQ(r->GetType(), 0);
  EXPECT_EQ(r->Get_flat(0), 7);
  EXPECT_EQ(r->GetName(), u"Binomial Distribution Inverse");
  EXPECT_EQ(r->GetRowLabels(), (Strings{u"0.5"}));
  // F(4) is 0.377 and F(5) is 0.623, so 5 is the first count to reach 0.5.
  EXPECT_EQ(VarixBinomInv(*half, 10, 0.5)->Get_flat(0), 5);
  EXPECT_EQ(Values(*VarixBinomInv(*Make(2, {3}, {0.01, 0, 1}), 10, 0.5)), (Doubles{1, 0, 10}));
  EXPECT_TRUE(Reports().empty());
  // Comes after the check for an empty report list, because 1.5 is refused with a message and
  // leaves 0.
  EXPECT_EQ(VarixBinomInv(*Make(2, {1}, {1.5}), 10, 0.5)->Get_flat(0), 0);

  // Each pair fails differently: start 0 is not positive, end 3 is below start 4, and the third
  // start has no partner. For that one Get_flat reports the index and yields -1, which shows in
  // the label "2--1".
  const auto range = VarixBinomDistRange(*Make(2, {3}, {0, 4, 2}), *Make(2, {2}, {3, 3}), 10, 0.5);
  EXPECT_EQ(Values(*range), (Doubles{0, 0, 0}));
  EXPECT_EQ(range->GetRowLabels(), (Strings{u"0-3", u"4-3", u"2--1"}));
  const auto none = VarixHypGeomDist(*Make(2, {1}, {2}), 6, 5, 4, true);
  EXPECT_TRUE(none.none);
  EXPECT_EQ(none.value, nullptr);
  // A value without element type gives null and adds no report.
  EXPECT_EQ(VarixBinomDist(Varix(), 1, 0.5, true), nullptr);
  const CString rangeText = u"error : Varix Start > 0 and Varix End <  Trial and end >= start .";
  // The Get_flat message precedes the third range text, since the elements are read before the
  // pair is tested.
  EXPECT_EQ(Reports(), (Strings{u"error : Varix data must be >= 0.0 and <= 1.0.", rangeText,
                                rangeText, u"error : Get_flat over index", rangeText,
                                u"error : pop sucess and sample size is less than pop size."}));
}

} // namespace
