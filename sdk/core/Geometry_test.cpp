/*
 * Checks the plane geometry functions against figures small enough to work out by hand. Several
 * tests preset their outputs to odd values such as -7 or 99, which tells an untouched target from
 * one written with zero. The inverse functions invert the matrix they are given, so they get a
 * copy where the original is needed again. Arrow heads run from a table of ArrowCase rows that
 * share one test body and ExpectPoints.
 */
#include "sdk/core/Geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr float kTolerance = 1e-4f;

// The size check is fatal, so the loop never indexes past a shorter list. It leaves this helper,
// though, and the calling test goes on.
void ExpectPoints(const std::vector<PointF> &actual, const std::vector<PointF> &expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, kTolerance) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, kTolerance) << "point " << i;
  }
}

TEST(GeometryTest, GraphicNodeTypesAreTheDrawnKinds) {
  for (int type = -1; type <= 60; ++type) {
    const bool drawn = type == 12 || type == 13 || (type >= 15 && type <= 27) || type == 36;
    EXPECT_EQ(IsGraphicNodeType(type), drawn) << "type " << type;
  }
  EXPECT_FALSE(IsGraphicNodeType(11));
  EXPECT_FALSE(IsGraphicNodeType(14));
  EXPECT_FALSE(IsGraphicNodeType(28));
  EXPECT_FALSE(IsGraphicNodeType(37));
  EXPECT_TRUE(IsGraphicNodeType(12));
  EXPECT_TRUE(IsGraphicNodeType(36));
}

TEST(GeometryTest, PointDistanceIsEuclidean) {
  EXPECT_FLOAT_EQ(PointDistance({0, 0}, {3, 4}), 5.0f);
  EXPECT_FLOAT_EQ(PointDistance({-1, -1}, {-1, -1}), 0.0f);
  EXPECT_FLOAT_EQ(PointDistance({1, 2}, {-2, -2}), 5.0f);
}

TEST(GeometryTest, CornerPointsGiveSideLengthsNotBoundingBox) {
  const PointF axis[4] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
  RectF rect{};
  CornerPointsToRect(axis, rect);
  EXPECT_FLOAT_EQ(rect.left, 10);
  EXPECT_FLOAT_EQ(rect.top, 20);
  EXPECT_FLOAT_EQ(rect.right, 40);
  EXPECT_FLOAT_EQ(rect.bottom, 60);

  // A 30 x 40 rectangle turned by 90 degrees about its first corner.
  const PointF turned[4] = {{0, 0}, {0, 30}, {-40, 30}, {-40, 0}};
  // Side 0-1 is 30 long and side 0-3 is 40 long, so the result is 30 wide and 40 high, whereas the
  // bounding box would start at x = -40 and be 40 wide and 30 high.
  CornerPointsToRect(turned, rect);
  EXPECT_FLOAT_EQ(rect.left, 0);
  EXPECT_FLOAT_EQ(rect.top, 0);
  EXPECT_FLOAT_EQ(rect.right, 30);
  EXPECT_FLOAT_EQ(rect.bottom, 40);
}

TEST(GeometryTest, TransformPointsAppliesAffineMatrix) {
  // The unequal off-diagonal terms expose swapped rows and columns: (1, 0) gives y = 1 + 20 = 21,
  // where a transposed matrix would give -1 + 20 = 19.
  const Matrix3x2F m{2, 1, -1, 3, 10, 20};
  const PointF source[2] = {{1, 0}, {2, 5}};
  PointF target[2] = {};
  TransformPoints(source, m, target, 2);
  EXPECT_FLOAT_EQ(target[0].x, 12);
  EXPECT_FLOAT_EQ(target[0].y, 21);
  EXPECT_FLOAT_EQ(target[1].x, 2 * 2 - 5 + 10);
  EXPECT_FLOAT_EQ(target[1].y, 2 * 1 + 5 * 3 + 20);
}

