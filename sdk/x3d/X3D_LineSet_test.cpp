/*
 * Checks a line set's own vertex count and the way it passes other attribute names to its
 * coordinate child. The forwarding tests cover the three cases that matter: no child, a real
 * Coordinate, and a bound node of another type.
 */
#include "sdk/x3d/X3D_LineSet.h"

#include "sdk/x3d/X3D_Coordinate.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(X3DLineSet, NewLineSetSavesItsVertexCount) {
  CX3D_LineSet lines;
  EXPECT_EQ(lines.Get_pg_type(), 25);
  EXPECT_EQ(std::u16string(lines.Get_pg_nodename()), u"LineSet");
  EXPECT_EQ(SavedX3DText(lines, u"\t"), u"\t\tvertexCount=\"0\"\n");
}

TEST(X3DLineSet, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_LineSet>;
  // solid is not a name the line set compares itself; the base class takes it.
  CheckX3DAttributeTable<CX3D_LineSet>({
      Row{u"vertexCount", u"12", [](auto &n) { EXPECT_EQ(n.Get_vertexCount(), 12); }, nullptr, 0,
          u"12", u"vertexCount=\"12\"", true},
      Row{u"vertexCount", u"3.9", nullptr, nullptr, 0, u"3", u"vertexCount=\"3\"", true},
      Row{u"solid", u"false", nullptr, nullptr, 3, u"false", u"solid=\"false\"", true},
  });
}

TEST(X3DLineSet, ReadsAndWritesTheCoordinateChildsPoint) {
  CX3D_LineSet lines;
  VariableStruct var;
  // No child is bound yet, so "point" has nowhere to go, and both reading and writing it are
  // refused.
  EXPECT_FALSE(lines.GetAttribute(u"point", &var));
  EXPECT_EQ(var.pValue, nullptr);
  EXPECT_FALSE(lines.SetAttribute(u"point", u"0 0 0"));

  CX3D_Coordinate coordinate;
  coordinate.Set_point(u"1 1 1");
  lines.Set_coord(&coordinate);
  ASSERT_TRUE(lines.GetAttribute(u"point", &var));
  EXPECT_EQ(var.type, 4);
  EXPECT_EQ(std::u16string(var.value), u"1 1 1");
  EXPECT_EQ(var.pValue, coordinate.GetAttribute(u"point", &var) ? var.pValue : nullptr);
  ASSERT_TRUE(lines.SetAttribute(u"point", u"0 0 0 2 2 2"));
  // The count is of single numbers, not points: two points of three numbers give 6.
  EXPECT_EQ(coordinate.GetVerticsCount(), 6);
  EXPECT_FALSE(lines.SetAttribute(u"unknown", u"1"));
  // The child's point is its own: the line set saves only its vertex count.
  EXPECT_EQ(SavedX3DText(lines), u"\tvertexCount=\"0\"\n");

  CX3D_LineSet clone;
  clone.Clone(&lines);
  // The source still has its child bound, but the clone starts without one.
  EXPECT_EQ(clone.Get_coord(), nullptr);
}

TEST(X3DLineSet, ForwardsOnlyToACoordinate) {
  // This node can be bound as a child, but its type is not that of a Coordinate, so "point" is
  // refused as if the slot were empty.
  CX3D_X3DCoordinateNode abstract;
  CX3D_LineSet lines;
  lines.Set_coord(&abstract);
  VariableStruct var;
  EXPECT_FALSE(lines.GetAttribute(u"point", &var));
  EXPECT_FALSE(lines.SetAttribute(u"point", u"1 2 3"));
}

} // namespace
