#include "sdk/varix/VarixRegression.h"

#include "sdk/varix/VarixReferenceTables_test.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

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
  const std::map<std::string, const Varix *> results = {{"Multiple", multiple.get()},
                                                        {"Polynomial3", cubic.get()},
                                                        {"Logest", logest.get()},
                                                        {"LogestNoB", noB.get()},
                                                        {"Growth", growth.get()}};
  int checked = 0;
  for (const auto &row : qm::test::ReadVarixTable("regression_reference.csv")) {
    const auto r = results.find(row[2]);
    if (r == results.end())
      continue;
    ASSERT_NE(r->second, nullptr) << row[2];
    const double expected = std::stod(row[4]);
    const double got = r->second->Get_flat(std::stoi(row[3]));
    EXPECT_LE(std::fabs(got - expected), std::stod(row[5]) * std::fabs(expected))
        << row[2] << " " << row[3] << ": " << got << " vs " << expected;
    ++checked;
  }
  EXPECT_EQ(checked, 11);
  EXPECT_EQ(multiple->GetRowLabels(), (Strings{u"b", u"m0", u"m1"}));
  EXPECT_EQ(cubic->GetRowLabels(), (Strings{u"b", u"m0", u"m1", u"m2"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, LinestModes) {
  const auto x = Make(2, {3}, {1, 2, 3});
  const auto simple = VarixLinest(*x, *Make(2, {3}, {3, 5, 7}), CString(u"Simple"));
  EXPECT_EQ(simple->GetShape(), (Sizes{2, 1}));
  ExpectNear(*simple, {1, 2}, 1e-12);
  EXPECT_EQ(simple->GetRowLabels(), (Strings{u"b", u"m0"}));
  EXPECT_EQ(simple->GetName(), u"Linest Simple or Multiple");
  ExpectNear(*VarixLinest(*x, *Make(2, {3}, {3, 5, 7}), CString(u" Multiple")), {1, 2}, 1e-12);

  const auto px = Make(2, {4}, {0, 1, 2, 3});
  const auto py = Make(2, {4}, {1, 2, 5, 10});
  for (const char16_t *mode :
       {u"Polynomial = 2", u"Polynomial = 1", u"Polynomial = 0", u"Polynomial", u"Polynomial=x"}) {
    const auto fit = VarixLinest(*px, *py, CString(mode));
    ASSERT_NE(fit, nullptr) << qm::ToUtf8(mode);
    ExpectNear(*fit, {1, 0, 1}, 1e-10);
    EXPECT_EQ(fit->GetRowLabels(), (Strings{u"b", u"m0", u"m1"}));
    EXPECT_EQ(fit->GetName(), u"Linest Polynomial");
  }

  const auto y = Make(2, {3}, {2, 4, 6});
  for (const char16_t *number : {u"10", u" 10 "}) {
    const auto at = VarixLinest(*x, *y, CString(number));
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->GetShape().empty());
    EXPECT_EQ(at->Get_flat(0), 20);
    EXPECT_EQ(at->GetRowLabels(), (Strings{u"10"}));
    EXPECT_EQ(at->GetName(), u"Linest Linear 1st equation expectation");
  }
  const auto grid = VarixLinest(*x, *y, *Make(2, {2, 2}, {4, 5, 6, 7}));
  EXPECT_EQ(grid->GetShape(), (Sizes{2, 2}));
  EXPECT_EQ(Values(*grid), (Doubles{8, 10, 12, 14}));

  const auto matrix = Make(2, {3, 2}, {1, 0, 2, 1, 3, 5});
  EXPECT_EQ(VarixLinest(*x, *y, CString(u"simple")), nullptr);
  EXPECT_EQ(VarixLinest(*matrix, *y, CString(u"Polynomial = 3")), nullptr);
  EXPECT_NE(VarixLinest(*matrix, *y, CString(u"Multiple")), nullptr);
  EXPECT_EQ(VarixLinest(*matrix, *y, *x), nullptr);
  EXPECT_EQ(VarixLinest(*Make(2, {1}, {1}), *y, CString(u"Simple")), nullptr);
  // Four observations of x against three of y.
  EXPECT_EQ(VarixLinest(*px, *y, CString(u"Simple")), nullptr);
  EXPECT_EQ(Reports(),
            (Strings{u"error : Linest unknown argument 3 .",
                     u"error : Linest Polynomial type Varix1 and Varix2 must be vectors.",
                     u"error : Linest Slope type Varix1 and Varix2 must be vectors.",
                     u"error : Linest Varix1 and Varix2 must have 2 elements above.",
                     u"error : MatMul Varix1 col num and Varix2 row num must be same."}));
}

TEST_F(VarixTest, ExponentialFitsAndPredictions) {
  const auto x = Make(2, {3}, {1, 2, 3});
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
  EXPECT_EQ(trend->GetRowLabels(), (Strings{u"4", u"5", u"6", u"7"}));
  EXPECT_EQ(trend->GetName(), u"Trend");
  const auto growth = VarixGrowth(*x, *y, *VarixNumberValue(4));
  ExpectNear(*growth, {16}, 1e-11);
  EXPECT_EQ(growth->GetName(), u"Growth(Exponential Trend)");
  const auto flat = VarixTrend(*Make(2, {3}, {1, 1, 1}), *x, *VarixNumberValue(2));
  EXPECT_FALSE(std::isfinite(flat->Get_flat(0)));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(VarixLogest(*Make(2, {3, 1}, {1, 2, 3}), *y, true), nullptr);
  EXPECT_EQ(VarixGrowth(*Make(2, {1}, {1}), *y, *x), nullptr);
  EXPECT_EQ(Reports(), (Strings{u"error : Logest Varix1 and Varix2 must be vectors.",
                                u"error : Varix1 and Varix2 must have 2 elements above."}));
}

TEST_F(VarixTest, DesignMatrices) {
  const auto x = Make(2, {2, 2}, {1, 2, 3, 4});
  EXPECT_EQ(InterceptDesignMatrix(*x)->GetShape(), (Sizes{2, 3}));
  EXPECT_EQ(Values(*InterceptDesignMatrix(*x)), (Doubles{1, 1, 2, 1, 3, 4}));
  EXPECT_EQ(Values(*PolynomialDesignMatrix(*Make(2, {2}, {2, 3}), 1)), (Doubles{1, 2, 4, 1, 3, 9}));
  // Leading dimensions count as rows.
  EXPECT_EQ(InterceptDesignMatrix(*Make(2, {2, 2, 1}, {1, 2, 3, 4}))->GetShape(), (Sizes{4, 2}));
}

} // namespace
