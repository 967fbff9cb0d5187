/*
 * Verifies the statistics functions against a reference table and against small cases worked by
 * hand, then pins their edges: equal elements, too few elements, no element type, overflow and
 * text directions. Each result is checked for value and in many cases also for element type, title
 * or row labels, because scripts can see those as well. The report list is compared at the end of
 * most tests, so a message too many or one missing fails even when the numbers are right.
 */
#include "sdk/varix/VarixMoments.h"

#include "sdk/varix/VarixReferenceTables_test.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

double Only(const std::unique_ptr<Varix> &v) {
  EXPECT_NE(v, nullptr);
  EXPECT_EQ(v->GetCount(), 1);
  return v ? v->Get_flat(0) : std::nan("");
}

TEST_F(VarixTest, MomentsMatchReferenceTable) {
  // Keys are the function names used in the table's second column; at() throws for a name not
  // listed here. The two means take a direction argument, so lambdas fix it to null, which means
  // one scalar over all elements.
  const std::map<std::string, std::function<std::unique_ptr<Varix>(const Varix &)>> functions = {
      {"Average", VarixAverage},
      {"Devsq", VarixDevsq},
      {"VarS", VarixVarS},
      {"VarP", VarixVarP},
      {"StdevS", VarixStdevS},
      {"StdevP", VarixStdevP},
      {"AveDev", VarixAveDev},
      {"Skew", VarixSkew},
      {"SkewP", VarixSkewP},
      {"Kurt", VarixKurt},
      {"HarMean", [](const Varix &x) { return VarixHarMean(x, nullptr); }},
      {"GeoMean", [](const Varix &x) { return VarixGeoMean(x, nullptr); }},
  };
  const auto sets = qm::test::ReadVarixDataSets("statistics_datasets.csv");
  const auto rows = qm::test::ReadVarixTable("statistics_reference.csv");
  // Guards against a table that is cut short or empty, in which case the loop would compare little
  // or nothing and still pass.
  ASSERT_GT(rows.size(), 40u);
  for (const auto &row : rows) {
    const auto x = qm::test::VarixFromValues(sets.at(row[0]));
    const double expected = std::stod(row[2]);
    const double got = Only(functions.at(row[1])(*x));
    // Column 3 is a tolerance relative to the expected value, so an expected 0 demands an exact 0.
    // A NaN result fails too, because the comparison is false.
    EXPECT_LE(std::fabs(got - expected), std::stod(row[3]) * std::fabs(expected))
        << row[0] << " " << row[1] << " " << got << " vs " << expected;
  }
}

TEST_F(VarixTest, MomentsEdgeCases) {
  const auto ints = Make(0, {4}, {1, 2, 3, 4});
  struct Case {
    std::unique_ptr<Varix> result;
    double expected;
    const char16_t *title;
  };
  // A plain array is initialised in place. A vector filled from a braced list would have to copy
  // the cases, which the unique_ptr member forbids.
  Case cases[] = {
      {VarixAverage(*ints), 2.5, u"Average"},
      {VarixVarS(*ints), 5.0 / 3.0, u"Variance Sample"},
      {VarixVarP(*ints), 1.25, u"Variance Population"},
      {VarixStdevS(*ints), 1.2909944487358056, u"Standar Deviation Sample"},
      {VarixStdevP(*ints), 1.118033988749895, u"Standar Deviation Population"},
      {VarixDevsq(*ints), 5, u"Deviation Square Sum"},
      {VarixAveDev(*ints), 1, u"Average Deviation"},
      {VarixKurt(*ints), -1.2, u"Kurt"},
      {VarixSkew(*Make(2, {4}, {1, 2, 3, 10})), 1.7636326, u"Skew"},
      {VarixSkewP(*Make(2, {4}, {1, 2, 3, 10})), 1.0182338, u"Skew Population"},
      {VarixGeoMean(*Make(2, {3}, {1, 2, 4}), nullptr), 2, u"Geometric Mean"},
      {VarixHarMean(*Make(2, {3}, {1, 2, 4}), nullptr), 12.0 / 7.0, u"Harmonic Mean"},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.result, nullptr) << qm::ToUtf8(c.title);
    EXPECT_EQ(c.result->GetType(), 2);
    EXPECT_TRUE(c.result->GetShape().empty());
    // The tolerance is relative and fairly wide because the two skewness values are written with
    // only eight digits.
    EXPECT_NEAR(c.result->Get_flat(0), c.expected, 1e-7 * std::fabs(c.expected))
        << qm::ToUtf8(c.title);
    EXPECT_EQ(c.result->GetName(), c.title);
  }
  // Equal elements have deviation 0, so each standardised term is 0 / 0. The NaN is returned as a
  // normal result, without a message.
  EXPECT_TRUE(std::isnan(Only(VarixSkew(*Make(2, {3}, {5, 5, 5})))));
  // A default-constructed value has no element type. Devsq accepts it as an empty sum, while
  // Average and Kurt give null; Kurt tests the type before the count, so its message about four
  // elements must not appear.
  Varix none;
  const auto devsq = VarixDevsq(none);
  EXPECT_EQ(Only(devsq), 0.0);
  EXPECT_EQ(devsq->GetName(), u"Deviation Square Sum");
  EXPECT_EQ(VarixAverage(none), nullptr);
  EXPECT_EQ(VarixKurt(none), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, MomentsCountMessages) {
  const auto two = Make(2, {2}, {1, 2});
  using F = std::unique_ptr<Varix> (*)(const Varix &);
  // Two elements are the largest count these functions refuse. The messages differ only in the
  // function name, so each row also shows that the right name is passed on.
  const std::pair<F, const char16_t *> refused[] = {
      {VarixVarS, u"error : VarS Varix1 Elements must be greater than 2."},
      {VarixVarP, u"error : VarP Varix1 Elements must be greater than 2."},
      {VarixStdevS, u"error : StdevS Varix1 Elements must be greater than 2."},
      {VarixStdevP, u"error : StdevP Varix1 Elements must be greater than 2."},
      {VarixSkew, u"error : Skew Varix1 Elements must be greater than 2."},
      {VarixSkewP, u"error : SkewP Varix1 Elements must be greater than 2."},
  };
  Strings expected;
  for (const auto &[f, text] : refused) {
    EXPECT_EQ(f(*two), nullptr);
    expected.push_back(text);
  }
  // Kurt needs one element more than the others, so three are still too few. In the next call n =
  // k is refused because the difference must be above 0.
  EXPECT_EQ(VarixKurt(*Make(2, {3}, {1, 2, 3})), nullptr);
  expected.push_back(u"error : Varix1 must have 4 elements above.");
  EXPECT_EQ(VarixPermut(5, 5), nullptr);
  expected.push_back(u"error : Permut n - k > 0).");
  EXPECT_EQ(Reports(), expected);
}

