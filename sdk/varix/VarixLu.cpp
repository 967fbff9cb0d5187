#include "sdk/varix/VarixLu.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The power of two that takes a largest magnitude into [0.5, 1); 1 for a zero or non-finite one
// (the pivots or the results show those).
double PowerOfTwoScale(double largest) {
  if (!(largest > 0.0) || !std::isfinite(largest))
    return 1.0;
  int exponent = 0;
  std::frexp(largest, &exponent);
  return std::ldexp(1.0, -exponent);
}

// The factorisation of R A C, R and C the diagonal row and column scales.
struct ScaledLu {
  Eigen::VectorXd rowScale, columnScale;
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
  f.rowScale.resize(n);
  f.columnScale.resize(n);
  for (int i = 0; i < n; ++i) {
    f.rowScale[i] = PowerOfTwoScale(m.row(i).cwiseAbs().maxCoeff());
    m.row(i) *= f.rowScale[i];
  }
  for (int j = 0; j < n; ++j) {
    f.columnScale[j] = PowerOfTwoScale(m.col(j).cwiseAbs().maxCoeff());
    m.col(j) *= f.columnScale[j];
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
  // A = R^-1 S C^-1 for the scaled S, so A^-1 = C S^-1 R.
  Eigen::Map<RowMajorMatrix>(static_cast<double *>(inverse->GetData()), n, n) =
      f.columnScale.asDiagonal() * f.lu.inverse() * f.rowScale.asDiagonal();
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
    // det(R A C) = det(R) det(A) det(C).
    exponent -= std::ilogb(f.rowScale[i]) + std::ilogb(f.columnScale[i]);
  }
  if (mantissa == 0.0)
    return 0.0;
  const long limit = std::numeric_limits<int>::max() / 2;
  return std::ldexp(mantissa, static_cast<int>(std::clamp(exponent, -limit, limit)));
}

double InverseConditionTolerance(int type) {
  return type == 1 ? std::numeric_limits<float>::epsilon() : std::numeric_limits<double>::epsilon();
}
