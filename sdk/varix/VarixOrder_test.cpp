/*
 * Checks the ordering kernels against a direct quadratic insertion, and the script functions
 * against worked values. The random test compares InsertionOrder and InsertionSorted with
 * LiteralInsertionOrder, and the one-column test then uses InsertionSorted as its reference for
 * VarixSort. The fixture tests mostly build inputs with Make, read results with Values and end by
 * comparing Reports with the messages expected from the whole test. Those messages are listed in
 * call order, so moving or adding a refused call also means changing the list.
 */
#include "sdk/varix/VarixOrder.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The insertion rule as written: each value goes after the leading elements it exceeds; the
// row's other fields go to the same position. Answers the input indices in final order.
std::vector<int> LiteralInsertionOrder(const Doubles &keys) {
  Doubles sorted;
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    std::size_t p = 0;
    while (p < sorted.size() && keys[i] > sorted[p])
      ++p;
    // Both vectors receive the insertion at the same place and so stay parallel. For 5, 3, 5 the
    // order grows from 0 to 1, 0 and then 1, 2, 0, because the last 5 passes the 3 but stops
    // before the first 5.
    sorted.insert(sorted.begin() + p, keys[i]);
    order.insert(order.begin() + p, i);
  }
  return order;
}

// Bitwise equality, so that -0 differs from +0 and NaN equals NaN.
bool SameBits(const Doubles &a, const Doubles &b) {
  // The size test comes first because std::equal takes no end for b and would read past a shorter
  // one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
           return std::memcmp(&x, &y, sizeof x) == 0;
         });
}

TEST(VarixOrder, InsertionSortMatchesTheLiteralRule) {
  // The fixed seed gives the same sequence on each run, so the trial number in a failure message
  // is enough to find the case again.
  std::mt19937 random(31);
  const double pool[] = {0.0,
                         -0.0,
                         1.0,
                         -1.0,
                         2.5,
                         kNaN,
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         1e-300,
                         7.0};
  for (int trial = 0; trial < 400; ++trial) {
    // Lengths run from 0 to 59, so empty and single-element inputs can occur as well.
    const int n = static_cast<int>(random() % 60);
    const bool withNaN = trial % 3 == 0;
    Doubles keys;
    for (int i = 0; i < n; ++i) {
      // Even trials draw from the ten pool values, which forces many ties, signed zeros and
      // infinities. Of these, the multiples of 3 keep their NaNs and the others replace them with
      // 3.0, so both paths of InsertionSorted are exercised.
      if (trial % 2 == 0) {
        double v = pool[random() % 10];
        if (!withNaN && std::isnan(v))
          v = 3.0;
        keys.push_back(v);
      } else {
        // Odd trials use fractions from -50 to about 92.7, where ties are rarer than in the pool.
        keys.push_back(static_cast<double>(random() % 1000) / 7.0 - 50);
      }
    }
    const std::vector<int> literal = LiteralInsertionOrder(keys);
    // Comparing indices shows the order of equal keys, which the sorted values reveal only through
    // the signs of zeros.
    EXPECT_EQ(InsertionOrder(keys), literal) << "trial " << trial;
    Doubles expected;
    for (int i : literal)
      expected.push_back(keys[i]);
    EXPECT_TRUE(SameBits(InsertionSorted(keys), expected)) << "trial " << trial;
  }
}

// Sort of one column orders it in place by the same rule, signed zeros and NaNs included.
TEST_F(VarixTest, SortOfOneColumnFollowsTheInsertionRule) {
  // The cases reach each sort in SortedColumn: the first has neither zero nor NaN, the next two
  // contain signed zeros, and the last two contain NaNs.
  const Doubles cases[] = {{3, 1, 2},
                           {0.0, -0.0, 1, 0.0},
                           {-0.0, 2, -0.0, 0.0, -1},
                           {3, 1, kNaN, 2, 0, kNaN, 5},
                           {kNaN, -0.0, 0.0}};
  for (const Doubles &keys : cases) {
    const int n = static_cast<int>(keys.size());
    Varix column;
    column.Create(2, {n});
    std::copy(keys.begin(), keys.end(), static_cast<double *>(column.GetData()));
    const auto sorted = VarixSort(column, nullptr);
    // The comparison is bitwise because an ordinary one would treat -0.0 and 0.0 as equal and a
    // NaN as unequal to itself.
    EXPECT_TRUE(SameBits(Values(*sorted), InsertionSorted(keys))) << "of " << n << " values";
  }
}

