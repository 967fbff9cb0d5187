/*
 * Checks the elementwise operations on small arrays whose results can be worked out by hand. Each
 * test builds operands with the fixture's Make, wraps the second one with Number or Of, and
 * compares values, titles, labels and the messages collected in Reports. Since reports accumulate
 * within a test, the order of the calls and the report checks matters.
 */
#include "sdk/varix/VarixArithmetic.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;

const double kInf = std::numeric_limits<double>::infinity();

// The null pointer is what makes VarixOperandValue use the number.
VarixOperand Number(double x) {
  return {nullptr, x};
}

// Borrows the pointer, so v must outlive the operand; the 0.0 is not read.
VarixOperand Of(const std::unique_ptr<Varix> &v) {
  return {v.get(), 0.0};
}

TEST_F(VarixTest, AddAndSubKeepTheElementType) {
  const auto ints = Make(0, {2}, {1, 2});
  auto sum = VarixAdd(*ints, Number(0.5));
  EXPECT_EQ(sum->GetType(), 0);
  // 1.5 and 2.5 are truncated to 1 and 2 when stored as int.
  EXPECT_EQ(Values(*sum), (Doubles{1, 2}));
  EXPECT_EQ(sum->GetName(), u"Add");
  const auto difference = VarixSub(*ints, Number(0.5));
  EXPECT_EQ(Values(*difference), (Doubles{0, 1}));
  EXPECT_EQ(difference->GetName(), u"Subtract");
  const auto flag = Make(3, {1}, {1});
  EXPECT_EQ(Values(*VarixAdd(*flag, Number(0))), (Doubles{1}));
  // True plus 1 is 2.0, and only exactly 1.0 is stored as true.
  EXPECT_EQ(Values(*VarixAdd(*flag, Number(1))), (Doubles{0}));
}

// The operand forms: a number, a one-element value (its element only when it is double, else
// -1), and a value paired by flat index (reported and -1 beyond its count).
TEST_F(VarixTest, OperandForms) {
  const auto a = Make(2, {4}, {10, 20, 30, 40});
  const auto three = Make(2, {1}, {3});
  const auto threeInt = Make(0, {1}, {3});
  const auto pair = Make(2, {2}, {1, 2});
  EXPECT_EQ(Values(*VarixAdd(*a, Of(three))), (Doubles{13, 23, 33, 43}));
  // The int element 3 is not used: -1 is added, so 10 becomes 9.
  EXPECT_EQ(Values(*VarixAdd(*a, Of(threeInt))), (Doubles{9, 19, 29, 39}));
  EXPECT_EQ(Values(*VarixMul(*a, Of(threeInt))), (Doubles{-10, -20, -30, -40}));
  // Has to come before the short operand below, which does report; it shows that one-element
  // operands are silent.
  EXPECT_TRUE(Reports().empty());
  // The first two elements pair up as 10 + 1 and 20 + 2; the last two get -1 each, with one report
  // apiece.
  EXPECT_EQ(Values(*VarixAdd(*a, Of(pair))), (Doubles{11, 22, 29, 39}));
  EXPECT_EQ(Reports(), Strings(2, u"error : Get_flat over index"));
  const auto shaped = Make(2, {2, 2}, {1, 2, 3, 4});
  // A {2,2} operand against {4} pairs by flat index, so the last element is 40 - 4.
  EXPECT_EQ(Values(*VarixSub(*a, Of(shaped))), (Doubles{9, 18, 27, 36}));
}

