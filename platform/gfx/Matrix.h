#pragma once
// 3x2 affine matrix in the row-vector convention: a point p maps to p x M, so A * B applies A
// first. Rotation angles are degrees, positive clockwise on a y-down screen.
#include "platform/gfx/Types.h"

namespace qm::gfx {

struct Matrix3x2 {
  float m11 = 1, m12 = 0;
  float m21 = 0, m22 = 1;
  float dx = 0, dy = 0;

  static Matrix3x2 Identity() { return {}; }
  static Matrix3x2 Translation(float x, float y);
  // Scale about a centre point (the origin by default).
  static Matrix3x2 Scale(float sx, float sy, Point2F centre = {});
  static Matrix3x2 Rotation(float degrees, Point2F centre = {});
  // Skew by angles in degrees along x and y, about a centre point.
  static Matrix3x2 Skew(float degreesX, float degreesY, Point2F centre = {});

  Matrix3x2 operator*(const Matrix3x2 &b) const;
  bool operator==(const Matrix3x2 &b) const = default;

  bool IsIdentity() const { return *this == Matrix3x2{}; }
  float Determinant() const { return m11 * m22 - m12 * m21; }
  bool IsInvertible() const;
  // Replaces the matrix by its inverse; false (matrix unchanged) when it is singular.
  bool Invert();
  Point2F TransformPoint(Point2F p) const;
};

} // namespace qm::gfx
