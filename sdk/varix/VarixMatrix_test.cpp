/*
 * Checks determinant, inverse, transpose and matrix product in three ways: small cases with
 * answers worked by hand, larger products compared with plain reference loops, and a regression on
 * certified data sets. Operands are built by the fixture's Make or by a local helper, and results
 * are read back by flat index in row order. Refusals are checked twice, as a null result and as
 * the text that the fixture's Reports() returns. Several tests assert an empty report list just
 * before the first reported failure, which separates silent refusals from announced ones.
 */
#include "sdk/varix/VarixMatrix.h"

#include "sdk/varix/VarixCertifiedData_test.h"
#include "sdk/varix/VarixReferenceTables_test.h"
#include "sdk/varix/VarixRegression.h"
#include "tests/support/VarixTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using qm::test::VarixTest;
using Strings = std::vector<CString>;
using Doubles = std::vector<double>;
using Sizes = std::vector<int>;

// Builds an n by n value of type 2 from values in row order. The vector must hold at least n * n
// entries, since the loop reads that many without a check.
std::unique_ptr<Varix> Matrix(int n, const std::vector<double> &values) {
  auto v = std::make_unique<Varix>();
  v->Create(2, {n, n});
  for (int i = 0; i < n * n; ++i)
    v->Set_flat(values[i], i);
  return v;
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
  // Along the first row: 2 * (0 * 5 + 1 * 4) + 3 * (2 * 5 + 1 * 1) + 1 * (2 * 4 - 0 * 1) = 8 + 33
  // + 8 = 49. Both element types must reach it exactly, so rounding in the int case would show
  // here.
  EXPECT_EQ(VarixDet(*ints)->Get_flat(0), 49);
  EXPECT_EQ(VarixDet(*ints)->Get_flat(0), VarixDet(*doubles)->Get_flat(0));
  Varix empty;
  // Order 0 is accepted and its determinant is 0, not the 1 of the usual empty-product convention.
  empty.Create(2, {0, 0});
  EXPECT_EQ(VarixDet(empty)->Get_flat(0), 0);
  // A shape that is not square, or not two-dimensional, gives null without a message; the empty
  // report list below depends on that.
  EXPECT_EQ(VarixDet(*Make(2, {2, 3}, {})), nullptr);
  EXPECT_EQ(VarixDet(*Make(2, {4}, {})), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VarixTest, LargeOrdersAreFastOrRefused) {
  const int n = kMaxDeterminantOrder;
  std::vector<double> values(n * n, 0.0);
  // Twos on the diagonal make the determinant 2^n. For n = 400 that is about 2.6e120, which a
  // double holds exactly, so the comparison needs no tolerance.
  for (int i = 0; i < n; ++i)
    values[i * n + i] = 2.0;
  EXPECT_EQ(VarixDet(*Matrix(n, values))->Get_flat(0), std::pow(2.0, n));
  const int m = kMaxInverseOrder;
  std::vector<double> identity(m * m, 0.0);
  // Despite the vector's name the diagonal holds 4. Its reciprocal 0.25 is a power of two, so the
  // inverse is exact too.
  for (int i = 0; i < m; ++i)
    identity[i * m + i] = 4.0;
  const auto inverse = VarixInverse(*Matrix(m, identity));
  ASSERT_NE(inverse, nullptr);
  EXPECT_EQ(inverse->Get_flat(0), 0.25);
  EXPECT_EQ(inverse->Get_flat(1), 0.0);
  EXPECT_TRUE(Reports().empty());
  // One order above each limit must be refused. A matrix of ones is singular as well, yet the
  // expected inverse message names the order, which pins the limit as the reason that is reported.
  EXPECT_EQ(VarixDet(*Matrix(n + 1, std::vector<double>((n + 1) * (n + 1), 1.0))), nullptr);
  EXPECT_EQ(VarixInverse(*Matrix(m + 1, std::vector<double>((m + 1) * (m + 1), 1.0))), nullptr);
  EXPECT_EQ(
      Reports(),
      (Strings{u"error : Could not calculate determinent. Matrix order 401 is above 400.",
               u"error : Could not calculate inverse matrix. Matrix order 257 is above 256."}));
}

TEST_F(VarixTest, InverseCases) {
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is {6, -7, -2, 4} / 10. Those decimals
  // have no exact binary form, hence the tolerance of a few rounding units below.
  const auto inverse = VarixInverse(*Make(2, {2, 2}, {4, 7, 2, 6}));
  ASSERT_NE(inverse, nullptr);
  EXPECT_EQ(inverse->GetShape(), (Sizes{2, 2}));
  EXPECT_EQ(inverse->GetName(), u"Inverse Matricx");
  const Doubles expected = {0.6, -0.7, -0.2, 0.4};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(inverse->Get_flat(i), expected[i], 4e-16);
  EXPECT_EQ(VarixInverse(*Make(0, {1, 1}, {4}))->Get_flat(0), 0.25);
  EXPECT_EQ(VarixInverse(*Make(2, {2, 3}, {})), nullptr);
  EXPECT_TRUE(Reports().empty());
  // Here 1 * 4 - 2 * 2 is exactly 0, which selects the determinant message; the next two matrices
  // get the working-precision message instead.
  EXPECT_EQ(VarixInverse(*Make(2, {2, 2}, {1, 2, 2, 4})), nullptr);
  // The decimals of a singular matrix, rounded when stored: a pivot of a rounding unit, which
  // the condition shows.
  EXPECT_EQ(VarixInverse(*Make(2, {3, 3}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})), nullptr);
  // The Hilbert matrix is invertible on paper, but its condition grows so fast with the order that
  // at 14 a double inverse would carry no correct digits. It must be refused rather than returned
  // as noise.
  std::vector<double> hilbert(14 * 14);
  for (int i = 0; i < 14; ++i)
    for (int j = 0; j < 14; ++j)
      hilbert[i * 14 + j] = 1.0 / (i + j + 1);
  EXPECT_EQ(VarixInverse(*Matrix(14, hilbert)), nullptr);
  const CString illConditioned =
      u"error : Could not calculate inverse matrix. Matrix is singular to working precision.";
  EXPECT_EQ(Reports(), (Strings{u"error : Could not calculate inverse matrix. Determinent is 0.",
                                illConditioned, illConditioned}));
  // A NaN in the input is not treated as singular: the inverse is still returned and carries the
  // NaN, so callers must look for it in the elements.
  const auto nan = VarixInverse(*Make(2, {2, 2}, {std::nan(""), 1, 1, 1}));
  ASSERT_NE(nan, nullptr);
  EXPECT_TRUE(std::isnan(nan->Get_flat(0)));
}

