/*
 * Checks which appearance values are saved and how attribute texts are read, then that the
 * material slot stays outside cloning and attributes. The type id is compared with the plain
 * number 10, so a renumbered constant fails here.
 */
#include "sdk/x3d/X3D_Appearance.h"

#include "sdk/x3d/X3D_Material.h"
#include "tests/support/X3DNodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Row = X3DAttributeRow<CX3D_Appearance>;

TEST(X3DAppearance, NewAppearanceSavesNothing) {
  CX3D_Appearance appearance;
  EXPECT_EQ(appearance.Get_pg_type(), 10);
  EXPECT_EQ(std::u16string(appearance.Get_pg_nodename()), u"Appearance");
  EXPECT_EQ(SavedX3DText(appearance, u"\t"), u"");
  // Saving goes by value, so setting the default explicitly still writes nothing.
  appearance.SetAttribute(u"sortType", u"auto");
  EXPECT_EQ(SavedX3DText(appearance, u"\t"), u"");
}

TEST(X3DAppearance, AttributeTable) {
  // The text "x" for sortKey is accepted and reads as 0, which is the default and is not saved;
  // "Auto" differs from "auto" in case and is saved.
  CheckX3DAttributeTable<CX3D_Appearance>({
      Row{u"alphaClipThreshold", u"0.5", nullptr, nullptr, 1, u"0.500000",
          u"alphaClipThreshold=\"0.500000\"", true},
      Row{u"alphaClipThreshold", u"1", nullptr, nullptr, 1, u"1.000000", nullptr, true},
      Row{u"sortKey", u"-3", [](auto &n) { EXPECT_EQ(n.Get_sortKey(), -3); }, nullptr, 0, u"-3",
          u"sortKey=\"-3\"", true},
      Row{u"sortKey", u"x", nullptr, nullptr, 0, u"0", nullptr, true},
      Row{u"sortType", u"transparent", nullptr, nullptr, 4, u"transparent",
          u"sortType=\"transparent\"", true},
      Row{u"sortType", u"Auto", nullptr, nullptr, 4, u"Auto", u"sortType=\"Auto\"", true},
  });
}

TEST(X3DAppearance, MaterialSlotIsLeftAlone) {
  CX3D_Material material;
  CX3D_Appearance appearance;
  appearance.Set_material(&material);
  CX3D_Appearance clone;
  clone.Clone(&appearance);
  // The slot points at the source's own Material child, so the pointer must not carry over to the
  // clone.
  EXPECT_EQ(clone.Get_material(), nullptr);
  EXPECT_FALSE(appearance.SetAttribute(u"material", u"m"));
}

} // namespace
