#include "sdk/varix/VarixLu.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The largest power of two not above a largest magnitude, so dividing by it changes no digit
// and leaves a largest element in [1, 2) (a factor that multiplied instead would overflow for a
// subnormal magnitude); 1 for a zero or non-finite one (the pivots or the results show those).
double PowerOfTwoDivisor(double largest) {
  if (!(largest > 0.0) || !std::isfinite(largest))
    return 1.0;
  int exponent = 0;
  std::frexp(largest, &exponent);
  return std::ldexp(1.0, exponent - 1);
}

// The factorisation of S = R^-1 A C^-1, R and C the diagonal row and column divisors.
struct ScaledLu {
  Eigen::VectorXd rowDivisor, columnDivisor;
  Eigen::PartialPivLU<Eigen::MatrixXd> lu;
  bool finite = true;
};

ScaledLu Factorise(const Varix &a) {
  assert(a.GetDimensions() == 2 && a.Shape()[0] == a.Shape()[1]);
  const int n = a.Shape()[0];
  Eigen::MatrixXd m(n, n);
  VisitVarixElements(a, [&](const auto *data) {
    for (int i = 0; data && i < n; ++i)
      for (int j = 0; j < n; ++j)
        m(i, j) = VarixElementValue(data, i * n + j);
  });
  ScaledLu f;
  f.rowDivisor.resize(n);
  f.columnDivisor.resize(n);
  for (int i = 0; i < n; ++i) {
    f.rowDivisor[i] = PowerOfTwoDivisor(m.row(i).cwiseAbs().maxCoeff());
    m.row(i) /= f.rowDivisor[i];
  }
  for (int j = 0; j < n; ++j) {
    f.columnDivisor[j] = PowerOfTwoDivisor(m.col(j).cwiseAbs().maxCoeff());
    m.col(j) /= f.columnDivisor[j];
  }
  f.finite = m.allFinite();
  f.lu.compute(m);
  return f;
}

bool HasZeroPivot(const ScaledLu &f) {
  return (f.lu.matrixLU().diagonal().array() == 0.0).any();
}

} // namespace

MatrixInverse InvertMatrix(const Varix &a) {
  MatrixInverse result;
  const int n = a.Shape()[0];
  if (n == 0) {
    result.status = InverseStatus::Singular;
    return result;
  }
  const ScaledLu f = Factorise(a);
  if (HasZeroPivot(f)) {
    result.status = InverseStatus::Singular;
    return result;
  }
  result.reciprocalCondition = f.finite ? f.lu.rcond() : std::numeric_limits<double>::quiet_NaN();
  if (result.reciprocalCondition < InverseConditionTolerance(a.GetType())) {
    result.status = InverseStatus::IllConditioned;
    return result;
  }
  auto inverse = std::make_unique<Varix>();
  inverse->Create(2, {n, n});
  // A = R S C, so A^-1 = C^-1 S^-1 R^-1: row i of S^-1 over C_i, column j over R_j.
  Eigen::MatrixXd scaled = f.lu.inverse();
  scaled.array().colwise() /= f.columnDivisor.array();
  scaled.array().rowwise() /= f.rowDivisor.transpose().array();
  Eigen::Map<RowMajorMatrix>(static_cast<double *>(inverse->GetData()), n, n) = scaled;
  result.inverse = std::move(inverse);
  return result;
}

double FactorisedDeterminant(const Varix &a) {
  const int n = a.Shape()[0];
  if (n == 0)
    return 0.0;
  const ScaledLu f = Factorise(a);
  double mantissa = f.lu.permutationP().determinant();
  long exponent = 0;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    mantissa = std::frexp(mantissa * f.lu.matrixLU()(i, i), &k);
    exponent += k;
    // det(A) = det(R) det(S) det(C).
    exponent += std::ilogb(f.rowDivisor[i]) + std::ilogb(f.columnDivisor[i]);
  }
  if (mantissa == 0.0)
    return 0.0;
  const long limit = std::numeric_limits<int>::max() / 2;
  return std::ldexp(mantissa, static_cast<int>(std::clamp(exponent, -limit, limit)));
}

double InverseConditionTolerance(int type) {
  return type == 1 ? std::numeric_limits<float>::epsilon() : std::numeric_limits<double>::epsilon();
}