TEST_F(VarixTest, MulAndDivGiveDoubles) {
  const auto a = Make(0, {2, 2}, {1, 2, 0, -3});
  const auto product = VarixMul(*a, Number(2));
  EXPECT_EQ(product->GetType(), 2);
  EXPECT_EQ(product->GetShape(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Values(*product), (Doubles{2, 4, 0, -6}));
  EXPECT_EQ(product->GetName(), u"Multiply");
  const auto quotient = VarixDiv(*a, Number(0));
  EXPECT_EQ(quotient->GetName(), u"Divide");
  const Doubles q = Values(*quotient);
  EXPECT_EQ(q[0], kInf);
  // Element 2 is 0 / 0, unlike its neighbours, which divide a nonzero number by zero.
  EXPECT_TRUE(std::isnan(q[2]));
  EXPECT_EQ(q[3], -kInf);
  const auto b = Make(1, {4}, {2, 4, 8, 16});
  EXPECT_EQ(Values(*VarixDiv(*a, Of(b))), (Doubles{0.5, 0.5, 0, -3.0 / 16}));
  EXPECT_EQ(Values(*VarixMul(*a, Of(b))), (Doubles{2, 8, 0, -48}));
  Varix none;
  EXPECT_EQ(VarixMul(none, Number(2)), nullptr);
  // The operand is non-null with no elements, so this takes the elementwise branch, where
  // CommonElementType finds no type; the line above takes the scalar branch.
  EXPECT_EQ(VarixDiv(none, VarixOperand{&none, 0}), nullptr);
}

TEST_F(VarixTest, SquaresPowAndReci) {
  const auto a = Make(2, {2}, {2, 3});
  EXPECT_EQ(Values(*VarixSubSquare(*a, Number(1))), (Doubles{1, 4}));
  EXPECT_EQ(Values(*VarixSquareSub(*a, Number(1))), (Doubles{3, 8}));
  EXPECT_EQ(VarixSubSquare(*a, Number(1))->GetName(), u"Subtract Square");
  EXPECT_EQ(VarixSquareSub(*a, Number(1))->GetName(), u"Square Subtract");
  const auto power = VarixPow(*a, Number(2));
  EXPECT_EQ(Values(*power), (Doubles{4, 9}));
  EXPECT_EQ(power->GetName(), u"Power");
  EXPECT_EQ(power->GetRowLabels(), (Strings{u"pow(2,2)", u"pow(3,2)"}));
  const auto exponents = Make(2, {2}, {3, 0.5});
  EXPECT_EQ(Values(*VarixPow(*a, Of(exponents))), (Doubles{8, std::sqrt(3.0)}));
  const auto six = Make(2, {6}, {1, 2, 3, 4, 5, 6});
  const auto twoByThree = Make(2, {2, 3}, {1, 2, 3, 4, 5, 6});
  // Both hold six elements, but Pow demands identical shapes and refuses without a report, as the
  // final check confirms.
  EXPECT_EQ(VarixPow(*six, Of(twoByThree)), nullptr);
  // Labels are attached for one-dimensional operands only.
  EXPECT_TRUE(VarixPow(*twoByThree, Number(2))->GetRowLabels().empty());
  const auto reci = VarixReci(*Make(0, {2}, {0, 4}));
  EXPECT_EQ(Values(*reci), (Doubles{kInf, 0.25}));
  EXPECT_EQ(reci->GetRowLabels(), (Strings{u"0", u"4"}));
  EXPECT_EQ(reci->GetName(), u"Reciprocal");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, ModTruncatesTheQuotient) {
  const auto a = Make(2, {2}, {-7, 7});
  EXPECT_EQ(Values(*VarixMod(*a, 3)), (Doubles{-1, 1}));
  // -7 / -3 truncates to 2, and -7 + 6 is -1: the sign of the divisor does not affect the result.
  EXPECT_EQ(Values(*VarixMod(*a, -3)), (Doubles{-1, 1}));
  EXPECT_EQ(Values(*VarixMod(*a, 0)), (Doubles{0, 0}));
  EXPECT_EQ(VarixMod(*a, 3)->GetName(), u"Mod");
  // A quotient beyond the int range truncates to INT32_MIN by the library's conversion rule.
  const auto big = Make(2, {1}, {1e12});
  EXPECT_EQ(Values(*VarixMod(*big, 1)), (Doubles{1e12 + 2147483648.0}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, Atan2Cases) {
  const auto y = Make(2, {4}, {1, -1, 1, 0});
  const auto x = Make(2, {4}, {-1, -1, 0, 0});
  const auto r = VarixAtan2(*y, *x);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetName(), u"Atan2(y/x)");
  const Doubles v = Values(*r);
  // This is -5pi/4: atan(-1) is -pi/4, then shifted by -pi because x is negative.
  EXPECT_EQ(v[0], -3.9269908169872414);
  EXPECT_EQ(v[1], -3 * M_PI / 4);
  // x = 0 is not below zero, so the pi/2 from the infinite quotient is not shifted.
  EXPECT_EQ(v[2], M_PI / 2);
  EXPECT_TRUE(std::isnan(v[3]));
  const auto six = Make(2, {6}, {1, 2, 3, 4, 5, 6});
  const auto twoByThree = Make(2, {2, 3}, {1, 1, 1, 1, 1, 1});
  // Equal counts suffice when the numbers of dimensions differ; the next call compares six
  // elements with four and causes the single report.
  EXPECT_NE(VarixAtan2(*six, *twoByThree), nullptr);
  EXPECT_EQ(VarixAtan2(*six, *y), nullptr);
  EXPECT_EQ(Reports(), Strings{u"error : Atan2 Varix shape is not same."});
}

TEST_F(VarixTest, AddOfValueWithoutTypeIsReported) {
  Varix none;
  EXPECT_EQ(VarixAdd(none, Number(1)), nullptr);
  // Sub refuses silently, so the one report expected below comes from Add.
  EXPECT_EQ(VarixSub(none, Number(1)), nullptr);
  EXPECT_EQ(Reports(), Strings{u"error : Add Varix type is unknown."});
}

} // namespace
