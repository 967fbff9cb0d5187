/*
 * Checks the least-squares fits and predictions against reference tables and certified data files,
 * against small inputs whose coefficients can be worked out by hand, and against designs that must
 * be refused. A refused call has to return null and leave its exact report text, which the tests
 * read back through Reports() of the shared fixture. That list grows over a whole test, so the
 * order of calls within a test is part of what is asserted. Accuracy on hard data is measured as a
 * count of agreeing digits with a floor for each case, not as an absolute tolerance.
 */
#include "sdk/varix/VarixRegression.h"

#include "sdk/varix/VarixCertifiedData_test.h"
#include "sdk/varix/VarixCorrelation.h"
#include "sdk/varix/VarixReferenceTables_test.h"
#include "tests/support/VarixTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using qm::test::CertifiedProblem;
using qm::test::LogRelativeError;
using qm::test::ReadCertifiedProblem;
using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

// The tolerance is absolute, so callers fit it to the size of the coefficients. A count mismatch
// ends only this helper, before expected is indexed out of range; the calling test goes on. Shape
// is not compared, so tests that depend on it check GetShape themselves.
void ExpectNear(const Varix &v, const Doubles &expected, double tolerance) {
  ASSERT_EQ(v.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < v.GetCount(); ++i)
    EXPECT_NEAR(v.Get_flat(i), expected[i], tolerance) << i;
}