TEST_F(VarixTest, TransposeCases) {
  // A one-dimensional value counts as a column, so three elements transpose to one row of three.
  // The int operand also comes back as type 2.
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
  // Only the last two dimensions are swapped and the page index stays in front. Element (p, i, j)
  // = (1, 0, 1) moves from flat index 6 + 0 * 3 + 1 = 7 to 6 + 1 * 2 + 0 = 8.
  const auto tp = VarixTranspose(pages);
  EXPECT_EQ(tp->GetShape(), (Sizes{4, 3, 2}));
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(tp->Get_flat(p * 6 + j * 2 + i), pages.Get_flat(p * 6 + i * 3 + j));
  // A value without dimensions has nothing to swap and gives null.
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
  // Recomputes each element as row i of a times column j of b; the strides 3 and 4 are the column
  // counts of a and b.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k)
        sum = sum + a.Get_flat(i * 3 + k) * b.Get_flat(k * 4 + j);
      EXPECT_EQ(product->Get_flat(i * 4 + j), sum);
    }
  // A one-dimensional left operand acts as a 3 by 1 column, which makes this an outer product.
  // Powers of ten let each result show which pair of factors made it.
  const auto outer = VarixMatMul(*Make(2, {3}, {1, 2, 3}), *Make(2, {1, 4}, {1, 10, 100, 1000}));
  EXPECT_EQ(outer->GetShape(), (Sizes{3, 4}));
  EXPECT_EQ(Values(*outer), (Doubles{1, 10, 100, 1000, 2, 20, 200, 2000, 3, 30, 300, 3000}));
  // On the right, too, a one-dimensional value is a column: the rows of a add up to 1 + 2 + 3 = 6
  // and 4 + 5 + 6 = 15, and the result keeps the shape {2, 1}.
  const auto column = VarixMatMul(a, *Make(2, {3}, {1, 1, 1}));
  EXPECT_EQ(column->GetShape(), (Sizes{2, 1}));
  EXPECT_EQ(Values(*column), (Doubles{6, 15}));
  EXPECT_TRUE(Reports().empty());
  // Two calls but one message: 3 columns against 2 rows is reported, while the operand without
  // dimensions is refused silently.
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
  // The reference loop reads b back through Get_flat, so whatever storing does to a cosine enters
  // both sides of the exact comparison.
  for (int i = 0; i < 60; ++i)
    b.Set_flat(std::cos(i + 1.0), i);
  const auto product = VarixMatMul(a, b);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->GetShape(), (Sizes{5, 2, 4}));
  // The page strides are 2 * 3 = 6 in a, 3 * 4 = 12 in b and 2 * 4 = 8 in the product.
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
  // Page counts must agree, 5 against 4 here, and a single matrix is not repeated over the pages
  // of the other operand. Each refusal adds one message.
  EXPECT_EQ(VarixMatMul(a, fewer), nullptr);
  EXPECT_EQ(VarixMatMul(a, flat), nullptr);
  EXPECT_EQ(Reports(), Strings(2, u"error : Matrix dimensions mismatch."));
  // The kernel signals a mismatch differently from the script function: it returns a value without
  // element type instead of null, and its message has another wording. Its callers cannot rely on
  // a null check.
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
  // Sines and cosines scaled by 1e3 and 1 / 7 make nearly every partial sum round. Floating-point
  // addition is not associative, so a kernel that adds the k terms in another order would differ
  // in the last bits and fail the exact comparison.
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

