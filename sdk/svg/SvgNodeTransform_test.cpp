/*
 * Checks how transform text becomes a matrix and how a matrix becomes a node's separate fields.
 * The parser cases compare products entry by entry, then feed texts that must be refused. The node
 * cases store a matrix with SetNodeTransform and read it back through NodeTransform, which
 * rebuilds it from the fields or returns the stored shear. A further case pins the one function
 * order that IsPageTransformText accepts.
 */
#include "sdk/svg/SvgNodeTransform.h"

#include "platform/Utf.h"
#include "sdk/svg/SvgNodeRect.h"
#include "tests/support/MatrixTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using qm::gfx::Matrix3x2;

TEST(ParseSvgTransformList, ComposesTheRightmostFunctionFirst) {
  // Cosine and sine of 45 degrees. Both cases that pair rotate(45) with translate(10) share this
  // linear part and differ only in offset: a translation on the right applies first and is turned
  // too, giving (10c, 10c), while one on the left stays (10, 0).
  const float c = 0.70710678f;
  const struct {
    const char16_t *text;
    Matrix3x2 matrix;
  } cases[] = {
      {u"", {}},
      {u" \t\n", {}},
      {u"matrix(1,2,3,4,5,6)", {1, 2, 3, 4, 5, 6}},
      {u"matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
      {u"translate(10)", {1, 0, 0, 1, 10, 0}},
      {u"translate(10-5)", {1, 0, 0, 1, 10, -5}},
      {u"translate(1e1, -.5e1)", {1, 0, 0, 1, 10, -5}},
      {u"scale(2)", {2, 0, 0, 2, 0, 0}},
      {u"scale(2,3)", {2, 0, 0, 3, 0, 0}},
      {u"rotate(90)", {0, 1, -1, 0, 0, 0}},
      {u"rotate(90,10,10)", {0, 1, -1, 0, 20, 0}},
      {u"skewX(45)", {1, 0, 1, 1, 0, 0}},
      {u"skewY(45)", {1, 1, 0, 1, 0, 0}},
      {u"scale(2) translate(10,5)", {2, 0, 0, 2, 20, 10}},
      {u"translate(10,5) scale(2)", {2, 0, 0, 2, 10, 5}},
      {u"translate(10,5),scale(2)", {2, 0, 0, 2, 10, 5}},
      {u"rotate(45)translate(10)", {c, c, -c, c, 10 * c, 10 * c}},
      {u"translate(10) rotate(45)", {c, c, -c, c, 10, 0}},
      {u"matrix(0 1 -1 0 0 0) matrix(2 0 0 2 1 1)", {0, 2, -2, 0, -1, 1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(qm::ToUtf8(c.text));
    const std::optional<Matrix3x2> parsed = ParseSvgTransformList(c.text);
    ASSERT_TRUE(parsed.has_value());
    ExpectMatrixNear(*parsed, c.matrix);
  }
}

TEST(ParseSvgTransformList, RefusesTextsThatBreakTheSyntax) {
  // Two stages refuse these. Splitting stops at a missing or unclosed bracket, a missing name or a
  // number that is not finite; the lookup of each function then rejects the unknown name skew and
  // wrong counts, such as rotate with two numbers.
  for (const char16_t *text : {u"rotate(30", u"rotate 30", u"skew(30)", u"translate(1,2,3)",
                               u"rotate(1,2)", u"scale()", u"matrix(1,2,3,4,5)", u"translate(nan)",
                               u"translate(inf,0)", u"translate(a)", u"(1)", u"translate(1) %"}) {
    SCOPED_TRACE(qm::ToUtf8(text));
    EXPECT_FALSE(ParseSvgTransformList(text).has_value());
  }
}

TEST(IsPageTransformText, KnowsOnlyTheFormPagesWrite) {
  EXPECT_TRUE(IsPageTransformText(u"translate(0,0) rotate(0) scale(1, 1)"));
  EXPECT_TRUE(IsPageTransformText(u"translate(-2.5,3) rotate(45) scale(2, -1)"));
  // Near misses: some of these are valid transform lists, but their order, number counts or number
  // of functions differ from the page form.
  for (const char16_t *text :
       {u"", u"translate(1,2)", u"rotate(0) translate(0,0) scale(1, 1)",
        u"translate(0,0) rotate(0) scale(1)", u"translate(0,0) rotate(0,1,1) scale(1, 1)",
        u"translate(0,0) rotate(0) scale(1, 1) skewX(2)"}) {
    SCOPED_TRACE(qm::ToUtf8(text));
    EXPECT_FALSE(IsPageTransformText(text));
  }
}

TEST(SetNodeTransform, HoldsEveryMatrixWithoutShearAboutTheNodesCentre) {
  // The two mirrors take different paths. {-1, 0, 0, 1, 100, 0} gets an x scale of -1 with no
  // turn, the other a y scale of -1. The last matrix is a turn of -90 degrees at scale 0.5.
  const Matrix3x2 exact[] = {
      {},
      Matrix3x2::Translation(5, -7),
      Matrix3x2::Scale(2, 0.5f) * Matrix3x2::Rotation(30) * Matrix3x2::Translation(3, 4),
      Matrix3x2::Rotation(-120, {10, 20}),
      {-1, 0, 0, 1, 100, 0},
      {1, 0, 0, -1, 0, 100},
      {0, -0.5f, 0.5f, 0, 50, 50},
  };
  for (const Matrix3x2 &matrix : exact) {
    for (const bool centred : {false, true}) {
      CSvgNodeRect node;
      if (centred) {
        // Away from the origin the translation must make up for the centre: scaling x by -1 about
        // 15 already moves the origin to 30, so an offset of 100 leaves an x translation of 70.
        node.Set_pg_xcenter(15, true);
        node.Set_pg_ycenter(-5, true);
      }
      EXPECT_TRUE(SetNodeTransform(node, matrix));
      ExpectMatrixNear(NodeTransform(node), matrix);
      EXPECT_TRUE(node.Get_b_pg_xtranslate() && node.Get_b_pg_rotation() && node.Get_b_pg_yscale());
      EXPECT_EQ(node.Get_pg_xcenter(), centred ? 15.0f : 0.0f);
    }
  }
}

TEST(SetNodeTransform, DrawsAShearAsGivenUntilItsValuesAreEdited) {
  CSvgNodeRect node;
  const Matrix3x2 shear{1, 0, 0.5f, 1, 4, 6};
  EXPECT_FALSE(SetNodeTransform(node, shear));
  ASSERT_NE(node.GetShearMatrix(), nullptr);
  ExpectMatrixNear(NodeTransform(node), shear, 1e-6, 1e-6);
  // An edit of a value keeps the nearest and drops the shear.
  node.Set_pg_rotation(node.Get_pg_rotation() + 10, true);
  // This is why SetNodeTransform stores the shear after the fields: a value set later would clear
  // it.
  EXPECT_EQ(node.GetShearMatrix(), nullptr);
  ExpectMatrixNear(NodeTransform(node), Matrix3x2::Rotation(10) * Matrix3x2::Translation(4, 6),
                   1e-5, 1e-5);
  // A matrix without a shear is held by the values alone.
  EXPECT_TRUE(SetNodeTransform(node, Matrix3x2::Translation(2, 3)));
  EXPECT_EQ(node.GetShearMatrix(), nullptr);
}

TEST(SetNodeTransform, KeepsTheNearestOfAShear) {
  CSvgNodeRect node;
  EXPECT_FALSE(SetNodeTransform(node, {1, 0, 0.5f, 1, 4, 6}));
  // The first row (1, 0) gives angle 0 and x scale 1; projecting the second row (0.5, 1) on the
  // turned y axis gives y scale 1 and drops the 0.5.
  EXPECT_NEAR(node.Get_pg_rotation(), 0, 1e-5);
  EXPECT_NEAR(node.Get_pg_xscale(), 1, 1e-5);
  EXPECT_NEAR(node.Get_pg_yscale(), 1, 1e-5);
  EXPECT_NEAR(node.Get_pg_xtranslate(), 4, 1e-5);
  EXPECT_NEAR(node.Get_pg_ytranslate(), 6, 1e-5);
}
