#include "sdk/svg/SvgNodeTransform.h"

#include "sdk/svg/SvgNodeGbase.h"

#include <cmath>
#include <numbers>

using qm::gfx::Matrix3x2;

Matrix3x2 NodeTransform(CSvgNodeGbase &node) {
  const qm::gfx::Point2F centre{node.Get_pg_xcenter(), node.Get_pg_ycenter()};
  return Matrix3x2::Scale(node.Get_pg_xscale(), node.Get_pg_yscale(), centre) *
         Matrix3x2::Rotation(node.Get_pg_rotation(), centre) *
         Matrix3x2::Translation(node.Get_pg_xtranslate(), node.Get_pg_ytranslate());
}

void AbsorbParentTransform(CSvgNodeGbase &child, CSvgNodeGbase &parent) {
  const Matrix3x2 product = NodeTransform(child) * NodeTransform(parent);
  // The first row of scale x rotation is sx (cos a, sin a); its sign follows the product of
  // the two x scales, so a mirrored child stays mirrored rather than turned half way round.
  const double sign = (child.Get_pg_xscale() < 0) != (parent.Get_pg_xscale() < 0) ? -1.0 : 1.0;
  const double xScale = sign * std::hypot(double(product.m11), double(product.m12));
  const double angle = xScale != 0 ? std::atan2(product.m12 / xScale, product.m11 / xScale) : 0;
  // The second row is sy (-sin a, cos a); projecting on it drops any shear.
  const double yScale = -product.m21 * std::sin(angle) + product.m22 * std::cos(angle);
  double degrees = angle * 180.0 / std::numbers::pi;
  // Of the equal angles, the one nearest the sum of the two rotations.
  const double expected = double(child.Get_pg_rotation()) + parent.Get_pg_rotation();
  degrees += 360.0 * std::round((expected - degrees) / 360.0);

  child.Set_pg_xscale(float(xScale), true);
  child.Set_pg_yscale(float(yScale), true);
  child.Set_pg_rotation(float(degrees), true);
  // With the new scale and rotation about the child's centre, the translation that puts the
  // child's origin where the product puts it.
  child.Set_pg_xtranslate(0, true);
  child.Set_pg_ytranslate(0, true);
  const Matrix3x2 turned = NodeTransform(child);
  child.Set_pg_xtranslate(product.dx - turned.dx, true);
  child.Set_pg_ytranslate(product.dy - turned.dy, true);
}
