/*
 * Checks the lookup, the arithmetic and the result's labels and shape for the one-operand
 * functions. Apply takes a script name through the lookup and the elementwise run on a single
 * double, so an exact result covers the whole path. Those results are compared without tolerance,
 * so even a reordered multiplication in VarixUnaryValue can fail a test.
 */
#include "sdk/varix/VarixUnary.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;

const double kInf = std::numeric_limits<double>::infinity();

// An empty shape still counts as one element, which is why index 0 can be written. The name must
// be known to the lookup, as op is read right after it.
double Apply(const char16_t *name, double x) {
  const VarixUnaryOperation *op = FindVarixUnaryOperation(name);
  EXPECT_NE(op, nullptr) << qm::ToUtf8(name);
  Varix v;
  v.Create(2, {});
  v.Set_flat(x, 0);
  const auto r = VarixApplyUnary(v, op->code);
  return r->Get_flat(0);
}

TEST_F(VarixTest, UnaryTableHasThirtyCodesInOrder) {
  const VarixUnaryOperation *ops = VarixUnaryOperations();
  for (int i = 0; i < kVarixUnaryOperationCount; ++i)
    EXPECT_EQ(ops[i].code, i + 1);
  EXPECT_EQ(FindVarixUnaryOperation(u"GammaLn"), FindVarixUnaryOperation(u"Lgamma"));
  EXPECT_EQ(FindVarixUnaryOperation(u"Nope"), nullptr);
  EXPECT_EQ(CString(FindVarixUnaryOperation(u"Sin")->countText),
            u"error : Sin argument numbers (Data Varix).");
  EXPECT_EQ(CString(FindVarixUnaryOperation(u"Abs")->countText),
            u"error : Abs arguments numbers (Data Varix).");
  EXPECT_EQ(CString(FindVarixUnaryOperation(u"Acos")->title), u"Arccosine ");
}

// Results the library pins to the last bit.
TEST_F(VarixTest, UnaryExactResults) {
  // The argument equals the constant that the conversion divides by, so the quotient is exactly
  // 180.
  EXPECT_EQ(Apply(u"Degree", 3.14159265358979), 180.0);
  EXPECT_EQ(Apply(u"Degree", 1), 57.29577951308238);
  EXPECT_EQ(Apply(u"Acot", 0), M_PI / 2);
  EXPECT_EQ(Apply(u"Acot", -0.0), -M_PI / 2);
  EXPECT_EQ(Apply(u"Acot", -1), -M_PI / 4);
  EXPECT_EQ(Apply(u"Acoth", 2), 0.5493061443340549);
  // 1.5 over -0.5 is -3, which has no real logarithm.
  EXPECT_TRUE(std::isnan(Apply(u"Acoth", 0.5)));
  EXPECT_EQ(Apply(u"Acoth", 1), kInf);
  EXPECT_EQ(Apply(u"Cot", 0), kInf);
  EXPECT_EQ(Apply(u"Csc", 0), kInf);
  EXPECT_EQ(Apply(u"Coth", 0), kInf);
  EXPECT_TRUE(std::isnan(Apply(u"Coth", 1000)));
  EXPECT_EQ(Apply(u"Ln", 0), -kInf);
  EXPECT_TRUE(std::isnan(Apply(u"Sqrt", -1)));
  EXPECT_EQ(Apply(u"Gamma", 0), kInf);
  EXPECT_TRUE(std::isnan(Apply(u"Gamma", -1)));
  EXPECT_EQ(Apply(u"Lgamma", 0), kInf);
  EXPECT_EQ(Apply(u"GammaLn", 10), std::lgamma(10.0));
  const double absZero = Apply(u"Abs", -0.0);
  EXPECT_EQ(absZero, 0.0);
  // 0.0 and -0.0 compare equal, so the equality above cannot show that the sign went; the sign bit
  // can.
  EXPECT_FALSE(std::signbit(absZero));
  EXPECT_TRUE(std::isnan(Apply(u"Abs", std::nan(""))));
  EXPECT_EQ(Apply(u"Square", 3), 9.0);
  EXPECT_EQ(Apply(u"Radian", 180), 3.14159265358979);
}

TEST_F(VarixTest, UnaryAcosOfVectorLabelsArguments) {
  // Integer elements go in and type 2, double, comes out; the labels are the arguments, not the
  // arccosines.
  const auto a = Make(0, {3}, {0, 1, -1});
  const auto r = VarixApplyUnary(*a, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetType(), 2);
  EXPECT_EQ(r->GetName(), u"Arccosine ");
  EXPECT_EQ(Values(*r), (std::vector<double>{M_PI / 2, 0, M_PI}));
  EXPECT_EQ(r->GetRowLabels(), (Strings{u"0", u"1", u"-1"}));
  EXPECT_TRUE(r->GetColumnLabels().empty());
}

TEST_F(VarixTest, UnaryShapesAndTypes) {
  const auto matrix = Make(3, {2, 2}, {1, 0, 1, 1});
  const auto r = VarixApplyUnary(*matrix, 30);
  EXPECT_EQ(r->GetShape(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Values(*r), (std::vector<double>{1, 0, 1, 1}));
  EXPECT_TRUE(r->GetRowLabels().empty());
  const auto scalar = Make(1, {}, {0.25});
  const auto s = VarixApplyUnary(*scalar, 24);
  EXPECT_TRUE(s->GetShape().empty());
  EXPECT_EQ(Values(*s), (std::vector<double>{0.5}));
  EXPECT_TRUE(s->GetRowLabels().empty());
  // A default value has type -1, and 31 is one past the last code. Both give null without a
  // report, which the empty list proves.
  Varix none;
  EXPECT_EQ(VarixApplyUnary(none, 1), nullptr);
  EXPECT_EQ(VarixApplyUnary(*scalar, 31), nullptr);
  EXPECT_TRUE(Reports().empty());
}

} // namespace
