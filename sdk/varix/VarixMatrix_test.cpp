#include "sdk/varix/VarixMatrix.h"

#include "tests/support/VarixTestSupport.h"

#include <cmath>
#include <random>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

// The first-row expansion written as plainly as it reads: every minor copied and expanded again.
double RecursiveExpansion(const std::vector<double> &a, int n) {
  if (n == 1)
    return a[0];
  double sum = 0.0;
  for (int c = 0; c < n; ++c) {
    std::vector<double> minor;
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (j != c)
          minor.push_back(a[i * n + j]);
    sum += RecursiveExpansion(minor, n - 1) * a[c] * std::pow(-1.0, c);
  }
  return sum;
}

std::unique_ptr<Varix> Matrix(int n, const std::vector<double> &values) {
  auto v = std::make_unique<Varix>();
  v->Create(2, {n, n});
  for (int i = 0; i < n * n; ++i)
    v->Set_flat(values[i], i);
  return v;
}

TEST_F(VarixTest, DeterminantEqualsThePlainExpansionBitForBit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-10.0, 10.0);
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 5; ++trial) {
      std::vector<double> values(n * n);
      for (double &x : values)
        x = uniform(random);
      const auto m = Matrix(n, values);
      EXPECT_EQ(LaplaceDeterminant(*m), RecursiveExpansion(values, n)) << "order " << n;
      const auto cofactors = CofactorMatrix(*m);
      if (n >= 2) {
        std::vector<double> minor;
        for (int i = 1; i < n; ++i)
          for (int j = 1; j < n; ++j)
            minor.push_back(values[i * n + j]);
        EXPECT_EQ(cofactors->Get_flat(0), RecursiveExpansion(minor, n - 1));
      }
    }
  }
}

