/*
 * Covers the geometry bases: their codes and names, the four flags as attributes, the order of
 * saved lines, and cloning. The composed node serves in the later tests because it has slots
 * besides the flags, which shows what the inherited operations leave out. Flags start true and
 * slots start null, and the expected texts rest on that.
 */
#include "sdk/x3d/X3D_X3DGeometryNode.h"

#include "sdk/x3d/X3D_X3DAbstractNodes.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// All three types must save an empty text, as the derived bases share the flag defaults and add no
// line of their own.
TEST(X3DGeometryNode, BasesShowTheirNamesAndSaveNoFlagWhileAllAreTrue) {
  CX3D_X3DGeometryNode geometry;
  CX3D_X3DSpatialGeometryNode spatial;
  CX3D_X3DComposedGeometryNode composed;
  EXPECT_EQ(geometry.Get_pg_type(), 16);
  EXPECT_EQ(std::u16string(geometry.Get_pg_nodename()), u"X3DGeometryNode");
  EXPECT_EQ(spatial.Get_pg_type(), 17);
  EXPECT_EQ(std::u16string(spatial.Get_pg_nodename()), u"X3DSpatialGeometryNode");
  EXPECT_EQ(composed.Get_pg_type(), 29);
  EXPECT_EQ(std::u16string(composed.Get_pg_nodename()), u"X3DComposedGeometryNode");
  EXPECT_TRUE(geometry.Get_ccw() && geometry.Get_lit() && geometry.Get_solid() &&
              geometry.Get_useGeoCache());
  EXPECT_EQ(SavedX3DText(geometry), u"");
  EXPECT_EQ(SavedX3DText(spatial), u"");
  EXPECT_EQ(SavedX3DText(composed), u"");
  EXPECT_EQ(composed.Get_coord(), nullptr);
  EXPECT_EQ(composed.Get_normal(), nullptr);
}

TEST(X3DGeometryNode, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_X3DGeometryNode>;
  // Values are read in any letter case, so "FALSE" and "False" are saved as "false". "yes" and "0"
  // also end as false, while "TRUE" gives the default and so expects no saved line.
  CheckX3DAttributeTable<CX3D_X3DGeometryNode>({
      Row{u"solid", u"FALSE", [](auto &n) { EXPECT_FALSE(n.Get_solid()); }, nullptr, 3, u"false",
          u"solid=\"false\"", true},
      Row{u"solid", u"yes", [](auto &n) { EXPECT_FALSE(n.Get_solid()); }, nullptr, 3, u"false",
          u"solid=\"false\"", true},
      Row{u"solid", u"TRUE", [](auto &n) { EXPECT_TRUE(n.Get_solid()); }, nullptr, 3, u"true",
          nullptr, true},
      Row{u"ccw", u"false", [](auto &n) { EXPECT_FALSE(n.Get_ccw()); }, nullptr, 3, u"false",
          u"ccw=\"false\"", true},
      Row{u"lit", u"False", [](auto &n) { EXPECT_FALSE(n.Get_lit()); }, nullptr, 3, u"false",
          u"lit=\"false\"", true},
      Row{u"useGeoCache", u"0", [](auto &n) { EXPECT_FALSE(n.Get_useGeoCache()); }, nullptr, 3,
          u"false", u"useGeoCache=\"false\"", true},
  });
}

// Attributes are set as useGeoCache, ccw, id but saved as id, ccw, useGeoCache: base lines first,
// then the flags in their fixed order.
TEST(X3DGeometryNode, FlagLinesFollowTheBaseLinesInOrder) {
  CX3D_X3DComposedGeometryNode node;
  node.SetAttribute(u"useGeoCache", u"false");
  node.SetAttribute(u"ccw", u"false");
  node.SetAttribute(u"id", u"g");
  EXPECT_EQ(SavedX3DText(node, u" "), u" \tid=\"g\"\n \tccw=\"false\"\n \tuseGeoCache=\"false\"\n");
  // The capital letter makes this an unknown name; only values ignore letter case.
  EXPECT_FALSE(node.SetAttribute(u"Solid", u"false"));
  // The slots have setters in code but are no attributes, so setting "coord" and asking for
  // "normal" both fail.
  EXPECT_FALSE(node.SetAttribute(u"coord", u"x"));
  VariableStruct var;
  EXPECT_FALSE(node.GetAttribute(u"normal", &var));
}

TEST(X3DGeometryNode, CloneCopiesFlagsButNotSlots) {
  // Declared before the source, so it outlives the node that holds a plain pointer to it.
  CX3D_X3DCoordinateNode coordinate;
  CX3D_X3DComposedGeometryNode source;
  source.Set_lit(false);
  source.Set_coord(&coordinate);
  CX3D_X3DComposedGeometryNode clone;
  clone.Clone(&source);
  EXPECT_FALSE(clone.Get_lit());
  // Guards against a clone that turns off more than the one flag cleared in the source.
  EXPECT_TRUE(clone.Get_solid());
  EXPECT_EQ(clone.Get_coord(), nullptr);
}

} // namespace
