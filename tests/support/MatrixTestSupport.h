#pragma once
// Test helper: two affine matrices equal up to a tolerance for the linear part and another for
// the offsets.
#include "platform/gfx/Matrix.h"

#include <gtest/gtest.h>

inline void ExpectMatrixNear(const qm::gfx::Matrix3x2 &actual, const qm::gfx::Matrix3x2 &expected,
                             double linear = 1e-5, double offset = 1e-4) {
  EXPECT_NEAR(actual.m11, expected.m11, linear);
  EXPECT_NEAR(actual.m12, expected.m12, linear);
  EXPECT_NEAR(actual.m21, expected.m21, linear);
  EXPECT_NEAR(actual.m22, expected.m22, linear);
  EXPECT_NEAR(actual.dx, expected.dx, offset);
  EXPECT_NEAR(actual.dy, expected.dy, offset);
}