TEST(GeometryTest, InverseTransformUndoesTransformAndInvertsInPlace) {
  const Matrix3x2F original{2, 1, -1, 3, 10, 20};
  const PointF source[2] = {{1, 0}, {2, 5}};
  PointF mapped[2] = {};
  TransformPoints(source, original, mapped, 2);

  Matrix3x2F m = original;
  const PointF back = InverseTransformPoint(mapped[1], m);
  EXPECT_NEAR(back.x, 2, kTolerance);
  EXPECT_NEAR(back.y, 5, kTolerance);
  EXPECT_NE(m.m11, original.m11) << "the matrix is left inverted";

  // A fresh copy is needed because m already holds the inverse, and inverting that again would
  // bring back the forward matrix.
  Matrix3x2F again = original;
  PointF restored[2] = {};
  InverseTransformPoints(mapped, again, restored, 2);
  EXPECT_NEAR(restored[0].x, 1, kTolerance);
  EXPECT_NEAR(restored[0].y, 0, kTolerance);
  EXPECT_NEAR(restored[1].x, 2, kTolerance);
  EXPECT_NEAR(restored[1].y, 5, kTolerance);

  // Applying the inverted matrix forward must map back as well.
  PointF forward[2] = {};
  TransformPoints(mapped, again, forward, 2);
  EXPECT_NEAR(forward[1].x, 2, kTolerance);
  EXPECT_NEAR(forward[1].y, 5, kTolerance);
}

TEST(GeometryTest, SingularMatrixGivesOriginAndLeavesTargetsUnwritten) {
  Matrix3x2F zero{0, 0, 0, 0, 0, 0};
  const PointF p = InverseTransformPoint({3, 4}, zero);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);

  // No element is zero, yet the determinant 1*4 - 2*2 is, so a singular matrix can't be told from
  // its single elements.
  Matrix3x2F flat{1, 2, 2, 4, 5, 5};
  const PointF source[1] = {{1, 1}};
  PointF target[1] = {{-7, -7}};
  InverseTransformPoints(source, flat, target, 1);
  EXPECT_EQ(target[0].x, -7);
  EXPECT_EQ(target[0].y, -7);

  RectF rect{-1, -2, -3, -4};
  Matrix3x2F flat2 = flat;
  InverseTransformRect(rect, RectF{0, 0, 10, 10}, flat2);
  EXPECT_EQ(rect.left, -1);
  EXPECT_EQ(rect.bottom, -4);
}

TEST(GeometryTest, InverseTransformRectMapsCornersWithoutReordering) {
  // Scale by -2 in x and 4 in y, then move by (6, 8).
  Matrix3x2F m{-2, 0, 0, 4, 6, 8};
  RectF rect{};
  // The inverse is x = (x' - 6) / -2 and y = (y' - 8) / 4, so left 0 becomes 3, right 4 becomes 1,
  // and top 8 and bottom 16 become 0 and 2.
  const RectF &result = InverseTransformRect(rect, RectF{0, 8, 4, 16}, m);
  EXPECT_EQ(&result, &rect);
  EXPECT_FLOAT_EQ(rect.left, 3);
  EXPECT_FLOAT_EQ(rect.top, 0);
  EXPECT_FLOAT_EQ(rect.right, 1) << "right stays left of left: corners are not reordered";
  EXPECT_FLOAT_EQ(rect.bottom, 2);
}

struct ArrowCase {
  int type;
  PointF start;
  PointF tip;
  float direction;
  std::vector<PointF> points;
};

class ArrowHeadTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowHeadTest, GivesHeadPointsAndDirection) {
  const ArrowCase &c = GetParam();
  std::vector<PointF> points;
  // No case expects 99, so the check below also shows that direction is written for types 0 and 6,
  // which give no points.
  float direction = 99.0f;
  const std::vector<PointF> &result =
      MakeArrowHeadPoints(points, c.type, 10.0f, 90.0f, c.start, c.tip, &direction);
  EXPECT_EQ(&result, &points);
  ExpectPoints(points, c.points);
  EXPECT_NEAR(direction, c.direction, 1e-6);
}

constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2);
constexpr float kPi = static_cast<float>(std::numbers::pi);

// With size 10 and a 90 degree angle the barbs lie 10 behind the tip and 10 to either side. With y
// growing down the page, points run from the right of the heading over the front to the left, then
// to the back. That last point is 6 behind the tip for type 3 and 5 behind it for the diamond,
// whose corners surround the tip.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ArrowHeadTest,
    ::testing::Values(ArrowCase{1, {0, 0}, {10, 0}, 0, {{0, 10}, {10, 0}, {0, -10}}},
                      ArrowCase{2, {0, 0}, {10, 0}, 0, {{0, 10}, {10, 0}, {0, -10}}},
                      ArrowCase{3, {0, 0}, {10, 0}, 0, {{0, 10}, {10, 0}, {0, -10}, {4, 0}}},
                      ArrowCase{4, {0, 0}, {10, 0}, 0, {{10, 5}, {15, 0}, {10, -5}, {5, 0}}},
                      ArrowCase{5, {0, 0}, {10, 0}, 0, {{10, 0}}},
                      ArrowCase{0, {0, 0}, {10, 0}, 0, {}}, ArrowCase{6, {0, 0}, {10, 0}, 0, {}},
                      // Pointing up the page (smaller y): straight down the heading is -pi/2.
                      ArrowCase{1, {0, 20}, {0, 10}, -kHalfPi, {{10, 20}, {0, 10}, {-10, 20}}},
                      ArrowCase{5, {0, 0}, {0, 10}, kHalfPi, {{0, 10}}},
                      // Pointing left: pi is added to the arc tangent.
                      ArrowCase{3, {10, 0}, {0, 0}, kPi, {{10, -10}, {0, 0}, {10, 10}, {6, 0}}},
                      ArrowCase{4, {10, 0}, {0, 0}, kPi, {{0, -5}, {-5, 0}, {0, 5}, {5, 0}}}));

TEST(GeometryTest, LeftPointingDiamondKeepsBackPointOnTheLine) {
  std::vector<PointF> points;
  float direction = 0;
  MakeArrowHeadPoints(points, 4, 10.0f, 90.0f, {10, 3}, {0, 3}, &direction);
  ASSERT_EQ(points.size(), 4u);
  // The comparison is exact: the sine of pi rounded to float is about -8.7e-8, and 5 times that is
  // enough to move 3.0f off its value.
  EXPECT_EQ(points[3].y, 3.0f);
  EXPECT_EQ(points[1].y, 3.0f);
}

TEST(GeometryTest, ArrowHeadAppendsToTheList) {
  std::vector<PointF> points{{1, 1}};
  // Points already in the list stay in front, so a caller that reuses a list has to clear it
  // first. A null direction is accepted.
  MakeArrowHeadPoints(points, 5, 10.0f, 90.0f, {0, 0}, {10, 0}, nullptr);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 10.0f);
}

TEST(GeometryTest, CircleThroughThreePoints) {
  PointF centre{-1, -1};
  EXPECT_NEAR(CircleFromThreePoints({0, 1}, {1, 0}, {0, -1}, centre), 1.0f, kTolerance);
  EXPECT_NEAR(centre.x, 0, kTolerance);
  EXPECT_NEAR(centre.y, 0, kTolerance);

  // All three points lie 5 away from (2, 3), and the first and last are the ends of a horizontal
  // diameter.
  EXPECT_NEAR(CircleFromThreePoints({7, 3}, {2, 8}, {-3, 3}, centre), 5.0f, kTolerance);
  EXPECT_NEAR(centre.x, 2, kTolerance);
  EXPECT_NEAR(centre.y, 3, kTolerance);
}

TEST(GeometryTest, CollinearPointsGiveZeroAndLeaveCentre) {
  PointF centre{-1, -1};
  EXPECT_EQ(CircleFromThreePoints({0, 0}, {1, 2}, {2, 4}, centre), 0.0f);
  EXPECT_EQ(centre.x, -1);
  EXPECT_EQ(centre.y, -1);
}

} // namespace
