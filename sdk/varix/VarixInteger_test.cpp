/*
 * Pins the values, titles, labels and report texts of the integer functions and generators,
 * together with the random sequence they draw from. The VarixTest fixture supplies Make to build
 * inputs, Values to read results and Reports to read the messages raised during a test. Most
 * numbers are compared exactly, so a change in the order of floating-point operations can fail a
 * test even when the result is mathematically equal. Tests that use random values seed the
 * generator first or run on a fresh thread.
 */
#include "sdk/varix/VarixInteger.h"

#include "sdk/varix/VarixRandom.h"
#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>
#include <thread>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;

TEST_F(VarixTest, FactorialTables) {
  EXPECT_EQ(VarixFactorial(0), 1.0);
  EXPECT_EQ(VarixFactorial(20), 2432902008176640000.0);
  // 25! needs 84 bits and ends in only 22 zero bits, so no double holds it; this pins the rounding
  // of the exact product to the nearest double.
  EXPECT_EQ(VarixFactorial(25), 15511210043330985984000000.0);
  EXPECT_EQ(VarixFactorial(170), 7.257415615307999e306);
  EXPECT_EQ(VarixDoubleFactorial(5), 15.0);
  // 28!! and 29!! lie below 2^53 and are held exactly.
  EXPECT_EQ(VarixDoubleFactorial(28), 1428329123020800.0);
  EXPECT_EQ(VarixDoubleFactorial(29), 6190283353629375.0);
  // The literal carries only 14 digits, so this one is compared by ratio.
  EXPECT_NEAR(VarixDoubleFactorial(300) / 8.1544140693806e307, 1.0, 1e-13);
  EXPECT_EQ(VarixDoubleFactorial(301), 0.0);
}

TEST_F(VarixTest, FactLabelsEveryElementAndReportsOutOfRange) {
  // 5.9 truncates to 5 and -0.5 to 0, so both are in range; 171 is the first integer past the
  // table and stays 0.
  const auto r = VarixFact(*Make(2, {4}, {5, 5.9, -0.5, 171}));
  EXPECT_EQ(Values(*r), (Doubles{120, 120, 1, 0}));
  EXPECT_EQ(r->GetRowLabels(), (Strings{u"5", u"5.9", u"-0.5", u"171"}));
  EXPECT_EQ(r->GetName(), u"Factorial");
  // With two dimensions there is still one label per element, four in all.
  EXPECT_EQ(VarixFact(*Make(2, {2, 2}, {1, 2, 3, 4}))->GetRowLabels().size(), 4u);
  const auto d = VarixFactDouble(*Make(2, {3}, {7, 300, 301}));
  EXPECT_EQ(Values(*d)[0], 105.0);
  EXPECT_EQ(Values(*d)[1], VarixDoubleFactorial(300));
  EXPECT_EQ(Values(*d)[2], 0.0);
  EXPECT_EQ(VarixFact(*Make(2, {1}, {std::nan("")}))->Get_flat(0), 0.0);
  // The messages of the three calls above in call order; 300 is still in range and adds none.
  EXPECT_EQ(Reports(), (Strings{u"error : Factoral[171] can not be supported.",
                                u"error : FactoralDouble[301] can not be supported.",
                                u"error : Factoral[nan] can not be supported."}));
}

// One row of the rounding table: what is both the expected title and the text shown on failure.
// The plain function pointer accepts lambdas without captures, which is how the two functions with
// a second argument fit in.
struct RoundingCase {
  const char16_t *what;
  std::unique_ptr<Varix> (*function)(const Varix &);
  Doubles in;
  Doubles out;
};