TEST(VarixOrder, TieAndNaNOrder) {
  // Equal values: the later one goes in front; signs of zeros show it.
  EXPECT_TRUE(SameBits(InsertionSorted({0.0, -0.0, 1, 0.0}), Doubles{0.0, -0.0, 0.0, 1}));
  // A NaN goes to the front and later values stop before it.
  EXPECT_TRUE(
      SameBits(InsertionSorted({3, 1, kNaN, 2, 0, kNaN, 5}), Doubles{5, kNaN, 0, 2, kNaN, 1, 3}));
  EXPECT_EQ(InsertionOrder({5, 3, 5}), (std::vector<int>{1, 2, 0}));
}

TEST_F(VarixTest, SortForms) {
  const auto column = VarixSort(*Make(2, {3}, {3, 1, 2}), nullptr);
  EXPECT_EQ(column->GetShape(), (Sizes{3, 1}));
  EXPECT_EQ(Values(*column), (Doubles{1, 2, 3}));
  EXPECT_EQ(column->GetColumnLabels(), (Strings{u"Data1"}));
  EXPECT_EQ(column->GetName(), u"Sort All");
  // Without a ref the rows are not kept together: the columns 2, 1 and 1, 2 are sorted separately,
  // giving the rows 1, 1 and 2, 2.
  EXPECT_EQ(Values(*VarixSort(*Make(2, {2, 2}, {2, 1, 1, 2}), nullptr)), (Doubles{1, 1, 2, 2}));
  const double one = 1, two = 2, almostTwo = 1.9;
  const auto rows = VarixSort(*Make(0, {3, 2}, {5, 1, 3, 2, 5, 3}), &one);
  // The rows (5, 1) and (5, 3) have equal keys, so the later one, (5, 3), comes first.
  EXPECT_EQ(Values(*rows), (Doubles{3, 2, 5, 3, 5, 1}));
  EXPECT_EQ(rows->GetType(), 2);
  EXPECT_EQ(rows->GetName(), u"Sort Ref. column 1");
  EXPECT_EQ(rows->GetColumnLabels(), (Strings{u"Data1", u"Data2"}));
  // A one-dimensional value counts as one column, so ref 2 is refused, while 1.9 in the next check
  // loses its fraction and selects column 1.
  EXPECT_EQ(VarixSort(*Make(2, {3}, {3, 1, 2}), &two), nullptr);
  EXPECT_EQ(Values(*VarixSort(*Make(2, {3}, {3, 1, 2}), &almostTwo)), (Doubles{1, 2, 3}));
  EXPECT_EQ(VarixSort(*Make(2, {1, 1, 2}, {1, 2}), &one), nullptr);
  const auto descending = SortRowsDescending(*Make(0, {3, 2}, {5, 1, 3, 2, 5, 3}), 1);
  // The descending order is the ascending one read backwards, so here (5, 1) precedes (5, 3).
  EXPECT_EQ(Values(*descending), (Doubles{5, 1, 5, 3, 3, 2}));
  // The kernel returns an unchanged copy for a bad ref, where VarixSort would return null.
  const auto bad = SortRows(*Make(2, {2}, {2, 1}), 3);
  EXPECT_EQ(Values(*bad), (Doubles{2, 1}));
  EXPECT_EQ(Reports(), (Strings{u"error : Sort ref column number is not data column.",
                                u"error : Sort data dimensions must be less than or equal 2.",
                                u"error : Sort Ref Column is greater than 0 and less than column "
                                u"number + 1."}));
}

