/*
 * Builds, combines and inverts affine matrices for row vectors, with the translation in the third
 * row. Points pass through the left factor of a product first.
 */
#include "platform/gfx/Matrix.h"

#include <cmath>
#include <numbers>

namespace qm::gfx {

namespace {

float Radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Determinants this small (relative to the matrix's scale) make the inverse meaningless.
constexpr double kSingularEpsilon = 1e-12;

} // namespace

Matrix3x2 Matrix3x2::Translation(float x, float y) {
  return {1, 0, 0, 1, x, y};
}

// The offset c - s * c keeps the centre fixed: with scale 2 and centre 10 it is -10, so 10 stays
// 10 and 11 becomes 12.
Matrix3x2 Matrix3x2::Scale(float sx, float sy, Point2F c) {
  return {sx, 0, 0, sy, c.x - sx * c.x, c.y - sy * c.y};
}

Matrix3x2 Matrix3x2::Rotation(float degrees, Point2F c) {
  const float a = Radians(degrees);
  const float s = std::sin(a);
  const float co = std::cos(a);
  return {co, s, -s, co, c.x - c.x * co + c.y * s, c.y - c.x * s - c.y * co};
}

Matrix3x2 Matrix3x2::Skew(float degreesX, float degreesY, Point2F c) {
  const float tx = std::tan(Radians(degreesX));
  const float ty = std::tan(Radians(degreesY));
  return {1, ty, tx, 1, -c.y * tx, -c.x * ty};
}

Matrix3x2 Matrix3x2::operator*(const Matrix3x2 &b) const {
  return {m11 * b.m11 + m12 * b.m21,      m11 * b.m12 + m12 * b.m22,
          m21 * b.m11 + m22 * b.m21,      m21 * b.m12 + m22 * b.m22,
          dx * b.m11 + dy * b.m21 + b.dx, dx * b.m12 + dy * b.m22 + b.dy};
}

// Compares the determinant with the size of its own terms, so a uniform scale of 0.0001 still
// counts as invertible although its determinant is only 1e-8.
bool Matrix3x2::IsInvertible() const {
  const double det = double(m11) * m22 - double(m12) * m21;
  const double scale = std::fabs(double(m11) * m22) + std::fabs(double(m12) * m21);
  return std::isfinite(det) && std::fabs(det) > kSingularEpsilon * (scale > 0 ? scale : 1);
}

bool Matrix3x2::Invert() {
  if (!IsInvertible())
    return false;
  const double det = double(m11) * m22 - double(m12) * m21;
  const double i11 = m22 / det, i12 = -m12 / det;
  const double i21 = -m21 / det, i22 = m11 / det;
  // The inverse offset is the old one sent through the inverted 2x2 part and negated. It needs the
  // old `dx` and `dy`, so the matrix is overwritten last.
  const double idx = -(dx * i11 + dy * i21);
  const double idy = -(dx * i12 + dy * i22);
  *this = {float(i11), float(i12), float(i21), float(i22), float(idx), float(idy)};
  return true;
}

Point2F Matrix3x2::TransformPoint(Point2F p) const {
  return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
}

} // namespace qm::gfx
