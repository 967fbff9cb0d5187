/*
 * Covers the cone and the cylinder together, as both save six attributes of their own on top of
 * the same kind of base. For each, one test fixes the type code, name and default text, and a
 * table then sets the attributes one by one and reads them back. The cylinder test ends with names
 * it must refuse.
 */
#include "sdk/x3d/X3D_Cone.h"

#include "sdk/x3d/X3D_Cylinder.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(X3DCone, NewConeSavesAllSixAttributes) {
  CX3D_Cone cone;
  EXPECT_EQ(cone.Get_pg_type(), 22);
  EXPECT_EQ(std::u16string(cone.Get_pg_nodename()), u"Cone");
  // All six lines appear although nothing was set, so defaults are written out too. The order is
  // part of the expectation.
  EXPECT_EQ(SavedX3DText(cone, u"\t"), u"\t\tbottom=\"true\"\n\t\tbottomRadius=\"1.000000\"\n"
                                       u"\t\theight=\"2.000000\"\n\t\tsubdivision=\"32.000000\"\n"
                                       u"\t\ttop=\"true\"\n\t\ttopRadius=\"0.000000\"\n");
}

TEST(X3DCone, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_Cone>;
  // The bottom flag starts as true, so the "yes" row proves that an unknown word actively sets
  // false. Numbers are kept as given: a height of -1 is not clamped and a subdivision of 12.5 is
  // not rounded. The text "x" reads as 0, which for topRadius equals the default.
  CheckX3DAttributeTable<CX3D_Cone>({
      Row{u"bottom", u"TRUE", [](auto &n) { EXPECT_TRUE(n.Get_bottom()); }, nullptr, 3, u"true",
          u"bottom=\"true\"", true},
      Row{u"bottom", u"yes", [](auto &n) { EXPECT_FALSE(n.Get_bottom()); }, nullptr, 3, u"false",
          u"bottom=\"false\"", true},
      Row{u"bottomRadius", u"3", nullptr, nullptr, 1, u"3.000000", u"bottomRadius=\"3.000000\"",
          true},
      Row{u"height", u"-1", nullptr, nullptr, 1, u"-1.000000", u"height=\"-1.000000\"", true},
      Row{u"subdivision", u"12.5", nullptr, nullptr, 1, u"12.500000", u"subdivision=\"12.500000\"",
          true},
      Row{u"top", u"false", nullptr, nullptr, 3, u"false", u"top=\"false\"", true},
      Row{u"topRadius", u"x", nullptr, nullptr, 1, u"0.000000", nullptr, true},
  });
}

TEST(X3DCylinder, NewCylinderSavesAllSixAttributes) {
  CX3D_Cylinder cylinder;
  EXPECT_EQ(cylinder.Get_pg_type(), 23);
  EXPECT_EQ(std::u16string(cylinder.Get_pg_nodename()), u"Cylinder");
  // The base's "lit" flag is absent here, so it is not saved while it keeps its default.
  EXPECT_EQ(SavedX3DText(cylinder, u"\t"), u"\t\tbottom=\"true\"\n\t\theight=\"2.000000\"\n"
                                           u"\t\tradius=\"1.000000\"\n\t\tside=\"true\"\n"
                                           u"\t\tsubdivision=\"32.000000\"\n\t\ttop=\"true\"\n");
}

TEST(X3DCylinder, AttributeTable) {
  using Row = X3DAttributeRow<CX3D_Cylinder>;
  // "TrUe" shows that case does not matter in a boolean's value. The last row sets "lit", which is
  // not among the cylinder's own six, to show that base attributes are reached through the same
  // calls.
  CheckX3DAttributeTable<CX3D_Cylinder>({
      Row{u"bottom", u"False", nullptr, nullptr, 3, u"false", u"bottom=\"false\"", true},
      Row{u"height", u"4", nullptr, nullptr, 1, u"4.000000", u"height=\"4.000000\"", true},
      Row{u"radius", u"0.25", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_radius(), 0.25f); }, nullptr, 1,
          u"0.250000", u"radius=\"0.250000\"", true},
      Row{u"side", u"no", nullptr, nullptr, 3, u"false", u"side=\"false\"", true},
      Row{u"subdivision", u"8", nullptr, nullptr, 1, u"8.000000", u"subdivision=\"8.000000\"",
          true},
      Row{u"top", u"TrUe", nullptr, nullptr, 3, u"true", u"top=\"true\"", true},
      Row{u"lit", u"false", nullptr, nullptr, 3, u"false", u"lit=\"false\"", true},
  });
  CX3D_Cylinder cylinder;
  // topRadius belongs to the cone only; a cylinder has a single radius.
  EXPECT_FALSE(cylinder.SetAttribute(u"topRadius", u"1"));
  VariableStruct var;
  EXPECT_FALSE(cylinder.GetAttribute(u"Radius", &var));
  // A refused name must also mark the answer with type -1. "Radius" fails only by its capital
  // letter, since names, unlike boolean values, are matched with case.
  EXPECT_EQ(var.type, -1);
}

} // namespace