TEST_F(VarixTest, Ranks) {
  struct Case {
    bool average;
    std::unique_ptr<Varix> x;
    const double *ref;
    Doubles values;
  };
  const double one = 1;
  // Expected values are listed by row, the data followed by the rank. Two 20s share rank 1 or the
  // average 1.5, and the following 10 has rank 3 either way. Three 7s behind a 9 hold ranks 2, 3
  // and 4, averaging 3. The pairs 1e-15 and 1e-13 apart lie on either side of the tie tolerance.
  Case cases[] = {
      {false, Make(2, {4}, {10, 20, 20, 5}), nullptr, {10, 3, 20, 1, 20, 1, 5, 4}},
      {true, Make(2, {4}, {10, 20, 20, 5}), nullptr, {10, 3, 20, 1.5, 20, 1.5, 5, 4}},
      {true, Make(2, {5}, {7, 7, 7, 1, 9}), nullptr, {7, 3, 7, 3, 7, 3, 1, 5, 9, 1}},
      {false, Make(2, {3}, {1.0, 1.0 + 1e-15, 0}), nullptr, {1, 1, 1.0 + 1e-15, 1, 0, 3}},
      {false, Make(2, {3}, {1.0, 1.0 + 1e-13, 0}), nullptr, {1, 2, 1.0 + 1e-13, 1, 0, 3}},
      {false, Make(2, {3, 2}, {1, 9, 2, 8, 3, 7}), nullptr, {1, 9, 1, 2, 8, 2, 3, 7, 3}},
      {false, Make(2, {3, 2}, {1, 9, 2, 8, 3, 7}), &one, {1, 9, 3, 2, 8, 2, 3, 7, 1}},
  };
  for (const Case &c : cases) {
    const auto r = c.average ? VarixRankAvg(*c.x, c.ref) : VarixRankEq(*c.x, c.ref);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Values(*r), c.values);
    const int columns = c.x->GetDimensions() == 2 ? c.x->Shape()[1] : 1;
    EXPECT_EQ(r->GetShape(), (Sizes{c.x->Shape()[0], columns + 1}));
    // The data columns all carry the same label, and only the added rank column is named after the
    // function.
    Strings labels(columns, u"Data");
    labels.push_back(c.average ? u"RankAvg" : u"RankEq");
    EXPECT_EQ(r->GetColumnLabels(), labels);
    EXPECT_EQ(r->GetName(), c.average ? u"Rank Average" : u"Rank Equal");
  }
  const double three = 3;
  // Each call breaks a different rule, in the order of the checks in Rank: too few values, too
  // many dimensions, then a ref beyond the columns.
  EXPECT_EQ(VarixRankEq(*Make(2, {1}, {4}), nullptr), nullptr);
  EXPECT_EQ(VarixRankAvg(*Make(2, {2, 1, 1}, {4, 5}), nullptr), nullptr);
  EXPECT_EQ(VarixRankEq(*Make(2, {2, 2}, {4, 5, 6, 7}), &three), nullptr);
  EXPECT_EQ(Reports(),
            (Strings{u"error : RankEq data num must be lager than 1.",
                     u"error : RankAvg demension is less than or equal 2.",
                     u"error : RankEq ref column number is greater than 1 and max ref column "
                     u"equal data column number."}));
}

TEST_F(VarixTest, LargeSmallMedian) {
  const auto x = Make(2, {5}, {4, 9, 1, 7, 3});
  const auto large = VarixLarge(*x, 1);
  EXPECT_EQ(large->Get_flat(0), 9);
  EXPECT_TRUE(large->GetShape().empty());
  EXPECT_EQ(large->GetRowLabels(), (Strings{u"1th"}));
  EXPECT_EQ(large->GetName(), u"Large");
  // 5.7 is cut to 5, the last valid position among five values, which is the smallest one.
  EXPECT_EQ(VarixLarge(*x, 5.7)->Get_flat(0), 1);
  EXPECT_EQ(VarixLarge(*x, 0), nullptr);

  auto small = Make(2, {2}, {2.7, 5.5});
  const auto s = VarixSmall(*small, 1);
  EXPECT_EQ(s->GetType(), 0);
  // The result has type 0, so 2.7 reads back as 2.
  EXPECT_EQ(s->Get_flat(0), 2);
  EXPECT_EQ(s->GetRowLabels(), (Strings{u"1th"}));
  EXPECT_EQ(s->GetName(), u"Small");
  // The caller's own value has been reshaped, which is why small is not const.
  EXPECT_EQ(small->GetShape(), (Sizes{2, 1}));
  auto table = Make(2, {2, 3}, {6, 5, 4, 3, 2, 1});
  EXPECT_EQ(VarixSmall(*table, 2)->Get_flat(0), 2);
  // Position 3 is within the six elements but beyond the two rows, and the rows set the limit.
  EXPECT_EQ(VarixSmall(*table, 3), nullptr);
  auto cube = Make(2, {1, 1, 2}, {1, 2});
  EXPECT_EQ(VarixSmall(*cube, 1), nullptr);

  // The input has type 0, yet the median keeps its half because the result is created with type 2.
  EXPECT_EQ(VarixMedian(*Make(0, {4}, {1, 3, 2, 4}))->Get_flat(0), 2.5);
  EXPECT_EQ(VarixMedian(*Make(2, {1}, {7}))->Get_flat(0), 7);
  EXPECT_EQ(VarixMedian(*Make(2, {2, 2}, {8, 1, 5, 2}))->GetName(), u"Median");
  EXPECT_EQ(Reports(), (Strings{u"error : Arg2 position must have from 1 to total elements.",
                                u"error : Position num is data row num.",
                                u"error : Data dimension is 1 or 2."}));
}