TEST_F(VarixTest, RegressionMatchesReferenceTable) {
  const auto sets = qm::test::ReadVarixDataSets("regression_datasets.csv");
  const auto vector = [&](const std::string &name) {
    return qm::test::VarixFromValues(sets.at(name));
  };
  const auto x12 = qm::test::VarixFromValues(sets.at("x12"), {40, 2});
  const auto multiple = VarixLinest(*x12, *vector("y"), CString(u"Multiple"));
  const auto cubic = VarixLinest(*vector("xp"), *vector("yp"), CString(u"Polynomial = 3"));
  const auto logest = VarixLogest(*vector("xp"), *vector("yexp"), false);
  const auto noB = VarixLogest(*vector("xp"), *vector("yexp"), true);
  const auto growth = VarixGrowth(*vector("xp"), *vector("yexp"), *VarixNumberValue(12.5));
  // The keys must equal the text in column 2 of the table, since that is how a row finds its
  // result.
  const std::map<std::string, const Varix *> results = {{"Multiple", multiple.get()},
                                                        {"Polynomial3", cubic.get()},
                                                        {"Logest", logest.get()},
                                                        {"LogestNoB", noB.get()},
                                                        {"Growth", growth.get()}};
  int checked = 0;
  for (const auto &row : qm::test::ReadVarixTable("regression_reference.csv")) {
    // Rows for functions that are not in the map are skipped silently, which is why the number of
    // checked rows is asserted after the loop.
    const auto r = results.find(row[2]);
    if (r == results.end())
      continue;
    ASSERT_NE(r->second, nullptr) << row[2];
    // Counted from 0, column 3 is the flat element index, column 4 the expected value and column 5
    // a relative tolerance.
    const double expected = std::stod(row[4]);
    const double got = r->second->Get_flat(std::stoi(row[3]));
    EXPECT_LE(std::fabs(got - expected), std::stod(row[5]) * std::fabs(expected))
        << row[2] << " " << row[3] << ": " << got << " vs " << expected;
    ++checked;
  }
  // The results hold 3 + 4 + 2 + 1 + 1 = 11 elements (Multiple, cubic, Logest, Logest without b,
  // Growth at one point). A misspelt key or a shortened table would otherwise pass with fewer
  // checks.
  EXPECT_EQ(checked, 11);
  EXPECT_EQ(multiple->GetRowLabels(), (Strings{u"b", u"m0", u"m1"}));
  EXPECT_EQ(cubic->GetRowLabels(), (Strings{u"b", u"m0", u"m1", u"m2"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, LinestModes) {
  const auto x = Make(2, {3}, {1, 2, 3});
  // y = 1 + 2x, so b is 1 and m0 is 2, returned as a column with the intercept first.
  const auto simple = VarixLinest(*x, *Make(2, {3}, {3, 5, 7}), CString(u"Simple"));
  EXPECT_EQ(simple->GetShape(), (Sizes{2, 1}));
  ExpectNear(*simple, {1, 2}, 1e-12);
  EXPECT_EQ(simple->GetRowLabels(), (Strings{u"b", u"m0"}));
  EXPECT_EQ(simple->GetName(), u"Linest Simple or Multiple");
  // A leading blank before the mode name is accepted.
  ExpectNear(*VarixLinest(*x, *Make(2, {3}, {3, 5, 7}), CString(u" Multiple")), {1, 2}, 1e-12);

  const auto px = Make(2, {4}, {0, 1, 2, 3});
  // y = x^2 + 1, so b = 1, the factor m0 of x is 0 and the factor m1 of x^2 is 1.
  const auto py = Make(2, {4}, {1, 2, 5, 10});
  // A degree below 2, a missing degree and one that is no number all end as degree 2, so the five
  // texts share one expected fit.
  for (const char16_t *mode :
       {u"Polynomial = 2", u"Polynomial = 1", u"Polynomial = 0", u"Polynomial", u"Polynomial=x"}) {
    const auto fit = VarixLinest(*px, *py, CString(mode));
    ASSERT_NE(fit, nullptr) << qm::ToUtf8(mode);
    ExpectNear(*fit, {1, 0, 1}, 1e-10);
    EXPECT_EQ(fit->GetRowLabels(), (Strings{u"b", u"m0", u"m1"}));
    EXPECT_EQ(fit->GetName(), u"Linest Polynomial");
  }

  const auto y = Make(2, {3}, {2, 4, 6});
  // The row label is made from the number, not from the argument's text: the blanks around the
  // second 10 do not reach it.
  for (const char16_t *number : {u"10", u" 10 "}) {
    const auto at = VarixLinest(*x, *y, CString(number));
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->GetShape().empty());
    // Compared exactly: the means are 2 and 4 and the slope is 4 / 2 = 2, so the line gives 4 + 2
    // * (10 - 2) = 20 without rounding.
    EXPECT_EQ(at->Get_flat(0), 20);
    EXPECT_EQ(at->GetRowLabels(), (Strings{u"10"}));
    EXPECT_EQ(at->GetName(), u"Linest Linear 1st equation expectation");
  }
  const auto grid = VarixLinest(*x, *y, *Make(2, {2, 2}, {4, 5, 6, 7}));
  EXPECT_EQ(grid->GetShape(), (Sizes{2, 2}));
  EXPECT_EQ(Values(*grid), (Doubles{8, 10, 12, 14}));

  const auto matrix = Make(2, {3, 2}, {1, 0, 2, 1, 3, 5});
  // Mode names are case sensitive, so this text is neither a mode nor a number.
  EXPECT_EQ(VarixLinest(*x, *y, CString(u"simple")), nullptr);
  EXPECT_EQ(VarixLinest(*matrix, *y, CString(u"Polynomial = 3")), nullptr);
  EXPECT_NE(VarixLinest(*matrix, *y, CString(u"Multiple")), nullptr);
  // A Varix as third argument selects the straight-line prediction, which takes vectors only and
  // names Slope in its report.
  EXPECT_EQ(VarixLinest(*matrix, *y, *x), nullptr);
  // x has one element and y three, yet the report is about too few elements: that check comes
  // before the counts are compared.
  EXPECT_EQ(VarixLinest(*Make(2, {1}, {1}), *y, CString(u"Simple")), nullptr);
  // Four observations of x against three of y.
  EXPECT_EQ(VarixLinest(*px, *y, CString(u"Simple")), nullptr);
  // Six calls lead to five reports, because the Multiple fit on the matrix succeeds and adds none.
  // The list must follow the order of the calls.
  EXPECT_EQ(Reports(),
            (Strings{u"error : Linest unknown argument 3 .",
                     u"error : Linest Polynomial type Varix1 and Varix2 must be vectors.",
                     u"error : Linest Slope type Varix1 and Varix2 must be vectors.",
                     u"error : Linest Varix1 and Varix2 must have 2 elements above.",
                     u"error : MatMul Varix1 col num and Varix2 row num must be same."}));
}

TEST_F(VarixTest, ExponentialFitsAndPredictions) {
  const auto x = Make(2, {3}, {1, 2, 3});
  // y = 2^x, so the fit with b gives b = 1 and m0 = 2, the fit without b gives m = 2, and Growth
  // at 4 gives 2^4 = 16.
  const auto y = Make(2, {3}, {2, 4, 8});
  const auto withB = VarixLogest(*x, *y, false);
  EXPECT_EQ(withB->GetShape(), (Sizes{2, 1}));
  ExpectNear(*withB, {1, 2}, 1e-12);
  EXPECT_EQ(withB->GetRowLabels(), (Strings{u"b", u"m0"}));
  EXPECT_EQ(withB->GetName(), u"Logest y=b*m^x");
  const auto noB = VarixLogest(*x, *y, true);
  EXPECT_TRUE(noB->GetShape().empty());
  EXPECT_NEAR(noB->Get_flat(0), 2, 1e-12);
  EXPECT_EQ(noB->GetRowLabels(), (Strings{u"m"}));
  EXPECT_EQ(noB->GetName(), u"Logest y=m^x");

  const auto trend = VarixTrend(*x, *Make(2, {3}, {2, 4, 6}), *Make(2, {2, 2}, {4, 5, 6, 7}));
  EXPECT_EQ(trend->GetShape(), (Sizes{2, 2}));
  ExpectNear(*trend, {8, 10, 12, 14}, 1e-12);
  // Labels run over the elements of newX in flat order, so a 2 by 2 result carries four of them,
  // not two.
  EXPECT_EQ(trend->GetRowLabels(), (Strings{u"4", u"5", u"6", u"7"}));
  EXPECT_EQ(trend->GetName(), u"Trend");
  const auto growth = VarixGrowth(*x, *y, *VarixNumberValue(4));
  ExpectNear(*growth, {16}, 1e-11);
  EXPECT_EQ(growth->GetName(), u"Growth(Exponential Trend)");
  EXPECT_TRUE(Reports().empty());
  // A 3 by 1 matrix is not accepted as a vector here, although it holds a single column.
  EXPECT_EQ(VarixLogest(*Make(2, {3, 1}, {1, 2, 3}), *y, true), nullptr);
  EXPECT_EQ(VarixGrowth(*Make(2, {1}, {1}), *y, *x), nullptr);
  EXPECT_EQ(Reports(), (Strings{u"error : Logest Varix1 and Varix2 must be vectors.",
                                u"error : Varix1 and Varix2 must have 2 elements above."}));
}

TEST_F(VarixTest, ExponentialFitsAndPredictionsRefuseRankDeficientDesigns) {
  // Logest and LogestNoB call the same function and differ only in the allOnesB argument.
  enum Function { Trend, Growth, Logest, LogestNoB };
  struct Case {
    Function function;
    std::unique_ptr<Varix> x;
    // A bare pointer: where a case is built from one of the strings below, it points into that
    // string, which must outlive the loop.
    const char16_t *report;
  };
  const CString trend =
      u"error : trend could not calculate coefficients. Design matrix is rank deficient.";
  const CString growth =
      u"error : Growth could not calculate coefficients. Design matrix is rank deficient.";
  const CString logest =
      u"error : Logest could not calculate coefficients. Design matrix is rank deficient.";
  // Without b the design is x alone, with no column of ones, so a constant x of 2, 2, 2 would
  // still have rank one and only a zero column is deficient. With b, a constant x repeats the
  // column of ones.
  Case cases[] = {
      {Trend, Make(2, {3}, {1, 1, 1}), trend},
      // The second column of x is twice the first.
      {Trend, Make(2, {3, 2}, {1, 2, 2, 4, 3, 6}), trend},
      {Growth, Make(2, {3}, {5, 5, 5}), growth},
      {Logest, Make(2, {3}, {2, 2, 2}), logest},
      {LogestNoB, Make(2, {3}, {0, 0, 0}), logest},
      // Four observations of x against three of y.
      {Trend, Make(2, {4}, {1, 2, 3, 4}),
       u"error : MatMul Varix1 col num and Varix2 row num must be same."},
      {LogestNoB, Make(2, {4}, {1, 2, 3, 4}),
       u"error : MatMul Varix1 col num and Varix2 row num must be same."},
  };
  // All values are positive, so ln y exists and the refusals come from x or from the counts.
  const auto y = Make(2, {3}, {1, 2, 3});
  const auto at = VarixNumberValue(2);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    std::unique_ptr<Varix> result;
    switch (c.function) {
    case Trend:
      result = VarixTrend(*c.x, *y, *at);
      break;
    case Growth:
      result = VarixGrowth(*c.x, *y, *at);
      break;
    case Logest:
    case LogestNoB:
      result = VarixLogest(*c.x, *y, c.function == LogestNoB);
      break;
    }
    EXPECT_EQ(result, nullptr) << i;
    // Stops the test before back() could be called on an empty list. The exact count also catches
    // a call that reports twice.
    ASSERT_EQ(Reports().size(), i + 1) << i;
    EXPECT_EQ(Reports().back(), c.report) << i;
  }
}

// x far from 0 against its spread: the normal matrix loses the line's slope to cancellation
// (Trend held 5.5 digits here, Growth 6.6), the factorised design does not (12.5 each).
TEST_F(VarixTest, PredictionsHoldOnOffsetX) {
  std::vector<double> lineX, line, growthX, exponential;
  for (int i = 0; i < 10; ++i) {
    lineX.push_back(1e6 + i);
    // The alternating residuals tilt the fitted line. Over i = 0 to 9 they add -1.25 to the cross
    // sum, and the squared deviations of i sum to 82.5, so the slope is 2 - 1.25 / 82.5 =
    // 1.984848. The mean of y stays 12 at i = 4.5, and at i = 20 the line gives 12 + 15.5 *
    // 1.984848 = 42.76515.
    line.push_back(3 + 2 * i + (i % 2 == 0 ? 0.25 : -0.25));
    growthX.push_back(1e5 + i);
    // No residuals here, so the expected value at i = 12 is the formula itself.
    exponential.push_back(3 * std::pow(1.0001, i));
  }
  // The line through the alternating residuals at i = x - 1e6 = 20.
  const double trendAt20 = 42.765151515151516;
  const auto trend = VarixTrend(*qm::test::VarixFromValues(lineX), *qm::test::VarixFromValues(line),
                                *VarixNumberValue(1e6 + 20));
  ASSERT_NE(trend, nullptr);
  const double trendDigits = LogRelativeError(trend->Get_flat(0), trendAt20);
  const auto growth =
      VarixGrowth(*qm::test::VarixFromValues(growthX), *qm::test::VarixFromValues(exponential),
                  *VarixNumberValue(1e5 + 12));
  ASSERT_NE(growth, nullptr);
  const double growthDigits = LogRelativeError(growth->Get_flat(0), 3 * std::pow(1.0001, 12));
  RecordProperty("trend_digits", std::to_string(trendDigits));
  RecordProperty("growth_digits", std::to_string(growthDigits));
  // One digit below the 12.5 held, so small rounding differences pass while the digits of the
  // normal matrix would fail.
  EXPECT_GE(trendDigits, 11.5);
  EXPECT_GE(growthDigits, 11.5);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, LinestRefusesRankDeficientDesigns) {
  const CString refusal =
      u"error : Linest could not calculate coefficients. Design matrix is rank deficient.";
  const auto y4 = Make(2, {4}, {1, 3, 2, 5});
  struct Case {
    std::unique_ptr<Varix> x, y;
    // When set, the case uses the overload that predicts at given elements, and mode stays null
    // and unused.
    std::unique_ptr<Varix> newX;
    const char16_t *mode;
  };
  // A constant x has deviations of 0 from its mean whether it sits at 0, 3 or 1e8, so the refusal
  // must not depend on the magnitude of x.
  Case cases[] = {
      // The second column is twice the first.
      {Make(2, {4, 2}, {1, 2, 2, 4, 3, 6, 4, 8}), Make(2, {4}, {1, 3, 2, 5}), nullptr, u"Multiple"},
      // A constant column repeats the constant term.
      {Make(2, {4, 2}, {1, 7, 2, 7, 3, 7, 4, 7}), Make(2, {4}, {1, 3, 2, 5}), nullptr, u"Multiple"},
      // Three observations for b, m0 and m1.
      {Make(2, {2, 2}, {1, 2, 3, 5}), Make(2, {2}, {1, 3}), nullptr, u"Multiple"},
      // Two distinct x values cannot fix a quadratic.
      {Make(2, {4}, {1, 2, 1, 2}), Make(2, {4}, {1, 3, 2, 5}), nullptr, u"Polynomial = 2"},
      {Make(2, {4}, {3, 3, 3, 3}), Make(2, {4}, {1, 3, 2, 5}), nullptr, u"Simple"},
      // The straight-line prediction through a constant x.
      {Make(2, {3}, {3, 3, 3}), Make(2, {3}, {1, 3, 2}), Make(2, {1}, {4}), nullptr},
      {Make(2, {3}, {1e8, 1e8, 1e8}), Make(2, {3}, {1, 3, 2}), nullptr, u"5"},
      {Make(2, {3}, {0, 0, 0}), Make(2, {3}, {1, 3, 2}), nullptr, u"5"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    const auto fit = c.newX ? VarixLinest(*c.x, *c.y, *c.newX) : VarixLinest(*c.x, *c.y, c.mode);
    EXPECT_EQ(fit, nullptr) << i;
    EXPECT_EQ(Reports().size(), i + 1) << i;
    EXPECT_EQ(Reports().back(), refusal) << i;
  }
  // Nearly but not exactly collinear columns at ordinary magnitudes are solved.
  const auto near = Make(2, {4, 2}, {1, 2, 2, 4, 3, 6, 4, 8.000001});
  // The last row breaks the ratio of 2 by only about 1e-6, which is still enough for full rank.
  const auto fit = VarixLinest(*near, *Make(2, {4}, {3, 6, 9, 13}), CString(u"Multiple"));
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(Reports().size(), std::size(cases));
  // y = (x2 - 2 x1) / d + 1 lies in the span, d being x2 - 2 x1 of the last row (exact in
  // double): b = 1, m0 = -2 / d, m1 = 1 / d, about 1e6.
  const double d = 8.000001 - 8;
  // With coefficients near -2e6 and 1e6, a tolerance of 1e-3 asks for about nine correct digits.
  ExpectNear(*VarixLinest(*near, *Make(2, {4}, {1, 1, 1, 2}), CString(u"Multiple")),
             {1, -2 / d, 1 / d}, 1e-3);
  // The deviations of x are -2, 0 and 2 despite the offset of 1e8, so the slope is exactly 0.5 and
  // the prediction 2 + 0.5 * 4 = 4.
  EXPECT_EQ(Values(*VarixLinest(*Make(2, {3}, {1e8, 1e8 + 2, 1e8 + 4}), *Make(2, {3}, {1, 2, 3}),
                                *Make(2, {1}, {1e8 + 6}))),
            (Doubles{4}));
  // Magnitudes whose squares overflow are no rank verdict (the deviation sums give what they
  // give).
  EXPECT_NE(VarixLinest(*Make(2, {3}, {1e200, 2e200, 3e200}), *Make(2, {3}, {1, 2, 3}), u"5"),
            nullptr);
  EXPECT_EQ(Reports().size(), std::size(cases));
}

TEST_F(VarixTest, DesignMatrices) {
  const auto x = Make(2, {2, 2}, {1, 2, 3, 4});
  EXPECT_EQ(InterceptDesignMatrix(*x)->GetShape(), (Sizes{2, 3}));
  EXPECT_EQ(Values(*InterceptDesignMatrix(*x)), (Doubles{1, 1, 2, 1, 3, 4}));
  // Degree 1 is raised to 2, so 2 becomes the row 1, 2, 4 and 3 the row 1, 3, 9.
  EXPECT_EQ(Values(*PolynomialDesignMatrix(*Make(2, {2}, {2, 3}), 1)), (Doubles{1, 2, 4, 1, 3, 9}));
  // Leading dimensions count as rows.
  EXPECT_EQ(InterceptDesignMatrix(*Make(2, {2, 2, 1}, {1, 2, 3, 4}))->GetShape(), (Sizes{4, 2}));
}

// One certified data file and how to fit it. The observation count guards against a file read only
// in part, and leastDigits is the floor for the worst coefficient, not an average.
struct StrdCase {
  const char *file;
  int observations;
  // "Simple", "Multiple", or "Polynomial = d" for the powers of one predictor.
  const char16_t *mode;
  double leastDigits;
};

// GoogleTest finds this by argument-dependent lookup and shows the file name for a parameter
// instead of its raw bytes.
void PrintTo(const StrdCase &c, std::ostream *out) {
  *out << c.file;
}

class StrdLinest : public VarixTest, public ::testing::WithParamInterface<StrdCase> {};

TEST_P(StrdLinest, CoefficientsMatchCertifiedDigits) {
  const StrdCase &c = GetParam();
  const CertifiedProblem problem = ReadCertifiedProblem(c.file);
  ASSERT_EQ(static_cast<int>(problem.rows.size()), c.observations);
  // Column 0 holds the response and the rest are predictors. A polynomial file has one predictor,
  // whose powers Linest builds itself.
  const int predictors = static_cast<int>(problem.rows[0].size()) - 1;
  std::vector<double> xs, ys;
  for (const auto &row : problem.rows) {
    ASSERT_EQ(static_cast<int>(row.size()), predictors + 1);
    ys.push_back(row[0]);
    xs.insert(xs.end(), row.begin() + 1, row.end());
  }
  // A single predictor is passed without dimensions to give a vector, which the polynomial mode
  // requires. Several predictors keep one row per observation, the order in which xs was filled.
  const auto x = qm::test::VarixFromValues(
      xs, predictors > 1 ? std::vector<int>{c.observations, predictors} : std::vector<int>{});
  const auto y = qm::test::VarixFromValues(ys);
  const auto fit = VarixLinest(*x, *y, CString(c.mode));
  ASSERT_NE(fit, nullptr) << c.file;
  ASSERT_EQ(fit->GetCount(), static_cast<int>(problem.estimates.size()));
  // Starting at 15, roughly what a double can hold, caps the recorded figure; the loop then lowers
  // it to the worst coefficient.
  double least = 15;
  for (int i = 0; i < fit->GetCount(); ++i)
    least = std::min(least, LogRelativeError(fit->Get_flat(i), problem.estimates[i]));
  RecordProperty("least_digits", std::to_string(least));
  EXPECT_GE(least, c.leastDigits) << c.file;
  EXPECT_TRUE(Reports().empty());
}

// The standard error of the straight-line estimate, from the residuals of the fit.
TEST_F(VarixTest, SteyxMatchesCertifiedResidualDeviation) {
  const CertifiedProblem problem = ReadCertifiedProblem("Norris.dat");
  std::vector<double> xs, ys;
  for (const auto &row : problem.rows) {
    // The file lists y before x, while VarixSteyx takes x first.
    ys.push_back(row[0]);
    xs.push_back(row[1]);
  }
  const auto steyx = VarixSteyx(*qm::test::VarixFromValues(xs), *qm::test::VarixFromValues(ys));
  ASSERT_NE(steyx, nullptr);
  const double digits = LogRelativeError(steyx->Get_flat(0), problem.residualDeviation);
  RecordProperty("digits", std::to_string(digits));
  EXPECT_GE(digits, 13);
}

// Least digits held: 11 wherever the data determine the fit (the factorisation with
// refinement reaches 13 or more); Filip's design is itself rounded (its powers of x carry a
// rounding each), which leaves about 7.6 digits of its coefficients.
INSTANTIATE_TEST_SUITE_P(CertifiedData, StrdLinest,
                         ::testing::Values(StrdCase{"Norris.dat", 36, u"Simple", 11},
                                           StrdCase{"Pontius.dat", 40, u"Polynomial = 2", 11},
                                           StrdCase{"Longley.dat", 16, u"Multiple", 11},
                                           StrdCase{"Wampler1.dat", 21, u"Polynomial = 5", 11},
                                           StrdCase{"Wampler2.dat", 21, u"Polynomial = 5", 11},
                                           StrdCase{"Wampler3.dat", 21, u"Polynomial = 5", 11},
                                           StrdCase{"Wampler4.dat", 21, u"Polynomial = 5", 11},
                                           StrdCase{"Wampler5.dat", 21, u"Polynomial = 5", 11},
                                           StrdCase{"Filip.dat", 82, u"Polynomial = 10", 6}),
                         [](const auto &info) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so the part from the dot on is cut: Norris.dat becomes Norris.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

} // namespace
