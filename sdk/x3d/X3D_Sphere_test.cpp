/*
 * Checks a sphere node from outside, through the attribute names a host uses: what a new node
 * saves, how a value set as text is stored, answered and saved again, and which names get no
 * answer.
 */
#include "sdk/x3d/X3D_Sphere.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Sphere>;

TEST(X3DSphere, NewSphereSavesRadiusAndSubdivision) {
  CX3D_Sphere sphere;
  EXPECT_EQ(sphere.Get_pg_type(), 24);
  EXPECT_EQ(std::u16string(sphere.Get_pg_nodename()), u"Sphere");
  EXPECT_EQ(SavedX3DText(sphere, u"\t"),
            u"\t\tradius=\"1.000000\"\n\t\tsubdivision=\"24.000000,24.000000\"\n");
}

TEST(X3DSphere, AttributeTable) {
  // The last two rows set one component but ask for subdivision, because the component names are
  // not answered. subdivision_v lands at index 0, so "10" gives 10,24, and subdivision_h at index
  // 1, so "6" gives 24,6.
  CheckX3DAttributeTable<CX3D_Sphere>({
      Row{u"radius", u"2.5", nullptr, nullptr, 1, u"2.500000", u"radius=\"2.500000\"", true},
      Row{u"subdivision", u"8 16", nullptr, nullptr, 1, u"8.000000,16.000000",
          u"subdivision=\"8.000000,16.000000\"", true},
      Row{u"subdivision_v", u"10", [](auto &n) { EXPECT_FLOAT_EQ(n.Get_subdivision()[0], 10); },
          u"subdivision", 1, u"10.000000,24.000000", u"subdivision=\"10.000000,24.000000\"", true},
      Row{u"subdivision_h", u"6", nullptr, u"subdivision", 1, u"24.000000,6.000000",
          u"subdivision=\"24.000000,6.000000\"", true},
  });
}

TEST(X3DSphere, SubdivisionComponentsAreNotAnswered) {
  CX3D_Sphere sphere;
  VariableStruct var;
  EXPECT_FALSE(sphere.GetAttribute(u"subdivision_v", &var));
  EXPECT_FALSE(sphere.GetAttribute(u"subdivision_h", &var));
}

} // namespace