TEST_F(VarixTest, RoundingAndIntegerTable) {
  // Each input stands at the same position as its expected output. The 1e-40 in the Even row lies
  // under the remainder threshold and must stay 0, where 0.5 goes up to 2.
  const RoundingCase cases[] = {
      {u"Floor", [](const Varix &a) { return VarixFloor(a, nullptr); }, {-2.5, 2.5}, {-2, 2}},
      {u"Ceiling",
       [](const Varix &a) { return VarixCeiling(a, nullptr); },
       {-2.5, 2.5, 2},
       {-3, 3, 2}},
      {u"Even", VarixEven, {0, 0.5, 1, 2, 2.5, -0.5, -2.5, 1e-40}, {0, 2, 2, 2, 4, -2, -4, 0}},
      {u"Odd",
       VarixOdd,
       {0, 0.5, 1, 1.5, 2, 3, -0.5, -1, -2, -3.5},
       {1, 1, 1, 3, 3, 3, -1, -1, -3, -5}},
      {u"Integer", VarixInt, {2.4, 2.5, -2.5, -2.4}, {2, 3, -3, -2}},
      {u"Sign", VarixSign, {3, -0.5, 0, std::nan("")}, {1, -1, 0, 0}},
  };
  for (const RoundingCase &c : cases) {
    Varix a;
    a.Create(2, {static_cast<int>(c.in.size())});
    for (std::size_t i = 0; i < c.in.size(); ++i)
      a.Set_flat(c.in[i], static_cast<int>(i));
    const auto r = c.function(a);
    ASSERT_NE(r, nullptr) << qm::ToUtf8(c.what);
    // These forms give type 0 although the input has type 2.
    EXPECT_EQ(r->GetType(), 0) << qm::ToUtf8(c.what);
    EXPECT_EQ(r->GetName(), c.what);
    EXPECT_EQ(Values(*r), c.out) << qm::ToUtf8(c.what);
  }
  // None of the rows may report, not even the NaN given to Sign.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, SignificanceForms) {
  // Floors a single element held in a value without dimensions. The significance is passed as the
  // address of the parameter, which lives until the call is over.
  auto floor = [](double x, double s) {
    Varix a;
    a.Create(2, {});
    a.Set_flat(x, 0);
    return VarixFloor(a, &s)->Get_flat(0);
  };
  auto ceiling = [](double x, double s) {
    Varix a;
    a.Create(2, {});
    a.Set_flat(x, 0);
    return VarixCeiling(a, &s)->Get_flat(0);
  };
  // 0.3 / 0.1 comes out just below 3 in doubles, so only two whole steps count.
  EXPECT_EQ(floor(0.3, 0.1), 0.2);
  EXPECT_EQ(floor(1.234, 0.1), 1.2000000000000002);
  EXPECT_EQ(floor(-2.5, -1), -2.0);
  EXPECT_EQ(floor(-2.5, 1), 0.0);
  EXPECT_EQ(floor(2.5, 0), 0.0);
  // The quotient -2.5 truncates to -2 and its negative remainder adds nothing; in the next line
  // the quotient is +2.5, and one more step of -1 gives -3.
  EXPECT_EQ(ceiling(-2.5, 1), -2.0);
  EXPECT_EQ(ceiling(-2.5, -1), -3.0);
  EXPECT_EQ(ceiling(2.5, -1), 2.0);
  EXPECT_EQ(ceiling(1.234, 0.1), 1.3000000000000003);
  // A zero significance gives 0 without a message here, so the list below holds only the two lines
  // from floor.
  EXPECT_EQ(ceiling(7, 0), 0.0);
  EXPECT_EQ(Reports(),
            (Strings{u"error : Floor value(-2.5) and significance(1) must be same signs.",
                     u"error : Floor significance must be not zero."}));
}

TEST_F(VarixTest, RoundTable) {
  struct Case {
    double x;
    double decimals;
    double out;
  };
  // 1.005 is stored slightly below its decimal value, so it misses the half step and gives 1.
  // 2.345 reaches the half and lands on 234 * 0.01 + 0.01, which is not exactly 2.35. Decimals of
  // 0.01 act as 0.
  const Case cases[] = {
      {2.5, 0, 3},   {0.125, 2, 0.13}, {1234.5, -2, 1200}, {2.345, 2, 2.3499999999999996},
      {1.005, 2, 1}, {2.5, 0.01, 3},   {-2.5, 0, -3},
  };
  for (const Case &c : cases) {
    const auto r = VarixRound(*Make(2, {}, {c.x}), c.decimals);
    EXPECT_EQ(r->Get_flat(0), c.out) << c.x << " " << c.decimals;
    EXPECT_EQ(r->GetName(), u"Round");
  }
}

TEST_F(VarixTest, SignLabelsOnlyOneDimension) {
  EXPECT_EQ(VarixSign(*Make(2, {3}, {3, -0.5, 0}))->GetRowLabels(), (Strings{u"3", u"-0.5", u"0"}));
  // Sign labels one-dimensional inputs only, unlike Fact above.
  EXPECT_TRUE(VarixSign(*Make(2, {2, 2}, {1, 2, 3, 4}))->GetRowLabels().empty());
}

TEST_F(VarixTest, GcdAndLcm) {
  struct Case {
    Doubles in;
    double gcd;
    double lcm;
  };
  // An element below 2 makes the divisor 1, as in {0, 8} and {-4, 8}; the multiple of the latter
  // is 8 * -4 / 1 = -32. In the row with 1000000007 the product passes the int range before the
  // division brings it back to 2000000014.
  const Case cases[] = {
      {{12, 18, 30.7}, 6, 184},
      {{4, 6, 1}, 1, 12},
      {{0, 8}, 1, 0},
      {{-4, 8}, 1, -32},
      {{4, 6}, 2, 12},
      {{2, 0}, 1, 0},
      {{1000000007, 1000000007 * 2.0}, 1000000007, 2000000014},
      {{0, 0}, 1, 0},
      {{7}, 7, 7},
  };
  for (const Case &c : cases) {
    Varix a;
    a.Create(2, {static_cast<int>(c.in.size())});
    for (std::size_t i = 0; i < c.in.size(); ++i)
      a.Set_flat(c.in[i], static_cast<int>(i));
    const auto gcd = VarixGcd(a);
    EXPECT_EQ(gcd->GetType(), 0);
    EXPECT_TRUE(gcd->GetShape().empty());
    EXPECT_EQ(gcd->Get_flat(0), c.gcd) << c.in[0];
    EXPECT_EQ(gcd->GetName(), u"Greatest Common Divisor");
    EXPECT_EQ(VarixLcm(a)->Get_flat(0), c.lcm) << c.in[0];
  }
  // 6.5 * 4 / 2 is 13; truncating 6.5 before the product would give 12.
  EXPECT_EQ(VarixLcm(*Make(2, {2}, {4, 6.5}))->Get_flat(0), 13);
  EXPECT_EQ(VarixLcm(*Make(2, {1}, {3}))->GetName(), u"Least Common Multiple");
  EXPECT_EQ(GcdOfTwo(5, 5), 5);
  EXPECT_EQ(GcdOfTwo(-4, -4), -4);
  EXPECT_EQ(GcdOfTwo(1, 9), 1);
  // The first number is exactly twice the second.
  EXPECT_EQ(GcdOfTwo(2147483646, 1073741823), 1073741823);
  EXPECT_TRUE(Reports().empty());
  // Without elements the divisor is 1 and nothing is reported, but VarixLcm reads element 0 in any
  // case, which raises the one report and gives -1.
  Varix empty;
  empty.Create(0, {0});
  EXPECT_EQ(VarixGcd(empty)->Get_flat(0), 1);
  EXPECT_EQ(VarixLcm(empty)->Get_flat(0), -1);
  EXPECT_EQ(Reports(), Strings{u"error : Get_flat over index"});
}