TEST_F(VarixTest, ModeTables) {
  struct Case {
    std::unique_ptr<Varix> x;
    Doubles values;
  };
  // Each expected row is value, frequency, value, frequency. In 1, 2, 3 the frequencies tie, so
  // the two smallest values are taken in order; in 4, 4, 4 the second pair stays 0, 0. The
  // two-column case gives one row per input column.
  Case cases[] = {
      {Make(2, {6}, {1, 2, 2, 3, 3, 3}), {3, 3, 2, 2}},
      {Make(2, {3}, {1, 2, 3}), {1, 1, 2, 1}},
      {Make(2, {3}, {4, 4, 4}), {4, 3, 0, 0}},
      {Make(2, {3}, {5, 5, 7}), {5, 2, 7, 1}},
      {Make(2, {4, 2}, {1, 9, 1, 8, 2, 8, 2, 9}), {1, 2, 2, 2, 8, 2, 9, 2}},
  };
  for (const Case &c : cases) {
    const auto r = VarixMode(*c.x);
    EXPECT_EQ(Values(*r), c.values);
    EXPECT_EQ(r->GetName(), u"Mode");
    EXPECT_EQ(r->GetColumnLabels(),
              (Strings{u"Fitst Value", u"Fitst Frequency", u"Second Value", u"Second Frequency"}));
  }
  EXPECT_EQ(VarixMode(*cases[4].x)->GetRowLabels(), (Strings{u"1th column", u"2th column"}));
  // A single row is refused with a report, but the result is an empty value of type -1 that still
  // has its name, not null.
  const auto single = VarixMode(*Make(2, {1}, {4}));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetType(), -1);
  EXPECT_EQ(single->GetName(), u"Mode");
  EXPECT_EQ(VarixMode(*Make(2, {1, 2, 2}, {1, 2, 3, 4}))->GetCount(), 0);
  EXPECT_EQ(Reports(), (Strings{u"error : Mode Array row number must be greater than or equal 2.",
                                u"error : Mode Array dimension is less than or equal 2."}));
}

TEST_F(VarixTest, PercentilesRanksQuartiles) {
  const auto five = Make(2, {5}, {5, 3, 1, 4, 2});
  struct Case {
    double p;
    Doubles values;
  };
  // Over 1 to 5 these cover rounding down (0.3), an exact position (0.5, 1), a position below 0.5
  // (0.1), the lower edge (0) and rounding up (0.9).
  const Case percentiles[] = {{0.3, {2, 2.2}}, {0.5, {2.5, 3}}, {0.1, {1, 1.4}},
                              {0, {1, 1}},     {1, {4.5, 5}},   {0.9, {5, 4.6}}};
  for (const Case &c : percentiles) {
    const auto r = VarixPercentile(*five, c.p);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->Get_flat(0), c.values[0], 1e-15) << c.p;
    EXPECT_NEAR(r->Get_flat(1), c.values[1], 1e-15) << c.p;
    EXPECT_EQ(r->GetRowLabels(), (Strings{u"EXE", u"INC"}));
    EXPECT_EQ(r->GetName(), u"Percentile");
  }
  // The INC value is the plain interpolation between the smallest and largest value, whatever
  // lies between them.
  EXPECT_EQ(VarixPercentile(*Make(2, {4}, {0, 0, 0, 100}), 0.5)->Get_flat(1), 50);
  EXPECT_EQ(VarixPercentile(*five, 1.5), nullptr);
  EXPECT_EQ(VarixPercentile(*Make(2, {1}, {1}), 0.5), nullptr);

  const auto four = Make(2, {4}, {4, 1, 3, 2});
  // The first field of Case holds the value to be ranked here, not a percentile. 2, 1 and 4 are
  // exact hits, and 2.5 lies halfway between two entries.
  const Case ranks[] = {{2, {0.4, 1.0 / 3.0}}, {2.5, {0.5, 0.5}}, {1, {0.2, 0}}, {4, {0.8, 1}}};
  for (const Case &c : ranks) {
    const auto r = VarixPercentRank(*four, c.p);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->Get_flat(0), c.values[0], 1e-15) << c.p;
    EXPECT_NEAR(r->Get_flat(1), c.values[1], 1e-15) << c.p;
    EXPECT_EQ(r->GetName(), u"PercentRank");
  }
  EXPECT_EQ(VarixPercentRank(*four, 0), nullptr);

  const auto q = VarixQuartile(*five);
  EXPECT_EQ(q->GetShape(), (Sizes{5, 2}));
  EXPECT_EQ(Values(*q), (Doubles{1, 1, 1.5, 2, 3, 3, 4.5, 4, 5, 5}));
  EXPECT_EQ(q->GetRowLabels(), (Strings{u"Q0", u"Q1", u"Q2", u"Q3", u"Q4"}));
  EXPECT_EQ(q->GetColumnLabels(), (Strings{u"EXE", u"INC"}));
  EXPECT_EQ(q->GetName(), u"Quartile");
  // Two values: the EXE Q1 position -0.25 extrapolates below the smallest.
  EXPECT_EQ(Values(*VarixQuartile(*Make(2, {2}, {10, 20}))),
            (Doubles{10, 10, 7.5, 12.5, 15, 15, 20, 17.5, 20, 20}));
  // One value is too few for a quartile and is refused before any position is calculated.
  EXPECT_EQ(VarixQuartile(*Make(2, {1}, {1})), nullptr);
  // The first message comes from p = 0.1, which reports and still returns a result; the others
  // belong to calls that returned null.
  EXPECT_EQ(Reports(),
            (Strings{u"error : Percentile argument 2 (Percentile * (n-1)) is less than 0.5 .",
                     u"error : Percentile is lager than 0 and small than 1.",
                     u"error : Percentile data num must be lager than 1.",
                     u"error : PercentRank argument 2 (Eval Data is not between Min and Max.",
                     u"error : Quartile data num must be lager than 1."}));
}