TEST_F(VarixTest, GroupedMeans) {
  // The padded, capitalised text exercises the trimming and lower-casing. "column" gives one mean
  // per row, and "row", like any other text, one per column.
  const CString row = u"row", column = u" Column ";
  struct Case {
    std::unique_ptr<Varix> result;
    int type;
    Doubles values;
  };
  // With &row, {1, 2, 8, 2} has the column products 1 * 8 = 8 and 2 * 2 = 4, so the roots are
  // sqrt(8) and 2. The int case stores sqrt(6) = 2.449... as 2, and its result type stays 0.
  Case cases[] = {
      {VarixGeoMean(*Make(2, {2, 2}, {1, 4, 4, 1}), &row), 2, {2, 2}},
      {VarixGeoMean(*Make(2, {2, 2}, {1, 4, 4, 1}), &column), 2, {2, 2}},
      {VarixGeoMean(*Make(2, {2, 2}, {1, 2, 8, 2}), &row), 2, {std::sqrt(8.0), 2}},
      {VarixGeoMean(*Make(0, {1, 2}, {2, 3}), &column), 0, {2}},
      {VarixHarMean(*Make(2, {2, 2}, {1, 2, 2, 2}), &row), 2, {4.0 / 3.0, 2}},
      {VarixHarMean(*Make(0, {2, 3}, {1, 2, 4, 2, 2, 2}), &column), 2, {12.0 / 7.0, 2}},
  };
  for (const Case &c : cases) {
    ASSERT_NE(c.result, nullptr);
    EXPECT_EQ(c.result->GetType(), c.type);
    EXPECT_EQ(c.result->GetDimensions(), 1);
    const Doubles got = Values(*c.result);
    ASSERT_EQ(got.size(), c.values.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.values[i], 1e-15 * c.values[i]);
  }
  // Grouping needs exactly two dimensions. One and three are both refused, without a message.
  EXPECT_EQ(VarixGeoMean(*Make(2, {3}, {1, 2, 3}), &row), nullptr);
  EXPECT_EQ(VarixHarMean(*Make(2, {1, 1, 3}, {1, 2, 3}), &column), nullptr);
  EXPECT_EQ(VarixGeoMean(*Make(2, {2, 2}, {1, 2, 3, 4}), &row)->GetName(), u"Geometric Mean");
  // The whole product is formed before the root.
  Doubles large(400, 1e300);
  EXPECT_EQ(Only(VarixGeoMean(*qm::test::VarixFromValues(large), nullptr)),
            std::numeric_limits<double>::infinity());
  Varix empty;
  // This value has an element type but no elements, so it passes the type check and gives NaN,
  // where a value without a type would give null.
  empty.Create(2, {0});
  EXPECT_TRUE(std::isnan(Only(VarixGeoMean(empty, nullptr))));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, TransformsAndPermutations) {
  const auto fisher = VarixFisher(*Make(2, {3}, {0.5, 1, 2}));
  ASSERT_NE(fisher, nullptr);
  // 0.5 * ln(1.5 / 0.5) = 0.5 * ln 3 = 0.5493. The ends of the range give infinities, and 2 lies
  // outside it and gives 0.
  EXPECT_NEAR(fisher->Get_flat(0), 0.5493061443340549, 1e-15);
  EXPECT_EQ(fisher->Get_flat(1), std::numeric_limits<double>::infinity());
  EXPECT_EQ(fisher->Get_flat(2), 0.0);
  EXPECT_EQ(fisher->GetRowLabels(), (Strings{u"0.5", u"1", u"2"}));
  EXPECT_EQ(fisher->GetName(), u"Fisher");
  EXPECT_EQ(VarixFisher(*Make(2, {2, 2}, {0, -1, 0.1, 0.2}))->GetRowLabels().size(), 4u);
  EXPECT_EQ(VarixFisher(*Make(2, {1}, {-1}))->Get_flat(0),
            -std::numeric_limits<double>::infinity());

  const auto standardized = VarixStandardize(*Make(0, {3}, {1, 2, 3}), 2, 0.5);
  EXPECT_EQ(Values(*standardized), (Doubles{-2, 0, 2}));
  EXPECT_EQ(standardized->GetName(), u"Standardize");
  EXPECT_EQ(standardized->GetType(), 2);

  const auto p = VarixPermut(5, 2);
  EXPECT_EQ(p->GetType(), 0);
  EXPECT_EQ(p->Get_flat(0), 20);
  EXPECT_EQ(p->GetRowLabels(), (Strings{u"P2,5"}));
  EXPECT_EQ(p->GetName(), u"Permutation");
  // Both arguments are truncated, not rounded: 5.9 and 2.9 become 5 and 2, and 5! / 3! = 20.
  EXPECT_EQ(VarixPermut(5.9, 2.9)->Get_flat(0), 20);
  // 20! / 5! is about 2e16, far beyond an int, and 200 lies above the factorial limit. Both end as
  // the same overflow value.
  EXPECT_EQ(VarixPermut(20, 15)->Get_flat(0), -2147483648.0);
  EXPECT_EQ(VarixPermut(200, 2)->Get_flat(0), -2147483648.0);
  EXPECT_EQ(VarixPermut(5, -2)->Get_flat(0), 0);
  // The pair (5, 2) gives 20 and a label. The pair (3, 3) stays 0 and unlabelled, so there are two
  // elements but one label.
  const auto arrays = VarixPermut(*Make(2, {2}, {5, 3}), *Make(2, {2}, {2, 3}));
  EXPECT_EQ(arrays->GetType(), 0);
  EXPECT_EQ(Values(*arrays), (Doubles{20, 0}));
  EXPECT_EQ(arrays->GetRowLabels(), (Strings{u"P2,5"}));
  EXPECT_EQ(arrays->GetName(), u"Permutation");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, KernelsKeepOperandType) {
  // The int running sum truncates after every addition; the bool one is 1 only at exactly 1.
  EXPECT_EQ(SumElements(*Make(1, {3}, {0.25, 0.5, 0.25})), 1.0);
  EXPECT_EQ(SumElements(*Make(0, {3}, {1, 2, 3})), 6.0);
  // The sum goes 1, then 2 stored as 0, then 1 again; with two elements it stops at 0.
  EXPECT_EQ(SumElements(*Make(3, {3}, {1, 1, 1})), 1.0);
  EXPECT_EQ(SumElements(*Make(3, {2}, {1, 1})), 0.0);
  // The maximum 9 occurs twice, which must not disturb the result.
  EXPECT_EQ(MaxElement(*Make(2, {4}, {3, 9, 9, -1})), 9);
  EXPECT_EQ(MinElement(*Make(0, {3}, {3, -4, 0})), -4);
  Varix empty;
  empty.Create(2, {0});
  // The scan starts by reading element 0, which an empty value does not have. That read gives -1
  // and the report checked next.
  EXPECT_EQ(MaxElement(empty), -1.0);
  EXPECT_EQ(Reports(), (Strings{u"error : Get_flat over index"}));
  const auto a = Make(2, {5}, {1, 2, 3, 4, 5});
  // The points lie close to a line of slope 1.99, leaving a residual sum of 39.708 - 39.601 =
  // 0.107. The subtraction in the expected value loses a few digits, so the tolerance is wider
  // than a rounding unit.
  const auto b = Make(2, {5}, {2.1, 3.9, 6.2, 7.8, 10.1});
  // Sxx = 10, Syy = 39.708, Sxy = 19.9 for these points.
  EXPECT_NEAR(RegressionStdError(*a, *b), std::sqrt((39.708 - 19.9 * 19.9 / 10) / 3), 1e-13);
}

} // namespace