TEST_F(VarixTest, UnitMatrix) {
  const auto unit = VarixUnit(2.9);
  EXPECT_EQ(unit->GetShape(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Values(*unit), (Doubles{1, 0, 0, 1}));
  EXPECT_EQ(unit->GetName(), u"Unit Matrix");
  EXPECT_EQ(Values(*VarixUnit(3)), (Doubles{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(VarixUnit(0), nullptr);
  EXPECT_EQ(VarixUnit(-3), nullptr);
  // A square of order 1e6 would need 10^12 elements, beyond the range of an int count.
  EXPECT_EQ(VarixUnit(1e6), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, InvertRowsAndColumns) {
  // The input has type 0 and the reversed copies type 2.
  const auto a = Make(0, {2, 3}, {1, 2, 3, 4, 5, 6});
  const auto rows = VarixInvertRows(*a);
  EXPECT_EQ(rows->GetType(), 2);
  EXPECT_EQ(Values(*rows), (Doubles{4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(rows->GetName(), u"Invert Row");
  const auto columns = VarixInvertColumns(*a);
  EXPECT_EQ(Values(*columns), (Doubles{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(columns->GetName(), u"Invert Column");
  EXPECT_EQ(VarixInvertRows(*Make(2, {3}, {1, 2, 3})), nullptr);
}

// The generator's sequence from state 1, pinned: every thread starts there.
TEST_F(VarixTest, RandomSequenceIsPinnedPerThread) {
  // The new thread draws without seeding, and join completes before fresh is read. The second half
  // reseeds this thread, since earlier tests may have drawn from its generator.
  const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  std::vector<int> fresh;
  std::thread([&] {
    for (std::size_t i = 0; i < expected.size(); ++i)
      fresh.push_back(VarixRandomDraw());
  }).join();
  EXPECT_EQ(fresh, expected);
  VarixRandomSeed(1);
  std::vector<int> seeded;
  for (std::size_t i = 0; i < expected.size(); ++i)
    seeded.push_back(VarixRandomDraw());
  EXPECT_EQ(seeded, expected);
}

TEST_F(VarixTest, RandFormsAndShapes) {
  // Reseeding before each form makes 41 the first draw every time, so the expected values can be
  // worked out by hand.
  VarixRandomSeed(1);
  const auto unit = VarixRand(u"[2][3]", 1, 0, 0);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetShape(), (std::vector<int>{2, 3}));
  EXPECT_EQ(unit->GetName(), u"Randomize Unit");
  EXPECT_EQ(unit->Get_flat(0), 41 / 32767.0);
  EXPECT_EQ(unit->Get_flat(1), 18467 / 32767.0);
  VarixRandomSeed(1);
  const auto scale = VarixRand(u"[1]", 2, 10, 0);
  EXPECT_EQ(scale->Get_flat(0), 41 * 10.0 / 32767);
  EXPECT_EQ(scale->GetName(), u"Randomize Scale");
  VarixRandomSeed(1);
  // An empty shape text is accepted and gives a single element without dimensions.
  const auto range = VarixRand(u"", 3, -1, 1);
  EXPECT_TRUE(range->GetShape().empty());
  EXPECT_EQ(range->Get_flat(0), 41 * 2.0 / 32767 - 1);
  EXPECT_EQ(range->GetName(), u"Randomize Range");
  EXPECT_TRUE(Reports().empty());
  // Text before the first bracket and an extent of 0 are both refused, with one message each.
  EXPECT_EQ(VarixRand(u"shape [2][3]", 1, 0, 0), nullptr);
  EXPECT_EQ(VarixRand(u"[2][0]", 1, 0, 0), nullptr);
  EXPECT_EQ(Reports(), Strings(2, u"error : Matrix dimension is not defined."));
}

} // namespace