TEST_F(VarixTest, TrimMeanAndFrequency) {
  auto ten = Make(2, {10}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  // 0.2 of ten rows is one row from each end, leaving 2 to 9 with mean 5.5.
  const auto trimmed = VarixTrimMean(*ten, 0.2);
  EXPECT_EQ(trimmed->GetShape(), (Sizes{1}));
  EXPECT_EQ(trimmed->Get_flat(0), 5.5);
  EXPECT_EQ(trimmed->GetName(), u"Trim Mean");
  EXPECT_EQ(ten->GetShape(), (Sizes{10, 1}));
  auto skewed = Make(2, {5}, {1, 2, 3, 4, 100});
  // The untrimmed mean is 110 / 5 = 22. At 0.4 one row goes from each end and 2, 3, 4 average 3; a
  // negative share trims nothing, and 3 leaves no rows, so the mean is NaN.
  EXPECT_EQ(VarixTrimMean(*skewed, 0)->Get_flat(0), 22);
  EXPECT_EQ(VarixTrimMean(*skewed, 0.4)->Get_flat(0), 3);
  EXPECT_EQ(VarixTrimMean(*skewed, -1)->Get_flat(0), 22);
  EXPECT_TRUE(std::isnan(VarixTrimMean(*skewed, 3)->Get_flat(0)));
  auto table = Make(2, {3, 2}, {1, 30, 2, 10, 9, 20});
  // One row is trimmed at each end of separately sorted columns, so 2 remains from 1, 2, 9 and 20
  // from 10, 20, 30, although they come from different input rows.
  EXPECT_EQ(Values(*VarixTrimMean(*table, 0.7)), (Doubles{2, 20}));

  // The repeated limit 4 counts once, leaving three intervals. The values 2 and 4 equal a limit
  // and fall in the interval that ends there, giving 2, 2, 1.
  const auto f = VarixFrequency(*Make(2, {5}, {1, 2, 3, 4, 5}), *Make(2, {3}, {4, 2, 4}));
  EXPECT_EQ(f->GetType(), 0);
  EXPECT_EQ(Values(*f), (Doubles{2, 2, 1}));
  EXPECT_EQ(f->GetRowLabels(), (Strings{u"~2", u"2~4", u"4~"}));
  EXPECT_EQ(f->GetName(), u"Frequency");
  const auto withNaN = VarixFrequency(*Make(2, {4}, {kNaN, 0.5, 1.5, 3}), *Make(2, {2}, {1, kNaN}));
  // Limits NaN, 1: no value exceeds the NaN, so values at or below 1 count in interval 0.
  EXPECT_EQ(Values(*withNaN), (Doubles{2, 0, 2}));
  // A default Varix provides no limits, and only the data's type is checked, so one interval
  // counts all three values.
  const auto none = VarixFrequency(*Make(2, {3}, {1, 2, 3}), Varix());
  EXPECT_EQ(Values(*none), (Doubles{3}));
  EXPECT_EQ(none->GetRowLabels(), (Strings{u"~"}));
  // None of the calls above may report, including those with a negative or excessive trim and the
  // one with a NaN limit.
  EXPECT_TRUE(Reports().empty());
}

} // namespace
