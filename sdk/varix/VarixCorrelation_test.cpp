/*
 * Checks the correlation and regression functions in two ways: against expected numbers read from
 * CSV tables, and against small series that can be worked out by hand. The first test picks a
 * function by the name in each table row and feeds it the two named data sets. The second covers
 * titles, result types, NaN results and refused arguments, and compares the collected reports as
 * one ordered list.
 */
#include "sdk/varix/VarixCorrelation.h"

#include "sdk/varix/VarixReferenceTables_test.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;

TEST_F(VarixTest, CorrelationMatchesReferenceTable) {
  using Pair = std::function<std::unique_ptr<Varix>(const Varix &, const Varix &)>;
  // Keys are the function names used in the reference table. std::function lets the forecast
  // lambda, which fixes the new x at 12.5, sit beside the plain functions.
  const std::map<std::string, Pair> functions = {{"Correl", VarixCorrel},
                                                 {"Rsq", VarixRsq},
                                                 {"CovarianceP", VarixCovarianceP},
                                                 {"CovarianceS", VarixCovarianceS},
                                                 {"Slope", VarixSlope},
                                                 {"Intercept", VarixIntercept},
                                                 {"Steyx", VarixSteyx},
                                                 {"Forecast", [](const Varix &x, const Varix &y) {
                                                    return VarixForecast(
                                                        *qm::test::VarixFromValues({12.5}), x, y);
                                                  }}};
  const auto sets = qm::test::ReadVarixDataSets("regression_datasets.csv");
  int checked = 0;
  for (const auto &row : qm::test::ReadVarixTable("regression_reference.csv")) {
    // Columns 0 and 1 name the x and y data sets, 2 the function, 4 the expected value and 5 the
    // relative tolerance. Rows for functions not in the map are skipped.
    const auto f = functions.find(row[2]);
    if (f == functions.end())
      continue;
    const auto r = f->second(*qm::test::VarixFromValues(sets.at(row[0])),
                             *qm::test::VarixFromValues(sets.at(row[1])));
    ASSERT_NE(r, nullptr) << row[2];
    const double expected = std::stod(row[4]);
    // The tolerance scales with the expected value, so an expected 0 would demand an exact match.
    EXPECT_LE(std::fabs(r->Get_flat(0) - expected), std::stod(row[5]) * std::fabs(expected))
        << row[2] << " " << r->Get_flat(0) << " vs " << expected;
    ++checked;
  }
  // Guards against a test that passes by skipping: without the count, a table with no matching
  // names would succeed.
  EXPECT_EQ(checked, 8);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, CorrelationEdgeCases) {
  const auto a = Make(2, {3}, {1, 2, 3});
  const auto b = Make(2, {3}, {2, 4, 6});
  struct Case {
    std::unique_ptr<Varix> result;
    double expected;
    const char16_t *title;
  };
  // b is twice a, hence correlation 1, slope 2 and intercept 0. The reversed series has
  // correlation -1, which squares to 1. For a with itself sxy is 2, giving 2 / 3 and 2 / 2. The
  // last case pairs an int with a double value, since shapes must agree but types need not.
  Case cases[] = {
      {VarixCorrel(*a, *b), 1, u"Correl"},
      {VarixPearson(*a, *b), 1, u"Pearson"},
      {VarixRsq(*a, *Make(2, {3}, {3, 2, 1})), 1, u"RSQ"},
      {VarixCovarianceP(*a, *a), 2.0 / 3.0, u"Covariance Population"},
      {VarixCovarianceS(*a, *a), 1, u"Covariance Sample"},
      {VarixSlope(*a, *b), 2, u"Slope"},
      {VarixIntercept(*a, *b), 0, u"Intercept"},
      {VarixSteyx(*a, *b), 0, u"Steyx"},
      {VarixCorrel(*Make(0, {2, 2}, {1, 2, 3, 5}), *Make(2, {2, 2}, {2, 4, 6, 9})),
       0.9967905774402656, u"Correl"},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.result, nullptr) << qm::ToUtf8(c.title);
    EXPECT_TRUE(c.result->GetShape().empty());
    EXPECT_EQ(c.result->GetType(), 2);
    EXPECT_NEAR(c.result->Get_flat(0), c.expected, 1e-13) << qm::ToUtf8(c.title);
    EXPECT_EQ(c.result->GetName(), c.title);
  }
  // The line through a and b is y = 2x, so 4 and 5 give 8 and 10.
  const auto forecast = VarixForecast(*Make(0, {2}, {4, 5}), *a, *b);
  EXPECT_EQ(Values(*forecast), (Doubles{8, 10}));
  EXPECT_EQ(forecast->GetRowLabels(), (Strings{u"4", u"5"}));
  EXPECT_EQ(forecast->GetName(), u"Forecast");
  // Two points lie exactly on their line and leave no degrees of freedom, so the standard error is
  // 0 / 0.
  EXPECT_TRUE(std::isnan(VarixSteyx(*Make(2, {2}, {1, 2}), *Make(2, {2}, {3, 5}))->Get_flat(0)));
  // A constant x makes both sxy and sxx 0.
  EXPECT_TRUE(std::isnan(VarixSlope(*Make(2, {3}, {2, 2, 2}), *b)->Get_flat(0)));
  EXPECT_TRUE(std::isnan(VarixCorrel(*Make(2, {1}, {1}), *Make(2, {1}, {2}))->Get_flat(0)));
  EXPECT_EQ(VarixCovarianceP(*Make(2, {1}, {1}), *Make(2, {1}, {2}))->Get_flat(0), 0);
  // A NaN result is not an error here, so nothing may have been reported so far.
  EXPECT_TRUE(Reports().empty());

  // Seven refused calls follow, but six reports are expected: the last one, on a Varix without an
  // element type, stays silent. The list is compared in call order, so moving a call means moving
  // its text.
  EXPECT_EQ(VarixCorrel(*a, *Make(2, {1, 3}, {1, 2, 3})), nullptr);
  const auto one = Make(2, {1}, {1});
  EXPECT_EQ(VarixSlope(*one, *b), nullptr);
  EXPECT_EQ(VarixIntercept(*one, *b), nullptr);
  EXPECT_EQ(VarixSteyx(*a, *one), nullptr);
  EXPECT_EQ(VarixForecast(*a, *one, *b), nullptr);
  EXPECT_EQ(VarixSlope(*a, *Make(2, {2}, {1, 2})), nullptr);
  EXPECT_EQ(VarixSlope(Varix(), *b), nullptr);
  EXPECT_EQ(Reports(), (Strings{u"error : Varix1 shape and Varix2 shape must be same.",
                                u"error : Slope Varix1 and Varix2 must have 2 elements above.",
                                u"error : Varix1 and Varix2 must have 2 elements above.",
                                u"error : Steyx Varix1 and Varix2 must have 2 elements above.",
                                u"error : Varix2 and Varix3 must have 2 elements above.",
                                u"error : Varix2 has fewer elements than Varix1."}));
}

} // namespace