TEST_F(VarixTest, DeterminantCases) {
  const auto one = Make(0, {1, 1}, {5});
  const auto det = VarixDet(*one);
  EXPECT_EQ(det->Get_flat(0), 5);
  EXPECT_TRUE(det->GetShape().empty());
  EXPECT_EQ(det->GetType(), 2);
  EXPECT_EQ(det->GetName(), u"Determinent");
  EXPECT_EQ(VarixDet(*Make(2, {2, 2}, {1, 2, 3, 4}))->Get_flat(0), -2);
  const auto ints = Make(0, {3, 3}, {2, -3, 1, 2, 0, -1, 1, 4, 5});
  const auto doubles = Make(2, {3, 3}, {2, -3, 1, 2, 0, -1, 1, 4, 5});
  EXPECT_EQ(VarixDet(*ints)->Get_flat(0), 49);
  EXPECT_EQ(VarixDet(*ints)->Get_flat(0), VarixDet(*doubles)->Get_flat(0));
  Varix empty;
  empty.Create(2, {0, 0});
  EXPECT_EQ(VarixDet(empty)->Get_flat(0), 0);
  EXPECT_EQ(VarixDet(*Make(2, {2, 3}, {})), nullptr);
  EXPECT_EQ(VarixDet(*Make(2, {4}, {})), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, LargeOrdersAreFastOrRefused) {
  const int n = kMaxDeterminantOrder;
  std::vector<double> values(n * n, 0.0);
  for (int i = 0; i < n; ++i)
    values[i * n + i] = 2.0;
  EXPECT_EQ(VarixDet(*Matrix(n, values))->Get_flat(0), std::pow(2.0, n));
  const int m = kMaxInverseOrder;
  std::vector<double> identity(m * m, 0.0);
  for (int i = 0; i < m; ++i)
    identity[i * m + i] = 4.0;
  const auto inverse = VarixInverse(*Matrix(m, identity));
  ASSERT_NE(inverse, nullptr);
  EXPECT_EQ(inverse->Get_flat(0), 0.25);
  EXPECT_EQ(inverse->Get_flat(1), 0.0);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(VarixDet(*Matrix(n + 1, std::vector<double>((n + 1) * (n + 1), 1.0))), nullptr);
  EXPECT_EQ(VarixInverse(*Matrix(m + 1, std::vector<double>((m + 1) * (m + 1), 1.0))), nullptr);
  EXPECT_EQ(Reports(),
            (Strings{u"error : Could not calculate determinent. Matrix order 17 is above 16.",
                     u"error : Could not calculate inverse matrix. Matrix order 13 is above 12."}));
  EXPECT_TRUE(
      std::isnan(LaplaceDeterminant(*Matrix(n + 1, std::vector<double>((n + 1) * (n + 1), 1.0)))));
}

TEST_F(VarixTest, InverseCases) {
  const auto inverse = VarixInverse(*Make(2, {2, 2}, {4, 7, 2, 6}));
  ASSERT_NE(inverse, nullptr);
  EXPECT_EQ(inverse->GetShape(), (Sizes{2, 2}));
  EXPECT_EQ(inverse->GetName(), u"Inverse Matricx");
  const Doubles expected = {0.6, -0.7, -0.2, 0.4};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(inverse->Get_flat(i), expected[i], 4e-16);
  // The reciprocal of the determinant is formed once and multiplied.
  EXPECT_EQ(inverse->Get_flat(0), 6 * (1.0 / 10));
  EXPECT_EQ(VarixInverse(*Make(0, {1, 1}, {4}))->Get_flat(0), 0.25);
  EXPECT_EQ(VarixInverse(*Make(2, {2, 3}, {})), nullptr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(VarixInverse(*Make(2, {2, 2}, {1, 2, 2, 4})), nullptr);
  EXPECT_EQ(Reports(), Strings{u"error : Could not calculate inverse matrix. Determinent is 0."});
  const auto nan = VarixInverse(*Make(2, {2, 2}, {std::nan(""), 1, 1, 1}));
  ASSERT_NE(nan, nullptr);
  EXPECT_TRUE(std::isnan(nan->Get_flat(0)));
}

TEST_F(VarixTest, TransposeCases) {
  const auto row = VarixTranspose(*Make(0, {3}, {1, 2, 3}));
  EXPECT_EQ(row->GetShape(), (Sizes{1, 3}));
  EXPECT_EQ(row->GetType(), 2);
  EXPECT_EQ(row->GetName(), u"Transpose");
  const auto t = VarixTranspose(*Make(0, {2, 3}, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(t->GetShape(), (Sizes{3, 2}));
  EXPECT_EQ(Values(*t), (Doubles{1, 4, 2, 5, 3, 6}));
  Varix pages;
  pages.Create(2, {4, 2, 3});
  for (int i = 0; i < 24; ++i)
    pages.Set_flat(i, i);
  const auto tp = VarixTranspose(pages);
  EXPECT_EQ(tp->GetShape(), (Sizes{4, 3, 2}));
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(tp->Get_flat(p * 6 + j * 2 + i), pages.Get_flat(p * 6 + i * 3 + j));
  EXPECT_EQ(VarixTranspose(*Make(2, {}, {1})), nullptr);
}

TEST_F(VarixTest, MatMulCases) {
  Varix a;
  a.Create(2, {2, 3});
  Varix b;
  b.Create(0, {3, 4});
  for (int i = 0; i < 6; ++i)
    a.Set_flat(i + 1, i);
  for (int i = 0; i < 12; ++i)
    b.Set_flat(i - 3, i);
  const auto product = VarixMatMul(a, b);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->GetShape(), (Sizes{2, 4}));
  EXPECT_EQ(product->GetName(), u"Matrix Multiply");
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k)
        sum = sum + a.Get_flat(i * 3 + k) * b.Get_flat(k * 4 + j);
      EXPECT_EQ(product->Get_flat(i * 4 + j), sum);
    }
  const auto outer = VarixMatMul(*Make(2, {3}, {1, 2, 3}), *Make(2, {1, 4}, {1, 10, 100, 1000}));
  EXPECT_EQ(outer->GetShape(), (Sizes{3, 4}));
  EXPECT_EQ(Values(*outer), (Doubles{1, 10, 100, 1000, 2, 20, 200, 2000, 3, 30, 300, 3000}));
  const auto column = VarixMatMul(a, *Make(2, {3}, {1, 1, 1}));
  EXPECT_EQ(column->GetShape(), (Sizes{2, 1}));
  EXPECT_EQ(Values(*column), (Doubles{6, 15}));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(VarixMatMul(a, a), nullptr);
  EXPECT_EQ(VarixMatMul(a, *Make(2, {}, {1})), nullptr);
  EXPECT_EQ(Reports(), Strings{u"error : Matrix dimensions mismatch."});
}

TEST_F(VarixTest, BatchedMatMulMultipliesPagePerPage) {
  Varix a;
  a.Create(2, {5, 2, 3});
  Varix b;
  b.Create(1, {5, 3, 4});
  for (int i = 0; i < 30; ++i)
    a.Set_flat(std::sin(i + 1.0), i);
  for (int i = 0; i < 60; ++i)
    b.Set_flat(std::cos(i + 1.0), i);
  const auto product = VarixMatMul(a, b);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->GetShape(), (Sizes{5, 2, 4}));
  for (int p = 0; p < 5; ++p)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 4; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
          sum = sum + a.Get_flat(p * 6 + i * 3 + k) * b.Get_flat(p * 12 + k * 4 + j);
        EXPECT_EQ(product->Get_flat(p * 8 + i * 4 + j), sum);
      }
  Varix fewer;
  fewer.Create(2, {4, 3, 4});
  Varix flat;
  flat.Create(2, {3, 4});
  EXPECT_EQ(VarixMatMul(a, fewer), nullptr);
  EXPECT_EQ(VarixMatMul(a, flat), nullptr);
  EXPECT_EQ(Reports(), Strings(2, u"error : Matrix dimensions mismatch."));
  const auto kernel = MatrixProduct(a, fewer);
  EXPECT_EQ(kernel->GetType(), -1);
  EXPECT_EQ(kernel->GetCount(), 0);
  EXPECT_EQ(Reports().back(), u"error : MatMul Varix1 col num and Varix2 row num must be same.");
}

TEST_F(VarixTest, LargeProductKeepsTheSummationOrder) {
  const int n = 37;
  Varix a;
  a.Create(2, {n, n});
  Varix b;
  b.Create(2, {n, n});
  for (int i = 0; i < n * n; ++i) {
    a.Set_flat(std::sin(i * 0.37) * 1e3, i);
    b.Set_flat(std::cos(i * 0.11) / 7, i);
  }
  const auto product = MatrixProduct(a, b);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k)
        sum = sum + a.Get_flat(i * n + k) * b.Get_flat(k * n + j);
      ASSERT_EQ(product->Get_flat(i * n + j), sum);
    }
}

TEST_F(VarixTest, ScaleElementsAndAdjugate) {
  const auto scaled = ScaleElements(*Make(0, {2}, {3, -4}), 0.5);
  EXPECT_EQ(scaled->GetType(), 2);
  EXPECT_EQ(Values(*scaled), (Doubles{1.5, -2}));
  const auto adjugate = InverseByAdjugate(*Make(2, {2, 2}, {1, 2, 2, 4}));
  EXPECT_TRUE(std::isinf(adjugate->Get_flat(0)));
  Varix none;
  EXPECT_EQ(ScaleElements(none, 2)->GetType(), -1);
}

} // namespace
