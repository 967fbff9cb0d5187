/*
 * Checks the hypothesis tests in two ways: against reference values read from data files, and
 * against small samples whose results can be worked out by hand. The first test picks the function
 * by the name in each table row and compares one element of its result. The second covers degrees
 * of freedom, titles, labels and non-finite statistics, then the refused arguments with their
 * reports in call order.
 */
#include "sdk/varix/VarixHypothesis.h"

#include "sdk/varix/VarixKernels.h"
#include "sdk/varix/VarixReferenceTables_test.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;

// Each row holds the function name, two data set names, two parameters, the index of the result
// element, the expected value and its relative tolerance, in that order.
TEST_F(VarixTest, TestsMatchReferencePValues) {
  const auto sets = qm::test::ReadVarixDataSets("hypothesis_datasets.csv");
  // Looks a set up with at, so a name absent from the data file throws instead of yielding an
  // empty sample.
  const auto vector = [&](const std::string &name) {
    return qm::test::VarixFromValues(sets.at(name));
  };
  int checked = 0;
  for (const auto &row : qm::test::ReadVarixTable("hypothesis_reference.csv")) {
    // Both cells are converted for every row, and stod throws on text that is not a number, so
    // rows for tests without parameters need numbers here too.
    const double p1 = std::stod(row[3]), p2 = std::stod(row[4]);
    // Stays null when a row names none of the tests below, and the assertion after them then ends
    // the test. For ZTest a second parameter of 0 stands for no sigma.
    std::unique_ptr<Varix> r;
    if (row[0] == "TTest")
      r = VarixTTest(*vector(row[1]), *vector(row[2]), p1, p2);
    else if (row[0] == "FTest")
      r = VarixFTest(*vector(row[1]), *vector(row[2]));
    else if (row[0] == "ChisqTest23")
      r = VarixChisqTest(*qm::test::VarixFromValues(sets.at(row[1]), {2, 3}),
                         *qm::test::VarixFromValues(sets.at(row[2]), {2, 3}));
    else if (row[0] == "ZTest")
      r = VarixZTest(*vector(row[1]), p1, p2 != 0 ? &p2 : nullptr);
    ASSERT_NE(r, nullptr) << row[0];
    const double expected = std::stod(row[6]);
    const double got = r->Get_flat(std::stoi(row[5]));
    // The tolerance scales with the expected value, so an expected 0 would demand an exact match.
    EXPECT_LE(std::fabs(got - expected), std::stod(row[7]) * std::fabs(expected))
        << row[0] << " " << row[3] << " " << row[4] << ": " << got << " vs " << expected;
    ++checked;
  }
  // Guards against a table that is empty or cut short, which would otherwise pass unnoticed.
  // Change the number when rows are added or removed.
  EXPECT_EQ(checked, 13);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, TestEdgeCases) {
  const auto chi =
      VarixChisqTest(*Make(2, {2, 2}, {10, 20, 30, 40}), *Make(2, {2, 2}, {15, 15, 35, 35}));
  ASSERT_NE(chi, nullptr);
  EXPECT_NEAR(chi->Get_flat(0), 0.0291, 5e-5);
  EXPECT_NEAR(chi->Get_flat(1), 100.0 / 21.0, 1e-14);
  EXPECT_EQ(chi->Get_flat(2), 1);
  EXPECT_EQ(chi->GetRowLabels(), (Strings{u"P-value", u"F-value", u"df"}));
  EXPECT_EQ(chi->GetName(), u"Chi-Square Test");
  // One row, one column and a plain vector of three elements must all give 2 degrees of freedom.
  EXPECT_EQ(VarixChisqTest(*Make(2, {1, 3}, {1, 2, 3}), *Make(2, {1, 3}, {2, 2, 2}))->Get_flat(2),
            2);
  EXPECT_EQ(VarixChisqTest(*Make(2, {3, 1}, {1, 2, 3}), *Make(2, {3, 1}, {2, 2, 2}))->Get_flat(2),
            2);
  EXPECT_EQ(VarixChisqTest(*Make(2, {3}, {1, 2, 3}), *Make(2, {3}, {2, 2, 2}))->Get_flat(2), 2);
  // The first expected count is 0, so its term is 1 / 0 and the whole sum becomes infinite.
  EXPECT_EQ(
      VarixChisqTest(*Make(2, {2, 2}, {1, 2, 3, 4}), *Make(2, {2, 2}, {0, 1, 1, 1}))->Get_flat(1),
      std::numeric_limits<double>::infinity());

  // The second sample has the larger population variance, 1 against 2/3, so it goes on top and the
  // degrees of freedom are 1 and 2, in that order.
  const auto f = VarixFTest(*Make(2, {3}, {1, 2, 3}), *Make(2, {2}, {1, 3}));
  EXPECT_NEAR(f->Get_flat(0), 1.5, 1e-15);
  EXPECT_EQ(f->Get_flat(1), FQuantile(0.975, 1, 2));
  EXPECT_EQ(f->GetRowLabels(), (Strings{u"Fcalc", u"Ftwo-tailed(0.05)", u"P-Value"}));
  EXPECT_EQ(f->GetName(), u"F Test");

  const auto a = Make(2, {3}, {1, 2, 3});
  const auto b = Make(2, {3}, {4, 5, 6});
  const auto two = VarixTTest(*a, *b, 2, 2);
  EXPECT_NEAR(two->Get_flat(0), 0.0213, 5e-5);
  EXPECT_EQ(two->GetName(), u"TTest Type = 2(Equal Variance)");
  // t is negative here, so the lower tail is half of the two-tailed value.
  EXPECT_NEAR(VarixTTest(*a, *b, 1, 2)->Get_flat(0), 0.0107, 5e-5);
  // The type is truncated, so 2.9 selects the pooled test.
  EXPECT_EQ(VarixTTest(*a, *b, 2, 2.9)->Get_flat(0), two->Get_flat(0));
  const auto other = VarixTTest(*a, *b, 2, 4);
  EXPECT_EQ(other->Get_flat(0), 0);
  // NoName is what an untitled value returns as its name. An unknown type adds no report.
  EXPECT_EQ(other->GetName(), u"NoName");
  EXPECT_EQ(VarixTTest(*a, *Make(2, {3}, {2, 4, 6.5}), 2, 1)->GetName(), u"TTest Type = 1(Paired)");
  EXPECT_EQ(VarixTTest(*a, *b, 2, 3)->GetName(), u"TTest Type = 3(Unequal Variance)");
  // A sample paired with itself has a mean difference and a deviation of 0, and 0 / 0 is NaN.
  EXPECT_TRUE(std::isnan(VarixTTest(*a, *a, 2, 1)->Get_flat(0)));

  const auto five = Make(2, {5}, {1, 2, 3, 4, 5});
  // The sample mean is 3, so z is 0 and the upper tail is one half. With x = 2 and sigma 1, z is
  // sqrt(5), about 2.236.
  const auto z = VarixZTest(*five, 3, nullptr);
  EXPECT_NEAR(z->Get_flat(0), 0.5, 1e-15);
  EXPECT_EQ(z->GetName(), u"Z Test nonsigma");
  const double sigma = 1;
  const auto zs = VarixZTest(*five, 2, &sigma);
  EXPECT_NEAR(zs->Get_flat(0), 0.01267, 5e-6);
  EXPECT_EQ(zs->GetName(), u"Z Test sigma");
  EXPECT_TRUE(Reports().empty());

  EXPECT_EQ(VarixChisqTest(*Make(2, {1, 1}, {1}), *Make(2, {1, 1}, {1})), nullptr);
  // Both values have four elements, but the shapes must match as well as the counts.
  EXPECT_EQ(VarixChisqTest(*Make(2, {2, 2}, {1, 2, 3, 4}), *Make(2, {4}, {1, 2, 3, 4})), nullptr);
  Varix empty, emptyExpected;
  empty.Create(2, {0, 3});
  emptyExpected.Create(2, {0, 3});
  EXPECT_EQ(VarixChisqTest(empty, emptyExpected), nullptr);
  const auto one = Make(2, {1}, {1});
  EXPECT_EQ(VarixFTest(*a, *one), nullptr);
  EXPECT_EQ(VarixTTest(*one, *a, 2, 2), nullptr);
  EXPECT_EQ(VarixTTest(*a, *Make(2, {2}, {1, 2}), 2, 1), nullptr);
  EXPECT_EQ(VarixZTest(*one, 1, nullptr), nullptr);
  // A first sample without element type gives null before the element counts are looked at, so it
  // adds nothing to the list below.
  EXPECT_EQ(VarixTTest(Varix(), *a, 2, 2), nullptr);
  EXPECT_EQ(Reports(),
            (Strings{u"error : Varix1 and Varix2 must have greater than 2 elements.",
                     u"error : Varix1 shape Varix2 shape must be same.",
                     u"error : column size >= 1 and row size >= 1 and column size * row size > 1.",
                     u"error : Varix1 and Varix2 must have 2 elements above.",
                     u"error :TTest Varix1 and Varix2 must have 2 elements above.",
                     u"error :TTest Type 1 (Paired) Varix2 must have as many elements as Varix1.",
                     u"error :ZTest Varix1 and Varix2 must have 2 elements above."}));
}

} // namespace
