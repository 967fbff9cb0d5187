/*
 * Checks that a default shape saves nothing, that the pickable flag reads its text more strictly
 * than the render flag, and that the appearance and geometry slots stay outside the attribute and
 * clone operations.
 */
#include "sdk/x3d/X3D_Shape.h"

#include "sdk/x3d/X3D_X3DGeometryNode.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Shape>;

TEST(X3DShape, NewShapeSavesNothing) {
  CX3D_Shape shape;
  CX3D_X3DShapeNode base;
  EXPECT_EQ(shape.Get_pg_type(), 8);
  EXPECT_EQ(std::u16string(shape.Get_pg_nodename()), u"Shape");
  EXPECT_EQ(base.Get_pg_type(), 7);
  EXPECT_EQ(std::u16string(base.Get_pg_nodename()), u"X3DShapeNode");
  EXPECT_EQ(SavedX3DText(shape, u"\t"), u"");
  EXPECT_EQ(shape.Get_appearance(), nullptr);
  EXPECT_EQ(shape.Get_geometry(), nullptr);
}

// A row without a saved line holds a value equal to the default, as with "true" for isPickable.
// The box size is given with blanks and comes back with commas and six decimals.
TEST(X3DShape, AttributeTable) {
  CheckX3DAttributeTable<CX3D_Shape>({
      // Only the exact text "true" makes the shape pickable, unlike the other booleans.
      Row{u"isPickable", u"TRUE", [](auto &n) { EXPECT_FALSE(n.Get_isPickable()); }, nullptr, 3,
          u"false", u"isPickable=\"false\"", true},
      Row{u"isPickable", u"true", [](auto &n) { EXPECT_TRUE(n.Get_isPickable()); }, nullptr, 3,
          u"true", nullptr, true},
      Row{u"render", u"TRUE", [](auto &n) { EXPECT_TRUE(n.Get_render()); }, nullptr, 3, u"true",
          nullptr, true},
      Row{u"bboxSize", u"1 1 1", nullptr, nullptr, 1, u"1.000000,1.000000,1.000000",
          u"bboxSize=\"1.000000,1.000000,1.000000\"", true},
  });
}

TEST(X3DShape, SlotsAreNeitherAnsweredNorCloned) {
  CX3D_X3DGeometryNode geometry;
  CX3D_Shape shape;
  shape.Set_geometry(&geometry);
  VariableStruct var;
  EXPECT_FALSE(shape.GetAttribute(u"geometry", &var));
  EXPECT_FALSE(shape.SetAttribute(u"appearance", u"a"));
  CX3D_Shape clone;
  clone.Clone(&shape);
  // A copied pointer would leave two shapes sharing one geometry node, which is a child of the
  // source alone.
  EXPECT_EQ(clone.Get_geometry(), nullptr);
  EXPECT_EQ(SavedX3DText(shape), u"");
}

} // namespace