TEST_F(VarixTest, ScaleElementsCases) {
  // The result is double even for an int operand; otherwise 3 * 0.5 = 1.5 would lose its fraction.
  const auto scaled = ScaleElements(*Make(0, {2}, {3, -4}), 0.5);
  EXPECT_EQ(scaled->GetType(), 2);
  EXPECT_EQ(Values(*scaled), (Doubles{1.5, -2}));
  Varix none;
  EXPECT_EQ(ScaleElements(none, 2)->GetType(), -1);
}

// A certified problem solved as a script does it: c = Inverse(Xt X) (Xt y), and the standard
// deviation of c_j as sqrt(s^2 Inverse(Xt X)_jj) with s^2 the residuals' squares over n - p.
struct StrdInverseCase {
  const char *file;
  // "Multiple" for a constant and the predictors, "Origin" for the predictor alone, or
  // "Polynomial = d" for the powers of one predictor.
  const char *design;
  // Lower bounds on the matching digits of the worst coefficient and the worst deviation. They are
  // not used when the problem is marked as refused.
  double leastCoefficientDigits, leastDeviationDigits;
  // Xt X is singular to working precision: Inverse refuses it.
  bool refused = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const StrdInverseCase &c, std::ostream *out) {
  *out << c.file;
}

class StrdInverse : public VarixTest, public ::testing::WithParamInterface<StrdInverseCase> {};

