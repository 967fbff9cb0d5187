/*
 * Checks the matrix conventions by mapping single points, then checks that inversion undoes a
 * combined transform and leaves singular matrices untouched.
 */
#include "platform/gfx/Matrix.h"

#include <gtest/gtest.h>

namespace qm::gfx {
namespace {

struct MapCase {
  const char *name;
  Matrix3x2 m;
  Point2F in;
  Point2F out;
};

TEST(Matrix3x2, MapsPointsInRowVectorOrder) {
  // The last two cases fix the order of products: (1, 1) scaled by 2 and then moved by 1 gives (3,
  // 2), while moving first gives (4, 2). Rotating (1, 0) by 90 degrees gives (0, 1), which is
  // clockwise when y points down.
  const MapCase cases[] = {
      {"translation", Matrix3x2::Translation(5, -3), {1, 2}, {6, -1}},
      {"scale about origin", Matrix3x2::Scale(2, 3), {1, 2}, {2, 6}},
      {"scale about centre keeps centre", Matrix3x2::Scale(2, 3, {10, 10}), {10, 10}, {10, 10}},
      {"scale about centre", Matrix3x2::Scale(2, 3, {10, 10}), {11, 11}, {12, 13}},
      {"rotation is clockwise on screen", Matrix3x2::Rotation(90), {1, 0}, {0, 1}},
      {"rotation about a point", Matrix3x2::Rotation(90, {5, 5}), {6, 5}, {5, 6}},
      {"rotation keeps its centre", Matrix3x2::Rotation(33, {7, -2}), {7, -2}, {7, -2}},
      {"skew x", Matrix3x2::Skew(45, 0), {0, 2}, {2, 2}},
      {"skew y about centre", Matrix3x2::Skew(0, 45, {1, 1}), {3, 0}, {3, 2}},
      {"scale then translate",
       Matrix3x2::Scale(2, 2) * Matrix3x2::Translation(1, 0),
       {1, 1},
       {3, 2}},
      {"translate then scale",
       Matrix3x2::Translation(1, 0) * Matrix3x2::Scale(2, 2),
       {1, 1},
       {4, 2}},
  };
  for (const MapCase &c : cases) {
    const Point2F p = c.m.TransformPoint(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-4) << c.name;
    EXPECT_NEAR(p.y, c.out.y, 1e-4) << c.name;
  }
}

TEST(Matrix3x2, InvertsAndRefusesSingular) {
  Matrix3x2 m =
      Matrix3x2::Rotation(30, {4, 5}) * Matrix3x2::Scale(2, 0.5f) * Matrix3x2::Translation(3, -7);
  const Matrix3x2 original = m;
  ASSERT_TRUE(m.IsInvertible());
  ASSERT_TRUE(m.Invert());
  // The product applies the original first and its inverse second, so the point must come back to
  // where it started.
  const Point2F p = (original * m).TransformPoint({12, -9});
  EXPECT_NEAR(p.x, 12, 1e-3);
  EXPECT_NEAR(p.y, -9, 1e-3);

  // The third matrix has no zero in its 2x2 part, but its rows are proportional: 1 * 4 - 2 * 2 =
  // 0.
  const Matrix3x2 singulars[] = {Matrix3x2::Scale(0, 1), Matrix3x2::Scale(1, 0),
                                 Matrix3x2{1, 2, 2, 4, 5, 5}, Matrix3x2{0, 0, 0, 0, 1, 1}};
  for (Matrix3x2 s : singulars) {
    const Matrix3x2 before = s;
    EXPECT_FALSE(s.IsInvertible());
    EXPECT_FALSE(s.Invert());
    EXPECT_EQ(s, before);
  }
}

} // namespace
} // namespace qm::gfx
