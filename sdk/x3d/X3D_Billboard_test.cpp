/*
 * Checks that a new billboard saves no text at all and that its axis can be set, read back and
 * saved. The axis is given once with commas and once with spaces, as both separators are accepted.
 */
#include "sdk/x3d/X3D_Billboard.h"

#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Billboard>;

TEST(X3DBillboard, NewBillboardSavesNothing) {
  CX3D_Billboard billboard;
  EXPECT_EQ(billboard.Get_pg_type(), 35);
  EXPECT_EQ(std::u16string(billboard.Get_pg_nodename()), u"Billboard");
  // Empty text also shows that the grouping base writes nothing while its own fields are
  // untouched.
  EXPECT_EQ(SavedX3DText(billboard, u"\t"), u"");
}

TEST(X3DBillboard, AttributeTable) {
  CheckX3DAttributeTable<CX3D_Billboard>({
      Row{u"axisOfRotation", u"0,1,1", nullptr, nullptr, 1, u"0.000000,1.000000,1.000000",
          u"axisOfRotation=\"0.000000,1.000000,1.000000\"", true},
      Row{u"axisOfRotation", u"0 1 0", nullptr, nullptr, 1, u"0.000000,1.000000,0.000000", nullptr,
          true},
  });
}

} // namespace