TEST_P(StrdInverse, CoefficientsAndDeviationsMatchCertifiedDigits) {
  const StrdInverseCase &c = GetParam();
  const qm::test::CertifiedProblem problem = qm::test::ReadCertifiedProblem(c.file);
  const int n = static_cast<int>(problem.rows.size());
  // Column 0 of a row is the observed y and the rest are predictors. The first row fixes the
  // count, so the problem must have at least one row.
  const int predictors = static_cast<int>(problem.rows[0].size()) - 1;
  std::vector<double> xs, ys;
  for (const auto &row : problem.rows) {
    ys.push_back(row[0]);
    xs.insert(xs.end(), row.begin() + 1, row.end());
  }
  const auto x = qm::test::VarixFromValues(xs, {n, predictors});
  const auto y = qm::test::VarixFromValues(ys);
  const std::string design = c.design;
  std::unique_ptr<Varix> X;
  // Any text other than the two exact words is read as a polynomial. For "Polynomial = 5" the part
  // after '=' is " 5"; stoi skips the blank and gives degree 5.
  if (design == "Multiple")
    X = InterceptDesignMatrix(*x);
  else if (design == "Origin")
    X = std::make_unique<Varix>(*x);
  else
    X = PolynomialDesignMatrix(*x, std::stoi(design.substr(design.find('=') + 1)));
  const int p = X->Shape()[1];
  // The loop below indexes the certified estimates and deviations by column of X, so a differing
  // count has to stop the test here.
  ASSERT_EQ(p, static_cast<int>(problem.estimates.size()));
  const auto xt = VarixTranspose(*X);
  const auto inverse = VarixInverse(*VarixMatMul(*xt, *X));
  // A refused problem ends here, because everything below dereferences the inverse.
  if (c.refused) {
    EXPECT_EQ(inverse, nullptr);
    EXPECT_EQ(Reports(), Strings{u"error : Could not calculate inverse matrix. Matrix is singular "
                                 u"to working precision."});
    return;
  }
  ASSERT_NE(inverse, nullptr);
  const auto coefficients = VarixMatMul(*inverse, *VarixMatMul(*xt, *y));
  const auto fitted = VarixMatMul(*X, *coefficients);
  double squares = 0;
  for (int i = 0; i < n; ++i)
    squares += std::pow(ys[i] - fitted->Get_flat(i), 2);
  const double variance = squares / (n - p);
  // Starts at 15, about the number of decimal digits a double holds, and is then lowered to the
  // worst parameter, so one poor coefficient is enough to fail the case.
  double coefficientDigits = 15, deviationDigits = 15;
  for (int j = 0; j < p; ++j) {
    coefficientDigits =
        std::min(coefficientDigits,
                 qm::test::LogRelativeError(coefficients->Get_flat(j), problem.estimates[j]));
    deviationDigits =
        std::min(deviationDigits,
                 qm::test::LogRelativeError(std::sqrt(variance * inverse->Get_flat(j * p + j)),
                                            problem.deviations[j]));
  }
  // Writes the digits reached into the test report even when the case passes, so a slow loss of
  // accuracy can be seen before it crosses the bound.
  RecordProperty("coefficient_digits", std::to_string(coefficientDigits));
  RecordProperty("deviation_digits", std::to_string(deviationDigits));
  EXPECT_GE(coefficientDigits, c.leastCoefficientDigits);
  EXPECT_GE(deviationDigits, c.leastDeviationDigits);
  EXPECT_TRUE(Reports().empty());
}

// Least digits held. The coefficients through the normal matrix lose what the square of the
// design's condition takes (Wampler's quintic keeps 5.7 of them, Longley 7.6); the deviations
// show the inverse itself, about 16 digits less log10 of the scaled matrix's condition (Longley
// 8.7, Wampler3 to 5 11.1; the cofactor inverse held 2 on Longley). Wampler1's certified
// deviations are 0: its digits are absolute ones of residuals that the coefficients leave.
// Filip's normal matrix is singular to working precision (reciprocal condition 3e-18).
INSTANTIATE_TEST_SUITE_P(
    CertifiedData, StrdInverse,
    ::testing::Values(StrdInverseCase{"Norris.dat", "Multiple", 11, 12.5},
                      StrdInverseCase{"Pontius.dat", "Polynomial = 2", 9.5, 12},
                      StrdInverseCase{"Longley.dat", "Multiple", 6.5, 7.5},
                      StrdInverseCase{"Wampler1.dat", "Polynomial = 5", 4.5, 3.5},
                      StrdInverseCase{"Wampler2.dat", "Polynomial = 5", 8, 7.5},
                      StrdInverseCase{"Wampler3.dat", "Polynomial = 5", 4.5, 10},
                      StrdInverseCase{"Wampler4.dat", "Polynomial = 5", 4.5, 10},
                      StrdInverseCase{"Wampler5.dat", "Polynomial = 5", 4.5, 10},
                      StrdInverseCase{"NoInt1.dat", "Origin", 13.5, 13.5},
                      StrdInverseCase{"NoInt2.dat", "Origin", 13.5, 13.5},
                      StrdInverseCase{"Filip.dat", "Polynomial = 10", 0, 0, true}),
    [](const auto &info) {
      // GoogleTest allows only letters, digits and underscores in a parameter name, so
      // "Norris.dat" becomes "Norris". File names must stay distinct up to the first dot.
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

} // namespace
